#include "ai_goods.h"

#include <cstdio>

#include "../besch/vehikel_besch.h"
#include "../boden/grund.h"
#include "../dataobj/schedule.h"
#include "../kolconvoi.h"
#include "../kolhalt.h"
#include "../kolline.h"
#include "../kolwerkz.h"
#include "../kolworld.h"
#include "../utils/log.h"
#include "../vehicle/kolvehikel.h"

bool ai_goods_t::should_retire(convoihandle_t cnv) const
{
	sint64 profit = 0;
	for (int m = 0; m < 12; m++) {
		profit += cnv->get_finance_history(m, convoi_t::CONVOI_PROFIT);
	}
	if (get_konto_ueberzogen() > 0 && profit < -cnv->calc_current_value()) {
		return true;
	}
	uint32 const age = (uint32)get_welt()->get_current_month() - (uint32)cnv->front()->get_insta_zeit();
	if (age <= 6 || profit > 0) {
		return false;
	}
	sint64 carried = 0;
	for (int m = 0; m < 6; m++) {
		carried += cnv->get_finance_history(m, convoi_t::CONVOI_TRANSPORTED);
	}
	return carried == 0;
}


convoihandle_t ai_goods_t::find_convoy_to_retire() const
{
	vector_tpl<convoihandle_t> const& list = get_welt()->convoys();
	for (uint32 i = list.get_count(); i-- > 0;) {
		convoihandle_t const cnv = list[i];
		if (!cnv.is_bound() || cnv->get_besitzer() != this || !cnv->front() ||
		    cnv->front()->get_besch()->get_waytype() == water_wt) {
			continue;
		}
		if (should_retire(cnv)) {
			return cnv;
		}
	}
	return convoihandle_t();
}


void ai_goods_t::retire_one_convoy()
{
	convoihandle_t const cnv = find_convoy_to_retire();
	if (!cnv.is_bound()) {
		take_down_empty_line();
		take_down_idle_railway();
		return;
	}
	waytype_t const wt = cnv->front()->get_besch()->get_waytype();
	linehandle_t const line = cnv->get_line();
	program_log->message("ai_goods_t::do_ki()", "%s retires convoi %s!", get_name(), cnv->get_name());
	koord3d p0 = koord3d::invalid, p1 = koord3d::invalid;
	schedule_t const* const fpl = cnv->get_schedule();
	if (fpl && fpl->get_count() >= 2) {
		p0 = (*fpl)[0].pos;
		p1 = (*fpl)[1].pos;
	}
	cnv->begin_self_destruct();
	if (cnv.is_bound()) {
		cnv->step();
	}

	if (!line.is_bound() || line->count_convoys() == 0) {
		remove_dock_at(p0);
	}
	if (wt == track_wt) {
		wkz_wayremover_t remover;
		run_two_click(remover, "2", { p0, p1 });
		return;
	}
	if (line.is_bound() && line->count_convoys() == 0) {
		get_line_management().destroy_line(line);
		remove_way_between(wt, p0, p1);
	}
}


void ai_goods_t::take_down_empty_line()
{
	// Trucks that found no route (a road cut, another player's road taken
	// up) dismantle themselves and leave their line empty. Its stops would
	// stay for good, and a consumer served by a stop but supplied by none
	// is never chosen again: the line goes as with its last truck.
	vector_tpl<linehandle_t> lines;
	get_line_management().fill_line_list(kolline_t::truckline, lines);
	for (linehandle_t const line : lines) {
		if (!line.is_bound() || line->count_convoys() > 0) {
			continue;
		}
		koord3d p0 = koord3d::invalid, p1 = koord3d::invalid;
		schedule_t const* const fpl = line->get_schedule();
		if (fpl && fpl->get_count() >= 2) {
			p0 = (*fpl)[0].pos;
			p1 = (*fpl)[1].pos;
		}
		program_log->message("ai_goods_t::do_ki()", "%s removes line %s without convoys", get_name(), line->get_name());
		remove_dock_at(p0);
		get_line_management().destroy_line(line);
		remove_way_between(road_wt, p0, p1);
		return;
	}
}


