// The game's languages: the Finnish texts are the message ids, and each other
// language is a catalogue compiled at build time from po/<language>.po into a
// table, or read from the file the build writes of it (the page fetches its
// language's). No catalogue is the Finnish game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// The catalogues the build has, from the generated table (the page's holds
// of each only its language's own name), and the ids of them all, sorted:
// the texts of a catalogue's file follow them.
extern const Catalogue* const kCatalogues;
extern const std::size_t kCatalogueCount;
extern const std::string_view* const kCatalogueIds;
extern const std::size_t kCatalogueIdCount;

// A catalogue's file (po/po_table.cpp writes it): the header
// "ruhalo-catalogue <language> <ids' hash> <texts' hash>" (hashes as 8 hex
// digits), then one text for each id, in order, empty where untranslated;
// the header and each text end in a NUL. The hashes are FNV-1a, 32 bits:
// the ids' over each id with its NUL, the texts' over all the bytes after
// the header.
constexpr std::uint32_t kCatalogueHashStart = 2166136261u;
constexpr std::uint32_t catalogueHash(std::uint32_t hash, std::string_view bytes)
{
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return hash;
}
inline std::string catalogueFileHeader(std::string_view language, std::uint32_t idsHash,
                                       std::uint32_t textsHash)
{
    std::string header{"ruhalo-catalogue "};
    header += language;
    for (const std::uint32_t hash : {idsHash, textsHash}) {
        header += ' ';
        for (int shift = 28; shift >= 0; shift -= 4) {
            header += "0123456789abcdef"[(hash >> shift) & 0xFu];
        }
    }
    return header;
}

// A catalogue read from its file's bytes, which it holds.
struct CatalogueFile {
    std::string bytes;
    std::vector<CatalogueEntry> entries;
    Catalogue catalogue;
};
// The language's catalogue from a file of it for exactly these ids, or
// nothing (the Finnish game) when the bytes are not that file whole: short,
// long, damaged, another language's or another build's.
constexpr std::size_t kCatalogueFileLimit = 256 * 1024;
std::unique_ptr<const CatalogueFile> readCatalogueFile(std::string_view language, std::string bytes,
                                                       std::span<const std::string_view> ids);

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
