/*
 * Turns a test script into a C driver with velkan, compiles that driver with gcc and, when the
 * case asks for it, runs it. build_and_run_c goes through these steps in order and stops at the
 * first that fails, so the result holds only what was reached. The run time object is shared by
 * the cases of a process, while everything else is written to the case's own directory, which must
 * outlive any later compile_c_again.
 */
#include "c_driver_support.h"

#include <map>
#include <mutex>

namespace {

const std::string gcc = "/usr/bin/gcc";

// The run time is compiled once per test process and build kind.
std::string runtime_object(bool sanitize)
{
    static std::mutex mutex;
    static std::map<bool, std::string> objects;
    // Held while gcc runs, so a second thread waits for the finished object instead of writing the
    // same file.
    std::lock_guard<std::mutex> lock(mutex);
    auto found = objects.find(sanitize);
    if (found != objects.end())
        return found->second;
    // removed with its object files at the process's exit
    static temp_dir dir;
    std::string object = dir.file(sanitize ? "tp_runtime_san.o" : "tp_runtime.o");
    program_run run;
    run.program = gcc;
    run.args = {"-std=c99", "-Wall", "-Werror", "-c", std::string(TEST_RUNTIME_DIR) + "/tp_runtime.c", "-o", object};
    if (sanitize)
        run.args.insert(run.args.begin(), {"-fsanitize=address,undefined", "-fno-sanitize-recover=all", "-g"});
    run.args.insert(run.args.end(), driver_sanitizer_flags().begin(), driver_sanitizer_flags().end());
    const program_result r = run_program(run);
    if (r.status != 0)
        object = "failed: " + r.err;
    // A failure is kept as well: later callers get the same "failed: " text without another gcc
    // run.
    objects[sanitize] = object;
    return object;
}

// Returns gcc's status, or -1 with the run time's errors when its object could not be built.
// Without c.link only the driver is compiled, to driver.o, and the run time is not needed.
int compile_driver(const temp_dir &dir, const c_driver_case &c, const std::string &driver,
                   const std::vector<std::string> &defines, std::string &errors)
{
    program_run run;
    run.program = gcc;
    run.cwd = dir.path();
    run.args = {"-std=c99", "-Wall", "-Werror", "-I", TEST_RUNTIME_DIR, "-I", dir.path()};
    if (c.sanitize)
        run.args.insert(run.args.end(), {"-fsanitize=address,undefined", "-fno-sanitize-recover=all", "-g"});
    for (const std::string &d : defines)
        run.args.push_back("-D" + d);
    if (!c.link) {
        run.args.insert(run.args.end(), {"-c", driver, "-o", dir.file("driver.o")});
    } else {
        const std::string object = runtime_object(c.sanitize);
        if (object.rfind("failed: ", 0) == 0) {
            errors = object;
            return -1;
        }
        run.args.insert(run.args.end(), driver_sanitizer_flags().begin(), driver_sanitizer_flags().end());
        run.args.push_back(driver);
        if (!c.source.empty())
            run.args.push_back(dir.file("sut.c"));
        for (const std::string &extra : c.extra_sources)
            run.args.push_back(dir.file(extra));
        run.args.insert(run.args.end(), {object, "-lpthread", "-o", dir.file("driver")});
    }
    const program_result r = run_program(run);
    errors = r.err;
    return r.status;
}

} // namespace

c_driver_result build_and_run_c(const temp_dir &dir, const c_driver_case &c)
{
    c_driver_result out;
    // What the preprocessor needs to stand in for the compiler of the
    // system headers (stdint.h, string.h) that interface files include.
    const std::vector<std::string> system_options = {
        "-INCL=/usr/include/x86_64-linux-gnu,/usr/include,/usr/lib/gcc/x86_64-linux-gnu/12/include",
        "-DEFINE=__x86_64__=1,__linux__=1,__CHAR_BIT__=8"};
    // On failure gcc_status keeps its initial -1, so a test that expects 0 fails here too.
    if (!compile_script(dir, c, "velkan", "sut.c", system_options, ".c", out))
        return out;
    out.gcc_status = compile_driver(dir, c, out.driver_path, c.defines, out.gcc_errors);
    if (out.gcc_status == 0 && c.link && c.run) {
        // The same files, in the same order, as compile_driver linked, without the run time
        // object.
        std::vector<std::string> sources = {out.driver_path};
        if (!c.source.empty())
            sources.push_back(dir.file("sut.c"));
        for (const std::string &extra : c.extra_sources)
            sources.push_back(dir.file(extra));
        std::vector<std::string> options;
        for (const std::string &d : c.defines)
            options.push_back("-D" + d);
        record_driver_build(dir, c.root, sources, options, c.run_args);
        run_driver(dir, c.root, c.run_args, out);
    }
    return out;
}

int compile_c_again(const temp_dir &dir, const c_driver_result &r, const std::vector<std::string> &defines,
                    std::string &errors)
{
    // A default case has sanitize off and no defines of its own, so only the given defines vary
    // between builds.
    c_driver_case c;
    c.link = false;
    return compile_driver(dir, c, r.driver_path, defines, errors);
}

std::vector<std::string> lines_from(const std::string &text, const std::string &first, size_t count)
{
    std::vector<std::string> out;
    bool on = false;
    for (const std::string &l : lines_of(text)) {
        // Only spaces are cut, so `first` must be given without leading ones. From "a", "  b", "c"
        // with first "b" and count 2 come "b" and "c"; a text that ends early gives fewer lines.
        const size_t start = l.find_first_not_of(' ');
        const std::string cut = start == std::string::npos ? std::string() : l.substr(start);
        if (!on && cut == first)
            on = true;
        if (on) {
            out.push_back(cut);
            if (out.size() == count)
                break;
        }
    }
    return out;
}
