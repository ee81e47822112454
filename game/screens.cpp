/*
 * Builds the name table from the same list that declares the screens, so the two cannot drift
 * apart.
 */
#include "game/screens.hpp"

namespace ruhalo {

const std::vector<NamedScreen>& allScreens()
{
#define RUHALO_NAME_SCREEN(name) NamedScreen{#name, name},
    static const std::vector<NamedScreen> screens{RUHALO_ALL_SCREENS(RUHALO_NAME_SCREEN)};
#undef RUHALO_NAME_SCREEN
    return screens;
}

std::string_view screenName(Next screen)
{
    for (const auto& named : allScreens()) {
        if (named.screen == screen) return named.name;
    }
    // An empty or unlisted screen gets an empty name, which restoreSnapshot refuses.
    return {};
}

}  // namespace ruhalo
