// Measures numberForm (console/number_form.cpp) against the same form on the C
// library's exact %.120e; how it runs and what it found: docs/number-form.md.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "console/number_form.hpp"

namespace ruhalo {
namespace {
// The exact decimal value of a positive finite float from %.120e (every float's
// exact expansion has at most 112 significant digits): digits times ten to exp10.
std::string printfDigits(float value, int& exp10)
{
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%.120e", static_cast<double>(value));
    std::string digits;
    const char* p = buffer;
    for (; *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    const int x = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    exp10 = x - static_cast<int>(digits.size()) + 1;
    return digits;
}
}  // namespace
// The number form on those digits: only where the digits come from differs.
std::string printfForm(float value)
{
    if (std::isnan(value)) return " NaN";
    if (std::isinf(value)) return value < 0 ? "-Inf" : " Inf";
    if (value == 0) return " 0";
    int e = 0;
    const std::string exact = printfDigits(std::fabs(value), e);
    return numberFormOfDigits(value < 0, exact, e);
}

}  // namespace ruhalo

static long compared = 0, differed = 0;
static void compare(float v, const char* where)
{
    ++compared;
    const std::string a = ruhalo::numberForm(v), b = ruhalo::printfForm(v);
    if (a != b) {
        if (differed++ < 5) {
            std::uint32_t bits;
            std::memcpy(&bits, &v, 4);
            std::printf("DIFFERS (%s): bits %08x %.9g: numberForm \"%s\", %%e form \"%s\"\n", where,
                        bits, (double)v, a.c_str(), b.c_str());
        }
    }
}

int main(int argc, char** argv)
{
    for (int i = 1; i < argc - 1; ++i) {  // corpus files, then the sample count
        std::ifstream in(argv[i], std::ios::binary);
        std::vector<char> d((std::istreambuf_iterator<char>(in)), {});
        if (d.size() != 4) continue;
        float v;
        std::memcpy(&v, d.data(), 4);
        compare(v, "corpus");
    }
    const long corpus = compared;
    const float reference[] = {1500,      0,          -0.0f,         -350,        250000,
                               1234567,   1234567.5f, 1234566.5f,    -1234566.5f, 9999999.5f,
                               10000000,  12345678,   -25000000,     16777216,    0.5f,
                               0.05f,     0.1f,       0.00000001f,   0.0000001f,  0.00000012f,
                               0.000001f, 1.5e-45f,   3.4028235e38f, INFINITY,    -INFINITY,
                               NAN};
    for (float v : reference) compare(v, "reference");
    const long refs = compared - corpus;
    std::mt19937 random(20240601);
    const long samples = std::atol(argv[argc - 1]);
    for (long i = 0; i < samples; ++i) {
        std::uint32_t bits = random();
        float v;
        std::memcpy(&v, &bits, 4);
        if (std::isfinite(v)) compare(v, "sample");
    }
    // Every float near the form's edges: around each power of ten and each
    // half-way digit boundary of 7 digits (the 2^24 floats of [1e6, 1.7e7) whole).
    for (std::uint32_t bits = 0x49742400u; bits < 0x4b820000u; ++bits) {
        float v;
        std::memcpy(&v, &bits, 4);
        compare(v, "edge");
    }
    std::printf("compared %ld (corpus %ld, reference %ld), differed %ld\n", compared, corpus, refs,
                differed);
    return differed != 0;
}
