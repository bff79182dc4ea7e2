// The two diagnostic options: the type sizes and the drawing profile.

#include "kolmain.h"

#include "besch/grund_besch.h"
#include "besch/skin_besch.h"
#include "besch/skinverwaltung.h"
#include "boden/boden.h"
#include "boden/grund.h"
#include "boden/wasser.h"
#include "boden/wege/weg.h"
#include "dataobj/koord.h"
#include "dataobj/koord3d.h"
#include "dataobj/ribi.h"
#include "dataobj/umgebung.h"
#include "dings/baum.h"
#include "dings/gebaeude.h"
#include "gui/kolwin.h"
#include "halthandle_t.h"
#include "kolgraph16.h"
#include "kolhalt.h"
#include "kolintr.h"
#include "kolplan.h"
#include "kolview.h"
#include "kolware.h"
#include "kolworld.h"
#include "platform/kolsys.h"
#include "player/spieler.h"
#include "utils/log.h"
#include "vehicle/kolvehikel.h"
#include "vehicle/stadtauto.h"

// Writes one log line for each row of a local table. A further type needs only a new row, as the
// loop takes its length from the table. Each format must hold exactly one %d.
void show_sizes()
{
	program_log->message("Debug", "size of structures");
	struct { char const* format; size_t size; } const sizes[] = {
		{ "koord: %d", sizeof(koord) }, { "koord3d: %d", sizeof(koord3d) }, { "ribi_t::ribi: %d", sizeof(ribi_t::ribi) },
		{ "halthandle_t: %d\n", sizeof(halthandle_t) }, { "ding_t: %d", sizeof(ding_t) }, { "gebaeude_t: %d", sizeof(gebaeude_t) },
		{ "baum_t: %d", sizeof(baum_t) }, { "weg_t: %d", sizeof(weg_t) }, { "stadtauto_t: %d\n", sizeof(stadtauto_t) },
		{ "grund_t: %d", sizeof(grund_t) }, { "boden_t: %d", sizeof(boden_t) }, { "wasser_t: %d", sizeof(wasser_t) },
		{ "planquadrat_t: %d\n", sizeof(planquadrat_t) }, { "ware_t: %d", sizeof(ware_t) }, { "vehikel_t: %d", sizeof(vehikel_t) },
		{ "haltestelle_t: %d\n", sizeof(haltestelle_t) }, { "karte_t: %d", sizeof(karte_t) }, { "spieler_t: %d\n", sizeof(spieler_t) },
	};
	for (auto const& s : sizes) {
		// The cast matches %d, which reads an int, while size_t may be wider.
		program_log->message("sizes", s.format, (int)s.size);
	}
}


namespace {

// A request to end (a signal, the window's close) cuts the profile short.
template<class F> void timed(char const* label, char const* format, long count, F work)
{
	// Once quitting is requested, later measurements return here without a log line, so
	// show_times() needs no checks between its calls.
	if (umgebung_t::quit_program) {
		return;
	}
	uint32 const start = dr_time();
	long i = 0;
	// The flag is read only when i is a multiple of 1024, which keeps the test cheap. With a count
	// of 2000 that means at 0 and 1024.
	for (; i < count && !((i & 1023) == 0 && umgebung_t::quit_program); i++) {
		work(i);
	}
	// Reports i, not count, so a run cut short at 1024 gives 1024 with its own time. Every format
	// passed in must take an int, then a long.
	program_log->message(label, format, (int)i, (long)(dr_time() - start));
}

} // namespace


// Both pointers are used unchecked, so neither may be null.
void show_times(karte_t* const welt, karte_ansicht_t* const view)
{
	interrupt_init(welt, view);
	welt->switch_fast_forward(true);
	interrupt_disable();
	program_log->message("show_times()", "simple profiling of drawing routines");
	char const* const took = "%i iterations took %li ms";
	uint16 const ground = grund_besch_t::get_ground_tile(0, 0);
	uint16 const skin = skinverwaltung_t::symbol_color_options ? skinverwaltung_t::symbol_color_options->get_bild_nr(0) : 0xFFFF;
	timed("display_img()", took, 6000000, [&](long) { display_img(ground, 50, 50, false, true); });
	// The colour argument cycles through 0 to 14; i = 31 gives 1.
	timed("display_color_img() with recolor", took, 1000000, [&](long i) { display_color_img(skin, 120, 100, (int)(i % 15), false, true); });
	timed("display_color_img()", "3x %i iterations took %li ms", 1000000, [&](long) {
		display_color_img(ground, 120, 100, 0, true, true);
		display_color_img(skin, 160, 150, 16, true, true);
	});
	timed("display_flush_buffer()", took, 600000, [&](long) {
		dr_prepare_flush();
		dr_flush();
	});
	timed("display_text_proportional_len_clip()", took, 300000, [&](long) {
		display_text_proportional_len_clip(100, 120, "Dies ist ein kurzer Textetxt ...", 0, 0, -1);
	});
	timed("display_fillbox_wh()", took, 300000, [&](long) { display_fillbox_wh(100, 120, 300, 50, 0, false); });
	timed("view->display(true)", took, 2000, [&](long) { view->display(true); });
	// Set against the measurement before it, this shows what win_redraw_screen() adds.
	timed("view->display(true) and flush", took, 2000, [&](long) {
		view->display(true);
		win_redraw_screen(0.0);
	});
	// Without a way there is nothing to walk: the loop is left out.
	uint32 const ways = weg_t::get_alle_wege().get_count();
	// Also keeps the division below from dividing by zero.
	if (ways > 0) {
		// Holds the total near 40 million visits whatever the number of ways: 3000 ways give 13333
		// passes, or 39999000 visits.
		long const passes = 40000000L / ways;
		uint32 const start = dr_time();
		long p = 0;
		// Quitting is tested between passes only, so p * ways is the exact number of ways visited.
		for (; p < passes && !umgebung_t::quit_program; p++) {
			for (weg_t const* const w : weg_t::get_alle_wege()) {
				if (grund_t const* const gr = welt->lookup(w->get_pos())) {
					grund_t* to = nullptr;
					// The result is dropped, as only the time counts; that time includes the
					// lookup() above.
					gr->get_neighbour(to, invalid_wt, ribi_t::north);
				}
			}
		}
		program_log->message("grund_t::get_neighbour()", took, (int)(p * ways), (long)(dr_time() - start));
	}
	// Runs last because it changes the world, which the measurements above only draw or read.
	timed("welt->sync_step/step(200,1,1)", took, 2000, [&](long) {
		welt->sync_step(200, true, true);
		welt->step();
	});
}
