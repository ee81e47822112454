// The plain-text front end on the core: the character sets, and whole games
// in-process through a pipe on a clock that always reads the same time of
// day, so that the news is always the same: the title, the introduction and
// the map exactly, a menu come back as it was, "Redo from start", the club
// and a hire, a day's news, the repeat request, long lines, a character
// outside the code page, CR LF lines, the cues and the end of input at each
// kind of wait.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "console/catalogue.hpp"
#include "console/cp437.hpp"
#include "frontends/plain/charset.hpp"
#include "frontends/plain/plain.hpp"
#include "frontends/plain/plain_text.hpp"
#include "plain_transcript.hpp"
#include "ruhalo.hpp"

namespace ruhalo::plain {
namespace {

struct CharsetCase {
    const char* codeset;
    std::string in;
    std::string out;
};

TEST(Charset, EncodesInTheLocalesSet)
{
    const CharsetCase cases[] = {
        {"UTF-8", "Päivä ½ █", "Päivä ½ █"},
        {"ANSI_X3.4-1968", "Päivä Öljy Åke é ü ß ½ £ ─ █", "Paiva Oljy Ake e u ss 1/2 L - #"},
        {"ANSI_X3.4-1968", "€ ♥", "? ?"},
        {"ISO-8859-1", "Päivä Öljy", "P\xe4iv\xe4 \xd6ljy"},
    };
    for (const CharsetCase& c : cases) {
        Charset charset{c.codeset};
        EXPECT_EQ(charset.encode(c.in), c.out) << c.codeset << ": " << c.in;
    }
    EXPECT_EQ(Charset{"ANSI_X3.4-1968"}.kind(), Charset::Kind::kAscii);
    EXPECT_EQ(Charset{"utf8"}.kind(), Charset::Kind::kUtf8);
    EXPECT_EQ(Charset{"ISO-8859-1"}.kind(), Charset::Kind::kIconv);
}

// A locale named but not installed: its name alone says whether the
// terminal is UTF-8, from the variable LC_CTYPE takes it from.
TEST(Charset, AMissingLocalesNameTellsUtf8)
{
    struct NameCase {
        std::string lcAll, lcCtype, lang;
        bool utf8;
    };
    const NameCase cases[] = {
        {"", "", "sv_FI.UTF-8", true},
        {"", "", "de_DE.utf8", true},
        {"", "", "fi_FI.UTF-8@euro", true},
        {"", "", "sv_FI", false},
        {"", "", "sv_FI.ISO-8859-1", false},
        {"", "", "C", false},
        {"", "", "", false},
        {"sv_FI.ISO-8859-15", "", "sv_FI.UTF-8", false},  // LC_ALL wins
        {"", "de_DE.UTF-8", "C", true},
        {"", "POSIX", "fi_FI.UTF-8", false},
        {"xx_XX.Utf-8", "C", "C", true},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(namesUtf8(ctypeName(c.lcAll, c.lcCtype, c.lang)), c.utf8)
            << "LC_ALL=" << c.lcAll << " LC_CTYPE=" << c.lcCtype << " LANG=" << c.lang;
    }
    EXPECT_EQ(codesetOfName("sv_FI.UTF-8@euro"), "UTF-8");
}

TEST(Charset, DecodesTypedLines)
{
    EXPECT_EQ(Charset{"ISO-8859-1"}.decode("p\xe4iv\xe4"), "päivä");
    EXPECT_EQ(Charset{"UTF-8"}.decode("päivä"), "päivä");
    // A UTF-8 terminal under LANG=C: taken as it comes; a stray byte is no character.
    EXPECT_EQ(Charset{"ANSI_X3.4-1968"}.decode("päivä"), "päivä");
    EXPECT_EQ(Charset{"UTF-8"}.decode("a\xff"), "a\xef\xbf\xbd");
}

// Input in pieces: a character of a multibyte set cut between two reads waits
// for its rest; cut off by the end of the line it is no character.
TEST(Charset, DecodesPiecesOfLinesAsTheyCome)
{
    Charset gb{"GB18030"};  // à is A8 A4 there
    ASSERT_EQ(gb.kind(), Charset::Kind::kIconv);
    EXPECT_EQ(gb.decodePart("p\xa8", false), "p");
    EXPECT_EQ(gb.decodePart("\xa4iv\xa8\xa4", true), "àivà");
    EXPECT_EQ(gb.decodePart("a\xa8", true), "a\xef\xbf\xbd");
    EXPECT_EQ(gb.decodePart("b", true), "b");  // nothing held over from the line before
}

// The time of day stays at 12:34:56.78, so the rolls are always the same.
class FixedTimeClock : public Clock {
public:
    int hundredthsSinceMidnight() override { return ((12 * 60 + 34) * 60 + 56) * 100 + 78; }
    std::chrono::milliseconds steady() override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
};

struct Played {
    std::string out;
    int status = -1;
};

// A whole run with `input` in a pipe that then closes, the output in a file.
Played play(std::string_view input, std::string_view codeset = "UTF-8",
            const Catalogue* catalogue = nullptr, bool brief = false)
{
    int in[2];
    EXPECT_EQ(::pipe(in), 0);
    EXPECT_LT(input.size(), 60000u);
    EXPECT_EQ(::write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    ::close(in[1]);
    std::FILE* out = std::tmpfile();
    Played played;
    {
        PlainFrontEnd frontEnd{
            in[0], ::fileno(out), -1, Charset{codeset}, PlainFrontEnd::Beep::kBell, catalogue};
        FixedTimeClock clock;
        Machine game{clock, {.catalogue = catalogue, .snapshot = {}, .telling = {.brief = brief}}};
        played.status = frontEnd.run(game);
        frontEnd.finish();
    }
    ::close(in[0]);
    std::rewind(out);
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) played.out.append(buffer, n);
    std::fclose(out);
    return played;
}

struct GameCase {
    const char* name;
    std::string input;
    std::string transcript;
};

// Through a pipe every line is typed ahead, and each wait still writes its
// screen, and the line each prompt took after it (no terminal echoes it):
// the transcript is the same however fast the lines come.
TEST(PlainGame, TranscriptsThroughAPipe)
{
    const std::string redo = std::string(2, ',') + std::string(300, 'x');
    const std::string kept = redo.substr(0, 255);
    const GameCase cases[] = {
        {"TitleIntroMapQuit", "\n\nq\n\n", kStart + "q" + kFarewell},
        {"HiddenEntryWritesTheMapsNameAndTheField", "\n\ntuli vesi\nq\n\n",
         kStart + "tuli vesi" + mapAgain("Rahat : 11500\n") + "q" + kFarewell},
        {"RedoFromStartWritesTheTypedLineOnce", "\n\n1,2\nq\n\n",
         kStart + "1,2\nRedo from start\n? q" + kFarewell},
        {"MenuShownAgainWritesItsNameAndChoices", "\n\n9\nq\n\n",
         kStart + "9" + mapAgain() + "q" + kFarewell},
        {"ClubAndAHire", "\n\n6\n1\n1\n2\n2\nq\n\n",
         kStart + "6" + clubArrival(kClubArrival) + "1" + hiringCorner(0, "1500") + "1" +
             hiringCornerAgain(1, "500") + "2" + clubArrival(kClubLounge) + "2" +
             mapAgain("Rahat : 500\nRoruvod : 1\n") + "q" + kFarewell},
        // The Enter that ends the news' pause stays queued: the map reads an
        // empty line and shows itself again, and that is told once.
        {"ADaysNews", "\n\ntuli miehet\ntuli miehet\n8\n\nq\n\n",
         kStart + "tuli miehet" + mapAgain("Roruvod : 1\n") + "tuli miehet" +
             mapAgain("Roruvod : 2\n") + "8" +
             "\n\nPäivä : 2\n"
             "Vihollis Don on nähty lähiseuduilla! Jokunen ruhalo\nsaattaa olla kuollut!!\n"
             "Jos sinulla on rahanlähteitä, olet saanut rahaa.\n"
             "Taskuvarkaat tuovat sinulle 50 dollaria.\n(Enter) " +
             mapAgain("Päivä : 2\nRahat : 1550\nRoruvod : 1\n") + "q" + kFarewell},
        // The repeat request, at a prompt and at a key wait: the screen whole,
        // and nothing reaches the game.
        {"RepeatRequestWritesTheScreenWhole", "\n\n?\n6\n ? \n2\nq\n?\n\n",
         kStart + "?" + mapBlock(1, "1500", 0) + "6" + clubArrival(kClubArrival) + "?" +
             clubArrival(kClubArrival) + "2" + mapAgain() + "q" +
             "\n\nKiitos tuestasi ja kiinnostuksesta Roruvod-peliä kohtaan!\n(Enter) ?" +
             kFarewell},
        // 255 characters kept of 302, one BEL; the line as the prompt took it.
        {"LongLinesAreKeptAsThePromptTookThem",
         "\n\n" + redo + "\n" + redo + "\n" + redo + "\nq\n\n",
         kStart + "\a" + kept + "\nRedo from start\n? \a" + kept + "\nRedo from start\n? \a" +
             kept + "\nRedo from start\n? q" + kFarewell},
        {"CharacterOutsideTheCodePageDroppedWithABell", "\n\n€6\n2\nq\n\n",
         kStart + "\a6" + clubArrival(kClubArrival) + "2" + mapAgain() + "q" + kFarewell},
        {"LinesEndedByCarriageReturnAndLineFeed", "\r\n\r\nq\r\n\r\n", kStart + "q" + kFarewell},
        {"LastLineWithoutItsLineEnd", "\n\nq\n", kStart + "q" + kFarewell},
    };
    for (const GameCase& c : cases) {
        const Played played = play(c.input);
        EXPECT_EQ(played.out, c.transcript) << c.name;
        EXPECT_EQ(played.status, 0) << c.name;
    }
}

// A dog fight's round: the attack, the one-second pause with no cue, then
// the outcome and the key wait's cue.
TEST(PlainGame, TheTimedPauseHasNoCue)
{
    const Played played = play("\n\ntuli vesi\ntuli vesi\ntuli vesi\n7\n2\n1\n\n1\n1\n1\n\n\n");
    const std::string round = "\n\nKoirasi käy kimppuun..\n";
    const std::size_t at = played.out.find(round);
    ASSERT_NE(at, std::string::npos) << played.out;
    const std::string rest = played.out.substr(at + round.size());
    EXPECT_TRUE(rest.starts_with("Bulldog : HP - 20\n(Enter) ") ||
                rest.starts_with("Bulldog torjuu!\n(Enter) "))
        << rest;
}

TEST(PlainGame, OutsideAUtf8LocaleTheLettersAreTransliterated)
{
    const Played played = play("\n\nq\n\n", "ANSI_X3.4-1968");
    EXPECT_NE(played.out.find("Paras manageri/business peli pitkasta aikaa...\n"),
              std::string::npos);
    EXPECT_NE(played.out.find("\nPaiva : 1\n"), std::string::npos);
    EXPECT_NE(played.out.find("\nRahanlahteet : 0\n"), std::string::npos);
    EXPECT_NE(played.out.find("Kiitos tuestasi ja kiinnostuksesta Roruvod-pelia kohtaan!"),
              std::string::npos);
    for (char c : played.out) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << played.out;
}

// The translated games read as plain lines the same way: the map's choices and
// panel, a place, a day's news and the farewell, each piece in this order and
// no Finnish text on the way.
TEST(PlainGame, TheTranslatedGamesThroughAPipe)
{
    struct Translated {
        const char* language;
        std::vector<std::string> pieces;
    };
    const std::string en =
        "1 = To the police station\n2 = To the noodle bar\n3 = To Markus's bar\n"
        "4 = To the post bank\n5 = To Giovanni's Pizza\n6 = To the Mafioso Club\n"
        "7 = To the Hotel Luxus\n8 = Next day\nQ = Quit\n";
    const std::string sv =
        "1 = Till polisstationen\n2 = Till nudelbaren\n3 = Till Markus bar\n"
        "4 = Till postbanken\n5 = Till Giovannis Pizza\n6 = Till Mafiosoklubben\n"
        "7 = Till Hotell Luxus\n8 = Nästa dag\nQ = Avsluta\n";
    const Translated cases[] = {
        {"en",
         {
             "Roruvod - the mafia boss's management game\n",
             "(Enter) \n\nYou have just started a new game of Roruvod! Woohoo!\n",
             "(Enter) \n\nDay : 1\n" + en,
             "Cash : 1500\nHenchmen: 0\nIncome sources : 0\n",
             "? 6\n\nYou arrive at the shady characters' favourite haunt, the Mafioso Club...\n"
             "1 = Hire henchmen\n2 = Leave\n? 2",
             "\n\nThe city map\n" + en + "? tuli miehet\n\nThe city map\nHenchmen: 1\n" + en +
                 "? tuli miehet\n\nThe city map\nHenchmen: 2\n" + en +
                 "? 8\n\nDay : 2\n"
                 "The enemy Don has been seen in the neighbourhood! A henchman or two\nmay be "
                 "dead!!\n"
                 "If you have any sources of income, they have paid up.\n"
                 "Your pickpockets bring you 50 dollars.\n(Enter) ",
             "\n\nThe city map\nDay : 2\nCash : 1550\nHenchmen: 1\n" + en + "? q",
             "\n\nThank you for your support and your interest in Roruvod!\n(Enter) \n",
         }},
        {"sv",
         {
             "Roruvod - maffiabossens managerspel\n",
             "(Enter) \n\nDu har just börjat ett nytt Roruvod-spel! Woohoo!\n",
             "(Enter) \n\nDag : 1\n" + sv,
             "Kassa : 1500\nHejdukar: 0\nInkomstkällor : 0\n",
             "? 6\n\nDu kommer till skumraskgängets favoritställe, Mafiosoklubben...\n"
             "1 = Anställ hejdukar\n2 = Gå därifrån\n? 2",
             "\n\nStadskartan\n" + sv + "? tuli miehet\n\nStadskartan\nHejdukar: 1\n" + sv +
                 "? tuli miehet\n\nStadskartan\nHejdukar: 2\n" + sv +
                 "? 8\n\nDag : 2\n"
                 "Fiende-Donen har setts i trakten! En och annan hejduk\nkan ha stupat!!\n"
                 "Om du har inkomstkällor har du fått pengar.\n"
                 "Ficktjuvarna kommer med 50 dollar till dig.\n(Enter) ",
             "\n\nStadskartan\nDag : 2\nKassa : 1550\nHejdukar: 1\n" + sv + "? q",
             "\n\nTack för ditt stöd och ditt intresse för Roruvod-spelet!\n(Enter) \n",
         }},
    };
    for (const Translated& c : cases) {
        SCOPED_TRACE(c.language);
        const Catalogue* catalogue = chooseCatalogue(c.language, "", "", "");
        ASSERT_NE(catalogue, nullptr);
        const Played played =
            play("\n\n6\n2\ntuli miehet\ntuli miehet\n8\n\nq\n\n", "UTF-8", catalogue);
        EXPECT_EQ(played.status, 0);
        std::size_t at = 0;
        for (const std::string& piece : c.pieces) {
            const std::size_t found = played.out.find(piece, at);
            ASSERT_NE(found, std::string::npos)
                << "missing after " << at << ": " << piece << "\nin\n"
                << played.out;
            at = found + piece.size();
        }
        EXPECT_EQ(at, played.out.size());
        for (const char* finnish : {"Päivä", "Rahat", "Lopeta", "Kiitos", "ruhalo"}) {
            EXPECT_EQ(played.out.find(finnish), std::string::npos) << finnish;
        }
    }
}

// What a listener hears, in each language the game speaks: a return to a
// place (its name, then its choices), the hiring corner after a hire, the
// map after a hire and after the news with --brief (the news' Enter read
// again by the map tells nothing more), the status and the list of
// requests at any wait (neither reaches the game), the one line that names
// the requests after the first menu, and no cue at the game-over screen the
// news' Enter ends at once.
TEST(PlainGame, WhatAListenerHearsInEachLanguage)
{
    enum { kFi, kEn, kSv };
    struct Heard {
        const char* name;
        std::string input;
        bool brief;
        std::array<std::string, 3> piece;  // fi, en, sv
        bool atTheEnd = false;             // the transcript ends with it
    };
    const std::array<std::string, 3> requests = {
        kRequests, "Lines: ? the screen again, ! the status, ?? help; --brief shortens returns.\n",
        "Raden ? upprepar skärmen, ! säger läget, ?? hjälper; --brief kortar återkomster.\n"};
    const std::string hire = "\n\n6\n1\n1\n2\n2\nq\n\n";
    const Heard cases[] = {
        {"AReturnToAPlaceSaysItsNameThenItsChoices",
         "\n\n7\n3\n7\n3\nq\n\n",
         false,
         {"? 7\n\nHotelli Luxus\n1 = Osallistu koiratappeluun\n2 = Osta koira\n3 = Mene pois\n? 3",
          "? 7\n\nHotel Luxus\n1 = Enter the dog fight\n2 = Buy a dog\n3 = Leave\n? 3",
          "? 7\n\nHotell Luxus\n1 = Delta i hundkampen\n2 = Köp en hund\n3 = Gå därifrån\n? 3"}},
        {"TheHiringCornerAfterAHireIsNamedWhole",
         hire,
         false,
         {"? 1\n\nHämärät nurkat\nNyk. ruhalot : 1\nRahat : 500\n"
          "1 = Palkkaa ruhalo (1000 dollaria)\n2 = Poistu hämäristä nurkista\n? 2",
          "? 1\n\nThe shady corners\nHenchmen now : 1\nCash : 500\n"
          "1 = Hire a henchman (1,000 dollars)\n2 = Leave the shady corners\n? 2",
          "? 1\n\nDe skumma hörnen\nHejdukar nu : 1\nKassa : 500\n"
          "1 = Anställ en hejduk (1000 dollar)\n2 = Lämna de skumma hörnen\n? 2"}},
        {"BriefTheMapAfterAHire",
         hire,
         true,
         {"? 2\n\nKaupungin kartta\nRahat : 500\nRoruvod : 1\n? q",
          "? 2\n\nThe city map\nCash : 500\nHenchmen: 1\n? q",
          "? 2\n\nStadskartan\nKassa : 500\nHejdukar: 1\n? q"}},
        {"BriefTheHiringCornerAfterAHire",
         hire,
         true,
         {"? 1\n\nHämärät nurkat\nNyk. ruhalot : 1\nRahat : 500\n? 2",
          "? 1\n\nThe shady corners\nHenchmen now : 1\nCash : 500\n? 2",
          "? 1\n\nDe skumma hörnen\nHejdukar nu : 1\nKassa : 500\n? 2"}},
        {"TheMapAfterTheNewsIsToldOnce",
         "\n\ntuli miehet\ntuli miehet\n8\n\nq\n\n",
         true,
         {"(Enter) \n\nKaupungin kartta\nPäivä : 2\nRahat : 1550\nRoruvod : 1\n? q\n\n",
          "(Enter) \n\nThe city map\nDay : 2\nCash : 1550\nHenchmen: 1\n? q\n\n",
          "(Enter) \n\nStadskartan\nDag : 2\nKassa : 1550\nHejdukar: 1\n? q\n\n"}},
        {"TheStatusAtAPlace",
         "\n\n6\n!\n2\nq\n\n",
         true,
         {"? !\nPäivä : 1\nRahat : 1500\nRoruvod : 0\nRahanlähteet : 0\nMafioso Rating : 0\n"
          "? 2\n\nKaupungin kartta\n? q",
          "? !\nDay : 1\nCash : 1500\nHenchmen: 0\nIncome sources : 0\nMafioso Rating : 0\n"
          "? 2\n\nThe city map\n? q",
          "? !\nDag : 1\nKassa : 1500\nHejdukar: 0\nInkomstkällor : 0\nMafioso Rating : 0\n"
          "? 2\n\nStadskartan\n? q"}},
        {"TheRequestsListed",
         "\n\n6\n??\n2\nq\n\n",
         true,
         {"? ??\n? = koko ruutu uudelleen\n"
          "! = tilanne: päivä, rahat, ruhalot, rahanlähteet ja rating\n?? = nämä pyynnöt\n"
          "ruhalo --plain --brief: valikosta, johon palaat, vain nimi ja muutokset\n? 2",
          "? ??\n? = the whole screen again\n"
          "! = the status: day, cash, henchmen, income sources and rating\n"
          "?? = these requests\n"
          "ruhalo --plain --brief: a menu you come back to, only its name and changes\n? 2",
          "? ??\n? = hela skärmen igen\n"
          "! = läget: dag, kassa, hejdukar, inkomstkällor och rating\n"
          "?? = de här förfrågningarna\n"
          "ruhalo --plain --brief: en meny du kommer tillbaka till, bara namn och ändringar\n? 2"}},
        {"TheFirstMenuNamesTheRequests",
         "\n\n9\nq\n\n",
         false,
         {"Mafioso Rating : 0\n" + requests[kFi] + "? 9\n\nKaupungin kartta\n1 = ",
          "Mafioso Rating : 0\n" + requests[kEn] + "? 9\n\nThe city map\n1 = ",
          "Mafioso Rating : 0\n" + requests[kSv] + "? 9\n\nStadskartan\n1 = "}},
        {"NoCueWhereTheGameEndsWithoutWaiting",
         "\n\n8\n\n",
         false,
         {"(Enter) \n\nGaMe OvER!!!!!\n", "(Enter) \n\nGaMe OvER!!!!!\n",
          "(Enter) \n\nGaMe OvER!!!!!\n"},
         true},
    };
    const char* languages[] = {"fi", "en", "sv"};
    for (int l : {kFi, kEn, kSv}) {
        const Catalogue* catalogue = l == kFi ? nullptr : chooseCatalogue(languages[l], "", "", "");
        ASSERT_TRUE(l == kFi || catalogue != nullptr) << languages[l];
        for (const Heard& c : cases) {
            const Played played = play(c.input, "UTF-8", catalogue, c.brief);
            const std::string& piece = c.piece[static_cast<std::size_t>(l)];
            if (c.atTheEnd) {
                EXPECT_TRUE(played.out.ends_with(piece)) << c.name << " " << languages[l] << ":\n"
                                                         << played.out;
            } else {
                EXPECT_NE(played.out.find(piece), std::string::npos)
                    << c.name << " " << languages[l] << ":\n"
                    << played.out;
            }
            const std::string& named = requests[static_cast<std::size_t>(l)];
            const std::size_t first = played.out.find(named);
            EXPECT_TRUE(first != std::string::npos &&
                        played.out.find(named, first + 1) == std::string::npos)
                << c.name << " " << languages[l] << ": the requests named once";
        }
    }
}

// The end of the input ends the game where it stands: only the open line's
// end comes after it.
TEST(PlainGame, EndOfInputEndsTheGameAtOnce)
{
    const GameCase cases[] = {
        {"AtTheTitle", "", kTitle + "\n"},
        {"AtAKeyWait", "\n", kTitle + kIntro + "\n"},
        {"AtAPrompt", "\n\n", kStart + "\n"},
        {"InAPause", "\n\n8\n",
         kStart + "8" +
             "\n\nPäivä : 2\n"
             "Noo! Vihollis Donin auto kaartaa kulman takaa ja ampuu sinut!!\n"
             "Miksi et palkannut enemmän ruhaloja bodyguardeiksi!?!\n(Enter) \n"},
    };
    for (const GameCase& c : cases) {
        const Played played = play(c.input);
        EXPECT_EQ(played.out, c.transcript) << c.name;
        EXPECT_EQ(played.status, 0) << c.name;
    }
}

// The editing keys typed inside a line are the game's own: a line with them
// plays exactly as the line the full-screen editor makes of them; an escape
// sequence that is no key, and Up, are dropped with one BEL.
TEST(PlainGame, EditingKeysInALineAreTheEditorsOwn)
{
    struct EditCase {
        const char* name;
        std::string typed;
        std::string line;  // what the editor makes of it
        bool beep;
    };
    const EditCase cases[] = {
        {"OneLeft", "1\x1b[D", "1", false},
        {"OneHomeDelTwo", "1\x1b[H\x1b[3~2", "2", false},
        {"OverwriteAfterHome", "x\x1bOH6", "6", false},
        {"InsertThenDel", "2\x1b[1~\x1b[2~6\x1b[3~", "6", false},
        {"LeftBackspace", "61\x1b[D\x7f", "1", false},
        {"CtrlLetters", "16\x0b\x12\x05", "", false},  // Ctrl+K home, Ctrl+R, Ctrl+E to the end
        {"WordLeftCtrlEnd", "6 zz\x1b[1;5D\x1b[1;5F", "6 ", false},
        {"EscAloneEmptiesTheLine", "9\x1b", "", false},
        {"UnknownSequence", "6\x1b[99z", "6", true},
        {"UpBeeps", "\x1b[A6", "6", true},
        {"TooLong", std::string(300, 'x'), std::string(255, 'x'), true},
    };
    for (const EditCase& c : cases) {
        const Played typed = play("\n\n" + c.typed + "\nq\n\n");
        const Played plain = play("\n\n" + c.line + "\nq\n\n");
        std::string out = typed.out;
        const std::size_t bell = out.find('\a');
        EXPECT_EQ(bell != std::string::npos, c.beep) << c.name;
        if (bell != std::string::npos) out.erase(bell, 1);
        EXPECT_EQ(out.find('\a'), std::string::npos) << c.name << ": one BEL";
        EXPECT_EQ(out, plain.out) << c.name;
    }
}

}  // namespace
}  // namespace ruhalo::plain
