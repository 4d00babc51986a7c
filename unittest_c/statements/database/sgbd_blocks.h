// The database operations that the C program's block handlers run at the
// block boundaries while the database language is on. They have nothing to
// do until the database statements declare accesses and tables.
#pragma once

#include <cstdint>

void sgbd_service_accesses_free(int32_t level);
void sgbd_accesses_free(int32_t level);
void sgbd_declare_level_accesses(int32_t level);
void sgbd_undeclare_level_accesses(int32_t level);
void sgbd_write_init_base_call();
void sgbd_element_disconnect();
void sgbd_program_start();
void sgbd_program_save();
void sgbd_program_restore();
void sgbd_declared_tables_free();
void sgbd_descriptions_free();
