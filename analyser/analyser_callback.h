// The message callback of the C/C++ analyser: every entry point of the
// analyser takes one and installs it as the current callback, through which
// all of its diagnostics are reported.
#pragma once

#include <QString>
#include <cstdint>

// level: 0 internal error, 1 fatal error, 2 error, 3 warning, 4 information;
// code: a code of the analyser's catalogue; argument: fills "%2";
// file and line: where the message belongs.
using analyser_callback = void (*)(int32_t level, const char *code, const QString &argument,
                                   const char *file, int32_t line);

// The callback installed by the last entry point, none at start.
extern analyser_callback C_CPP_current_callback;

// Calls the current callback with the same arguments when one is installed.
void C_CPP_callback(int32_t level, const char *code, const QString &argument, const char *file,
                    int32_t line);
// Converts the argument (local 8-bit text) and calls C_CPP_callback.
void C_CPP_report(int32_t level, const char *code, const char *argument, const char *file,
                  int32_t line);
