/*
 * Runs a program as a child process, feeds it its input and collects its output, error text and
 * exit status; small helpers provide temporary directories and whole-file reads. run_program
 * offers the run to the recorder, then forks; the child sets up its streams, directory, limits and
 * environment before execv. The parent serves all three pipes from one poll loop and reaps the
 * child only after both output pipes have ended.
 */
#include "run_program.h"
#include "run_record.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

std::string stage_dir() { return SUITE_STAGE_DIR; }
std::string source_dir() { return SUITE_SOURCE_DIR; }
std::string stage_program(const std::string &name) { return stage_dir() + "/bin/" + name; }

// Blocks without a time limit. Failures before the child exists throw; later ones show only as
// status 126 (directory) or 127 (execv).
program_result run_program(const program_run &run)
{
    // execv does not search PATH. A relative path with a slash is resolved after the chdir, so
    // against run.cwd.
    std::string path = run.program.find('/') == std::string::npos ? stage_program(run.program) : run.program;
    // Must precede the fork, so that the recorded directory holds the program's inputs and not yet
    // its results.
    record_run_if_asked(run, path);
    int out_pipe[2], err_pipe[2], in_pipe[2];
    if (pipe(out_pipe) || pipe(err_pipe) || pipe(in_pipe))
        throw std::runtime_error("pipe failed");

    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        // A child that kept its own copy of in_pipe[1] would never see the end of its standard
        // input.
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            close(fd);
        if (!run.cwd.empty() && chdir(run.cwd.c_str()) != 0)
            _exit(126);
        // a program that runs away writing (a generated driver looping in a
        // wait) is stopped at 2 GiB per file instead of filling the disk
        const rlim_t cap = rlim_t(2) << 30;
        struct rlimit limit;
        if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > cap)) {
            // setrlimit refuses a soft limit above the hard one, so a hard limit of 1 GiB yields 1
            // GiB here.
            limit.rlim_cur = (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < cap) ? limit.rlim_max : cap;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        for (const auto &[name, value] : run.env) {
            if (value == "\x01unset")
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(path.c_str()));
        for (const auto &a : run.args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        // Reached only when execv fails; _exit avoids flushing stdio buffers copied from the
        // parent.
        _exit(127);
    }
    // If the parent kept these write ends open, its reads would never report end of file and the
    // loop below would not finish.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);

    program_result result;
    size_t written = 0;
    int in_fd = in_pipe[1];
    if (run.input.empty()) {
        close(in_fd);
        in_fd = -1;
    } else {
        // A blocking write of a large input could deadlock with a child that is itself blocked on
        // a full output pipe.
        fcntl(in_fd, F_SETFL, O_NONBLOCK);
    }
    bool out_open = true, err_open = true;
    char buffer[65536];
    while (out_open || err_open) {
        // Rebuilt each round from the streams still open; an index of -1 marks a stream that is
        // left out.
        struct pollfd fds[3];
        int n = 0;
        int out_index = -1, err_index = -1, in_index = -1;
        if (out_open) { fds[n] = {out_pipe[0], POLLIN, 0}; out_index = n++; }
        if (err_open) { fds[n] = {err_pipe[0], POLLIN, 0}; err_index = n++; }
        if (in_fd >= 0) { fds[n] = {in_fd, POLLOUT, 0}; in_index = n++; }
        if (poll(fds, n, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        auto drain = [&](int index, int fd, std::string &into, bool &open) {
            // A hangup counts as readable: remaining data is read first, and the final read of 0
            // closes the stream.
            if (index < 0 || !(fds[index].revents & (POLLIN | POLLHUP | POLLERR)))
                return;
            ssize_t got = read(fd, buffer, sizeof buffer);
            if (got > 0)
                into.append(buffer, size_t(got));
            else
                open = false;
        };
        drain(out_index, out_pipe[0], result.out, out_open);
        drain(err_index, err_pipe[0], result.err, err_open);
        if (in_index >= 0 && (fds[in_index].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t put = write(in_fd, run.input.data() + written, run.input.size() - written);
            if (put > 0)
                written += size_t(put);
            if (put < 0 || written == run.input.size()) {
                close(in_fd);
                in_fd = -1;
            }
        }
    }
    if (in_fd >= 0)
        close(in_fd);
    close(out_pipe[0]);
    close(err_pipe[0]);
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    // A child killed by signal 9 gives 128 + 9 = 137.
    if (WIFEXITED(wstatus))
        result.status = WEXITSTATUS(wstatus);
    else if (WIFSIGNALED(wstatus))
        result.status = 128 + WTERMSIG(wstatus);
    return result;
}

temp_dir::temp_dir()
{
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy.
    std::string pattern = (std::filesystem::temp_directory_path() / "suite-test-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = buf.data();
}

temp_dir::~temp_dir()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void temp_dir::write(const std::string &name, const std::string &content) const
{
    // An absolute name would replace path_ in this join, so pass relative ones.
    std::filesystem::path p = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary);
    f << content;
}

std::string read_file(const std::string &path)
{
    // An unreadable file gives an empty string, just as an empty file does.
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

bool file_exists(const std::string &path) { return std::filesystem::exists(path); }
