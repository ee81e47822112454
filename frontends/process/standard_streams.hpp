// The standard descriptors as the programs' mains take them over: each closed
// one filled before anything else opens a file, and the errors of standard
// output and input reported as the GNU tools report them.
#pragma once

namespace ruhalo {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no
// file the program opens later (a pipe, the display's socket) takes its number
// and is read or written as if it were standard input or output. Input is
// opened for reading (a closed input reads as its end); outputs are opened for
// reading too, so that a write to a closed output still fails (EBADF) and is
// reported, as the C library does for set-user-ID programs. Call it first.
void fillClosedStandardDescriptors();

// One line on standard error: "program: what: reason" (strerror of `error`).
void reportStreamError(const char* program, const char* what, int error);

// Flushes standard output; on a write error other than a reader that went
// away (EPIPE) reports "program: write error: ..." and returns 1, else 0.
int finishStandardOutput(const char* program);

}  // namespace ruhalo
