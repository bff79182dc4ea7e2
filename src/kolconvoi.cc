#include "kolconvoi.h"

#include <cstdio>
#include <cstring>

#include "besch/vehikel_besch.h"
#include "boden/grund.h"
#include "besch/ware_besch.h"
#include "bauer/warenbauer.h"
#include "dataobj/schedule.h"
#include "dataobj/translator.h"
#include "gui/convoi_detail.h"
#include "gui/convoi_info.h"
#include "gui/fahrplan_gui.h"
#include "gui/kolwin.h"
#include "gui/reliefkarte.h"
#include "boden/wege/schiene.h"
#include "koldepot.h"
#include "kolline.h"
#include "kolhalt.h"
#include "kolmesg.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/cbuffer.h"
#include "utils/kolassert.h"
#include "utils/log.h"
#include "utils/unicode.h"
#include "vehicle/kolvehikel.h"
#include "vehicle/vehikel_basis.h"

namespace {

char const* const state_names[convoi_t::MAX_STATES] = {
	"INITIAL", "FAHRPLANEINGABE", "ROUTING_1", "", "", "NO_ROUTE", "DRIVING", "LOADING",
	"WAITING_FOR_CLEARANCE", "WAITING_FOR_CLEARANCE_ONE_MONTH", "CAN_START", "CAN_START_ONE_MONTH",
	"SELF_DESTRUCT", "WAITING_FOR_CLEARANCE_TWO_MONTHS", "CAN_START_TWO_MONTHS", "LEAVING_DEPOT",
	"ENTERING_DEPOT"
};

sint32 const no_limit = 2147483647;

}


convoi_t::convoi_t(char const* n) : self(this), name(n)
{
	init_fields();
}


convoi_t::convoi_t(spieler_t* sp) : self(this), besitzer(sp)
{
	if (sp != nullptr) {
		sp->book(1, spieler_t::COST_ALL_CONVOIS);
	}
	init_fields();
	set_name("Unnamed", true);
	if (sp != nullptr && sp->get_welt() != nullptr) {
		sp->get_welt()->register_convoi(self);
	}
}


void convoi_t::init_fields()
{
	vehikel_size = FEW_VEHICLES;
	vehikel = new vehikel_t*[vehikel_size]();
}


convoi_t::~convoi_t()
{
	if (besitzer != nullptr) {
		besitzer->book(-1, spieler_t::COST_ALL_CONVOIS);
	}
	if (besitzer != nullptr && besitzer->get_welt() != nullptr) {
		karte_t* const welt = besitzer->get_welt();
		welt->remove_sync_steppable(this);
		welt->unregister_convoi(self);
		if (welt->get_follow_convoi() == self) {
			welt->set_follow_convoi(convoihandle_t());
		}
	}
	if (!line.is_bound()) {
		unregister_stops();
	}
	if (fpl != nullptr && !fpl->empty() && !line.is_bound() && besitzer != nullptr && besitzer->get_welt() != nullptr) {
		besitzer->get_welt()->increment_schedule_counter();  // the stops rebuild their connections
	}
	close_schedule_editor();
	delete fpl;
	fpl = nullptr;
	unset_line();
	delete[] vehikel;
	// No window outlives its convoy: the information window's view shows
	// the front vehicle, gone now, and an event may reach it before a draw.
	if (self.is_bound()) {
		// A name typed there and not confirmed has nothing left to rename.
		if (auto* const info = dynamic_cast<convoi_info_t*>(win_find_magic(convoi_info_t::magic_of(self)))) {
			info->forget_convoy();
			win_close(info);
		}
		win_close_magic(convoi_detail_t::magic_of(self));
		reliefkarte_t::convoy_gone(self);
	}
	self.detach();
}


void convoi_t::close_schedule_editor()
{
	if (fpl == nullptr) {
		return;
	}
	if (fahrplan_gui_t* const editor = dynamic_cast<fahrplan_gui_t*>(win_find_magic(win_magic_of(fpl)))) {
		editor->forget_convoy();
		win_close(editor);
	}
}


void convoi_t::take_schedule(schedule_t* const f)
{
	if (f != fpl) {
		delete fpl;
		fpl = f;
	}
}


