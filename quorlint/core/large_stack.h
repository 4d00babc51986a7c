// Room for deep recursion: a thread with a large stack for the analysis, and
// an alternate signal stack so that the segmentation-fault handler can still
// run when a stack has overflowed.
#pragma once

#include <cstddef>

// The stack reserved for the analysis thread. The parser and the semantic
// analysis of the front end recurse once per level of a nested expression
// (a sum of 100,000 terms nests 100,000 levels deep); the pages are only
// reserved, and used as deep as the input needs.
constexpr std::size_t analysis_stack_size = std::size_t(4) << 30;

// Runs body(data) on a new thread with a stack of stack_size bytes
// and waits for it. The thread has its own alternate signal stack and the
// segmentation-fault handler installed. A system that refuses so large a
// stack is asked for smaller ones; when no thread can be created, the body
// runs on the calling thread.
void run_on_large_stack(void (*body)(void *), void *data, std::size_t stack_size = analysis_stack_size);

// Installs the handler for the segmentation-fault signal, run on the calling
// thread's alternate signal stack (given one here when it has none of ours).
void install_segv_handler(void (*handler)(int));
