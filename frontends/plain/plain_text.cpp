/*
 * Turns the reading given at each wait into the text to write. atWait chooses between what was
 * added, a whole screen and a shortened menu, while again gives the whole screen. Both go through
 * write, which alone places line ends and the prompt or cue. They share whether a line is still
 * open and, for each menu, the status values last written, so every call changes what the next one
 * returns.
 */
#include "frontends/plain/plain_text.hpp"

namespace ruhalo::plain {

namespace {

// A menu as the player knows it: its texts, its status fields without their values.
std::string menuIdentity(const Reading& reading)
{
    // The role goes in as one character ahead of the text, so the same words in another role make
    // another menu.
    std::string identity;
    for (const ReadText& text : reading.texts) {
        if (text.role == Role::kPrompt || text.role == Role::kTyped) continue;
        identity += static_cast<char>('0' + static_cast<int>(text.role));
        identity += text.text;
        identity += '\n';
    }
    return identity;
}

std::vector<std::string> statusValues(const Reading& reading)
{
    std::vector<std::string> values;
    for (const ReadText& text : reading.texts) {
        if (text.role == Role::kStatus) values.push_back(text.value);
    }
    return values;
}

// What the wait shows after the texts: the prompt, a cue, or nothing.
std::string_view waitMark(Wait wait)
{
    switch (wait) {
        case Wait::kLine:
            return "? ";
        case Wait::kKey:
        case Wait::kPause:
        case Wait::kFrame:
            return kKeyCue;
        case Wait::kTimedPause:
            break;
    }
    return {};
}

}  // namespace

std::string Transcript::write(const Reading& reading, std::string_view lines, bool block)
{
    std::string out;
    bool closed = false;
    if (midLine_) {
        out += '\n';
        midLine_ = false;
        closed = true;
    }
    // After an open "? " a new screen gets two line ends, one closing the prompt and one for the
    // empty line; with echoElsewhere_ it gets only the first. The very first output gets neither.
    if (block && wroteAny_ && !(closed && echoElsewhere_)) out += '\n';
    out += lines;
    const std::string_view mark = marks_ ? waitMark(reading.wait) : std::string_view{};
    out += mark;
    midLine_ = !mark.empty();
    wroteAny_ = true;
    return out;
}

std::string Transcript::atWait(const Reading& reading)
{
    const std::optional<Wait> before = lastWait_;
    lastWait_ = reading.wait;
    if (!reading.cleared) {
        const std::string lines = spokenLines(reading, reading.fresh);
        // The title's frames: its wait already stands.
        if (lines.empty() && before == reading.wait) return {};
        return write(reading, lines, false);
    }
    std::string lines = spokenLines(reading);
    if (reading.wait == Wait::kLine) {
        // A menu that comes back as it was: its name and what changed.
        const auto known = menu(reading);
        const std::string name = readingName(reading);
        std::vector<std::string> values = statusValues(reading);
        // Values are compared by position. Equal identities mean the same status texts in the same
        // order, so known->values[v] exists once the menu was written. With "3", "5" stored and
        // "4", "5" now, only the first field follows the name.
        if (known->written && !name.empty()) {
            std::string changed = name + '\n';
            std::size_t v = 0;
            for (const ReadText& text : reading.texts) {
                if (text.role != Role::kStatus) continue;
                if (known->values[v] != text.value) changed += spokenText(text) + '\n';
                ++v;
            }
            lines = std::move(changed);
        }
        known->values = std::move(values);
        known->written = true;
    }
    return write(reading, lines, true);
}

std::vector<Transcript::Menu>::iterator Transcript::menu(const Reading& reading)
{
    const std::string identity = menuIdentity(reading);
    for (auto it = menus_.begin(); it != menus_.end(); ++it) {
        if (it->identity == identity) return it;
    }
    // The iterator is good only until the next menu is added, since push_back may move the list.
    menus_.push_back(Menu{identity, {}, false});
    return menus_.end() - 1;
}

std::string Transcript::again(const Reading& reading)
{
    if (reading.wait == Wait::kLine) {
        const auto known = menu(reading);
        // The whole menu is about to be written, so its next return is compared with these values.
        known->values = statusValues(reading);
        known->written = true;
    }
    return write(reading, spokenLines(reading), true);
}

std::string Transcript::finish()
{
    if (!midLine_) return {};
    midLine_ = false;
    return "\n";
}

}  // namespace ruhalo::plain
