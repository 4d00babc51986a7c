/*
 * Replays recorded script compiler runs and, where the test also built the output, rebuilds, runs
 * and judges it. play_case must come first: it fills the folder in which build_and_judge then
 * finds the written sources. build_and_judge links those with a run time object, runs the program
 * under a time limit and hands report, records, script and exit status to judge_verdicts. The run
 * time object and the precompiled header are cached for the whole process behind separate mutexes,
 * so worker threads can replay different cases at once, each in its own folder.
 */
#include "promise_replay.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string runtime_dir = source_dir() + "/tests/runtime";

// A folder holding TP.h precompiled for the C++ drivers, made once per set
// of defines; empty when g++ cannot make it (each build then reads TP.h).
// A driver includes TP.h before anything else, so g++ takes the
// precompiled header where the defines allow it and reads TP.h where they
// do not.
std::string precompiled_runtime(const std::vector<std::string> &defines)
{
    static std::mutex mutex;
    static std::map<std::vector<std::string>, std::string> folders;
    static temp_dir root;
    // Held while g++ runs, so a second thread asking for the same defines waits for the finished
    // header instead of reading a half-written one.
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = folders.find(defines);
    if (found != folders.end())
        return found->second;
    // Entries are never erased, so the map's size is an unused folder number: 0 for the first set
    // of defines, 1 for the next.
    std::string folder = root.file(std::to_string(folders.size()));
    fs::create_directories(folder);
    program_run run;
    run.program = "/usr/bin/g++";
    run.args = {"-std=c++17", "-O0"};
    for (const std::string &d : defines)
        run.args.push_back("-D" + d);
    // g++ looks for TP.h.gch in an include folder when a source asks for TP.h, so the name must
    // stay TP.h plus .gch.
    run.args.insert(run.args.end(), {"-x", "c++-header", runtime_dir + "/TP.h", "-o", folder + "/TP.h.gch"});
    if (run_program(run).status != 0)
        folder.clear();
    // A failure is stored too, as an empty string, so it is not tried again for these defines.
    folders[defines] = folder;
    return folder;
}

std::string script_of(const recorded_run &run, const std::string &dir)
{
    // Takes the first argument that fits. The size test comes first because a.size() - 4 would
    // wrap round for shorter arguments.
    for (const std::string &a : run.args)
        if (a.size() > 4 && a.compare(a.size() - 4, 4, ".pts") == 0 && file_exists(dir + "/" + a))
            return read_file(dir + "/" + a);
    return "";
}

} // namespace

bool is_c_family(const std::string &family) { return family == "velkan" || family == "ut_compile_c"; }

std::string program_of(const std::string &family)
{
    if (family == "ut_compile" || family == "ut_compile_c")
        return UT_COMPILE;
    return stage_program(family);
}

int play_case(const recorded_run &run, const std::string &dir)
{
    fs::create_directories(dir);
    for (const auto &[name, content] : run.files) {
        const fs::path path = fs::path(dir) / name;
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the content is written out
        // before the compiler starts.
        std::ofstream(path, std::ios::binary) << content;
    }
    for (const auto &[name, target] : run.links) {
        const fs::path path = fs::path(dir) / name;
        fs::create_directories(path.parent_path());
        symlink(expand_record_markers(target, dir).c_str(), path.c_str());
    }
    program_run r;
    r.program = program_of(run.family);
    r.cwd = dir;
    for (const std::string &a : run.args)
        r.args.push_back(expand_record_markers(a, dir));
    for (const auto &[name, value] : run.env)
        r.env[name] = expand_record_markers(value, dir);
    return run_program(r).status;
}

