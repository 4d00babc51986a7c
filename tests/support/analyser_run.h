// What the analyser test commands (prepro_run, decl_run, c_analyse_run)
// share: the message callback that shows the analyser's messages as the
// compilers do, and the reading of an input file whole.
#pragma once

#include "messages.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Shows one analyser message; the standard output is flushed first so that
// printed results and messages keep their order.
inline void run_diagnostics(int32_t level, const char *code, const QString &argument, const char *file,
                            int32_t line)
{
    fflush(stdout);
    msg_emit(level, code, argument, file, line);
}

// The whole content of path; a file that cannot be read ends the program
// with status 2 and a line naming the program.
inline std::string run_read_whole(const char *program, const char *path)
{
    std::string text;
    FILE *f = fopen(path, "rb");
    if (!f) {
        fprintf(stderr, "%s: cannot read %s\n", program, path);
        exit(2);
    }
    char chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
        text.append(chunk, n);
    fclose(f);
    return text;
}
