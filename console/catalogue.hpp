// The game's languages: the Finnish texts are the message ids, and each other
// language is a catalogue compiled at build time from po/<language>.po into a
// table. No catalogue is the Finnish game.
#pragma once

#include <cstddef>
#include <string_view>

namespace ruhalo {

// Marks a text for xgettext (--keyword=N_) and is the text itself: the lookup
// happens where the text is printed.
constexpr std::string_view N_(std::string_view text)
{
    return text;
}

struct CatalogueEntry {
    std::string_view id;
    std::string_view text;
};

struct Catalogue {
    std::string_view language;      // "en"
    const CatalogueEntry* entries;  // sorted by id, byte by byte
    std::size_t size;
};

// The catalogues the build has, from the generated table.
extern const Catalogue* const kCatalogues;
extern const std::size_t kCatalogueCount;

// The catalogue's entry for the id, or null (no catalogue, or no entry).
const CatalogueEntry* findEntry(const Catalogue* catalogue, std::string_view id);

// The text in the catalogue's language, or the id itself when there is no
// catalogue (the Finnish game) or no entry for it.
std::string_view translate(const Catalogue* catalogue, std::string_view id);

// The catalogue of a language name such as "en", "en_GB" or "en_US.UTF-8@euro"
// (the territory tried first, then the language alone); nothing for Finnish or
// a language without one.
const Catalogue* findCatalogue(std::string_view name);

// The language as the system's programs choose it: LANGUAGE, a list like
// "de:en" tried in order ("fi" and C/POSIX are the Finnish game; an entry that
// names no language, as "." or a path, is passed over), decides when set; else the first set of
// LC_ALL, LC_MESSAGES and LANG. Empty means unset. Unlike gettext, LANGUAGE counts in the C locale
// too: ruhalo always writes UTF-8.
const Catalogue* chooseCatalogue(std::string_view language, std::string_view lcAll,
                                 std::string_view lcMessages, std::string_view lang);

}  // namespace ruhalo
