// The unit-test library (through the test program ut_compile) on one element
// under N USE statements of an environment with a parameter, each with its
// own argument, for N = 2,000, 4,000 and 8,000, beside the same script
// without USE statements. Each iteration runs the four scripts as processes
// in turn (the order reversed every other iteration) and times each; the
// counters give the time per USE above the script without them, and the
// ratios of that time from one size to the next: 2 when the cost grows
// linearly.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const int sizes[] = {0, 2000, 4000, 8000};

struct work_dirs {
    std::vector<fs::path> dirs;
    work_dirs()
    {
        char pattern[] = "/tmp/bench_use_XXXXXX";
        const fs::path root = mkdtemp(pattern);
        for (int n : sizes) {
            const fs::path dir = root / std::to_string(n);
            fs::create_directories(dir / "lib");
            fs::copy_file(fs::path(TEST_RUNTIME_DIR) / "TP.h", dir / "lib" / "TP.h");
            std::ofstream script(dir / "t.ptu");
            script << "HEADER bench, 1.0, , generated\nBEGIN\nENVIRONMENT E (P)\nEND ENVIRONMENT\n"
                      "SERVICE S\nTEST T\nFAMILY nominal\nELEMENT\n";
            for (int i = 1; i <= n; ++i)
                script << "USE E (A" << i << ")\n";
            script << "END ELEMENT\nELEMENT\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
            dirs.push_back(dir);
        }
    }
    ~work_dirs()
    {
        std::error_code ignored;
        if (!dirs.empty())
            fs::remove_all(dirs.front().parent_path(), ignored);
    }
};

// Runs ut_compile in the directory; its seconds of wall time, or -1 when it
// could not run or ended with a status above 3.
double run_once(const fs::path &dir)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null < 0 || chdir(dir.c_str()) != 0)
            _exit(127);
        dup2(null, 1);
        dup2(null, 2);
        setenv("XVLTGT", dir.c_str(), 1);
        if (!getenv("RAREZIZED"))
            setenv("RAREZIZED", SUITE_STAGE_DIR, 1);
        execl(UT_COMPILE, UT_COMPILE, "t.ptu", "out", static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 3)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_use_growth(benchmark::State &state)
{
    const work_dirs work;
    double total[4] = {0, 0, 0, 0};
    int64_t rounds = 0;
    for (auto _ : state) {
        for (int k = 0; k < 4; ++k) {
            const int i = rounds % 2 ? 3 - k : k;
            const double seconds = run_once(work.dirs[size_t(i)]);
            if (seconds < 0) {
                state.SkipWithError("ut_compile failed");
                return;
            }
            total[i] += seconds;
        }
        ++rounds;
    }
    const double base = total[0] / double(rounds);
    double net[4];
    for (int i = 0; i < 4; ++i)
        net[i] = total[i] / double(rounds) - base;
    state.counters["base_ms"] = base * 1e3;
    for (int i = 1; i < 4; ++i)
        state.counters["us_per_use_" + std::to_string(sizes[i])] = net[i] / sizes[i] * 1e6;
    state.counters["ratio_4000_2000"] = net[2] / net[1];
    state.counters["ratio_8000_4000"] = net[3] / net[2];
}

} // namespace

BENCHMARK(BM_use_growth)->Unit(benchmark::kMillisecond)->Iterations(10);
