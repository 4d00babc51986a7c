// The database helper process, driven with fake helpers: small shell
// scripts installed as "orlim_oracle" in a directory that XVUDIR names.
#include "catalogues.h"
#include "run_program.h"
#include "sgbd_helper.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// One helper directory and a private TMPDIR, the helper path forgotten
// before and after.
class HelperTest : public testing::Test {
protected:
    temp_dir helper_dir;
    temp_dir tmp;
    std::string saved_tmpdir;
    bool had_tmpdir = false;

    void SetUp() override
    {
        init_messages_bibli();
        sgbd_helper_path_clear();
        sgbd_helper().timeout_ms = 30000;
        sgbd_helper().use_pidfd = 1;
        setenv("XVUDIR", helper_dir.path().c_str(), 1);
        if (const char *t = getenv("TMPDIR")) {
            had_tmpdir = true;
            saved_tmpdir = t;
        }
        setenv("TMPDIR", tmp.path().c_str(), 1);
    }

    void TearDown() override
    {
        // Nothing of a helper run stays in the temporary directory.
        EXPECT_EQ(entries(tmp.path()), std::vector<std::string>{});
        if (had_tmpdir)
            setenv("TMPDIR", saved_tmpdir.c_str(), 1);
        else
            unsetenv("TMPDIR");
        unsetenv("XVUDIR");
        sgbd_helper_path_clear();
    }

    static std::vector<std::string> entries(const std::string &directory)
    {
        std::vector<std::string> names;
        if (DIR *d = opendir(directory.c_str())) {
            while (dirent *e = readdir(d)) {
                const std::string name = e->d_name;
                if (name != "." && name != "..")
                    names.push_back(name);
            }
            closedir(d);
        }
        return names;
    }

    // Installs the script body (run by /bin/sh with the helper's arguments)
    // as the helper.
    void helper(const std::string &body, mode_t mode = 0755) const
    {
        const std::string path = helper_dir.file("orlim_oracle");
        helper_dir.write("orlim_oracle", "#!/bin/sh\nD=$(dirname \"$0\")\n" + body + "\n");
        chmod(path.c_str(), mode);
    }

    struct outcome {
        int32_t result;
        std::vector<std::string> records;
        std::string messages;
        double seconds;
    };

    static outcome run(const char *mode = "INTERRO", const char *password = "secret",
                       const char *text = nullptr)
    {
        char base[] = "sales", user[] = "tester", option[] = "sslmode=disable";
        std::string pw = password;
        sgbd_access access{base, user, pw.data(), option, 0, nullptr, nullptr};
        name_node *records = nullptr;
        ribbon *store = nullptr;
        outcome o{};
        testing::internal::CaptureStderr();
        const auto start = std::chrono::steady_clock::now();
        o.result = sgbd_run_helper(mode, &access, text, &records, store);
        o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        o.messages = testing::internal::GetCapturedStderr();
        for (name_node *n = records; n; n = n->next)
            o.records.push_back(ribbon_text(n->text, store));
        names_free(&records);
        return o;
    }

    std::string written(const std::string &name) const { return read_file(helper_dir.file(name)); }
};

using records = std::vector<std::string>;

TEST_F(HelperTest, RecordsInArrivalOrder)
{
    helper("printf 'orders\\tid\\ttotal\\0clients\\tid\\0' > \"$2\"");
    const outcome o = run();
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.records, (records{"orders\tid\ttotal", "clients\tid"}));
    EXPECT_EQ(o.messages, "");
}

TEST_F(HelperTest, LastRecordWithoutItsNulIsLost)
{
    helper("printf 'orders\\tid\\0clients\\tid' > \"$2\"");
    EXPECT_EQ(run().records, records{"orders\tid"});
    // Empty records are records; bytes after the last NUL are not.
    helper("printf '\\0\\0x' > \"$2\"");
    EXPECT_EQ(run().records, (records{"", ""}));
}

TEST_F(HelperTest, LongRecordOverSeveralReads)
{
    // 100,000 bytes: more than a pipe holds, so the helper blocks until the
    // library reads, and more than a read chunk.
    helper("{ head -c 99997 /dev/zero | tr '\\0' x; printf '\\tid\\0short\\tz\\0'; } > \"$2\"");
    const outcome o = run();
    EXPECT_EQ(o.result, 1);
    ASSERT_EQ(o.records.size(), 2u);
    EXPECT_EQ(o.records[0], std::string(99997, 'x') + "\tid");
    EXPECT_EQ(o.records[1], "short\tz");
}

