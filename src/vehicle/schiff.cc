/*
 * Decides how a ship drags, where it may go and when it must wait; the answers come from the
 * ground and its water way, and only the convoy's first vehicle tests the way ahead.
 */
#include "schiff.h"

#include "../boden/grund.h"
#include "../boden/wege/weg.h"
#include "../dataobj/schifffahrplan.h"
#include "../dings/crossing.h"
#include "../kolconvoi.h"
#include "../kolworld.h"

schiff_t::schiff_t(koord3d const pos, vehikel_besch_t const* const b, spieler_t* const owner, convoi_t* const c) :
	vehikel_t(pos, b, owner)
{
	cnv = c;
}


schedule_t* schiff_t::create_schedule()
{
	return new schifffahrplan_t();
}


void schiff_t::calc_akt_speed(grund_t const* gr)
{
	// Slope and turn multiply: 16 on a slope, 2 for a turn on flat water, 32 for both.
	frictionfactor = gr && gr->get_weg_hang() != 0 ? 16 : 1;
	if (previous_direction != fahrtrichtung) {
		frictionfactor = (sint16)(frictionfactor * 2);
	}
}


bool schiff_t::ist_befahrbar(grund_t const* gr) const
{
	if (gr->ist_wasser()) {
		return true;
	}
	weg_t const* const w = gr->get_weg(water_wt);
	return w && w->get_max_speed() >= 1;
}


bool schiff_t::ist_weg_frei(int& resume_speed, bool)
{
	resume_speed = -1;
	if (!ist_erstes) {
		return true;
	}
	grund_t const* const gr = welt->lookup(pos_next);
	if (!gr) {
		cnv->request_new_route();
		return false;
	}
	if (gr->get_shared_top() > 251) {
		return false;
	}
	weg_t const* const w = gr->get_weg(water_wt);
	if (w && gr->ist_uebergang()) {
		crossing_t* const cr = gr->find<crossing_t>(2);
		if (cr && !cr->request_crossing(this)) {
			// Only a refused crossing sets a resume speed of 0; the other refusals leave it at -1.
			resume_speed = 0;
			return false;
		}
	}
	return true;
}