void convoi_t::set_name(char const* const n, bool const with_new_id)
{
	char buf[128];
	int const prefix_len = snprintf(buf, sizeof(buf), "(%i) ", self.get_id());
	name_offset = (uint8)prefix_len;
	if (with_new_id) {
		// Every copy of a network game must give the same name.
		karte_t const* const w = welt();
		char const* const text = w ? translator::translate(n, w->get_settings().get_names_language()) : translator::translate(n);
		// Cut where a character starts: a cut character would show as garbage.
		utf8_copy_fitting(buf + prefix_len, sizeof(buf) - prefix_len, text);
	}
	else {
		if (strlen(n) < (size_t)prefix_len || strncmp(n, buf, prefix_len) != 0) {
			name_offset = 0;
		}
		utf8_copy_fitting(buf, sizeof(buf), n);
	}
	name = buf;
	// Open windows show the name anew (the convoy's text may have moved).
	if (self.is_bound()) {
		if (convoi_info_t* const info = dynamic_cast<convoi_info_t*>(win_find_magic(convoi_info_t::magic_of(self)))) {
			info->update_data();
		}
		gui_frame_t* const frame = win_find_magic(convoi_detail_t::magic_of(self));
		if (convoi_detail_t* const details = dynamic_cast<convoi_detail_t*>(frame)) {
			details->update_data();
		}
	}
}


bool convoi_t::add_vehikel(vehikel_t* const v, bool const infront)
{
	program_log->message("convoi_t::add_vehikel()", "at pos %i of %i totals.", anz_vehikel, vehikel_size);
	if (anz_vehikel == FEW_VEHICLES && vehikel_size == FEW_VEHICLES) {
		vehikel_t** const bigger = new vehikel_t*[MAX_VEHICLES]();
		for (uint8 i = 0; i < anz_vehikel; i++) {
			bigger[i] = vehikel[i];
		}
		delete[] vehikel;
		vehikel = bigger;
		vehikel_size = MAX_VEHICLES;
		program_log->message("convoi_t::add_vehikel()", "extend array_tpl to %i totals.", MAX_VEHICLES);
	}
	if (anz_vehikel >= vehikel_size) {
		return false;
	}
	if (infront) {
		for (uint8 i = anz_vehikel; i > 0; i--) {
			vehikel[i] = vehikel[i - 1];
		}
		vehikel[0] = v;
	}
	else {
		vehikel[anz_vehikel] = v;
	}
	anz_vehikel++;

	vehikel_besch_t const* const b = v->get_besch();
	if (b->get_leistung() != 0 && b->get_engine_type() == vehikel_besch_t::electric) {
		has_electric_engine = true;
	}
	recalc_power_sums();
	sum_gewicht += b->get_gewicht();
	sum_running_costs -= b->get_betriebskosten();
	sint32 const top = kmh_to_speed(b->get_geschw());
	min_top_speed = top < min_top_speed ? top : min_top_speed;
	sum_gesamtgewicht = sum_gewicht;
	update_loading_level();
	freight_list_dirty = true;
	if (carries_goods(b)) {
		goods_catg_index.append_unique(b->get_ware()->get_catg_index());
	}
	karte_t const* const welt = grund_t::get_welt();
	if (!has_obsolete && welt != nullptr && welt->use_timeline()) {
		has_obsolete = b->is_retired(welt->get_timeline_year_month());
	}
	set_erstes_letzes();
	// After the flags: a vehicle that now leads takes the route's end from here.
	v->set_convoi(this);
	program_log->message("convoi_t::add_vehikel()", "now %i of %i total vehikels.", anz_vehikel, vehikel_size);
	return true;
}


vehikel_t* convoi_t::remove_vehikel_at(uint16 const i)
{
	if (i >= anz_vehikel) {
		return nullptr;
	}
	vehikel_t* const v = vehikel[i];
	for (uint8 j = (uint8)i; j + 1 < anz_vehikel; j++) {
		vehikel[j] = vehikel[j + 1];
	}
	v->set_convoi(nullptr);
	anz_vehikel--;
	vehikel[anz_vehikel] = nullptr;

	vehikel_besch_t const* const b = v->get_besch();
	recalc_power_sums();
	sum_gewicht -= b->get_gewicht();
	sum_running_costs += b->get_betriebskosten();
	sum_gesamtgewicht = sum_gewicht;
	update_loading_level();
	freight_list_dirty = true;
	if (anz_vehikel > 0) {
		set_erstes_letzes();
	}
	min_top_speed = calc_min_top_speed();
	if (has_obsolete) {
		recalc_obsolete();
	}
	recalc_goods_categories();
	if (has_electric_engine) {
		recalc_electric_engine();
	}
	return v;
}


bool convoi_t::carries_goods(vehikel_besch_t const* const b)
{
	return b->get_zuladung() > 0 && b->get_ware() != nullptr && b->get_ware() != warenbauer_t::none_goods;
}


