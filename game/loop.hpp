// The loop that runs the screens, for the program's entry and for the tests,
// the soak run, the benchmarks and the fuzzers that run the game their own way.
#pragma once

#include <memory>
#include <type_traits>

#include "game/screens.hpp"

namespace ruhalo {

// Called as each screen is about to run (to keep a snapshot of the game there,
// to trace or check a run); false ends the run before that screen. It refers
// to a callable, which may capture, without owning it: the callable must live
// as long as the run (a lambda written in the call does).
class ScreenHook {
public:
    ScreenHook() = default;
    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, ScreenHook>>>
    ScreenHook(F&& hook)  // NOLINT: callables convert freely
        : hook_(const_cast<void*>(static_cast<const void*>(std::addressof(hook)))),
          call_(&call<std::remove_reference_t<F>>)
    {
    }
    explicit operator bool() const { return call_ != nullptr; }
    bool operator()(const Game& game, Next screen) const { return call_(hook_, game, screen); }

private:
    template <typename F>
    static bool call(void* hook, const Game& game, Next screen)
    {
        return (*static_cast<F*>(hook))(game, screen);
    }

    void* hook_ = nullptr;
    bool (*call_)(void*, const Game&, Next) = nullptr;
};

// Runs screens from `first` until one ends the program, the input goes away
// or the hook says stop.
void runScreens(Game& game, Next first, ScreenHook atScreen = {});

}  // namespace ruhalo
