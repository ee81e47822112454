// The window front end on SDL's dummy video driver: what it draws into its
// window surface, and what its key, text and window events become.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "console/keys.hpp"
#include "frontends/window/key_map.hpp"
#include "frontends/window/window.hpp"

namespace ruhalo::window {
namespace {

// Each test gets its own window on SDL's dummy drivers. Input is faked by pushing events onto
// SDL's queue, which keyDown() and text() do. Nothing happens to them until presses() or
// nextPress() drains the queue, so a test pushes first, drains next, and only then checks
// keystrokes, fullscreen state or pixels. Drawing goes through present() and is read back from the
// window surface with surfacePixel().
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SDL reads these variables when its subsystems start, so they must be set before the
        // window opens. The final 1 overwrites a value already in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        window = Window::open(error, nullptr, Window::Drivers::kAny);
        // A fatal failure in SetUp keeps the test body from running, so the tests use the pointer
        // without checking it.
        ASSERT_TRUE(window) << error;
    }
    void TearDown() override { window.reset(); }

    // Every press the events pushed so far give, without waiting.
    std::vector<std::string> presses()
    {
        std::vector<std::string> out;
        // With a zero timeout an empty queue gives no press, which ends the loop. A key that has
        // no keystroke still adds an empty string to the result.
        while (auto press = window->nextPress(std::chrono::milliseconds{0})) {
            // Once closed, the window reports closed on every further call, so without the break
            // this loop would not end.
            if (press->closed) {
                out.push_back("closed");
                break;
            }
            out.push_back(press->keystroke);
        }
        return out;
    }

    static void keyDown(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE)
    {
        // The event starts zeroed, so fields left unset are 0. SDL_PushEvent copies it, which lets
        // the local go out of scope.
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.scancode = scancode;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    static void text(const char* utf8)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The copy is cut to the event's fixed array and keeps its terminator.
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        SDL_PushEvent(&e);
    }
    std::uint32_t surfacePixel(int x, int y)
    {
        // The surface is fetched on every call because a resize makes the old pointer invalid.
        SDL_Surface* s = SDL_GetWindowSurface(window->sdlWindow());
        // The pitch is in bytes and a pixel takes 4: at 640 wide it is 2560, so (3, 20) is index
        // 20 * 2560 / 4 + 3 = 12803. The mask drops the top byte, which holds no colour.
        return static_cast<const std::uint32_t*>(s->pixels)[y * s->pitch / 4 + x] & 0xFFFFFF;
    }

    std::unique_ptr<Window> window;
};

