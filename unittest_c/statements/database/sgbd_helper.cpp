// The database helper process. One run: a private directory with the named
// pipe in it, the helper started on it, its records read until it has ended,
// the child waited for, the pipe and its directory removed.
//
// The wait never hangs: the pipe is opened for reading (and, by the library
// itself, for writing) before the helper starts, so neither open blocks and
// the end of the helper's data is the end of the helper itself, which a
// process descriptor (or a wait between short slices) tells; a helper that
// does not end within the time-out is killed and waited for.
#include "sgbd_helper.h"

#include "filenames.h"
#include "messages.h"

#include <cerrno>
#include <climits>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr size_t RECORD_BUFFER_SIZE = 20480;
constexpr size_t CHUNK_SIZE = 20480;
// The slice between two waits for the child when there is no process
// descriptor to watch.
constexpr int WAIT_SLICE_MS = 20;

int64_t now_ms()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void close_fd(int &fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

// The pipe's private directory and the pipe in it, removed together.
struct helper_pipe {
    std::string directory;
    std::string path;
    int read_fd = -1;
    int write_fd = -1;   // held by the library: a helper's close is no end of file

    ~helper_pipe() { remove(); }

    void remove()
    {
        close_fd(read_fd);
        close_fd(write_fd);
        if (!path.empty())
            unlink(path.c_str());
        if (!directory.empty())
            rmdir(directory.c_str());
        path.clear();
        directory.clear();
    }
};

// The run in progress, for the clean-up of a fatal message or an internal
// error met while it runs (an exit that runs no destructor): the child is
// killed and waited for, the pipe and its directory removed.
helper_pipe *running_pipe = nullptr;
volatile pid_t running_child = 0;

// The same clean-up for an interrupt (SIGINT, SIGTERM, SIGHUP) while the
// helper runs: the helper leads a process group of its own, which the
// terminal's signal does not reach. The handler may only use what it can
// read safely: the child's number and copies of the two paths.
constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
char signal_pipe_path[PATH_MAX];
char signal_directory[PATH_MAX];
struct sigaction saved_actions[std::size(ENDING_SIGNALS)];
bool handler_installed[std::size(ENDING_SIGNALS)];

void kill_running_child()
{
    const pid_t child = running_child;
    if (child > 0) {
        // The helper leads a process group of its own: what it started
        // goes with it.
        kill(-child, SIGKILL);
        kill(child, SIGKILL);
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        running_child = 0;
    }
}

extern "C" void on_ending_signal(int number)
{
    const int saved_errno = errno;
    kill_running_child();
    if (signal_pipe_path[0])
        unlink(signal_pipe_path);
    if (signal_directory[0])
        rmdir(signal_directory);
    // Ends as the signal would have ended it.
    struct sigaction action{};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, number);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(number);
    errno = saved_errno;
}

sigset_t ending_signal_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (int number : ENDING_SIGNALS)
        sigaddset(&set, number);
    return set;
}

void copy_path(char *to, const std::string &from)
{
    const size_t length = from.size() < PATH_MAX - 1 ? from.size() : PATH_MAX - 1;
    memcpy(to, from.data(), length);
    to[length] = '\0';
}

void running_cleanup()
{
    kill_running_child();
    if (helper_pipe *pipe = running_pipe) {
        running_pipe = nullptr;
        pipe->remove();
    }
    signal_pipe_path[0] = '\0';
    signal_directory[0] = '\0';
}

// Registers the run for those clean-ups, and forgets it when the run ends.
// The ending signals are held back while the pipe is made and the child
// started, so that a signal never finds a path or a child not yet recorded.
struct running_guard {
    sigset_t saved_mask;
    bool held = false;

    explicit running_guard(helper_pipe &pipe)
    {
        running_pipe = &pipe;
        emit_set_run_cleanup(running_cleanup);
        hold();
        for (size_t i = 0; i < std::size(ENDING_SIGNALS); ++i) {
            struct sigaction action{};
            action.sa_handler = on_ending_signal;
            action.sa_mask = ending_signal_set();
            handler_installed[i] = sigaction(ENDING_SIGNALS[i], nullptr, &saved_actions[i]) == 0
                && saved_actions[i].sa_handler != SIG_IGN // an ignored signal stays ignored
                && sigaction(ENDING_SIGNALS[i], &action, nullptr) == 0;
        }
    }
    void hold()
    {
        if (held)
            return;
        const sigset_t set = ending_signal_set();
        sigemptyset(&saved_mask);
        held = sigprocmask(SIG_BLOCK, &set, &saved_mask) == 0;
    }
    void release()
    {
        if (held)
            sigprocmask(SIG_SETMASK, &saved_mask, nullptr);
        held = false;
    }
    // The paths as the pipe has them now.
    void paths(const helper_pipe &pipe)
    {
        copy_path(signal_directory, pipe.directory);
        copy_path(signal_pipe_path, pipe.path);
    }
    void child(pid_t pid) { running_child = pid; }
    void child_reaped() { running_child = 0; }
    ~running_guard()
    {
        // The pipe goes before the handlers: a signal that arrives now
        // finds nothing left to remove.
        hold();
        if (running_pipe)
            running_pipe->remove();
        running_pipe = nullptr;
        running_child = 0;
        signal_pipe_path[0] = '\0';
        signal_directory[0] = '\0';
        emit_set_run_cleanup(nullptr);
        for (size_t i = 0; i < std::size(ENDING_SIGNALS); ++i)
            if (handler_installed[i])
                sigaction(ENDING_SIGNALS[i], &saved_actions[i], nullptr);
        release();
    }
};

