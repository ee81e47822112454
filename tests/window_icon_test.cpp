// The window's icon, drawn from the project's SVG at build time: the yellow
// block letter on black, opaque.
#include <gtest/gtest.h>

#include <array>

#include "frontends/window/icon.hpp"

namespace ruhalo::window {
namespace {

std::array<int, 4> pixel(int x, int y)
{
    const unsigned char* p = kIconRgba + (y * kIconSize + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST(WindowIcon, IsTheSvgsLetterOnBlack)
{
    ASSERT_EQ(kIconSize, 64);
    const std::array<int, 4> yellow{0xff, 0xff, 0x55, 0xff}, black{0, 0, 0, 0xff};
    // Inside the R's bars (the SVG's rectangles at 8..50 x 8..15 and 8..22 x 8..57).
    EXPECT_EQ(pixel(10, 10), yellow);
    EXPECT_EQ(pixel(45, 12), yellow);
    EXPECT_EQ(pixel(12, 54), yellow);
    // The border and the R's open counter.
    EXPECT_EQ(pixel(2, 2), black);
    EXPECT_EQ(pixel(61, 61), black);
    EXPECT_EQ(pixel(32, 20), black);
}

}  // namespace
}  // namespace ruhalo::window