void convoi_t::recalc_power_sums()
{
	// In 64 bits, stopping at the end of 32: the power and gear of a damaged
	// pak file would wrap the sums into a convoy of negative power.
	sint64 power = 0;
	sint64 geared = 0;
	for (uint8 i = 0; i < anz_vehikel; i++) {
		vehikel_besch_t const* const b = vehikel[i]->get_besch();
		power += b->get_leistung();
		geared += (sint64)b->get_leistung() * b->get_gear();
	}
	sum_leistung = (sint32)(power < INT32_MAX ? power : INT32_MAX);
	sum_gear_and_power = (sint32)(geared < INT32_MAX ? geared : INT32_MAX);
}


void convoi_t::recalc_goods_categories()
{
	goods_catg_index.clear();
	for (uint8 i = 0; i < anz_vehikel; i++) {
		vehikel_besch_t const* const b = vehikel[i]->get_besch();
		if (carries_goods(b)) {
			goods_catg_index.append_unique(b->get_ware()->get_catg_index());
		}
	}
}


void convoi_t::recalc_obsolete()
{
	karte_t const* const welt = grund_t::get_welt();
	uint16 const month = welt != nullptr ? welt->get_timeline_year_month() : 0;
	has_obsolete = false;
	for (uint8 i = 0; i < anz_vehikel && !has_obsolete; i++) {
		has_obsolete = vehikel[i]->get_besch()->is_retired(month);
	}
}


void convoi_t::recalc_electric_engine()
{
	has_electric_engine = false;
	for (uint8 i = 0; i < anz_vehikel; i++) {
		vehikel_besch_t const* const b = vehikel[i]->get_besch();
		has_electric_engine |= b->get_leistung() != 0 && b->get_engine_type() == vehikel_besch_t::electric;
	}
}


void convoi_t::set_erstes_letzes()
{
	if (anz_vehikel == 0) {
		program_log->warning("convoi_t::set_erstes_letzes()", "called with anz_vehikel==0!");
		return;
	}
	for (uint8 i = 0; i < anz_vehikel; i++) {
		vehikel[i]->set_erstes(i == 0);
		vehikel[i]->set_letztes(i + 1 == anz_vehikel);
	}
}


void convoi_t::update_loading_level()
{
	sint32 capacity = 0;
	sint32 load = 0;
	for (uint8 i = 0; i < anz_vehikel; i++) {
		capacity += vehikel[i]->get_fracht_max();
		load += vehikel[i]->get_fracht_menge();
	}
	loading_level = capacity > 0 ? load * 100 / capacity : 100;
	loading_limit = 0;
	recalc_data = true;
}


uint32 convoi_t::get_length() const
{
	return (uint32)sum_over_vehicles([](vehikel_t const* v) { return v->get_besch()->get_length(); });
}


uint32 convoi_t::get_length_in_tiles() const
{
	if (anz_vehikel == 0) {
		return 0;
	}
	uint32 const last = vehikel[anz_vehikel - 1]->get_besch()->get_length();
	return (get_length() - last + (last < 8 ? 8 : last) + 15) / 16;
}


sint32 convoi_t::calc_min_top_speed() const
{
	sint32 top = no_limit;
	for (uint8 i = 0; i < anz_vehikel; i++) {
		sint32 const s = kmh_to_speed(vehikel[i]->get_besch()->get_geschw());
		top = s < top ? s : top;
	}
	return top;
}


sint32 convoi_t::get_total_betriebskosten() const
{
	return (sint32)sum_over_vehicles([](vehikel_t const* v) { return v->get_betriebskosten(); });
}


sint64 convoi_t::sum_purchase_price() const
{
	return sum_over_vehicles([](vehikel_t const* v) { return v->get_besch()->get_preis(); });
}


sint64 convoi_t::calc_current_value() const
{
	return sum_over_vehicles([](vehikel_t const* v) { return v->calc_restwert(); });
}


bool convoi_t::check_vehicle_order() const
{
	if (anz_vehikel == 0) {
		return true;
	}
	if (!vehikel[0]->get_besch()->can_follow(nullptr)) {
		return false;
	}
	for (uint8 i = 1; i < anz_vehikel; i++) {
		vehikel_besch_t const* const ahead = vehikel[i - 1]->get_besch();
		vehikel_besch_t const* const behind = vehikel[i]->get_besch();
		if (!ahead->can_lead(behind) || !behind->can_follow(ahead)) {
			return false;
		}
	}
	return vehikel[anz_vehikel - 1]->get_besch()->can_lead(nullptr);
}


