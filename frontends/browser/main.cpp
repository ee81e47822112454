// The browser front end. The core runs inside the page's WebAssembly module
// as the machine it is: the page's event handlers call it with a key, a tap
// or a deadline reached, each call takes one step, and the step's frame goes
// to the page before the call returns (nothing in here waits). The picture
// is the window's, drawn by the same raster code; the page's script (page/)
// puts it on the canvas and owns the keys, the sound, the one timer for the
// frame's deadline and the fullscreen switch.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/catalogue.hpp"
#include "console/cp437.hpp"
#include "console/events.hpp"
#include "console/keys.hpp"
#include "console/ports.hpp"
#include "console/reading.hpp"
#include "frontends/browser/page_words.hpp"
#include "frontends/raster/raster.hpp"
#include "ruhalo.hpp"

namespace {

using ruhalo::CursorMark;
using ruhalo::Grid;

// The page side, in page/. The bodies are JavaScript, which the formatter
// does not know.
// clang-format off

// The picture (640x480, four bytes a pixel as a canvas holds them) with the
// cursor shown: the cursor mark (row 0 when none shows) with the 8x16 pixels
// of its cell in the blink's hidden phase. Where the module holds the whole
// picture comes last (the page reads it there), with the runs of cells that
// changed since the last picture, three bytes a run (its row, its first
// column and the column past it, from 0): only those are drawn anew. The
// cells themselves the page reads only when asked (ruhalo_cells).
EM_JS(void, pageShow, (int row, int col, int inserting, int color, const std::uint8_t* hidden,
                       int hiddenBytes, const std::uint32_t* pixels, const std::uint8_t* runs,
                       int runBytes), {
    ruhaloPage.show(row, col, inserting, color, HEAPU8.subarray(hidden, hidden + hiddenBytes),
                    pixels, HEAPU8.subarray(runs, runs + runBytes));
});

EM_JS(int, pageHundredthsSinceMidnight, (), {
    const d = new Date();
    return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 100 +
           Math.floor(d.getMilliseconds() / 10);
});

// The languages the page asks for as a LANGUAGE list ("en_US:en:fi"): the
// switch's ?lang= first, else navigator.languages. Tags are ASCII; anything
// else is left out.
EM_JS(void, pageLanguages, (char* out, int size), {
    const asked = new URLSearchParams(location.search).get("lang");
    const tags = asked ? [asked] : (navigator.languages || [navigator.language || ""]);
    const list = tags.map(function (tag) { return String(tag).replace(/-/g, "_"); }).join(":");
    let n = 0;
    for (const c of list) {
        if (n + 1 >= size) break;
        if (/[A-Za-z0-9_:.@]/.test(c)) HEAPU8[out + n++] = c.charCodeAt(0);
    }
    HEAPU8[out + n] = 0;
});

// The language the game plays in ("fi", "en", ...), and one the page offers,
// by its code and its own name. The page fetches the game's language's file
// before it starts the game.
EM_JS(void, pageLanguage, (const char* code), { ruhaloPage.language(UTF8ToString(code)); });
EM_JS(void, pageOffer, (const char* code, int length, const char* name), {
    ruhaloPage.offer(UTF8ToString(code, length), UTF8ToString(name));
});

// One of the bar's texts, by its element's id, in the game's language.
EM_JS(void, pageText, (const char* id, const char* text), {
    ruhaloPage.text(UTF8ToString(id), UTF8ToString(text));
});
// A wait the step began, and its lines, each with its role (Role's number):
// those of the screen's reading (said 0; given for the step's last wait only)
// and those its announcement tells (said 1), UTF-8.
EM_JS(void, pageWaiting, (int what), { ruhaloPage.waitingFor(what); });
EM_JS(void, pageLine, (int said, int role, const char* text), {
    ruhaloPage.line(said, role, UTF8ToString(text));
});

// The step is over: what the game waits for now and in how many milliseconds
// its deadline comes (negative: none), whether it beeped, whether the game has
// ended.
EM_JS(void, pageFrame, (int what, int deadlineMs, int beeped, int over), {
    ruhaloPage.frame(what, deadlineMs, beeped, over);
});

// The line being typed at the prompt (UTF-8) and its editing position in characters.
EM_JS(void, pageEditing, (const char* line, int at), { ruhaloPage.editing(UTF8ToString(line), at); });

// The game at the wait it is in (printable ASCII lines), for the page to
// keep for a reload; empty: nothing to come back to.
EM_JS(void, pageKeep, (const char* text, int length), {
    ruhaloPage.keep(length ? UTF8ToString(text, length) : "");
});
// The kept game could not be a game: a new one starts, and one line says so.
EM_JS(void, pageRefused, (), { ruhaloPage.refused(); });

// The snapshot this tab kept, if any (the page hands over none longer than a
// snapshot can be): its length, then its bytes.
EM_JS(int, pageSavedLength, (), { return ruhaloPage.saved().length; });
EM_JS(void, pageSavedCopy, (char* out), {
    const text = ruhaloPage.saved();
    for (let i = 0; i < text.length; ++i) HEAPU8[out + i] = text.charCodeAt(i);
});
// clang-format on

// The game in Finnish, named in Finnish: each catalogue names its own language
// by this text's translation.
// TRANSLATORS: this catalogue's language, named in itself as the page offers
// it ("in English", "på svenska"); a button on its own in the page's bar.
constexpr std::string_view kOwnName = ruhalo::N_("suomeksi");

// The language the page asks for, among those the build has (Finnish:
// nothing), told to the page, which then fetches its catalogue's file.
const ruhalo::Catalogue* choosePageLanguage()
{
    char languages[256];
    pageLanguages(languages, sizeof languages);
    const ruhalo::Catalogue* chosen = ruhalo::chooseCatalogue(languages, "", "", "");
    pageLanguage(chosen ? chosen->language.data() : "fi");
    return chosen;
}

// The bar's words in the game's language (the game's rows are translated by
// the core), and every language the build holds, for the page to offer, each
// by its own name, which the build's table holds. Every text here and in the
// table is a literal, and each text of a catalogue's file ends in a NUL, as
// the page's calls want.
// (A catalogue read from a file names its language inside the file's bytes,
// not ended by a NUL: the page is told the table's name of it.)
void showPageLanguage(const ruhalo::Catalogue* catalogue, const char* code)
{
    pageLanguage(catalogue ? code : "fi");
    if (catalogue) {
        for (const ruhalo::PageWord& word : ruhalo::kPageWords) {
            pageText(word.id, ruhalo::translate(catalogue, word.text).data());
        }
    }
    pageOffer("fi", 2, kOwnName.data());
    for (std::size_t i = 0; i < ruhalo::kCatalogueCount; ++i) {
        const ruhalo::Catalogue& offered = ruhalo::kCatalogues[i];
        pageOffer(offered.language.data(), static_cast<int>(offered.language.size()),
                  ruhalo::translate(&offered, kOwnName).data());
    }
}

namespace raster = ruhalo::raster;

// The picture is too large for the stack.
raster::Frame picture;

class PageDisplay : public ruhalo::Display {
public:
    void present(const Grid& grid, std::optional<CursorMark> mark) override
    {
        // The cells that changed, the cursor's old and new cells with them.
        std::array<bool, ruhalo::kRows * ruhalo::kCols> changed{};
        std::size_t i = 0;
        for (int r = 0; r < ruhalo::kRows; ++r) {
            for (int c = 0; c < ruhalo::kCols; ++c) {
                const auto& cell = grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                changed[i / 2] = cells_[i] != cell.glyph || cells_[i + 1] != cell.color;
                cells_[i++] = cell.glyph;
                cells_[i++] = cell.color;
            }
        }
        const auto touch = [&changed](std::optional<CursorMark> at) {
            if (at && at->row >= 1 && at->row <= ruhalo::kRows && at->col >= 1 &&
                at->col <= ruhalo::kCols) {
                changed[static_cast<std::size_t>((at->row - 1) * ruhalo::kCols + at->col - 1)] =
                    true;
            }
        };
        touch(shownMark_);
        touch(mark);
        shownMark_ = mark;
        // The canvas gets the picture with the cursor shown, drawn again only
        // in the runs of cells that changed (the title's stars turn along
        // every edge: a box around them would be the whole screen). The blink
        // is the page's: over the cursor's cell it lays that cell as it is
        // with the cursor hidden, shown every other 125 ms by a CSS
        // animation, so no code runs for it.
        // (The cells start as glyph 0 in black on the black picture, as a
        // cell of the grid that holds them would be drawn.)
        const auto changedAt = [&changed](int r, int c) {
            return changed[static_cast<std::size_t>(r * ruhalo::kCols + c)];
        };
        std::size_t runBytes = 0;
        for (int r = 0; r < ruhalo::kRows; ++r) {
            for (int c = 0; c < ruhalo::kCols; ++c) {
                if (!changedAt(r, c)) continue;
                runs_[runBytes++] = static_cast<std::uint8_t>(r);
                runs_[runBytes++] = static_cast<std::uint8_t>(c);
                for (; c < ruhalo::kCols && changedAt(r, c); ++c) {
                    raster::drawCell(picture, grid, mark, false, r + 1, c + 1,
                                     raster::PixelOrder::kRgbaBytes);
                }
                runs_[runBytes++] = static_cast<std::uint8_t>(c);
            }
        }
        if (mark) {
            keepHiddenCell(mark->row, mark->col);
            raster::drawCell(picture, grid, mark, true, mark->row, mark->col,
                             raster::PixelOrder::kRgbaBytes);
        }
        const auto* hidden = reinterpret_cast<const std::uint8_t*>(hiddenCell_.data());
        const CursorMark none{0, 0, false, 0};
        const CursorMark& shown = mark ? *mark : none;
        pageShow(shown.row, shown.col, shown.inserting, shown.color, hidden,
                 static_cast<int>(sizeof hiddenCell_), picture.data(), runs_.data(),
                 static_cast<int>(runBytes));
    }
    // The grid last shown, glyph and colour bytes per cell, row by row.
    const std::uint8_t* cells() const { return cells_.data(); }
    void beep() override { ++beeps_; }
    // Each wait's announcement as it comes; the screen's lines only for the
    // last wait of the step, in force once the step is over (see finish).
    void waiting(const ruhalo::Reading& reading, const ruhalo::Announcement& said) override
    {
        if (said.same) return;  // the title's next frame: nothing to tell
        pageWaiting(static_cast<int>(reading.wait));
        for (const ruhalo::SpokenLine& line : said.lines) {
            pageLine(1, static_cast<int>(line.role), line.text.c_str());
        }
        reading_ = &reading;
    }
    void editing(std::string_view line, std::size_t position) override
    {
        pageEditing(std::string{line}.c_str(), static_cast<int>(position));
    }
    // After the frame's parts: the last wait's lines, then the frame's end.
    void finish(const ruhalo::Frame& frame, std::chrono::milliseconds now)
    {
        if (reading_) {
            for (const ruhalo::SpokenLine& line : ruhalo::spokenList(*reading_)) {
                pageLine(0, static_cast<int>(line.role), line.text.c_str());
            }
        }
        reading_ = nullptr;
        int deadlineMs = -1;
        if (frame.deadline) {
            deadlineMs = static_cast<int>(
                std::max(*frame.deadline - now, std::chrono::milliseconds{0}).count());
        }
        pageFrame(static_cast<int>(frame.wait), deadlineMs, beeps_ > 0, frame.over);
        beeps_ = 0;
    }

private:
    // Copies a cell's pixels out of the picture, row by row.
    void keepHiddenCell(int row, int col)
    {
        if (row < 1 || row > ruhalo::kRows || col < 1 || col > ruhalo::kCols) return;
        auto out = hiddenCell_.begin();
        for (int y = 0; y < raster::kCellHeight; ++y) {
            const auto* line = picture.data() +
                               ((row - 1) * raster::kCellHeight + y) * raster::kWidth +
                               (col - 1) * raster::kCellWidth;
            out = std::copy(line, line + raster::kCellWidth, out);
        }
    }

