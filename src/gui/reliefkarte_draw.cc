// The minimap's drawing pass: the picture brought up to date and copied to
// the screen, then the overlays of the display mode.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "reliefkarte.h"

#include "../besch/bild_besch.h"
#include "../besch/fabrik_besch.h"
#include "../besch/haus_besch.h"
#include "../besch/skin_besch.h"
#include "../besch/skinverwaltung.h"
#include "../dataobj/translator.h"
#include "../dings/gebaeude.h"
#include "../kolcity.h"
#include "../koldepot.h"
#include "../kolevent.h"
#include "../kolfab.h"
#include "../kolgraph16_draw.h"
#include "../kolgraph16_images.h"
#include "../kolgraph16_prims.h"
#include "../kolgraph16_text.h"
#include "../kolhalt.h"
#include "../koltools.h"
#include "../bauer/warenbauer.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../tpl/array2d_tpl.h"
#include "../tpl/sparse_tpl.h"

namespace {

// 11 x 11, row by row; 'X' is a pixel.
char const air_pattern[] =
	"XXXXXXXXXXX"
	"X....X....X"
	"X....X....X"
	"X....X....X"
	"X...XXX...X"
	"X.XXXXXXX.X"
	"XXXXXXXXXXX"
	"XX...X...XX"
	"X....X....X"
	"X...XXX...X"
	"XXXXXXXXXXX";

char const dock_pattern[] =
	"XXXXXXXXXXX"
	"X...XXX...X"
	"X....X....X"
	"X.XXXXXXX.X"
	"X...XXX...X"
	"X....X....X"
	"XXX..X..XXX"
	"XXXX.X.XXXX"
	"X.XXXXXXX.X"
	"X..XXXXX..X"
	"XXXXXXXXXXX";

// The pattern's top-left pixel goes to (x + 5, y0).
void draw_pattern(char const* pattern, int x, int y0, uint8 colour)
{
	for (int j = 0; j < 11; j++) {
		for (int i = 0; i < 11; i++) {
			if (pattern[i + j * 11] == 'X') {
				display_vline_wh(x + 5 + i, y0 + j, 1, colour, true);
			}
		}
	}
}

int text_width(char const* text)
{
	return proportional_string_len_width(text, std::strlen(text));
}

uint8 depot_colour(ding_t::typ t)
{
	switch (t) {
		case ding_t::bahndepot: return 155;
		case ding_t::strassendepot: return 171;
		case ding_t::schiffdepot: return 131;
		case ding_t::airdepot: return 76;
		case ding_t::monoraildepot: return 128;
		case ding_t::tramdepot: return 153;
		default: return 0;  // maglev, narrow gauge
	}
}

// Wraps instead of clamping: 2^32 + 5 becomes 5. Going through unsigned types keeps just the lower
// 32 bits.
sint32 low32(sint64 v)
{
	return (sint32)(uint32)(uint64)v;
}

// A sum or difference of counts, kept within a bound that the colour and
// radius arithmetic can double without overflowing.
sint32 bounded_count(sint64 v)
{
	// This is 1073741823. draw_stops() adds two such values and doubles one, and the result of
	// 2147483646 still fits into sint32.
	sint64 const bound = INT32_MAX / 2;
	return (sint32)(v < -bound ? -bound : v > bound ? bound : v);
}

sint32 clamp_between(sint32 v, sint32 low, sint32 high)
{
	return v < low ? low : v > high ? high : v;
}

} // namespace


// Logarithmic, so that large counts stay drawable: 1024 gives 32 and radius 5, and a doubling adds
// about one pixel. Negative amounts count as zero.
int reliefkarte_t::amount_radius(sint64 const amount)
{
	return (int)integer_log2((uint32)(amount / 32 < 0 ? 0 : amount / 32));
}


