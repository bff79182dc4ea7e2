#include "kolconvoi.h"

#include <cstdio>
#include <cstring>

#include "besch/vehikel_besch.h"
#include "boden/grund.h"
#include "besch/ware_besch.h"
#include "bauer/warenbauer.h"
#include "dataobj/schedule.h"
#include "dataobj/translator.h"
#include "kolhalt.h"
#include "kolmesg.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/kolassert.h"
#include "utils/log.h"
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
	if (besitzer != nullptr && besitzer->get_welt() != nullptr) {
		karte_t* const welt = besitzer->get_welt();
		welt->remove_sync_steppable(this);
		welt->unregister_convoi(self);
		if (welt->get_follow_convoi() == self) {
			welt->set_follow_convoi(convoihandle_t());
		}
	}
	if (fpl != nullptr && !fpl->empty() && besitzer != nullptr && besitzer->get_welt() != nullptr) {
		besitzer->get_welt()->increment_schedule_counter();  // the stops rebuild their connections
	}
	delete fpl;
	delete[] vehikel;
	self.detach();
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
		snprintf(buf + prefix_len, sizeof(buf) - prefix_len, "%s", translator::translate(n));
	}
	else if (strlen(n) < (size_t)prefix_len || strncmp(n, buf, prefix_len) != 0) {
		name_offset = 0;
		snprintf(buf, sizeof(buf), "%s", n);
	}
	else {
		snprintf(buf, sizeof(buf), "%s", n);
	}
	name = buf;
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
	v->set_convoi(this);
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
	sum_leistung += (sint32)b->get_leistung();
	sum_gear_and_power += (sint32)(b->get_leistung() * b->get_gear());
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
	sum_leistung -= (sint32)b->get_leistung();
	sum_gear_and_power -= (sint32)(b->get_leistung() * b->get_gear());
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
	uint32 len = 0;
	for (uint8 i = 0; i < anz_vehikel; i++) {
		len += vehikel[i]->get_besch()->get_length();
	}
	return len;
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
	sint32 sum = 0;
	for (uint8 i = 0; i < anz_vehikel; i++) {
		sum += vehikel[i]->get_betriebskosten();
	}
	return sum;
}


sint64 convoi_t::sum_purchase_price() const
{
	sint64 sum = 0;
	for (uint8 i = 0; i < anz_vehikel; i++) {
		sum += vehikel[i]->get_besch()->get_preis();
	}
	return sum;
}


sint64 convoi_t::calc_current_value() const
{
	sint64 sum = 0;
	for (uint8 i = 0; i < anz_vehikel; i++) {
		sum += vehikel[i]->calc_restwert();
	}
	return sum;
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
	if (state == DRIVING && anz_vehikel > 0) {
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
	}
	if (state == DRIVING || state == LEAVING_DEPOT) {
		smoke_timer += (uint32)delta_t;
		if (smoke_timer > 500) {
			smoke_timer = 0;
		}
	}
	return true;
}


void convoi_t::step()
{
	if (wait_lock != 0) {
		return;
	}
	switch (state) {
		case ROUTING_1:
			if (fpl == nullptr || fpl->empty()) {
				state = NO_ROUTE;
				notify_owner(koord3d::invalid);
				break;
			}
			kol_assert(fpl->get_aktuell()<fpl->get_count());
			break;
		case LOADING:
			// Loading is done by the stop; a convoy whose stop was removed
			// under it would wait for ever without a word, so its owner hears of it.
			if (stop_vanished()) {
				tell_lost_stop();
				state = ROUTING_1;
			}
			else {
				wait_at_stop();
			}
			break;
		case SELF_DESTRUCT:
			if (besitzer != nullptr && besitzer->get_welt() != nullptr) {
				besitzer->get_welt()->set_dirty();
			}
			destroy();
			return;
		default:
			break;
	}
	set_wait_lock_by_state();
}


bool convoi_t::stop_vanished() const
{
	if (besitzer == nullptr || besitzer->get_welt() == nullptr || anz_vehikel == 0) {
		return false;
	}
	return !haltestelle_t::lookup_halt_at(besitzer->get_welt(), get_pos(), besitzer).is_bound();
}


void convoi_t::tell_lost_stop() const
{
	karte_t* const welt = besitzer->get_welt();
	program_log->warning("convoi_t::step()", "Vehicle %s lost its stop at %s", get_name(), get_pos().get_str());
	if (welt->get_message() == nullptr) {
		return;
	}
	char buf[256];
	snprintf(buf, sizeof(buf), translator::translate("Vehicle %s has lost its stop!"), get_name());
	welt->get_message()->add_msg(buf, get_pos().get_2d(), message_t::problems,
	                             message_t::PLAYER_COLOUR_FLAG | besitzer->get_player_color1(), front()->get_bild());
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
			break;
		case WAITING_FOR_CLEARANCE_ONE_MONTH:
			notify_owner(koord3d::invalid);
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
}