koord3d convoi_t::get_pos() const
{
	if (anz_vehikel == 0) {
		return koord3d::invalid;
	}
	return state == INITIAL ? home_depot : front()->get_pos();
}


void convoi_t::set_state(uint16 const new_state)
{
	kol_assert(new_state<MAX_STATES);
	state = (states)new_state;
}


char const* convoi_t::get_state_name(uint16 const s)
{
	return s < MAX_STATES ? state_names[s] : "";
}


bool convoi_t::is_waiting() const
{
	return state >= WAITING_FOR_CLEARANCE && state <= CAN_START_TWO_MONTHS && state != SELF_DESTRUCT;
}


void convoi_t::start_waiting(int const restart_speed)
{
	if (!is_waiting()) {
		state = WAITING_FOR_CLEARANCE;
		wait_lock = 0;
	}
	if (restart_speed >= 0) {
		akt_speed = restart_speed;
	}
}


sint32 convoi_t::wait_lock_of(states const s)
{
	switch (s) {
		case INITIAL:
		case FAHRPLANEINGABE:
		case NO_ROUTE:
			return 25000;
		case ROUTING_1:
		case WAITING_FOR_CLEARANCE:
		case CAN_START:
			return 500;
		case WAITING_FOR_CLEARANCE_ONE_MONTH:
		case CAN_START_ONE_MONTH:
		case WAITING_FOR_CLEARANCE_TWO_MONTHS:
		case CAN_START_TWO_MONTHS:
			return 2500;
		case LOADING:
			return -1;
		default:
			return 0;
	}
}


void convoi_t::set_wait_lock_by_state()
{
	sint32 const lock = wait_lock_of(state);
	if (lock >= 0) {
		wait_lock = lock;
	}
}


karte_t* convoi_t::welt() const
{
	return grund_t::get_welt();
}


bool convoi_t::sync_step(long const delta_t)
{
	wait_lock -= (sint32)delta_t;
	if (wait_lock > 0) {
		return true;
	}
	wait_lock = 0;
	if (state >= MAX_STATES) {
		program_log->fatal("convoi_t::sync_step()", "Wrong state %d!\n", (int)state);
	}
	if (anz_vehikel == 0) {
		return true;
	}
	if (state == DRIVING) {
		update_acceleration(delta_t);
		sp_soll += akt_speed * (sint32)delta_t;
		uint32 const covered = vehikel[0]->drive_distance((uint32)sp_soll);
		if (state == INITIAL) {
			return true;  // the move ended in a depot
		}
		for (uint8 i = 1; i < anz_vehikel; i++) {
			vehikel[i]->drive_distance(covered);
		}
		sp_soll = (sp_soll - (sint32)covered) & 4095;
		make_smoke(delta_t);
	}
	else if (state == LEAVING_DEPOT) {
		if (sync_step_leaving_depot(delta_t)) {
			make_smoke(delta_t);
		}
	}
	return true;
}


bool convoi_t::sync_step_leaving_depot(long const delta_t)
{
	akt_speed_soll = akt_speed_soll > 384 ? akt_speed_soll : 384;  // about 30 km/h out of the doors
	update_acceleration(delta_t);
	sp_soll += akt_speed * (sint32)delta_t;
	while (sp_soll >= 4096) {
		uint32 const covered = vehikel[0]->drive_distance(4096);
		if (covered == 0 && is_waiting()) {
			// Held at the doors: the vehicles still inside come out after
			// the wait, one after the other, not piled under the first.
			return true;
		}
		depot_steps++;
		uint8 const out = vehicles_out_of_depot();
		if (state == INITIAL || state == ROUTING_1) {
			break;
		}
		if (covered == 0 || out == anz_vehikel) {
			depot_steps = -1;
			state = DRIVING;
			return false;
		}
		for (uint8 i = 1; i <= out; i++) {
			vehikel[i]->drive_distance(covered);
		}
		sp_soll -= (sint32)covered;
	}
	return true;
}


uint8 convoi_t::vehicles_out_of_depot() const
{
	uint32 const out_length = (uint32)depot_steps / 16;
	uint32 sum = 0;
	for (uint8 i = 0; i < anz_vehikel; i++) {
		sum += vehikel[i]->get_besch()->get_length();
		if (sum > out_length) {
			return i;
		}
	}
	return anz_vehikel;
}


