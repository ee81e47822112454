/*
 * Turns a screen's texts into plain lines: a filter by role picks the texts, and one cleaning pass
 * shapes each before it joins the result. Nothing is kept between calls.
 */
#include "console/reading.hpp"

namespace ruhalo {

namespace {

std::string tidy(std::string_view text)
{
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (c == '`') continue;
        if (c == ' ') {
            // A blank is only noted here and written before the next other character, so outer
            // blanks vanish: " a  `b` " gives "a b".
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

bool spoken(Role role)
{
    return role == Role::kMessage || role == Role::kChoice || role == Role::kStatus;
}

}  // namespace

bool isBlockOrShade(unsigned char code)
{
    return (code >= 176 && code <= 178) || (code >= 219 && code <= 223);
}

std::string spokenText(const ReadText& text)
{
    // With an empty value the joining blank ends the text, and tidy drops it.
    if (text.role == Role::kStatus) return tidy(text.text + " " + text.value);
    return tidy(text.text);
}

std::string spokenLines(const Reading& reading, std::size_t first, std::string_view fieldMark)
{
    std::string lines;
    auto line = [&](const ReadText& text) {
        if (text.role == Role::kStatus) lines += fieldMark;
        lines += spokenText(text);
        lines += '\n';
    };
    bool choicesDone = false;
    for (std::size_t i = first; i < reading.texts.size(); ++i) {
        const ReadText& text = reading.texts[i];
        if (!spoken(text.role)) continue;
        if (text.role != Role::kChoice) {
            line(text);
            continue;
        }
        if (choicesDone) continue;
        choicesDone = true;
        // The first choice pulls the later ones up to it: choice, message, choice comes out as
        // both choices, then the message.
        for (std::size_t j = i; j < reading.texts.size(); ++j) {
            if (reading.texts[j].role == Role::kChoice) line(reading.texts[j]);
        }
    }
    return lines;
}

std::string readingName(const Reading& reading)
{
    if (!reading.name.empty()) return reading.name;
    for (const ReadText& text : reading.texts) {
        if (text.role == Role::kMessage) return spokenText(text);
    }
    return {};
}

}  // namespace ruhalo