TEST_F(WindowTest, DrawsThePictureScaledByWholeMultiples)
{
    // Cells are indexed row first from 0, and 80 x 30 cells of 8 x 16 pixels make 640 x 480. The
    // block at [0][0] fills x 0..7 and y 0..15, so x = 8 is already the blank neighbour.
    Grid grid{};
    grid[0][0] = {219, 12};
    grid[29][79] = {148, 15};
    // The mark counts from 1, row first: {2, 1} is the cell at x 0..7, y 16..31, where (3, 20)
    // lies.
    window->present(grid, CursorMark{2, 1, false, 10});
    SDL_Surface* surface = SDL_GetWindowSurface(window->sdlWindow());
    ASSERT_EQ(surface->w, 640);
    ASSERT_EQ(surface->h, 480);
    EXPECT_EQ(surfacePixel(0, 0), 0xFF5555u);
    EXPECT_EQ(surfacePixel(7, 15), 0xFF5555u);
    EXPECT_EQ(surfacePixel(8, 0), 0u);
    EXPECT_EQ(surfacePixel(3, 20), 0x55FF55u);  // the cursor, inverted in light green

    // Resized: twice the size in a larger window, centred, black around it.
    SDL_SetWindowSize(window->sdlWindow(), 1400, 1000);
    // Draining the queue lets the window handle its resize and redraw. The presses themselves
    // don't matter here.
    presses();
    surface = SDL_GetWindowSurface(window->sdlWindow());
    ASSERT_EQ(surface->w, 1400);
    raster::Frame frame;
    // The expected picture takes the window's current blink phase, since the cursor may have
    // flipped meanwhile.
    raster::drawScreen(frame, grid, CursorMark{2, 1, false, 10}, window->cursorOn());
    std::vector<std::uint32_t> expected(1400 * 1000);
    raster::scaleInto(frame, expected, 1400, 1000, 1400);
    // Mismatches are counted so that a bad picture gives one failure, not up to 1.4 million.
    int wrong = 0;
    for (int y = 0; y < 1000; ++y) {
        for (int x = 0; x < 1400; ++x) {
            if (surfacePixel(x, y) != (expected[static_cast<std::size_t>(y * 1400 + x)] & 0xFFFFFF))
                ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
    // 1400 x 1000 holds the picture twice, 1280 x 960, leaving margins of (1400 - 1280) / 2 = 60
    // and (1000 - 960) / 2 = 20. The last border pixel is therefore (59, 19).
    EXPECT_EQ(surfacePixel(59, 19), 0u);
    EXPECT_EQ(surfacePixel(60, 20), 0xFF5555u);  // the block's first pixel, doubled
    EXPECT_EQ(surfacePixel(61, 21), 0xFF5555u);
}

TEST_F(WindowTest, DrawsOnlyWhatChanged)
{
    Grid grid{};
    grid[3][3] = {'A', 7};
    presses();  // the window's first showing draws too
    window->present(grid, std::nullopt);
    const int frames = window->frames();
    window->present(grid, std::nullopt);
    EXPECT_EQ(window->nextPress(std::chrono::milliseconds{200}), std::nullopt);
    EXPECT_EQ(window->frames(), frames);  // no cursor: no blink, nothing to draw

    // Row 4, column 5 is grid[3][4], just right of the A. A newly presented cursor starts in its
    // shown phase.
    window->present(grid, CursorMark{4, 5, false, 7});
    EXPECT_EQ(window->frames(), frames + 1);
    EXPECT_TRUE(window->cursorOn());
    EXPECT_EQ(window->nextPress(kBlinkHalf + std::chrono::milliseconds{50}), std::nullopt);
    // A slow machine may pass more than one phase change, so the count is a lower bound and the
    // colour check asks cursorOn().
    EXPECT_GE(window->frames(), frames + 2);  // the blink's wake-up drew the dark phase
    // The cursor's blank cell: grey while shown, black while hidden.
    EXPECT_EQ(surfacePixel(4 * 8 + 3, 3 * 16 + 3), window->cursorOn() ? 0xAAAAAAu : 0u);
    EXPECT_EQ(surfacePixel(3 * 8 + 3, 3 * 16 + 3), 0u);
}

TEST_F(WindowTest, KeysBecomeTheGameKeystrokes)
{
    using K = std::vector<std::string>;
    // Five events give five presses: Shift gives an empty one, the A key none until its text
    // arrives, and "ö1" gives two, one per character.
    keyDown(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT);  // alone: a press, no keystroke
    keyDown(SDL_SCANCODE_A, SDLK_a);
    text("a");
    text("ä");
    text("ö1");
    EXPECT_EQ(presses(), (K{"", "a", "\x84", "\x94", "1"}));

    keyDown(SDL_SCANCODE_A, SDLK_a, KMOD_LALT);  // Alt+A, whose text is dropped
    text("a");
    keyDown(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL);
    keyDown(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_RCTRL);
    keyDown(SDL_SCANCODE_PAUSE, SDLK_PAUSE);
    keyDown(SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL);
    keyDown(SDL_SCANCODE_KP_7, SDLK_KP_7);  // Num Lock off: Home
    // With Num Lock on, the keypad key gives no press itself; the text event after it supplies the
    // 7.
    keyDown(SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM);
    text("7");
    keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN);
    EXPECT_EQ(presses(),
              (K{key::extended(key::altLetterScan('a')), "\x03", key::extended(key::kBreak), "",
                 key::extended(key::kCtrlLeft), key::extended(key::kHome), "7", "\r"}));

    EXPECT_EQ(window->beeps(), 0);
    text("€");  // not in the code page: a beep, and a press with no keystroke
    EXPECT_EQ(presses(), (K{""}));
    EXPECT_EQ(window->beeps(), 1);
}

TEST_F(WindowTest, AltEnterAndF11ToggleFullscreenAndReachNoGame)
{
    EXPECT_FALSE(window->fullscreen());
    keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
    // The toggle happens while the queue is drained, so this call must precede the fullscreen
    // check. The list must be empty: even a press without a keystroke would count as reaching the
    // game.
    EXPECT_EQ(presses(), std::vector<std::string>{});
    EXPECT_TRUE(window->fullscreen());
    keyDown(SDL_SCANCODE_F11, SDLK_F11);
    EXPECT_EQ(presses(), std::vector<std::string>{});
    EXPECT_FALSE(window->fullscreen());
}

TEST_F(WindowTest, ClosingTheWindowClosesTheInputForGood)
{
    keyDown(SDL_SCANCODE_B, SDLK_b);
    text("b");
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(presses(), (std::vector<std::string>{"b", "closed"}));
    // No timeout means wait without limit, so this call would hang if the closed state were
    // forgotten.
    auto again = window->nextPress(std::nullopt);  // returns at once, without blocking
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->closed);
}