TEST_F(HelperTest, RecordsWrittenOverSeveralOpens)
{
    // A helper that opens the pipe twice loses nothing.
    helper("printf 'a\\tb' > \"$2\"; sleep 0.1; printf 'c\\0d\\te\\0' > \"$2\"");
    EXPECT_EQ(run().records, (records{"a\tbc", "d\te"}));
}

TEST_F(HelperTest, KilledBySignalNine)
{
    helper("printf 'orders\\tid\\0' > \"$2\"; kill -9 $$");
    const outcome o = run();
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.records, records{"orders\tid"});
    EXPECT_NE(o.messages.find("Veldra-W-SIGNALPRO,"), std::string::npos) << o.messages;
    EXPECT_NE(o.messages.find("Signal 9 received"), std::string::npos) << o.messages;
}

TEST_F(HelperTest, ExitStatusIsChecked)
{
    // Records read before a failing exit are kept; the result says the
    // description is not usable.
    helper("printf 'orders\\tid\\0' > \"$2\"; exit 4");
    const outcome o = run();
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.records, records{"orders\tid"});
    EXPECT_EQ(o.messages, "");
}

TEST_F(HelperTest, ChildReapedBySomeoneElse)
{
    // With SIGCHLD ignored the system reaps the helper: its end is still
    // seen at once, its records kept; its status is unknown, so the
    // description is not counted usable.
    sgbd_helper().timeout_ms = 20000;
    struct sigaction ignore{}, saved{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGCHLD, &ignore, &saved);
    for (int watch_pidfd : {1, 0}) {
        sgbd_helper().use_pidfd = watch_pidfd;
        helper("printf 'orders\\tid\\0' > \"$2\"");
        const outcome o = run();
        EXPECT_EQ(o.result, 0);
        EXPECT_EQ(o.records, records{"orders\tid"});
        EXPECT_LT(o.seconds, 10.0);
    }
    sigaction(SIGCHLD, &saved, nullptr);
}

TEST_F(HelperTest, EndingWithoutOpeningThePipeReturnsAtOnce)
{
    sgbd_helper().timeout_ms = 20000;
    for (int watch_pidfd : {1, 0}) {
        sgbd_helper().use_pidfd = watch_pidfd;
        helper("exit 1");
        const outcome o = run();
        EXPECT_EQ(o.result, 0);
        EXPECT_EQ(o.records, records{});
        // Back long before the time-out.
        EXPECT_LT(o.seconds, 10.0);
    }
}

TEST_F(HelperTest, NoAnswerIsKilledAtTheTimeOut)
{
    sgbd_helper().timeout_ms = 300;
    const std::vector<std::string> bodies = {
        // never opens the pipe
        "exec sleep 600",
        // opens it, writes a part, never closes it
        "exec 3>\"$2\"; printf 'a\\tb\\0c' >&3; exec sleep 600",
        // closes its input at once and sleeps (nothing to read on it)
        "exec 0<&-; exec sleep 600",
    };
    for (int watch_pidfd : {1, 0}) {
        sgbd_helper().use_pidfd = watch_pidfd;
        for (const std::string &body : bodies) {
            helper(body);
            const outcome o = run();
            EXPECT_EQ(o.result, 0) << body;
            EXPECT_GE(o.seconds, 0.3) << body;
            EXPECT_LT(o.seconds, 30.0) << body;
            EXPECT_NE(o.messages.find("Attente du processus: Connection timed out"), std::string::npos)
                << o.messages;
            EXPECT_EQ(o.messages.find("SIGNALPRO"), std::string::npos) << o.messages;
            // The child has been killed and waited for: this process has no
            // child left, not even a zombie.
            errno = 0;
            EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << body;
            EXPECT_EQ(errno, ECHILD) << body;
        }
    }
}

