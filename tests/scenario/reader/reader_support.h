// Shared pieces of the script-reader tests: running scr_dump and velkan_cpp
// in a directory of their own, and picking lines out of what they wrote.
#pragma once

#include "run_program.h"

#include <string>
#include <vector>

// scr_dump with the C locale in `cwd`.
program_result run_dump(const std::string &cwd, const std::vector<std::string> &args);
// velkan_cpp with the C locale in `cwd`.
program_result run_compiler(const std::string &cwd, const std::vector<std::string> &args,
                            const std::map<std::string, std::string> &env = {});
// model_dump (velkan_cpp's command line) with the C locale in `cwd`.
program_result run_model_dump(const std::string &cwd, const std::vector<std::string> &args);
std::vector<std::string> split_lines(const std::string &text);
// The lines of a listing or an error stream that are not information lines.
std::vector<std::string> problem_lines(const std::string &text);
// Token lines of `scr_dump -tokens`, without the file table.
std::vector<std::string> token_lines(const std::string &out);
// The file-table lines of scr_dump's output.
std::vector<std::string> file_lines(const std::string &out);
// Writes the interface file the compiler runs name ("a.h" unless told) into
// dir: one plain declaration, which the compiler reads before the script.
void write_interface_file(const std::string &dir, const std::string &name = "a.h");
// A valid script of declarations, one INITIALIZATION block and one scenario.
extern const std::string minimal_script;
