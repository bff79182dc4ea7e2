// The object pass and the overlay pass of a square.
#include "kolplan.h"

#include "besch/fabrik_besch.h"
#include "besch/grund_besch.h"
#include "boden/grund.h"
#include "dataobj/umgebung.h"
#include "dings/gebaeude.h"
#include "kolfab.h"
#include "kolgraph16_draw.h"
#include "kolgraph16_images.h"
#include "kolgraph16_prims.h"
#include "kolhalt.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "player/spieler.h"

namespace {

// The image that overlays tint: water shows the outside tile, other grounds
// their own image or, without one, the plain tile of their drawn shape.
uint16 overlay_image(grund_t const* gr)
{
	if (gr->ist_wasser()) {
		return grund_besch_t::ausserhalb ? grund_besch_t::ausserhalb->get_bild(0, 0) : IMG_LEER;
	}
	uint16 const bild = gr->get_bild();
	return bild != IMG_LEER ? bild : grund_besch_t::get_ground_tile(gr->get_disp_slope(), gr->get_disp_height());
}

// The first colour of a stop's owner, shifted into the owner's shade.
uint8 owner_shade(halthandle_t halt)
{
	// An unbound handle or a stop without an owner gets the fixed colour 215; the stop is asked
	// for its owner only once is_bound() holds.
	spieler_t const* const sp = halt.is_bound() ? halt->get_besitzer() : nullptr;
	return sp ? (uint8)(sp->get_player_color1() + 4) : 215;
}

} // namespace

// The index i is carried through the whole pass and not reset: the first loop moves it past the
// grounds up to the surface's height, the clipping part looks ahead from it with j, and the last
// loop goes on from it. This relies on the further grounds being sorted by rising height.
void planquadrat_t::display_obj(sint16 xpos, sint16 ypos, sint16 raster_width, bool is_global, sint8 hmin, sint8 hmax) const
{
	grund_t* const kb = get_kartenboden();
	if (!kb) {
		return;
	}
	sint16 const rw = raster_width;
	sint16 const h0 = kb->get_disp_height();
	// Turns a height into a screen line relative to the surface, which sits at ypos. With
	// tile_height 16 and rw 128, a ground two steps higher comes out (2 * 16 * 128) >> 6 = 64
	// pixels further up.
	auto const y_of = [=](sint16 h) { return (sint16)(ypos - (((h - h0) * umgebung_t::tile_height * rw) >> 6)); };
	auto const display_ground = [&](grund_t* gr) {
		sint16 const y = y_of(gr->get_hoehe());
		gr->display_boden(xpos, y, rw);
		gr->display_obj_all(xpos, y, rw, is_global);
	};

	// Grounds below the surface first, as they lie behind it.
	uint8 i = 1;
	if (hmin < h0) {
		for (; i < ground_size && get_boden_bei(i)->get_hoehe() <= h0; i++) {
			// A ground below hmin is not drawn but still passed over, or i would not reach the
			// first ground above the surface.
			if (get_boden_bei(i)->get_hoehe() >= hmin) {
				display_ground(get_boden_bei(i));
			}
		}
	}

	if (kb->get_flag(grund_t::draw_as_ding) || !kb->is_karten_boden_visible()) {
		kb->display_boden(xpos, ypos, rw);
	}

	if (kb->get_welt()->is_simple_drawing()) {
		kb->display_obj_simple(xpos, ypos, rw, is_global);
	}
	else if (i < ground_size) {
		// The surface's objects stay below the next ground drawn above it.
		clip_dimension const saved = display_get_clip_wh();
		for (uint8 j = i; j < ground_size && get_boden_bei(j)->get_hoehe() <= hmax; j++) {
			sint16 const h = get_boden_bei(j)->get_hoehe();
			if (h >= hmin) {
				sint16 const yc = (sint16)(y_of(h) + ((rw * 3) >> 2));
				// A start line outside the saved clip changes nothing: above it the area would
				// grow beyond what was set before the call, and from yy on its height would be
				// zero or negative.
				if (yc >= saved.y && yc < saved.yy) {
					display_set_clip_wh(saved.x, yc, saved.w, saved.yy - yc);
				}
				break;
			}
		}
		kb->display_obj_all(xpos, ypos, rw, is_global);
		// The grounds above the surface need the full clip back.
		display_set_clip_wh(saved.x, saved.y, saved.w, saved.h);
	}
	else {
		kb->display_obj_all(xpos, ypos, rw, is_global);
	}

	for (; i < ground_size && get_boden_bei(i)->get_hoehe() <= hmax; i++) {
		if (get_boden_bei(i)->get_hoehe() >= hmin) {
			display_ground(get_boden_bei(i));
		}
	}
}


