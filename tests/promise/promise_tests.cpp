// The verdict promise of the script compilers: a run that ends with status
// 0 or 3 writes output that compiles, and a program built from it judges
// right. Every case of cases/<family>/ (the runs the other test folders
// make, recorded by the test support, and any case written by hand) is
// played again. A case whose test built and ran the output (its build is
// recorded with it) is built the same way with the test run time, run, and
// its report or trace put through the verdict oracle; what the other runs
// ending 0 or 3 wrote is compiled with g++ -std=c++17 -Wall -fsyntax-only
// (gcc -std=c99 for the C programs), many files to one compiler run. A
// diagnostic fails the case, named by its case file and the test that
// recorded it, unless known_faults.txt lists the case with its reason; an
// oracle fault fails it unless known_faults.txt lists it for that test.
#include "promise_replay.h"
#include "run_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <atomic>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string promise_dir = source_dir() + "/tests/promise";
const std::string runtime_dir = source_dir() + "/tests/runtime";

// Files of one compiler run: enough to spare the start of the compiler,
// few enough that two runs share the machine's cores.
constexpr size_t files_per_compile = 150;

struct played {
    std::string id;          // the case file's name
    std::string origin;
    std::string script;      // the main script's first lines
    std::string dir;         // where it was played
    recorded_run run;
    int status = -1;
    bool build = false;      // built and run as its test did
    std::vector<std::string> outputs;   // written source files to compile
    // -I folders its outputs need: the case's own folder and those of its
    // headers, when an output or a header lies below the case's folder
    // (interface files found through a search list); none for most cases,
    // whose outputs include their headers by quotes from beside them
    std::vector<std::string> includes;
};

bool is_output_source(const std::string &family, const std::string &name)
{
    const std::string ext = fs::path(name).extension().string();
    if (is_c_family(family))
        return ext == ".c";
    return ext == ".cc" || ext == ".cpp" || ext == ".cxx" || ext == ".C";
}

std::map<std::string, std::string> known_faults(const std::string &family)
{
    std::map<std::string, std::string> out;
    std::ifstream in(promise_dir + "/known_faults.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string fam, id, reason;
        words >> fam >> id;
        std::getline(words >> std::ws, reason);
        if (fam == family)
            out[id] = reason;
    }
    return out;
}

std::string first_lines(const std::string &text, size_t count)
{
    std::string out;
    std::istringstream in(text);
    for (std::string line; count > 0 && std::getline(in, line); --count)
        out += "    " + line + "\n";
    return out;
}

// Plays one case in `dir`: its files, then the program.
played play(const fs::path &file, const std::string &family, const temp_dir &root, size_t index,
            std::string &error)
{
    played p;
    p.id = file.filename().string();
    recorded_run run;
    if (!read_recorded_run(read_file(file.string()), run, error))
        return p;
    p.origin = run.origin;
    const std::string dir = root.file(std::to_string(index));
    p.dir = dir;
    for (const std::string &a : run.args)
        if (run.files.count(a) && (a.size() > 4 && (a.substr(a.size() - 4) == ".pts" || a.substr(a.size() - 4) == ".ptu")))
            p.script = first_lines(run.files[a], 12);
    p.status = play_case(run, dir);
    p.run = run;
    if (p.status != 0 && p.status != 3)
        return p;
    // the outputs the recorded build compiles are compiled there
    std::set<std::string> built;
    p.build = run.built;
    for (const std::string &source : run.build.sources) {
        const std::string path = expand_record_markers(source, dir);
        built.insert(fs::path(path).lexically_normal().string());
        p.build = p.build && file_exists(path);
    }
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_symlink() || !it->is_regular_file())
            continue;
        const std::string name = it->path().lexically_relative(dir).string();
        if (!is_output_source(family, name))
            continue;
        const auto given = run.files.find(name);
        if (given != run.files.end() && given->second == read_file(it->path().string()))
            continue;
        if (p.build && built.count(it->path().lexically_normal().string()))
            continue;
        p.outputs.push_back(it->path().string());
    }
    std::set<std::string> folders;
    for (const std::string &o : p.outputs)
        if (fs::path(o).parent_path() != fs::path(dir))
            folders.insert(dir);
    for (const auto &[name, content] : run.files)
        if (fs::path(name).has_parent_path() && fs::path(name).extension() == ".h")
            folders.insert((fs::path(dir) / name).parent_path().string());
    if (!folders.empty())
        folders.insert(dir);
    p.includes.assign(folders.begin(), folders.end());
    return p;
}

