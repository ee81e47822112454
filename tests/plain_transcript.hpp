// The plain front end's transcript of the screens that every game passes:
// the title, the introduction, the city map, the farewell. Each block starts
// with the line end that closes the prompt or the cue before it (through a
// pipe the line a prompt took is written before it: no terminal echoes it)
// and the empty line that separates it; each ends with its prompt or its cue.
#pragma once

#include <string>
#include <string_view>

namespace ruhalo::plain {

inline const std::string kTitle =
    "Roruvod - mafiapomon manageripeli\nVersio 0.2, 2026\n"
    "Paras manageri/business peli pitkästä aikaa...\n(Enter) ";
inline const std::string kIntro =
    "\n\nOlet juuri aloittanut uuden Roruvod-pelin! Woohoo!\n"
    "On suositeltavaa aluksi palkata pari ruhaloa huolehtimaan pomon\n"
    "turvallisuudesta ja tekemään keikkoja...\n(Enter) ";
// Up to the cue, and the line end the program writes before it exits.
inline const std::string kFarewell =
    "\n\nKiitos tuestasi ja kiinnostuksesta Roruvod-peliä kohtaan!\n(Enter) \n";

// The city map's choices, one a line.
inline const std::string kMapChoices =
    "1 = Poliisilaitokselle\n2 = Nuudelbaariin\n3 = Markuksen baariin\n"
    "4 = Postipankkiin\n5 = Giovannin Pizzaan\n6 = Mafioso Klubille\n"
    "7 = Hotelli Luxukseen\n8 = Seuraava päivä\nQ = Lopeta\n";

// The line that names the listener's requests, once, after the first menu.
inline const std::string kRequests =
    "Rivi ? toistaa ruudun, ! kertoo tilanteen, ?? neuvoo; --brief lyhentää paluut.\n";

// The city map as a new block, up to its prompt: the choices together (the
// first map of a game names the requests before its prompt).
inline std::string mapBlock(int day, std::string_view money, int henchmen, bool first = false)
{
    return "\n\nPäivä : " + std::to_string(day) + "\n" + kMapChoices +
           "Rahat : " + std::string{money} + "\nRoruvod : " + std::to_string(henchmen) +
           "\nRahanlähteet : 0\nMafioso Rating : 0\n" + (first ? kRequests : "") + "? ";
}

// The title, the introduction and the first map, up to its prompt.
inline const std::string kStart = kTitle + kIntro + mapBlock(1, "1500", 0, true);

// The city map come back: its name, what changed, then its choices (none
// when brief).
inline std::string mapAgain(std::string_view changed = {}, bool brief = false)
{
    return "\n\nKaupungin kartta\n" + std::string{changed} + (brief ? "" : kMapChoices) + "? ";
}

inline const std::string kClubChoices = "1 = Palkkaa ruhaloja\n2 = Mene pois\n";

inline std::string clubArrival(std::string_view verb)
{
    return "\n\n" + std::string{verb} + "\n" + kClubChoices + "? ";
}

// The Mafioso club's hiring corner as a new block, up to its prompt.
inline std::string hiringCorner(int henchmen, std::string_view money)
{
    return "\n\nHämärissä nurkissa lymyää kaikenlaisia ruhaloja. Liukkaita sisiliaaneja,\n"
           "vahvoja mongoleja, nopeasormisia mutta rumia somaaleja...\n"
           "1 = Palkkaa ruhalo (1000 dollaria)\n2 = Poistu hämäristä nurkista\n"
           "Nyk. ruhalot : " +
           std::to_string(henchmen) + "\nRahat : " + std::string{money} + "\n? ";
}

// The hiring corner come back after a hire.
inline std::string hiringCornerAgain(int henchmen, std::string_view money)
{
    return "\n\nHämärät nurkat\nNyk. ruhalot : " + std::to_string(henchmen) +
           "\nRahat : " + std::string{money} +
           "\n1 = Palkkaa ruhalo (1000 dollaria)\n2 = Poistu hämäristä nurkista\n? ";
}

inline const std::string kClubArrival = "Saavut hämäräheikkien suosikkimestaan Mafioso Klubille...";
inline const std::string kClubLounge = "Hillut hämäräheikkien suosikkimestassa Mafioso Klubissa...";

}  // namespace ruhalo::plain
