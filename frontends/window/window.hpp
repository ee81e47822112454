// The window front end: an SDL window showing the 640x480 picture of the grid,
// scaled by whole multiples, and the keyboard read from its events. One object
// is both the display and the keyboard, since both live on SDL's event loop.
#pragma once

#include <SDL.h>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/catalogue.hpp"
#include "console/ports.hpp"
#include "frontends/raster/raster.hpp"

namespace ruhalo::window {

// The cursor's blink: shown, then hidden, for this long each (about 4 Hz).
constexpr std::chrono::milliseconds kBlinkHalf{125};
// The beep: a square wave of this pitch and length.
constexpr int kBeepHz = 800;
constexpr std::chrono::milliseconds kBeepLength{200};

// The window's class, the desktop entry's StartupWMClass.
constexpr const char* kWindowClass = "fi.ruhalo.Ruhalo";

// The hints the window sets before SDL starts: the window's own framebuffer
// without GL (small and fast to start), screensaver and compositor left alone.
// The scaling is the raster library's, nearest-pixel by whole multiples.
void setHints();

class Window : public Display {
public:
    // Which of SDL's video drivers may be used: those whose waits block on the
    // window system (x11, wayland), or any (the tests' dummy driver, whose
    // waits poll every millisecond).
    enum class Drivers { kWaiting, kAny };

    // Starts SDL's video and opens the window at the largest whole multiple of
    // 640x480 that fits the screen, its title in the catalogue's language. Null,
    // with the reason, when there is no display or the driver cannot wait.
    static std::unique_ptr<Window> open(std::string& error, const Catalogue* catalogue = nullptr,
                                        Drivers drivers = Drivers::kWaiting);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void present(const Grid& grid, std::optional<CursorMark> mark) override;
    void beep() override;
    std::optional<KeyPress> nextPress(std::optional<std::chrono::milliseconds> timeout);

    // Takes one SDL event in: key presses join the pending presses, window
    // events ask for a redraw. Public for the tests, which push their own events.
    void handle(const SDL_Event& event);

    SDL_Window* sdlWindow() const { return window_; }
    int frames() const { return frames_; }  // pictures drawn so far
    int beeps() const { return beeps_; }
    bool fullscreen() const;
    bool cursorOn() const { return cursorOn_; }

private:
    explicit Window(SDL_Window* window);
    void render();
    void renderCursorCell();            // the blink: only the cursor's cell changed
    void toggleFullscreen();            // asks for the other state; applied by applyFullscreen
    void applyFullscreen();             // the newest state asked for, once the events are taken
    void takeEvents(SDL_Event& first);  // `first` and every event already queued
    void openAudio();
    void text(const char* utf8);
    void updateBlink(std::chrono::steady_clock::time_point now);
    void updateSound(std::chrono::steady_clock::time_point now);
    std::optional<std::chrono::steady_clock::time_point> nextWakeUp() const;

    SDL_Window* window_;
    std::unique_ptr<raster::Frame> frame_;
    std::vector<std::uint32_t> scaled_;  // for a window surface in another pixel format
    Grid grid_{};
    std::optional<CursorMark> mark_;
    bool dirty_ = true;
    bool cursorOn_ = true;
    bool blinked_ = false;
    int shownWidth_ = 0, shownHeight_ = 0;  // the window surface's size when last drawn
    std::chrono::steady_clock::time_point blinkAt_{};
    std::deque<KeyPress> pending_;
    bool closed_ = false;
    std::optional<bool> wantFullscreen_;  // asked for and not yet applied
    bool dropText_ = false;               // the next text input belongs to a key already taken
    int frames_ = 0;
    int beeps_ = 0;

    // Sound: opened at the first beep; none when there is no audio device.
    enum class Audio { kUnopened, kOpen, kNone } audio_ = Audio::kUnopened;
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    std::optional<std::chrono::steady_clock::time_point> soundEndsAt_;
};

}  // namespace ruhalo::window
