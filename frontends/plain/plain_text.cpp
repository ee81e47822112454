#include "frontends/plain/plain_text.hpp"

namespace ruhalo::plain {

namespace {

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

std::string Transcript::atWait(const Announcement& said, Wait wait)
{
    if (said.same) return {};
    std::string out;
    bool closed = false;
    if (midLine_) {
        out += '\n';
        midLine_ = false;
        closed = true;
    }
    if (said.fresh && wroteAny_ && !(closed && echoElsewhere_)) out += '\n';
    for (const SpokenLine& line : said.lines) {
        out += line.text;
        out += '\n';
    }
    const std::string_view mark = waitMark(wait);
    out += mark;
    midLine_ = !mark.empty();
    wroteAny_ = true;
    return out;
}

std::string Transcript::finish()
{
    if (!midLine_) return {};
    midLine_ = false;
    return "\n";
}

}  // namespace ruhalo::plain