// The picture must be current before it is copied to the screen, and the overlays follow because
// the copy would cover them. Lines come first among the overlays, so that stops, towns and
// factories lie on top of them.
void reliefkarte_t::zeichnen(koord const offset)
{
	if (requested_offset.x < 0 || requested_offset.y < 0) {
		requested_offset = view_offset;
	}
	if (requested_size.x < 0 || requested_size.y < 0) {
		requested_size = view_size;
	}
	if (!welt) {
		return;
	}
	if (mode != drawn_mode) {
		uint32 const changed = mode ^ drawn_mode;
		// Overlay bits alone keep the picture, but one that is gone must come back.
		needs_recalc = (changed & MODE_SQUARE_MASK) != 0 || !bitmap;
		// stops_shown is a cache that fill_stops_shown() refills only when it is empty, so a
		// change of the stop mode has to clear it.
		if (!(mode & MODE_LINES) || (changed & MODE_STOP_MASK)) {
			stops_shown.clear();
		}
		// One behind the world's counter means out of date and makes the test before
		// rebuild_lines() succeed; in uint8, 0 - 1 becomes 255, which also differs. An empty stop
		// list forces this too, because in line mode the rebuild is what fills it.
		if ((changed & MODE_LINE_FILTER_MASK) || ((mode & MODE_LINES) && stops_shown.empty())) {
			segments_counter = (uint8)(welt->get_schedule_counter() - 1);
		}
		drawn_mode = mode;
	}
	if (needs_recalc || view_offset != requested_offset || view_size != requested_size) {
		recalc_relief();
		needs_recalc = false;
	}
	if (!bitmap) {
		return;
	}
	if ((mode & MODE_PAX_DEST) && city) {
		draw_pax_destinations();
	}
	sint32 const bw = (sint32)bitmap->get_width(), bh = (sint32)bitmap->get_height();
	clip_dimension const clip = display_get_clip_wh();
	// The picture may be smaller than the view. This strip covers the right side at the picture's
	// height; the next one covers what lies below, corner included.
	if (bw < view_size.x) {
		int const x = view_offset.x + offset.x + bw;
		display_fillbox_wh(x, view_offset.y + offset.y, clip.xx - x, bh, 240, true);
	}
	if (bh < view_size.y) {
		int const x = view_offset.x + offset.x, y = view_offset.y + offset.y + bh;
		display_fillbox_wh(x, y, clip.xx - x, clip.yy - y, 240, true);
	}
	display_array_wh(view_offset.x + offset.x, view_offset.y + offset.y, bw, bh, bitmap->to_array());

	// A selected convoy keeps the segments that set_convoi() collected. Otherwise rebuild_lines()
	// takes over the world's counter, so it runs once per change of that counter and not in each
	// pass.
	if (!selected_convoy.is_bound() && (mode & MODE_LINES) && segments_counter != welt->get_schedule_counter()) {
		rebuild_lines();
	}
	if (!(mode & MODE_LINES)) {
		segments.clear();
		line_colour_counter = 0;
		segments_counter = (uint8)(welt->get_schedule_counter() - 1);
	}
	bool const lines_shown = (mode & MODE_LINES) && !segments.empty();
	if (lines_shown) {
		draw_lines(offset);
	}
	draw_stops(offset);
	if (mode & MODE_TOWNS) {
		draw_towns(offset, lines_shown);
	}
	if (mode & MODE_CITY_LIMIT) {
		draw_city_limits(offset);
	}
	if (mode & MODE_TOURISTS) {
		draw_attractions(offset);
	}
	if (mode & MODE_FACTORIES) {
		draw_factories(offset);
	}
	if (mode & MODE_DEPOTS) {
		draw_depots(offset);
	}
	draw_view_frame(offset);
	if (!lines_shown) {
		draw_factory_label(offset);
	}
}


