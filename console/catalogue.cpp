/*
 * Finds the text for a message id by binary search in a sorted table, builds such a table from a
 * file's bytes, and picks a table from locale settings. A null catalogue runs through it all as
 * the untranslated game: the choosers return it when nothing fits, and the lookup answers it with
 * the id itself. Tables read from a file are views into bytes they keep, so they last only as long
 * as their file object.
 */
#include "console/catalogue.hpp"

#include <algorithm>

namespace ruhalo {

const CatalogueEntry* findEntry(const Catalogue* catalogue, std::string_view id)
{
    if (!catalogue || id.empty()) return nullptr;
    const CatalogueEntry* end = catalogue->entries + catalogue->size;
    const CatalogueEntry* found = std::lower_bound(
        catalogue->entries, end, id,
        [](const CatalogueEntry& entry, std::string_view wanted) { return entry.id < wanted; });
    return found != end && found->id == id ? found : nullptr;
}

// The result views either the catalogue's text or the caller's own id, so the storage behind both
// must outlive it.
std::string_view translate(const Catalogue* catalogue, std::string_view id)
{
    const CatalogueEntry* entry = findEntry(catalogue, id);
    return entry ? entry->text : id;
}

std::unique_ptr<const CatalogueFile> readCatalogueFile(std::string_view language, std::string bytes,
                                                       std::span<const std::string_view> ids)
{
    if (bytes.size() > kCatalogueFileLimit || language.empty()) return nullptr;
    const std::size_t headerEnd = bytes.find('\0');
    if (headerEnd == std::string::npos) return nullptr;
    std::uint32_t idsHash = kCatalogueHashStart;
    for (const std::string_view id : ids) {
        // The one-character view over "" is the literal's terminating NUL. It separates the ids,
        // so that "ab", "c" and "a", "bc" feed the hash different bytes.
        idsHash = catalogueHash(catalogueHash(idsHash, id), std::string_view{"", 1});
    }
    const std::string_view whole{bytes};
    const std::string_view texts = whole.substr(headerEnd + 1);
    // One comparison covers the language, the ids and the texts, since the expected header is
    // rebuilt from all three.
    if (whole.substr(0, headerEnd) !=
        catalogueFileHeader(language, idsHash, catalogueHash(kCatalogueHashStart, texts))) {
        return nullptr;
    }
    auto file = std::make_unique<CatalogueFile>();
    // The bytes must reach their final place before any view of them is kept: moving a short
    // string copies its characters. The earlier views are not used from here on.
    file->bytes = std::move(bytes);
    std::string_view rest = std::string_view{file->bytes}.substr(headerEnd + 1);
    for (const std::string_view id : ids) {
        const std::size_t end = rest.find('\0');
        if (end == std::string_view::npos) return nullptr;
        // An empty text gets no entry, so its lookup falls back to the id, but it is still
        // consumed below to keep texts and ids in step. The entry's id stays a view of the
        // caller's storage.
        if (end > 0 && !id.empty()) file->entries.push_back({id, rest.substr(0, end)});
        rest.remove_prefix(end + 1);
    }
    if (!rest.empty()) return nullptr;
    // The lookup wants the entries sorted by id, as the ids are.
    if (!std::is_sorted(
            file->entries.begin(), file->entries.end(),
            [](const CatalogueEntry& a, const CatalogueEntry& b) { return a.id < b.id; })) {
        return nullptr;
    }
    // 17 is the length of "ruhalo-catalogue ", so the name is viewed in the file's own bytes and
    // not in the caller's argument. The entries must not grow after this, or the pointer to them
    // would dangle.
    file->catalogue = {std::string_view{file->bytes}.substr(17, language.size()),
                       file->entries.data(), file->entries.size()};
    return file;
}

namespace {

const Catalogue* catalogueNamed(std::string_view language)
{
    for (std::size_t i = 0; i < kCatalogueCount; ++i) {
        if (kCatalogues[i].language == language) return &kCatalogues[i];
    }
    return nullptr;
}

// "en_GB.UTF-8@euro" without its encoding and modifier: "en_GB".
std::string_view localeBase(std::string_view name)
{
    // npos is the largest value, so the minimum is the first mark present, or the whole name when
    // there is neither.
    return name.substr(0, std::min(name.find('.'), name.find('@')));
}

// The Finnish game: the language of the message ids, and the locales without
// a language of their own.
bool isSourceLanguage(std::string_view name)
{
    const std::string_view base = localeBase(name);
    // The underscore keeps "fil" from counting as "fi".
    return base == "fi" || base.starts_with("fi_") || base == "C" || base == "POSIX";
}

// A locale name's language part: two or three letters, perhaps with a territory
// ("en", "sv_FI", "C", "POSIX"). Anything else (".", "@x", a path) names none.
bool namesLanguage(std::string_view name)
{
    const std::string_view base = localeBase(name);
    if (base == "C" || base == "POSIX") return true;
    const std::size_t underscore = base.find('_');
    const std::string_view language = base.substr(0, underscore);
    const bool hasTerritory = underscore != std::string_view::npos;
    const std::string_view territory = hasTerritory ? base.substr(underscore + 1) : "";
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto alphanumeric = [&](char c) { return letter(c) || (c >= '0' && c <= '9'); };
    // "en_" fails for its empty territory, and an empty list entry for its length.
    return language.size() >= 2 && language.size() <= 3 &&
           std::all_of(language.begin(), language.end(), letter) &&
           (!hasTerritory ||
            (!territory.empty() && std::all_of(territory.begin(), territory.end(), alphanumeric)));
}

}  // namespace

const Catalogue* findCatalogue(std::string_view name)
{
    const std::string_view base = localeBase(name);
    if (base.empty()) return nullptr;
    if (const Catalogue* exact = catalogueNamed(base)) return exact;
    return catalogueNamed(base.substr(0, base.find('_')));
}

const Catalogue* chooseCatalogue(std::string_view language, std::string_view lcAll,
                                 std::string_view lcMessages, std::string_view lang)
{
    if (!language.empty()) {
        while (!language.empty()) {
            const std::size_t colon = language.find(':');
            const std::string_view entry = language.substr(0, colon);
            language =
                colon == std::string_view::npos ? std::string_view{} : language.substr(colon + 1);
            if (!namesLanguage(entry)) continue;
            // With only an "en" catalogue, "sv:en" passes over "sv" and gives "en", while "fi:en"
            // stops at "fi" with null.
            if (const Catalogue* found = findCatalogue(entry)) return found;
            if (isSourceLanguage(entry)) return nullptr;
        }
        return nullptr;
    }
    for (std::string_view locale : {lcAll, lcMessages, lang}) {
        // The first one set decides even without a catalogue: "C" before "en" gives null.
        if (!locale.empty()) return findCatalogue(locale);
    }
    return nullptr;
}

}  // namespace ruhalo
