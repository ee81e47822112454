// The page's own words, for the page and for the test that every word of
// the catalogue is printed somewhere.
#pragma once

#include <string_view>

#include "console/catalogue.hpp"

namespace ruhalo {

struct PageWord {
    const char* id;
    std::string_view text;
};
// The page's own words, as index.html and the page's script have them in Finnish: "id"
// is an element's text, "id@attribute" one of its attributes, "@name" a word
// of the page's script.
constexpr PageWord kPageWords[] = {
    // TRANSLATORS: the page's bar, below the game.
    {"key-help", N_("Kirjoita ja paina Enter. End = Ctrl+N, F11 = koko näyttö.")},
    // TRANSLATORS: the bar's help on touch screens.
    {"touch-help", N_("Napauta kuvaa: jatka, tai valikossa avaa näppäimistö.")},
    // TRANSLATORS: the button that shows the screen's text in place of the picture.
    {"reading", N_("Tekstinäkymä")},
    {"full", N_("Koko näyttö")},
    // TRANSLATORS: shown on a narrow upright screen.
    {"turn", N_("Käännä laite vaakaan: kuva on silloin suurempi.")},
    // TRANSLATORS: for screen readers: the screen's text, the row of extra keys and three of them.
    {"text@aria-label", N_("Pelin ruutu")},
    {"keys@aria-label", N_("Lisänäppäimet")},
    {"key-left@aria-label", N_("Vasemmalle")},
    {"key-right@aria-label", N_("Oikealle")},
    {"key-back@aria-label", N_("Askelpalautin")},
    // TRANSLATORS: for screen readers: the text field's name, at a prompt and at any other wait.
    {"@line", N_("Valinta: kirjoita ja paina Enter")},
    {"@key", N_("Jatka: paina näppäintä tai napauta")},
    {"again", N_("Peli päättyi. Aloita alusta")},
    {"font", N_("Fontti: Terminus (OFL-1.1)")},
    // TRANSLATORS: the page's language switch, named in the language it switches to.
    {"language", N_("In English")},
};

// What the page says as its language switch starts a new game.
constexpr std::string_view kToFinnish = N_("Uusi peli alkaa suomeksi...");
constexpr std::string_view kToEnglish = N_("Uusi peli alkaa englanniksi...");

}  // namespace ruhalo
