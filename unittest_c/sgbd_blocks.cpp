// The database operations of the block boundaries: no access or table is
// declared yet, so none has anything to write or free.
#include "sgbd_blocks.h"

void sgbd_service_accesses_free(int32_t) {}
void sgbd_accesses_free(int32_t) {}
void sgbd_declare_level_accesses(int32_t) {}
void sgbd_undeclare_level_accesses(int32_t) {}
void sgbd_write_init_base_call() {}
void sgbd_element_disconnect() {}
void sgbd_program_start() {}
void sgbd_program_save() {}
void sgbd_program_restore() {}
void sgbd_declared_tables_free() {}
void sgbd_descriptions_free() {}
