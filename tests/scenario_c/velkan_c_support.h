// Runs of velkan (and velkan_cpp beside it) in a directory of their own.
#pragma once

#include "run_program.h"

#include <string>
#include <vector>

struct compile_run {
    int status = -1;
    std::string listing;   // s.lis
    std::string out;
    std::string err;
};

// Runs the program on "s.pts <interfaces> <root> -NOLOG <options>" in dir.
compile_run compile_in(const std::string &program, const temp_dir &dir, const std::vector<std::string> &interfaces,
                       const std::string &root, const std::vector<std::string> &options,
                       const std::string &script = "s.pts");

// The lines of a text.
std::vector<std::string> text_lines(const std::string &text);
// The listing's message lines without the two banner lines.
std::string messages_after_banner(const std::string &listing);
// A correspondence file with the date and process id of its header, the
// date record and the command-line echo masked.
std::string mask_correspondence(const std::string &text);
