#include "frontends/window/window.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "console/cp437.hpp"
#include "frontends/process/quiet_stderr.hpp"
#include "frontends/window/icon.hpp"
#include "frontends/window/key_map.hpp"
#include "frontends/window/x11_errors.hpp"

namespace ruhalo::window {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Room left on the screen for the window's frame and a panel.
constexpr int kDecorationAllowance = 64;

int initialScale()
{
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    const int scale =
        std::min(usable.w / raster::kWidth, (usable.h - kDecorationAllowance) / raster::kHeight);
    return std::max(1, scale);
}

bool isXrgb(const SDL_PixelFormat* format)
{
    return format->BytesPerPixel == 4 && format->Rmask == 0xFF0000 && format->Gmask == 0xFF00 &&
           format->Bmask == 0xFF;
}

// Starts SDL's video on a real display: X11 or Wayland, whichever the
// environment names (SDL would otherwise fall back to drawing nowhere). A
// driver named in SDL_VIDEODRIVER is taken as it is.
// Xlib reads the file XAUTHORITY names to its end: a device such as
// /dev/urandom would keep it reading for ever, at full speed.
bool authorityReadable(std::string& error)
{
    const char* authority = std::getenv("XAUTHORITY");
    struct stat info {};
    if (authority == nullptr || *authority == '\0' || ::stat(authority, &info) != 0) return true;
    if (S_ISREG(info.st_mode)) return true;
    error =
        "XAUTHORITY names something that is not a file; point it at the display's "
        "authority file, or unset it";
    return false;
}

bool startAnyVideo(std::string& error)
{
    if (!authorityReadable(error)) return false;
    if (const char* named = std::getenv("SDL_VIDEODRIVER"); named && *named) {
        if (std::string_view{named} == "x11") passLostWakeUps();
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
        error = std::string{"cannot start the video driver "} + named + " (" + SDL_GetError() + ")";
        SDL_Quit();
        return false;
    }
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    std::string tried;
    for (const char* driver : {"x11", "wayland"}) {
        if (!set(driver == std::string_view{"x11"} ? "DISPLAY" : "WAYLAND_DISPLAY")) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (driver == std::string_view{"x11"}) passLostWakeUps();
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
        tried += std::string{tried.empty() ? "" : "; "} + driver + ": " + SDL_GetError();
        // A failed start leaves what SDL began before the driver (its bus
        // connection among them) until SDL_Quit.
        SDL_Quit();
    }
    error = tried.empty()
                ? "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)"
                : "no display to open a window on (" + tried + ")";
    return false;
}

// Only drivers whose waits block on the window system: SDL's other drivers
// (dummy, offscreen, ...) have no way to wait and poll every millisecond.
bool startVideo(std::string& error, Window::Drivers drivers)
{
    if (!startAnyVideo(error)) return false;
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if (drivers == Window::Drivers::kAny || driver == "x11" || driver == "wayland") return true;
    error = std::string{"the video driver "} + std::string{driver} +
            " cannot wait for events without keeping the processor busy; use x11 or wayland";
    SDL_Quit();
    return false;
}

}  // namespace

void setHints()
{
    // SIGINT and SIGTERM end the program by the signal, as they end ruhalo,
    // even while Xlib waits on a server that does not answer: SDL's handlers
    // would only queue a quit, which a blocked wait never reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window surface is drawn by the window system's own shared-memory
    // images: without this, SDL loads the GL and software-rasteriser stacks.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A window of text: leave the screensaver and the desktop's compositor alone.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The window's class (X11) and app id (Wayland) are the desktop entry's, so
    // the desktop ties the window to its entry. SDL reads them from the
    // environment when its video starts; a class set there already wins.
    setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
}

std::unique_ptr<Window> Window::open(std::string& error, const Catalogue* catalogue,
                                     Drivers drivers)
{
    setHints();
    if (!startVideo(error, drivers)) return nullptr;
    const int scale = initialScale();
    // TRANSLATORS: the window's title, the program's name.
    const std::string title{translate(catalogue, N_("ruhalo"))};
    SDL_Window* window = SDL_CreateWindow(
        title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, raster::kWidth * scale,
        raster::kHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = std::string{"cannot open a window ("} + SDL_GetError() + ")";
        SDL_Quit();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, raster::kWidth, raster::kHeight);
    if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<unsigned char*>(kIconRgba), kIconSize, kIconSize, 32, kIconSize * 4,
            SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
    SDL_StartTextInput();
    return std::unique_ptr<Window>{new Window{window}};
}