uint8 planquadrat_t::power_state_colour(fabrik_t const* fab)
{
	bool const connected = fab->is_transformer_connected();
	// The order of the tests matters: a producer is judged by its connection alone, while for
	// other factories a positive electric factor wins over the connection.
	if (fab->get_besch() && fab->get_besch()->is_electricity_producer()) {
		return connected ? 0x37 : 0x67;
	}
	if (fab->get_prodfactor_electric() > 0) {
		return 0x8C;
	}
	return connected ? 0x9B : 0x83;
}


void planquadrat_t::display_power_state(grund_t* kb, sint16 xpos, sint16 ypos) const
{
	uint8 const mode = grund_t::underground_mode;
	// In level mode only a surface exactly one step above the level qualifies: with
	// underground_level 3, one at height 4.
	bool const shown = mode == grund_t::ugm_all ||
	                   (mode == grund_t::ugm_level && kb->get_hoehe() == grund_t::underground_level + 1);
	if (!shown || kb->get_typ() != grund_t::fundament) {
		return;
	}
	gebaeude_t const* const gb = kb->find<gebaeude_t>();
	fabrik_t const* const fab = gb ? gb->get_fabrik() : nullptr;
	if (!fab) {
		return;
	}
	display_blend(overlay_image(kb), xpos, ypos, 0, (uint16)(power_state_colour(fab) | 0x4800), false, true);
}


void planquadrat_t::display_coverage(grund_t* kb, sint16 xpos, sint16 ypos) const
{
	int const r = tile_raster_width;
	if (umgebung_t::transparent_station_coverage) {
		uint16 const image = overlay_image(kb);
		// The tints are laid over each other, the nearest stop's first and the farthest one's
		// last.
		for (uint8 i = 0; i < haltlist_count; i++) {
			display_blend(image, xpos, ypos, 0, (uint16)(owner_shade(haltlist[i]) | 0xA800), false, false);
		}
		return;
	}
	// Small squares, one per stop, stepping down to the right.
	int const s = r / 8;
	int const cx = xpos + r / 2;
	int const cy = ypos + 3 * r / 4;
	int const o = kb->get_grund_hang() != 0 ? r / 8 : 0;
	bool const dirty = kb->get_flag(grund_t::dirty);
	// Counts down so that the nearest stop's square is painted last and stays on top; i is signed
	// because the loop ends at -1. With r 64 the squares are 8 pixels wide, and square i lies 2 *
	// i pixels to the left of and below the first.
	for (int i = haltlist_count - 1; i >= 0; i--) {
		int const step = (r >> 5) * i;
		display_fillbox_wh_clip(cx - s - step, cy - s - o + step, s, s, owner_shade(haltlist[i]), dirty);
	}
}


void planquadrat_t::display_overlay(sint16 xpos, sint16 ypos) const
{
	grund_t* const kb = get_kartenboden();
	if (!kb) {
		return;
	}
	// Both tints come before the grounds' own overlays, which are therefore drawn over them.
	if (wkz_transformer_t::is_selected_by_active_player(kb->get_welt())) {
		display_power_state(kb, xpos, ypos);
	}
	if (umgebung_t::show_station_coverage && haltlist_count > 0) {
		display_coverage(kb, xpos, ypos);
	}

	kb->display_overlay(xpos, ypos);
	int const r = tile_raster_width;
	sint16 const h0 = kb->get_disp_height();
	for (uint8 i = 1; i < ground_size; i++) {
		grund_t* const gr = get_boden_bei(i);
		gr->display_overlay(xpos, (sint16)(ypos - (gr->get_disp_height() - h0) * r / 2));
	}
}
