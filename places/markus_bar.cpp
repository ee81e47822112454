// Not built yet: the way in leads back to the map.
#include "game/screens.hpp"

namespace ruhalo {

Next BarEntry(Game& game)
{
    game.console.clearScreen();
    return CityMap;
}

}  // namespace ruhalo
