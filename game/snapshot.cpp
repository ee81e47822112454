#include "game/snapshot.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace ruhalo {

namespace {

// The first line names the form and its version: another version's snapshot
// is not read.
constexpr std::string_view kHeader = "ruhalo-snapshot 1\n";

// Past every count a game reaches (the money grows by at most a few thousand
// a day) and below where a float stops holding whole numbers apart by much.
constexpr float kLarge = 1e10f;

// A number and the values a game can give it: whole numbers from least to
// most, or for a flag only kNo and kYes.
struct NumberField {
    std::string_view name;
    float GameState::*field;
    float least = 0;
    float most = kLarge;
    bool flag = false;
};
struct TextField {
    std::string_view name;
    std::string GameState::*field;
};

// Every field of the record, in the order written.
constexpr NumberField kNumbers[] = {
    {"money", &GameState::money},
    {"henchmen", &GameState::henchmen},
    {"incomeSources", &GameState::incomeSources},
    {"mafiosoRating", &GameState::mafiosoRating},
    {"day", &GameState::day, 1},
    {"tobaccoShare", &GameState::tobaccoShare, kNo, kYes, true},
    {"ownsParlour", &GameState::ownsParlour, kNo, kYes, true},
    {"donJailed", &GameState::donJailed, kNo, kYes, true},
    {"pizzeriaPays", &GameState::pizzeriaPays, kNo, kYes, true},
    {"barPays", &GameState::barPays, kNo, kYes, true},
    {"noodlesPay", &GameState::noodlesPay, kNo, kYes, true},
    {"ownsDog", &GameState::ownsDog, kNo, kYes, true},
    // The fights start at 60 and take 20 a hit.
    {"dogHp", &GameState::dogHp, 0, 60},
    {"bulldogHp", &GameState::bulldogHp, 0, 60},
    // Draws of 7, 4, 3 and 3.
    {"eventRoll", &GameState::eventRoll, 0, 6},
    {"heistRoll", &GameState::heistRoll, 0, 3},
    {"dogRoll", &GameState::dogRoll, 0, 2},
    {"bulldogRoll", &GameState::bulldogRoll, 0, 2},
    // The title's loops: five frames, rows 2 to 21, five phases (each one past its end).
    {"titleFrame", &GameState::titleFrame, 0, 6},
    {"titleRow", &GameState::titleRow, 0, 22},
    {"titlePhase", &GameState::titlePhase, 0, 4},
};
constexpr TextField kTexts[] = {
    {"titleStars", &GameState::titleStars},
    {"choice", &GameState::choice},
    {"bankChoice", &GameState::bankChoice},
    {"clubChoice", &GameState::clubChoice},
    {"hireChoice", &GameState::hireChoice},
    {"tobaccoChoice", &GameState::tobaccoChoice},
    {"pizzeriaChoice", &GameState::pizzeriaChoice},
    {"pizzeriaPaidChoice", &GameState::pizzeriaPaidChoice},
    {"pizzeriaStayChoice", &GameState::pizzeriaStayChoice},
    {"barChoice", &GameState::barChoice},
    {"barLoungeChoice", &GameState::barLoungeChoice},
    {"noodleChoice", &GameState::noodleChoice},
    {"backRoomChoice", &GameState::backRoomChoice},
    {"parlourChoice", &GameState::parlourChoice},
    {"noodleLoungeChoice", &GameState::noodleLoungeChoice},
    {"policeChoice", &GameState::policeChoice},
    {"hotelChoice", &GameState::hotelChoice},
    {"dogOfferChoice", &GameState::dogOfferChoice},
    {"fightFeeChoice", &GameState::fightFeeChoice},
    {"fightChoice", &GameState::fightChoice},
};
constexpr std::size_t kNumberCount = sizeof kNumbers / sizeof kNumbers[0];
constexpr std::size_t kTextCount = sizeof kTexts / sizeof kTexts[0];
// The screen, the generator and the colour come first.
constexpr std::size_t kFieldCount = 3 + kNumberCount + kTextCount;
static_assert(kFieldCount <= 64, "the fields seen are kept as bits");

constexpr char kHex[] = "0123456789abcdef";
// Whole numbers of this size or more are written as bits (floats hold every
// whole number below it).
constexpr long kWholeLimit = 16777216;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void appendWhole(std::string& out, long value)
{
    if (value < 0) {
        out += '-';
        value = -value;
    }
    char digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n > 0) out += digits[--n];
}