bool pipe_make(helper_pipe &pipe)
{
    const char *tmp = getenv("TMPDIR");
    std::string pattern = (tmp && *tmp) ? tmp : "/tmp";
    pattern += "/orlim_sgbdXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        perror("Creation du tube nomme");
        return false;
    }
    pipe.directory = name.data();
    const std::string path = pipe.directory + "/helper.tub";
    if (mkfifo(path.c_str(), 0600) != 0) {
        perror("Creation du tube nomme");
        return false;
    }
    pipe.path = path;
    pipe.read_fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (pipe.read_fd >= 0)
        pipe.write_fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (pipe.read_fd < 0 || pipe.write_fd < 0) {
        perror("Creation du tube nomme");
        return false;
    }
    return true;
}

// The six fields of a D mode: the first five each up to the next comma (empty
// once no comma is left), the sixth the remainder.
std::vector<std::string> d_fields(const char *text)
{
    std::vector<std::string> fields;
    std::string rest = text ? text : "";
    for (int i = 0; i < 5; ++i) {
        const size_t comma = rest.find(',');
        if (comma == std::string::npos) {
            fields.emplace_back();
            continue;
        }
        fields.push_back(rest.substr(0, comma));
        rest.erase(0, comma + 1);
    }
    fields.push_back(rest);
    return fields;
}

// The records collected so far and the one being collected.
struct record_reader {
    std::string record;
    name_node **records;
    ribbon *&store;

    record_reader(name_node **list, ribbon *&reference) : records(list), store(reference)
    {
        record.reserve(RECORD_BUFFER_SIZE);
    }

    void take(const char *chunk, size_t length)
    {
        size_t start = 0;
        for (size_t i = 0; i < length; ++i) {
            if (chunk[i] != '\0')
                continue;
            record.append(chunk + start, i - start);
            names_append_ribbon(record.c_str(), records, store);
            record.clear();
            start = i + 1;
        }
        record.append(chunk + start, length - start);
    }
};

