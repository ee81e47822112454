#include "game/snapshot.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ruhalo {

namespace {

// The first line names the form and its version: another version's snapshot
// is not read.
constexpr std::string_view kHeader = "ruhalo-snapshot 1";

// clang-format off
#define RUHALO_SNAPSHOT_NUMBERS(X) \
    X(money) X(henchmen) X(incomeSources) X(mafiosoRating) X(day) X(tobaccoShare) \
    X(ownsParlour) X(donJailed) X(pizzeriaPays) X(barPays) X(noodlesPay) X(ownsDog) \
    X(dogHp) X(bulldogHp) X(eventRoll) X(heistRoll) X(dogRoll) X(bulldogRoll) \
    X(titleFrame) X(titleRow) X(titlePhase)
#define RUHALO_SNAPSHOT_TEXTS(X) \
    X(titleStars) X(choice) X(bankChoice) X(clubChoice) X(hireChoice) X(tobaccoChoice) \
    X(pizzeriaChoice) X(pizzeriaPaidChoice) X(pizzeriaStayChoice) X(barChoice) \
    X(barLoungeChoice) X(noodleChoice) X(backRoomChoice) X(parlourChoice) \
    X(noodleLoungeChoice) X(policeChoice) X(hotelChoice) X(dogOfferChoice) \
    X(fightFeeChoice) X(fightChoice)
// clang-format on

constexpr char kHex[] = "0123456789abcdef";

void appendWhole(std::string& out, long value)
{
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// A whole number below 2^24 as itself, any other value as its 32 bits in hex
// after '#': either way exact.
void appendNumber(std::string& out, float value)
{
    if (std::fabs(value) < 16777216.0f && value == std::trunc(value) &&
        !(value == 0 && std::signbit(value))) {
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
    const char* end = text.data() + text.size();
    if (!text.empty() && text[0] == '#') {
        std::uint32_t bits = 0;
        if (text.size() != 9) return false;
        const auto [ptr, error] = std::from_chars(text.data() + 1, end, bits, 16);
        if (error != std::errc{} || ptr != end) return false;
        std::memcpy(&value, &bits, sizeof value);
        return std::isfinite(value);
    }
    long whole = 0;
    const auto [ptr, error] = std::from_chars(text.data(), end, whole);
    if (error != std::errc{} || ptr != end || whole <= -16777216 || whole >= 16777216) return false;
    value = static_cast<float>(whole);
    return true;
}

// Printable ASCII stays; every other byte, and '%', as %XX.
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
        unsigned code = 0;
        if (i + 2 >= text.size()) return false;
        const auto [ptr, error] =
            std::from_chars(text.data() + i + 1, text.data() + i + 3, code, 16);
        if (error != std::errc{} || ptr != text.data() + i + 3) return false;
        value += static_cast<char>(code);
        i += 2;
    }
    return true;
}

bool readWhole(std::string_view text, long low, long high, long& value)
{
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    return error == std::errc{} && ptr == end && value >= low && value <= high;
}

}  // namespace

std::string saveSnapshot(const Game& game, Next screen)
{
    const GameState& s = game.state;
    std::string out{kHeader};
    out += "\nscreen=";
    out += screenName(screen);
    out += "\nrandom=";
    appendWhole(out, static_cast<long>(game.console.randomState()));
    out += "\ncolor=";
    appendWhole(out, game.console.color());
#define RUHALO_SAVE_NUMBER(field) \
    out += "\n" #field "=";       \
    appendNumber(out, s.field);
#define RUHALO_SAVE_TEXT(field) \
    out += "\n" #field "=";     \
    appendText(out, s.field);
    RUHALO_SNAPSHOT_NUMBERS(RUHALO_SAVE_NUMBER)
    RUHALO_SNAPSHOT_TEXTS(RUHALO_SAVE_TEXT)
#undef RUHALO_SAVE_NUMBER
#undef RUHALO_SAVE_TEXT
    out += '\n';
    return out;
}

Next restoreSnapshot(Game& game, std::string_view text)
{
    if (text.substr(0, kHeader.size() + 1) != std::string{kHeader} + "\n") return {};
    text.remove_prefix(kHeader.size() + 1);

    GameState state;
    Next screen;
    long random = -1;
    long color = -1;
    std::vector<std::string_view> seen;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) return {};  // cut short
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return {};
        const std::string_view name = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        for (std::string_view before : seen) {
            if (before == name) return {};
        }
        seen.push_back(name);
        bool read = false;
        if (name == "screen") {
            for (const auto& named : allScreens()) {
                if (named.name == value) screen = named.screen;
            }
            read = static_cast<bool>(screen);
        } else if (name == "random") {
            read = readWhole(value, 0, 0xFFFFFF, random);
        } else if (name == "color") {
            read = readWhole(value, 0, 15, color);
        }
#define RUHALO_READ_NUMBER(field) else if (name == #field) read = readNumber(value, state.field);
#define RUHALO_READ_TEXT(field) else if (name == #field) read = readText(value, state.field);
        RUHALO_SNAPSHOT_NUMBERS(RUHALO_READ_NUMBER)
        RUHALO_SNAPSHOT_TEXTS(RUHALO_READ_TEXT)
#undef RUHALO_READ_NUMBER
#undef RUHALO_READ_TEXT
        if (!read) return {};
    }
#define RUHALO_COUNT(field) +1
    constexpr std::size_t kFields =
        3 RUHALO_SNAPSHOT_NUMBERS(RUHALO_COUNT) RUHALO_SNAPSHOT_TEXTS(RUHALO_COUNT);
#undef RUHALO_COUNT
    if (seen.size() != kFields) return {};

    game.state = std::move(state);
    game.console.setRandomState(static_cast<std::uint32_t>(random));
    game.console.setColor(static_cast<int>(color));
    return screen;
}

}  // namespace ruhalo