struct compile_batch {
    std::vector<std::string> files;
    std::vector<std::string> includes;
};

// Compiles the batches, two compiler runs at a time; the compiler's
// messages of every run.
std::string compile_all(const std::string &family, const std::vector<compile_batch> &batches)
{
    std::vector<std::string> messages(batches.size());
    auto work = [&](size_t first) {
        for (size_t b = first; b < batches.size(); b += 2) {
            if (batches[b].files.empty())
                continue;
            program_run run;
            run.program = is_c_family(family) ? "/usr/bin/gcc" : "/usr/bin/g++";
            run.args = {is_c_family(family) ? "-std=c99" : "-std=c++17", "-Wall", "-fsyntax-only",
                        "-fdiagnostics-color=never", "-I", runtime_dir};
            for (const std::string &i : batches[b].includes)
                run.args.insert(run.args.end(), {"-I", i});
            run.args.insert(run.args.end(), batches[b].files.begin(), batches[b].files.end());
            const program_result r = run_program(run);
            messages[b] = r.err;
            if (r.status != 0 && r.err.empty())
                messages[b] = "compiler status " + std::to_string(r.status) + "\n";
        }
    };
    std::thread second(work, 1);
    work(0);
    second.join();
    std::string all;
    for (const std::string &m : messages)
        all += m;
    return all;
}

// Workers of one family's test: the cases are played (and built and run)
// side by side.
unsigned worker_count()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return std::max(2u, cores / 4);
}

