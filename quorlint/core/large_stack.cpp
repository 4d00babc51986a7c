// A thread with a large stack, and alternate signal stacks for the
// segmentation-fault handler.
#include "large_stack.h"

#include <csignal>
#include <cstring>
#include <pthread.h>
#include <sys/mman.h>

namespace {

constexpr std::size_t signal_stack_size = 256 * 1024;

void (*installed_handler)(int) = nullptr;

// The alternate signal stack this thread received from us, and the one it
// had before (put back when the thread ends, so that whoever made that one
// finds it again).
thread_local void *own_signal_stack = nullptr;
thread_local stack_t previous_signal_stack;

void give_signal_stack()
{
    if (own_signal_stack)
        return;
    void *memory = mmap(nullptr, signal_stack_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return;
    stack_t stack;
    std::memset(&stack, 0, sizeof stack);
    stack.ss_sp = memory;
    stack.ss_size = signal_stack_size;
    if (sigaltstack(&stack, &previous_signal_stack) != 0) {
        munmap(memory, signal_stack_size);
        return;
    }
    own_signal_stack = memory;
}

void take_back_signal_stack()
{
    if (!own_signal_stack)
        return;
    stack_t current;
    if ((previous_signal_stack.ss_flags & SS_DISABLE) || !previous_signal_stack.ss_sp) {
        std::memset(&current, 0, sizeof current);
        current.ss_flags = SS_DISABLE;
        sigaltstack(&current, nullptr);
    } else {
        sigaltstack(&previous_signal_stack, nullptr);
    }
    munmap(own_signal_stack, signal_stack_size);
    own_signal_stack = nullptr;
}

struct thread_task {
    void (*body)(void *);
    void *data;
};

void *thread_start(void *argument)
{
    const thread_task *task = static_cast<const thread_task *>(argument);
    if (installed_handler)
        install_segv_handler(installed_handler);
    task->body(task->data);
    take_back_signal_stack();
    return nullptr;
}

} // namespace

void install_segv_handler(void (*handler)(int))
{
    installed_handler = handler;
    give_signal_stack();
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK;
    sigaction(SIGSEGV, &action, nullptr);
}

void run_on_large_stack(void (*body)(void *), void *data, std::size_t stack_size)
{
    thread_task task{body, data};
    pthread_t thread;
    bool started = false;
    // Where the system refuses to reserve that much (a strict memory
    // accounting), a quarter of it is asked for, down to 64 MiB.
    for (std::size_t size = stack_size;; size /= 4) {
        pthread_attr_t attributes;
        if (pthread_attr_init(&attributes) != 0)
            break;
        started = pthread_attr_setstacksize(&attributes, size) == 0 &&
                  pthread_create(&thread, &attributes, thread_start, &task) == 0;
        pthread_attr_destroy(&attributes);
        if (started || size / 4 < (std::size_t(64) << 20))
            break;
    }
    if (started)
        pthread_join(thread, nullptr);
    else
        body(data);
}
