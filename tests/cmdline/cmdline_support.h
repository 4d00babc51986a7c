// Shared pieces of the command-line tests.
#pragma once

#include "run_program.h"

#include <string>
#include <vector>

// The usage text of the scenario compilers, as shown after an error line.
extern const std::string velkan_usage;

// The error line of the command-line engine followed by the usage text.
std::string engine_error(const std::string &text_and_word);

// A message line "Veldra-<letter>-<code>,  <text>\n". The text is left out
// while the code's catalogue is not registered in this build.
std::string message_line(char letter, const std::string &code, const std::string &text);

// Runs a program of the stage tree (or a path) in `cwd` with the C locale.
program_result run_in(const std::string &program, const std::string &cwd, std::vector<std::string> args,
                      std::map<std::string, std::string> env = {});