void convoi_t::make_smoke(long const delta_t)
{
	smoke_timer += (uint32)delta_t;
	if (smoke_timer <= 500) {
		return;
	}
	smoke_timer = 0;
	for (uint8 i = 0; i < anz_vehikel; i++) {
		vehikel[i]->make_smoke();
	}
}


void convoi_t::step()
{
	if (wait_lock != 0) {
		return;
	}
	if (line_update.is_bound()) {
		apply_line_update();
	}
	switch (state) {
		case FAHRPLANEINGABE:
			step_schedule_edited();
			break;
		case ROUTING_1:
			step_routing();
			break;
		case NO_ROUTE:
			if (fpl != nullptr && !fpl->empty()) {
				search_route();
			}
			break;
		case LOADING:
			// Loading is done by the stop; a convoy whose stop was removed
			// under it, or whose schedule was emptied under it, would wait for
			// ever without a word, so its owner hears of it.
			if (stop_vanished()) {
				tell_lost_stop();
				state = ROUTING_1;
			}
			else if (fpl == nullptr || fpl->empty()) {
				step_routing();
			}
			else {
				wait_at_stop();
			}
			break;
		case WAITING_FOR_CLEARANCE:
		case WAITING_FOR_CLEARANCE_ONE_MONTH:
		case WAITING_FOR_CLEARANCE_TWO_MONTHS:
			step_waiting();
			break;
		case CAN_START:
		case CAN_START_ONE_MONTH:
		case CAN_START_TWO_MONTHS:
			step_can_start();
			break;
		case SELF_DESTRUCT:
			if (welt() != nullptr) {
				welt()->set_dirty();
			}
			destroy();
			return;
		default:
			break;
	}
	set_wait_lock_by_state();
}


void convoi_t::step_schedule_edited()
{
	if (fpl == nullptr || !fpl->ist_abgeschlossen()) {
		return;
	}
	set_schedule(fpl);
	if (fpl->empty()) {
		state = NO_ROUTE;
		notify_owner(koord3d::invalid);
		return;
	}
	koord3d const pos = get_pos();
	halthandle_t const here = haltestelle_t::lookup_halt_at(welt(), pos, besitzer);
	if (here.is_bound() && here == haltestelle_t::lookup_halt_at(welt(), fpl->get_current_eintrag().pos, besitzer)) {
		if (!route.empty() && haltestelle_t::lookup_halt_at(welt(), route.back(), besitzer) == here) {
			state = pos == route.back() ? LOADING : DRIVING;
			return;
		}
		if (route.empty() && search_route()) {
			state = DRIVING;
			return;
		}
	}
	grund_t const* const gr = welt()->lookup(pos);
	if (fpl->get_current_eintrag().pos == pos && gr != nullptr && gr->get_depot() != nullptr) {
		enter_depot(dynamic_cast<depot_t*>(gr->get_depot()));
		return;
	}
	state = ROUTING_1;
}


void convoi_t::step_routing()
{
	if (fpl == nullptr || fpl->empty()) {
		state = NO_ROUTE;
		notify_owner(koord3d::invalid);
		return;
	}
	kol_assert(fpl->get_aktuell()<fpl->get_count());
	if (anz_vehikel == 0) {
		return;
	}
	if (front()->get_pos() == fpl->get_current_eintrag().pos) {
		fpl->advance();
	}
	search_route();
	waytype_t const wt = front() != nullptr ? front()->get_waytype() : invalid_wt;
	if (front() != nullptr && record_speed > welt()->record_speed_of(wt)) {
		welt()->check_speed_record(self, wt, besitzer, get_name(), record_speed, record_position);
	}
}


bool convoi_t::front_may_go()
{
	int restart_speed = -1;
	bool const free = front()->ist_weg_frei(restart_speed, false);
	if (restart_speed >= 0) {
		akt_speed = restart_speed;
	}
	return free;
}


void convoi_t::step_waiting()
{
	if (anz_vehikel == 0) {
		return;
	}
	if (front_may_go()) {
		state = depot_steps < 0 ? DRIVING : LEAVING_DEPOT;
	}
	if (state != DRIVING) {
		set_tiles_overtaking(0);
	}
}


