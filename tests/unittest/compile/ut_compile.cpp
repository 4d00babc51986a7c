// Compiles a unit-test script with the unit-test library, the way a script
// compiler would: "ut_compile SCRIPT ROOT [options]" writes ROOT.cc (the
// program; ROOT.c in the C build), ROOT.h (its tables file, included before
// the first service, in the C build at BEGIN),
// ROOT.tsf (trace description) and ROOT.tdc (correspondence records), with
// the messages on the standard error and in ROOT.lis.
//   -lang N        target language (6, C++, by default)
//   -C             the C build: language 3, the script language from
//                  ORLIMLAN (before -french); -proto writes ANSI heads,
//                  -nocheck suppresses the run-time checks; -DATABASE
//                  turns the database language on (ACCESS, TABLE ...),
//                  -CAPTURE the output capture (VA => FILE) and
//                  -NOTABLESAVE leaves out the program's table save
//   -dialect N     target dialect
//   -context WORD  context word of every line
//   -trace NAME    trace file of the program (default ROOT.trc)
//   -program NAME  program name (default ROOT)
//   -seginc NAME   segment include name
//   -version TEXT  version the HEADER statement must give
//   -segment       segment mode
//   -simul         simulation switch: SIMUL parts are not generated
//   -skip          elements met while generation is suppressed count as full
//   -constants FILE  the constants file (CONST statements, the constants block)
//   -I DIR, -D DEF, -def FILE, -symbols FILE, -ansi, -nostd: analyser settings
//   -french        the script language is French
//   -svc+ / -svc- / -tst+ / -tst- / -fam+ / -fam- A,B,...: selections
// Lines starting with '#' or '@' are native code (without that character),
// copied into the program outside DEFINE STUB blocks;
// blank lines are skipped.
#include "analyser_setup.h"
#include "build_variant.h"
#include "c_build.h"
#include "blocks.h"
#include "catalogues.h"
#include "checked_files.h"
#include "dispatch.h"
#include "generation.h"
#include "messages.h"
#include "options.h"
#include "output.h"
#include "protocol.h"
#include "run_files.h"
#include "script_input.h"
#include "sgbd.h"
#include "stubs_c.h"
#include "trace_records.h"
#include "ut_library.h"
#include "usage_c.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void usage(const char *text)
{
    fprintf(stderr, "ut_compile: %s\n", text);
    exit(2);
}

void selection_of(const char *text, ut_selection &selection)
{
    std::string all = text;
    for (size_t start = 0; start <= all.size();) {
        const size_t comma = all.find(',', start);
        const size_t end = comma == std::string::npos ? all.size() : comma;
        std::string name = all.substr(start, end - start);
        for (char &c : name)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        if (!name.empty() && !selection_contains(name.c_str(), selection.list)) {
            names_insert_sorted(name.c_str(), &selection.list);
            ++selection.count;
        }
        start = end + 1;
    }
    // The check above marked nothing of the new list that matters; start clean.
    for (name_node *n = selection.list; n; n = n->next)
        n->used = 0;
}

// A name that goes between the double quotes of an include line.
void check_include_name(const std::string &name, const char *what)
{
    if (name.find_first_of("\"\n\r") != std::string::npos) {
        fprintf(stderr, "ut_compile: the %s name %s cannot stand in an include line\n", what, name.c_str());
        exit(2);
    }
}