Window::Window(SDL_Window* window) : window_(window), frame_(std::make_unique<raster::Frame>())
{
    raster::drawScreen(*frame_, grid_, std::nullopt, false);
}

Window::~Window()
{
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (audio_ == Audio::kOpen) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_DestroyWindow(window_);
    SDL_Quit();
}

bool Window::fullscreen() const
{
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::present(const Grid& grid, std::optional<CursorMark> mark)
{
    if (grid != grid_ || mark != mark_) dirty_ = true;
    // A cursor that moves or changes shape shows at once, then blinks.
    if (mark && mark != mark_) {
        cursorOn_ = true;
        blinkAt_ = SteadyClock::now() + kBlinkHalf;
    }
    grid_ = grid;
    mark_ = mark;
    if (dirty_) render();
}

void Window::render()
{
    raster::drawScreen(*frame_, grid_, mark_, cursorOn_);
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const int w = surface->w, h = surface->h;
    if (isXrgb(surface->format) && surface->pitch % 4 == 0) {
        const int pitch = surface->pitch / 4;
        raster::scaleInto(*frame_,
                          {static_cast<std::uint32_t*>(surface->pixels),
                           static_cast<std::size_t>(pitch) * static_cast<std::size_t>(h)},
                          w, h, pitch);
    } else {
        scaled_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        raster::scaleInto(*frame_, scaled_, w, h, w);
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, scaled_.data(), w * 4,
                          surface->format->format, surface->pixels, surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window_);
    dirty_ = false;
    blinked_ = false;
    shownWidth_ = w;
    shownHeight_ = h;
    ++frames_;
}

void Window::renderCursorCell()
{
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || !mark_ || surface->w != shownWidth_ || surface->h != shownHeight_) {
        render();
        return;
    }
    const int w = surface->w, h = surface->h;
    const bool direct = isXrgb(surface->format) && surface->pitch % 4 == 0;
    // In another pixel format (a 16-bit visual) the cell goes through the
    // converted picture render() left, and only the cell is converted.
    if (!direct && scaled_.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
        render();
        return;
    }
    raster::drawCell(*frame_, grid_, mark_, cursorOn_, mark_->row, mark_->col);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    raster::Area area;
    if (direct) {
        const int pitch = surface->pitch / 4;
        area =
            raster::scaleCellInto(*frame_,
                                  {static_cast<std::uint32_t*>(surface->pixels),
                                   static_cast<std::size_t>(pitch) * static_cast<std::size_t>(h)},
                                  w, h, pitch, mark_->row, mark_->col);
    } else {
        area = raster::scaleCellInto(*frame_, scaled_, w, h, w, mark_->row, mark_->col);
        if (area.w > 0) {
            const std::size_t from =
                static_cast<std::size_t>(area.y) * static_cast<std::size_t>(w) +
                static_cast<std::size_t>(area.x);
            auto* to = static_cast<Uint8*>(surface->pixels) +
                       static_cast<std::ptrdiff_t>(area.y) * surface->pitch +
                       static_cast<std::ptrdiff_t>(area.x) * surface->format->BytesPerPixel;
            SDL_ConvertPixels(area.w, area.h, SDL_PIXELFORMAT_ARGB8888, scaled_.data() + from,
                              w * 4, surface->format->format, to, surface->pitch);
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    const SDL_Rect rect{area.x, area.y, area.w, area.h};
    if (area.w > 0) SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
    blinked_ = false;
    ++frames_;
}

void Window::toggleFullscreen()
{
    // A storm of toggles (a held key) is one change at most: the newest wins.
    wantFullscreen_ = !wantFullscreen_.value_or(fullscreen());
}

void Window::applyFullscreen()
{
    if (!wantFullscreen_) return;
    const bool want = *wantFullscreen_;
    wantFullscreen_.reset();
    if (want == fullscreen()) return;
    // SDL waits here for the window system to make the change: one at a time.
    SDL_SetWindowFullscreen(window_, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    dirty_ = true;
}

void Window::takeEvents(SDL_Event& first)
{
    handle(first);
    while (!closed_ && SDL_PollEvent(&first)) handle(first);
}

void Window::text(const char* utf8)
{
    std::string_view rest{utf8};
    while (!rest.empty()) {
        char32_t ch = 0;
        const std::size_t length = cp437::decodeUtf8(rest, ch);
        if (length == 0) break;
        rest.remove_prefix(length);
        if (auto code = cp437::fromUnicode(ch)) {
            pending_.push_back({std::string(1, static_cast<char>(*code)), false});
        } else {
            // A character the code page lacks: refused, though the press was one.
            beep();
            pending_.push_back({});
        }
    }
}

void Window::handle(const SDL_Event& event)
{
    const bool dropText = dropText_;
    dropText_ = false;
    switch (event.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    closed_ = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    dirty_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN: {
            const SDL_Keysym& k = event.key.keysym;
            const KeyAction action = translateKey(k.sym, k.scancode, k.mod);
            if (action.kind == KeyAction::Kind::kText) break;
            // A character key taken with Ctrl or Alt may still send its text (Alt+A an "a").
            dropText_ =
                k.sym >= SDLK_SPACE && k.sym != SDLK_DELETE && (k.sym & SDLK_SCANCODE_MASK) == 0;
            if (action.kind == KeyAction::Kind::kFullscreen) {
                if (event.key.repeat == 0) toggleFullscreen();
                break;
            }
            pending_.push_back({action.keystroke, false});
            break;
        }
        case SDL_TEXTINPUT:
            if (!dropText) text(event.text.text);
            break;
        default:
            break;
    }
}

std::optional<SteadyClock::time_point> Window::nextWakeUp() const
{
    std::optional<SteadyClock::time_point> at;
    if (mark_) at = blinkAt_;
    if (soundEndsAt_ && (!at || *soundEndsAt_ < *at)) at = soundEndsAt_;
    return at;
}

void Window::updateBlink(SteadyClock::time_point now)
{
    if (!mark_ || now < blinkAt_) return;
    cursorOn_ = !cursorOn_;
    blinked_ = true;
    blinkAt_ = std::max(blinkAt_ + kBlinkHalf, now);
}

void Window::updateSound(SteadyClock::time_point now)
{
    if (!soundEndsAt_ || now < *soundEndsAt_) return;
    // The tone has played: stop the device so that an idle window costs nothing.
    SDL_PauseAudioDevice(device_, 1);
    soundEndsAt_.reset();
}

std::optional<KeyPress> Window::nextPress(std::optional<std::chrono::milliseconds> timeout)
{
    const auto start = SteadyClock::now();
    const auto deadline = timeout ? std::optional{start + *timeout} : std::nullopt;
    for (;;) {
        // The presses taken before the close, then the close for good.
        if (!pending_.empty()) {
            KeyPress press = std::move(pending_.front());
            pending_.pop_front();
            return press;
        }
        if (closed_) return KeyPress{{}, true};
        // Toggles asked for while the events were taken, the close before them.
        applyFullscreen();
        auto now = SteadyClock::now();
        updateBlink(now);
        updateSound(now);
        if (dirty_) {
            render();
        } else if (blinked_) {
            renderCursorCell();
        }

        SDL_Event event;
        if (deadline && now >= *deadline) {
            // Only what is already there.
            if (!SDL_PollEvent(&event)) return std::nullopt;
            takeEvents(event);
            continue;
        }
        auto wakeUp = nextWakeUp();
        if (deadline && (!wakeUp || *deadline < *wakeUp)) wakeUp = deadline;
        int got = 0;
        if (wakeUp) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*wakeUp - now).count();
            got = SDL_WaitEventTimeout(&event, static_cast<int>(std::max<long long>(left, 1)));
        } else {
            got = SDL_WaitEvent(&event);
        }
        if (got) takeEvents(event);
    }
}

void Window::openAudio()
{
    audio_ = Audio::kNone;
    // Without a sound card ALSA's library writes its complaints to standard
    // error: no device means silence, and no message.
    const QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &spec_, 0);
        if (device_ != 0) {
            audio_ = Audio::kOpen;
        } else {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
}

void Window::beep()
{
    ++beeps_;
    if (audio_ == Audio::kUnopened) openAudio();
    if (audio_ != Audio::kOpen) return;
    const int samples = spec_.freq * static_cast<int>(kBeepLength.count()) / 1000;
    std::vector<Sint16> tone(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i) {
        // Half waves counted at the device's rate: 800 cycles a second on average.
        const long long halfWaves = 2LL * kBeepHz * i / spec_.freq;
        tone[static_cast<std::size_t>(i)] = halfWaves % 2 == 0 ? 4000 : -4000;
    }
    SDL_ClearQueuedAudio(device_);
    SDL_QueueAudio(device_, tone.data(), static_cast<Uint32>(tone.size() * sizeof(Sint16)));
    SDL_PauseAudioDevice(device_, 0);
    soundEndsAt_ = SteadyClock::now() + kBeepLength + std::chrono::milliseconds{100};
}

}  // namespace ruhalo::window
