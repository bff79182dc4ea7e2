/*
 * Draws one stop's row in the stop list and answers clicks on it. The row stores just a stop
 * handle and reads name, status and freight text from the stop at each draw, so every entry point
 * checks that the handle is still bound. Stop kind icons come from draw_station_kinds, a static
 * helper that needs no row.
 */
#include "halt_list_stats.h"

#include "../besch/skin_besch.h"
#include "../besch/skinverwaltung.h"
#include "../dataobj/translator.h"
#include "../kolevent.h"
#include "../kolgraph16.h"
#include "../kolhalt.h"
#include "../kolworld.h"
#include "../utils/cbuffer.h"

namespace {

// One buffer for the waiting text of every row, made on first use.
cbuffer_t& summary_buffer()
{
	static cbuffer_t buf;
	return buf;
}

void draw_symbol(skin_besch_t const* skin, int x, int y)
{
	uint16 const img = skin_besch_t::bild_nr_of(skin, 0);
	// 0xFFFF is the number for "no image"; nothing is drawn then.
	if (img != 0xFFFF) {
		display_color_img(img, x, y, 0, false, true);
	}
}

} // namespace


void halt_list_stats_t::zeichnen(koord const offset)
{
	int const x = offset.x + get_pos().x;
	int const y = offset.y + get_pos().y;
	clip_dimension const clip = display_get_clip_wh();
	// Rows outside the clip area are dropped before the freight text is built. The 32 pixels of
	// slack exceed the row height of 28, so a row partly cut off at the top is still drawn.
	if (y > clip.yy || y < clip.y - 32 || !halt.is_bound()) {
		return;
	}
	display_fillbox_wh_clip(x + 4, y + 6, 26, 4, halt->get_status_farbe(), true);
	int const w = display_text_proportional_len_clip(x + 34, y + 2, translator::translate(halt->get_name()),
	                                                 DT_DIRTY | DT_CLIP, 240, -1);
	draw_station_kinds(halt->get_station_type(), x + 34 + w, y - 41, true);

	int const y2 = y + 14;
	int x2 = x + 2;
	if (halt->get_pax_enabled()) {
		draw_symbol(skinverwaltung_t::symbol_passagiere, x2, y2);
		x2 += 10;
	}
	if (halt->get_post_enabled()) {
		draw_symbol(skinverwaltung_t::symbol_post, x2, y2);
		x2 += 10;
	}
	if (halt->get_ware_enabled()) {
		draw_symbol(skinverwaltung_t::symbol_waren, x2, y2);
	}
	cbuffer_t& buf = summary_buffer();
	// The buffer is shared by all rows and still holds the text of the row drawn before.
	buf.clear();
	halt->write_short_freight_info(buf);
	// One line: the summary's closing line break is not drawn as a glyph.
	long len = (long)buf.len();
	if (len > 0 && buf.get_str()[len - 1] == '\n') {
		len--;
	}
	display_text_proportional_len_clip(x + 34, y2, buf.get_str(), DT_DIRTY | DT_CLIP, 240, len);
}


bool halt_list_stats_t::infowin_event(event_t const* const ev)
{
	if (!halt.is_bound() || ev->event_class != EVC_RELEASE) {
		return false;
	}
	if (ev->event_code == MOUSE_LEFT) {
		if (get_last_control_shift() != 2) {
			halt->open_info_window();
		}
		return true;
	}
	if (ev->event_code == MOUSE_RIGHT) {
		if (karte_t* const welt = haltestelle_t::get_welt()) {
			welt->set_world_position_3d(halt->get_first_tile_pos3d());
		}
		return true;
	}
	return false;
}

int halt_list_stats_t::draw_station_kinds(uint32 const types, int x, int const y, bool const dirty)
{
	// Not static, so the skin pointers are read afresh at each call.
	struct
	{
		uint32 bit;
		skin_besch_t const* skin;
	} const kinds[] = {
		{ haltestelle_t::railstation, skinverwaltung_t::optional_train_stop },
		{ haltestelle_t::loadingbay, skinverwaltung_t::optional_car_stop },
		{ haltestelle_t::busstop, skinverwaltung_t::optional_bus_stop },
		{ haltestelle_t::dock, skinverwaltung_t::optional_ship_stop },
		{ haltestelle_t::airstop, skinverwaltung_t::optional_air_stop },
		{ haltestelle_t::monorailstop, skinverwaltung_t::optional_monorail_stop },
		{ haltestelle_t::tramstop, skinverwaltung_t::optional_tram_stop },
		{ haltestelle_t::maglevstop, skinverwaltung_t::optional_maglev_stop },
		{ haltestelle_t::narrowgaugestop, skinverwaltung_t::optional_narrowgauge_stop },
	};
	for (auto const& k : kinds) {
		if (types & k.bit) {
			uint16 const img = skin_besch_t::bild_nr_of(k.skin, 0);
			if (img != 0xFFFF) {
				display_color_img(img, x, y, 0, false, dirty);
			}
			// Moves on even when the skin has no image, so the returned x depends on the kinds
			// alone: two kinds starting from x 100 return 146.
			x += 23;
		}
	}
	return x;
}
