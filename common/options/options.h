// Command line of the scenario compilers velkan_cpp and velkan: three
// positional parameters (script, interface files, root name) and 22 options,
// analysed by the command-line engine (cab.h) into plain values read through
// one getter each.
#pragma once

#include <cstdint>

// Message language: 0 French, 1 French with accents, 2 English.
extern int32_t language_index;

// A list of names, in command-line order; nodes from checked_malloc.
struct opt_name_list {
    char *name;
    opt_name_list *next;
};

// Sets language_index to English (2) and returns 2.
int32_t opt_set_english();

// Fills the refused combinations (called by the engine's analysis).
void opt_fill_combinations();

// Analyses the command line: 1 with `echo` set to the effective command line
// (a checked_malloc block owned by the caller), 0 when the analysis failed
// (the error line has been shown; echo untouched). A -BUFSIZE value that is
// not a number ends the run with the fatal message "BADBSZVAL".
int32_t opt_analyse(int32_t argc, char **argv, char **echo);

// Getters. Used before a successful opt_analyse they end the run with the
// internal error "INITPBRLM".
const char *opt_script();
opt_name_list *opt_interface_files();
const char *opt_root();
opt_name_list *opt_incl();
opt_name_list *opt_define();
opt_name_list *opt_family();
opt_name_list *opt_exfamily();
opt_name_list *opt_scn();
opt_name_list *opt_exscn();
// The -SET letters or none; anything but 'A'..'Z' is the fatal "BADFLTVAL".
const char *opt_set();
const char *opt_std_define();
const char *opt_kestrun_log();
const char *opt_instance();
const char *opt_thread();          // "<main>" absent, "<start>" without a value
int32_t opt_probe();               // 0 absent, 1 DEFAULT, 2 CUSTOM
int32_t opt_trace();               // 0 absent, 5 ERROR, 10 SCN, 20 TIME, 50 CIRCULAR
int32_t opt_restriction();         // 0 KR, 1 ANSI, 2 absent
int32_t opt_allocation();          // 0 absent, 1 STACK, 2 DYNAMIC
int32_t opt_bufsize();             // 10 when absent or 0
int32_t opt_fast();
int32_t opt_log();
int32_t opt_keep_comments();
int32_t opt_notshared();
int32_t opt_spvgen();
