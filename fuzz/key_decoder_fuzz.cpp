// Anything a front end can hand the key decoder: bytes (UTF-8 whole, cut
// anywhere or invalid), Esc followed by anything, the decoder's key codes and
// codes beyond them (those the terminal maps ncurses' onto), pauses in the input,
// huge pastes. Out must come only keystrokes the keyboard queue takes, a
// bounded number per value, and nothing may stay held once the input pauses:
// the front end would wait on it. The same input goes to a decoder that
// reads the sequences itself, as plain text's does.
//
// Input: 0xFF then two bytes is a key code from input::code::kFirst on (past
// kFirstDefined too);
// 0xFE is a pause (idle); 0xFD then a byte is that byte; 0xFC then a byte is
// that code page 437 character sent whole in UTF-8; 0xFB then two bytes
// repeats the next byte that many times, up to 4095 (a paste); any other byte is itself.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/cp437.hpp"
#include "console/keys.hpp"
#include "frontends/keys/key_decoder.hpp"

namespace ruhalo::input {
namespace {

[[noreturn]] void fail(const char* what, int code)
{
    std::fprintf(stderr, "key decoder fuzz: %s (after code %d)\n", what, code);
    std::abort();
}

void check(const std::vector<KeyEvent>& out, std::size_t most, int code)
{
    if (out.size() > most) fail("too many events for one value", code);
    for (const KeyEvent& event : out) {
        const std::string& k = event.keystroke;
        if (event.kind != KeyEvent::Kind::kKeystroke) {
            if (!k.empty()) fail("a keystroke on an event that is none", code);
            continue;
        }
        const bool character = k.size() == 1 && k[0] != '\0';
        const bool extendedKey = k.size() == 2 && k[0] == '\0';
        if (!character && !extendedKey) fail("a keystroke the queue cannot take", code);
    }
}

class Driver {
public:
    explicit Driver(bool sequences) : sequences_(sequences)
    {
        if (sequences) decoder_.readSequences();
        // As the terminal defines them: codes ncurses hands out when it runs.
        decoder_.defineCode(code::kFirstDefined + 0x401, key::extended(key::kCtrlLeft));
        decoder_.defineCode(code::kFirstDefined + 0x402, key::extended(key::kCtrlRight));
        decoder_.defineCode(code::kFirstDefined + 0x403, key::extended(key::kCtrlEnd));
    }

    void feed(int code)
    {
        const bool wasHolding = decoder_.holding();
        out_.clear();
        decoder_.feed(code, out_);
        check(out_, 2, code);
        if (!decoder_.holding() && decoder_.awaitingRest())
            fail("awaits the rest of nothing", code);
        // Printable ASCII on a decoder that holds nothing is that character.
        if (!wasHolding && code >= 32 && code < 127 && code != 27 &&
            !(out_.size() == 1 && out_[0].keystroke == std::string(1, char(code)))) {
            fail("a printable character lost or changed", code);
        }
    }

    void idle()
    {
        out_.clear();
        decoder_.idle(out_);
        // As typed (the sequences read), Esc and O with nothing after them
        // are those two keys.
        check(out_, sequences_ ? 2 : 1, -1);
        if (decoder_.holding()) fail("still holding input after a pause", -1);
    }

    // A code page 437 character in UTF-8 on a decoder that holds nothing is that character.
    void whole(std::uint8_t code)
    {
        if (code < 32) return;  // the symbols of the control codes are no keys
        idle();
        std::string bytes;
        cp437::appendUtf8(bytes, cp437::toUnicode(code));
        std::vector<KeyEvent> all;
        for (unsigned char b : bytes) {
            feed(b);
            all.insert(all.end(), out_.begin(), out_.end());
        }
        if (code < 127) return;  // ASCII: checked by feed
        if (all.size() != 1 || all[0].keystroke != std::string(1, char(code)))
            fail("a whole character lost or changed", code);
    }

private:
    bool sequences_;
    KeyDecoder decoder_;
    std::vector<KeyEvent> out_;
};

void run(const std::uint8_t* data, std::size_t size, bool sequences)
{
    Driver driver{sequences};
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = data[i];
        if (b == 0xFF && i + 2 < size) {
            driver.feed(code::kFirst + ((data[i + 1] << 8 | data[i + 2]) % 0x1000));
            i += 2;
        } else if (b == 0xFE) {
            driver.idle();
        } else if (b == 0xFD && i + 1 < size) {
            driver.feed(data[++i]);
        } else if (b == 0xFC && i + 1 < size) {
            driver.whole(data[++i]);
        } else if (b == 0xFB && i + 3 < size) {
            const int times = (data[i + 1] << 8 | data[i + 2]) % 4096;
            for (int t = 0; t < times; ++t) driver.feed(data[i + 3]);
            i += 3;
        } else {
            driver.feed(b);
        }
    }
    driver.idle();
}

}  // namespace
}  // namespace ruhalo::input

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (const bool sequences : {false, true}) ruhalo::input::run(data, size, sequences);
    return 0;
}
