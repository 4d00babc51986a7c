/*
 * Takes a test case from script to judged run: it fills a directory with the case's files, runs
 * ut_compile there, builds the generated program with the system compiler, runs it and gathers
 * what each stage left behind. ut_compile_case drives this and stops at the first stage that is
 * switched off or fails to build; ut_compile_again repeats only the build in a directory already
 * filled. Both link one run time object per language, compiled once and shared by later builds in
 * the process. The remaining functions prepare a case or search the texts that come back.
 */
#include "compile_support.h"
#include "run_record.h"
#include "verdict_oracle.h"

#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string gxx = "/usr/bin/g++";
const std::string gcc = "/usr/bin/gcc";

// Returns the path of the object, or a text starting with "failed: " and the compiler's errors.
// The flag is spent either way, so a failed compilation is not tried again and later callers get
// the same text.
std::string runtime_object(bool c_build)
{
    static std::once_flag once[2];
    static std::string object[2];
    std::call_once(once[c_build], [c_build] {
        // Static, because the object files must outlast this call: later builds link them.
        static temp_dir dir[2];
        std::string &o = object[c_build];
        program_run run;
        if (c_build) {
            o = dir[1].file("tp_runtime_c.o");
            run.program = gcc;
            run.args = {"-std=c99", "-Wall", "-Werror", "-c", std::string(TEST_RUNTIME_DIR) + "/tp_runtime.c", "-o", o};
        } else {
            o = dir[0].file("tp_runtime.o");
            run.program = gxx;
            run.args = {"-std=c++17", "-Wall", "-Werror", "-c", std::string(TEST_RUNTIME_DIR) + "/tp_runtime.cpp",
                        "-o", o};
        }
        const program_result r = run_program(run);
        if (r.status != 0)
            o = "failed: " + r.err;
    });
    return object[c_build];
}

// Returns the compiler's status, or -1 with the reason in errors when the run time object could
// not be made. Since -Werror is given, a mere warning in the generated program also yields a
// nonzero status.
int build(const temp_dir &dir, const ut_case &c, const std::vector<std::string> &defines, std::string &errors)
{
    const std::string object = runtime_object(c.c_build);
    if (object.rfind("failed: ", 0) == 0) {
        errors = object;
        return -1;
    }
    program_run run;
    run.program = c.c_build ? gcc : gxx;
    run.cwd = dir.path();
    run.args = {c.c_build ? "-std=c99" : "-std=c++17", "-Wall", "-Werror", "-I", dir.path()};
    for (const std::string &d : defines)
        run.args.push_back("-D" + d);
    run.args.push_back(dir.file(c.c_build ? "out.c" : "out.cc"));
    for (const std::string &s : c.sources)
        run.args.push_back(dir.file(s));
    // The link arguments follow the sources and the object because a linker resolves from a static
    // library only symbols already found undefined.
    run.args.push_back(object);
    run.args.insert(run.args.end(), c.link_args.begin(), c.link_args.end());
    run.args.insert(run.args.end(), {"-o", dir.file("program")});
    const program_result r = run_program(run);
    errors = r.err;
    return r.status;
}

} // namespace

