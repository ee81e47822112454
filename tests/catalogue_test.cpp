// The languages: the choice from the environment's values, the lookup, the
// fit of every English row against its Finnish one, and the English game's
// key screens row by row.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/catalogue.hpp"
#include "console/cp437.hpp"
#include "scenario.hpp"
#include "screen_checks.hpp"

namespace ruhalo {
namespace {

using std::chrono::milliseconds;

const Catalogue* english()
{
    return findCatalogue("en");
}

TEST(Language, ChosenAsTheSystemsProgramsChooseIt)
{
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* chosen;  // "" for the Finnish game
    };
    const Case cases[] = {
        {"", "", "", "", ""},
        {"", "", "", "C", ""},
        {"", "", "", "POSIX", ""},
        {"", "", "", "C.UTF-8", ""},
        {"", "", "", "fi_FI.UTF-8", ""},
        {"", "", "", "de_DE.UTF-8", ""},
        {"", "", "", "en_US.UTF-8", "en"},
        {"", "", "", "en_GB", "en"},
        {"", "", "", "en_IE.UTF-8@euro", "en"},
        {"", "", "", "en", "en"},
        {"", "", "", "eng", ""},
        {"en", "", "", "", "en"},
        {"en", "", "", "fi_FI.UTF-8", "en"},
        {"en", "C", "", "", "en"},
        {"fi", "", "", "en_US.UTF-8", ""},
        {"de:en", "", "", "", "en"},
        {"fi:en", "", "", "", ""},
        {":en_GB:", "", "", "", "en"},
        {"de", "", "", "en_US.UTF-8", ""},  // LANGUAGE decides once set, as in gettext
        {"", "en_US.UTF-8", "", "fi_FI.UTF-8", "en"},
        {"", "fi_FI.UTF-8", "en_US.UTF-8", "en_US.UTF-8", ""},
        {"", "", "en_US.UTF-8", "fi_FI.UTF-8", "en"},
        {"", "", "C", "en_US.UTF-8", ""},
    };
    for (const Case& c : cases) {
        const Catalogue* chosen = chooseCatalogue(c.language, c.lcAll, c.lcMessages, c.lang);
        EXPECT_EQ(chosen ? chosen->language : "", std::string_view{c.chosen})
            << "LANGUAGE=" << c.language << " LC_ALL=" << c.lcAll << " LC_MESSAGES=" << c.lcMessages
            << " LANG=" << c.lang;
    }
}

TEST(Language, NoCatalogueIsTheFinnishTextItself)
{
    constexpr std::string_view id = N_(" Hommaa käteistä!");
    EXPECT_EQ(translate(nullptr, id).data(), id.data());
    EXPECT_EQ(translate(english(), id), " Get some cash!");
    const std::string_view unknown = "  ei tällaista riviä ";
    EXPECT_EQ(translate(english(), unknown).data(), unknown.data());
    EXPECT_EQ(translate(english(), ""), "");
}

TEST(Language, TheTableIsSortedForTheLookup)
{
    ASSERT_NE(english(), nullptr);
    const Catalogue& en = *english();
    ASSERT_GT(en.size, 100u);
    for (std::size_t i = 1; i < en.size; ++i) {
        EXPECT_LT(en.entries[i - 1].id, en.entries[i].id) << "entry " << i;
    }
}

// Every text each screen prints, in English: each screen on its own from a new
// game, with its first pause waited out (the attack screens print in two parts).
struct Lookup {
    bool found = false;
    bool zoned = false;
};
class Sweep : public LookupWatcher {
public:
    void lookedUp(std::string_view id, bool found, bool zoned) override
    {
        Lookup& l = seen[std::string{id}];
        l.found = l.found || found;
        l.zoned = l.zoned || zoned;
    }
    std::map<std::string, Lookup> seen;
};

const Sweep& everyScreenInEnglish()
{
    static const Sweep sweep = [] {
        Sweep watcher;
        for (const NamedScreen& named : allScreens()) {
            Scenario s{named.screen};
            s.console().setCatalogue(english());
            s.console().watchLookups(&watcher);
            s.run().wait(milliseconds{1000});
        }
        return watcher;
    }();
    return sweep;
}

bool hasLetters(std::string_view text)
{
    for (char c : text) {
        if (std::isalpha(static_cast<unsigned char>(c))) return true;
    }
    return false;
}

// The words of the front ends themselves, which no screen prints: the window's
// title and the page's bar.
const std::set<std::string> kFrontEndWords{
    "ruhalo",
    "Kirjoita ja paina Enter. End = Ctrl+N, F11 = koko näyttö.",
    "Napauta kuvaa: jatka, tai valikossa avaa näppäimistö.",
    "Tekstinäkymä",
    "Käännä laite vaakaan: kuva on silloin suurempi.",
    "Pelin ruutu",
    "Lisänäppäimet",
    "Vasemmalle",
    "Oikealle",
    "Askelpalautin",
    "Valinta: kirjoita ja paina Enter",
    "Jatka: paina näppäintä tai napauta",
    "Koko näyttö",
    "Peli päättyi. Aloita alusta",
    "Fontti: Terminus (OFL-1.1)",
    "Tallennettu peli oli vioittunut, joten uusi peli alkaa.",
    "suomeksi",
};

TEST(Language, EveryPrintedTextIsInTheCatalogueAndEveryEntryIsPrinted)
{
    const Sweep& sweep = everyScreenInEnglish();
    for (const auto& [id, lookup] : sweep.seen) {
        if (hasLetters(id)) {
            EXPECT_TRUE(lookup.found) << "no English for \"" << id << "\"";
        }
    }
    const Catalogue& en = *english();
    for (std::size_t i = 0; i < en.size; ++i) {
        const std::string id{en.entries[i].id};
        if (kFrontEndWords.count(id)) continue;
        EXPECT_TRUE(sweep.seen.count(id)) << "no screen prints \"" << id << "\"";
    }
}

// A row's texts: each run of characters after three or more blanks (or the
// row's start), by the column it starts at, counted in cells.
struct Piece {
    std::size_t column;
    std::string text;
};
std::vector<std::u32string> cellsOf(std::string_view row)
{
    std::vector<std::u32string> cells;
    char32_t ch = 0;
    while (std::size_t len = cp437::decodeUtf8(row, ch)) {
        cells.push_back(std::u32string(1, ch));
        row.remove_prefix(len);
    }
    return cells;
}
std::vector<Piece> piecesOf(std::string_view row)
{
    std::vector<Piece> pieces;
    std::size_t column = 0, blanks = 0;
    char32_t ch = 0;
    bool inPiece = false;
    while (std::size_t len = cp437::decodeUtf8(row, ch)) {
        ++column;
        if (ch == U' ') {
            ++blanks;
            if (blanks >= 3) inPiece = false;
        } else {
            if (!inPiece)
                pieces.push_back({column, {}});
            else if (blanks > 0)
                pieces.back().text += std::string(blanks, ' ');
            pieces.back().text += std::string{row.substr(0, len)};
            inPiece = true;
            blanks = 0;
        }
        row.remove_prefix(len);
    }
    return pieces;
}
std::vector<std::string> numbersOf(std::string_view text)
{
    std::vector<std::string> numbers;
    for (std::size_t i = 0; i < text.size();) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        const std::size_t end = text.find_first_not_of("0123456789", i);
        numbers.emplace_back(text.substr(i, end - i));
        i = end == std::string_view::npos ? text.size() : end;
    }
    return numbers;
}
// The key of a menu entry ("1 = ...", "Q = ..."), or nothing.
std::string menuKey(const std::string& piece)
{
    return piece.size() > 4 && piece.compare(1, 3, " = ") == 0 ? piece.substr(0, 1) : "";
}

