// Shared pieces of the description-file tests: a compilation in a directory
// of its own, the masking of dates and process ids, and a small reader that
// takes the records of a correspondence file apart.
#pragma once

#include "run_program.h"

#include <map>
#include <string>
#include <vector>

// velkan_cpp with the C locale in `cwd`.
program_result compile(const std::string &cwd, const std::vector<std::string> &args,
                       const std::map<std::string, std::string> &env = {});
std::vector<std::string> split_lines(const std::string &text);
// The lines of a listing that are not information lines.
std::vector<std::string> problem_lines(const std::string &text);
std::string join_lines(const std::vector<std::string> &lines);

// The header line's stamp becomes "<date> <pid>", H's date "<date>", the
// program's path in the echo "velkan_cpp".
std::string mask_tdc(const std::string &text);
// The stamp of every file section's ID line becomes "<stamp>".
std::string mask_tsf(const std::string &text);

// One record of a correspondence file.
struct tdc_record {
    std::string code;              // letters
    long number = -1;              // -1 for the header line
    std::vector<std::string> fields;  // quoted fields unquoted; "?" for none
    std::vector<bool> quoted;
};
// Parses one line; false with a reason when it is not one well-formed record.
bool parse_tdc_line(const std::string &line, tdc_record &out, std::string &why);

// Parses a line of quoted words and bare words separated by blanks (the
// lines of a trace description); false when a quote is left open.
bool parse_tsf_line(const std::string &line, std::vector<std::string> &words, std::string &why);