// Paints on the picture itself, so it must run before the copy to the screen; the caller has
// checked city. A lower change counter than last time redraws the relief, a higher one paints the
// destinations, and an equal one does neither.
void reliefkarte_t::draw_pax_destinations()
{
	sint32 const c = city->get_pax_destinations_new_change();
	if (c < destinations_change_seen) {
		recalc_relief();
	}
	if (c > destinations_change_seen) {
		koord const size = welt->get_size();
		sparse_tpl<uint8> const& grid = city->get_pax_destinations_new();
		for (uint16 i = 0; i < grid.get_data_count(); i++) {
			koord cell;
			uint8 colour = 0;
			grid.get_nonzero(i, cell, colour);
			if (colour == 0) {
				continue;
			}
			// The grid is stretched over the map as 256 cells along both axes. On a map 1024 wide,
			// cell 3 covers x 12 to 15; on one 100 wide both ends come to 1, and the loops below
			// still paint one square.
			sint32 const x0 = cell.x * size.x / 256, x1 = (cell.x + 1) * size.x / 256;
			sint32 const y0 = cell.y * size.y / 256, y1 = (cell.y + 1) * size.y / 256;
			for (sint32 y = y0; y < (y1 > y0 ? y1 : y0 + 1); y++) {
				for (sint32 x = x0; x < (x1 > x0 ? x1 : x0 + 1); x++) {
					plot_square(koord((sint16)x, (sint16)y), colour);
				}
			}
		}
	}
	destinations_change_seen = c;
}


void reliefkarte_t::fill_stops_shown()
{
	if (!(mode & MODE_STOP_MASK) || !stops_shown.empty()) {
		return;
	}
	for (halthandle_t const& h : haltestelle_t::get_alle_haltestellen()) {
		bool add = true;
		if (mode & MODE_ORIGIN) {
			add = h->get_pax_enabled() || h->get_post_enabled();
		}
		else if (mode & MODE_TRANSFERS) {
			add = h->is_transfer(0) || h->is_transfer(1);
			for (uint8 catg = 1; !add && catg <= warenbauer_t::get_max_catg_index(); catg++) {
				add = h->is_transfer(catg);
			}
		}
		if (add) {
			stops_shown.append(h);
		}
	}
}


