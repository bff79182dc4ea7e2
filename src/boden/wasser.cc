/*
 * Builds water grounds and keeps their height, image, connections and animation stage current. A
 * ground comes from a position, from the reader, or straight from the bytes of a plain record,
 * which plain_record_length() has to accept first. Each image update puts the ground back flat at
 * the water level and works out its connections anew. The animation stage is shared by all water
 * grounds.
 */
#include "wasser.h"

#include <algorithm>

#include "../dataobj/umgebung.h"
#include "../kolgraph16_images.h"
#include "../kolplan.h"
#include "../kolworld.h"

uint16 wasser_t::stage_count = 0;
uint16 wasser_t::max_depth_row = 0;
uint16 wasser_t::stage = 0;
bool wasser_t::change_stage = false;

wasser_t::wasser_t(karte_t* welt, koord3d pos) :
	grund_t(welt, pos),
	wasser_ribi(ribi_t::none)
{
	grund_hang = 0;
}

wasser_t::wasser_t(karte_t* welt, loadsave_t* file, koord pos) :
	grund_t(welt, pos),
	wasser_ribi(ribi_t::none)
{
	grund_t::rdwr(file);
}

uint32 wasser_t::plain_record_length(uint8 const* b, uint32 readable)
{
	if (!is_plain_head(b, readable)) {
		return 0;
	}
	// The object list follows the fixed head directly; if its length comes out as 0, the whole
	// record is refused.
	uint32 const list = dingliste_t::tree_list_length(b + plain_head, readable - plain_head);
	return list != 0 ? plain_head + list : 0;
}

// Water stands at the water level; its record keeps the square's grid
// height, which lies no higher than the water.
wasser_t::wasser_t(karte_t* welt, koord pos_, uint8 const* b, uint32 readable) :
	grund_t(welt, pos_),
	wasser_ribi(ribi_t::none)
{
	pos.z = (sint8)welt->get_grundwasser();
	// The saved slope is needed for the grid height below; calc_bild_internal() later sets it to
	// 0.
	grund_hang = (sint8)b[3];
	if (welt->is_within_grid_limits(pos_)) {
		welt->set_grid_hgt(pos_, loaded_grid_height((sint8)b[0], grund_hang, true, pos.z));
	}
	objlist.load_trees(welt, b + plain_head, readable - plain_head, pos);
}

void wasser_t::prepare_for_refresh()
{
	karte_t const* const w = get_welt();
	if (w && !w->is_fast_forward() && umgebung_t::water_animation_ms != 0 && stage_count > 0) {
		// With 100 ms per stage and 4 stages, time 950 gives 9 % 4 = stage 1. The conditions above
		// keep both divisors from being zero.
		uint16 const new_stage = (uint16)((w->get_zeit_ms() / umgebung_t::water_animation_ms) % stage_count);
		change_stage = new_stage != stage;
		stage = new_stage;
	}
	else {
		change_stage = false;
	}
}

void wasser_t::rotate90()
{
	grund_t::rotate90();
	wasser_ribi = ribi_t::rotate90(wasser_ribi);
}

void wasser_t::calc_bild_internal()
{
	sint8 const level = (sint8)welt->get_grundwasser();
	set_hoehe(level);
	grund_hang = 0;

	// Land above the water counts as depth 0, so the row is never negative. Water at -2 over a bed
	// at -5 gives row 3, unless max_depth_row is lower.
	sint16 const depth_base = std::min<sint16>(welt->lookup_hgt(pos.get_2d()), level);
	if (underground_mode == ugm_level && depth_base > underground_level) {
		set_bild(IMG_LEER);
	}
	else {
		set_bild((uint16)std::min<sint16>((sint16)(level - depth_base), (sint16)max_depth_row));
	}

	wasser_ribi = ribi_t::none;
	// Every sea square asks for its four neighbours.
	planquadrat_t const* around[4];
	welt->squares_around(pos.get_2d(), around);
	for (int i = 0; i < 4; i++) {
		// A null neighbour adds no direction.
		grund_t const* const gr = around[i] ? around[i]->get_kartenboden() : nullptr;
		if (gr && (gr->ist_wasser() || (gr->hat_wege() && gr->hat_weg(water_wt)))) {
			wasser_ribi |= ribi_t::nsew[i];
		}
	}
	calc_back_bild(level, 0);
}
