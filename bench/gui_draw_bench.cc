/*
 * Measures win_draw_all with a fixed set of overlapping windows. The screen and font are set up
 * once per process by open_screen, the windows are opened before the timed loop and closed after
 * it, so only drawing is timed. One item is one window, not one frame.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "gui/components/button.h"
#include "gui/components/gui_label.h"
#include "gui/gui_frame.h"
#include "gui/kolwin.h"
#include "kolgraph16.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"

// Drawing the windows once per frame: eight windows of twelve buttons and
// labels each, on a 1024 x 768 headless screen with the shipped font.
namespace {

struct busy_frame_t : gui_frame_t
{
	busy_frame_t() : gui_frame_t("A busy window")
	{
		for (int i = 0; i < 6; i++) {
			// Rows are 18 apart, at y = 10 to 100, with each label to the right of its button.
			buttons[i].init(button_t::BT_ROUNDBOX, "Button", koord(10, (sint16)(10 + i * 18)), koord(92, GUI_BUTTON_HEIGHT));
			add_komponente(&buttons[i]);
			labels[i].init("A label of some length", koord(110, (sint16)(10 + i * 18)));
			add_komponente(&labels[i]);
		}
		set_fenstergroesse(koord(260, 140));
	}
	button_t buttons[6];
	gui_label_t labels[6];
};

bool open_screen()
{
	static bool ok = false;
	static bool tried = false;
	// A failed font load is remembered too, so later calls return false without setting up the
	// screen again.
	if (!tried) {
		tried = true;
		dr_select_backend(dr_backend_kind::headless);
		dr_init(true, true);
		kolgraph_init(1024, 768, false);
		ok = display_load_font(KOL_SHIPPED_FONT);
	}
	return ok;
}

void BM_win_draw_all_8_windows(benchmark::State& state)
{
	if (!open_screen()) {
		state.SkipWithError("the shipped font was not built");
		return;
	}
	for (int i = 0; i < 8; i++) {
		win_open_new_at(40 + i * 60, 40 + i * 50, new busy_frame_t(), WIN_PLAIN, -1);
	}
	for (auto _ : state) {
		win_draw_all();
	}
	win_close_all(true);
	state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_win_draw_all_8_windows);

} // namespace