// The first mode bit that matches, in the order of the tests, decides colour and radius; without
// one, the owner and the station type do. Modes with a peak member raise it before using it as the
// maximum, so the stop's own count stays within the scale.
void reliefkarte_t::draw_stops(koord const offset)
{
	fill_stops_shown();
	sint32 local_peak = 1;
	halthandle_t label_stop;
	uint32 const keys = get_last_control_shift();
	for (halthandle_t const& h : stops_shown) {
		if (!h.is_bound()) {
			continue;
		}
		koord const tile = h->get_first_tile_pos();
		koord const p = screen_pos(tile, offset);
		uint8 colour = 0;
		int r = 0, d = 0;
		if (mode & MODE_STATUS) {
			colour = h->get_status_farbe();
			r = amount_radius(h->get_capacity(0));
		}
		else if (mode & MODE_SERVICE) {
			sint32 const v = low32(h->get_finance_history(1, 6));
			peak_service = v > peak_service ? v : peak_service;
			colour = severity_colour_log(v, peak_service);
			// Measured against the peak: a stop at the peak scales to 128 and radius 7, one at
			// half of it to 64 and radius 6, however large the counts are.
			sint64 const scaled = (sint64)v * 128 / peak_service;
			r = (int)integer_log2((uint32)(scaled < 0 ? 0 : scaled));
		}
		else if (mode & MODE_WAITING) {
			sint32 const v = low32(h->get_finance_history(0, 2));
			peak_waiting = v > peak_waiting ? v : peak_waiting;
			colour = severity_colour_log(v, peak_waiting);
			r = amount_radius(v);
		}
		else if (mode & MODE_QUEUEING) {
			sint32 const v = bounded_count((sint64)low32(h->get_finance_history(0, 2)) - low32(h->get_finance_history(1, 2)));
			sint32 const av = v < 0 ? -v : v;
			local_peak = av > local_peak ? av : local_peak;
			// Takes the larger of this pass's peak so far and the last pass's, so that the first
			// stops drawn are not judged against a peak of 1. Adding m centres the scale: with m =
			// 100, a change of -100 gives index 0, no change gives 1000 / 201 = 4, and +100 gives
			// 9.
			sint32 const m = local_peak > peak_waiting_change ? local_peak : peak_waiting_change;
			colour = severity_colour(v + m, 2 * m);
			r = amount_radius(av);
		}
		else if (mode & MODE_ORIGIN) {
			// Checked again because a list filled by the line overlay is not filtered by service.
			if (!h->get_pax_enabled() && !h->get_post_enabled()) {
				continue;
			}
			sint32 const v = bounded_count((sint64)low32(h->get_finance_history(1, 3)) +
			                               low32(h->get_finance_history(1, 4)) + low32(h->get_finance_history(1, 5)));
			peak_origin = v > peak_origin ? v : peak_origin;
			colour = severity_colour_log(v, peak_origin);
			r = amount_radius(v);
		}
		else if (mode & MODE_TRANSFERS) {
			sint32 const v = bounded_count((sint64)low32(h->get_finance_history(1, 0)) + low32(h->get_finance_history(1, 1)));
			peak_transfers = v > peak_transfers ? v : peak_transfers;
			colour = severity_colour_log(v, peak_transfers);
			r = amount_radius(v);
		}
		else {
			spieler_t const* const sp = h->get_besitzer();
			colour = (uint8)((sp ? sp->get_player_color1() : 0) + 3);
			uint32 const type = h->get_station_type();
			uint32 const small = haltestelle_t::busstop | haltestelle_t::loadingbay | haltestelle_t::tramstop;
			r = type == 0 ? 0 : (type & ~small) ? 3 : 1;
			if (keys != 2) {
				sint32 const n = (sint32)schedules_at(tile);
				// Length of the diagonal stretch taken up by the lines side by side, 3 pixels per
				// schedule after the first: three schedules give 5, while none or one gives -1 and
				// so a plain circle.
				d = (n - 1 < 0 ? 0 : n - 1) * 3 - 1;
			}
			skin_besch_t const* const skin = skinverwaltung_t::optional_station_type;
			if (skin) {
				// Counts the images drawn, not the bits, so missing ones leave no gap. They fill
				// columns of two, the third starting 12 pixels to the right of the first.
				int i = 0;
				for (int bit = 0; bit <= 8; bit++) {
					bild_besch_t const* const img = (type & (1u << bit)) ? skin->get_bild(bit) : nullptr;
					if (img) {
						display_color_img(img->get_nummer(), p.x + d + (i / 2) * 12 + 4, p.y + d + (i % 2) * 12 + 4,
						                  sp ? sp->get_player_nr() : 0, false, true);
						i++;
					}
				}
			}
			else {
				if (type & haltestelle_t::airstop) {
					draw_pattern(air_pattern, p.x + d, std::max(p.y + d - 11, 0), colour);
				}
				if (type & haltestelle_t::dock) {
					draw_pattern(dock_pattern, p.x + d, std::max(p.y + d + 2, 0), colour);
				}
			}
		}
		if (zoom_factor > 1) {
			r++;
		}
		int const r1 = r == 0 ? 1 : r;
		display_filled_circle(p.x, p.y, r, colour);
		display_circle(p.x, p.y, r1, 240);
		if (d > 0) {
			display_filled_circle(p.x + d, p.y + d, r, colour);
			display_circle(p.x + d, p.y + d, r1, 240);
			for (int i = 1; i < d; i++) {
				display_filled_circle(p.x + i, p.y + i, r, colour);
			}
			// Distance of the two sides from the diagonal, so that they run along the rims of the
			// end circles; r1 = 4 gives 3.
			int const q = (int)integer_sqrt((uint32)(2 * r1 + 1));
			display_line(p.x + q, p.y - q, p.x + q + d, p.y - q + d, 240);
			display_line(p.x - q, p.y + q, p.x - q + d, p.y + q + d, 240);
		}
		if (std::abs(pointer_square.x - tile.x) + std::abs(pointer_square.y - tile.y) < 3) {
			label_stop = h;
		}
	}
	// Drawn after the loop, so that other stops do not cover it. Of several stops near the
	// pointer, the last in the list gets the label.
	if (label_stop.is_bound()) {
		koord const p = screen_pos(label_stop->get_first_tile_pos(), offset);
		char const* const name = label_stop->get_name();
		spieler_t const* const sp = label_stop->get_besitzer();
		display_text_in_bevel_box(p.x + 10, p.y + 7, text_width(name) + 8, 0,
		                          (uint8)((sp ? sp->get_player_color1() : 0) + 3), 215, name, false);
	}
	peak_waiting_change = local_peak;
}


