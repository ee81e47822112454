#include "game/menu.hpp"

namespace ruhalo {

void printRows(Console& con, std::initializer_list<std::string_view> rows)
{
    for (std::string_view row : rows) con.printLine(row);
}

Next menuChoice(Game& game, std::string& field, std::initializer_list<MenuKey> keys, Next self)
{
    field = game.console.promptLine();
    for (const MenuKey& key : keys) {
        if (field == key.line) return key.next;
    }
    return self;
}

}  // namespace ruhalo
