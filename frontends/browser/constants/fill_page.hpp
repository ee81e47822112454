// The page's words (page_words.hpp) written into the page and its script by
// the build, so that the Finnish page shows the catalogue's own texts: the
// page holds {{id}} where a word goes ({{id@attribute}} in an attribute's
// quotes), and the script's words come as WORDS.
#pragma once

#include <string>
#include <string_view>

#include "frontends/browser/page_words.hpp"

namespace ruhalo {

// The page's template with every {{id}} in its place, its text escaped for
// HTML; empty, and the fault in `error`, when the template asks for a word
// the page does not have, or leaves out one of the page's words.
template <std::size_t N>
std::string fillPage(std::string_view page, const PageWord (&words)[N], std::string& error)
{
    std::string out;
    bool placed[N] = {};
    for (std::size_t at = 0;;) {
        const std::size_t open = page.find("{{", at);
        out += page.substr(at, open - at);
        if (open == std::string_view::npos) break;
        const std::size_t close = page.find("}}", open);
        if (close == std::string_view::npos) {
            error = "a {{ without its }}";
            return {};
        }
        const std::string_view id = page.substr(open + 2, close - open - 2);
        std::size_t i = 0;
        while (i < N && id != words[i].id) ++i;
        if (i == N || id.front() == '@') {
            error = "{{" + std::string{id} + "}}: the page has no such word";
            return {};
        }
        placed[i] = true;
        for (const char c : words[i].text) {
            switch (c) {
                case '&':
                    out += "&amp;";
                    break;
                case '<':
                    out += "&lt;";
                    break;
                case '>':
                    out += "&gt;";
                    break;
                case '"':
                    out += "&quot;";
                    break;
                default:
                    out += c;
            }
        }
        at = close + 2;
    }
    for (std::size_t i = 0; i < N; ++i) {
        if (!placed[i] && words[i].id[0] != '@') {
            error = std::string{"the word "} + words[i].id + " has no {{" + words[i].id + "}}";
            return {};
        }
    }
    return out;
}

// The script's words ("@name"), as a constant of the page's script:
// const WORDS = {name: '...', ...};
template <std::size_t N>
std::string scriptWords(const PageWord (&words)[N])
{
    std::string out = "const WORDS = {";
    bool first = true;
    for (const PageWord& word : words) {
        if (word.id[0] != '@') continue;
        out += (first ? "" : ", ") + std::string{word.id + 1} + ": '";
        first = false;
        for (const char c : word.text) {
            if (c == '\'' || c == '\\') out += '\\';
            out += c;
        }
        out += '\'';
    }
    return out + "};\n";
}

}  // namespace ruhalo
