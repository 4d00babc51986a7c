// The compiler's side of the C/C++ declaration analyser: set-up, reading the
// interface files, and the end of preprocessing before the writers run.
#pragma once

#include "options.h"

#include <cstdint>

// restriction: 0 KR, 1 ANSI, 2 not given; definition_file: none when absent.
void decl_init_analyser(int32_t restriction, opt_name_list *include_dirs, opt_name_list *defines,
                        const char *definition_file);
void decl_read_interface_files(opt_name_list *interface_files);
void decl_prepro_reset();