void convoi_t::step_can_start()
{
	if (anz_vehikel == 0) {
		return;
	}
	int restart_speed = -1;
	if (front()->ist_weg_frei(restart_speed, false)) {
		state = depot_steps < 0 ? DRIVING : LEAVING_DEPOT;
		if (haltestelle_t::lookup_halt_at(welt(), front()->get_pos(), besitzer).is_bound()) {
			front()->play_sound();
		}
	}
	else if (depot_steps == 0) {
		// Standing in the depot's exit it gives the tile back meanwhile.
		grund_t* const gr = welt()->lookup(front()->get_pos());
		if (schiene_t* const sch = gr ? dynamic_cast<schiene_t*>(gr->get_weg(front()->get_waytype())) : nullptr) {
			sch->unreserve(self);
		}
	}
	if (restart_speed >= 0) {
		akt_speed = restart_speed;
	}
	if (state == CAN_START || state == CAN_START_ONE_MONTH) {
		set_tiles_overtaking(0);
	}
}


bool convoi_t::stop_vanished() const
{
	if (besitzer == nullptr || besitzer->get_welt() == nullptr || anz_vehikel == 0) {
		return false;
	}
	karte_t const* const w = besitzer->get_welt();
	halthandle_t const here = haltestelle_t::lookup_halt_at(w, get_pos(), besitzer);
	if (!here.is_bound()) {
		return true;
	}
	// The stop of the current entry serves the convoy: one sent to another
	// platform whose own entry's tile left the stop is served by none here.
	return fpl != nullptr && !fpl->empty() &&
	       haltestelle_t::lookup_halt_at(w, fpl->get_current_eintrag().pos, besitzer) != here;
}


void convoi_t::tell_lost_stop() const
{
	program_log->warning("convoi_t::step()", "Vehicle %s lost its stop at %s", get_name(), get_pos().get_str());
	tell_owner("Vehicle %s has lost its stop!", message_t::problems);
}


void convoi_t::tell_owner(char const* const key, int const type) const
{
	if (besitzer == nullptr || welt() == nullptr || welt()->get_message() == nullptr) {
		return;
	}
	char buf[256];
	// Checked against what is passed, the name: a key without parameters may
	// have a translation with some, which the key's own check lets through.
	char const* const text = translator::translate(key);
	snprintf(buf, sizeof(buf), cbuffer_t::check_format_strings("%s", text) ? text : key, get_name());
	koord const pos = anz_vehikel > 0 ? front()->get_pos().get_2d() : get_pos().get_2d();
	welt()->get_message()->add_msg(buf, pos, type, (uint16)(message_t::PLAYER_COLOUR_FLAG | besitzer->get_player_nr()),
	                               anz_vehikel > 0 ? front()->get_bild() : 0xFFFF);
}


void convoi_t::notify_owner(koord3d const pos)
{
	if (besitzer != nullptr) {
		besitzer->bescheid_vehikel_problem(self, pos);
	}
}


void convoi_t::new_month()
{
	if (!close_month_accounts()) {
		return;
	}
	switch (state) {
		case NO_ROUTE:
			notify_owner(get_pos());
			break;
		case WAITING_FOR_CLEARANCE:
			state = WAITING_FOR_CLEARANCE_ONE_MONTH;
			if (anz_vehikel > 0 && front_may_go()) {
				state = DRIVING;
			}
			break;
		case WAITING_FOR_CLEARANCE_ONE_MONTH:
			if (!queued_behind_full_load()) {
				notify_owner(koord3d::invalid);
			}
			state = WAITING_FOR_CLEARANCE_TWO_MONTHS;
			break;
		case CAN_START:
			state = CAN_START_ONE_MONTH;
			break;
		case CAN_START_ONE_MONTH:
		case CAN_START_TWO_MONTHS:
			notify_owner(koord3d::invalid);
			state = CAN_START_TWO_MONTHS;
			break;
		default:
			break;
	}
	// A type may have retired since the convoy was put together.
	if (!has_obsolete && welt() != nullptr && welt()->use_timeline()) {
		recalc_obsolete();
	}
}


bool convoi_t::queued_behind_full_load() const
{
	if (!line.is_bound() || loading_level != 0) {
		return false;
	}
	for (uint32 i = 0; i < line->count_convoys(); i++) {
		convoihandle_t const other = line->get_convoy(i);
		if (other.is_bound() && other->get_state() == LOADING && other->get_loading_level() < other->get_loading_limit()) {
			return true;
		}
	}
	return false;
}


bool convoi_t::carries_nothing() const
{
	if (goods_catg_index.empty()) {
		return true;
	}
	// Not the loading level: a few units in a long convoy round to 0 percent.
	for (uint8 i = 0; i < anz_vehikel; i++) {
		if (vehikel[i]->get_fracht_menge() != 0) {
			return false;
		}
	}
	return true;
}


