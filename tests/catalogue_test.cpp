// The languages: the choice from the environment's values, the lookup, every
// catalogue by the rules of tests/catalogue_checks.hpp (and a broken one that
// fails them), and the translated games' key screens row by row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue_checks.hpp"
#include "console/catalogue.hpp"
#include "scenario.hpp"
#include "screen_checks.hpp"

namespace ruhalo {
namespace {

using std::chrono::milliseconds;

// Gives a pointer that is null when the build has no "en" catalogue.
// ABrokenCatalogueFailsTheChecks dereferences it, so that test needs English among the build's
// catalogues.
const Catalogue* english()
{
    return findCatalogue("en");
}

// The catalogues the build holds, as po/LINGUAS lists them.
std::vector<std::string> linguas()
{
    // Words are split at any white space, so a line may list several languages. A file that cannot
    // be opened gives an empty list, which the tests below notice by comparing it with the
    // compiled table.
    std::ifstream in{std::string{RUHALO_SOURCE_DIR} + "/po/LINGUAS"};
    std::vector<std::string> languages;
    std::string word;
    while (in >> word) {
        // A word that starts with # discards the rest of its line: getline overwrites word with
        // it, and continue keeps that text out of the list. A # inside a word starts no comment.
        if (word.starts_with('#')) {
            std::getline(in, word);
            continue;
        }
        languages.push_back(word);
    }
    return languages;
}

TEST(Language, TheBuildHoldsTheCataloguesOfLinguas)
{
    std::vector<std::string> held;
    for (std::size_t i = 0; i < kCatalogueCount; ++i) held.emplace_back(kCatalogues[i].language);
    // Vectors compare element by element, so kCatalogues must hold the languages in the order of
    // po/LINGUAS, not just the same set.
    EXPECT_EQ(held, linguas());
    // Two empty lists would be equal, so the comparison alone would pass on a build with no
    // catalogue at all.
    EXPECT_FALSE(held.empty());
}

// Builds a table of environment values in two parts, rows that hold whatever the build contains
// and rows repeated for each language of po/LINGUAS, then runs them all through chooseCatalogue. A
// language added to LINGUAS is therefore covered without a change here.
TEST(Language, ChosenAsTheSystemsProgramsChooseIt)
{
    // The fields stand in the order of chooseCatalogue's parameters. All are strings, so a value
    // put in the wrong column still compiles and tests another variable.
    struct Case {
        std::string language, lcAll, lcMessages, lang;
        std::string chosen;  // "" for the Finnish game
    };
    const std::vector<std::string> languages = linguas();
    // A language the build has no catalogue for.
    std::string unknown = "xx";
    // Takes the first of these names that po/LINGUAS lacks, so the rows for an unknown language
    // stay true when one of them gets a catalogue. With only "en" and "sv" listed it is "de", and
    // the locale below becomes "de_de.UTF-8"; "xx" is left for when all four are held.
    for (const char* name : {"de", "fr", "it", "et"}) {
        if (std::find(languages.begin(), languages.end(), name) == languages.end()) {
            unknown = name;
            break;
        }
    }
    const std::string unknownLocale = unknown + "_" + unknown + ".UTF-8";
    // Rows that end in the Finnish game whatever catalogues are built: nothing set, the C and
    // POSIX locales, Finnish itself, an unknown language, and a value of "." that has no language
    // before its dot.
    std::vector<Case> cases = {
        {"", "", "", "", ""},
        {"", "", "", "C", ""},
        {"", "", "", "POSIX", ""},
        {"", "", "", "C.UTF-8", ""},
        {"", "", "", "fi_FI.UTF-8", ""},
        {"", "", "", unknownLocale, ""},
        {"", "", "", ".", ""},
        {unknown, "", "", "", ""},
        {".", "", "", "", ""},
    };
    for (const std::string& l : languages) {
        std::string territory = l;
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF, which a plain char may hold. "sv" becomes "SV", giving the locale
        // "sv_SV" below.
        for (char& c : territory)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The rows fix the precedence: LANGUAGE, then LC_ALL, then LC_MESSAGES, then LANG. In a
        // LANGUAGE list the first usable entry wins, and "fi" counts as usable: "fi:sv" stays
        // Finnish, while "de:sv" gives Swedish if "de" has no catalogue. The row with an x added,
        // such as "svx", checks that the whole language name must match and not just its start.
        const std::vector<Case> each = {
            {"", "", "", l, l},
            {"", "", "", l + "_FI.UTF-8", l},
            {"", "", "", l + "_" + territory, l},
            {"", "", "", l + "_IE.UTF-8@euro", l},
            {"", "", "", l + "x", ""},  // a language with no catalogue
            {l, "", "", "", l},
            {l, "", "", "fi_FI.UTF-8", l},
            {l, "C", "", "", l},
            {"fi", "", "", l + "_FI.UTF-8", ""},
            {unknown + ":" + l, "", "", "", l},
            {"fi:" + l, "", "", "", ""},
            {":" + l + "_GB:", "", "", "", l},
            {unknown, "", "", l + "_FI.UTF-8", ""},  // LANGUAGE decides once set, as in gettext
            // Entries that name no language are passed over, as unknown ones are.
            {".:" + l, "", "", "", l},
            {"./x:" + l, "", "", "", l},
            {"@x:" + l, "", "", "", l},
            {"/usr/share/locale:" + l, "", "", "", l},
            {"", l + "_FI.UTF-8", "", "fi_FI.UTF-8", l},
            {"", "fi_FI.UTF-8", l + "_FI.UTF-8", l + "_FI.UTF-8", ""},
            {"", "", l + "_FI.UTF-8", "fi_FI.UTF-8", l},
            {"", "", "C", l + "_FI.UTF-8", ""},
        };
        cases.insert(cases.end(), each.begin(), each.end());
    }
    for (const Case& c : cases) {
        const Catalogue* chosen = chooseCatalogue(c.language, c.lcAll, c.lcMessages, c.lang);
        // A null pointer stands for the Finnish game, so it is turned into the empty name the
        // table uses for it. The message prints all four variables, as the rows have no names of
        // their own.
        EXPECT_EQ(chosen ? chosen->language : "", c.chosen)
            << "LANGUAGE=" << c.language << " LC_ALL=" << c.lcAll << " LC_MESSAGES=" << c.lcMessages
            << " LANG=" << c.lang;
    }
}

TEST(Language, NoCatalogueIsTheFinnishTextItself)
{
    constexpr std::string_view id = N_(" Hommaa käteistä!");
    // Compares the addresses, not the letters: without a catalogue translate must hand back the
    // very view it was given. An equal copy elsewhere in memory would fail.
    EXPECT_EQ(translate(nullptr, id).data(), id.data());
    EXPECT_EQ(translate(english(), id), " Get some cash!");
    const std::string_view unknown = "  ei tällaista riviä ";
    // The same holds with a catalogue that lacks the id. The blanks at both ends belong to the id
    // and must come back with it.
    EXPECT_EQ(translate(english(), unknown).data(), unknown.data());
    EXPECT_EQ(translate(english(), ""), "");
}

TEST(Language, EveryTableIsSortedForTheLookup)
{
    for (std::size_t c = 0; c < kCatalogueCount; ++c) {
        const Catalogue& catalogue = kCatalogues[c];
        // ASSERT ends the test at once for a table this small. A table that is nearly empty would
        // pass the order check below without showing anything.
        ASSERT_GT(catalogue.size, 100u) << catalogue.language;
        for (std::size_t i = 1; i < catalogue.size; ++i) {
            // Strictly less, so an id that appears twice fails as one out of order does. Comparing
            // neighbours is enough to prove the order of the whole table.
            EXPECT_LT(catalogue.entries[i - 1].id, catalogue.entries[i].id)
                << catalogue.language << " entry " << i;
        }
    }
}

// The build's table holds each catalogue's file as it is, packed and unpacked.
TEST(Language, EveryTableHoldsItsCataloguesTexts)
{
    for (std::size_t c = 0; c < kCatalogueCount; ++c) {
        const Catalogue& catalogue = kCatalogues[c];
        const auto file = readPo(std::string{RUHALO_SOURCE_DIR} + "/po/" +
                                 std::string{catalogue.language} + ".po");
        std::size_t translated = 0;
        for (const TemplateText& entry : file) {
            // An entry without a translation has no place in the compiled table, so it is neither
            // looked up nor counted; counting it would make the size check below fail.
            if (entry.text.empty() || entry.packageOnly) continue;  // msgfmt's, not the game's
            ++translated;
            EXPECT_EQ(translate(&catalogue, entry.id), entry.text) << catalogue.language;
        }
        // The loop shows that every translated entry of the file is in the table, and the equal
        // count that the table holds nothing more. It also fails when the PO file could not be
        // read, as translated is then 0.
        EXPECT_EQ(catalogue.size, translated) << catalogue.language;
    }
}

TEST(Language, EveryPrintedTextIsInTheTemplate)
{
    const Sweep& sweep = everyScreen();
    // A sweep that saw next to nothing would have no stray rows either and pass the next check, so
    // it must first have found a fair number of texts.
    EXPECT_GT(sweep.printed.size(), 100u);
    // ADD_FAILURE does not stop the loop, so one run lists every text the template lacks.
    for (const std::string& row : sweep.strayRows) ADD_FAILURE() << "not in po/ruhalo.pot: " << row;
}

// The sweep sees a number follow each label the screens print before one.
TEST(Language, TheSweepFindsTheLabelsOfNumbers)
{
    std::set<std::string> zoned;
    for (const auto& [id, printed] : everyScreen().printed) {
        if (printed.zoned) zoned.insert(id);
    }
    // The sets must be equal, so a label the sweep misses and a text it wrongly takes for a label
    // both fail. A new label printed before a number has to be added here, with its blanks exactly
    // as in the id.
    EXPECT_EQ(zoned, (std::set<std::string>{
                         "  █████████████████       ███████████████      Päivä :",
                         "   Rahat   : ",
                         "   Roruvod : ",
                         "   Rahanlähteet : ",
                         "   Mafioso Rating : ",
                         " Päivä : ",
                         "  Oma koirasi   HP : ",
                         "  Bulldog       HP : ",
                         " Nyk. ruhalot : ",
                         " Rahat : ",
                     }));
}

TEST(Language, NumbersAreReadWithTheirThousands)
{
    struct Case {
        std::string text;
        std::vector<std::string> numbers;
    };
    // A separator joins digits only when a group of exactly three follows: "20,000" is one number,
    // but "20 00" is two and "12,3456" is 12 and 3456. In "0.2, 2026" the dot has one digit after
    // it and the comma a blank, so three numbers come out. Leading zeros are kept, as in "00".
    const Case cases[] = {
        {" 20 000 dollaria", {"20000"}},
        {" 20,000 dollars", {"20000"}},
        {" 20.000 Dollar", {"20000"}},
        {" 20\u00A0000 dollar", {"20000"}},
        {" 25000 dollars", {"25000"}},
        {" 250,000 and 1,000,000", {"250000", "1000000"}},
        {" noin 60 - 70 ruhaloa", {"60", "70"}},
        {"          Versio 0.2, 2026", {"0", "2", "2026"}},
        {" 1 = 20 00 dollars", {"1", "20", "00"}},
        {" 12,3456", {"12", "3456"}},
        {" 5000 dollaria..", {"5000"}},
        {"Pos1 = Strg+K, F11 = Vollbild, F1", {}},
        {" Päivä2 ja 3", {"3"}},
    };
    for (const Case& c : cases) EXPECT_EQ(numbersOf(c.text), c.numbers) << c.text;
}

// Every catalogue the build holds, by every rule.
TEST(Language, EveryCatalogueFitsWhereTheFinnishDoes)
{
    // Goes through the table itself and not a list of names, so a new catalogue is checked as soon
    // as it is built. One failure carries all the faults of its language.
    for (std::size_t c = 0; c < kCatalogueCount; ++c) {
        const auto faults = fitFaults(kCatalogues[c], everyScreen());
        EXPECT_TRUE(faults.empty()) << kCatalogues[c].language << ":\n" << describe(faults);
    }
}

// Checks both directions: a printed text with no translation is a fault, and so is an entry that
// nothing uses.
TEST(Language, EveryCatalogueTranslatesWhatIsPrintedAndNothingElse)
{
    for (std::size_t c = 0; c < kCatalogueCount; ++c) {
        const auto faults = usageFaults(kCatalogues[c], everyScreen());
        EXPECT_TRUE(faults.empty()) << kCatalogues[c].language << ":\n" << describe(faults);
    }
}

// A translation broken as a translator might break it: the English catalogue
// with the club's leave key changed, a map row of 96 columns, the money label
// pushed into the next print zone, a price that is not the Finnish one, the
// police box's top one cell short, a printed text left out and an entry no
// screen prints; and a word with digits in it ("Pos1", "F11") that is no
// number. Each rule finds its own fault, names what would pass, and only those.
TEST(Language, ABrokenCatalogueFailsTheChecks)
{
    // Starts from a copy of the whole English catalogue, so that the faults found below can only
    // come from the changes made here. The strings are owned by the map, which leaves the compiled
    // table untouched.
    std::map<std::string, std::string> texts;
    const Catalogue& en = *english();
    for (std::size_t i = 0; i < en.size; ++i) {
        texts[std::string{en.entries[i].id}] = std::string{en.entries[i].text};
    }
    // These ids must match the template letter by letter, leading and trailing blanks included.
    const std::string leave = " 2 = Mene pois";
    const std::string mapRow = "                                               2 = Nuudelbaariin";
    const std::string money = "   Rahat   : ";
    const std::string price = " 1 = Palkkaa ruhalo (1000 dollaria)";
    const std::string policeTop = "  █████████████████       ███████████████      Päivä :";
    const std::string bar = "Kirjoita ja paina Enter. End = Ctrl+N, F11 = koko näyttö.";
    const std::string dropped = " Hommaa käteistä!";
    const std::string unused = " Tätä tekstiä ei peli tunne";
    // texts[id] with an id that has changed would quietly add a new entry in place of breaking the
    // old one, and the faults below would then be misleading. This stops the test first.
    for (const std::string& id : {leave, mapRow, money, price, policeTop, bar, dropped}) {
        ASSERT_TRUE(texts.count(id)) << id;
    }
    // One change breaks two rules: the key is no longer 2, and the number 3 is not in the Finnish
    // text. The expected set for this id therefore has two entries.
    texts[leave] = " 3 = Geh weg";
    // The first 47 characters are the blanks that lead up to the menu column, each one byte long,
    // so substr cuts cleanly. The new text adds 49 columns: 47 + 49 = 96, which is 16 over 80.
    texts[mapRow] = mapRow.substr(0, 47) + "2 = Zur Nudelbar, wo es die besten Nudeln gibt!!!";
    // The Finnish label has 13 characters, so its number goes to the zone that starts after column
    // 14. This one has 26 and fills most of the second zone, which pushes the number on to the
    // third.
    texts[money] = "   Geld    : Summe in bar ";
    texts[price] = " 1 = Hire a henchman (100 dollars)";
    // Makes sure the English row still has 18 blocks for the police box. The replacement has 17
    // blocks and one blank more after them, so the second box and the day label keep their columns
    // and only one border is wrong.
    ASSERT_EQ(texts[policeTop], "  ██████████████████      ██████████████       Day :");
    texts[policeTop] = "  █████████████████       ██████████████       Day :";
    // "Pos1" has a digit the Finnish text lacks, yet neither list of expected faults names this
    // id: digits after a letter are no number.
    texts[bar] = "Schreib und drück Enter. Pos1 = Strg+K, F11 = Vollbild.";
    texts.erase(dropped);
    texts[unused] = " Not a text of the game";
    // The map is passed as a copy, so texts can still be read when the report is checked at the
    // end.
    const OwnedCatalogue broken{"de", texts};

    // Each faulty text, and the rule that finds it.
    using Found = std::map<std::string, std::set<std::string>>;
    // Groups the rules by id in sets, so the comparisons do not depend on the order in which the
    // faults are found, and an entry can break several rules.
    const auto found = [](const std::vector<Fault>& faults) {
        Found rules;
        for (const Fault& f : faults) rules[f.id].insert(f.rule);
        return rules;
    };
    const auto fit = fitFaults(broken.catalogue(), everyScreen());
    // The maps must be equal, so a fault reported for an untouched entry fails the test just as a
    // missed one does. The omitted and the unused text are not expected here; they belong to
    // usageFaults below.
    EXPECT_EQ(found(fit),
              (Found{
                  {leave,
                   {"the key \"3\", not \"2\": the entry keeps the key \"2\"",
                    "the number 3 where the Finnish text has 2: write 2 (1,000 and 1 000 read as "
                    "1000)"}},
                  {mapRow, {"96 columns, beyond 80: shorten it by 16"}},
                  {money,
                   {"26 characters move the number to another print zone: keep the label under "
                    "14 characters long, trailing blank included"}},
                  {price,
                   {"the number 100 where the Finnish text has 1000: write 1000 (1,000 and 1 000 "
                    "read as 1000)"}},
                  {policeTop,
                   {"the top of the box \"Poliisilaitos\" (\"Police Station\") covers columns 3 "
                    "to 19, its name row 3 to 20: make it 18 blocks from column 3 to 20"}},
              }))
        << describe(fit);
    const auto usage = usageFaults(broken.catalogue(), everyScreen());
    EXPECT_EQ(found(usage),
              (Found{{dropped, {"printed, and not translated: translate it"}},
                     {unused,
                      {"no screen prints it, and no front end: remove the entry (po/check.sh "
                       "--update marks it #~)"}}}))
        << describe(usage);
    // The report names the entry by its id and says what passes.
    const std::string report = describe(fit);
    EXPECT_NE(report.find("msgid \"" + policeTop + "\"\n  msgstr \"" + texts[policeTop] +
                          "\"\n  the top of the box"),
              std::string::npos)
        << report;
}

// The map's boxes in every catalogue the build holds: each border is as wide
// as its name row, so a border left at the Finnish width fails.
TEST(Language, EveryBoxBorderMatchesItsNameRow)
{
    const Sweep& sweep = everyScreen();
    std::size_t names = 0;
    // Adds 1 for each row that contains the pattern. A count of 2 shows that the sweep did record
    // the map's name rows, without which there would be no boxes to compare.
    for (const std::string& id : sweep.mapRows) names += id.find("█ P") != std::string::npos;
    EXPECT_EQ(names, 2u) << "the police and the post bank's name rows";
    const std::string name = "  █ Poliisilaitos █       █ Nuudelbaari █      ";
    // Only the name row is translated, so the borders fall back to the Finnish ones.
    // "Polisinrättningen" needs 17 + 4 = 21 columns against a border of 17, and "Nudelbaren" 10 +
    // 4 = 14 against 15, so both boxes are wrong.
    const OwnedCatalogue longer{"xx", {{name, "  █ Polisinrättningen █   █ Nudelbaren █       "}}};
    const auto faults = fitFaults(longer.catalogue(), sweep);
    std::set<std::string> borders;
    // Faults are gathered by id because one border row spans two boxes and may be named more than
    // once. The rows above and below the names must both be found.
    for (const Fault& f : faults) borders.insert(f.id);
    EXPECT_EQ(borders,
              (std::set<std::string>{
                  "  █████████████████       ███████████████      Päivä :",
                  "  █████████████████       ███████████████      1 = Poliisilaitokselle"}))
        << describe(faults);
}

// The English game on the screens a player sees most.
void expectRows(Scenario& s, const std::vector<std::string>& rows)
{
    // Screen rows count from 1 and the vector from 0. Rows past the end of the list are not
    // checked, and blanks at the end of a row count: a row of printed blanks differs from an empty
    // one.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(printedRow(s, static_cast<int>(i) + 1), rows[i]) << "row " << i + 1;
    }
}

// Sets the catalogue while the scenario is being built, before the test calls run() or type(), so
// that the first screen is already printed in the chosen language.
struct Translated {
    Translated(Next first, const char* language) : s{first}
    {
        s.console().setCatalogue(findCatalogue(language));
    }
    Scenario s;
};
struct English : Translated {
    explicit English(Next first) : Translated{first, "en"} {}
};

// Each translated game's map with its boxes as wide as their names, and the
// hiring corner's counts in their zones, row by row.
TEST(TranslatedGame, TheCityMap)
{
    // In each language the second box starts at column 27 and the menu at column 48, however wide
    // the names are. A box is its name plus 4 columns: "Police Station" has 14 letters and 18
    // blocks.
    const std::map<std::string, std::vector<std::string>> languages = {
        {"en",
         {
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
         }},
        {"sv",
         {
             "                                               ",
             "  ██████████████████      ██████████████       Dag :     12 ",
             "  █ Polisstationen █      █ Nudelbaren █       ",
             "  ██████████████████      ██████████████       1 = Till polisstationen",
             "                                               ",
             "                                               2 = Till nudelbaren",
             "  ██████████████          ██████████████       ",
             "  █ Markus bar █          █ Postbanken █       3 = Till Markus `bar`",
             "  ██████████████          ██████████████       ",
             "                                               4 = Till postbanken",
             "                                               ",
             "  ███████████████████     ██████████████████   5 = Till Giovannis Pizza",
             "  █ Giovannis Pizza █     █ Mafiosoklubben █   ",
             "  ███████████████████     ██████████████████   6 = Till Mafiosoklubben",
             "                                               ",
             "  ██████████████████      ████████████████     7 = Till Hotell Luxus",
             "  █ Lagerbyggnaden █      █ Hotell Luxus █",
             "  ██████████████████      ████████████████     8 = Nästa dag",
             "                                               ",
             "   Kassa   :   23500 ",
             "                                               Q = Avsluta",
             "   Hejdukar:   31 ",
             "",
             "   Inkomstkällor :           0 ",
             "",
             "   Mafioso Rating :          0 ",
             "",
             "? ",
         }},
    };
    for (const auto& [language, rows] : languages) {
        SCOPED_TRACE(language);
        // A new scenario for each language, so no state or screen is carried over from the one
        // before.
        Translated t{CityMap, language.c_str()};
        Scenario& s = t.s;
        // The state is set before run(), as the map prints these values when it is drawn.
        s.state().day = 12;
        s.state().money = 23500;
        s.state().henchmen = 31;
        s.run();
        expectRows(s, rows);
    }
}

TEST(TranslatedGame, TheClubsHiringCorner)
{
    const std::map<std::string, std::vector<std::string>> languages = {
        {"en",
         {
             "",
             "",
             " All sorts of henchmen lurk in the shady corners. Slippery Sicilians,",
             " strong Mongols, nimble-fingered Somalis...",
             "",
             " 1 = Hire a henchman (1,000 dollars)",
             "",
             " 2 = Leave the shady corners",
             "",
             " Henchmen now :              1 ",
             "",
             " Cash :        3000 ",
             "",
             "? ",
         }},
        {"sv",
         {
             "",
             "",
             " I de skumma hörnen lurar alla sorters hejdukar. Hala sicilianare,",
             " starka mongoler, snabbfingrade somalier...",
             "",
             " 1 = Anställ en hejduk (1000 dollar)",
             "",
             " 2 = Lämna de skumma hörnen",
             "",
             " Hejdukar nu :               1 ",
             "",
             " Kassa :       3000 ",
             "",
             "? ",
         }},
    };
    for (const auto& [language, rows] : languages) {
        SCOPED_TRACE(language);
        Translated t{ClubArrival, language.c_str()};
        Scenario& s = t.s;
        s.state().money = 4000;
        // The first 1 goes to the shady corners and the second hires a henchman there. The price
        // of 1000 takes the cash from 4000 to the 3000 in the expected rows, which show the corner
        // as printed again after the purchase.
        s.type("1\r1\r");
        EXPECT_EQ(s.current(), "HiringCorner");
        expectRows(s, rows);
    }
}

TEST(EnglishGame, TheHiddenEntriesAndTheQuitKeysStayTheSame)
{
    English e{CityMap};
    Scenario& s = e.s;
    // The hidden entries are typed in Finnish although the game is in English: the catalogue
    // changes what is printed, not what the player's input is compared with.
    s.type("tuli vesi\rtuli miehet\r");
    EXPECT_EQ(s.state().money, 11500);
    EXPECT_EQ(s.state().henchmen, 1);
    for (const char* quit : {"q\r", "Q\r"}) {
        // Each key needs a game of its own, as the first one already leaves the map for the
        // farewell screen.
        English q{CityMap};
        q.s.type(quit);
        EXPECT_EQ(q.s.current(), "FarewellScreen");
        EXPECT_EQ(q.s.text(3), " Thank you for your support and your interest in Roruvod!");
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

TEST(EnglishGame, ADogFight)
{
    English e{HotelLobby};
    Scenario& s = e.s;
    s.state().money = 20000;
    s.state().ownsDog = kYes;
    s.type("1\r1\r");
    // The label is 21 characters long, so the number goes to the zone that starts at column 29.
    // Seven blanks lead there and one more stands in the place of the sign, which puts the digits
    // at column 30.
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
    // The roll has to be fixed before the key that starts the attack, or the outcome would be left
    // to chance and DogHits might not follow.
    s.rigRolls(3, {1});
    s.type("1\r");
    EXPECT_EQ(s.current(), "DogHits");
    // The screen is current as soon as the key is handled, but its rows are compared only after
    // this wait.
    s.wait(milliseconds{1000});
    expectRows(s, {"", "", " Your dog attacks..", "", " Bulldog : HP  - 20"});
}

}  // namespace
}  // namespace ruhalo
