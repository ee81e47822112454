// The two shapes most screens take: a menu that reads a typed line and jumps
// by it, and rows of text printed one per line.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "game/screens.hpp"

namespace ruhalo {

struct MenuKey {
    std::string_view line;
    Next next;
};

// Prints each text with print line.
void printRows(Console& con, std::initializer_list<std::string_view> rows);

// The rule of every menu: the typed line is kept in the menu's own field and
// compared exactly, in the given order, with the keys; the first equal key
// decides, and a line equal to none shows the menu again.
Next menuChoice(Game& game, std::string& field, std::initializer_list<MenuKey> keys, Next self);

}  // namespace ruhalo