void convoi_t::start()
{
	if (state != INITIAL && state != ROUTING_1) {
		program_log->warning("convoi_t::start()", "called with state=%s\n", get_state_name(state));
		return;
	}
	if (route.empty()) {
		home_depot = front()->get_pos();
	}
	else {
		home_depot = route.front();
		front()->set_pos(home_depot);
	}
	grund_t* const gr = welt()->lookup(home_depot);
	kol_assert(gr);
	gr->obj_add(front());
	alte_richtung = ribi_t::none;
	no_load = false;
	state = ROUTING_1;
	sint64 value_change = 0;
	for (uint8 i = 0; i < anz_vehikel; i++) {
		vehikel_t* const v = vehikel[i];
		v->set_erstes(false);
		v->set_letztes(false);
		sint64 const before = v->calc_restwert();
		v->set_driven();
		value_change += (sint64)v->calc_restwert() - before;
		v->clear_flag(ding_t::off_map);
		v->load_from_halt(halthandle_t());  // loading from no stop: weight and image afresh
	}
	if (besitzer != nullptr) {
		besitzer->update_assets(value_change);
	}
	vehikel[0]->set_erstes(true);
	vehikel[anz_vehikel - 1]->set_letztes(true);
	vehikel[0]->set_bild(0xFFFF);
	update_loading_level();
	calc_full_load_speed();
	monthly_speed_count = 0;
	if (line.is_bound()) {
		line->rebuild_goods_categories();
	}
	else {
		welt()->increment_schedule_counter();
	}
	wait_lock = 0;
	program_log->message("convoi_t::start()", "Convoi %s wechselt von INITIAL nach ROUTING_1", get_name());
}


void convoi_t::destination_reached()
{
	vehikel_t* const v = front();
	alte_richtung = v->get_fahrtrichtung();
	grund_t* const gr = welt()->lookup(v->get_pos());
	depot_t* const dep = gr ? dynamic_cast<depot_t*>(gr->get_depot()) : nullptr;
	halthandle_t const halt = haltestelle_t::lookup_halt_at(welt(), v->get_pos(), besitzer);
	if (dep != nullptr) {
		book_revenue();
		akt_speed = 0;
		tell_owner("%s has entered a depot.", message_t::warnings);
		enter_depot(dep);
	}
	else if (halt.is_bound() && v->has_own_way(gr)) {  // open water counts as a ship's way
		akt_speed = 0;
		halt->book(1, haltestelle_t::HALT_CONVOIS_ARRIVED);
		state = LOADING;
		departure_time = -1;
	}
	else {
		if (fpl != nullptr) {
			fpl->advance();
		}
		state = ROUTING_1;
	}
	wait_lock = 0;
}


void convoi_t::enter_depot(depot_t* const dep, bool const arriving)
{
	unreserve_route();
	for (uint8 i = 0; i < anz_vehikel; i++) {
		vehikel_t* const v = vehikel[i];
		grund_t const* const gr = welt()->lookup(v->get_pos());
		if (gr != nullptr && gr->obj_ist_da(v)) {
			v->set_letztes(true);  // each frees what it holds there
			v->leave_map();
			v->set_flag(ding_t::off_map);
		}
	}
	dep->convoi_arrived(self, arriving && fpl != nullptr);
	welt()->remove_sync_steppable(this);
	if (arriving) {
		monthly_speed_count = 0;
	}
	state = INITIAL;
}


void convoi_t::open_schedule_window(bool const show)
{
	program_log->message("convoi_t::open_schedule_window()", "Id = %ld, State = %d, Lock = %d", (long)self.get_id(),
	                     (int)state, (int)wait_lock);
	// Refused alike on every copy of a network game, whichever player is
	// active there; only the copy that gave the command says so. A convoy
	// being dismantled would be sent off again by schedule input.
	if (state == FAHRPLANEINGABE || state == SELF_DESTRUCT || line_update.is_bound()) {
		if (show) {
			tell_owner("Not allowed!\nThe convoi's schedule can\nnot be changed currently.\nTry again later!",
			           message_t::warnings);
		}
		return;
	}
	// Nothing is booked here: the leg is paid at the next stop, so what the
	// convoy earns does not depend on which windows a player opens.
	akt_speed = 0;
	if (state != INITIAL) {
		state = FAHRPLANEINGABE;
	}
	wait_lock = 25000;
	if (anz_vehikel > 0) {
		alte_richtung = front()->get_fahrtrichtung();
	}
	if (fpl != nullptr) {
		fpl->eingabe_beginnen();
	}
	if (show && fpl != nullptr && besitzer != nullptr) {
		sint32 const magic = win_magic_of(fpl);
		if (gui_frame_t* const open = win_find_magic(magic)) {
			win_raise(open, false);
			return;
		}
		fahrplan_gui_t* const editor = new fahrplan_gui_t(fpl, besitzer, self);
		if (win_open(editor, WIN_PLAIN, magic) < 0) {
			delete editor;
		}
	}
}