    std::optional<CursorMark> shownMark_;
    int beeps_ = 0;
    const ruhalo::Reading* reading_ = nullptr;  // the step's last wait, while its frame is shown
    std::array<std::uint8_t, ruhalo::kRows * ruhalo::kCols * 2> cells_{};
    // The runs of changed cells, at most one every other cell along a row.
    static constexpr int kMostRuns = ruhalo::kRows * ((ruhalo::kCols + 1) / 2);
    std::array<std::uint8_t, kMostRuns * 3> runs_{};
    std::array<std::uint32_t, raster::kCellWidth * raster::kCellHeight> hiddenCell_{};
};

class PageClock : public ruhalo::Clock {
public:
    int hundredthsSinceMidnight() override { return pageHundredthsSinceMidnight(); }
    std::chrono::milliseconds steady() override
    {
        return std::chrono::milliseconds{static_cast<long long>(emscripten_get_now())};
    }
};

PageDisplay display;
PageClock steadyClock;
// The one game of the page, from the start on.
std::unique_ptr<ruhalo::Machine> machine;
// The language the page asked for, and its catalogue once read from the file
// the page fetched (nothing: the Finnish game).
const ruhalo::Catalogue* chosen = nullptr;
std::string catalogueBytes;
std::unique_ptr<const ruhalo::CatalogueFile> catalogueFile;
// The snapshot last handed to the page, so an unchanged one is not stored again.
std::string kept;
// The keystrokes of one step, as the page writes them (see ruhalo_keys).
std::array<std::uint8_t, ruhalo::kPressesAStep * 2> keyBuffer;

// A step's frame to the page, and the game as it now waits for it to keep.
// The title's frames are not kept: a new game's title is the same, and a tab
// that ends at the title keeps nothing.
void show(const ruhalo::Frame& frame)
{
    ruhalo::showFrame(display, frame);
    if (frame.over)
        display.present(Grid{}, std::nullopt);  // the page shows a blank screen at the end
    display.finish(frame, steadyClock.steady());
    const std::string now =
        frame.wait == ruhalo::Wait::kFrame ? std::string{} : machine->snapshot();
    if (now != kept) {
        kept = now;
        pageKeep(kept.data(), static_cast<int>(kept.size()));
    }
}

void step(std::vector<ruhalo::Event> events)
{
    if (!machine || machine->over()) return;
    show(machine->step(events));
}

}  // namespace

