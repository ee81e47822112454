// The number form of any float, from its four bytes, against the slow reference.
// NaN and the infinities, which the game never makes, print as " NaN", " Inf"
// and "-Inf".
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/number_form.hpp"
#include "number_reference.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size != 4) return -1;
    float value = 0;
    std::memcpy(&value, data, sizeof value);
    const std::string shown = ruhalo::numberForm(value);
    const std::string wanted = ruhalo::reference::numberForm(value);
    if (shown != wanted) {
        std::fprintf(stderr, "%.9g: \"%s\", reference \"%s\"\n", double(value), shown.c_str(),
                     wanted.c_str());
        std::abort();
    }
    return 0;
}