void reliefkarte_t::draw_towns(koord const offset, bool const lines_shown) const
{
	for (stadt_t const* const c : welt->get_staedte()) {
		koord p = c->get_pos();
		karte_to_screen(p);
		char const* const name = c->get_name();
		// Clamped in map coordinates before the offset is added: a name 60 pixels wide on a map of
		// 200 starts at 140 at the latest.
		int const x = clamp_between(p.x, 0, groesse.x - text_width(name));
		// dim_map() blends the map towards 215, so names change to 240 to stand out while lines
		// are shown.
		display_text_proportional_len_clip(x + offset.x, p.y + offset.y, name, DT_ALIGN_LEFT | DT_CLIP | DT_DIRTY,
		                                   lines_shown ? 240 : 215, -1);
	}
}


void reliefkarte_t::draw_city_limits(koord const offset) const
{
	for (stadt_t const* const c : welt->get_staedte()) {
		koord const tl = c->get_linksoben(), br = c->get_rechtsunten();
		// The frame runs one square beyond the limits on two sides: limits of (10,10) and (20,20)
		// give the corners (10,9), (10,20), (21,20) and (21,9).
		koord const a = screen_pos(tl + koord(0, -1), offset);
		koord const b = screen_pos(koord(tl.x, br.y), offset);
		koord const cc = screen_pos(br + koord(1, 0), offset);
		koord const e = screen_pos(koord(br.x, tl.y) + koord(1, -1), offset);
		display_dashed_line(a.x, a.y, b.x, b.y, 3, 3, 155);
		display_dashed_line(b.x, b.y, cc.x, cc.y, 3, 3, 155);
		display_dashed_line(cc.x, cc.y, e.x, e.y, 3, 3, 155);
		display_dashed_line(e.x, e.y, a.x, a.y, 3, 3, 155);
	}
}


void reliefkarte_t::draw_attractions(koord const offset) const
{
	for (gebaeude_t* const gb : welt->get_ausflugsziele()) {
		// A building of several tiles gets one circle, at its first tile.
		if (gb->get_first_tile() != gb) {
			continue;
		}
		koord const p = screen_pos(gb->get_pos().get_2d(), offset);
		sint32 const level = gb->get_passagier_level();
		peak_attraction_level = level > peak_attraction_level ? level : peak_attraction_level;
		int r = amount_radius(4 * (sint64)level) * zoom_factor / zoom_divisor;
		r = r < 1 ? 1 : r;
		display_filled_circle(p.x, p.y, r, severity_colour_log(level, peak_attraction_level));
		display_circle(p.x, p.y, r, 240);
	}
}


void reliefkarte_t::draw_factories(koord const offset) const
{
	for (fabrik_t const* const fab : welt->get_fab_list()) {
		// From the corner of smallest x and y: the first tile is that corner
		// only in the rotation the factory was built in.
		koord const p = screen_pos(fab->get_origin().get_2d(), offset);
		koord size(1, 1);
		if (fab->get_besch() && fab->get_besch()->get_haus()) {
			size = fab->get_besch()->get_haus()->get_groesse(fab->get_rotate());
		}
		// At least 5 pixels, so that factories can still be seen when zoomed out. The box of
		// colour 240 drawn beneath is one pixel larger on all sides and forms the border.
		int const w = std::max(5, size.x * zoom_factor), h = std::max(5, size.y * zoom_factor);
		display_fillbox_wh_clip(p.x - 1, p.y - 1, w + 2, h + 2, 240, false);
		display_fillbox_wh_clip(p.x, p.y, w, h, fab->get_kennfarbe(), false);
	}
}


void reliefkarte_t::draw_depots(koord const offset) const
{
	spieler_t const* const active = welt->get_active_player();
	for (depot_t const* const dep : depot_t::get_depot_list()) {
		if (dep->get_besitzer() != active) {
			continue;
		}
		koord const p = screen_pos(dep->get_pos().get_2d(), offset);
		display_filled_circle(p.x, p.y, 4, depot_colour(dep->get_typ()));
		display_circle(p.x, p.y, 4, 240);
	}
}


