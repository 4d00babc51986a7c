// Output written by a background thread (see output_queue.h).
#include "output_queue.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <new>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#ifdef __GLIBC__

namespace {

// Chunks handed over and not yet written, at most: with the one being
// gathered, the queue holds at most this many plus one chunks.
constexpr unsigned slot_count = 4;
constexpr unsigned max_queues = 4;

// Writes all of [data, data + size) to fd; false (errno set) when a write
// fails or writes nothing.
bool write_all(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

struct queue {
    int fd = -1;
    bool own_fd = true;           // closed with the stream
    size_t chunk = 0;
    FILE *stream = nullptr;
    // A ring of chunks: [head, head + count) handed over, in order; the
    // chunk at tail is the one being gathered (free while count < slot_count).
    std::unique_ptr<char[]> data[slot_count];
    // chunks written and free again: a writer that keeps up makes the
    // stream use two chunks' memory, not all of the ring's
    std::vector<std::unique_ptr<char[]>> spare;
    size_t size[slot_count] = {};
    std::atomic<unsigned> head{0};
    std::atomic<unsigned> tail{0};
    std::atomic<unsigned> count{0};
    std::atomic<size_t> gathered{0};   // bytes of the chunk at tail
    std::mutex lock;
    std::condition_variable work;      // for the writer: a chunk, or the end
    std::condition_variable room;      // for the stream: a free chunk
    bool closing = false;
    std::atomic<bool> failed{false};
    std::atomic<int> error{0};         // the first failure's errno, set before failed
    std::thread writer;
    std::atomic<long> writer_tid{0};
    std::atomic<long> producer_tid{0};  // the thread that last wrote to the stream
    std::atomic<bool> direct{false};   // no writer: writes made at once
};

std::atomic<queue *> queues[max_queues];

long own_tid()
{
    thread_local long tid = long(::syscall(SYS_gettid));
    return tid;
}

void register_queue(queue *q)
{
    static bool settle_at_exit = (std::atexit(settle_queued_outputs), true);
    (void)settle_at_exit;
    for (std::atomic<queue *> &slot : queues) {
        queue *empty = nullptr;
        if (slot.compare_exchange_strong(empty, q))
            return;
    }
    // no room in the table: the stream writes at once, on its own thread
    q->direct.store(true);
}

void unregister_queue(queue *q)
{
    for (std::atomic<queue *> &slot : queues) {
        queue *same = q;
        if (slot.compare_exchange_strong(same, nullptr))
            return;
    }
}

// Keeps the first failure (the stream's thread and the writer may both
// meet one).
void fail(queue *q, int error)
{
    int none = 0;
    if (q->error.compare_exchange_strong(none, error ? error : EIO))
        q->failed.store(true, std::memory_order_release);
}

void run_writer(queue *q)
{
    q->writer_tid.store(own_tid());
    std::unique_lock<std::mutex> hold(q->lock);
    for (;;) {
        q->work.wait(hold, [q] { return q->count.load() > 0 || q->closing; });
        if (q->count.load() == 0)
            break;
        const unsigned h = q->head.load();
        const size_t n = q->size[h];
        hold.unlock();
        // after a failure the rest is dropped: the stream reports it
        if (!q->failed.load(std::memory_order_acquire) && !write_all(q->fd, q->data[h].get(), n))
            fail(q, errno);
        hold.lock();
        q->spare.push_back(std::move(q->data[h]));
        q->head.store((h + 1) % slot_count);
        q->count.fetch_sub(1);
        q->room.notify_all();
    }
}

// Hands the gathered chunk to the writer.
void hand_over(queue *q)
{
    std::lock_guard<std::mutex> hold(q->lock);
    const unsigned t = q->tail.load();
    q->size[t] = q->gathered.load();
    q->gathered.store(0);
    q->tail.store((t + 1) % slot_count);
    q->count.fetch_add(1);
    q->work.notify_one();
}

// Ends the writer once everything handed over is written; later writes are
// made at once.
void stop_writer(queue *q)
{
    if (q->direct.load())
        return;
    if (q->gathered.load() > 0)
        hand_over(q);
    {
        std::lock_guard<std::mutex> hold(q->lock);
        q->closing = true;
        q->work.notify_one();
    }
    q->writer.join();
    q->direct.store(true);
}

ssize_t queue_write(void *cookie, const char *bytes, size_t size)
{
    queue *q = static_cast<queue *>(cookie);
    if (q->failed.load(std::memory_order_acquire)) {
        errno = q->error.load();
        return 0;
    }
    if (q->direct.load()) {
        if (!write_all(q->fd, bytes, size)) {
            fail(q, errno);
            return 0;
        }
        return ssize_t(size);
    }
    q->producer_tid.store(own_tid(), std::memory_order_relaxed);
    size_t left = size;
    while (left > 0) {
        size_t have = q->gathered.load();
        if (have == 0) {
            // the chunk at tail is free once fewer than all are handed over
            std::unique_lock<std::mutex> hold(q->lock);
            q->room.wait(hold, [q] { return q->count.load() < slot_count; });
            std::unique_ptr<char[]> &d = q->data[q->tail.load()];
            if (!d && !q->spare.empty()) {
                d = std::move(q->spare.back());
                q->spare.pop_back();
            }
            if (!d)
                d.reset(new (std::nothrow) char[q->chunk]);
            if (!d) {
                // no memory for a chunk: a failed write (nothing may be
                // thrown through the C library's stream)
                hold.unlock();
                fail(q, ENOMEM);
                errno = ENOMEM;
                return 0;
            }
        }
        const size_t n = left < q->chunk - have ? left : q->chunk - have;
        std::memcpy(q->data[q->tail.load()].get() + have, bytes, n);
        q->gathered.store(have + n, std::memory_order_release);
        bytes += n;
        left -= n;
        if (have + n == q->chunk)
            hand_over(q);
    }
    if (q->failed.load(std::memory_order_acquire)) {
        errno = q->error.load();
        return 0;
    }
    return ssize_t(size);
}

int queue_close(void *cookie)
{
    queue *q = static_cast<queue *>(cookie);
    unregister_queue(q);
    stop_writer(q);
    if (q->own_fd && ::close(q->fd) != 0)
        fail(q, errno);
    const bool failed = q->failed.load();
    const int error = q->error.load();
    delete q;
    if (failed) {
        errno = error;
        return -1;
    }
    return 0;
}

// A queued stream on fd; null when no stream can be made (the caller then
// writes as before). The writer thread is started here; when none can be
// had the stream writes at once.
FILE *make_stream(int fd, bool own_fd, size_t chunk, size_t buffer)
{
    auto q = std::make_unique<queue>();
    q->fd = fd;
    q->own_fd = own_fd;
    q->chunk = chunk ? chunk : 1;
    q->spare.reserve(slot_count);
    cookie_io_functions_t functions = {nullptr, queue_write, nullptr, queue_close};
    FILE *f = fopencookie(q.get(), "w", functions);
    if (!f)
        return nullptr;
    if (buffer)
        std::setvbuf(f, nullptr, _IOFBF, buffer);
    q->stream = f;
    try {
        q->writer = std::thread(run_writer, q.get());
    } catch (const std::system_error &) {
        q->direct.store(true);
    }
    register_queue(q.release());
    return f;
}

} // namespace

FILE *open_queued_output(const char *path, size_t chunk)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0)
        return nullptr;
    FILE *f = make_stream(fd, true, chunk, chunk);
    if (!f) {
        ::close(fd);
        // the plain stream, as fopen gives it
        f = std::fopen(path, "w");
        if (f)
            std::setvbuf(f, nullptr, _IOFBF, chunk);
    }
    return f;
}

