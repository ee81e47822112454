// A catalogue read from its file (the page fetches its language's): the
// build's own files give back the compiled catalogues entry for entry, and
// any file that is not one whole (short, long, damaged, another language's
// or another build's) gives the Finnish game, never a crash.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "console/catalogue.hpp"
#include "scenario.hpp"

namespace ruhalo {
namespace {

std::span<const std::string_view> buildIds()
{
    return {kCatalogueIds, kCatalogueIdCount};
}

std::string fileOf(std::string_view language)
{
    std::ifstream in{std::string{RUHALO_CATALOGUE_FILES} + "/" + std::string{language} + ".txt",
                     std::ios::binary};
    return {std::istreambuf_iterator<char>{in}, {}};
}

// A file as the generator writes one, for made-up ids and texts.
std::string madeFile(std::string_view language, const std::vector<std::string_view>& ids,
                     const std::vector<std::string_view>& texts)
{
    std::uint32_t idsHash = kCatalogueHashStart;
    std::string body;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        idsHash = catalogueHash(catalogueHash(idsHash, ids[i]), std::string_view{"", 1});
        body += texts[i];
        body += '\0';
    }
    return catalogueFileHeader(language, idsHash, catalogueHash(kCatalogueHashStart, body)) + '\0' +
           body;
}

TEST(CatalogueFile, EachOfTheBuildGivesBackItsCompiledCatalogue)
{
    ASSERT_GT(kCatalogueCount, 0u);
    for (std::size_t c = 0; c < kCatalogueCount; ++c) {
        const Catalogue& compiled = kCatalogues[c];
        const auto read =
            readCatalogueFile(compiled.language, fileOf(compiled.language), buildIds());
        ASSERT_TRUE(read) << compiled.language;
        EXPECT_EQ(read->catalogue.language, compiled.language);
        ASSERT_EQ(read->catalogue.size, compiled.size) << compiled.language;
        for (std::size_t i = 0; i < compiled.size; ++i) {
            const CatalogueEntry& entry = compiled.entries[i];
            EXPECT_EQ(translate(&read->catalogue, entry.id), entry.text)
                << compiled.language << ": " << entry.id;
        }
        // A text no catalogue has stays Finnish.
        EXPECT_EQ(translate(&read->catalogue, "ei tällaista"), "ei tällaista");
    }
}

TEST(CatalogueFile, AnUntranslatedTextStaysFinnish)
{
    const std::vector<std::string_view> ids{"Kolme", "Yksi", "kaksi"};
    const auto read = readCatalogueFile("en", madeFile("en", ids, {"Three", "", "two"}), ids);
    ASSERT_TRUE(read);
    EXPECT_EQ(translate(&read->catalogue, "Kolme"), "Three");
    EXPECT_EQ(translate(&read->catalogue, "Yksi"), "Yksi");
    EXPECT_EQ(translate(&read->catalogue, "kaksi"), "two");
    EXPECT_EQ(read->catalogue.size, 2u);
}

TEST(CatalogueFile, AnythingButTheWholeFileIsTheFinnishGame)
{
    const std::string english = fileOf("en");
    ASSERT_FALSE(english.empty());
    const std::size_t headerEnd = english.find('\0');
    std::string flipped = english;
    flipped[english.size() / 2] ^= 0x20;
    std::string header = english;
    header[headerEnd - 1] = header[headerEnd - 1] == '0' ? '1' : '0';
    const std::vector<std::string_view> otherIds{kCatalogueIds,
                                                 kCatalogueIds + kCatalogueIdCount - 1};
    const std::vector<std::string_view> swappedIds = [] {
        std::vector<std::string_view> ids{kCatalogueIds, kCatalogueIds + kCatalogueIdCount};
        std::swap(ids[0], ids[1]);
        return ids;
    }();
    struct Case {
        const char* name;
        std::string language;
        std::string bytes;
        std::vector<std::string_view> ids;
    };
    const std::vector<std::string_view> ids{buildIds().begin(), buildIds().end()};
    const std::vector<Case> cases{
        {"empty", "en", "", ids},
        {"the header alone", "en", english.substr(0, headerEnd + 1), ids},
        {"no NUL at all", "en", std::string(100, 'x'), ids},
        {"short by a byte", "en", english.substr(0, english.size() - 1), ids},
        {"short by half", "en", english.substr(0, english.size() / 2), ids},
        {"a byte more", "en", english + "x", ids},
        {"a text more", "en", english + std::string{"x\0", 2}, ids},
        {"a byte changed", "en", flipped, ids},
        {"the header's hash changed", "en", header, ids},
        {"another language's file", "sv", english, ids},
        {"another build's ids", "en", english, otherIds},
        {"the ids in another order", "en", english, swappedIds},
        {"over the limit", "en", english + std::string(kCatalogueFileLimit, '\0'), ids},
        {"no language", "", english, ids},
        {"every byte NUL", "en", std::string(english.size(), '\0'), ids},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(readCatalogueFile(c.language, c.bytes, c.ids)) << c.name;
    }
    // Unsorted ids, with a file made for them, cannot make a lookup table.
    const std::vector<std::string_view> unsorted{"b", "a"};
    EXPECT_FALSE(readCatalogueFile("en", madeFile("en", unsorted, {"B", "A"}), unsorted));
    // The untouched file still reads: the cases failed for their fault alone.
    EXPECT_TRUE(readCatalogueFile("en", english, ids));
}

// The map with the file read, and with it refused: the English map, then the Finnish one.
TEST(CatalogueFile, AGameWithARefusedFileIsTheFinnishGame)
{
    const std::string english = fileOf("en");
    for (const auto& [bytes, shown] : {std::pair{english, "Police Station"},
                                       std::pair{english.substr(0, 1000), "Poliisilaitos"}}) {
        const auto read = readCatalogueFile("en", bytes, buildIds());
        Scenario s{CityMap};
        s.console().setCatalogue(read ? &read->catalogue : nullptr);
        s.run();
        EXPECT_NE(s.row(3).find(shown), std::string::npos) << shown << ":\n" << s.dump();
    }
}

}  // namespace
}  // namespace ruhalo
