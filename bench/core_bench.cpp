// The core's own speed, in nanoseconds, for catching regressions: the numeric
// form, print line, a whole map drawn into the grid, and the line editor per
// key; and the terminal renderer's bytes for one frame of the title.
#include <benchmark/benchmark.h>

#include "bench/frames.hpp"
#include "console/console.hpp"
#include "console/keys.hpp"
#include "console/number_form.hpp"
#include "frontends/headless/headless.hpp"
#include "frontends/terminal/screen_renderer.hpp"
#include "game/game_state.hpp"
#include "game/screens.hpp"

namespace ruhalo {
namespace {

// The keys the line editor is timed on: a cycle of them, each in its own
// step, as a terminal brings them one at a time.
const std::string kCycle = "tuli miehet\b\b\b\b\b\b\b\b\b\b\b";

void NumberForm(benchmark::State& state)
{
    const float values[] = {1500.0f, 0.0f, -350.0f, 250000.0f, 1234567.5f, 12345678.0f, 0.05f};
    for (auto _ : state) {
        for (float v : values) benchmark::DoNotOptimize(numberForm(v));
    }
    state.SetItemsProcessed(state.iterations() * std::size(values));
}
BENCHMARK(NumberForm);

void PrintLine(benchmark::State& state)
{
    ManualClock clock;
    Console con{clock};
    con.openScreen();
    for (auto _ : state) {
        // From row 29 on every line scrolls the grid, as a long news screen does.
        con.printLine("  █ Markuksen Baari █     █ Postipankki █      3 = Markuksen `baariin`");
        benchmark::DoNotOptimize(con.grid());
    }
}
BENCHMARK(PrintLine);

// The map drawn into the grid up to its prompt, and shown.
void MapDraw(benchmark::State& state)
{
    HeadlessDisplay display;
    ManualClock clock;
    GameState fresh;
    NewGame(fresh);
    for (auto _ : state) {
        Console con{clock};
        Game game{con, fresh};
        CityMap(game);
        showFrame(display, con.takeFrame());
        benchmark::DoNotOptimize(display.grid());
    }
}
BENCHMARK(MapDraw);

// Each key a step of its own: given, taken by the prompt, its frame shown.
void LineEditorPerKey(benchmark::State& state)
{
    HeadlessDisplay display;
    ManualClock clock;
    constexpr int kKeys = 1000;
    for (auto _ : state) {
        Console con{clock};
        con.openScreen();
        con.placeCursor(28, 1);
        con.awaitLine();
        for (int i = 0; i < kKeys; ++i) {
            con.give(Event::key(std::string(1, kCycle[i % kCycle.size()])));
            con.settle();
            showFrame(display, con.takeFrame());
        }
        con.give(Event::key("\r"));
        con.settle();
        showFrame(display, con.takeFrame());
        benchmark::DoNotOptimize(con.answer());
        con.forgetAnswer();
    }
    state.counters["per_key"] = benchmark::Counter(
        kKeys, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(LineEditorPerKey);

// The bytes for one frame of the title's border on xterm-256color, as the
// terminal program computes them between two waits.
void TitleFrameBytes(benchmark::State& state)
{
    const std::vector<Grid> grids = bench::titleGrids(11);
    term::CursorCaps caps{"\x1b[?25l", "\x1b[?25h", "", ""};
    caps.lastColumnKeepsRow = true;
    term::ScreenRenderer renderer{term::ColourMode::kIndexed256, caps};
    renderer.setLineFeedMovesDown(true);
    renderer.update(grids[0], std::nullopt, {kRows, kCols});
    std::size_t frame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            renderer.update(grids[1 + frame++ % 10], std::nullopt, {kRows, kCols}));
    }
}
BENCHMARK(TitleFrameBytes);

}  // namespace
}  // namespace ruhalo

BENCHMARK_MAIN();