void convoi_t::begin_self_destruct()
{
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
		for (uint8 i = 0; i < anz_vehikel; i++) {
			vehikel[i]->set_flag(ding_t::off_map);  // they stand in the depot
		}
	}
	state = SELF_DESTRUCT;
	spieler_t* const owner = besitzer;
	for (int i = anz_vehikel - 1; i >= 0; i--) {
		vehikel_t* const v = vehikel[i];
		if (!v->get_flag(ding_t::off_map)) {
			v->set_letztes(true);  // so that rail vehicles free their tiles
			v->verlasse_feld();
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


void convoi_t::set_next_stop_index(uint16 n)
{
	if (n == 65530 && route.get_count() >= 2) {
		spieler_t const* const sp = besitzer;
		if (sp != nullptr && haltestelle_t::lookup_halt_at(sp->get_welt(), route.back(), sp).is_bound()) {
			n = (uint16)(route.get_count() - 2);
		}
	}
	next_stop_index = (uint16)(n + 1);
}


void convoi_t::set_next_reservation_index(uint16 const n)
{
	next_reservation_index = n == 65530 ? (uint16)(route.get_count() - 1) : n;
}


void convoi_t::update_acceleration(long const delta_t)
{
	if (recalc_data) {
		recalc_drive_data();
	}
	if (sum_gesamtgewicht == 0) {
		akt_speed += 16;
	}
	else {
		sint64 const v = akt_speed;
		sint64 const w = sum_gesamtgewicht;
		sint64 const air = (((sum_friction_weight * v) / 3125 + 1) * v) / 2048;
		sint64 const rolling = (w * 64) / 1000;
		sint64 const force = v > akt_speed_soll ? 0 : sum_gear_and_power;
		sint64 const dv = (sint64)(sint32)(force - air - rolling) * delta_t * 1000 / w + speed_remainder;
		speed_remainder = (sint32)(dv & 4095);
		sint64 const next = v + (dv >> 12);
		akt_speed = (sint32)(next > akt_speed_soll / 16 ? next : akt_speed_soll / 16);
	}
	if (akt_speed > akt_speed_soll) {
		if (akt_speed > akt_speed_soll + 24) {
			akt_speed -= 24;
			if (akt_speed > akt_speed_soll + 256) {
				akt_speed = akt_speed_soll + 256;
			}
		}
		else {
			akt_speed = akt_speed_soll;
		}
	}
	if (akt_speed > record_speed) {
		record_speed = akt_speed;
		if (anz_vehikel > 0) {
			record_position = vehikel[0]->get_pos().get_2d();
		}
	}
}


void convoi_t::recalc_drive_data()
{
	speed_limit = min_top_speed;
	sum_gesamtgewicht = 0;
	sum_friction_weight = 0;
	for (uint8 i = 0; i < anz_vehikel; i++) {
		vehikel_t const* const v = vehikel[i];
		speed_limit = v->get_speed_limit() < speed_limit ? v->get_speed_limit() : speed_limit;
		sum_gesamtgewicht += v->get_gesamtgewicht();
		sum_friction_weight += (sint32)(v->get_frictionfactor() * v->get_gesamtgewicht());
	}
	if (recalc_data_front) {
		uint16 const front_index = anz_vehikel > 0 ? vehikel[0]->get_route_index() : 0;
		uint32 const d = (uint32)((sint32)next_stop_index - (sint32)front_index + 1);
		static sint32 const approach[4] = { 320, 640, 1280, 2560 };
		stop_approach_speed = d < 4 ? approach[d] : no_limit;
		sint32 const sample = min_top_speed < speed_limit ? min_top_speed : speed_limit;
		speed_sample_count++;
		speed_sample_sum += (uint32)speed_to_kmh(sample);
		recalc_data_front = false;
	}
	akt_speed_soll = speed_limit < stop_approach_speed ? speed_limit : stop_approach_speed;
	recalc_data = false;
}


bool convoi_t::can_overtake(overtaker_t* const other, int const, short const)
{
	vehikel_basis_t const* const v = front();
	if (v == nullptr || v->get_waytype() != road_wt || !other->can_be_overtaken()) {
		return false;
	}
	// Passing needs the front vehicle's place on its route, which the road
	// vehicles give; until then a convoy stays behind.
	return false;
}



