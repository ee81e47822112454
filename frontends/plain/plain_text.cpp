#include "frontends/plain/plain_text.hpp"

#include <algorithm>

namespace ruhalo::plain {

namespace {

constexpr std::string_view kRequests =
    // TRANSLATORS: plain text's one line after the first menu's choices, the
    // first time it is told: the lines a listener can type at any wait ("?",
    // "!" and "??" stay as they are), and the option that shortens the returns.
    N_("Rivi ? toistaa ruudun, ! kertoo tilanteen, ?? neuvoo; --brief lyhentää paluut.");
constexpr std::string_view kHelp =
    // TRANSLATORS: plain text's answer to the line "??", lines of at most 80
    // columns: the requests ("?", "!", "??" and the option stay as they are).
    N_("? = koko ruutu uudelleen\n"
       "! = tilanne: päivä, rahat, ruhalot, rahanlähteet ja rating\n"
       "?? = nämä pyynnöt\n"
       "ruhalo --plain --brief: valikosta, johon palaat, vain nimi ja muutokset");
// TRANSLATORS: plain text's visible mark of a refused key where no beep can be
// heard (Emacs' shell buffer), on a line of its own; keep it short.
constexpr std::string_view kBeepMark = N_("[piip]");

// What the wait shows after the texts: the prompt, a cue, or nothing.
std::string_view waitMark(Wait wait)
{
    switch (wait) {
        case Wait::kLine:
            return "? ";
        case Wait::kKey:
        case Wait::kPause:
        case Wait::kFrame:
            return kKeyCue;
        case Wait::kTimedPause:
        case Wait::kOver:
            break;
    }
    return {};
}

}  // namespace

Words wordsOf(const Catalogue* catalogue)
{
    Words words{std::string{translate(catalogue, kRequests)},
                {},
                std::string{translate(catalogue, kBeepMark)}};
    std::string_view help = translate(catalogue, kHelp);
    while (!help.empty()) {
        const std::size_t end = help.find('\n');
        words.help.emplace_back(help.substr(0, end));
        if (end == std::string_view::npos) break;
        help.remove_prefix(end + 1);
    }
    return words;
}

std::string Transcript::close(const std::optional<std::string>& typed, bool request)
{
    if (!midLine_) return {};
    std::string out;
    if (echoTyped_ && (atPrompt_ || request) && typed) out += *typed;
    out += '\n';
    midLine_ = false;
    return out;
}

std::string Transcript::mark(Wait wait, bool waits)
{
    const std::string_view mark = waits ? waitMark(wait) : std::string_view{};
    midLine_ = !mark.empty();
    atPrompt_ = wait == Wait::kLine;
    wroteAny_ = true;
    return std::string{mark};
}

std::string Transcript::atWait(const Announcement& said, Wait wait,
                               const std::optional<std::string>& line, bool beeped)
{
    if (said.same && !beeped) return {};
    std::string out = close(line);
    if (beeped && !words_.beepMark.empty()) out += words_.beepMark + '\n';
    if (said.same) return out + mark(wait, said.waits);
    if (said.fresh && wroteAny_) out += '\n';
    for (const SpokenLine& spoken : said.lines) {
        out += spoken.text;
        out += '\n';
    }
    // The first menu told whole names the listener's requests once.
    const bool whole = said.fresh && !said.lines.empty() &&
                       std::any_of(said.lines.begin(), said.lines.end(),
                                   [](const SpokenLine& l) { return l.role == Role::kChoice; });
    if (wait == Wait::kLine && whole && !requestsNamed_ && !words_.requests.empty()) {
        out += words_.requests + '\n';
        requestsNamed_ = true;
    }
    return out + mark(wait, said.waits);
}

std::string Transcript::request(std::string_view typed, const std::vector<SpokenLine>& lines,
                                bool fresh, Wait wait)
{
    std::string out = close(std::string{typed}, true);
    if (fresh && wroteAny_) out += '\n';
    for (const SpokenLine& spoken : lines) {
        out += spoken.text;
        out += '\n';
    }
    return out + mark(wait, true);
}

std::string Transcript::beepMark()
{
    if (words_.beepMark.empty()) return {};
    const bool open = midLine_;
    const bool prompt = atPrompt_;
    std::string out = close(std::nullopt) + words_.beepMark + '\n';
    // The wait still stands: its mark again.
    if (open) out += std::string{waitMark(prompt ? Wait::kLine : Wait::kKey)};
    midLine_ = open;
    return out;
}

std::string Transcript::finish()
{
    if (!midLine_) return {};
    midLine_ = false;
    return "\n";
}

}  // namespace ruhalo::plain