void convoi_t::set_withdraw(bool const w)
{
	withdraw = w;
	if (!w || !carries_nothing()) {
		return;
	}
	grund_t const* const gr = state == INITIAL ? welt()->lookup(get_pos()) : nullptr;
	if (gr != nullptr && gr->get_depot() != nullptr) {
		withdraw = false;
		no_load = false;
		return;
	}
	begin_self_destruct();
}


void convoi_t::rotate90(sint16 const y_size)
{
	last_stop_position.rotate90(y_size);
	record_position.rotate90(y_size);
	// The way the front vehicle pointed turns with it: the next route asks
	// whether it leads back, and a load takes it from the vehicle again.
	alte_richtung = ribi_t::rotate90(alte_richtung);
	home_depot.rotate90(y_size);
	route.rotate90(y_size);
	if (fpl != nullptr) {
		fpl->rotate90(y_size);
	}
	for (uint8 i = 0; i < anz_vehikel; i++) {
		// Vehicles on the map turn with their grounds (which have turned by
		// now); those in a depot, or just started from one and not yet on
		// their ground, turn here.
		grund_t const* const gr = welt()->lookup(vehikel[i]->get_pos());
		if (vehikel[i]->get_flag(ding_t::off_map) || gr == nullptr || !gr->obj_ist_da(vehikel[i])) {
			vehikel[i]->rotate90_about(y_size);
		}
		vehikel[i]->rotate90_freight(y_size);
	}
	validate_freight();
}


void convoi_t::begin_self_destruct()
{
	line_update = linehandle_t();
	if (state == INITIAL) {
		destroy();
		return;
	}
	state = SELF_DESTRUCT;
	wait_lock = 0;
}


void convoi_t::destroy()
{
	if (anz_vehikel > 0) {
		vehikel[0]->set_convoi(nullptr);  // gives up what the front vehicle holds ahead
	}
	if (state == INITIAL) {
		// A convoy dismantled where it stands (an empty one at the month's
		// end) leaves its depot's list too: a kept handle would name a later convoy.
		grund_t const* const home = welt() != nullptr ? welt()->lookup(home_depot) : nullptr;
		if (depot_t* const dep = home != nullptr ? dynamic_cast<depot_t*>(home->get_depot()) : nullptr) {
			dep->remove_convoi(self);
		}
		for (uint8 i = 0; i < anz_vehikel; i++) {
			// They stand in the depot, unless a damaged savegame put some on
			// the map before another sent the convoy there: those leave their ground.
			grund_t const* const gr = welt()->lookup(vehikel[i]->get_pos());
			if (!gr || !gr->obj_ist_da(vehikel[i])) {
				vehikel[i]->set_flag(ding_t::off_map);
			}
		}
	}
	state = SELF_DESTRUCT;
	close_schedule_editor();
	spieler_t* const owner = besitzer;
	if (line.is_bound()) {
		unset_line();
		delete fpl;
		fpl = nullptr;
	}
	if (owner != nullptr) {
		sint64 const value = calc_current_value();
		// The value becomes cash: the assets drop, the net wealth stays.
		owner->book_at(value, get_pos().get_2d(), spieler_t::COST_NEW_VEHICLE);
		owner->book(-value, spieler_t::COST_ASSETS);
	}
	for (int i = anz_vehikel - 1; i >= 0; i--) {
		vehikel_t* const v = vehikel[i];
		if (!v->get_flag(ding_t::off_map)) {
			v->set_letztes(true);  // so that rail vehicles free their tiles
			v->leave_map();
			// The front car left the convoy above and frees nothing for it:
			// its hold would name an id that a later convoy gets.
			grund_t* const gr = welt()->lookup(v->get_pos());
			if (schiene_t* const sch = gr ? dynamic_cast<schiene_t*>(gr->get_weg(v->get_waytype())) : nullptr) {
				sch->unreserve(self);
			}
			v->set_flag(ding_t::off_map);
		}
		v->discard_freight();
		v->entferne(owner);
		delete v;
		vehikel[i] = nullptr;
	}
	anz_vehikel = 0;
	delete this;
}


