// The status bar at the bottom of the screen: date and time, status
// symbols, the pointer's map position, the game speed and the active
// player's name and money.

#include "kolwin.h"

#include "../besch/skin_besch.h"
#include "../besch/skinverwaltung.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../dings/zeiger.h"
#include "../kolgraph16.h"
#include "../kolhalt.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/cbuffer.h"
#include "../utils/kolstring.h"
#include "kolwin_state.h"

using namespace kolwin_state;

namespace {

// February has 28 days in every year, so the date knows no leap years.
uint8 const month_days[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
// Translation keys, indexed by get_season(); the users mask the index with 3 to stay inside the
// table.
char const* const season_keys[4] = { "q2", "q3", "q4", "q1" };

// Kept from its first use to the program's end, rebuilt at every redraw.
cbuffer_t& status_text()
{
	static cbuffer_t* text = new cbuffer_t();
	return *text;
}

uint16 symbol_image(skin_besch_t const* skin, int i = 0)
{
	return skin_besch_t::bild_nr_of(skin, i);
}

// The date in the format chosen by show_month.
void format_date(cbuffer_t& out, karte_t const* welt)
{
	sint32 const m = welt->get_last_month();
	sint32 const year = welt->get_last_year();
	uint32 const b = welt->get_ticks_per_world_month_shift();
	// Ticks since the month began. The shifts by b below divide by the month's length, which
	// relies on that length being 2^b ticks.
	uint32 const t = (uint32)(welt->get_zeit_ms() % welt->get_ticks_per_world_month());
	uint8 const show = umgebung_t::show_month;
	int day = 1, hour, minute;
	if (show < 2) {
		// A whole month counts as one day.
		// 64-bit: the minutes of a month of 2^22 ticks or more pass 32 bits.
		hour = (int)(((uint64)t * 24u) >> b);
		minute = (int)((((uint64)t * 1440u) >> b) % 60);
	}
	else {
		// The unsigned conversion keeps the index within 0 to 11.
		uint64 const length = month_days[(uint32)m % 12];
		day = (int)(((uint64)t * length) >> b) + 1;
		// Days since the month began, in units of 1/65536 day. Short months shift left instead,
		// because a negative shift count is undefined. Halfway through a month of 31 days with b =
		// 18, t is 131072, the day is 15 + 1 = 16 and f is 15.5 * 65536 = 1015808.
		uint64 const f = b >= 16 ? ((uint64)t * length) >> (b - 16) : ((uint64)t * length) << (16 - b);
		// 24 hours per 65536 units is 3 per 8192, so 3 * f counts hours with 13 fraction bits. For
		// f = 1015808 that gives 372 hours, 12 o'clock, and the fraction is 0 minutes.
		hour = (int)(((3 * f) >> 13) % 24);
		minute = (int)((((3 * f) & 8191) * 60) >> 13);
	}
	char const* const season = translator::translate(season_keys[welt->get_season() & 3]);
	char const* const month = translator::get_month_name((uint16)((uint32)m % 12));
	// In the twelve-hour formats 0 and 12 both show as 12, and 13 as 1; the suffix tells them
	// apart.
	int const h12 = hour % 12 == 0 ? 12 : hour % 12;
	char const* const suffix = hour < 12 ? "am" : "pm";
	// Format 0 has no clock time. A value above 7 adds nothing, which leaves the date empty.
	switch (show) {
		case 0: out.printf("%s %d", season, year); break;
		case 1: out.printf("%s, %s %d %2d:%02dh", month, season, year, hour, minute); break;
		case 2: out.printf("%s, %d/%s/%d %2d:%02dh", season, year, month, day, hour, minute); break;
		case 3: out.printf("%s, %s %d %d %2d:%02d%s", season, month, day, year, h12, minute, suffix); break;
		case 4: out.printf("%s, %d. %s %d %d:%02dh", season, day, month, year, hour, minute); break;
		case 5: out.printf("%d/%s/%d %2d:%02dh", year, month, day, hour, minute); break;
		case 6: out.printf("%s %d %d %2d:%02d%s", month, day, year, h12, minute, suffix); break;
		case 7: out.printf("%d. %s %d %d:%02dh", day, month, year, hour, minute); break;
		default: break;
	}
}

// Draws the status symbols from the right edge leftwards; the x left of the
// last one drawn. A symbol under the pointer sets the tooltip text.
int draw_symbols(karte_t const* welt, int const h, bool const pointer_on_bar)
{
	// The first entry gets the rightmost place. An entry that does not apply or has no image is
	// skipped without leaving a gap.
	struct { bool shown; uint16 image; char const* tip; } const symbols[] = {
		{ welt->use_timeline(), symbol_image(skinverwaltung_t::optional_timelinesym), "timeline" },
		{ umgebung_t::network_game, symbol_image(skinverwaltung_t::optional_networksym), "Connected with server" },
		{ welt->is_paused(), symbol_image(skinverwaltung_t::optional_pausesym), "GAME PAUSED" },
		{ welt->is_fast_forward(), symbol_image(skinverwaltung_t::optional_fastforwardsym), "Fast forward" },
	};
	int x = display_get_width() - 4;
	bool tip_taken = false;
	for (auto const& s : symbols) {
		if (!s.shown || s.image == 0xFFFF) {
			continue;
		}
		// On a screen 800 wide the first symbol is drawn at 782 and the second at 768.
		x -= 14;
		display_color_img(s.image, x, h - 15, 0, false, true);
		// As x moves left, the first symbol whose left edge is not beyond the pointer is the one
		// meant. Those further left would pass the same test, which tip_taken prevents.
		if (pointer_on_bar && !tip_taken && get_mouse_x() >= x) {
			// Places the tooltip above the bar, and 16 pixels higher while the ticker is shown: on
			// a screen 600 high at 575 or 559.
			tooltip_set_direct(get_mouse_x(), h - 16 * (ticker_shown ? 1 : 0) - 25, translator::translate(s.tip));
			tip_taken = true;
		}
	}
	return x;
}

void fill_status_text(cbuffer_t& out, karte_t const* welt)
{
	out.clear();
	zeiger_t const* const z = welt->get_zeiger();
	// Without a pointer object the position is invalid, and no coordinates are printed.
	koord3d const pointer = z ? z->get_pos() : koord3d::invalid;
	if (pointer != koord3d::invalid) {
		out.printf("(%s)", pointer.get_str());
	}
	// Where the skin has a symbol, draw_symbols() shows the state. The words here and for the
	// pause stand in for a missing one.
	if (!skinverwaltung_t::optional_timelinesym) {
		out.printf(" %s", translator::translate(welt->use_timeline() ? "timeline" : "no timeline"));
	}
	// How far the pointer is from the first position of a two-click tool.
	koord3d const start = welt->get_two_click_start();
	if (start != koord3d::invalid && start != pointer) {
		// The first position minus the pointer's: from (10,5) to (13,4) this prints "-(-3,1)".
		out.printf("-(%d,%d)", start.x - pointer.x, start.y - pointer.y);
	}
	// A network game shows neither the speed nor the pause text here.
	if (!umgebung_t::network_game) {
		if (welt->is_fast_forward()) {
			out.printf(" %s(T~%1.2f)", skinverwaltung_t::optional_fastforwardsym ? "" : ">> ", welt->get_kolloops() / 50.0);
		}
		else if (welt->is_paused()) {
			if (!skinverwaltung_t::optional_pausesym) {
				out.printf(" %s", translator::translate("GAME PAUSED"));
			}
		}
		else {
			// A multiplier of 16 is normal speed, printed as 1.00; 24 gives 1.50.
			out.printf(" (T=%1.2f)", welt->get_time_multiplier() / 16.0);
		}
	}
	if (umgebung_t::debug_level > 3) {
		uint8 const rerouting = haltestelle_t::get_rerouting_status();
		if (rerouting == 1) {
			out.append(" +");
		}
		else if (rerouting == 2) {
			out.append(" *");
		}
	}
}

} // namespace


// Paints the background first and then the symbols, since the place where they end sets the right
// edge of the status text. The widths of the two texts then decide where the player's name and
// money go.
void kolwin_state::draw_status_bar(karte_t* const welt, double const money)
{
	int const w = display_get_width(), h = display_get_height();
	cbuffer_t date;
	format_date(date, welt);

	// Opens the clipping to the whole screen, so that an area set by earlier drawing does not cut
	// the bar.
	display_set_clip_wh(0, 0, w, h);
	display_fillbox_wh(0, h - 16, w, 1, 233, false);
	display_fillbox_wh(0, h - 15, w, 15, 230, false);

	bool const pointer_on_bar = get_mouse_y() > h - 15;
	char const* const season = translator::translate(season_keys[welt->get_season() & 3]);
	uint16 const season_image = symbol_image(skinverwaltung_t::symbol_seasons, welt->get_season());
	if (season_image != 0xFFFF) {
		display_color_img(season_image, 2, h - 15, 0, false, true);
	}
	int const symbols_x = draw_symbols(welt, h, pointer_on_bar);
	if (pointer_on_bar && get_mouse_x() < 14) {
		tooltip_set_direct(get_mouse_x(), h - 16 * (ticker_shown ? 1 : 0) - 25, season);
	}

	cbuffer_t& status = status_text();
	fill_status_text(status, welt);
	int const w1 = display_text_proportional_len_clip(20, h - 12, date.get_str(), DT_ALIGN_LEFT | DT_DIRTY, 240, -1);
	int const w2 = display_text_proportional_len_clip(symbols_x - 4, h - 12, status.get_str(), DT_ALIGN_RIGHT | DT_DIRTY, 240, -1);
	// The middle of the room between the two texts. With w = 800, w1 = 150 and w2 = 100 the sides
	// take 176 and 96, and the centre is 440. Rounding to multiples of 16 keeps name and money
	// from shifting with most small changes of width, such as a ticking clock.
	int const centre = (w + ((w1 + 20 + 8) & -16) - ((w2 + 8) & -16)) / 2;
	// Name and money meet at the centre with 10 pixels between them: the name ends 5 to its left,
	// and the money starts 5 to its right.
	if (spieler_t const* const sp = welt->get_active_player()) {
		// The text routines take palette colours: the player's first colour
		// stands in for its player-colour form.
		display_text_proportional_len_clip(centre - 5, h - 12, sp->get_name(), DT_ALIGN_RIGHT | DT_DIRTY,
		                                   (uint8)(sp->get_player_color1() + 4), -1);
		char buffer[64];
		money_to_string(buffer, money, true);
		display_text_proportional_len_clip(centre + 5, h - 12, buffer, DT_ALIGN_LEFT | DT_DIRTY, money < 0 ? 131 : 240, -1);
	}
}