void hold_promise(const std::string &family)
{
    const fs::path cases = fs::path(promise_dir) / "cases" / family;
    std::vector<fs::path> files;
    for (const auto &entry : fs::directory_iterator(cases))
        if (entry.path().extension() == ".case")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << "no case in " << cases;

    temp_dir root;
    std::vector<played> runs(files.size());
    std::vector<replayed_program> programs(files.size());
    std::vector<std::string> errors(files.size());
    std::atomic<size_t> next{0};
    auto work = [&]() {
        for (size_t i = next++; i < files.size(); i = next++) {
            runs[i] = play(files[i], family, root, i, errors[i]);
            if ((runs[i].status == 0 || runs[i].status == 3) && runs[i].build)
                programs[i] = build_and_judge(runs[i].run, runs[i].dir, {});
        }
    };
    std::vector<std::thread> workers;
    for (unsigned w = 1; w < worker_count(); ++w)
        workers.emplace_back(work);
    work();
    for (std::thread &t : workers)
        t.join();

    std::vector<compile_batch> batches(1);
    size_t sources = 0, compiled_runs = 0, built_runs = 0, judged_runs = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        const played &p = runs[i];
        EXPECT_TRUE(errors[i].empty()) << files[i] << ": " << errors[i];
        if (p.status == 0 || p.status == 3)
            ++compiled_runs;
        if ((p.status == 0 || p.status == 3) && p.build) {
            ++built_runs;
            judged_runs += programs[i].judged;
        }
        sources += p.outputs.size();
        if (!p.includes.empty()) {
            // a run of its own, with its folders
            batches.push_back({p.outputs, p.includes});
        } else {
            for (const std::string &o : p.outputs) {
                if (batches.front().files.size() == files_per_compile)
                    batches.insert(batches.begin(), compile_batch());
                batches.front().files.push_back(o);
            }
        }
    }
    // The compiler's messages, each given to the case whose folder it names;
    // a line that names none (the source line a message quotes) continues
    // the message before it.
    std::map<size_t, std::string> faults;
    std::string unowned;
    const std::string prefix = root.path() + "/";
    std::istringstream messages(compile_all(family, batches));
    size_t owner = runs.size();
    for (std::string line; std::getline(messages, line);) {
        const size_t at = line.find(prefix);
        if (at != std::string::npos)
            owner = std::strtoul(line.c_str() + at + prefix.size(), nullptr, 10);
        if (owner < runs.size())
            faults[owner] += line + "\n";
        else if (!line.empty())
            unowned += line + "\n";
    }
    // the builds of the built cases: their messages are the promise's too
    for (size_t i = 0; i < programs.size(); ++i) {
        const replayed_program &r = programs[i];
        if (!runs[i].build || (runs[i].status != 0 && runs[i].status != 3))
            continue;
        if (!r.compile_messages.empty())
            faults[i] += r.compile_messages;
        else if (r.compile_status != 0)
            faults[i] += "compiler status " + std::to_string(r.compile_status) + "\n";
    }
    EXPECT_TRUE(unowned.empty()) << "compiler messages that name no case:\n" << unowned;
    // cases that no longer play (a program that cannot start, a case
    // format the reader does not know) would leave the promise unchecked
    EXPECT_GT(compiled_runs * 4, runs.size()) << "three in four " << family << " cases did not end with 0 or 3";

    const std::map<std::string, std::string> known = known_faults(family);
    std::set<std::string> faulty;
    for (const auto &[index, text] : faults) {
        const played &p = runs[index];
        faulty.insert(p.id);
        if (known.count(p.id))
            continue;
        ADD_FAILURE() << family << " case " << p.id << " (recorded by " << p.origin << "), status " << p.status
                      << ": what it wrote does not compile cleanly:\n"
                      << first_lines(text, 20) << "  script:\n"
                      << p.script;
    }
    size_t oracle_faults = 0;
    for (size_t i = 0; i < programs.size(); ++i) {
        const std::vector<verdict_fault> left = unknown_faults(programs[i].faults, runs[i].origin);
        oracle_faults += programs[i].faults.size();
        if (left.empty())
            continue;
        std::string text;
        for (size_t k = 0; k < left.size() && k < 10; ++k)
            text += "  [" + left[k].code + "] " + left[k].text + "\n";
        ADD_FAILURE() << family << " case " << runs[i].id << " (recorded by " << runs[i].origin
                      << "): the verdict oracle finds " << left.size() << " fault(s) in its report:\n"
                      << text << "  script:\n"
                      << runs[i].script;
    }
    for (const auto &[id, reason] : known)
        if (!faulty.count(id))
            std::cout << "note: " << family << " case " << id << " now compiles (listed: " << reason << ")\n";
    const verdict_counts totals = verdict_totals();
    std::cout << family << ": " << runs.size() << " cases, " << compiled_runs << " ending 0 or 3, " << built_runs
              << " built and run as their tests did (" << judged_runs << " reports judged, " << oracle_faults
              << " oracle faults, all listed or failed above), " << sources << " more files compiled in "
              << batches.size() << " compiler runs, " << faulty.size() << " not compiling (" << known.size()
              << " listed); the oracle in this process: " << totals.reports << " reports, " << totals.checks
              << " check lines, " << totals.accounted << " announced checks found\n";
}

} // namespace

TEST(VerdictPromise, VelkanCppDriversCompile) { hold_promise("velkan_cpp"); }
TEST(VerdictPromise, VelkanDriversCompile) { hold_promise("velkan"); }
TEST(VerdictPromise, UtCompileProgramsCompile) { hold_promise("ut_compile"); }
TEST(VerdictPromise, UtCompileCProgramsCompile) { hold_promise("ut_compile_c"); }
