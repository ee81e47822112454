/*
 * Turns the texts of a screen into lines to be spoken and decides, wait by wait, how much of them
 * to tell. The free functions clean single texts and put them in order; Teller builds its
 * announcements from their results. At a line wait on a cleared screen it looks the menu up by a
 * hash of its texts and compares the status values stored with it, so the values must be replaced
 * only after that comparison.
 */
#include "console/reading.hpp"

namespace ruhalo {

namespace {

// A blank is held back until the next kept character, so outer blanks vanish and runs shrink to
// one. A grave accent leaves a held blank pending: "  a ` b " gives "a b".
std::string tidy(std::string_view text)
{
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (c == '`') continue;
        if (c == ' ') {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

bool spoken(Role role)
{
    return role == Role::kMessage || role == Role::kChoice || role == Role::kStatus;
}

}  // namespace

bool isBlockOrShade(unsigned char code)
{
    // Codes 179 to 218, between the two ranges, are line-drawing characters and don't count.
    return (code >= 176 && code <= 178) || (code >= 219 && code <= 223);
}

std::string spokenText(const ReadText& text)
{
    // With an empty value the joining blank ends the text, and tidy drops it.
    if (text.role == Role::kStatus) return tidy(text.text + " " + text.value);
    return tidy(text.text);
}

std::vector<SpokenLine> spokenList(const Reading& reading, std::size_t first)
{
    std::vector<SpokenLine> lines;
    auto line = [&](const ReadText& text) { lines.push_back({text.role, spokenText(text)}); };
    bool choicesDone = false;
    for (std::size_t i = first; i < reading.texts.size(); ++i) {
        const ReadText& text = reading.texts[i];
        if (!spoken(text.role)) continue;
        if (text.role != Role::kChoice) {
            line(text);
            continue;
        }
        // The first choice has already pulled in all later ones: message, choice, status, choice
        // comes out as message, choice, choice, status.
        if (choicesDone) continue;
        choicesDone = true;
        for (std::size_t j = i; j < reading.texts.size(); ++j) {
            if (reading.texts[j].role == Role::kChoice) line(reading.texts[j]);
        }
    }
    return lines;
}

std::string spokenLines(const Reading& reading, std::size_t first, std::string_view fieldMark)
{
    std::string lines;
    for (const SpokenLine& line : spokenList(reading, first)) {
        if (line.role == Role::kStatus) lines += fieldMark;
        lines += line.text;
        lines += '\n';
    }
    return lines;
}

std::string readingName(const Reading& reading)
{
    if (!reading.name.empty()) return reading.name;
    for (const ReadText& text : reading.texts) {
        if (text.role == Role::kMessage) return spokenText(text);
    }
    return {};
}

namespace {

// A menu as the player knows it: its texts, its status fields without their
// values, hashed (FNV-1a) so that a snapshot keeps it short.
std::uint64_t menuIdentity(const Reading& reading)
{
    std::uint64_t hash = 14695981039346656037ULL;
    auto add = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 1099511628211ULL;
    };
    for (const ReadText& text : reading.texts) {
        // What was typed must not make the same menu hash differently.
        if (text.role == Role::kPrompt || text.role == Role::kTyped) continue;
        // The role's number goes into the hash, so renumbering Role would stop menus in earlier
        // snapshots from matching.
        add(static_cast<unsigned char>('0' + static_cast<int>(text.role)));
        for (char c : text.text) add(static_cast<unsigned char>(c));
        add('\n');
    }
    return hash;
}

std::vector<std::string> statusValues(const Reading& reading)
{
    std::vector<std::string> values;
    for (const ReadText& text : reading.texts) {
        if (text.role == Role::kStatus) values.push_back(text.value);
    }
    return values;
}

}  // namespace

// A new menu is appended with no values, for the caller to fill or remove. The reference holds
// only until menus_ next grows.
Teller::Menu& Teller::menu(const Reading& reading, bool& known)
{
    const std::uint64_t identity = menuIdentity(reading);
    for (Menu& menu : menus_) {
        if (menu.identity == identity) {
            known = true;
            return menu;
        }
    }
    known = false;
    menus_.push_back(Menu{identity, {}});
    return menus_.back();
}

Announcement Teller::atWait(const Reading& reading, bool input)
{
    const std::optional<Wait> before = lastWait_;
    const std::uint64_t menuBefore = lastMenu_;
    lastWait_ = reading.wait;
    // Cleared at each wait and set again only for a menu, so a key wait in between makes the menu
    // be told again.
    lastMenu_ = 0;
    if (!reading.cleared) {
        Announcement said{spokenList(reading, reading.fresh), false, false, true};
        // The title's frames: its wait already stands.
        said.same = said.lines.empty() && before == reading.wait;
        return said;
    }
    Announcement said{spokenList(reading), true, false, true};
    if (reading.wait != Wait::kLine) return said;
    bool known = false;
    Menu& told = menu(reading, known);
    lastMenu_ = told.identity;
    const std::string name = readingName(reading);
    std::vector<std::string> values = statusValues(reading);
    if (known && told.identity == menuBefore && told.values == values && !input) {
        return Announcement{{}, false, true, true};
    }
    // Without a name there is nothing short to call the menu by, so it is told whole.
    if (known && !name.empty()) {
        // A menu that comes back: its name, what changed, then its choices.
        std::vector<SpokenLine> lines{SpokenLine{Role::kMessage, name}};
        std::size_t v = 0;
        for (const ReadText& text : reading.texts) {
            if (text.role != Role::kStatus) continue;
            // Fields are matched by position: with "10", "20" stored and "10", "25" now, only the
            // second is told.
            if (v >= told.values.size() || told.values[v] != text.value)
                lines.push_back({Role::kStatus, spokenText(text)});
            ++v;
        }
        if (!options_.brief) {
            for (SpokenLine& line : said.lines) {
                if (line.role == Role::kChoice) lines.push_back(std::move(line));
            }
        }
        said.lines = std::move(lines);
    }
    told.values = std::move(values);
    return said;
}

Announcement Teller::again(const Reading& reading)
{
    if (reading.wait == Wait::kLine) {
        bool known = false;
        Menu& told = menu(reading, known);
        // Only a menu already told is remembered anew: telling one again
        // must leave nothing the first telling would not.
        if (known) {
            told.values = statusValues(reading);
        } else {
            // The unknown menu was appended last, so this removes just that entry; told is
            // dangling afterwards.
            menus_.pop_back();
        }
    }
    return Announcement{spokenList(reading), true, false, true};
}

}  // namespace ruhalo
