// The words of the browser page's own, beside the game's rows: its bar, its
// names for screen readers and its notices.
#pragma once

#include <string_view>

#include "console/catalogue.hpp"

namespace ruhalo {

struct PageWord {
    const char* id;
    std::string_view text;
};
// The page's own words in Finnish, the one source of them: the build writes
// them into the page (at index.html's {{id}}) and the page's script (WORDS)
// by constants/fill_page.hpp, and the module tells them in another language.
// "id" is an element's text, "id@attribute" one of its attributes, "@name" a
// word of the page's script.
constexpr PageWord kPageWords[] = {
    // TRANSLATORS: the page's bar, below the game.
    {"key-help", ruhalo::N_("Kirjoita ja paina Enter. End = Ctrl+N, F11 = koko näyttö.")},
    // TRANSLATORS: the bar's help while the game waits for any key (the title, a message).
    {"key-any", ruhalo::N_("Paina mitä tahansa näppäintä. F11 = koko näyttö.")},
    // TRANSLATORS: the bar's help on touch screens.
    {"touch-help", ruhalo::N_("Napauta kuvaa: jatka, tai valikossa avaa näppäimistö.")},
    // TRANSLATORS: the bar's help on touch screens while the game waits for any key.
    {"touch-any", ruhalo::N_("Napauta kuvaa: peli jatkuu.")},
    // TRANSLATORS: a switch in the page's bar that silences the beeps (pressed: silent).
    {"mute", ruhalo::N_("Äänetön")},
    // TRANSLATORS: the button that opens the rest of the page's bar on a small or zoomed screen.
    {"menu", ruhalo::N_("Valikko")},
    // TRANSLATORS: the button that shows the screen's text in place of the picture.
    {"reading", ruhalo::N_("Tekstinäkymä")},
    {"full", ruhalo::N_("Koko näyttö")},
    // TRANSLATORS: shown on a narrow upright screen.
    {"turn", ruhalo::N_("Käännä laite vaakaan: kuva on silloin suurempi.")},
    // TRANSLATORS: for screen readers: the screen's text, the row of extra keys and three of them.
    {"text@aria-label", ruhalo::N_("Pelin ruutu")},
    {"keys@aria-label", ruhalo::N_("Lisänäppäimet")},
    {"key-left@aria-label", ruhalo::N_("Vasemmalle")},
    {"key-right@aria-label", ruhalo::N_("Oikealle")},
    {"key-back@aria-label", ruhalo::N_("Askelpalautin")},
    // TRANSLATORS: for screen readers: the text field's name, at a prompt and at any other wait.
    {"@line", ruhalo::N_("Valinta: kirjoita ja paina Enter")},
    {"@key", ruhalo::N_("Jatka: paina näppäintä tai napauta")},
    {"again", ruhalo::N_("Peli päättyi. Aloita alusta")},
    {"font", ruhalo::N_("Fontti: Terminus (OFL-1.1)")},
    // TRANSLATORS: said in one line when the game this tab kept could not be
    // a game (damaged, or too long), as a new one starts in its place.
    {"notice", ruhalo::N_("Tallennettu peli oli vioittunut, joten uusi peli alkaa.")},
    // TRANSLATORS: said in one line, once, when the browser keeps no game
    // for this tab (storage refused or full): the game goes on, but a reload
    // starts it over.
    {"unkept", ruhalo::N_("Selain ei tallenna peliä: uudelleenlataus aloittaa alusta.")},
};

}  // namespace ruhalo
