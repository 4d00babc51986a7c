// Start of a run of the scenario compilers, shared by velkan_cpp and velkan:
// translations and catalogues, the command line, the listing file.
#pragma once

#include <cstdint>

class QCoreApplication;

constexpr int32_t RUN_NAME_SIZE = 20000;
constexpr int32_t RUN_ECHO_LIMIT = 1900;

struct velkan_run {
    char script[RUN_NAME_SIZE];   // the script name, completed with an extension
    char listing[RUN_NAME_SIZE];  // the listing file's name
    char *echo;                   // the effective command line, cut to RUN_ECHO_LIMIT
};

// Loads the translations, registers the four catalogues, analyses the command
// line (a failure is the fatal message "COMMFATAL") and opens the listing,
// which also echoes messages on the standard error stream unless -NOLOG;
// then creates the table of interned strings.
void velkan_begin_run(QCoreApplication *application, int argc, char **argv, velkan_run &run);
