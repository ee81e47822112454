// Reference: the quickest answer a program can give a key on a terminal. In
// raw mode it blocks in poll and writes one byte back for every key, until
// Ctrl+C or the terminal goes away. Its delay is the pseudo-terminal's own.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

int main()
{
    termios saved{};
    const bool tty = tcgetattr(0, &saved) == 0;
    if (tty) {
        termios raw = saved;
        cfmakeraw(&raw);
        tcsetattr(0, TCSANOW, &raw);
    }
    pollfd in{0, POLLIN, 0};
    char keys[64];
    for (;;) {
        if (poll(&in, 1, -1) < 0) continue;
        const ssize_t n = read(0, keys, sizeof keys);
        if (n <= 0) break;
        bool end = false;
        for (ssize_t i = 0; i < n; ++i) end = end || keys[i] == 3;
        if (end || write(1, "x", 1) != 1) break;
    }
    if (tty) tcsetattr(0, TCSANOW, &saved);
    return 0;
}
