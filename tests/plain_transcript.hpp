// The plain front end's transcript of the screens that every game passes:
// the title, the introduction, the city map, the farewell. Each block starts
// with the empty line that separates it; after a prompt the line end comes first.
#pragma once

#include <string>
#include <string_view>

namespace ruhalo::plain {

inline const std::string kTitle =
    "Roruvod - mafiapomon manageripeli\n\nVersio 0.2, 2026\n\nv. 0.2\n\n"
    "Paras manageri/business peli pitkästä aikaa...\n";
inline const std::string kIntro =
    "\nOlet juuri aloittanut uuden Roruvod-pelin! Woohoo!\n\n"
    "On suositeltavaa aluksi palkata pari ruhaloa huolehtimaan pomon\n"
    "turvallisuudesta ja tekemään keikkoja...\n";
inline const std::string kFarewell =
    "\n\nKiitos tuestasi ja kiinnostuksesta Roruvod-peliä kohtaan!\n";

// The city map as a new block, up to its prompt.
inline std::string mapBlock(int day, std::string_view money, int henchmen)
{
    return "\nPäivä :   " + std::to_string(day) +
           "\nPoliisilaitos   Nuudelbaari\n1 = Poliisilaitokselle\n\n2 = Nuudelbaariin\n\n"
           "Markuksen Baari   Postipankki   3 = Markuksen `baariin`\n\n4 = Postipankkiin\n\n"
           "5 = Giovannin Pizzaan\nGiovannin Pizza   Mafioso Klubi\n6 = Mafioso Klubille\n\n"
           "7 = Hotelli Luxukseen\nVarastorakennus   Hotelli Luxus\n8 = Seuraava päivä\n\n"
           "Rahat   :   " +
           std::string{money} + "\nQ = Lopeta\nRoruvod :   " + std::to_string(henchmen) +
           "\n\nRahanlähteet :            0\n\nMafioso Rating :          0\n\n? ";
}

inline std::string clubArrival(std::string_view verb)
{
    return "\n" + std::string{verb} + "\n\n1 = Palkkaa ruhaloja\n\n2 = Mene pois\n\n? ";
}

// The Mafioso club's hiring corner as a new block, up to its prompt.
inline std::string hiringCorner(int henchmen, std::string_view money)
{
    return "\nHämärissä nurkissa lymyää kaikenlaisia ruhaloja. Liukkaita sisiliaaneja,\n"
           "vahvoja mongoleja, nopeasormisia mutta rumia somaaleja...\n\n"
           "1 = Palkkaa ruhalo (1000 dollaria)\n\n2 = Poistu hämäristä nurkista\n\n"
           "Nyk. ruhalot :              " +
           std::to_string(henchmen) + "\n\nRahat :       " + std::string{money} + "\n\n? ";
}

inline const std::string kClubArrival = "Saavut hämäräheikkien suosikkimestaan Mafioso Klubille...";
inline const std::string kClubLounge = "Hillut hämäräheikkien suosikkimestassa Mafioso Klubissa...";

}  // namespace ruhalo::plain