// What the page's script calls: the core's tables while it maps keys, and
// the game's start and steps, each from the event that brings it.
extern "C" {

// The code page 437 code of a Unicode character, or -1 when it has none.
EMSCRIPTEN_KEEPALIVE int ruhalo_cp437(int codepoint)
{
    const auto code = ruhalo::cp437::fromUnicode(static_cast<char32_t>(codepoint));
    return code ? *code : -1;
}

// The scan code of Alt with this letter, 0 for a character that is not a letter key.
EMSCRIPTEN_KEEPALIVE int ruhalo_alt_scan(int letter)
{
    return letter > 0 && letter < 128 ? ruhalo::key::altLetterScan(static_cast<char>(letter)) : 0;
}

// The language the page asks for, told to the page (pageLanguage) before the
// game starts, for it to fetch that language's file.
EMSCRIPTEN_KEEPALIVE void ruhalo_language()
{
    chosen = choosePageLanguage();
}

// Where the page writes the file it fetched, `size` bytes; null for a file no
// catalogue can be (the page then starts the Finnish game).
EMSCRIPTEN_KEEPALIVE char* ruhalo_catalogue_buffer(int size)
{
    if (size <= 0 || static_cast<std::size_t>(size) > ruhalo::kCatalogueFileLimit) return nullptr;
    catalogueBytes.assign(static_cast<std::size_t>(size), '\0');
    return catalogueBytes.data();
}

// The game's start: in the language asked for when the page wrote its file
// whole (`length` bytes; 0: none), else in Finnish, and the game this tab
// kept, if any, where it was.
EMSCRIPTEN_KEEPALIVE void ruhalo_start(int length)
{
    if (chosen && length > 0 && static_cast<std::size_t>(length) <= catalogueBytes.size()) {
        catalogueBytes.resize(static_cast<std::size_t>(length));
        catalogueFile =
            ruhalo::readCatalogueFile(chosen->language, std::move(catalogueBytes),
                                      {ruhalo::kCatalogueIds, ruhalo::kCatalogueIdCount});
    }
    catalogueBytes = std::string{};
    const ruhalo::Catalogue* catalogue = catalogueFile ? &catalogueFile->catalogue : nullptr;
    showPageLanguage(catalogue, chosen ? chosen->language.data() : "fi");
    std::string saved(static_cast<std::size_t>(pageSavedLength()), '\0');
    if (!saved.empty()) pageSavedCopy(saved.data());
    kept = saved;
    machine = std::make_unique<ruhalo::Machine>(
        steadyClock, ruhalo::RunOptions{.catalogue = catalogue, .snapshot = saved});
    if (machine->refused()) pageRefused();
    show(machine->start());
}

// Where the page writes the keystrokes of ruhalo_keys.
EMSCRIPTEN_KEEPALIVE std::uint8_t* ruhalo_key_buffer()
{
    return keyBuffer.data();
}

// A step with the keystrokes the page wrote, `length` bytes: each a
// character's code, or 0 and a scan code. What the game has not taken yet
// and these stay within a step's worth of presses; the rest are dropped with
// one beep (a paste of a megabyte).
EMSCRIPTEN_KEEPALIVE void ruhalo_keys(int length)
{
    if (!machine) return;
    std::vector<ruhalo::Event> events;
    const std::size_t room =
        ruhalo::kPressesAStep - std::min(machine->untaken(), ruhalo::kPressesAStep);
    const std::size_t end =
        std::min(static_cast<std::size_t>(std::max(length, 0)), keyBuffer.size());
    for (std::size_t at = 0; at < end; ++at) {
        const std::size_t size = keyBuffer[at] == 0 && at + 1 < end ? 2 : 1;
        if (events.size() == room) {
            display.beep();
            break;
        }
        events.push_back(
            ruhalo::Event::key(std::string(reinterpret_cast<const char*>(&keyBuffer[at]), size)));
        at += size - 1;
    }
    step(std::move(events));
}

// The grid the page shows now, ROWS * COLS cells of a glyph byte and a
// colour byte, row by row, for a reader that asks (the page's tests).
EMSCRIPTEN_KEEPALIVE const std::uint8_t* ruhalo_cells()
{
    return display.cells();
}

// A press with no keystroke (Shift alone), a tap, the frame's deadline reached.
EMSCRIPTEN_KEEPALIVE void ruhalo_press()
{
    step({ruhalo::Event::of(ruhalo::Event::Kind::kPress)});
}
EMSCRIPTEN_KEEPALIVE void ruhalo_tap()
{
    step({ruhalo::Event::of(ruhalo::Event::Kind::kTap)});
}
EMSCRIPTEN_KEEPALIVE void ruhalo_deadline()
{
    step({ruhalo::Event::of(ruhalo::Event::Kind::kDeadline)});
}

}  // extern "C"
