// Shared pieces of the command-line tests.
#pragma once

#include "run_program.h"

#include <cstdio>
#include <string>
#include <vector>

// The usage text of the scenario compilers, as shown after an error line.
extern const std::string velkan_usage;

// The error line of the command-line engine followed by the usage text.
std::string engine_error(const std::string &text_and_word);

// A message line "Veldra-<letter>-<code>,  <text>\n".
std::string message_line(char letter, const std::string &code, const std::string &text);

// Runs a program of the stage tree (or a path) in `cwd` with the C locale.
program_result run_in(const std::string &program, const std::string &cwd, std::vector<std::string> args,
                      std::map<std::string, std::string> env = {});

// Captures what is written to the standard error stream in this process.
class stderr_capture {
public:
    stderr_capture();
    ~stderr_capture();
    stderr_capture(const stderr_capture &) = delete;
    stderr_capture &operator=(const stderr_capture &) = delete;
    // What was written so far; the stream is restored.
    std::string finish();
private:
    int saved_ = -1;
    FILE *file_ = nullptr;
};
