// The page's words have one source, the catalogue's texts (page_words.hpp):
// the build writes them into the page and its script in Finnish, and the
// module tells them in another language, so no copy of them stands in the
// page's sources to go stale when a text changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/browser/constants/fill_page.hpp"
#include "frontends/browser/page_words.hpp"

namespace ruhalo {
namespace {

// The path is compiled in, so these tests read the source tree itself and need it present where
// they run.
const std::filesystem::path kBrowser =
    std::filesystem::path{RUHALO_SOURCE_DIR} / "frontends/browser";

// A file that can't be opened fails the test but still returns an empty string. The check matters
// most to the search for copies, which would find nothing in an empty text and pass.
std::string contents(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << file;
    return {std::istreambuf_iterator<char>(in), {}};
}

// Escapes by filling a one-word page through fillPage itself, so expected and actual text follow
// the same rule. The rule itself is pinned by the literal results in the last test.
std::string escaped(std::string_view text)
{
    std::string error;
    const PageWord word[] = {{"x", text}};
    return fillPage("{{x}}", word, error);
}

// The start tag of the element with this id, and the text that follows it.
std::pair<std::string, std::string> element(const std::string& page, std::string_view id)
{
    // The closing quote keeps an id from matching a longer one that begins with it.
    const std::size_t at = page.find("id=\"" + std::string{id} + "\"");
    if (at == std::string::npos) return {};
    const std::size_t start = page.rfind('<', at);
    const std::size_t end = page.find('>', at);
    const std::size_t next = page.find('<', end);
    // In <p id="a">yksi</p> the id is at 3, start is 0, end is 9 and next is 14, giving the tag <p
    // id="a"> and the text yksi. The text stops at the first child element.
    return {page.substr(start, end - start + 1), page.substr(end + 1, next - end - 1)};
}

TEST(PageWords, ThePageHasEachWordAtItsElementFromTheCatalogueTexts)
{
    std::string error;
    const std::string page = fillPage(contents(kBrowser / "index.html"), kPageWords, error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(page.find("{{"), std::string::npos);
    const std::string script = scriptWords(kPageWords);
    for (const PageWord& word : kPageWords) {
        const std::string_view key = word.id;
        const std::size_t split = key.find('@');
        // An id that begins with '@' belongs to the script and has no element. Its text is sought
        // as it stands, so it must hold no apostrophe, which scriptWords writes as \'.
        if (split == 0) {
            EXPECT_NE(
                script.find(std::string{key.substr(1)} + ": '" + std::string{word.text} + "'"),
                std::string::npos)
                << key << " in " << script;
            continue;
        }
        const auto [tag, text] = element(page, key.substr(0, split));
        ASSERT_FALSE(tag.empty()) << "no element " << key.substr(0, split);
        // Without '@' the whole id names the element and the word is its text; in b@title the word
        // is the title attribute of element b.
        if (split == std::string_view::npos) {
            EXPECT_EQ(text, escaped(word.text)) << key;
        } else {
            // The leading space keeps title from matching inside a name such as data-title.
            const std::string attribute = " " + std::string{key.substr(split + 1)} + "=\"";
            EXPECT_NE(tag.find(attribute + escaped(word.text) + "\""), std::string::npos)
                << key << " in " << tag;
        }
    }
}

TEST(PageWords, NoCopyOfAWordStandsInThePagesSources)
{
    std::vector<std::filesystem::path> sources = {kBrowser / "index.html", kBrowser / "main.cpp"};
    // Lists only the folder's own entries, each read as a file; it does not descend into
    // subfolders.
    for (const auto& part : std::filesystem::directory_iterator(kBrowser / "page")) {
        sources.push_back(part.path());
    }
    for (const auto& source : sources) {
        const std::string text = contents(source);
        for (const PageWord& word : kPageWords) {
            EXPECT_EQ(text.find(word.text), std::string::npos)
                << source << " holds a copy of " << word.id << ": " << word.text;
            // In HTML a copy may stand in its escaped form, which the plain search misses when the
            // word holds & or a quote.
            EXPECT_EQ(text.find(escaped(word.text)), std::string::npos)
                << source << " holds a copy of " << word.id << ": " << word.text;
        }
    }
}

TEST(PageWords, APageThatAsksForAWordItLacksOrLeavesOneOutIsRefused)
{
    constexpr PageWord kWords[] = {
        {"a", "yksi"}, {"b@title", "kaksi & <\"kolme\">"}, {"@c", "it's"}};
    struct Case {
        const char* name;
        std::string_view page;
        std::string_view filled;
        std::string_view error;  // a part of the fault's words
    };
    // Any fault must leave the result empty and name its cause. The first case omits @c and still
    // succeeds: script words are not required in the page, and the fourth shows they are refused
    // there.
    const Case cases[] = {
        {"each in place, escaped, one twice",
         "<p id=\"a\">{{a}}</p><i title=\"{{b@title}}\">{{a}}</i>",
         "<p id=\"a\">yksi</p><i title=\"kaksi &amp; &lt;&quot;kolme&quot;&gt;\">yksi</i>", ""},
        {"a word the page lacks", "{{a}} {{b@title}} {{x}}", "", "{{x}}"},
        {"a word left out", "{{a}}", "", "b@title"},
        {"a word of the script", "{{a}} {{b@title}} {{@c}}", "", "{{@c}}"},
        {"unclosed", "{{a}} {{b@title", "", "}}"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(fillPage(c.page, kWords, error), c.filled) << c.name;
        if (c.error.empty()) {
            EXPECT_EQ(error, "") << c.name;
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        }
    }
    // Only the '@' word is written, without its '@'.
    EXPECT_EQ(scriptWords(kWords), "const WORDS = {c: 'it\\'s'};\n");
}

}  // namespace
}  // namespace ruhalo