// Reads what is in the pipe now; false on a read error other than "nothing
// more for now".
bool pipe_drain(int fd, record_reader &reader, std::vector<char> &chunk)
{
    for (;;) {
        const ssize_t n = read(fd, chunk.data(), chunk.size());
        if (n > 0) {
            reader.take(chunk.data(), static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n == 0 || errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

// The status of a child that was waited for by no one here (SIGCHLD
// ignored: the system reaps it at once): it ended, how is not known.
constexpr int STATUS_UNKNOWN = -1;

// Waits for the child (with WNOHANG, without blocking): true once it has
// ended and been waited for.
bool child_reaped(pid_t child, int &status, int options)
{
    for (;;) {
        const pid_t r = waitpid(child, &status, options);
        if (r == child)
            return true;
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 && errno == ECHILD) {
            status = STATUS_UNKNOWN;
            return true;
        }
        return false;
    }
}

// What the wait for the helper came to.
enum class helper_end { exited, timed_out };

// The parent side: the password sent on the helper's standard input, the
// records read until the helper has ended (or the time-out, then it is
// killed), the child waited for.
helper_end sgbd_read_helper_output(pid_t child, helper_pipe &pipe, int &input_fd, const std::string &input,
                                   record_reader &reader, int &status)
{
    int pidfd = -1;
#ifdef SYS_pidfd_open
    if (sgbd_helper().use_pidfd)
        pidfd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
#endif
    std::vector<char> chunk(CHUNK_SIZE);
    size_t sent = 0;
    if (input_fd >= 0 && input.empty())
        close_fd(input_fd);
    const int64_t deadline = now_ms() + sgbd_helper().timeout_ms;
    bool ended = false;
    while (!ended) {
        const int64_t left = deadline - now_ms();
        if (left <= 0)
            break;
        pollfd fds[3];
        nfds_t count = 0;
        fds[count++] = {pipe.read_fd, POLLIN, 0};
        const nfds_t input_slot = count;
        if (input_fd >= 0)
            fds[count++] = {input_fd, POLLOUT, 0};
        const nfds_t child_slot = count;
        if (pidfd >= 0)
            fds[count++] = {pidfd, POLLIN, 0};
        int slice = static_cast<int>(left);
        if (pidfd < 0 && slice > WAIT_SLICE_MS)
            slice = WAIT_SLICE_MS;
        const int ready = poll(fds, count, slice);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0 && (fds[0].revents & POLLIN))
            pipe_drain(pipe.read_fd, reader, chunk);
        if (ready > 0 && input_fd >= 0 && fds[input_slot].revents) {
            // A helper that does not read its input makes the send fail; it
            // is then told nothing more.
            const ssize_t n = send(input_fd, input.data() + sent, input.size() - sent,
                                   MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0)
                sent += static_cast<size_t>(n);
            if ((n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) || sent == input.size())
                close_fd(input_fd);
        }
        if (pidfd >= 0 ? (ready > 0 && fds[child_slot].revents != 0) : true)
            ended = child_reaped(child, status, WNOHANG);
    }
    close_fd(input_fd);
    close_fd(pidfd);
    if (!ended) {
        kill(-child, SIGKILL);
        kill(child, SIGKILL);
        child_reaped(child, status, 0);
        pipe_drain(pipe.read_fd, reader, chunk);
        return helper_end::timed_out;
    }
    // What the helper wrote before it ended is all in the pipe now.
    pipe_drain(pipe.read_fd, reader, chunk);
    return helper_end::exited;
}

} // namespace

sgbd_helper_state &sgbd_helper()
{
    static sgbd_helper_state state;
    return state;
}

void sgbd_helper_path()
{
    const char *directory = install_directory();
    std::vector<char> absolute(PATH_BUFFER_SIZE);
    path_absolute(absolute.data(), directory && directory[0] ? directory : "/usr/orlim", absolute.size());
    std::string path = absolute.data();
    if (path.empty() || path.back() != '/')
        path += '/';
    path += sgbd_helper().base_kind == "ingres" ? "orlim_ingres" : "orlim_oracle";
    sgbd_helper().path = path;
}

void sgbd_helper_path_clear()
{
    sgbd_helper().path.clear();
}

const char *sgbd_error_text(const char *record)
{
    if (record == nullptr)
        return "";
    return std::strlen(record) > 10 ? record + 10 : record;
}

int32_t sgbd_run_helper(const char *mode, const sgbd_access *access, const char *text, name_node **records,
                        ribbon *&store)
{
    // Without a helper directory (unset or empty) the helper counts as
    // missing.
    const char *directory = install_directory();
    if (directory == nullptr || directory[0] == '\0')
        return 0;
    if (sgbd_helper().path.empty())
        sgbd_helper_path();
    const std::string &path = sgbd_helper().path;
    struct stat status_of_file{};
    if (stat(path.c_str(), &status_of_file) != 0 || !S_ISREG(status_of_file.st_mode)
        || file_executable(path.c_str()) != 0)
        return 0;
    const char first = mode ? mode[0] : '\0';
    if ((first != 'I' || access == nullptr) && first != 'D')
        return 0;

    helper_pipe pipe;
    running_guard guard(pipe);
    const bool made = pipe_make(pipe);
    guard.paths(pipe);
    if (!made)
        return 0;
    std::vector<std::string> args{path, mode, pipe.path};
    std::string input;
    if (first == 'I') {
        // The password goes to the helper's standard input, never on its
        // command line (which every user may read).
        args.push_back(access->base ? access->base : "");
        args.push_back(access->user ? access->user : "");
        args.push_back("-");
        args.push_back(access->option ? access->option : "");
        input = access->password ? access->password : "";
    } else {
        for (std::string &field : d_fields(text))
            args.push_back(field);
    }
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int input_pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input_pair) != 0) {
        perror("Fork");
        return 0;
    }
    // The child keeps its standard streams only (input from the library).
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input_pair[1], 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // A process group of its own, which a time-out ends whole.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The child starts with the signal mask the library had before it held
    // the ending signals back.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigmask(&attributes, &guard.saved_mask);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, path.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(input_pair[1]);
    int input_fd = input_pair[0];
    if (spawned != 0) {
        close_fd(input_fd);
        errno = spawned;
        perror("Fork");
        return 0;
    }
    guard.child(child);
    guard.release();
    shutdown(input_fd, SHUT_RD);

    record_reader reader(records, store);
    int status = 0;
    const helper_end end = sgbd_read_helper_output(child, pipe, input_fd, input, reader, status);
    guard.child_reaped();
    // An unfinished record is dropped.
    if (end == helper_end::timed_out) {
        errno = ETIMEDOUT;
        perror("Attente du processus");
        return 0;
    }
    if (status == STATUS_UNKNOWN)
        return 0;
    if (WIFSIGNALED(status)) {
        char number[16];
        snprintf(number, sizeof number, "%d", WTERMSIG(status));
        emit_warning_c("SIGNALPRO", number);
        return 0;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : 0;
}
