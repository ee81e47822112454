/*
 * Fills closed standard descriptors with /dev/null at the start, and turns failures of the
 * standard streams into a message and an exit status.
 */
#include "frontends/process/standard_streams.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ruhalo {

void fillClosedStandardDescriptors()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        // open() takes the lowest free number: this one, as the lower ones are open.
        const int opened = ::open("/dev/null", O_RDONLY | O_NOCTTY);
        // Normally the number opened is already fd; any other is moved onto it.
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

void reportStreamError(const char* program, const char* what, int error)
{
    std::fprintf(stderr, "%s: %s: %s\n", program, what, std::strerror(error));
    std::fflush(stderr);
}

int finishStandardOutput(const char* program)
{
    // Cleared so that an older errno is not reported. If ferror remembers an earlier failure but
    // this flush succeeds, errno can stay 0, and EIO stands in.
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    const int error = errno;
    if (error == EPIPE) return 0;
    reportStreamError(program, "write error", error != 0 ? error : EIO);
    return 1;
}

}  // namespace ruhalo
