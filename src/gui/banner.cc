/*
 * Builds and runs the start window: a logo, eleven fixed text lines, a strip of scrolling credits
 * and five buttons. The constructor makes the window the listener of each button, so a click comes
 * back through action_triggered, which closes the windows and then opens the chosen dialog.
 * Drawing also drives the animation: zeichnen paints the credits at scroll_step, then moves the
 * step on by the clock and sets it back to zero at the table's end. Without redraws the credits
 * stand still.
 */
#include "banner.h"

#include "../besch/skin_besch.h"
#include "../besch/skinverwaltung.h"
#include "../dataobj/umgebung.h"
#include "../kolevent.h"
#include "../kolgraph16.h"
#include "../kolversion.h"
#include "../platform/kolsys.h"
#include "kolwin.h"
#include "loadsave_frame.h"
#include "scenario_frame.h"
#include "server_frame.h"

namespace {

// Rows of two texts; a null left text ends the table.
char const* const credits_text[] = {
	"", "",
	"", "",
	"", "",
	"", "",
	"", "",
	"", "",
	"", "",
	"Programming", "",
	" The Kolvarion team", "world and simulation",
	" The Kolvarion team", "map squares and grounds",
	" The Kolvarion team", "roads, rails and canals",
	" The Kolvarion team", "objects on tiles",
	" The Kolvarion team", "vehicles and convoys",
	" The Kolvarion team", "routes and schedules",
	" The Kolvarion team", "stops and their goods",
	" The Kolvarion team", "factories and supply",
	" The Kolvarion team", "cities and their growth",
	" The Kolvarion team", "construction builders",
	" The Kolvarion team", "players and finances",
	" The Kolvarion team", "computer players",
	" The Kolvarion team", "tools and toolbars",
	" The Kolvarion team", "windows and components",
	" The Kolvarion team", "network play",
	" The Kolvarion team", "scripts and scenarios",
	" The Kolvarion team", "savegames",
	"Graphics and sound", "",
	" The Kolvarion team", "the renderer",
	" The Kolvarion team", "the proportional font",
	" The Kolvarion team", "player colours",
	" The Kolvarion team", "day and night",
	" The Kolvarion team", "zoomed images",
	" The Kolvarion team", "the window skin",
	" The Kolvarion team", "the minimap colours",
	" The Kolvarion team", "the platform layer",
	" The Kolvarion team", "input and events",
	" The Kolvarion team", "sound effects",
	" The Kolvarion team", "music playback",
	" The Kolvarion team", "screenshots",
	" The Kolvarion team", "the loading screen",
	" The Kolvarion team", "the start window",
	" The Kolvarion team", "the news ticker",
	" The Kolvarion team", "tooltips",
	" The Kolvarion team", "the status bar",
	"Object data", "",
	" The demo set", "drawn by code",
	" The demo set", "grounds and slopes",
	" The demo set", "water and shores",
	" The demo set", "trees",
	" The demo set", "roads and bridges",
	" The demo set", "rails and signals",
	" The demo set", "tunnels",
	" The demo set", "stops and platforms",
	" The demo set", "depots",
	" The demo set", "buses and trucks",
	" The demo set", "trains and wagons",
	" The demo set", "ships",
	" The demo set", "town buildings",
	" The demo set", "factories",
	" The demo set", "goods",
	" The demo set", "menu symbols",
	" The demo set", "cursors",
	"Translations", "",
	" The Kolvarion team", "English",
	" The Kolvarion team", "German keys",
	" The Kolvarion team", "language files",
	" The Kolvarion team", "city names",
	" The Kolvarion team", "street names",
	" The Kolvarion team", "help texts",
	" The Kolvarion team", "number formats",
	" The Kolvarion team", "UTF-8 texts",
	" The Kolvarion team", "the language choice",
	" The Kolvarion team", "message texts",
	" The Kolvarion team", "tool tips",
	" The Kolvarion team", "window titles",
	" The Kolvarion team", "scenario texts",
	" The Kolvarion team", "object names",
	" The Kolvarion team", "proofreading",
	" The Kolvarion team", "everything else",
	"Testing", "",
	" Everyone who played", "and told us",
	" The test suite", "every build",
	" The sanitizers", "every memory fault",
	" The release build", "every optimisation",
	" The virtual screen", "every picture",
	" The benchmarks", "every slow step",
	" The fuzzers", "every damaged file",
	" The network tests", "every lost packet",
	" The tiny worlds", "every corner case",
	" The demo games", "long evenings",
	" The savegames", "years of play",
	" The scenarios", "the rules",
	" The computer players", "tireless company",
	" The timetables", "punctuality",
	" The traffic jams", "patience",
	" The bug reports", "honesty",
	"Tools", "",
	" GNU toolchain", "compilers",
	" CMake and Ninja", "building",
	" SDL", "window, sound, input",
	" zlib", "compressed savegames",
	" bzip2", "smaller savegames",
	" libpng", "pictures",
	" Google Test", "tests",
	" Google Benchmark", "measurements",
	" Xvfb", "a screen without a screen",
	" SDL_mixer", "music",
	" Git", "history",
	" ccache", "faster builds",
	" Debian", "packages",
	" Linux", "a home",
	" pcf2bdf", "the font",
	" Coffee", "everything",
	"Thank you for playing", "",
	"and for every report", "",
	"that made it better.", "",
	"", "",
	"", "",
	"", "",
	"", "",
	"", "",
	"", "",
	"", "",
	nullptr, nullptr,
};

struct info_line_t { char const* text; bool indent; uint8 colour; int gap; };

} // namespace


