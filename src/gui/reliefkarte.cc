#include "reliefkarte.h"

#include "../besch/fabrik_besch.h"
#include "../boden/grund.h"
#include "../boden/wege/weg.h"
#include "../dings/gebaeude.h"
#include "../dings/leitung.h"
#include "../halthandle_t.h"
#include "../kolfab.h"
#include "../kolworld.h"

namespace {

// By height above the water level plus 4.
uint8 const height_colours[36] = {
	97, 99, 19, 21, 23,
	160, 161, 162, 163, 164, 165, 166, 167,
	205, 206, 207,
	172, 174,
	159, 158, 157, 156, 154,
	115, 114, 113, 112,
	216, 217, 218, 219, 220, 221, 222, 223, 224,
};

} // namespace


uint8 reliefkarte_t::height_colour(sint16 const height, sint16 const groundwater)
{
	int const i = height - groundwater + 4;
	return height_colours[i < 0 ? 0 : i > 35 ? 35 : i];
}


namespace {

// The factory colour of a building with a factory on gr, else -1.
int factory_colour(grund_t const* gr)
{
	gebaeude_t const* const gb = gr->find<gebaeude_t>();
	fabrik_t const* const fab = gb ? gb->get_fabrik() : nullptr;
	return fab && fab->get_besch() ? fab->get_besch()->get_kennfarbe() : -1;
}

} // namespace


uint8 reliefkarte_t::calc_ground_colour(grund_t const* gr)
{
	if (gr->get_halt().is_bound()) {
		return 131;
	}
	karte_t const* const welt = grund_t::get_welt();
	sint16 const water = welt ? welt->get_grundwasser() : 0;
	sint16 const slope_up = (gr->get_grund_hang() & 1) ? 1 : 0;
	switch (gr->get_typ()) {
		case grund_t::wasser: {
			int const f = factory_colour(gr);
			sint16 const h = welt ? welt->lookup_hgt(gr->get_pos().get_2d()) : gr->get_hoehe();
			return f >= 0 ? (uint8)f : height_colour((sint16)(h + slope_up), water);
		}
		case grund_t::fundament: {
			int const f = factory_colour(gr);
			return f >= 0 ? (uint8)f : 212;
		}
		case grund_t::tunnelboden: return 189;
		case grund_t::brueckenboden: return 232;
		case grund_t::monorailboden: return 155;
		default: break;
	}
	if (gr->hat_wege()) {
		weg_t const* const w = gr->get_weg_nr(0);
		switch (w ? w->get_waytype() : invalid_wt) {
			case road_wt: return 208;
			case track_wt:
			case tram_wt: return 185;
			case water_wt: return 147;
			case air_wt: return 28;
			default: return 135;
		}
	}
	if (gr->find<leitung_t>()) {
		return 55;
	}
	return height_colour((sint16)(gr->get_hoehe() + slope_up), water);
}