// Digits, '-' first for a negative; nothing else, and below the limit.
bool readWhole(std::string_view text, long& value)
{
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) text.remove_prefix(1);
    if (text.empty() || text.size() > 8) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value >= kWholeLimit) return false;
    if (negative) value = -value;
    return true;
}

// A whole number as itself, any other value as '#' and its 32 bits in hex:
// either way exact.
void appendNumber(std::string& out, float value)
{
    if (std::fabs(value) < static_cast<float>(kWholeLimit) && value == std::trunc(value) &&
        !std::signbit(value == 0 ? value : 1.0f)) {
        appendWhole(out, static_cast<long>(value));
        return;
    }
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    out += '#';
    for (int shift = 28; shift >= 0; shift -= 4) out += kHex[(bits >> shift) & 15];
}

bool readNumber(std::string_view text, float& value)
{
    if (text.empty() || text[0] != '#') {
        long whole = 0;
        if (!readWhole(text, whole)) return false;
        value = static_cast<float>(whole);
        return true;
    }
    if (text.size() != 9) return false;
    std::uint32_t bits = 0;
    for (char c : text.substr(1)) {
        const int digit = hexDigit(c);
        if (digit < 0) return false;
        bits = bits << 4 | static_cast<std::uint32_t>(digit);
    }
    std::memcpy(&value, &bits, sizeof value);
    return std::isfinite(value);
}

// Printable ASCII stays; blanks, other bytes and '%' as %XX.
void appendText(std::string& out, std::string_view text)
{
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0x20 && byte < 0x7F && c != '%') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
}

bool readText(std::string_view text, std::string& value)
{
    value.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte <= 0x20 || byte >= 0x7F) return false;
        if (text[i] != '%') {
            value += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return false;
        const int high = hexDigit(text[i + 1]);
        const int low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0) return false;
        value += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

void appendName(std::string& out, std::string_view name)
{
    out += name;
    out += '=';
}

}  // namespace

std::string saveSnapshot(const Game& game, Next screen)
{
    const GameState& s = game.state;
    std::string out{kHeader};
    appendName(out, "screen");
    out += screenName(screen);
    out += "\nrandom=";
    appendWhole(out, static_cast<long>(game.console.randomState()));
    out += "\ncolor=";
    appendWhole(out, game.console.color());
    out += '\n';
    for (const auto& number : kNumbers) {
        appendName(out, number.name);
        appendNumber(out, s.*number.field);
        out += '\n';
    }
    for (const auto& text : kTexts) {
        appendName(out, text.name);
        appendText(out, s.*text.field);
        out += '\n';
    }
    return out;
}

Next restoreSnapshot(Game& game, std::string_view text)
{
    if (text.size() > kSnapshotLimit || text.substr(0, kHeader.size()) != kHeader) return {};
    text.remove_prefix(kHeader.size());

    GameState state;
    Next screen;
    long random = 0;
    long color = 0;
    std::uint64_t seen = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) return {};  // cut short
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return {};
        const std::string_view name = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);

        // The field's place among all of them, and its value read.
        std::size_t index = kFieldCount;
        bool read = false;
        if (name == "screen") {
            index = 0;
            for (const auto& named : allScreens()) {
                if (named.name == value) screen = named.screen;
            }
            read = static_cast<bool>(screen);
        } else if (name == "random") {
            index = 1;
            read = readWhole(value, random) && random >= 0;
        } else if (name == "color") {
            index = 2;
            read = readWhole(value, color) && color >= 0 && color <= 15;
        }
        for (std::size_t i = 0; i < kNumberCount && index == kFieldCount; ++i) {
            if (kNumbers[i].name != name) continue;
            index = 3 + i;
            read = readNumber(value, state.*kNumbers[i].field);
        }
        for (std::size_t i = 0; i < kTextCount && index == kFieldCount; ++i) {
            if (kTexts[i].name != name) continue;
            index = 3 + kNumberCount + i;
            read = readText(value, state.*kTexts[i].field);
        }
        const std::uint64_t bit = std::uint64_t{1} << index;
        if (!read || (seen & bit) != 0) return {};
        seen |= bit;
    }
    if (seen != (kFieldCount == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << kFieldCount) - 1)) {
        return {};
    }

    // Values no game can give its fields.
    for (const auto& number : kNumbers) {
        const float value = state.*number.field;
        const bool fits = number.flag ? value == kNo || value == kYes
                                      : value >= number.least && value <= number.most &&
                                            value == std::trunc(value);
        if (!fits) return {};
    }

    game.state = std::move(state);
    game.console.setRandomState(static_cast<std::uint32_t>(random));
    game.console.setColor(static_cast<int>(color));
    return screen;
}

}  // namespace ruhalo
