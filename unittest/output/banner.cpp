// The command banner of the listing, the listing echo in lines, and the
// rename list.
#include "checked_files.h"
#include "messages.h"
#include "output.h"
#include "run_files.h"

#include <cstring>

namespace {

// Both strings go through resize(77) in the title line, so a longer title would lose its end
// rather than push the closing star out.
const char *const COMPILER_TITLE = "Deprecated C++ Test Script Compiler";
const char *const COMPILER_VERSION = "8.3.1.0.277.021";

void echo_line(const std::string &line)
{
    diag_echo_folded(line.c_str());
}

// A banner line: up to 76 characters padded to 77 and closed with '*', a
// longer one closed with " *".
void banner_line(const std::string &text)
{
    if (text.size() <= 76)
        echo_line(text + std::string(77 - text.size(), ' ') + "*");
    else
        echo_line(text + " *");
}

} // namespace

// Cuts the text into pieces of at most 80 characters, each echoed with its own line feed: 170
// characters without one give lines of 80, 80 and 10. Null or empty text echoes nothing.
void diag_echo_folded(const char *text)
{
    if (!text || !*text)
        return;
    const char *p = text;
    while (*p) {
        const char *stop = p;
        while (*stop && *stop != '\n' && stop - p < 80)
            ++stop;
        std::string line(p, size_t(stop - p));
        line += '\n';
        echo_text(line.c_str());
        // A line feed right after a full piece is consumed with it, so exactly 80 characters and a
        // line feed give one line, not an extra blank one.
        p = *stop == '\n' ? stop + 1 : stop;
    }
}

void write_command_banner(const char *file_name, const char *command, const char *date)
{
    const std::string stars(78, '*');
    const std::string empty = "*" + std::string(76, ' ') + "*";
    echo_line(stars);
    std::string title = std::string(COMPILER_TITLE) + " " + COMPILER_VERSION;
    title.resize(77, ' ');
    echo_line(title + "*");
    echo_line(empty);

    const std::string text = command ? command : "";
    const std::string first = "* COMMANDE : ", further = "*            ";
    // The 13-character prefix plus 63 makes 76, the most banner_line can pad; the continuation
    // prefix has the same width, so the pieces line up.
    if (text.size() <= 63) {
        banner_line(first + text);
    } else {
        std::string head, rest;
        if (!ut_cut_line(text, "-", " ,;()", 63, 1, head, rest)) {
            banner_line(first + text);
        } else {
            banner_line(first + head);
            while (rest.size() > 63) {
                std::string next;
                // When no further cut is found, the remainder is still printed whole after the
                // loop, closed with " *" if it is too long to pad.
                if (!ut_cut_line(rest, "-", " ,;()", 63, 1, head, next))
                    break;
                banner_line(further + head);
                rest = next;
            }
            if (!rest.empty())
                banner_line(further + rest);
        }
    }
    banner_line(std::string("* FICHIER : ") + (file_name ? file_name : ""));
    banner_line(std::string("* DATE : ") + (date ? date : ""));
    echo_line(empty);
    echo_line(stars);
}

void rename_list_append(const char *name)
{
    ut_output_state &o = ut_lib().output;
    const std::string &path = ut_lib().settings.rename_path;
    if (!o.rename_started) {
        // Set before the open is tried, so a failed open warns once and later names are dropped at
        // the null stream test.
        o.rename_started = 1;
        if (!path.empty()) {
            run_output_check_and_note(path.c_str());
            o.rename_stream = fopen(path.c_str(), "w");
            if (!o.rename_stream)
                emit_warning_c("IMPOUVFIC", path.c_str());
            else
                fputs("-RENAME", o.rename_stream);
        }
    }
    if (!o.rename_stream)
        return;
    // The names a and b give "-RENAME=a,", a backslash ending that line, then b on the next.
    fputs(o.rename_count == 0 ? "=" : ",\\\n", o.rename_stream);
    fputs(name ? name : "", o.rename_stream);
    ++o.rename_count;
    if (ferror(o.rename_stream))
        emit_fatal_cleanup("IMPECRFIC", path.c_str());
}

void rename_list_close()
{
    ut_output_state &o = ut_lib().output;
    if (!o.rename_stream)
        return;
    const std::string &path = ut_lib().settings.rename_path;
    fputc('\n', o.rename_stream);
    FILE *stream = o.rename_stream;
    // Cleared before any fatal call, so a second close finds no stream. Since rename_started stays
    // set, names appended after the close are ignored.
    o.rename_stream = nullptr;
    if (ferror(stream)) {
        fclose(stream);
        emit_fatal_cleanup("IMPECRFIC", path.c_str());
    }
    // Buffered text may only reach the file here, so a write failure can first show up in the
    // result of fclose.
    if (fclose(stream) != 0)
        emit_fatal_cleanup("IMPFERFIC", path.c_str());
}
