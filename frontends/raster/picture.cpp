// The picture of the game after a run of key presses: the game on the
// headless ports, its last screen drawn by the raster library at a whole
// scale, written as two PPM files, one for each phase of the cursor's blink.
// The window's test compares the window with it; the page's build makes its
// screenshots from it.
// Usage: ruhalo_picture KEYS WIDTH HEIGHT OUT-PREFIX
// Each character of KEYS is one key press; the language is the environment's,
// as the window's own.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

#include "frontends/headless/headless.hpp"
#include "frontends/language.hpp"
#include "frontends/raster/raster.hpp"
#include "ruhalo.hpp"

namespace {

bool writePpm(const std::string& path, const std::vector<std::uint32_t>& pixels, int w, int h)
{
    std::ofstream out{path, std::ios::binary};
    out << "P6\n" << w << " " << h << "\n255\n";
    for (std::uint32_t p : pixels) {
        const char rgb[3] = {static_cast<char>(p >> 16 & 0xFF), static_cast<char>(p >> 8 & 0xFF),
                             static_cast<char>(p & 0xFF)};
        out.write(rgb, 3);
    }
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: ruhalo_picture KEYS WIDTH HEIGHT OUT-PREFIX\n";
        return 2;
    }
    const int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
    ruhalo::HeadlessDisplay display;
    ruhalo::ManualClock clock;
    ruhalo::ScriptedKeyboard keyboard{clock};
    // The game waits for more once the keys are used up: that is the picture.
    keyboard.setStepping(true);
    keyboard.type(argv[1]);
    ruhalo::Machine game{clock, {.catalogue = ruhalo::catalogueFromEnvironment()}};
    ruhalo::playScript(game, keyboard, display);
    const ruhalo::Grid grid = display.grid();
    const auto mark = display.mark();

    auto frame = std::make_unique<ruhalo::raster::Frame>();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (bool on : {true, false}) {
        ruhalo::raster::drawScreen(*frame, grid, mark, on);
        ruhalo::raster::scaleInto(*frame, pixels, w, h, w);
        const std::string path = std::string{argv[4]} + (on ? "-on.ppm" : "-off.ppm");
        if (!writePpm(path, pixels, w, h)) {
            std::cerr << "ruhalo_picture: cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}
