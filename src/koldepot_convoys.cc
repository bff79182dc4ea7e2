/*
 * Builds, fills, copies, breaks up and starts the convoys standing in a depot. Vehicles move
 * between the store and a convoy, so that each is in one of the two, and remove_convoi is the
 * common way off the list for convoys that are started or destroyed. start_convoi makes its checks
 * in a fixed order and hands the convoy to the world only when all have passed. The parameter
 * local limits selections and messages to the copy of the game where the command was given.
 */
#include "koldepot.h"

#include <algorithm>
#include <cstdio>

#include "bauer/vehikelbauer.h"
#include "boden/grund.h"
#include "besch/vehikel_besch.h"
#include "dataobj/schedule.h"
#include "dataobj/translator.h"
#include "gui/depot_frame.h"
#include "gui/kolwin.h"
#include "gui/news_sink.h"
#include "kolconvoi.h"
#include "kolline.h"
#include "kolworld.h"
#include "tpl/vector_tpl.h"
#include "utils/log.h"
#include "vehicle/kolvehikel.h"

convoihandle_t depot_t::add_convoi(bool const local)
{
	convoi_t* const cnv = new convoi_t(get_besitzer());
	cnv->set_home_depot(get_pos());
	convois.append(cnv->self);
	// The convoy is already on the list here, so the window can find it when told to select it.
	if (depot_frame_t* const win = local ? get_window() : nullptr) {
		win->select_convoi(cnv->self);
	}
	return cnv->self;
}


void depot_t::append_vehicle(convoihandle_t& cnv, vehikel_t* const v, bool const infront, bool const local)
{
	if (!cnv.is_bound()) {
		cnv = add_convoi(local);
	}
	v->set_pos(get_pos());
	// A refused vehicle stays in the store. The handle is a reference, so the caller also learns
	// of a convoy made just now.
	if (cnv->add_vehikel(v, infront)) {
		vehicles.remove(v);
	}
}


void depot_t::remove_vehicle_at(convoihandle_t const cnv, uint16 const i)
{
	if (vehikel_t* const v = cnv->remove_vehikel_at(i)) {
		vehicles.append(v);
	}
}


void depot_t::remove_vehicles_from(convoihandle_t const cnv, uint16 const i)
{
	// The index stays put because the vehicles behind move up: with five vehicles and i = 2, three
	// removals at 2 leave the first two.
	while (cnv->get_vehikel(i) != nullptr) {
		remove_vehicle_at(cnv, i);
	}
}


bool depot_t::break_up_convoi(convoihandle_t const cnv, bool const sell)
{
	if (!cnv.is_bound()) {
		return false;
	}
	// Without sell the convoy is emptied first, so that the credit at its dismantling covers no
	// vehicle that goes back into the store.
	if (!sell) {
		while (vehikel_t* const v = cnv->remove_vehikel_at(0)) {
			v->discard_freight();
			v->set_erstes(false);
			v->set_letztes(false);
			vehicles.append(v);
		}
	}
	remove_convoi(cnv);
	// In the depot this dismantles at once and credits what is left in it.
	cnv->begin_self_destruct();
	return true;
}


void depot_t::remove_convoi(convoihandle_t const cnv)
{
	depot_frame_t* const win = get_window();
	// The place must be read before the removal, as the window's selection is compared with it.
	sint32 const index = convois.index_of(cnv);
	convois.remove(cnv);
	// The window keeps its convoy; when that one left, the one now at its
	// place (or the last) is selected.
	if (win && index >= 0 && win->get_icnv() == index) {
		// If the last of three convoys leaves while selected, index 2 becomes min(2, 1) = 1.
		sint32 const count = (sint32)convois.get_count();
		win->select_convoi(count == 0 ? convoihandle_t() : convois.at((uint32)std::min(index, count - 1)));
	}
	else if (win && index >= 0 && win->get_icnv() > index) {
		win->select_convoi(convois.at((uint32)(win->get_icnv() - 1)));
	}
}


convoihandle_t depot_t::copy_convoi(convoihandle_t const old, bool const local)
{
	if (!old.is_bound() || convoihandle_t::is_exhausted() || old->get_vehikel_anzahl() == 0
	    || get_waytype() != old->front()->get_besch()->get_waytype()) {
		return convoihandle_t();
	}
	// Made with false so that the window does not select a convoy still without vehicles; the
	// selection follows once the copy is complete.
	convoihandle_t cnv = add_convoi(false);
	cnv->set_name(old->get_internal_name(), true);
	for (uint32 i = 0; i < old->get_vehikel_anzahl(); i++) {
		vehikel_besch_t const* const besch = old->get_vehikel((uint16)i)->get_besch();
		if (vehikel_t* const stored = find_oldest_vehicle(besch)) {
			append_vehicle(cnv, stored, false, local);
			continue;
		}
		vehikel_t* const v = vehikelbauer_t::baue(get_pos(), get_besitzer(), nullptr, besch);
		v->set_flag(off_map);
		v->set_pos(get_pos());
		cnv->add_vehikel(v);
	}
	if (old->get_line().is_bound()) {
		cnv->set_line(old->get_line());
		// Joining the line sets the convoy's own position in the schedule, so the old convoy's
		// current entry is taken over only afterwards.
		cnv->get_schedule()->set_aktuell(old->get_schedule()->get_aktuell());
	}
	else if (old->get_schedule() != nullptr) {
		// A convoy deletes its schedule when it gets another, so two convoys must not share one.
		cnv->set_schedule(old->get_schedule()->copy());
	}
	if (depot_frame_t* const win = get_window()) {
		if (local) {
			win->select_convoi(cnv);
		}
		else {
			win->action_triggered(nullptr, value_t());
		}
	}
	return cnv;
}