TEST_F(HelperTest, HelperThatCannotBeExecuted)
{
    // Executable, but no program: the start fails, nothing is left waiting.
    helper_dir.write("orlim_oracle", "no program here\n");
    chmod(helper_dir.file("orlim_oracle").c_str(), 0755);
    const outcome o = run();
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.messages.rfind("Fork: ", 0), 0u) << o.messages;
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(HelperTest, NoProcessWithoutAnExecutableHelper)
{
    const std::string marker_body = "touch \"$D/ran\"; printf 'orders\\tid\\0' > \"$2\"";
    struct row {
        const char *what;
        bool set_xvudir;
        mode_t mode;
        bool as_directory;
    };
    const row rows[] = {
        {"XVUDIR unset", false, 0755, false},
        {"XVUDIR empty", true, 0755, false},
        {"not executable", true, 0644, false},
        {"a directory", true, 0755, true},
        {"missing", true, 0, false},
    };
    for (const row &r : rows) {
        sgbd_helper_path_clear();
        unlink(helper_dir.file("orlim_oracle").c_str());
        rmdir(helper_dir.file("orlim_oracle").c_str());
        if (r.as_directory)
            mkdir(helper_dir.file("orlim_oracle").c_str(), 0755);
        else if (r.mode != 0)
            helper(marker_body, r.mode);
        if (r.set_xvudir)
            setenv("XVUDIR", std::string(r.what) == "XVUDIR empty" ? "" : helper_dir.path().c_str(), 1);
        else
            unsetenv("XVUDIR");
        const outcome o = run();
        EXPECT_EQ(o.result, 0) << r.what;
        EXPECT_EQ(o.records, records{}) << r.what;
        EXPECT_FALSE(file_exists(helper_dir.file("ran"))) << r.what;
    }
    // The same helper, executable: it runs.
    rmdir(helper_dir.file("orlim_oracle").c_str());
    setenv("XVUDIR", helper_dir.path().c_str(), 1);
    sgbd_helper_path_clear();
    helper(marker_body);
    EXPECT_EQ(run().result, 1);
    EXPECT_TRUE(file_exists(helper_dir.file("ran")));
}

TEST_F(HelperTest, PathIsAbsoluteAndBuiltAtTheFirstRun)
{
    helper("printf 'ran\\t%s\\0' \"$0\" > \"$2\"");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(helper_dir.path().c_str()), 0);
    setenv("XVUDIR", ".", 1);
    const outcome first = run();
    EXPECT_EQ(sgbd_helper().path, helper_dir.path() + "/orlim_oracle");
    EXPECT_EQ(first.records, records{"ran\t" + helper_dir.path() + "/orlim_oracle"});
    // Elsewhere, the same helper: the path was built once, absolute.
    ASSERT_EQ(chdir(tmp.path().c_str()), 0);
    EXPECT_EQ(run().records, records{"ran\t" + helper_dir.path() + "/orlim_oracle"});
    ASSERT_EQ(chdir(cwd), 0);
    // Without XVUDIR the path names the default directory.
    unsetenv("XVUDIR");
    sgbd_helper_path();
    EXPECT_EQ(sgbd_helper().path, "/usr/orlim/orlim_oracle");
    sgbd_helper().base_kind = "ingres";
    sgbd_helper_path();
    EXPECT_EQ(sgbd_helper().path, "/usr/orlim/orlim_ingres");
    sgbd_helper().base_kind = "oracle";
}

TEST_F(HelperTest, InterroCommandLineAndPasswordOnStandardInput)
{
    helper("cat > \"$D/stdin\"\n"
           "tr '\\0' '\\n' < /proc/$$/cmdline > \"$D/cmdline\"\n"
           "stat -c %a \"$2\" > \"$D/pipe_mode\"; stat -c %a \"$(dirname \"$2\")\" > \"$D/dir_mode\"\n"
           "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$2\"");
    const outcome o = run("INTERRO", "pw\"with\\odd ?\?/ chars");
    EXPECT_EQ(o.result, 1);
    ASSERT_EQ(o.records.size(), 6u);
    EXPECT_EQ(o.records[0], "INTERRO");
    const std::string pipe = o.records[1];
    EXPECT_EQ(pipe.rfind(tmp.path() + "/", 0), 0u) << pipe;
    EXPECT_EQ(pipe.substr(pipe.size() - 4), ".tub");
    EXPECT_EQ(o.records[2], "sales");
    EXPECT_EQ(o.records[3], "tester");
    EXPECT_EQ(o.records[4], "-");
    EXPECT_EQ(o.records[5], "sslmode=disable");
    EXPECT_EQ(written("stdin"), "pw\"with\\odd ?\?/ chars");
    EXPECT_EQ(written("cmdline").find("pw\""), std::string::npos) << written("cmdline");
    EXPECT_NE(written("cmdline").find("\n-\n"), std::string::npos) << written("cmdline");
    EXPECT_EQ(written("pipe_mode"), "600\n");
    EXPECT_EQ(written("dir_mode"), "700\n");
    EXPECT_FALSE(file_exists(pipe));
}