// The scroll clock starts at the present time. Since zeichnen moves it on by just 70 ms per draw,
// a start at zero would make the credits step on every draw until the clock had caught up.
banner_t::banner_t(karte_t* const welt) : gui_frame_t(""), welt(welt), last_scroll_ms(dr_time())
{
	sint16 const width = 2 * 4 + 3 * GUI_BUTTON_WIDTH + 10 + 10;
	// The height allows for the eleven text lines that zeichnen draws, so a line added there means
	// raising the 11 here too. The button rows are measured from the bottom edge and keep their
	// distance to it.
	sint16 const height = (sint16)(11 * font_line_height + 2 * GUI_BUTTON_HEIGHT + 139);
	set_fenstergroesse(koord(width, height));
	sint16 const row1 = (sint16)(height - 56), row2 = (sint16)(height - 37);
	skin_besch_t const* const skin = skinverwaltung_t::symbol_logo;
	// The image is chosen before the position, which uses the logo's size to leave 10 pixels at
	// the right edge. Without a logo skin there is no object to ask, so 0xFFFF is set instead.
	logo.set_image(skin ? skin->get_bild_nr(0) : 0xFFFF);
	logo.set_pos(koord((sint16)(width - 10 - logo.get_groesse().x), 40));
	add_komponente(&logo);
	struct { button_t* b; char const* text; sint16 x, y; bool on; } const buttons[] = {
		{ &new_map_button, "Neue Karte", 10, row1, true },
		{ &load_game_button, "Load game", 106, row1, true },
		{ &load_scenario_button, "Load scenario", 106, row2, true },
		{ &join_game_button, "join game", 202, row1, true },
		{ &quit_button, "Beenden", 202, row2, true },
	};
	for (auto const& d : buttons) {
		d.b->init(button_t::BT_ROUNDBOX, d.text, koord(d.x, d.y), koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
		d.b->add_listener(this);
		if (!d.on) {
			d.b->disable();
		}
		add_komponente(d.b);
	}
}


bool banner_t::infowin_event(event_t const* const ev)
{
	// The base class is named because the override in banner_t accepts every point. Events whose
	// press fails the base class's test are dropped here.
	if (gui_frame_t::getroffen(ev->press_x, ev->press_y)) {
		gui_frame_t::infowin_event(ev);
	}
	return false;
}


bool banner_t::action_triggered(gui_action_creator_t* const sender, value_t)
{
	if (sender == &quit_button) {
		umgebung_t::quit_program = true;
	}
	// Closing comes first, since a dialog opened before it would be closed as well. A new map
	// needs no branch of its own, as closing is all it does here; quitting goes the same way after
	// setting its flag.
	win_close_all(true);
	if (sender == &load_game_button) {
		win_open_new(new loadsave_frame_t(welt, true), WIN_PLAIN, loadsave_frame_t::MAGIC_LOAD);
	}
	if (sender == &load_scenario_button) {
		win_open_new(new scenario_frame_t(welt), WIN_PLAIN, scenario_frame_t::MAGIC);
	}
	if (sender == &join_game_button) {
		win_open_new(new server_frame_t(welt), WIN_PLAIN, server_frame_t::MAGIC);
	}
	return true;
}


void banner_t::zeichnen(koord const pos, koord const size)
{
	gui_frame_t::zeichnen(pos, size);
	display_fillbox_wh(pos.x, pos.y + 16, size.x, 1, 15, false);

	static info_line_t const lines[11] = {
		{ "This is Kolvarion Nightly", false, 5, 5 },
		{ "Version " KOL_VERSION_TEXT " (release build), " KOL_BUILD_DATE, false, 215, 7 },
		{ "The version is developed by", false, 5, 5 },
		{ "the Kolvarion team", true, 215, 2 },
		{ "under a free software licence", true, 215, 2 },
		{ "written anew from its own design", true, 215, 7 },
		{ "Selling this program is not allowed.", false, 155, 5 },
		{ "For questions and support please visit:", false, 5, 2 },
		{ "the project's home page", true, 215, 2 },
		{ "the project's forum", true, 215, 2 },
		{ "the project's wiki", true, 215, 7 },
	};
	int const x0 = pos.x + 10, x1 = x0 + 24;
	int y = pos.y + 22;
	for (info_line_t const& line : lines) {
		display_shadowed_text(line.indent ? x1 : x0, y, line.colour, 240, line.text, true);
		y += font_line_height + line.gap;
	}

	int const left = x0, top = y, w = size.x - 20;
	// The background and its two edge lines are painted before the clip is narrowed, because the
	// edges lie at top - 1 and top + 52, just outside the panel.
	display_fillbox_wh(left, top, w, 52, 208, true);
	display_fillbox_wh(left, top - 1, w, 1, 212, false);
	display_fillbox_wh(left, top + 52, w, 1, 15, false);
	// The clip found here is put back after the rows; otherwise whatever is drawn next would be
	// cut to this panel.
	clip_dimension const saved = display_get_clip_wh();
	display_set_clip_wh(left, top, w, 52);
	static uint8 const colours[6] = { 215, 215, 15, 213, 11, 212 };
	int const first_row = scroll_step / 9;
	// Nine steps bring the next row to the top. At step 20 first_row is 2 and the offset 2, so row
	// 2 starts at top - 1 and row 3 at top + 9. Six rows suffice: a seventh would start no higher
	// than top + 53, below the 52-pixel panel.
	for (int r = 0; r < 6; r++) {
		char const* const* const row = &credits_text[2 * (first_row + r)];
		if (!row[0]) {
			break;
		}
		int const ty = top + 1 + 10 * r - scroll_step % 9;
		int const flags = DT_DIRTY | DT_CLIP;
		display_text_proportional_len_clip(left + 4, ty, row[0], DT_ALIGN_LEFT | flags, colours[r], -1);
		display_text_proportional_len_clip(left + w - 4, ty, row[1], DT_ALIGN_RIGHT | flags, colours[r], -1);
	}
	display_set_clip_wh(saved.x, saved.y, saved.w, saved.h);
	sint32 const drawn_step = scroll_step;
	// Adding 70 instead of storing the present time keeps the remainder: with the clock at 1000, a
	// draw at 1100 moves it to 1070, and the next step is due after 1140. However late a draw
	// comes, it moves the credits by a single step.
	if (dr_time() > last_scroll_ms + 70) {
		last_scroll_ms += 70;
		scroll_step++;
	}
	// Check the row after the six drawn ones, so every table row is shown before restarting.
	int const next = drawn_step / 9 + 6;
	bool ended = false;
	// Walking from row 0 stops at the null row, so nothing behind the end is read. With 122 rows
	// before it, the restart follows the drawing of step 1044, as 1044 / 9 + 6 is 122. Rows 116 to
	// 121 fill the panel then and are blank like the first six, so the jump does not show.
	for (int i = 0; i <= next; i++) {
		if (!credits_text[2 * i]) {
			ended = true;
			break;
		}
	}
	if (ended) {
		scroll_step = 0;
	}
}
