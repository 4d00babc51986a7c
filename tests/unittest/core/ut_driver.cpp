// Drives the unit-test library through the paths that end the run, which a
// test can only watch from outside: "ut_driver <case> [argument]", run in a
// working directory of the test's own.
//   devfull          writes lines to /dev/full (fatal IMPECRFIC or IMPFERFIC)
//   fatal            opens every temporary file, then a missing file (fatal)
//   internal         opens every temporary file, then misuses MAJ_FIC (internal)
//   normal           opens, merges and ends normally
//   script PATH      pushes PATH as the script and reads it to its end
//   maj_fic A K      MAJ_FIC with action A and kind K on "x"
//   read_kind K      input_read_line of kind K
//   read_error       reads from a stream open for writing only (IMPLECFIC)
//   ribbon_limit     stores up to 2,147,483,647 characters exactly
//   ribbon_overflow  stores past 2,147,483,647 characters (DEBORUBAN)
//   depile CODE      opens every temporary file, then pops the USE stack
//                    with that block code (internal ERRINTERN but for 1 to 3)
#include "catalogues.h"
#include "checked_files.h"
#include "environments.h"
#include "messages.h"
#include "output.h"
#include "ribbon.h"
#include "script_input.h"
#include "ut_library.h"

#include <QCoreApplication>

#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Section 0 in the working directory, every temporary file open with a line;
// c.tmp and b.tmp past their bound, on disk.
void open_everything()
{
    FILE *program = nullptr;
    file_create_listed("prog.cc", &program);
    out_section0_attach("prog.cc", program);
    out_section1_open("far.cc", 6, 0, "ut_driver", "today");
    for (int32_t kind : {0, 1, 3, 4, 6})
        out_open_sections(kind);
    out_write_line("a line");
    out_write_line(std::string(OUT_TEMP_HELD_LIMIT, 'c'));
    out_write_kind0_second(std::string(OUT_TEMP_HELD_LIMIT, 'b').c_str());
    out_write_kind3("end line");
    out_separate_open();
    out_with_open();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    velkan_startup(&application);
    if (argc < 2) {
        fprintf(stderr, "usage: ut_driver <case> [argument]\n");
        return 2;
    }
    const std::string what = argv[1];
    if (what == "devfull") {
        out_temp_names_make();
        out_open_sections(0);
        FILE *stream = nullptr;
        file_create_listed("/dev/full", &stream);
        for (int i = 0; i < 10; ++i)
            file_write_line("/dev/full", stream, "a line that cannot be written");
        file_close("/dev/full", stream, 0);
        return 0;
    }
    if (what == "fatal") {
        open_everything();
        FILE *stream = nullptr;
        file_open_read("missing.ptu", &stream);
        return 0;
    }
    if (what == "internal") {
        open_everything();
        MAJ_FIC(9, F_INC, "x");
        return 0;
    }
    if (what == "normal") {
        open_everything();
        out_separate_close();
        for (int32_t kind : {1, 0, 3, 4, 6})
            out_merge_sections(kind);
        out_section1_close(0);
        diag_remove_temp_files();
        return 0;
    }
    if (what == "script" && argc > 2) {
        input_push_file(argv[2]);
        std::string line;
        int32_t lines = 0;
        while (script_read_line(line))
            ++lines;
        printf("%d lines\n", lines);
        diag_remove_temp_files();
        return 0;
    }
    if (what == "maj_fic" && argc > 3) {
        MAJ_FIC(atoi(argv[2]), atoi(argv[3]), "x");
        return 0;
    }
    if (what == "read_kind" && argc > 2) {
        std::string line;
        input_read_line(atoi(argv[2]), line);
        return 0;
    }
    if (what == "read_error") {
        FILE *stream = fopen("written.txt", "w");
        std::string line;
        file_read_line("written.txt", stream, line);
        return 0;
    }
    if (what == "ribbon_limit") {
        ribbon *r = nullptr;
        ribbon_store("first", r);
        r->total_length = INT32_MAX - 2;
        ribbon_desc *d = ribbon_store("ab", r);
        printf("%d %s\n", r->total_length, ribbon_text(d, r).c_str());
        return 0;
    }
    if (what == "ribbon_overflow") {
        ribbon *r = nullptr;
        ribbon_store("first", r);
        r->total_length = INT32_MAX - 2;
        ribbon_store("four", r);
        return 0;
    }
    if (what == "depile" && argc > 2) {
        open_everything();
        DEPILE_UTILISE(atoi(argv[2]));
        printf("top %d\n", env_state().use_stack_top);
        diag_remove_temp_files();
        return 0;
    }
    fprintf(stderr, "unknown case %s\n", what.c_str());
    return 2;
}
