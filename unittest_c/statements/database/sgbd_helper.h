// The database helper process: the C build reads the description of a base
// (its tables and their fields) from a separate helper program, started as a
// child process, which sends one NUL-ended record per table through a named
// pipe.
#pragma once

#include "name_lists.h"
#include "ribbon.h"

#include <cstdint>
#include <string>

// An account of a base, as an ACCESS statement names it. Texts are heap
// copies owned by the record; the lists of accesses are doubly linked.
struct sgbd_access {
    char *base;
    char *user;
    char *password;
    char *option;
    int32_t declared;   // 1 once its declaration call is written
    sgbd_access *previous;
    sgbd_access *next;
};

// The helper's state for the run.
struct sgbd_helper_state {
    std::string path;              // absolute, built at the first helper run
    std::string base_kind = "oracle";
    // How long a helper may take before it is killed, in milliseconds.
    int32_t timeout_ms = 30000;
    // 0: the child is watched by waiting for it between short slices instead
    // of through a process descriptor (the fallback when the system has none).
    int32_t use_pidfd = 1;
};

sgbd_helper_state &sgbd_helper();

// Fills the helper path: the helper directory (XVUDIR, "/usr/orlim" when it
// is not set or empty) made absolute from the working directory, "/", and
// "orlim_ingres" for the base kind "ingres", else "orlim_oracle".
void sgbd_helper_path();
// Forgets the helper path: the next helper run builds it again.
void sgbd_helper_path_clear();

// Runs the helper once in the given mode: "INTERRO" with the access (base,
// user, option on the command line, the password on its standard input), or
// a mode beginning with "D" with the six fields cut from the text at its
// commas. Every record it sends is appended to the list (in the ribbon), in
// arrival order, whatever the outcome. Without XVUDIR (unset or empty) the
// helper counts as missing. The helper path is built at the first run and
// must name a regular, executable file, which is executed as named (no PATH
// search). 1 when the helper ran, its output was read and it exited with
// status 0; 0 when it could not be used: missing, not started (the line
// "Creation du tube nomme: ..." or "Fork: ..." on the error stream), ended by
// a signal (warning SIGNALPRO), ended with another status, or without an end
// within the time-out (killed and waited for; "Attente du processus: ...").
int32_t sgbd_run_helper(const char *mode, const sgbd_access *access, const char *text,
                        name_node **records, ribbon *&store);

// The text of an error record that the messages show: the record from its
// eleventh character (the helpers' ten-character prefix is not shown); a
// record shorter than that is shown whole.
const char *sgbd_error_text(const char *record);