TEST_F(WindowTest, BeepsWithADeviceOrWithout)
{
    window->beep();
    window->beep();
    EXPECT_EQ(window->beeps(), 2);
    // Beeping is counted per call and puts no press into the input.
    EXPECT_EQ(window->nextPress(std::chrono::milliseconds{0}), std::nullopt);
}

TEST(KeyMap, EditorKeysAndCombinations)
{
    using A = KeyAction;
    const auto press = [](std::string k) { return A{A::Kind::kPress, std::move(k)}; };
    // kText means the key gives no keystroke of its own and the text event that follows will
    // supply it.
    const A text{A::Kind::kText, {}};
    const A full{A::Kind::kFullscreen, {}};
    struct Case {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        Uint16 mod;
        KeyAction action;
    };
    // Ctrl with a letter gives its place in the alphabet: K is 11, so 0x0b. The keycode decides,
    // not the position, so the Q position with keycode a gives 0x01. Right Alt leaves a character
    // key to its text, even with Ctrl held, yet with Return it still toggles fullscreen. Left Alt
    // with a digit gives an empty press.
    const std::vector<Case> cases{
        {SDL_SCANCODE_HOME, SDLK_HOME, 0, press(key::extended(key::kHome))},
        {SDL_SCANCODE_END, SDLK_END, 0, press(key::extended(key::kEnd))},
        {SDL_SCANCODE_END, SDLK_END, KMOD_LCTRL, press(key::extended(key::kCtrlEnd))},
        {SDL_SCANCODE_INSERT, SDLK_INSERT, 0, press(key::extended(key::kIns))},
        {SDL_SCANCODE_DELETE, SDLK_DELETE, 0, press(key::extended(key::kDel))},
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, press("\b")},
        {SDL_SCANCODE_TAB, SDLK_TAB, 0, press("\t")},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, press("\x1b")},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, press("\r")},
        {SDL_SCANCODE_UP, SDLK_UP, 0, press(key::extended(key::kUp))},
        {SDL_SCANCODE_DOWN, SDLK_DOWN, 0, press(key::extended(key::kDown))},
        {SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_RCTRL, press(key::extended(key::kCtrlRight))},
        {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 0, press(key::extended(key::kPgUp))},
        {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0, press(key::extended(key::kPgDn))},
        {SDL_SCANCODE_F1, SDLK_F1, 0, press(key::function(1))},
        {SDL_SCANCODE_F10, SDLK_F10, 0, press(key::function(10))},
        {SDL_SCANCODE_F12, SDLK_F12, 0, press(key::function(12))},
        {SDL_SCANCODE_F11, SDLK_F11, 0, full},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RALT, full},
        {SDL_SCANCODE_K, SDLK_k, KMOD_LCTRL, press("\x0b")},
        {SDL_SCANCODE_R, SDLK_r, KMOD_RCTRL, press("\x12")},
        {SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL, press("\x01")},  // the layout's letter counts
        {SDL_SCANCODE_Z, SDLK_z, KMOD_LALT, press(key::extended(44))},
        {SDL_SCANCODE_2, SDLK_2, KMOD_RALT, text},               // AltGr: its character
        {SDL_SCANCODE_2, SDLK_2, KMOD_LCTRL | KMOD_RALT, text},  // AltGr as Ctrl+Alt
        {SDL_SCANCODE_1, SDLK_1, KMOD_LALT, press("")},
        {SDL_SCANCODE_SEMICOLON, 0xF6, 0, text},  // ö on a Finnish keyboard
        {SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_LSHIFT, text},
        {SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, 0, press("")},
        {SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, KMOD_NUM, press("")},
        {SDL_SCANCODE_RALT, SDLK_RALT, KMOD_RALT, press("")},
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL, press("")},
        {SDL_SCANCODE_KP_5, SDLK_KP_5, 0, press("")},
        {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0, press(key::extended(key::kDel))},
        {SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM, text},
        {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 0, text},
        {SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, 0, press("")},
        {SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL, press(key::extended(key::kBreak))},
    };
    for (const Case& c : cases) {
        const KeyAction got = translateKey(c.sym, c.scancode, c.mod);
        // The check is not fatal, so one run reports every failing row, named by its key and
        // modifiers.
        EXPECT_EQ(got, c.action) << SDL_GetScancodeName(c.scancode) << " mod " << c.mod;
    }
}

}  // namespace
}  // namespace ruhalo::window
