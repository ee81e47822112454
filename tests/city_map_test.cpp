#include <gtest/gtest.h>

#include "scenario.hpp"

namespace ruhalo {
namespace {

TEST(CityMap, FirstMapRowByRow)
{
    Scenario s{CityMap};
    const std::vector<std::string> rows{
        "                                               ",
        "  █████████████████       ███████████████      Päivä :   1 ",
        "  █ Poliisilaitos █       █ Nuudelbaari █      ",
        "  █████████████████       ███████████████      1 = Poliisilaitokselle",
        "                                               ",
        "                                               2 = Nuudelbaariin",
        "  ███████████████████     ███████████████      ",
        "  █ Markuksen Baari █     █ Postipankki █      3 = Markuksen `baariin`",
        "  ███████████████████     ███████████████      ",
        "                                               4 = Postipankkiin",
        "                                               ",
        "  ███████████████████     █████████████████    5 = Giovannin Pizzaan",
        "  █ Giovannin Pizza █     █ Mafioso Klubi █    ",
        "  ███████████████████     █████████████████    6 = Mafioso Klubille",
        "                                               ",
        "  ███████████████████     █████████████████    7 = Hotelli Luxukseen",
        "  █ Varastorakennus █     █ Hotelli Luxus █",
        "  ███████████████████     █████████████████    8 = Seuraava päivä",
        "                                               ",
        "   Rahat   :   1500 ",
        "                                               Q = Lopeta",
        "   Roruvod :   0 ",
        "",
        "   Rahanlähteet : " + std::string(10, ' ') + " 0 ",
        "",
        "   Mafioso Rating : " + std::string(8, ' ') + " 0 ",
        "",
        "? ",
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string expected = rows[i];
        // Pad to 80 cells: the grid keeps every blank.
        std::size_t cells = 0;
        for (unsigned char c : expected) cells += (c & 0xC0) != 0x80;
        expected += std::string(80 - cells, ' ');
        EXPECT_EQ(s.row(static_cast<int>(i) + 1), expected) << "row " << i + 1;
    }
}

}  // namespace
}  // namespace ruhalo
