// What a screen says, as its screens print it: each text with what it is, in
// the screen's order, and the kind of wait that follows. The display port
// gets it with every wait, beside the grid, for the front ends that read a
// screen out rather than show it (plain lines, a screen reader's text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ruhalo {

// What the game waits for each time it stops to read the keyboard.
// The values are fixed: the page's script gets them by number.
enum class Wait {
    kLine = 0,        // the typed-line prompt, once per "? "
    kKey = 1,         // a key wait: the key is used up
    kPause = 2,       // a pause without a time limit: the key stays queued
    kTimedPause = 3,  // the one-second pause
    kFrame = 4,       // the title's wait for its next frame
    kOver = 5,        // the game has ended: nothing more is waited for
};

enum class Role {
    kMessage,     // what the screen tells: a message, the news
    kChoice,      // a menu entry, with the key that chooses it
    kStatus,      // a status field: a label and its value
    kCaption,     // a caption of the picture: the map's buildings
    kDecoration,  // the picture itself: blocks, the banner, the stars
    kPrompt,      // the prompt's "? "
    kTyped,       // the line typed at the prompt, once it is ended
};

struct ReadText {
    Role role = Role::kMessage;
    std::string text;   // UTF-8, as the screen shows it, its outer blanks dropped
                        // (a choice's begins with its key and " = ")
    std::string value;  // a status field's value, in the numeric output form
    bool operator==(const ReadText&) const = default;
};

struct Reading {
    std::vector<ReadText> texts;  // since the screen was last cleared
    std::string name;             // what names the screen, where no text of it does
    std::size_t fresh = 0;        // the first text printed since the wait before
    bool cleared = true;          // the screen was cleared since the wait before
    Wait wait = Wait::kFrame;
};

// The texts that say something, from `first` on, as lines (each ended by a
// line feed) to be spoken or shown on a braille line: the choices together,
// each on its line, where the first of them stands; status fields as "label
// value"; no captions (the map's choices name the same places), no
// decoration, no prompt; the grave accents that mark a word dropped and runs
// of blanks made one. `fieldMark` comes before each status field's line (a
// page tells them apart by it).
std::string spokenLines(const Reading& reading, std::size_t first = 0,
                        std::string_view fieldMark = {});

// One line of what a wait tells, with the role of the text it comes from.
struct SpokenLine {
    Role role = Role::kMessage;
    std::string text;
    bool operator==(const SpokenLine&) const = default;
};

// What is new at a wait, to be told once: plain text writes it, a page's
// live region says it.
struct Announcement {
    std::vector<SpokenLine> lines;
    // The lines begin a new screen (plain text parts it from the one before).
    bool fresh = false;
    // The wait is the one already told (the title's next frame): nothing at
    // all to tell, not even that it waits.
    bool same = false;
    // False where the game ends in this wait without waiting for anything
    // (the key that ends it was already there): nothing to cue.
    bool waits = true;
    bool operator==(const Announcement&) const = default;
};

// The lines of spokenLines, each with its role.
std::vector<SpokenLine> spokenList(const Reading& reading, std::size_t first = 0);

// How a listener asked the returns to be told.
struct TellerOptions {
    // A menu come back tells its name and what changed, not its choices.
    bool brief = false;
};

// The one rule of what each wait tells: a new screen whole; a screen the
// game added to, what it added; a menu that comes back as it was told, its
// name, the status fields that changed, then its choices (not when brief);
// the same menu told again at once, unchanged and with nothing new from the
// player since (a line typed ahead of it, the Enter that ended a pause),
// nothing. It remembers the menus it told, by their texts.
class Teller {
public:
    explicit Teller(TellerOptions options = {}) : options_(options) {}
    void setOptions(TellerOptions options) { options_ = options; }

    // `input`: the player gave something new since the wait before began.
    Announcement atWait(const Reading& reading, bool input = true);
    // The current screen once more, whole (a listener's repeat request).
    Announcement again(const Reading& reading);

    // What it remembers, for a snapshot: each menu told, by a hash of its
    // texts, with its status values as told last.
    struct Menu {
        std::uint64_t identity = 0;
        std::vector<std::string> values;
        bool operator==(const Menu&) const = default;
    };
    const std::vector<Menu>& menus() const { return menus_; }
    std::optional<Wait> lastWait() const { return lastWait_; }
    std::uint64_t lastMenu() const { return lastMenu_; }
    void restore(std::vector<Menu> menus, std::optional<Wait> lastWait, std::uint64_t lastMenu)
    {
        menus_ = std::move(menus);
        lastWait_ = lastWait;
        lastMenu_ = lastMenu;
    }

private:
    Menu& menu(const Reading& reading, bool& known);
    TellerOptions options_;
    std::vector<Menu> menus_;
    std::optional<Wait> lastWait_;
    // The menu the wait before told, if it was one (0: none).
    std::uint64_t lastMenu_ = 0;
};

// One text as those lines have it.
std::string spokenText(const ReadText& text);

// What names the screen in a line: its name, or else its first message.
std::string readingName(const Reading& reading);

// The block and shade characters (█ ▀ ▄ ▌ ▐ ░ ▒ ▓) as code page 437 codes:
// pictures, not text.
bool isBlockOrShade(unsigned char code);

}  // namespace ruhalo
