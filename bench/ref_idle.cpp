// Reference: a process blocked in poll with no timeout, until its input has
// something. What a program waiting for a key should cost: nothing.
#include <poll.h>

int main()
{
    pollfd in{0, POLLIN, 0};
    while (poll(&in, 1, -1) < 0) {
    }
    return 0;
}
