// Output written by a background thread: a stdio stream whose bytes are
// gathered into large chunks and handed, in order, through a bounded queue
// to one writer thread that makes the write calls. The formatting stays on
// the thread that writes to the stream; only the system calls move.
//
// A failed write is kept and given back to the stream at its next hand-over
// (the stream's write, fflush or fclose then fails as a failed write of a
// plain file does) and at the latest by fclose, which waits for the writer
// and closes the descriptor. Where the C library offers no such streams the
// calls below give a plain stream or none.
#pragma once

#include <cstddef>
#include <cstdio>

// Opens `path` for writing as fopen(path, "w") does, with a stream buffer of
// `chunk` bytes; null (errno set) when the file cannot be opened.
FILE *open_queued_output(const char *path, size_t chunk);

// The standard output on the writer thread when it is neither a terminal
// nor the same file as the standard error (where the order of the two
// streams' bytes within one file would change): the C library's stdout is
// flushed and replaced by a queued stream on descriptor 1 with the buffer
// size stdout had. Returns 1 when replaced.
int queue_standard_output();

// Every queued stream still open is flushed, its writer waits for the queue
// to be written and ends, and later writes to the stream are made at once
// on the calling thread. For the end of the process (exit's handlers).
void settle_queued_outputs();

// True when a write of the queued stream failed (also one found by its
// writer after the stream's last hand-over); false for any other stream.
bool queued_output_failed(FILE *stream);

// For the crash handler (async-signal-safe): waits a bounded time for each
// writer to write what was handed to it, then writes the bytes gathered for
// the next chunk itself; a stream whose writer does not finish in time
// keeps its gathered bytes back (nothing goes out of order).
void drain_queued_outputs_for_crash();