TEST_F(HelperTest, LongPasswordAndAHelperThatDoesNotReadIt)
{
    // More than a socket buffer holds: sent while the records are read.
    const std::string password(1 << 20, 'p');
    helper("wc -c > \"$D/count\"; printf 'orders\\tid\\0' > \"$2\"");
    const outcome o = run("INTERRO", password.c_str());
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(written("count"), "1048576\n");
    // A helper that never reads its input is no hang and no broken pipe.
    helper("exec 0<&-; printf 'orders\\tid\\0' > \"$2\"");
    const outcome unread = run("INTERRO", password.c_str());
    EXPECT_EQ(unread.result, 1);
    EXPECT_EQ(unread.records, records{"orders\tid"});
}

TEST_F(HelperTest, OnlyTheStandardStreamsAreInherited)
{
    const int fd = open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(dup2(fd, 7), 7);
    helper("ls /proc/$$/fd > \"$D/fds\"; printf 'x\\ty\\0' > \"$2\"");
    EXPECT_EQ(run().result, 1);
    close(7);
    close(fd);
    // The shell's own descriptor of the script (10 and above) aside, only
    // the standard streams.
    std::vector<int> low;
    const std::string listing = written("fds");
    size_t start = 0;
    while (start < listing.size()) {
        size_t end = listing.find('\n', start);
        if (end == std::string::npos)
            end = listing.size();
        const int n = std::atoi(listing.substr(start, end - start).c_str());
        if (n < 10)
            low.push_back(n);
        start = end + 1;
    }
    EXPECT_EQ(low, (std::vector<int>{0, 1, 2})) << listing;
}

TEST_F(HelperTest, DModeFieldsAndOtherModes)
{
    helper("for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$2\"");
    struct row {
        const char *text;
        records fields;
    };
    const row rows[] = {
        {"a,b,c,d,e,f", {"a", "b", "c", "d", "e", "f"}},
        {"a,b,c,d,e,f,g", {"a", "b", "c", "d", "e", "f,g"}},
        {"a,b", {"a", "", "", "", "", "b"}},
        {"a", {"", "", "", "", "", "a"}},
        {"", {"", "", "", "", "", ""}},
        {",,,,,", {"", "", "", "", "", ""}},
    };
    for (const row &r : rows) {
        const outcome o = run("DUNLOAD", "", r.text);
        EXPECT_EQ(o.result, 1) << r.text;
        ASSERT_EQ(o.records.size(), 8u) << r.text;
        EXPECT_EQ(o.records[0], "DUNLOAD");
        EXPECT_EQ(records(o.records.begin() + 2, o.records.end()), r.fields) << r.text;
    }
    // Any other mode starts nothing.
    helper("touch \"$D/ran\"");
    EXPECT_EQ(run("XMODE").result, 0);
    EXPECT_EQ(run("").result, 0);
    EXPECT_FALSE(file_exists(helper_dir.file("ran")));
}

TEST(ErrorText, FromTheEleventhCharacter)
{
    struct row {
        const char *record;
        const char *shown;
    };
    const row rows[] = {
        {"ERRPROCEW CONNEXION A LA BASE IMPOSSIBLE: no", "CONNEXION A LA BASE IMPOSSIBLE: no"},
        {"0123456789X", "X"},          // eleven characters: the last one
        {"0123456789", "0123456789"},  // ten: shown whole
        {"short", "short"},
        {"", ""},
    };
    for (const row &r : rows)
        EXPECT_STREQ(sgbd_error_text(r.record), r.shown) << r.record;
}

} // namespace

