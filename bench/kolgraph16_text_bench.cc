/*
 * Times drawing one line of proportional text, filling a box of that line's width and height, and
 * measuring the width alone. The three share one headless 1024 x 768 display and its font, set up
 * before the timed loop by whichever runs first; without the font each reports an error and times
 * nothing.
 */
#include <benchmark/benchmark.h>

#include "kolgraph16.h"
#include "platform/kolsys.h"

// Text drawing in the shipped font against filling the same box: what a
// line of window text costs beyond touching its pixels.
namespace {

char const line[] = "Kolvarion: 1234 Fahrgaeste, 56 Postsaecke, 7 Tonnen Kohle";

bool open_with_font()
{
	static bool ok = false;
	static bool tried = false;
	// A failed load is remembered too, so later callers get false without setting up the display
	// again.
	if (!tried) {
		tried = true;
		dr_select_backend(dr_backend_kind::headless);
		dr_init(true, true);
		kolgraph_init(1024, 768, false);
		ok = display_load_font(KOL_SHIPPED_FONT);
	}
	return ok;
}

void BM_text_line(benchmark::State& state)
{
	if (!open_with_font()) {
		state.SkipWithError("the shipped font was not built");
		return;
	}
	for (auto _ : state) {
		benchmark::DoNotOptimize(display_text_proportional_len_clip(10, 100, line, DT_ALIGN_LEFT | DT_CLIP, 0, -1));
	}
	// The terminating zero is not counted: 57 characters per pass.
	state.SetItemsProcessed(state.iterations() * (int64_t)(sizeof(line) - 1));
}
BENCHMARK(BM_text_line);

void BM_text_line_box_fill(benchmark::State& state)
{
	if (!open_with_font()) {
		state.SkipWithError("the shipped font was not built");
		return;
	}
	// Measured outside the loop, so that only the fill is timed.
	int const w = proportional_string_len_width(line, sizeof(line));
	for (auto _ : state) {
		display_fillbox_wh_clip(10, 100, w, font_line_height, 0, false);
		benchmark::ClobberMemory();
	}
}
BENCHMARK(BM_text_line_box_fill);

void BM_text_width(benchmark::State& state)
{
	if (!open_with_font()) {
		state.SkipWithError("the shipped font was not built");
		return;
	}
	for (auto _ : state) {
		benchmark::DoNotOptimize(proportional_string_len_width(line, sizeof(line)));
	}
}
BENCHMARK(BM_text_width);

} // namespace
