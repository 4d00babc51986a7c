/*
 * Takes a test case through the whole chain: its files are written to a folder, the script
 * compiler turns the script into a driver, g++ builds that driver, and its run leaves a report
 * that is read and judged. build_and_run ties the steps together, and each starts only when the
 * one before it succeeded, so a status still at -1 marks a step that was not reached. The steps
 * find each other's output through fixed names in the folder, such as s.pts, sut.h and driver, and
 * through the stem of the root name. The run-time object and the precompiled headers are kept for
 * the whole test process and shared by its cases. The text helpers at the end cut reports and
 * drivers into lines for the tests to compare.
 */
#include "driver_support.h"
#include "run_record.h"
#include "verdict_oracle.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <sstream>

#include <sys/stat.h>

namespace {

const std::string gxx = "/usr/bin/g++";

// The run time is compiled once per test process.
std::string runtime_object()
{
    static std::once_flag once;
    static std::string object;
    // The outcome is kept either way: the path of the object or, after a failed compile, a text
    // beginning with "failed: " that compile_driver looks for. A failure is therefore not tried
    // again in this process.
    std::call_once(once, [] {
        // removed with its object file at the process's exit
        static temp_dir dir;
        object = dir.file("tp_runtime.o");
        program_run run;
        run.program = gxx;
        run.args = {"-std=c++17", "-Wall", "-Werror", "-c", std::string(TEST_RUNTIME_DIR) + "/tp_runtime.cpp", "-o",
                    object};
        // The run time is linked into drivers built with these same flags, so it is instrumented
        // like them.
        run.args.insert(run.args.end(), driver_sanitizer_flags().begin(), driver_sanitizer_flags().end());
        const program_result r = run_program(run);
        if (r.status != 0)
            object = "failed: " + r.err;
    });
    return object;
}

// The folder of TP.h precompiled with these options (defines and flags, as
// the driver's compile gives them), made once per test process; empty when
// g++ could not precompile it (each compile then reads TP.h itself and
// reports what is wrong with it).
std::string precompiled_runtime(const std::vector<std::string> &options)
{
    static std::mutex mutex;
    static std::map<std::vector<std::string>, std::string> folders;
    // Held during the compile as well, so a second thread asking for the same options waits for
    // the finished header instead of building into the same folder.
    std::lock_guard<std::mutex> lock(mutex);
    auto found = folders.find(options);
    if (found != folders.end())
        return found->second;
    // removed with the headers at the process's exit
    static temp_dir root;
    // Folders are numbered by the entries already in the map: the first is 0, the next 1. Each
    // miss adds an entry, a failed one too, so no number is used twice.
    std::string folder = root.file(std::to_string(folders.size()));
    program_run run;
    run.program = gxx;
    run.args = {"-std=c++17", "-Wall", "-Werror"};
    run.args.insert(run.args.end(), options.begin(), options.end());
    run.args.insert(run.args.end(),
                    {"-x", "c++-header", std::string(TEST_RUNTIME_DIR) + "/TP.h", "-o", folder + "/TP.h.gch"});
    // The folder has to exist before g++ can write into it; if mkdir fails, the compile is not
    // started.
    if (mkdir(folder.c_str(), 0700) != 0 || run_program(run).status != 0)
        folder.clear();
    // An empty name is stored too, so options that could not be precompiled are not tried again.
    folders[options] = folder;
    return folder;
}

// Returns the status of g++ with its messages in errors, or -1 without starting it when the run
// time itself could not be compiled. Without c.link the result is driver.o, otherwise the program
// driver.
int compile_driver(const temp_dir &dir, const driver_case &c, const std::string &driver,
                   const std::vector<std::string> &defines, std::string &errors)
{
    // The finished list is also the key of the precompiled header, compared element by element:
    // the same options in another order would get a header of their own.
    std::vector<std::string> options;
    for (const std::string &d : defines)
        options.push_back("-D" + d);
    options.insert(options.end(), c.flags.begin(), c.flags.end());
    // A driver that runs is built under the sanitizers of the build (its
    // precompiled TP.h with them too, so that g++ can use it).
    if (c.link)
        options.insert(options.end(), driver_sanitizer_flags().begin(), driver_sanitizer_flags().end());
    program_run run;
    run.program = gxx;
    run.cwd = dir.path();
    run.args = {"-std=c++17", "-Wall", "-Werror"};
    // g++ looks for TP.h.gch in each folder of the search before TP.h
    const std::string precompiled = c.precompiled ? precompiled_runtime(options) : std::string();
    // This folder must stand before TEST_RUNTIME_DIR in the search, or the plain TP.h there would
    // be found first.
    if (!precompiled.empty())
        run.args.insert(run.args.end(), {"-I", precompiled});
    run.args.insert(run.args.end(), {"-I", TEST_RUNTIME_DIR, "-I", dir.path()});
    run.args.insert(run.args.end(), options.begin(), options.end());
    if (!c.link) {
        run.args.insert(run.args.end(), {"-c", driver, "-o", dir.file("driver.o")});
    } else {
        const std::string object = runtime_object();
        // rfind with position 0 can match only at the start of the text, so this tests for the
        // prefix.
        if (object.rfind("failed: ", 0) == 0) {
            errors = object;
            return -1;
        }
        run.args.push_back(driver);
        if (!c.source.empty())
            run.args.push_back(dir.file("sut.cpp"));
        // The thread library comes after the sources and the object because the linker may resolve
        // symbols only for what stands before it.
        run.args.insert(run.args.end(), {object, "-lpthread", "-o", dir.file("driver")});
    }
    const program_result r = run_program(run);
    errors = r.err;
    return r.status;
}

} // namespace