// Stages that are not reached leave their fields at the defaults, so a run_status of -1 goes with
// a program that was not started.
ut_result ut_compile_case(const temp_dir &dir, const ut_case &c)
{
    ut_result result;
    mkdir(dir.file("lib").c_str(), 0700);
    symlink((std::string(TEST_RUNTIME_DIR) + "/TP.h").c_str(), dir.file("lib/TP.h").c_str());
    symlink((std::string(TEST_RUNTIME_DIR) + "/tp_c.h").c_str(), dir.file("lib/tp_c.h").c_str());
    dir.write("t.ptu", c.script);
    for (const auto &[name, content] : c.files)
        dir.write(name, content);
    program_run run;
    run.program = UT_COMPILE;
    run.cwd = dir.path();
    run.args = {"t.ptu", "out"};
    if (c.c_build)
        run.args.push_back("-C");
    run.args.insert(run.args.end(), c.options.begin(), c.options.end());
    // Set before the case's own environment is copied, so that a case which gives ORLIMLAN
    // overrides it.
    if (c.c_build)
        run.env["ORLIMLAN"] = "\x01unset";
    for (const auto &[name, value] : c.env)
        run.env[name] = value;
    // Set after the case's environment, so a case cannot redirect it away from the lib directory
    // filled above.
    run.env["XVLTGT"] = dir.path();
    const program_result r = run_program(run);
    result.status = r.status;
    result.messages = r.err;
    // A missing output file reads as empty text, so the result alone does not tell it from an
    // empty one.
    const std::string program_file = dir.file(c.c_build ? "out.c" : "out.cc");
    result.program = file_exists(program_file) ? read_file(program_file) : "";
    result.tables = file_exists(dir.file("out.h")) ? read_file(dir.file("out.h")) : "";
    result.records = file_exists(dir.file("out.tdc")) ? read_file(dir.file("out.tdc")) : "";
    // The status of ut_compile does not decide here: scripts that end with status 3 can still give
    // a program that builds and runs.
    if (!c.build)
        return result;
    result.gxx_status = build(dir, c, c.defines, result.gxx_errors);
    if (result.gxx_status != 0)
        return result;
    // The trace file is the one -trace names, else out.trc.
    std::string trace = "out.trc";
    // The bound keeps i + 1 valid: a -trace that ends the options names no file and is passed
    // over. With several, the last one wins.
    for (size_t i = 0; i + 1 < c.options.size(); ++i)
        if (c.options[i] == "-trace")
            trace = c.options[i + 1];
    const std::string path = trace[0] == '/' ? trace : dir.file(trace);
    // the run recorder keeps how the program was built and run, unless it
    // needs more than the run time (a library, a server)
    bool plain = true;
    // No link arguments, or only ones such as -fopenmp, keep this true; a single -lm makes it
    // false.
    for (const std::string &a : c.link_args)
        plain = plain && a.rfind("-f", 0) == 0;
    if (plain) {
        recorded_build b;
        b.sources = {program_file};
        for (const std::string &s : c.sources)
            b.sources.push_back(dir.file(s));
        for (const std::string &d : c.defines)
            b.options.push_back("-D" + d);
        b.env = c.run_env;
        b.report = path;
        b.records = dir.file("out.tdc");
        record_build_if_asked(dir.path(), b);
    }
    program_run program;
    program.program = dir.file("program");
    program.cwd = dir.path();
    for (const auto &[name, value] : c.run_env)
        program.env[name] = value;
    // Runs in the case's directory, so a relative trace name written by the program lands where
    // path looks for it.
    const program_result ran = run_program(program);
    result.run_status = ran.status;
    result.run_errors = ran.err;
    result.trace = file_exists(path) ? read_file(path) : "";
    // every trace a test's program writes goes through the verdict oracle
    if (!result.trace.empty()) {
        verdict_inputs judged;
        judged.kind = report_kind::unit_test;
        judged.report = result.trace;
        judged.records = result.records;
        judged.exit_status = result.run_status;
        expect_sound_verdicts(judged, path);
    }
    return result;
}

void use_standard_headers(ut_case &c)
{
    // The compiler is asked once per process; later calls reuse the list.
    static const std::vector<std::string> directories = [] {
        std::vector<std::string> found;
        program_run run;
        run.program = gxx;
        run.args = {"-xc++", "-std=c++17", "-E", "-v", "/dev/null"};
        const program_result r = run_program(run);
        // With -v the search list goes to standard error, one directory a line after a leading
        // blank: between the two marker lines " /usr/include" gives "/usr/include".
        bool inside = false;
        for (const std::string &line : text_lines(r.err)) {
            if (line.rfind("#include <...> search starts here:", 0) == 0)
                inside = true;
            else if (line.rfind("End of search list.", 0) == 0)
                inside = false;
            else if (inside && line.size() > 1 && line[0] == ' ')
                found.push_back(line.substr(1));
        }
        return found;
    }();
    for (const std::string &d : directories)
        c.options.insert(c.options.end(), {"-I", d});
    c.options.insert(c.options.end(), {"-D", "__x86_64__", "-D", "__cplusplus=201703L", "-def", "std_defs.h"});
    // Only noted in the case here; ut_compile_case writes it to disk, so this function has to be
    // called first.
    c.files["std_defs.h"] = "#define __builtin_va_list char *\n#define __attribute__(x)\n#define __extension__\n"
                            "#define __asm__ asm\n#define __inline__ inline\n";
}

// Needs a directory where ut_compile_case has already put the generated program and the sources.
// The defines given here replace c.defines, and the new program overwrites the old one without
// being run.
int ut_compile_again(const temp_dir &dir, const ut_case &c, const std::vector<std::string> &defines,
                     std::string &errors)
{
    return build(dir, c, defines, errors);
}

// A final newline adds no empty line, but blank lines within are kept: "a\n\nb\n" gives "a", ""
// and "b".
std::vector<std::string> text_lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The whole line has to match, trailing blanks included.
bool has_text_line(const std::string &text, const std::string &line)
{
    for (const std::string &l : text_lines(text))
        if (l == line)
            return true;
    return false;
}

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

size_t count_of(const std::string &text, const std::string &part)
{
    size_t n = 0;
    // Moving on by one place, not by the length of part, counts overlaps: "aa" in "aaa" is found
    // at 0 and 1, giving 2.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

std::vector<std::string> record_lines(const std::string &records)
{
    std::vector<std::string> out;
    for (const std::string &l : text_lines(records))
        if (!l.empty() && l[0] != '*')
            out.push_back(l);
    return out;
}

// The text starts with the begin comment itself and stops just before the end comment. An end
// comment that stands ahead of the begin comment counts as missing.
std::string stub_block_text(const std::string &program, const std::string &name)
{
    const size_t begin = program.find("/* begin stub " + name + " */");
    const size_t end = program.find("/* fin stub " + name + " */");
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        return "";
    return program.substr(begin, end - begin);
}