std::string replay_runtime_object(const std::string &family, const std::vector<std::string> &defines)
{
    static std::mutex mutex;
    static std::map<std::pair<bool, std::vector<std::string>>, std::string> objects;
    static temp_dir root;
    const bool c = is_c_family(family);
    std::lock_guard<std::mutex> lock(mutex);
    // The key holds the language, not the family: velkan and ut_compile_c share one C object for
    // equal defines.
    const auto key = std::make_pair(c, defines);
    const auto found = objects.find(key);
    if (found != objects.end())
        return found->second;
    std::string object = root.file(std::to_string(objects.size()) + (c ? "_tp_runtime_c.o" : "_tp_runtime.o"));
    program_run run;
    run.program = c ? "/usr/bin/gcc" : "/usr/bin/g++";
    // With -Werror a mere warning in the run time gives a non-zero status, and so a "failed: "
    // result.
    run.args = {c ? "-std=c99" : "-std=c++17", "-O0", "-Wall", "-Werror", "-c",
                runtime_dir + (c ? "/tp_runtime.c" : "/tp_runtime.cpp"), "-o", object};
    for (const std::string &d : defines)
        run.args.push_back("-D" + d);
    const program_result r = run_program(run);
    if (r.status != 0)
        object = "failed: " + r.err;
    // Failure text is cached in place of a path; build_and_judge tells them apart by the "failed:
    // " prefix.
    objects[key] = object;
    return object;
}

replayed_program build_and_judge(const recorded_run &run, const std::string &dir,
                                 const std::vector<std::string> &defines)
{
    replayed_program out;
    const bool c = is_c_family(run.family);
    const std::string object = replay_runtime_object(run.family, defines);
    if (object.rfind("failed: ", 0) == 0) {
        out.compile_messages = object;
        return out;
    }
    program_run build;
    build.program = c ? "/usr/bin/gcc" : "/usr/bin/g++";
    build.cwd = dir;
    build.args = {c ? "-std=c99" : "-std=c++17", "-Wall", "-O0", "-fdiagnostics-color=never"};
    if (run.family == "velkan_cpp") {
        const std::string precompiled = precompiled_runtime(defines);
        if (!precompiled.empty())
            build.args.insert(build.args.end(), {"-I", precompiled});
    }
    // These folders follow the precompiled one, because g++ searches -I folders in order and would
    // otherwise find the plain TP.h first.
    build.args.insert(build.args.end(), {"-I", runtime_dir, "-I", dir});
    for (const std::string &d : defines)
        build.args.push_back("-D" + d);
    for (const std::string &o : run.build.options)
        build.args.push_back(expand_record_markers(o, dir));
    for (const std::string &s : run.build.sources)
        build.args.push_back(expand_record_markers(s, dir));
    build.args.insert(build.args.end(), {object, "-lpthread", "-o", dir + "/replayed_program"});
    const program_result built = run_program(build);
    out.compile_status = built.status;
    // Kept even when the build succeeds: without -Werror, warnings let the program run, yet
    // hold_promise counts them as faults.
    out.compile_messages = built.err;
    if (built.status != 0)
        return out;
    // Puts a relative path under the case's folder: "out/a.txt" becomes dir + "/out/a.txt".
    // Absolute and empty paths stay as they are.
    auto in_dir = [&](const std::string &path) {
        const std::string expanded = expand_record_markers(path, dir);
        return !expanded.empty() && expanded[0] != '/' ? dir + "/" + expanded : expanded;
    };
    // a report from the recording is not taken for this run's
    const std::string report = in_dir(run.build.report);
    std::error_code ec;
    fs::remove(report, ec);
    program_run program;
    program.program = "/usr/bin/timeout";
    program.cwd = dir;
    // timeout sends TERM after 60 seconds, and KILL 5 seconds later if the program is still there.
    program.args = {"-k", "5", "60", dir + "/replayed_program"};
    for (const std::string &a : run.build.args)
        program.args.push_back(expand_record_markers(a, dir));
    for (const auto &[name, value] : run.build.env)
        program.env[name] = expand_record_markers(value, dir);
    out.run_status = run_program(program).status;
    // A non-zero run_status does not stop the judging, only a missing report does; then judged
    // stays false and faults empty.
    if (!file_exists(report) || !fs::is_regular_file(report, ec))
        return out;
    verdict_inputs in;
    in.kind = run.family == "velkan_cpp" || run.family == "velkan" ? report_kind::scenario : report_kind::unit_test;
    in.report = read_file(report);
    const std::string records = in_dir(run.build.records);
    in.records = !run.build.records.empty() && file_exists(records) ? read_file(records) : "";
    in.script = script_of(run, dir);
    in.exit_status = out.run_status;
    out.faults = judge_verdicts(in);
    out.judged = true;
    return out;
}
