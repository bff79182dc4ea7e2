// A convoy at a stop: asking to be served, the vehicles inside the
// station unloading and loading, the revenue of the journey and the
// departure by minimum load and waiting time.

#include "kolconvoi.h"

#include "besch/vehikel_besch.h"
#include "boden/grund.h"
#include "dataobj/ribi.h"
#include "dataobj/schedule.h"
#include "dataobj/umgebung.h"
#include "kolhalt.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "vehicle/kolvehikel.h"

void convoi_t::wait_at_stop()
{
	karte_t* const welt = besitzer ? besitzer->get_welt() : nullptr;
	if (!welt || !fpl || fpl->empty()) {
		return;
	}
	linieneintrag_t const& entry = fpl->get_current_eintrag();
	if (state != FAHRPLANEINGABE && departure_time == -1 && entry.wait_shift > 0) {
		sint32 const s = entry.wait_shift < 16 ? entry.wait_shift : 16;
		departure_time = (sint64)welt->get_zeit_ms() + (sint64)(welt->get_ticks_per_world_month() >> (16 - s));
	}
	halthandle_t const halt = haltestelle_t::lookup_halt_at(welt, entry.pos, besitzer);
	if (halt.is_bound()) {
		spieler_t const* const owner = halt->get_besitzer();
		if (owner == besitzer || (owner && owner->get_player_nr() == 1)) {
			halt->queue_for_loading(self);
		}
	}
	wait_lock = 4000 + (self.get_id() & 1023);
}


uint32 convoi_t::station_length() const
{
	vehikel_t const* const v = front();
	karte_t const* const welt = besitzer ? besitzer->get_welt() : nullptr;
	grund_t const* gr = welt && v ? welt->lookup(v->get_pos()) : nullptr;
	if (!gr) {
		return 0;
	}
	if (gr->ist_wasser()) {
		return 384;  // a dock serves ships of any length
	}
	halthandle_t const halt = gr->get_halt();
	koord const back(ribi_t::rueckwaerts(v->get_fahrtrichtung()));
	koord3d pos = v->get_pos();
	if (gr->get_weg_yoff() == umgebung_t::tile_height) {
		pos.z++;
	}
	uint32 length = 0;
	while (gr && halt.is_bound() && gr->get_halt() == halt) {
		length += 16;
		if (back == koord(0, 0)) {
			break;  // a vehicle that never moved faces nowhere
		}
		pos = koord3d(pos.get_2d() + back, pos.z);
		gr = welt->lookup(pos);
		if (!gr) {
			grund_t const* const lower = welt->lookup(koord3d(pos.get_2d(), (sint8)(pos.z - 1)));
			if (lower && lower->get_weg_yoff() == umgebung_t::tile_height) {
				gr = lower;
			}
		}
	}
	return length;
}


sint64 convoi_t::revenue_since_last_stop(uint32 const i)
{
	vehikel_t* const v = vehikel[i];
	koord const here = v->get_pos().get_2d();
	koord const last = v->get_previous_stop_pos();
	if (last == here) {
		return 0;
	}
	v->set_previous_stop_pos(here);
	return last == koord::invalid ? 0 : v->calc_gewinn(last, here);
}


void convoi_t::move_clock_back(uint32 const dropped)
{
	// The latest departure is a time of the world's clock: it moves with it,
	// or the convoy would wait for the clock to climb back for ages.
	if (departure_time != -1) {
		departure_time = departure_time > (sint64)dropped ? departure_time - dropped : 0;
	}
}


void convoi_t::sample_bonus_speed()
{
	if (speed_sample_count != 0) {
		sint64& maxspeed = finance_history[0][CONVOI_MAXSPEED];
		// In 128 bits: a damaged game's count or value would pass 64 bits,
		// and a count at the end of 32 would wrap the divisor to 0. The mean
		// lies between the old value and the new sample, so it fits again.
		__int128 const sum = (__int128)maxspeed * monthly_speed_count + get_bonus_speed_kmh();
		maxspeed = (sint64)(sum / ((__int128)monthly_speed_count + 1));
		monthly_speed_count++;
	}
	speed_sample_count = 0;
	speed_sample_sum = 0;
}


void convoi_t::book_revenue_sum(sint64 const sum)
{
	if (sum == 0) {
		return;
	}
	if (besitzer && front()) {
		besitzer->book_at(sum, front()->get_pos().get_2d(), spieler_t::COST_INCOME);
	}
	jahresgewinn = add_money(jahresgewinn, sum);
	book(sum, CONVOI_PROFIT);
	book(sum, CONVOI_REVENUE);
}


void convoi_t::load_at_stop(halthandle_t const halt)
{
	sint32 length = (sint32)station_length();
	sint64 revenue = 0;
	bool changed = false;
	for (uint32 i = 0; i < anz_vehikel; i++) {
		vehikel_t* const v = vehikel[i];
		length -= v->get_besch()->get_length();
		if (length < 0) {
			break;  // this one and those behind stand outside the station
		}
		revenue += revenue_since_last_stop(i);
		changed |= v->unload_to_halt(halt);
		uint16 const before = v->get_fracht_menge();
		v->load_from_halt(no_load ? halthandle_t() : halt);
		changed |= v->get_fracht_menge() != before;
	}
	if (changed) {
		freight_list_dirty = true;
		halt->recalc_status_farbe();
	}
	update_loading_level();
	loading_limit = fpl && !fpl->empty() ? fpl->get_current_eintrag().minimum_load : 0;
	sample_bonus_speed();
	book_revenue_sum(revenue);

	karte_t const* const welt = besitzer ? besitzer->get_welt() : nullptr;
	uint64 const now = welt ? welt->get_zeit_ms() : 0;
	bool const stays = loading_level < loading_limit && !no_load && now <= (uint64)departure_time;
	if (!stays) {
		if (withdraw && carries_nothing()) {
			begin_self_destruct();
			return;
		}
		calc_full_load_speed();
		for (uint32 i = 0; i < anz_vehikel; i++) {
			vehikel_t const* const v = vehikel[i];
			book((sint64)v->get_fracht_max() - v->get_fracht_menge(), CONVOI_CAPACITY);
		}
		if (fpl) {
			fpl->advance();
		}
		departure_time = -1;
		state = ROUTING_1;
	}
	wait_lock = 2000;
}


void convoi_t::book_revenue()
{
	sint64 revenue = 0;
	for (uint32 i = 0; i < anz_vehikel; i++) {
		revenue += revenue_since_last_stop(i);
	}
	sample_bonus_speed();
	book_revenue_sum(revenue);
}


sint32 convoi_t::get_bonus_speed_kmh() const
{
	if (speed_sample_count != 0 && front() && front()->get_waytype() != air_wt) {
		sint32 const average = (sint32)(speed_sample_sum / speed_sample_count);
		return average < full_load_speed_kmh ? average : full_load_speed_kmh;
	}
	return full_load_speed_kmh;
}