int queue_standard_output()
{
    struct stat out, err;
    if (isatty(STDOUT_FILENO) || fstat(STDOUT_FILENO, &out) != 0)
        return 0;
    if (fstat(STDERR_FILENO, &err) == 0 && err.st_dev == out.st_dev && err.st_ino == out.st_ino)
        return 0;
    // the buffer size stdio gives a stream on this descriptor: what stays
    // in the stream's buffer at a crash is what stayed before
    size_t buffer = BUFSIZ;
    if (out.st_blksize > 0 && size_t(out.st_blksize) < buffer)
        buffer = size_t(out.st_blksize);
    if (std::fflush(stdout) != 0)
        return 0;
    FILE *f = make_stream(STDOUT_FILENO, false, size_t(1) << 18, buffer);
    if (!f)
        return 0;
    stdout = f;
    return 1;
}

void settle_queued_outputs()
{
    for (std::atomic<queue *> &slot : queues) {
        queue *q = slot.load();
        if (!q || q->direct.load())
            continue;
        std::fflush(q->stream);
        stop_writer(q);
    }
}

bool queued_output_failed(FILE *stream)
{
    for (std::atomic<queue *> &slot : queues) {
        queue *q = slot.load();
        if (q && q->stream == stream)
            return q->failed.load();
    }
    return false;
}

void drain_queued_outputs_for_crash()
{
    const long self = long(::syscall(SYS_gettid));
    for (std::atomic<queue *> &slot : queues) {
        queue *q = slot.load();
        if (!q || q->direct.load() || q->writer_tid.load() == self)
            continue;
        // up to two seconds for the writer
        struct timespec step = {0, 1000000};
        for (int i = 0; i < 2000 && q->count.load() > 0 && !q->failed.load(); ++i)
            nanosleep(&step, nullptr);
        // the chunk being gathered is written only by the thread that
        // gathers it (it has stopped here); another thread's is left
        if (q->count.load() != 0 || q->failed.load() || q->producer_tid.load() != self)
            continue;
        const size_t have = q->gathered.load(std::memory_order_acquire);
        if (have > 0)
            (void)write_all(q->fd, q->data[q->tail.load()].get(), have);
    }
}

#else

FILE *open_queued_output(const char *path, size_t chunk)
{
    FILE *f = std::fopen(path, "w");
    if (f)
        std::setvbuf(f, nullptr, _IOFBF, chunk);
    return f;
}

int queue_standard_output() { return 0; }
void settle_queued_outputs() {}
bool queued_output_failed(FILE *) { return false; }
void drain_queued_outputs_for_crash() {}

#endif
