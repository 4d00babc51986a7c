// The files one run reads and the files it writes, known by device and
// inode, so that no output of the run replaces one of its inputs: an output
// path that names a file the run has read, or an input that is a file the
// run writes, is the fatal message SAMEINOUT naming both, before anything
// of the user's is written over.
#pragma once

#include <sys/stat.h>

// Notes a file the run has opened for reading, with the status of the open
// file; fatal when it is a file that this run writes.
void run_input_opened(const char *path, const struct stat &status);
// Notes a file the run is to read, before it is opened (for an output
// created before the inputs are read, the listing); nothing when the path
// names no regular file.
void run_input_named(const char *path);
// Whether the path (symbolic links followed) names a file this run reads.
bool run_output_is_input(const char *path);
// Fatal when the path (symbolic links followed) names a file this run has
// read; nothing when it names no file.
void run_output_check(const char *path);
// Notes the file an output path stands for: the file it names now (the one
// the output replaces) or the file the run has just created there.
void run_output_noted(const char *path, const struct stat &status);
// Forgets an output's file once the run has removed or replaced it (its
// inode may then be given to another file).
void run_output_forget(const struct stat &status);
// run_output_check, then notes the file the path names when there is one.
void run_output_check_and_note(const char *path);
// Forgets every file noted, for a process that runs one compilation after
// another: the files of the last one are neither inputs nor outputs of the
// next.
void run_files_reset();
