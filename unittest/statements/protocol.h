// The library's calling protocol around the statements: the program file,
// the correspondence file's close and the end of the run.
#pragma once

#include <cstdint>

// Creates the program file named by the settings with its header comment
// and makes it section 0; 1 when open.
int32_t program_open(const char *command, const char *date);
void program_close(int32_t delete_flag);
void tdc_close(int32_t delete_flag);
int32_t diag_error_count();
// Removes the temporary files and ends the run through the message module.
[[noreturn]] void diag_stop();