// The command line is the script, the interface files, the root name, -NOLOG, the fixed options
// and last the case's own options.
bool compile_script(const temp_dir &dir, const script_case &c, const std::string &program,
                    const std::string &source_name, const std::vector<std::string> &fixed_options,
                    const std::string &extension, driver_run_result &out)
{
    dir.write("s.pts", c.script);
    dir.write("sut.h", c.header);
    if (!c.source.empty())
        dir.write(source_name, c.source);
    program_run compile;
    compile.program = program;
    compile.args = {"s.pts"};
    // Interfaces given by the case take the place of sut.h on the command line only; the file
    // itself has been written all the same.
    if (c.interfaces.empty())
        compile.args.push_back("sut.h");
    else
        compile.args.insert(compile.args.end(), c.interfaces.begin(), c.interfaces.end());
    compile.args.push_back(c.root);
    compile.args.push_back("-NOLOG");
    compile.args.insert(compile.args.end(), fixed_options.begin(), fixed_options.end());
    compile.args.insert(compile.args.end(), c.options.begin(), c.options.end());
    // A fixed locale keeps the messages in the listing the same whatever the language of the
    // machine.
    compile.env = {{"LANG", "C"}, {"LC_ALL", "C"}, {"LC_MESSAGES", "\x01unset"}};
    compile.cwd = dir.path();
    out.compile_status = run_program(compile).status;
    // Read before the status is looked at, so that a test of a refused script still gets its
    // messages.
    out.listing = read_file(dir.file("s.lis"));
    if (out.compile_status != 0 && out.compile_status != 3)
        return false;
    const size_t slash = c.root.rfind('/');
    // Only a dot after the last slash counts as an extension. Root d.1/out has its slash at 3 and
    // no dot from there on, so it becomes d.1/out plus the extension, while a/out.cpp is taken as
    // it is.
    const bool has_extension = c.root.find('.', slash == std::string::npos ? 0 : slash) != std::string::npos;
    out.driver_path = dir.file(has_extension ? c.root : c.root + extension);
    out.driver = read_file(out.driver_path);
    return true;
}

// Expects the program named driver that a linking compile_driver left in the folder. A sanitizer
// report fails the test, but the report is still read afterwards.
void run_driver(const temp_dir &dir, const std::string &root, const std::vector<std::string> &args,
                driver_run_result &out)
{
    program_run run;
    run.program = dir.file("driver");
    run.cwd = dir.path();
    run.args = args;
    run.env = driver_run_environment();
    const program_result ran = run_program(run);
    out.run_status = ran.status;
    out.run_errors = ran.err;
    expect_no_sanitizer_report(ran.err);
    std::string stem = root;
    const size_t slash = stem.rfind('/');
    const size_t dot = stem.rfind('.');
    // The stem loses an extension only when the dot stands in the last part of the path: out.cc
    // gives out.rio, but d.1/out gives d.1/out.rio.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        stem = stem.substr(0, dot);
    out.report_path = dir.file(stem + ".rio");
    if (file_exists(out.report_path))
        out.report = read_file(out.report_path);
    // Without a report, or with an empty one, there is nothing to judge and the oracle is passed
    // over. It gets the root, not the stem, because it cuts the extension itself.
    if (!out.report.empty())
        expect_sound_report(dir, out.report_path, root, out.run_status);
}

void expect_sound_report(const temp_dir &dir, const std::string &report_path, const std::string &root, int status)
{
    std::string stem = root;
    const size_t slash = stem.rfind('/');
    const size_t dot = stem.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        stem = stem.substr(0, dot);
    // The oracle sees the report together with the script, the records and the exit status.
    // Records or a script that do not exist are passed as empty text.
    verdict_inputs judged;
    judged.kind = report_kind::scenario;
    judged.report = read_file(report_path);
    const std::string records = dir.file(stem + ".tdc");
    judged.records = file_exists(records) ? read_file(records) : "";
    judged.script = file_exists(dir.file("s.pts")) ? read_file(dir.file("s.pts")) : "";
    judged.exit_status = status;
    expect_sound_verdicts(judged, report_path);
}