void reliefkarte_t::draw_view_frame(koord const offset) const
{
	int const r = tile_raster_width > 0 ? tile_raster_width : 1;
	sint16 const hx = (sint16)(display_get_width() / (2 * r));
	sint16 const hy = (sint16)(display_get_height() / r);
	koord const w = welt->get_world_position();
	// The screen's area is turned by 45 degrees on the map, and its corners are listed in order
	// round it so that neighbours can be joined. For 1280 x 640 pixels and a raster of 64, hx and
	// hy are both 10, and the corners lie at (0,-20), (-20,0), (0,20) and (20,0) from the world
	// position.
	koord const corners[4] = {
		screen_pos(w + koord((sint16)(hx - hy), (sint16)(-hx - hy)), offset),
		screen_pos(w + koord((sint16)(-hx - hy), (sint16)(hx - hy)), offset),
		screen_pos(w + koord((sint16)(hy - hx), (sint16)(hy + hx)), offset),
		screen_pos(w + koord((sint16)(hy + hx), (sint16)(hy - hx)), offset),
	};
	for (int i = 0; i < 4; i++) {
		koord const a = corners[i], b = corners[(i + 1) % 4];
		display_line(a.x, a.y, b.x, b.y, 171);
	}
}


// The square itself wins, then its four straight neighbours, then, with enlarge, those two squares
// away; diagonal squares are not tried. The result is null when there is no factory or no world.
fabrik_t* reliefkarte_t::factory_near(koord const square, bool const enlarge) const
{
	if (!welt) {
		return nullptr;
	}
	if (fabrik_t* const fab = fabrik_t::get_fab(welt, square)) {
		return fab;
	}
	koord const steps[4] = { koord(0, -1), koord(0, 1), koord(1, 0), koord(-1, 0) };
	for (int times = 1; times <= (enlarge ? 2 : 1); times++) {
		for (koord const& step : steps) {
			if (fabrik_t* const fab = fabrik_t::get_fab(welt, square + step * times)) {
				return fab;
			}
		}
	}
	return nullptr;
}


// Returns the factory at the pointer so that the caller can label it after the connections are
// drawn. Bit 0 of the key state chooses the suppliers instead of the delivery targets.
fabrik_t* reliefkarte_t::draw_factory_connections(uint8 const colour, koord const offset) const
{
	fabrik_t* const fab = factory_near(pointer_square, true);
	if (!fab) {
		return nullptr;
	}
	koord const s = screen_pos(fab->get_pos().get_2d(), offset);
	vector_tpl<koord> const& list = (get_last_control_shift() & 1) ? fab->get_suppliers() : fab->get_lieferziele();
	for (koord const& k : list) {
		fabrik_t const* const other = fabrik_t::get_fab(welt, k);
		if (!other) {
			continue;
		}
		koord const t = screen_pos(k, offset);
		display_line(s.x, s.y, t.x, t.y, colour);
		// Bit 1024 of the millisecond clock flips about once a second, which makes the marker
		// blink.
		display_fillbox_wh_clip(t.x, t.y, 3, 3, (welt->get_zeit_ms() & 1024) ? 215 : 131, true);
		char const* const name = translator::translate(other->get_name());
		int const width = text_width(name) + 8;
		int const x = clamp_between(t.x + 10, offset.x, offset.x + groesse.x - width);
		display_text_in_bevel_box(x, t.y, width, 0, 5, 215, name, true);
	}
	return fab;
}


void reliefkarte_t::draw_factory_label(koord const offset) const
{
	fabrik_t const* fab = nullptr;
	// With factories shown, the pointer may be up to two squares away and connections are drawn;
	// otherwise the reach is one square.
	if (mode & MODE_FACTORIES) {
		fab = draw_factory_connections((get_last_control_shift() & 1) ? 131 : 215, offset);
	}
	else {
		fab = factory_near(pointer_square, false);
	}
	if (!fab) {
		return;
	}
	koord p = fab->get_pos().get_2d();
	karte_to_screen(p);
	p += koord(10, 0);
	char const* const name = translator::translate(fab->get_name());
	int const width = text_width(name) + 8;
	int const x = clamp_between(p.x, 0, groesse.x - width);
	display_text_in_bevel_box(x + offset.x, p.y + offset.y, width, 0, 10, 215, name, true);
}
