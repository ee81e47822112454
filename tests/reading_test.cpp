// What each screen says at its wait, as the screens print it: the texts with
// their roles, in the screen's order, and the kind of wait; then the lines
// that the plain text and the page's screen reader make of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/catalogue.hpp"
#include "scenario.hpp"

namespace ruhalo {
namespace {

using std::chrono::milliseconds;

// A reading in one line, from its text `first` on: each text as its role's
// mark and its text, a run of decoration as one "#", the wait last.
std::string described(const Reading& reading, std::size_t first)
{
    std::string out;
    // Each item brings its own " | ", so the wait's name can follow directly. With `first` at or
    // past the end nothing is added and the wait stands alone.
    for (std::size_t i = first; i < reading.texts.size(); ++i) {
        const ReadText& t = reading.texts[i];
        std::string item;
        switch (t.role) {
            case Role::kMessage:
                item = "M:" + t.text;
                break;
            case Role::kChoice:
                // The key after "C" is cut from the text itself: "1 = Poliisilaitokselle" gives
                // "C1:1 = Poliisilaitokselle". With no " = " in the text, find gives npos and the
                // whole text stands as the key.
                item = "C" + t.text.substr(0, t.text.find(" = ")) + ":" + t.text;
                break;
            case Role::kStatus:
                // The label keeps its own colon and blanks, so "Rahat   :" with the value 1500
                // reads "S:Rahat   :=1500".
                item = "S:" + t.text + "=" + t.value;
                break;
            case Role::kCaption:
                item = "P:" + t.text;
                break;
            case Role::kDecoration:
                item = "#";
                break;
            case Role::kPrompt:
                item = "?";
                break;
            case Role::kTyped:
                item = "T:" + t.text;
                break;
        }
        // Neighbouring decorations collapse into the mark already at the end of `out`, however
        // many texts a drawing takes; a decoration after some other text gets a new mark.
        if (item == "#" && out.ends_with("# | ")) continue;
        out += item + " | ";
    }
    // The cast below uses the wait's value as the index, so these names must stand in the order of
    // the enumerators, with a name for each.
    const char* waits[] = {"line", "key", "pause", "timed pause", "frame"};
    return out + waits[static_cast<int>(reading.wait)];
}

// One row of the table: the screen to start at, what to do before looking, and the line
// `described` must give.
struct ReadingCase {
    const char* name;
    Next screen;
    const char* language;  // "" for Finnish
    // Called once language and money are set and before the final run, so it can change what the
    // screen first prints or already drive the game with keys and waits.
    void (*setUp)(Scenario&);
    std::string reading;  // from the screen's start, or what the wait added
    // True compares from `reading.fresh` on, which leaves out what stood there before the wait.
    bool added = false;
};

// Fills `setUp` in rows that need none, so the loop can call it without testing for null.
void none(Scenario&) {}

TEST(Reading, EachScreenSaysWhatItsTextsAre)
{
    const ReadingCase cases[] = {
        {"Map", CityMap, "", none,
         "# | S:Päivä :=1 | # | P:Poliisilaitos | # | P:Nuudelbaari | # | C1:1 = "
         "Poliisilaitokselle | C2:2 = Nuudelbaariin | # | P:Markuksen Baari | # | P:Postipankki | "
         "# | C3:3 = Markuksen `baariin` | # | C4:4 = Postipankkiin | # | C5:5 = Giovannin Pizzaan "
         "| # | P:Giovannin Pizza | # | P:Mafioso Klubi | # | C6:6 = Mafioso Klubille | # | C7:7 = "
         "Hotelli Luxukseen | # | P:Varastorakennus | # | P:Hotelli Luxus | # | C8:8 = Seuraava "
         "päivä | S:Rahat   :=1500 | CQ:Q = Lopeta | S:Roruvod :=0 | S:Rahanlähteet :=0 | "
         "S:Mafioso Rating :=0 | ? | line"},
        {"MapInEnglish", CityMap, "en", none,
         "# | S:Day :=1 | # | P:Police Station | # | P:Noodle Bar | # | C1:1 = To the police "
         "station | C2:2 = To the noodle bar | # | P:Markus's Bar | # | P:Post Bank | # | C3:3 = "
         "To Markus's `bar` | # | C4:4 = To the post bank | # | C5:5 = To Giovanni's Pizza | # | "
         "P:Giovanni's Pizza | # | P:Mafioso Club | # | C6:6 = To the Mafioso Club | # | C7:7 = To "
         "the Hotel Luxus | # | P:Warehouse | # | P:Hotel Luxus | # | C8:8 = Next day | S:Cash    "
         ":=1500 | CQ:Q = Quit | S:Henchmen:=0 | S:Income sources :=0 | S:Mafioso Rating :=0 | ? | "
         "line"},
        {"PlacesMenu", ClubArrival, "", none,
         "M:Saavut hämäräheikkien suosikkimestaan Mafioso Klubille... | C1:1 = Palkkaa ruhaloja | "
         "C2:2 = Mene pois | ? | line"},
        {"HiringCorner", HiringCorner, "", none,
         "M:Hämärissä nurkissa lymyää kaikenlaisia ruhaloja. Liukkaita sisiliaaneja, | M:vahvoja "
         "mongoleja, nopeasormisia mutta rumia somaaleja... | C1:1 = Palkkaa ruhalo (1000 "
         "dollaria) | C2:2 = Poistu hämäristä nurkista | S:Nyk. ruhalot :=0 | S:Rahat :=1500 | ? | "
         "line"},
        {"QuietDay", QuietDayNews, "", none,
         "S:Päivä :=1 | M:Ei mitään uutisia. | M:Jos sinulla on rahanlähteitä, olet saanut rahaa. "
         "| M:Taskuvarkaat tuovat 50 dollaria! | pause"},
        {"Robbery", RobberyNews, "", none,
         "S:Päivä :=1 | M:Voi voi! Rosmo nyysii sinulta 400 dollaria!! | M:Jos sinulla on "
         "rahanlähteitä, olet saanut rahaa. | M:Taskuvarkaat tuovat 50 dollaria! | pause"},
        {"DonSighting", DonSightingNews, "", [](Scenario& s) { s.state().henchmen = 2; },
         "S:Päivä :=1 | M:Vihollis Don on nähty lähiseuduilla! Jokunen ruhalo | M:saattaa olla "
         "kuollut!! | M:Jos sinulla on rahanlähteitä, olet saanut rahaa. | M:Taskuvarkaat tuovat "
         "sinulle 50 dollaria. | pause"},
        {"DonShoots", DonShootsNews, "", none,
         "S:Päivä :=1 | M:Noo! Vihollis Donin auto kaartaa kulman takaa ja ampuu sinut!! | M:Miksi "
         "et palkannut enemmän ruhaloja bodyguardeiksi!?! | pause"},
        {"GoodDay", GoodDayNews, "", none,
         "S:Päivä :=1 | M:Tänään on hyvä päivä! Taskuvarkaat tuovat normaalia enemmän rahaa! | "
         "M:Jos sinulla on rahanlähteitä, olet saanut rahaa! | pause"},
        {"PickpocketsCaught", PickpocketsCaughtNews, "", none,
         "S:Päivä :=1 | M:Noo! Taskuvarkaasi ovat jääneet kiinni! Tänään et saa heiltä rahaa! | "
         "M:Jos sinulla on rahanlähteitä, olet saanut rahaa. | pause"},
        {"GoodDayInEnglish", GoodDayNews, "en", none,
         "S:Day :=1 | M:Today is a good day! Your pickpockets bring in more money than usual! | "
         "M:If you have any sources of income, they have paid up! | pause"},
        {"FightScreen", FightScreen, "",
         [](Scenario& s) {
             // Written before the game thread exists, since nothing has settled yet; the screen
             // then prints 40 and 60 as its two status values.
             s.state().dogHp = 40;
             s.state().bulldogHp = 60;
         },
         "S:Oma koirasi   HP :=40 | S:Bulldog       HP :=60 | C1:1 = Usuta koirasi kimppuun! | ? | "
         "line"},
        {"FightRoundInItsPause", DogHits, "", none, "M:Koirasi käy kimppuun.. | timed pause"},
        {"FightRoundAfterItsPause", DogHits, "", [](Scenario& s) { s.wait(milliseconds{1000}); },
         "M:Koirasi käy kimppuun.. | M:Bulldog : HP  - 20 | key"},
        {"Title", TitleScreen, "", none,
         "M:Roruvod - mafiapomon manageripeli | M:Versio 0.2, 2026 | # | M:Paras manageri/business "
         "peli pitkästä aikaa... | # | frame"},
        {"TitleInEnglish", TitleScreen, "en", none,
         "M:Roruvod - the mafia boss's management game | M:Version 0.2, 2026 | # | M:The best "
         "management/business game in ages... | # | frame"},
        {"Farewell", FarewellScreen, "", none,
         "M:Kiitos tuestasi ja kiinnostuksesta Roruvod-peliä kohtaan! | key"},
        // Ctrl+C at the prompt, and a line that does not parse: what the wait added.
        {"Break", CityMap, "",
         [](Scenario& s) {
             // Each call lets the game settle, so "1" is on the line when Ctrl+C arrives. That
             // typed "1" counts as part of what the wait added and so opens the expected line.
             s.type("1").press(std::string(1, key::kCtrlC)).wait(milliseconds{600});
         },
         "T:1 | M:*Break* | M:Hit any key to return to system | key", true},
        {"RedoFromStart", CityMap, "", [](Scenario& s) { s.type("1,2\r"); },
         "T:1,2 | M:Redo from start | ? | line", true},
    };
    // A new Scenario for each row keeps money, language and keys from reaching the next one, and
    // its destructor joins the game thread before the next row starts.
    for (const ReadingCase& c : cases) {
        Scenario s{c.screen};
        // The first character of "" is the terminator, which is false, so the console's own
        // catalogue stays. This comes before `setUp` and `run`, either of which can start the game
        // printing.
        if (*c.language) s.console().setCatalogue(findCatalogue(c.language));
        s.state().money = 1500;
        c.setUp(s);
        // Starts the game if `setUp` did not, and returns once it is idle; reading the display
        // earlier would race with the game thread.
        s.run();
        const Reading& reading = s.display().reading();
        // In the RedoFromStart row `fresh` skips the map, so "T:1,2" is the first item. A mismatch
        // names its row and the loop goes on to the others.
        EXPECT_EQ(described(reading, c.added ? reading.fresh : 0), c.reading) << c.name;
    }
}

}  // namespace
}  // namespace ruhalo