bool blank_line(const std::string &line)
{
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\r')
            return false;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    velkan_startup(&application);
    if (argc < 3)
        usage("usage: ut_compile SCRIPT ROOT [options]");
    const std::string script = argv[1];
    const std::string root = argv[2];
    int32_t language = 6, dialect = 0, segment = 0, simulation = 0, skip = 0;
    std::string context, trace = root + ".trc", program = root, seginc, version, constants;
    ut_selections sel;
    language_index = 2;
    bool c_build = false;
    for (int i = 3; i < argc; ++i)
        c_build = c_build || std::string(argv[i]) == "-C";
    int32_t prototype = 0, no_check = 0, database = 0, capture = 0, no_table_save = 0;
    std::string refused_language;
    if (c_build) {
        language = 3;
        ut_c_build_install();
        int32_t found = 0;
        read_language_variable(found, refused_language);
    }
    ut_library_reset();
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&]() -> const char * {
            if (i + 1 >= argc)
                usage(("missing value of " + a).c_str());
            return argv[++i];
        };
        if (a == "-C") continue;
        else if (a == "-proto") prototype = 1;
        else if (a == "-nocheck") no_check = 1;
        else if (a == "-DATABASE" && c_build) database = 1;
        else if (a == "-CAPTURE" && c_build) capture = 1;
        else if (a == "-NOTABLESAVE" && c_build) no_table_save = 1;
        else if (a == "-lang") language = int32_t(atoi(value()));
        else if (a == "-dialect") dialect = int32_t(atoi(value()));
        else if (a == "-context") context = value();
        else if (a == "-trace") trace = value();
        else if (a == "-program") program = value();
        else if (a == "-seginc") seginc = value();
        else if (a == "-version") version = value();
        else if (a == "-segment") segment = 1;
        else if (a == "-simul") simulation = 1;
        else if (a == "-skip") skip = 1;
        else if (a == "-constants") constants = value();
        else if (a == "-I") ut_add_include_directory(value());
        else if (a == "-D") ut_add_macro_definition(value());
        else if (a == "-def") ut_set_definition_file(value());
        else if (a == "-symbols") ut_set_symbol_listing_file(value());
        else if (a == "-ansi") ut_set_preprocessor_switches(1, ut_statements().analyser.standard_macro_switch);
        else if (a == "-nostd") ut_set_preprocessor_switches(ut_statements().analyser.dialect_switch, 1);
        else if (a == "-french") language_index = 0;
        else if (a == "-svc+") selection_of(value(), sel.services_included);
        else if (a == "-svc-") selection_of(value(), sel.services_excluded);
        else if (a == "-tst+") selection_of(value(), sel.tests_included);
        else if (a == "-tst-") selection_of(value(), sel.tests_excluded);
        else if (a == "-fam+") selection_of(value(), sel.families_included);
        else if (a == "-fam-") selection_of(value(), sel.families_excluded);
        else usage(("unknown option " + a).c_str());
    }
    const std::string tables = root + ".h";
    check_include_name(tables, "tables file");
    if (!ut_statements().analyser.definition_file.empty())
        check_include_name(definition_file_path(), "definition file");
    // The analyser sees the program's own definitions before its run time.
    ut_add_macro_definition("USE_XVU=1");
    // The run-time header shows the analyser the half of the program's
    // language, as the program's own XVL_CPLUSPLUS_LANGUAGE line does.
    ut_add_macro_definition(c_build ? "XVL_CPLUSPLUS_LANGUAGE=0" : "XVL_CPLUSPLUS_LANGUAGE=1");
    // The run time "TP.h" is sought in $XVLTGT/lib.
    if (const char *target = getenv("XVLTGT"); target && *target)
        ut_add_include_directory((std::string(target) + "/lib").c_str());

    std::string date;
    date_string(date);
    std::string command = "ut_compile";
    for (int i = 1; i < argc; ++i)
        command += std::string(" ") + argv[i];
    const std::string program_file = root + (c_build ? ".c" : ".cc");
    ut_set_program_path(program_file.c_str());
    ut_set_c_switches(prototype, no_check);
    if (c_build)
        ut_set_sgbd_switches(database, capture, no_table_save);
    ut_set_trace_path((root + ".tsf").c_str());
    ut_set_run_parameters(trace.c_str(), tables.c_str(), program.c_str(), seginc.c_str(), version.c_str(), segment,
                          skip, 0, 0);
    analyser_setup();
    select_target_runtime();
    // The listing is created before the script is read.
    run_input_named(script.c_str());
    if (!ut_statements().analyser.definition_file.empty())
        run_input_named(definition_file_path().c_str());
    open_listing_echo((root + ".lis").c_str());
    write_command_banner(script.c_str(), command.c_str(), date.c_str());
    if (!refused_language.empty())
        emit_info_c("LANSWITCH", refused_language.c_str());
    if (!input_push_file(script.c_str()))
        diag_stop();
    program_open(command.c_str(), date.c_str());
    if (segment)
        out_section1_open((root + (c_build ? "_far.c" : "_far.cc")).c_str(), language, 0, command.c_str(),
                          date.c_str());
    // The side files are in the program's own language, C or C++, whatever
    // the script language: the program includes them.
    const int32_t side_language = c_build ? 3 : 6;
    tables_file_open(tables.c_str(), side_language, 0, command.c_str(), date.c_str());
    constants_file_open(constants.c_str(), side_language, constants.empty() ? 0 : 1, command.c_str(), date.c_str());
    tsf_open(command.c_str(), date.c_str(), script.c_str());
    tdc_open((root + ".tdc").c_str(), command.c_str(), date.c_str());

    ut_library &lib = ut_lib();
    if (c_build)
        usage_counters_reset();
    std::string line;
    for (;;) {
        if (!script_read_line(line)) {
            // The end of an included script returns to its includer.
            if (!lib.input.frame || !lib.input.frame->previous)
                break;
            input_close_current();
            input_pop_file();
            continue;
        }
        if (blank_line(line))
            continue;
        if (line[0] == '#' || line[0] == '@') {
            const std::string native = line.substr(1);
            // A stub block's declarations reach the program through its stub.
            if (!lib.block.in_define_stub)
                out_write_line(native);
            if (lib.block.native_analysis_enabled)
                pending_code_append(native.c_str());
            continue;
        }
        dispatch_statement(line.c_str(), language, dialect, context.c_str(), sel, simulation);
    }
    if (c_build) {
        gene_programme_c(language, dialect, context.c_str(), sel, "");
        stub_tables_write_c();
    } else {
        gene_programme(language, dialect, context.c_str(), sel, "");
    }
    tables_file_close(0, 0);
    constants_file_close(0, 0);
    if (segment)
        out_section1_close(0);
    if (c_build)
        usage_defines_write();
    program_close(0);
    tdc_close(0);
    tsf_close(0);
    diag_stop();
}
