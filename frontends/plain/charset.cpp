/*
 * Converts text between UTF-8 and the character set of a terminal. A Charset settles its kind when
 * built: UTF-8, ASCII with the spellings of asciiOf(), or another set through two iconv
 * descriptors, one for each direction, which the object owns. encode() works character by
 * character, so one that cannot be converted costs only itself. decode() takes a whole text, while
 * decodePart() takes a stream in pieces, in order, and carries an iconv set's unfinished character
 * and shift state from one to the next until the piece marked last.
 */
#include "frontends/plain/charset.hpp"

#include <langinfo.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "console/cp437.hpp"

namespace ruhalo::plain {

namespace {

const iconv_t kNone = reinterpret_cast<iconv_t>(-1);  // what iconv_open gives on failure

// Codes 128 to 255 of code page 437, in order.
constexpr std::array<std::string_view, 128> kAscii = {
    "C", "u",  "e",  "a",  "a", "a", "a", "c", "e", "e",  "e", "i",   "i",   "i", "A",  "A",
    "E", "ae", "AE", "o",  "o", "o", "u", "u", "y", "O",  "U", "c",   "L",   "Y", "Pt", "f",
    "a", "i",  "o",  "u",  "n", "N", "a", "o", "?", "-",  "-", "1/2", "1/4", "!", "<<", ">>",
    "#", "#",  "#",  "|",  "+", "+", "+", "+", "+", "+",  "|", "+",   "+",   "+", "+",  "+",
    "+", "+",  "+",  "+",  "-", "+", "+", "+", "+", "+",  "+", "+",   "+",   "=", "+",  "+",
    "+", "+",  "+",  "+",  "+", "+", "+", "+", "+", "+",  "+", "#",   "#",   "#", "#",  "#",
    "a", "ss", "G",  "pi", "S", "s", "u", "t", "F", "Th", "O", "d",   "oo",  "f", "e",  "n",
    "=", "+-", ">=", "<=", "|", "|", "/", "~", "o", ".",  ".", "v",   "n",   "2", "#",  " ",
};

bool sameName(std::string_view a, std::string_view b)
{
    // Folds only a to z, by hand, so the result does not depend on the locale that is being worked
    // out.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

constexpr std::size_t kFailed = static_cast<std::size_t>(-1);  // iconv's failure, errno says why

// As much of the input as one buffer of output holds; iconv's result.
std::size_t convertSome(iconv_t cd, char*& src, std::size_t& left, std::string& out)
{
    char buffer[256];
    char* dst = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t done = iconv(cd, &src, &left, &dst, &room);
    // Appended on failure too: what iconv converted before it stopped is in the buffer, and src
    // and left already stand past it.
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    return done;
}

// The bytes that end a shifted state (a stateful set's return to its start).
void endShiftState(iconv_t cd, std::string& out)
{
    char buffer[64];
    char* dst = buffer;
    std::size_t room = sizeof buffer;
    // With no input but a buffer, iconv writes the return to the start state and resets the
    // descriptor. A set without shift states writes nothing.
    iconv(cd, nullptr, nullptr, &dst, &room);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
}

// Runs one whole conversion; false when the input holds a sequence it cannot take.
bool convert(iconv_t cd, std::string_view in, std::string& out)
{
    // An earlier conversion that failed may have left the descriptor shifted, so each one starts
    // from a reset.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    while (left > 0) {
        // E2BIG only means the 256-byte buffer is full, and the next round goes on from src. On
        // any other error out keeps the part already converted, which the caller has to discard.
        if (convertSome(cd, src, left, out) == kFailed && errno != E2BIG) return false;
    }
    endShiftState(cd, out);
    return true;
}

}  // namespace

std::string_view asciiOf(char32_t ch)
{
    // Gives the returned one-character views storage that outlives the call; the length is
    // explicit, so NUL works too.
    static constexpr std::array<char, 128> kSelf = [] {
        std::array<char, 128> a{};
        for (int i = 0; i < 128; ++i) a[i] = static_cast<char>(i);
        return a;
    }();
    if (ch < 128) return {&kSelf[ch], 1};
    // The table starts at code 128, so a lower code would index before it and gets "?" instead. é
    // is code 130, entry 2, "e".
    if (const auto code = cp437::fromUnicode(ch); code && *code >= 128) return kAscii[*code - 128];
    return "?";
}

std::string_view codesetOfName(std::string_view locale)
{
    const std::size_t dot = locale.find('.');
    if (dot == std::string_view::npos) return {};
    const std::string_view codeset = locale.substr(dot + 1);
    // Without an '@' the search gives npos and substr() takes the rest. "de_DE.ISO-8859-15@euro"
    // gives "ISO-8859-15", as a view into the caller's text.
    return codeset.substr(0, codeset.find('@'));
}

std::string_view ctypeName(std::string_view lcAll, std::string_view lcCtype, std::string_view lang)
{
    // The order in which POSIX consults the variables; one that is set but empty counts as unset.
    return !lcAll.empty() ? lcAll : !lcCtype.empty() ? lcCtype : lang;
}

bool namesUtf8(std::string_view locale)
{
    const std::string_view codeset = codesetOfName(locale);
    return sameName(codeset, "UTF-8") || sameName(codeset, "UTF8");
}

Charset Charset::ofLocale()
{
    // Asks the locale in force, so setlocale() has to come first: until then a program runs in the
    // "C" locale.
    return Charset{nl_langinfo(CODESET)};
}

Charset Charset::ofEnvironment()
{
    // Fails when the system lacks the locale the variables name. The name may still tell that the
    // terminal takes UTF-8; if it does not, the locale is unchanged and ofLocale() reads that.
    if (std::setlocale(LC_CTYPE, "") == nullptr) {
        const auto variable = [](const char* name) {
            const char* value = std::getenv(name);
            return value ? std::string_view{value} : std::string_view{};
        };
        if (namesUtf8(ctypeName(variable("LC_ALL"), variable("LC_CTYPE"), variable("LANG")))) {
            std::setlocale(LC_CTYPE, "C.UTF-8");
            return Charset{"UTF-8"};
        }
    }
    return ofLocale();
}

Charset::Charset(std::string_view codeset) : out_(kNone), in_(kNone)
{
    if (sameName(codeset, "UTF-8") || sameName(codeset, "UTF8")) {
        kind_ = Kind::kUtf8;
        return;
    }
    if (sameName(codeset, "ANSI_X3.4-1968") || sameName(codeset, "ASCII") ||
        sameName(codeset, "US-ASCII") || codeset.empty()) {
        kind_ = Kind::kAscii;
        return;
    }
    const std::string name{codeset};
    // //TRANSLIT lets iconv put a similar character for one the set lacks, and is asked for only
    // on the way out.
    out_ = iconv_open((name + "//TRANSLIT").c_str(), "UTF-8");
    in_ = iconv_open("UTF-8", name.c_str());
    // When just one descriptor opens, the kind is ASCII and the open one stays unused until the
    // destructor, which tests each by itself.
    kind_ = out_ != kNone && in_ != kNone ? Kind::kIconv : Kind::kAscii;
}

Charset::Charset(Charset&& other) noexcept
    : kind_(other.kind_), out_(other.out_), in_(other.in_), held_(std::move(other.held_))
{
    // The source must give the descriptors up, or both destructors would close them.
    other.out_ = kNone;
    other.in_ = kNone;
}

Charset::~Charset()
{
    if (out_ != kNone) iconv_close(out_);
    if (in_ != kNone) iconv_close(in_);
}

std::string Charset::encode(std::string_view utf8)
{
    if (kind_ == Kind::kUtf8) return std::string{utf8};
    std::string out;
    while (!utf8.empty()) {
        char32_t ch = 0;
        const std::size_t len = cp437::decodeUtf8(utf8, ch);
        if (ch < 128) {
            out += static_cast<char>(ch);
        } else if (kind_ == Kind::kIconv) {
            std::string converted;
            // convert() starts and ends in the set's start state for each character, so the ASCII
            // bytes added directly between them are not read as shifted.
            if (convert(out_, utf8.substr(0, len), converted)) {
                out += converted;
            } else {
                out += asciiOf(ch);
            }
        } else {
            out += asciiOf(ch);
        }
        utf8.remove_prefix(len);
    }
    return out;
}

std::string Charset::decode(std::string_view bytes)
{
    if (kind_ == Kind::kIconv) {
        // The whole at once first: byte by byte would cut multibyte sets.
        std::string out;
        if (convert(in_, bytes, out)) return out;
        // The failed try left the text before the bad sequence in out; the loop starts over from
        // the first byte and would add it twice.
        out.clear();
        // A sequence the set does not know: take the bytes one by one.
        for (char byte : bytes) {
            std::string one;
            if (convert(in_, std::string_view{&byte, 1}, one)) {
                out += one;
            } else {
                cp437::appendUtf8(out, 0xFFFD);
            }
        }
        return out;
    }
    // UTF-8, and ASCII, which takes UTF-8 as it comes: each valid sequence
    // passes, any other byte becomes U+FFFD.
    std::string out;
    while (!bytes.empty()) {
        char32_t ch = 0;
        const std::size_t len = cp437::decodeUtf8(bytes, ch);
        cp437::appendUtf8(out, ch);
        bytes.remove_prefix(len);
    }
    return out;
}

std::string Charset::decodePart(std::string_view bytes, bool last)
{
    if (kind_ != Kind::kIconv) return decode(bytes);
    std::string in = held_ + std::string{bytes};
    held_.clear();
    std::string out;
    char* src = in.data();
    std::size_t left = in.size();
    while (left > 0) {
        // No reset comes first, unlike in convert(), because the shift state has to last from
        // piece to piece. A decode() on this object between two pieces would reset it.
        if (convertSome(in_, src, left, out) != kFailed || errno == E2BIG) continue;
        // EINVAL is an input that ends inside a character. In the last piece no rest can follow,
        // so its bytes are replaced below like invalid ones.
        if (errno == EINVAL && !last) {
            held_.assign(src, left);  // a character cut short: its rest comes next
            break;
        }
        cp437::appendUtf8(out, 0xFFFD);  // a sequence the set does not know
        // iconv stops at the start of the bad sequence, so stepping over one byte keeps the loop
        // moving and tries the next byte as a new start.
        ++src, --left;
    }
    // Puts the descriptor back in its start state, so that the next stream does not begin shifted.
    if (last) endShiftState(in_, out);
    return out;
}

}  // namespace ruhalo::plain
