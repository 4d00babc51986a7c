// The script input of the unit-test library: the current script file, the
// stack of included script files (one frame each) and the two other input
// files (include and source), with the message position that follows them.
// Lines count from 1: a file is opened at line 0 and each line read adds 1.
#pragma once

#include <cstdint>
#include <string>

// Input kinds and the actions of MAJ_FIC.
enum ut_input_kind : int32_t { F_INC = 0, F_SOURCE = 1, F_PTU = 2 };
enum ut_input_action : int32_t { A_OUVRIR = 0, A_OUVRIR_ECR = 1, A_FERMER_SAUV = 2, A_FERMER_DEL = 3, A_RESETER = 4 };

// Opens a script file as the current input, in a new frame: 1 when opened;
// a file already open (the same file, under any path) is the error
// LIGNTRAIT and 0. The outermost file makes the temporary file names; an
// included one gets the record E11 with its file number.
int32_t input_push_file(const char *path);
// Closes the current script file; the including file's frame becomes the
// current frame again.
void input_close_current();
// Makes the current frame's file the current input and message position.
void input_pop_file();
// One line of the current script: 0 at its end (the message position goes
// back to the including file's line), else 1.
int32_t script_read_line(std::string &line);
// The next line that starts with '#' or '@', without that character; 0 at
// the end of the file.
int32_t script_read_marked_line(std::string &text);
// One line of an input kind (F_PTU: its next marked line).
int32_t input_read_line(int32_t kind, std::string &line);
// Opens, closes or rewinds the include and source inputs (and rewinds the
// script); misuse is the internal error ERRINTFCT.
int32_t MAJ_FIC(int32_t action, int32_t kind, const char *path);
