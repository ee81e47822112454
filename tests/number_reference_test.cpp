// The fuzzers' and the float check's reference for the number form, on the
// forms the game must print: a reference that agrees with a wrong form would
// prove nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "fuzz/number_reference.hpp"

namespace ruhalo {
namespace {

struct Form {
    float value;
    const char* shown;
};

constexpr Form kForms[] = {
    {1500, " 1500"},
    {0, " 0"},
    {-0.0f, " 0"},
    {-350, "-350"},
    {250000, " 250000"},
    {1234567, " 1234567"},
    {1234567.5f, " 1234568"},
    {1234566.5f, " 1234567"},  // a half rounds away from zero, not to even
    {-1234566.5f, "-1234567"},
    {9999999.5f, " 1E+07"},
    {10000000, " 1E+07"},
    {12345678, " 1.234568E+07"},
    {-25000000, "-2.5E+07"},
    {16777216, " 1.677722E+07"},
    {0.5f, " .5"},
    {0.05f, " .05"},
    {0.1f, " .1"},
    {0.00000001f, " 1E-08"},
    {0.0000001f, " .0000001"},
    {0.00000012f, " 1.2E-07"},
    {0.000001f, " .000001"},
    {1.5e-45f, " 1.401298E-45"},
    {3.4028235e38f, " 3.402823E+38"},
    {INFINITY, " Inf"},
    {-INFINITY, "-Inf"},
    {NAN, " NaN"},
};

TEST(NumberReference, GivesTheFormsOfTheTable)
{
    for (const auto& [value, shown] : kForms) {
        EXPECT_EQ(reference::numberForm(value), shown) << "value " << value;
    }
}

TEST(NumberReference, ExactValueOfTheSmallestFloat)
{
    const reference::Exact exact = reference::exactValue(1.5e-45f);
    EXPECT_EQ(exact.exp10, -149);
    EXPECT_EQ(exact.digits.size(), 105u);
    EXPECT_EQ(exact.digits.substr(0, 10), "1401298464");
}

}  // namespace
}  // namespace ruhalo
