#include "game/menu.hpp"

namespace ruhalo {

void printRows(Console& con, Rows rows)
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

Next showMenu(Game& game, Rows rows, std::string& field, std::initializer_list<MenuKey> keys,
              Next self)
{
    game.console.clearScreen();
    printRows(game.console, rows);
    return menuChoice(game, field, keys, self);
}

Next showMessage(Game& game, const Message& message, Next next)
{
    Console& con = game.console;
    con.clearScreen();
    if (message.before) message.before(game.state);
    printRows(con, message.rows);
    if (message.afterRows) message.afterRows(game.state);
    switch (message.ending) {
        case Ending::kKeyWait:
            con.waitKey();
            break;
        case Ending::kPause:
            con.pause();
            break;
        case Ending::kNone:
            break;
    }
    if (message.afterKey) message.afterKey(game.state);
    return next;
}

}  // namespace ruhalo
