// The character set of the plain lines: UTF-8 in a UTF-8 locale, otherwise the
// locale's own set through iconv, and in the C and POSIX locales (ASCII) a
// table of our own for the characters of code page 437.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace ruhalo::plain {

// A character of code page 437 in ASCII: its letter without the accent (ä is
// a, Ö is O), a close stand-in for the rest (½ is 1/2, ─ is -), "?" when none.
std::string_view asciiOf(char32_t ch);

// The character set a locale's name carries ("sv_FI.UTF-8@euro" is "UTF-8"),
// empty when it names none.
std::string_view codesetOfName(std::string_view locale);
// The locale name LC_CTYPE takes from the environment: the first of LC_ALL,
// LC_CTYPE and LANG that is set and not empty.
std::string_view ctypeName(std::string_view lcAll, std::string_view lcCtype, std::string_view lang);
// Whether a name whose locale is missing still promises a UTF-8 terminal.
bool namesUtf8(std::string_view locale);

class Charset {
public:
    enum class Kind { kUtf8, kAscii, kIconv };

    // The set named by nl_langinfo(CODESET), as the program's locale has it.
    static Charset ofLocale();
    // Sets LC_CTYPE from the environment and gives its set. A locale that is
    // named but not installed (setlocale fails) and whose name says UTF-8
    // gets C.UTF-8 in its place: the terminal is UTF-8, as tmux and less take it.
    static Charset ofEnvironment();
    explicit Charset(std::string_view codeset);  // "UTF-8", "ANSI_X3.4-1968", "ISO-8859-1"
    ~Charset();
    Charset(Charset&& other) noexcept;
    Charset& operator=(Charset&&) = delete;
    Charset(const Charset&) = delete;

    Kind kind() const { return kind_; }

    // UTF-8 text in this set: a character the set lacks becomes its
    // transliteration, never a byte the set has no character for.
    std::string encode(std::string_view utf8);
    // Bytes in this set as UTF-8; a sequence the set does not know becomes U+FFFD.
    // In ASCII, UTF-8 is taken as it comes (a UTF-8 terminal under LANG=C).
    std::string decode(std::string_view bytes);
    // The same for input that comes in pieces (iconv sets only; UTF-8 is
    // decoded by the reader itself): the start of a character cut off at the
    // end of a piece waits for the next one, or becomes U+FFFD at the end of
    // the line (`last`). At most a character's bytes are ever held.
    std::string decodePart(std::string_view bytes, bool last);

private:
    Kind kind_ = Kind::kAscii;
    iconv_t out_;       // UTF-8 to the set, with transliteration
    iconv_t in_;        // the set to UTF-8
    std::string held_;  // the start of a character, for decodePart
};

}  // namespace ruhalo::plain