TEST(Language, EveryEnglishRowFitsWhereItsFinnishRowDoes)
{
    const Sweep& sweep = everyScreenInEnglish();
    const Catalogue& en = *english();
    for (std::size_t i = 0; i < en.size; ++i) {
        const std::string_view fi = en.entries[i].id;
        const std::string_view text = en.entries[i].text;
        SCOPED_TRACE("\"" + std::string{fi} + "\" -> \"" + std::string{text} + "\"");
        const std::size_t fiCells = cellsOf(fi).size(), enCells = cellsOf(text).size();
        // The console shows code page 437 alone, and a row of 80 cells does not wrap.
        for (const auto& cell : cellsOf(text)) {
            EXPECT_TRUE(cp437::fromUnicode(cell[0]).has_value())
                << "U+" << std::hex << static_cast<int>(cell[0]);
        }
        EXPECT_LE(enCells, 80u);
        ASSERT_LE(fiCells, 80u);
        // The same texts at the same columns: the second building, the menu's
        // column, a label's second part; each ends before the next one starts.
        const auto fiPieces = piecesOf(fi), enPieces = piecesOf(text);
        ASSERT_EQ(enPieces.size(), fiPieces.size());
        for (std::size_t p = 0; p < fiPieces.size(); ++p) {
            EXPECT_EQ(enPieces[p].column, fiPieces[p].column) << "text " << p + 1;
            EXPECT_EQ(menuKey(enPieces[p].text), menuKey(fiPieces[p].text)) << "text " << p + 1;
        }
        EXPECT_EQ(numbersOf(text), numbersOf(fi));
        EXPECT_EQ(text.ends_with(' '), fi.ends_with(' ')) << "the trailing blank";
        // A label's number stays in its print zone of 14 columns.
        const auto seen = sweep.seen.find(std::string{fi});
        if (seen != sweep.seen.end() && seen->second.zoned) {
            EXPECT_EQ(enCells / 14, fiCells / 14) << "the number's zone";
        }
    }
}

