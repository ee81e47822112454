// The plain front end's transcript of the screens that every game passes:
// the title, the introduction, the city map, the farewell. Each block starts
// with the line end that closes the prompt or the cue before it (through a
// pipe the terminal's echo does not close it) and the empty line that
// separates it; each ends with its prompt or its cue.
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

// The city map as a new block, up to its prompt: the choices together.
inline std::string mapBlock(int day, std::string_view money, int henchmen)
{
    return "\n\nPäivä : " + std::to_string(day) +
           "\n1 = Poliisilaitokselle\n2 = Nuudelbaariin\n3 = Markuksen baariin\n"
           "4 = Postipankkiin\n5 = Giovannin Pizzaan\n6 = Mafioso Klubille\n"
           "7 = Hotelli Luxukseen\n8 = Seuraava päivä\nQ = Lopeta\nRahat : " +
           std::string{money} + "\nRoruvod : " + std::to_string(henchmen) +
           "\nRahanlähteet : 0\nMafioso Rating : 0\n? ";
}

// The city map come back as it was last written: its name and what changed.
inline std::string mapAgain(std::string_view changed = {})
{
    return "\n\nKaupungin kartta\n" + std::string{changed} + "? ";
}

inline std::string clubArrival(std::string_view verb)
{
    return "\n\n" + std::string{verb} + "\n1 = Palkkaa ruhaloja\n2 = Mene pois\n? ";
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

inline const std::string kClubArrival = "Saavut hämäräheikkien suosikkimestaan Mafioso Klubille...";
inline const std::string kClubLounge = "Hillut hämäräheikkien suosikkimestassa Mafioso Klubissa...";

}  // namespace ruhalo::plain