vector_tpl<halthandle_t> ai_goods_t::stops_served() const
{
	karte_t* const welt = get_welt();
	vector_tpl<halthandle_t> served;
	for (convoihandle_t const cnv : welt->convoys()) {
		schedule_t const* const fpl = cnv.is_bound() && cnv->get_besitzer() == this ? cnv->get_schedule() : nullptr;
		for (uint8 i = 0; fpl && i < fpl->get_count(); i++) {
			halthandle_t const h = haltestelle_t::lookup_halt_at(welt, (*fpl)[i].pos, this);
			if (h.is_bound()) {
				served.append_unique(h);
			}
		}
	}
	return served;
}


namespace {

// The square of the stop farthest from the other place (the end of its platform).
koord3d far_end_of(halthandle_t const h, koord const other)
{
	koord3d best = koord3d::invalid;
	uint32 best_distance = 0;
	for (haltestelle_t::tile_t const& t : h->get_tiles()) {
		koord3d const p = t.grund->get_pos();
		uint32 const d = (uint32)koord_distance(p.get_2d(), other);
		if (best == koord3d::invalid || d > best_distance) {
			best = p;
			best_distance = d;
		}
	}
	return best;
}

} // namespace


void ai_goods_t::take_down_idle_railway()
{
	// A train that dismantled itself (it found no route) has no line to
	// leave empty: its stations stay without a train, and a consumer served
	// by a station but supplied by none is never chosen again. Two such
	// stations go with the track between them, as with a retired train.
	vector_tpl<halthandle_t> const served = stops_served();
	vector_tpl<halthandle_t> idle;
	for (halthandle_t const h : haltestelle_t::get_alle_haltestellen()) {
		if (h.is_bound() && h->get_besitzer() == this && (h->get_station_type() & haltestelle_t::railstation) != 0 &&
		    !h->get_tiles().empty() && !served.is_contained(h)) {
			idle.append(h);
		}
	}
	for (uint32 i = 0; i < idle.get_count(); i++) {
		for (uint32 j = i + 1; j < idle.get_count(); j++) {
			// A refused removal may still have taken a part of a station.
			if (!idle[i].is_bound() || !idle[j].is_bound() || idle[i]->get_tiles().empty() ||
			    idle[j]->get_tiles().empty()) {
				continue;
			}
			koord3d const a = far_end_of(idle[i], idle[j]->get_tiles().front().grund->get_pos().get_2d());
			koord3d const b = far_end_of(idle[j], idle[i]->get_tiles().front().grund->get_pos().get_2d());
			program_log->message("ai_goods_t::do_ki()", "%s removes railway without trains between %s and %s", get_name(),
			                     a.get_str(), b.get_str());
			wkz_wayremover_t remover;
			if (run_two_click(remover, "2", { a, b }) == nullptr) {
				return;
			}
		}
	}
}


void ai_goods_t::remove_dock_at(koord3d const p0)
{
	halthandle_t const h = haltestelle_t::lookup_halt_at(get_welt(), p0, this);
	if (h.is_bound() && (h->get_station_type() & haltestelle_t::dock) != 0) {
		remove_dock_of(h);
	}
}


void ai_goods_t::remove_way_between(waytype_t const wt, koord3d const p0, koord3d const p1)
{
	karte_t* const welt = get_welt();
	char param[16];
	snprintf(param, sizeof(param), "%d", (int)wt);
	wkz_wayremover_t remover;
	remover.set_default_param(param);
	remover.init(welt, this);
	remover.work(welt, this, p0);
	if (remover.work(welt, this, p1) != nullptr) {
		remover.work(welt, this, p0);
		remover.work(welt, this, p0);
		remover.work(welt, this, p1);
		remover.work(welt, this, p1);
	}
	remover.exit(welt, this);
}


void ai_goods_t::remove_dock_of(halthandle_t h)
{
	karte_t* const welt = get_welt();
	koord dockpos = koord::invalid;
	vector_tpl<linehandle_t> lines;
	get_line_management().fill_line_list(kolline_t::shipline, lines);
	for (linehandle_t const line : lines) {
		schedule_t const* const fpl = line->get_schedule();
		if (!fpl || fpl->get_count() < 2 || haltestelle_t::lookup_halt_at(welt, (*fpl)[0].pos, this) != h) {
			continue;
		}
		// The ships may load at any water square the dock covers: halfway
		// from the land stop to it is not always the dock.
		dockpos = dock_square(h);
		remove_line_convoys(line);
		get_line_management().destroy_line(line);
	}
	call_general_tool(1, dockpos, nullptr);
}
