/*
 * Picks the colour of a map square for the minimap picture and plots it. A square first gets a
 * ground colour from its stop, ground type, way, powerline or height; the display mode may then
 * plot over it, for instance by traffic, owner or speed limit. Amounts become colours on two
 * ten-step scales, one linear and one logarithmic. Some modes measure against peak members that
 * grow as squares are visited; a peak still at zero is set to 1 and the relief calculated anew.
 */
#include "reliefkarte.h"

#include <cmath>

#include "../besch/fabrik_besch.h"
#include "../besch/haus_besch.h"
#include "../besch/haus_tile_besch.h"
#include "../dataobj/powernet.h"
#include "../kolhalt.h"
#include "../kolplan.h"
#include "../koltools.h"
#include "../player/spieler.h"
#include "../boden/grund.h"
#include "../boden/wege/weg.h"
#include "../dings/gebaeude.h"
#include "../dings/leitung.h"
#include "../halthandle_t.h"
#include "../kolfab.h"
#include "../kolworld.h"

namespace {

uint8 const severity_colours[10] = { 106, 2, 85, 86, 29, 30, 171, 71, 39, 132 };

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
	// Four steps of the table lie below the water level: a height equal to groundwater gives index
	// 4 and colour 23. Depths of 4 or more share colour 97, and heights of 31 or more above the
	// water share 224.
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


// The first match wins: a stop hides the ground below it, and the ground type comes before the
// ways, so a road on a bridge gets 232 rather than 208. A powerline shows where the square has no
// way, and height is the last resort. Bit 0 of the slope raises the height by one.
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


// Ten equal steps: 50 of 99 gives 500 / 100 = 5, colour 30. Adding 1 to the maximum keeps an
// amount equal to it at index 9 or below; larger and negative amounts are clamped to the ends.
uint8 reliefkarte_t::severity_colour(sint32 const amount, sint32 const maximum)
{
	if (maximum == 0) {
		return severity_colours[0];
	}
	// Wider than 32 bits: a large amount must not overflow on its way to the clamp.
	sint64 const i = (sint64)amount * 10 / ((sint64)maximum + 1);
	return severity_colours[i < 0 ? 0 : i > 9 ? 9 : i];
}


// One step is roughly a halving: against a maximum of 100, an amount of 100 scales to 1013 and one
// of 50 to 506, one power of two lower.
uint8 reliefkarte_t::severity_colour_log(sint32 const amount, sint32 const maximum)
{
	if (maximum <= 1) {
		return severity_colours[0];
	}
	sint32 index = 0;
	if (amount <= 0) {
		index = 0;
	}
	else if (amount <= 4194303) {
		// 4194303 * 1024 is just below 2^32, so the quotient fits the uint32 cast. Larger amounts
		// take the floating-point branch, where a quarter of the maximum gives 8 + 0.5, cut to 8.
		index = (sint32)integer_log2((uint32)((sint64)amount * 1024 / ((sint64)maximum + 1)));
	}
	else {
		index = (sint32)(std::log2(amount * 1024.0 / maximum) + 0.5);
	}
	return severity_colours[index < 0 ? 0 : index > 9 ? 9 : index];
}


namespace {

uint8 owner_colour(spieler_t const* sp)
{
	return (uint8)(sp->get_player_color1() + 3);
}

// The owner's colour when the square's first stop serves the goods and
// has connections for them.
int coverage_colour(planquadrat_t const* plan, bool mail)
{
	// A result of -1 tells the caller to keep the ground colour. Of several stops in the list, the
	// first decides alone.
	if (plan->get_haltlist_count() == 0) {
		return -1;
	}
	halthandle_t const halt = plan->get_haltlist()[0];
	if (!halt.is_bound() || !halt->get_besitzer()) {
		return -1;
	}
	bool const enabled = mail ? halt->get_post_enabled() : halt->get_pax_enabled();
	bool const connected = !(mail ? halt->get_mail_connections() : halt->get_pax_connections()).empty();
	return enabled && connected ? owner_colour(halt->get_besitzer()) : -1;
}

sint32 way_statistic(grund_t const* gr, int kind)
{
	// The square must have a way, as the first one is used unchecked; the caller tests hat_wege()
	// before. A second way on the square adds its count.
	sint32 amount = gr->get_weg_nr(0)->get_this_month_statistics(kind);
	if (weg_t const* const second = gr->get_weg_nr(1)) {
		amount += second->get_this_month_statistics(kind);
	}
	return amount;
}

} // namespace


void reliefkarte_t::calc_square_colour(koord const pos)
{
	if (!visible || !welt) {
		return;
	}
	planquadrat_t const* const plan = welt->access(pos);
	if (!plan || plan->get_boden_count() == 0) {
		return;
	}
	grund_t const* const gr = plan->get_boden_bei((unsigned)(plan->get_boden_count() - 1));
	if (!gr) {
		return;
	}
	if (mode != MODE_PAX_DEST && gr->get_convoi_vehicle()) {
		plot_square(pos, 171);
		return;
	}
	plot_square(pos, calc_ground_colour(gr));
	switch (mode & MODE_SQUARE_MASK) {
		case MODE_PASSENGERS:
		case MODE_MAIL: {
			int const c = coverage_colour(plan, (mode & MODE_SQUARE_MASK) == MODE_MAIL);
			if (c >= 0) {
				plot_square(pos, (uint8)c);
			}
			break;
		}
		case MODE_FREIGHT:
		case MODE_TRAFFIC: {
			bool const freight = (mode & MODE_SQUARE_MASK) == MODE_FREIGHT;
			sint32& peak = freight ? peak_cargo : peak_traffic;
			// The peak is set before recalc_relief(), so that a call coming back here for a square
			// passes this test instead of recursing again.
			if (peak == 0) {
				peak = 1;
				recalc_relief();
				return;
			}
			if (!gr->hat_wege()) {
				break;
			}
			sint32 const amount = way_statistic(gr, freight ? 0 : 1);
			peak = amount > peak ? amount : peak;
			uint8 const c = severity_colour_log(amount, peak);
			if (freight) {
				plot_square(pos, c);
			}
			else {
				plot_square_block(pos, 1, c);
			}
			break;
		}
		case MODE_TRACKS:
			if (weg_t const* const track = gr->get_weg(track_wt)) {
				plot_square(pos, track->is_electrified() ? 131 : 215);
				if (track->has_sign() || track->has_signal()) {
					plot_square(pos, 171);
				}
			}
			break;
		case MODE_SPEEDLIMIT: {
			sint32 const speed = gr->get_max_speed();
			if (speed != 0) {
				plot_square(pos, severity_colour(speed, 450));
			}
			break;
		}
		case MODE_POWERLINES:
			if (leitung_t const* const lt = gr->find<leitung_t>()) {
				powernet_t const* const net = lt->get_net();
				sint32 const demand = net ? (sint32)net->get_demand() : 0;
				sint32 const supply = net ? (sint32)net->get_supply() : 0;
				plot_square(pos, severity_colour(demand, supply));
			}
			break;
		case MODE_FOREST:
			if (gr->obj_count() > 1) {
				ding_t const* const last = gr->obj_bei((uint8)(gr->get_top() - 1));
				if (last && last->get_typ() == ding_t::baum) {
					plot_square(pos, 140);
				}
			}
			break;
		case MODE_OWNERSHIP: {
			// Later finds replace earlier ones: the stop's owner, or else the way's, then the
			// owner of a building. A way without an owner gets 155; a stop without one leaves -1
			// and so the ground colour, unless a building has an owner.
			int c = -1;
			halthandle_t const halt = gr->get_halt();
			if (halt.is_bound()) {
				c = halt->get_besitzer() ? owner_colour(halt->get_besitzer()) : -1;
			}
			else if (gr->hat_wege()) {
				spieler_t const* const sp = gr->get_weg_nr(0)->get_besitzer();
				c = sp ? owner_colour(sp) : 155;
			}
			gebaeude_t const* const gb = gr->find<gebaeude_t>();
			if (gb && gb->get_besitzer()) {
				c = owner_colour(gb->get_besitzer());
			}
			if (c >= 0) {
				plot_square(pos, (uint8)c);
			}
			break;
		}
		case MODE_BUILDINGS: {
			if (peak_building_level == 0) {
				peak_building_level = 1;
				recalc_relief();
				return;
			}
			if (gr->get_typ() != grund_t::fundament) {
				break;
			}
			gebaeude_t const* const gb = gr->find<gebaeude_t>();
			if (!gb || gb->get_haustyp() == haus_besch_t::unbekannt || !gb->get_tile()) {
				break;
			}
			sint32 const level = gb->get_tile()->get_besch()->get_level();
			peak_building_level = level > peak_building_level ? level : peak_building_level;
			plot_square_block(pos, 1, severity_colour(level, peak_building_level));
			break;
		}
		default:
			break;
	}
}
