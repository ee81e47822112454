/*
 * Lets a screen run in two passes. On the first there is no answer yet: it prints, begins a wait
 * and returns game.here, so the loop calls the same screen again. On the second it finds the
 * answer and returns its successor. Rows are printed on the first pass only, which is why each
 * function tests answered() before it touches the console.
 */
#include "game/menu.hpp"

namespace ruhalo {

void printRows(Console& con, Rows rows, Role role)
{
    for (std::string_view row : rows) con.printLine(row, role);
}

Next menuChoice(Game& game, std::string& field, std::initializer_list<MenuKey> keys, Next self)
{
    Console& con = game.console;
    if (!con.answered()) {
        for (const MenuKey& key : keys) con.markChoice(key.line);
        con.awaitLine();
        return game.here;
    }
    // Kept even when no key matches, so the record holds the last line typed here.
    field = con.answer()->line;
    for (const MenuKey& key : keys) {
        if (field == key.line) return key.next;
    }
    return self;
}

Next showMenu(Game& game, std::string_view name, Rows rows, std::string& field,
              std::initializer_list<MenuKey> keys, Next self)
{
    if (!game.console.answered()) {
        game.console.clearScreen();
        game.console.nameScreen(name);
        printRows(game.console, rows);
    }
    return menuChoice(game, field, keys, self);
}

Next showMessage(Game& game, const Message& message, Next next)
{
    Console& con = game.console;
    if (!con.answered()) {
        con.clearScreen();
        if (message.before) message.before(game.state);
        printRows(con, message.rows);
        if (message.afterRows) message.afterRows(game.state);
        switch (message.ending) {
            case Ending::kKeyWait:
                con.awaitKey();
                return game.here;
            case Ending::kPause:
                con.awaitPause();
                return game.here;
            case Ending::kNone:
                break;
        }
    }
    // Reached with the answer, or straight from the first pass with kNone; the change is made once
    // either way.
    if (message.afterKey) message.afterKey(game.state);
    return next;
}

Next showNews(Game& game, const News& news, Next next)
{
    Console& con = game.console;
    if (con.answered()) return next;
    con.clearScreen();
    if (!news.colourAfterRows) con.setColor(7);
    con.printLine();
    // TRANSLATORS: the news screens' day label: the day's number follows at column 15,
    // so keep the label under 14 characters, trailing blank included.
    con.printZoned(N_(" Päivä : "));
    con.printNumber(game.state.day);
    printRows(con, news.rows);
    if (news.colourAfterRows) con.setColor(7);
    // An answered call has returned above, so the day's money is paid once.
    if (news.change) news.change(game.state);
    con.awaitPause();
    return game.here;
}

}  // namespace ruhalo