driver_result build_and_run(const temp_dir &dir, const driver_case &c)
{
    driver_result out;
    // The source name must stay sut.cpp, which compile_driver names again when it links.
    if (!compile_script(dir, c, "velkan_cpp", "sut.cpp", {}, ".cc", out))
        return out;
    out.gxx_status = compile_driver(dir, c, out.driver_path, c.defines, out.gxx_errors);
    if (out.gxx_status == 0 && c.link && c.run) {
        std::vector<std::string> sources = {out.driver_path};
        if (!c.source.empty())
            sources.push_back(dir.file("sut.cpp"));
        std::vector<std::string> options = c.flags;
        for (const std::string &d : c.defines)
            options.push_back("-D" + d);
        // Told to the recorder before the run, with the driver first, then the system under test
        // if the case has one.
        record_driver_build(dir, c.root, sources, options, {});
        run_driver(dir, c.root, {}, out);
    }
    return out;
}

// Report and records get the names that run_driver and expect_sound_report derive from the same
// root, so all three must cut the stem alike.
void record_driver_build(const temp_dir &dir, const std::string &root, const std::vector<std::string> &sources,
                         const std::vector<std::string> &options, const std::vector<std::string> &args)
{
    std::string stem = root;
    const size_t slash = stem.rfind('/');
    const size_t dot = stem.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        stem = stem.substr(0, dot);
    recorded_build build;
    build.sources = sources;
    build.options = options;
    build.args = args;
    build.report = dir.file(stem + ".rio");
    build.records = dir.file(stem + ".tdc");
    record_build_if_asked(dir.path(), build);
}

// Needs the folder of the first build, since the driver and its sut.h are found there. The fresh
// case compiles only: no linking, no sanitizer flags and none of the first case's extra flags,
// just the defines given here.
int compile_again(const temp_dir &dir, const driver_result &r, const std::vector<std::string> &defines,
                  std::string &errors, bool precompiled)
{
    driver_case c;
    c.link = false;
    c.precompiled = precompiled;
    return compile_driver(dir, c, r.driver_path, defines, errors);
}

// Returns a reference to one static list. Callers take begin() and end() from two separate calls,
// which would not belong together if each call returned a copy.
const std::vector<std::string> &driver_sanitizer_flags()
{
#ifdef DRIVERS_SANITIZED
    static const std::vector<std::string> flags = {"-fsanitize=address,undefined", "-fno-sanitize-recover=all",
                                                   "-fno-omit-frame-pointer"};
#else
    static const std::vector<std::string> flags;
#endif
    return flags;
}

std::map<std::string, std::string> driver_run_environment()
{
    if (driver_sanitizer_flags().empty())
        return {};
    // Leak detection is switched on explicitly, and undefined-behaviour reports carry a stack
    // trace into the error text the test prints.
    return {{"ASAN_OPTIONS", "detect_leaks=1"}, {"UBSAN_OPTIONS", "print_stacktrace=1"}};
}

// Looks for the fixed wording of the reports. ADD_FAILURE marks the test as failed without leaving
// it, so later checks still run.
void expect_no_sanitizer_report(const std::string &errors)
{
    if (errors.find("ERROR: AddressSanitizer") != std::string::npos ||
        errors.find("ERROR: LeakSanitizer") != std::string::npos || errors.find("runtime error:") != std::string::npos)
        ADD_FAILURE() << "the driver's run drew a sanitizer report:\n" << errors;
}

// Empty lines inside the text are kept, so an index is a position in the file. A newline at the
// end adds no further line, and empty text gives no lines.
std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

bool has_line(const std::string &text, const std::string &line)
{
    for (const std::string &l : lines_of(text)) {
        const size_t start = l.find_first_not_of(' ');
        // Only blanks at the start are dropped; tabs and trailing blanks count. A line of blanks
        // alone is skipped, so an empty line is never found.
        if (start != std::string::npos && l.substr(start) == line)
            return true;
    }
    return false;
}

std::vector<std::string> report_lines(const std::string &report, const std::string &head)
{
    std::vector<std::string> out;
    for (const std::string &l : lines_of(report))
        if (l.rfind(head, 0) == 0)
            out.push_back(l);
    return out;
}

std::vector<std::string> failing(const std::string &report)
{
    std::vector<std::string> out;
    for (const std::string &l : lines_of(report))
        if (l.find(" FAIL ") != std::string::npos)
            out.push_back(l);
    return out;
}

std::string mask_report(const std::string &report)
{
    std::string out;
    for (std::string l : lines_of(report)) {
        if (l.rfind("initrio \"", 0) == 0) {
            // Position 9 is just past the opening quote, as the text matched above has nine
            // characters. The search thus finds the closing quote, and the rest of the line from
            // there on is kept.
            const size_t quote = l.find('"', 9);
            if (quote != std::string::npos)
                l = "initrio \"<date> <pid>" + l.substr(quote);
        }
        // Every line is given a newline, even a last one that had none, so two masked reports
        // compare equal despite that difference.
        out += l + "\n";
    }
    return out;
}
