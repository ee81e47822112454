// The two shapes most screens take: a menu that reads a typed line and jumps
// by it, and a message that shows its rows and waits. A screen then reads as
// its rows, its changes, its keys and its successors.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "game/screens.hpp"

namespace ruhalo {

using Rows = std::initializer_list<std::string_view>;

// Prints each text with print line, each read in the role given.
void printRows(Console& con, Rows rows, Role role = Role::kMessage);

struct MenuKey {
    std::string_view line;
    Next next;
};

// The rule of every menu: its keys mark its choices and the prompt waits;
// called again with the answer, the typed line is kept in the menu's own
// field and compared exactly, in the given order, with the keys; the first
// equal key decides, and a line equal to none shows the menu again. A menu
// screen that prints rows of its own prints them only when not answered.
Next menuChoice(Game& game, std::string& field, std::initializer_list<MenuKey> keys, Next self);

// A whole menu screen: clear screen, the rows, the prompt; then the choice.
// `name` (a catalogue text) names the menu to a listener; it is not shown.
Next showMenu(Game& game, std::string_view name, Rows rows, std::string& field,
              std::initializer_list<MenuKey> keys, Next self);

// How a message screen waits before it hands over.
enum class Ending {
    kKeyWait,  // the key is used up
    kPause,    // the key that ends it stays queued for the next screen
    kNone,     // no wait at all
};

using Change = void (*)(GameState&);

// A message screen: clear screen, `before`, the rows, `afterRows`, the wait;
// then, called again with its answer (at once with no wait), `afterKey`.
// The changes are captureless lambdas, e.g.
//   .afterRows = [](GameState& s) { s.money -= 1000; }
struct Message {
    Rows rows;
    Ending ending = Ending::kKeyWait;
    Change before = nullptr;
    Change afterRows = nullptr;
    Change afterKey = nullptr;
};

Next showMessage(Game& game, const Message& message, Next next);

// A news screen of a new day: clear screen, colour 7, an empty row, the day
// line (" Päivä : " and the day at the next print zone), the rows, `change`
// (the news's money and henchmen, and the day's income), then a pause whose
// key stays queued for the next screen. One news prints in the colour the
// map left and sets colour 7 only after its rows (`colourAfterRows`).
struct News {
    Rows rows;
    Change change = nullptr;
    bool colourAfterRows = false;
};

Next showNews(Game& game, const News& news, Next next);

}  // namespace ruhalo
