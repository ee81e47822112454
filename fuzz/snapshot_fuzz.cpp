// Any text as a snapshot of a game. Text that is refused leaves the game as
// it was; text that is taken saves again to a snapshot that restores to the
// same, and the loop then runs from its screen, with whatever values it gave,
// until the first wait for a key (the input closes there) without a fault.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/loop.hpp"
#include "game/snapshot.hpp"
#include "tests/support/headless_game.hpp"

namespace ruhalo {
namespace {

void expect(bool ok, const char* what)
{
    if (ok) return;
    std::fprintf(stderr, "snapshot fuzz: %s\n", what);
    std::abort();
}

using Ports = HeadlessGame;

}  // namespace
}  // namespace ruhalo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace ruhalo;
    const std::string_view text{reinterpret_cast<const char*>(data), size};
    Ports first;
    first.game.state.money = 42;
    const Next screen = restoreSnapshot(first.game, text);
    if (!screen) {
        expect(first.game.state.money == 42 && first.con.randomState() == Ports{}.con.randomState(),
               "a refused snapshot changed the game");
        return 0;
    }
    const std::string saved = saveSnapshot(first.game, screen);
    Ports second;
    expect(restoreSnapshot(second.game, saved) == screen, "a saved snapshot is refused");
    expect(saveSnapshot(second.game, screen) == saved, "a snapshot does not round trip");
    runScreens(second.game, screen);
    return 0;
}