// A helper run whose records go into a ribbon that cannot take one more.
[[noreturn]] static void run_on_full_ribbon()
{
    char base[] = "sales", user[] = "tester", password[] = "pw", option[] = "";
    sgbd_access access{base, user, password, option, 0, nullptr, nullptr};
    name_node *records = nullptr;
    ribbon *store = new ribbon{};
    store->total_length = INT32_MAX - 3;
    sgbd_run_helper("INTERRO", &access, nullptr, &records, store);
    exit(0);
}

TEST_F(HelperTest, InternalErrorDuringTheRunLeavesNothingBehind)
{
    // A ribbon that cannot take one more text: the first record the helper
    // sends ends the run with an internal error while the helper still runs
    // and the pipe exists. The exit kills and reaps the helper and removes
    // the pipe's directory (checked after the test, in TearDown).
    GTEST_FLAG_SET(death_test_style, "fast");
    helper("echo $$ > \"$D/pid\"; printf 'orders\\tid\\0' > \"$2\"; exec sleep 60");
    EXPECT_EXIT(run_on_full_ribbon(),
        testing::ExitedWithCode(9), "DEBORUBAN");
    const std::string pid_text = written("pid");
    const pid_t pid = pid_t(atoi(pid_text.c_str()));
    ASSERT_GT(pid, 0);
    // The helper (it became "sleep") is gone: killed and waited for.
    EXPECT_NE(kill(pid, 0), 0);
    EXPECT_EQ(errno, ESRCH);
}

namespace {

// Whether the process has ended: gone, or a zombie left to its new parent.
bool process_ended(pid_t pid)
{
    if (kill(pid, 0) != 0)
        return errno == ESRCH;
    const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

} // namespace

TEST_F(HelperTest, TimeOutEndsWhatTheHelperStarted)
{
    // The helper runs a child of its own and waits for it; the time-out
    // ends both. The time-out leaves the shell room to start its child and
    // write its number even on a loaded machine.
    sgbd_helper().timeout_ms = 3000;
    helper("sleep 100 &\necho $! > \"$D/child\"\nwait");
    const outcome o = run();
    EXPECT_EQ(o.result, 0);
    EXPECT_LT(o.seconds, 30.0);
    const pid_t child = pid_t(atoi(written("child").c_str()));
    ASSERT_GT(child, 0);
    bool ended = false;
    for (int i = 0; i < 200 && !(ended = process_ended(child)); ++i)
        usleep(10000);
    EXPECT_TRUE(ended) << child;
    if (!ended)
        kill(child, SIGKILL);
}

TEST_F(HelperTest, EndingSignalEndsTheHelperAndRemovesThePipe)
{
    // A run whose helper waits (with a child of its own) is signalled as a
    // terminal or a service manager would: the library's process ends by
    // that signal, the helper's group is gone and nothing stays in the
    // temporary directory (checked in TearDown).
    helper("sleep 100 &\necho $! > \"$D/child\"\necho $$ > \"$D/pid\"\nwait");
    for (int number : {SIGINT, SIGTERM, SIGHUP}) {
        unlink(helper_dir.file("pid").c_str());
        unlink(helper_dir.file("child").c_str());
        const pid_t run_pid = fork();
        ASSERT_GE(run_pid, 0);
        if (run_pid == 0) {
            run();
            _exit(0);
        }
        for (int i = 0; i < 3000 && read_file(helper_dir.file("pid")).empty(); ++i)
            usleep(10000);
        const pid_t child = pid_t(atoi(read_file(helper_dir.file("child")).c_str()));
        const pid_t pid = pid_t(atoi(read_file(helper_dir.file("pid")).c_str()));
        ASSERT_GT(child, 0);
        ASSERT_GT(pid, 0);
        kill(run_pid, number);
        int status = 0;
        ASSERT_EQ(waitpid(run_pid, &status, 0), run_pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == number) << number << " " << status;
        for (pid_t p : {pid, child}) {
            bool ended = false;
            for (int i = 0; i < 200 && !(ended = process_ended(p)); ++i)
                usleep(10000);
            EXPECT_TRUE(ended) << number << " " << p;
            if (!ended)
                kill(p, SIGKILL);
        }
        EXPECT_EQ(entries(tmp.path()), std::vector<std::string>{}) << number;
    }
}
