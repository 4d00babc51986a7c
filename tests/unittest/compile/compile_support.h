// Shared pieces of the ut_compile tests: a script compiled in a directory
// of its own (with $XVLTGT/lib/TP.h the test run time), its program built
// with g++ -Wall -Werror (the C build's with gcc -std=c99 -Wall -Werror)
// together with the run time and a small system under test, and run.
#pragma once

#include "run_program.h"

#include <map>
#include <string>
#include <vector>

struct ut_case {
    std::string script;                        // t.ptu
    std::map<std::string, std::string> files;  // further files of the directory
    std::vector<std::string> options;          // ut_compile options after "t.ptu out"
    std::vector<std::string> sources;          // compiled with the program (names in files)
    std::vector<std::string> defines;          // -D options of the program's compilation
    bool build = true;                         // compile, link and run the program
    bool c_build = false;                      // ut_compile -C: out.c, built with gcc -std=c99
    std::map<std::string, std::string> env;    // of ut_compile (the C build: ORLIMLAN unset unless given)
    std::vector<std::string> link_args;        // after the run time on the compiler's command line
    std::map<std::string, std::string> run_env;   // of the program
};

struct ut_result {
    int status = -1;           // ut_compile
    std::string messages;      // its standard error
    std::string program;       // out.cc
    std::string tables;        // out.h
    std::string records;       // out.tdc
    int gxx_status = -1;
    std::string gxx_errors;
    int run_status = -1;
    std::string run_errors;    // the program's standard error
    std::string trace;         // the trace file the program wrote
};

ut_result ut_compile_case(const temp_dir &dir, const ut_case &c);
// Compiles the program again with other defines; the status of g++.
int ut_compile_again(const temp_dir &dir, const ut_case &c, const std::vector<std::string> &defines,
                     std::string &errors);
// Lets the analyser of ut_compile read the C++ standard headers of g++, as
// a user would: the include directories g++ searches for <...> (-I), the
// macros of the target they test (-D) and a definition file (-def) that
// puts the compiler's own keywords aside, written into the case's files.
// Empty directories (no g++) leave the case as it is.
void use_standard_headers(ut_case &c);
std::vector<std::string> text_lines(const std::string &text);
bool has_text_line(const std::string &text, const std::string &line);
// Whether part stands in text.
bool has(const std::string &text, const std::string &part);
// How many times part stands in text, overlapping places counted.
size_t count_of(const std::string &text, const std::string &part);
// The records of the correspondence file (its header box left out).
std::vector<std::string> record_lines(const std::string &records);
// The lines of a program from the begin comment of a stub block to its end
// comment ("" when either is missing).
std::string stub_block_text(const std::string &program, const std::string &name);