bool depot_t::can_copy_convoi(convoihandle_t const cnv) const
{
	// Only the copy whose player asks runs this: the stored vehicles keep
	// their order, or the copies of a network game would part over which
	// one a later command takes.
	uint16 const month = get_welt()->get_timeline_year_month();
	// Keeps one stored vehicle from counting twice: for two vehicles of a type with one in store,
	// the second needs a type that is not retired.
	vector_tpl<vehikel_t const*> taken;
	for (uint32 i = 0; i < cnv->get_vehikel_anzahl(); i++) {
		vehikel_besch_t const* const besch = cnv->get_vehikel((uint16)i)->get_besch();
		vehikel_t const* stored = nullptr;
		for (vehikel_t const* const v : vehicles) {
			if (v->get_besch() == besch && !taken.is_contained(v)) {
				stored = v;
				break;
			}
		}
		if (stored) {
			taken.append(stored);
		}
		else if (besch->is_retired(month)) {
			return false;
		}
	}
	return true;
}


bool depot_t::square_takes(convoihandle_t const cnv) const
{
	grund_t const* const gr = get_welt()->lookup(get_pos());
	if (gr == nullptr) {
		return true;
	}
	// A convoy started from here holds one place with its front vehicle;
	// its others take theirs on the square all at once as it comes out.
	uint32 needed = gr->get_shared_top() + cnv->get_vehikel_anzahl();
	for (uint8 i = 0; i < gr->get_shared_top(); i++) {
		vehikel_t const* const front = dynamic_cast<vehikel_t const*>(gr->obj_bei(i));
		convoi_t const* const started = front && front->is_erstes() ? front->get_convoi() : nullptr;
		// Counting starts at 1 because the front vehicle is already in the square's list. Vehicles
		// that have their place there are skipped too, being part of the top. With 3 objects on
		// the square, one of them the front of a convoy of 4 yet to come out, a new convoy of 5
		// needs 3 + 5 + 3 = 11 places.
		for (uint32 n = 1; started && n < started->get_vehikel_anzahl(); n++) {
			vehikel_t const* const v = started->get_vehikel((uint16)n);
			if (v->get_pos() == get_pos() && !gr->obj_ist_da(v)) {
				needed++;
			}
		}
	}
	return needed <= dingliste_t::max_capacity;
}


bool depot_t::start_convoi(convoihandle_t const cnv, bool const local)
{
	char const* const who = "depot_t::start_convoi()";
	schedule_t* fpl = cnv.is_bound() ? cnv->get_schedule() : nullptr;
	if (fpl != nullptr && !fpl->ist_abgeschlossen()) {
		// The schedule's editor hands its schedule over as it closes, and
		// outside a network game at once: the old one is gone then.
		win_close_magic(win_magic_of(fpl));
		fpl = cnv.is_bound() ? cnv->get_schedule() : nullptr;
	}
	if (!cnv.is_bound() || !convois.is_contained(cnv)) {
		return false;
	}
	if (fpl == nullptr || fpl->empty() || !fpl->ist_abgeschlossen()) {
		if (local) {
			news_sink_t::show_timed("Noch kein Fahrzeug\nmit Fahrplan\nvorhanden\n");
		}
		program_log->warning(who, fpl == nullptr ? "No schedule for convoi." : "Schedule is incomplete/not finished");
		return false;
	}
	// Checked before the schedule moves on, so a convoy that has to wait for room keeps its
	// current entry.
	if (!square_takes(cnv)) {
		if (local) {
			news_sink_t::show_timed("The depot's square is full:\nwait until the convoys\nahead have left.\n");
		}
		program_log->warning(who, "no room on the depot's square for convoi %s", cnv->get_name());
		return false;
	}
	// A trip to the square the convoy stands on would lead nowhere, so the next entry becomes the
	// target. This step stays in effect even if a later check refuses the start.
	if (fpl->get_current_eintrag().pos == get_pos()) {
		fpl->advance();
	}
	if (cnv->get_sum_leistung() == 0 || !cnv->check_vehicle_order()) {
		if (local) {
			news_sink_t::show_timed("Diese Zusammenstellung kann nicht fahren!\n");
		}
		return false;
	}
	vehikel_t* const front = cnv->front();
	sint32 const top_kmh = convoi_t::speed_to_kmh(cnv->get_min_top_speed());
	// The route is written straight into the convoy, which needs it in place before start is
	// called.
	if (!front->calc_route(get_pos(), fpl->get_current_eintrag().pos, top_kmh, cnv->access_route())) {
		if (local) {
			char text[256];
			snprintf(text, sizeof(text), translator::translate("Vehicle %s can't find a route!"), cnv->get_name());
			news_sink_t::show_timed(text);
		}
		return false;
	}
	get_welt()->add_sync_steppable(cnv.get_rep());
	cnv->start();
	// This takes the convoy off the depot's list only; the convoy itself lives on and drives.
	remove_convoi(cnv);
	return true;
}


bool depot_t::start_all_convoys()
{
	uint32 i = 0;
	while (i < convois.get_count()) {
		// A started convoy leaves the list; the next one moves to its place.
		if (!start_convoi(convois.at(i), false)) {
			// A refused convoy stays and is stepped over. Of three convoys with the second
			// refused, i goes 0, 0, 1 and the third starts from index 1.
			i++;
		}
	}
	// True also for a depot that had no convoys to begin with.
	return convois.empty();
}
