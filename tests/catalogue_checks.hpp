// The rules every catalogue keeps, as the tests check them: each text fits
// where its Finnish text does, every text a screen prints is translated, and
// every entry is one a screen (or a front end) uses. The facts about the game
// come from the template and from what the screens put on a headless display.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/catalogue.hpp"

namespace ruhalo {

// The entries of a PO file: each id, its text (empty in the template), and
// whether only front ends use it (every place it comes from is under frontends/),
// or only the desktop entry and the metainfo (under packaging/, merged by msgfmt).
struct TemplateText {
    std::string id;
    std::string text;
    bool frontEndOnly = false;
    bool packageOnly = false;
};
std::vector<TemplateText> readPo(const std::string& path);
// Those of po/ruhalo.pot.
const std::vector<TemplateText>& templateTexts();

// What the screens print, each screen on its own from a new game with its first
// pause waited out, in a probe language whose every text is a numbered mark as
// wide as the Finnish text: the texts seen, the screens they were seen on, and
// whether a number followed in the next print zone.
struct Printed {
    std::set<std::string> screens;
    bool zoned = false;
};
struct Sweep {
    std::map<std::string, Printed> printed;
    // Texts not shown that name a screen to a listener.
    std::set<std::string> named;
    // Rows holding letters outside every mark: a text the template lacks.
    std::vector<std::string> strayRows;
    // The city map's rows, the id printed on each ("" for none): where its
    // boxes' name rows and their borders are.
    std::vector<std::string> mapRows;
};
const Sweep& everyScreen();
// Texts a screen prints and clears before any display shows them.
extern const std::set<std::string> kNeverShown;

// The faults of one catalogue against the rules, each naming its text; none
// for a sound catalogue.
struct Fault {
    std::string id;
    std::string text;  // the translation, if any
    std::string rule;
};
std::vector<Fault> fitFaults(const Catalogue& catalogue, const Sweep& sweep);
std::vector<Fault> usageFaults(const Catalogue& catalogue, const Sweep& sweep);
// Each fault as the entry (its id's start), its translation, the rule and what passes.
std::string describe(const std::vector<Fault>& faults);

// A catalogue made in a test, its entries kept sorted for the lookup.
class OwnedCatalogue {
public:
    OwnedCatalogue(std::string language, std::map<std::string, std::string> texts);
    OwnedCatalogue(const OwnedCatalogue&) = delete;
    OwnedCatalogue& operator=(const OwnedCatalogue&) = delete;
    const Catalogue& catalogue() const { return catalogue_; }

private:
    std::string language_;
    std::map<std::string, std::string> texts_;
    std::vector<CatalogueEntry> entries_;
    Catalogue catalogue_{};
};

// The numbers of a text with their values, thousands separators ("20 000",
// "20,000", "20.000") read as part of the number; digits that follow a letter
// are part of a word ("Pos1", "F11"), no number.
std::vector<std::string> numbersOf(std::string_view text);

}  // namespace ruhalo