// The English game on the screens a player sees most.
void expectRows(Scenario& s, const std::vector<std::string>& rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(printedRow(s, static_cast<int>(i) + 1), rows[i]) << "row " << i + 1;
    }
}

struct English {
    explicit English(Next first) : s{first} { s.console().setCatalogue(english()); }
    Scenario s;
};

TEST(EnglishGame, TheCityMap)
{
    English e{CityMap};
    Scenario& s = e.s;
    s.state().day = 12;
    s.state().money = 23500;
    s.state().henchmen = 31;
    s.run();
    expectRows(s, {
                      "                                               ",
                      "  ██████████████████      ██████████████       Day :     12 ",
                      "  █ Police Station █      █ Noodle Bar █       ",
                      "  ██████████████████      ██████████████       1 = To the police station",
                      "                                               ",
                      "                                               2 = To the noodle bar",
                      "  ████████████████        █████████████        ",
                      "  █ Markus's Bar █        █ Post Bank █        3 = To Markus's `bar`",
                      "  ████████████████        █████████████        ",
                      "                                               4 = To the post bank",
                      "                                               ",
                      "  ████████████████████    ████████████████     5 = To Giovanni's Pizza",
                      "  █ Giovanni's Pizza █    █ Mafioso Club █     ",
                      "  ████████████████████    ████████████████     6 = To the Mafioso Club",
                      "                                               ",
                      "  █████████████           ███████████████      7 = To the Hotel Luxus",
                      "  █ Warehouse █           █ Hotel Luxus █",
                      "  █████████████           ███████████████      8 = Next day",
                      "                                               ",
                      "   Cash    :   23500 ",
                      "                                               Q = Quit",
                      "   Henchmen:   31 ",
                      "",
                      "   Income sources :          0 ",
                      "",
                      "   Mafioso Rating :          0 ",
                      "",
                      "? ",
                  });
}

TEST(EnglishGame, TheHiddenEntriesAndTheQuitKeysStayTheSame)
{
    English e{CityMap};
    Scenario& s = e.s;
    s.type("tuli vesi\rtuli miehet\r");
    EXPECT_EQ(s.state().money, 11500);
    EXPECT_EQ(s.state().henchmen, 1);
    for (const char* quit : {"q\r", "Q\r"}) {
        English q{CityMap};
        q.s.type(quit);
        EXPECT_EQ(q.s.current(), "FarewellScreen");
        EXPECT_EQ(q.s.text(3),
                  " Thank you for your support and your interest in the Roruvod game!");
    }
}

TEST(EnglishGame, AGoodDaysNews)
{
    English e{GoodDayNews};
    Scenario& s = e.s;
    s.state().day = 3;
    s.run();
    expectRows(s, {
                      "",
                      " Day :         3 ",
                      "",
                      " Today is a good day! Your pickpockets bring in more money than usual!",
                      " If you have any sources of income, they have paid up! ",
                      "",
                  });
}

TEST(EnglishGame, TheClubsHiringCorner)
{
    English e{ClubArrival};
    Scenario& s = e.s;
    s.state().money = 4000;
    s.type("1\r1\r");
    EXPECT_EQ(s.current(), "HiringCorner");
    expectRows(s, {
                      "",
                      "",
                      " All sorts of henchmen lurk in the shady corners. Slippery Sicilians,",
                      " strong Mongols, nimble-fingered Somalis...",
                      "",
                      " 1 = Hire a henchman (1000 dollars)",
                      "",
                      " 2 = Leave the shady corners",
                      "",
                      " Henchmen now :              1 ",
                      "",
                      " Cash :        3000 ",
                      "",
                      "? ",
                  });
}

TEST(EnglishGame, ADogFight)
{
    English e{HotelLobby};
    Scenario& s = e.s;
    s.state().money = 20000;
    s.state().ownsDog = kYes;
    s.type("1\r1\r");
    const std::string toDigits(8, ' ');
    expectRows(s, {
                      "",
                      "  Your dog      HP : " + toDigits + "60 ",
                      "",
                      "",
                      "  Bulldog       HP : " + toDigits + "60 ",
                      "",
                      "",
                      " 1 = Set your dog on him!",
                      "",
                      "? ",
                  });
    s.rigRolls(3, {1});
    s.type("1\r");
    EXPECT_EQ(s.current(), "DogHits");
    s.wait(milliseconds{1000});
    expectRows(s, {"", "", " Your dog goes for it..", "", " Bulldog : HP  - 20"});
}

}  // namespace
}  // namespace ruhalo
