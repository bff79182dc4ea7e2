#include <gtest/gtest.h>

#include "bauer/vehikelbauer.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/autofahrplan.h"
#include "dataobj/loadsave.h"
#include "goods_fixture.h"
#include "loadsave_test_util.h"
#include "kolconvoi.h"
#include "kolhalt.h"
#include "kolline.h"
#include "kollinemgmt.h"
#include "player/spieler.h"
#include "strassendepot.h"
#include "tiny_world.h"
#include "vehicle/kolvehikel.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A road along row 8 from x 3 to 24 with a road depot at (3,8) and stops A
// at (5,8) and B at (23,8) of player 0; passengers are worth 3 a unit.
struct service_world_t
{
	goods_fixture_t goods{ 0, 3 };
	tiny_world_t world{ 32, 16 };
	spieler_t* sp = nullptr;
	halthandle_t a, b;
	strassendepot_t* depot = nullptr;
	std::vector<convoi_t*> convoys;

	service_world_t()
	{
		convoihandle_t::init(64);
		linehandle_t::init(64);  // kept: the players delete their lines with the world
		world.add_players();
		sp = world.player(0);
		std::vector<koord> road;
		for (sint16 x = 3; x <= 24; x++) {
			road.push_back(koord(x, 8));
		}
		world.lay_road(road);
		a = goods_stop(world, koord(5, 8), sp);
		b = goods_stop(world, koord(23, 8), sp);
		grund_t* const gr = world.ground(3, 8);
		depot = new strassendepot_t(world.get(), gr->get_pos(), sp, nullptr);
		gr->obj_add(depot);
		world->get_settings().set_pay_for_total_distance_mode(0);
	}
	~service_world_t()
	{
		for (convoi_t* cnv : convoys) {
			if (cnv->self.is_bound()) {
				cnv->destroy();
			}
		}
		haltestelle_t::destroy_all(world.get());
		convoihandle_t::init(0);
	}

	// A bus standing at a stop in LOADING, with the schedule A then B
	// (minimum load and waiting shift at A) and its current entry at.
	convoi_t* bus(koord at, uint8 entry, uint8 minimum_load = 0, sint8 shift = 0)
	{
		convoi_t* const cnv = new convoi_t(sp);
		vehikel_t* const v = vehikelbauer_t::baue(world.ground(at.x, at.y)->get_pos(), sp, nullptr, vehikelbauer_t::get_info("Bus"));
		v->betrete_feld();
		cnv->add_vehikel(v);
		v->set_erstes(true);
		v->set_letztes(true);
		v->set_previous_stop_pos(at);
		autofahrplan_t* const fpl = new autofahrplan_t();
		EXPECT_TRUE(fpl->append(world.ground(5, 8), minimum_load, shift));
		EXPECT_TRUE(fpl->append(world.ground(23, 8)));
		fpl->set_aktuell(entry);
		cnv->take_schedule(fpl);
		cnv->set_state(convoi_t::LOADING);
		convoys.push_back(cnv);
		return cnv;
	}

	// A bus bought in the depot, standing there without a schedule.
	convoi_t* bus_in_depot()
	{
		convoihandle_t cnv;
		depot->append_vehicle(cnv, depot->buy_vehicle(vehikelbauer_t::get_info("Bus")), false, false);
		convoys.push_back(cnv.get_rep());
		return cnv.get_rep();
	}

	// The same with the schedule of the text.
	convoi_t* bus_in_depot(char const* schedule_text)
	{
		convoi_t* const cnv = bus_in_depot();
		autofahrplan_t* const fpl = new autofahrplan_t();
		EXPECT_TRUE(fpl->sscanf_schedule(world.get(), schedule_text));
		fpl->eingabe_abschliessen();
		EXPECT_TRUE(cnv->set_schedule(fpl));
		return cnv;
	}

	// A road line of the owner with the schedule of the text.
	linehandle_t line(char const* schedule_text) const
	{
		autofahrplan_t* const fpl = new autofahrplan_t();
		EXPECT_TRUE(fpl->sscanf_schedule(world.get(), schedule_text));
		fpl->eingabe_abschliessen();
		linehandle_t const l = sp->get_line_management().create_line(kolline_t::truckline, sp);
		l->set_schedule(fpl);
		return l;
	}

	// A bus bought in the depot for a line.
	convoi_t* bus_in_depot(linehandle_t l)
	{
		convoi_t* const cnv = bus_in_depot();
		cnv->set_line(l);
		return cnv;
	}

	// The world runs in frames of frame_ms with a slow step every fourth
	// frame, until done holds or limit_ms passed; the states the convoy went
	// through are appended to log, each once when it changed.
	template<class F> void run(convoi_t const* cnv, std::vector<std::string>& log, F done, uint32 limit_ms,
	                           uint32 frame_ms = 50)
	{
		for (uint32 t = 0, frame = 0; t < limit_ms && !done(); t += frame_ms, frame++) {
			world->sync_step((long)frame_ms, true, false);
			if (frame % 4 == 3) {
				world->step();
			}
			char const* const name = convoi_t::get_state_name(cnv->get_state());
			if (log.empty() || log.back() != name) {
				log.push_back(name);
			}
		}
	}

	// The world saved, its bytes changed by patch, and loaded again: the
	// loaded world's one convoy, or null when there is not exactly one.
	template<class F> convoi_t* reload(F patch)
	{
		if (depot != nullptr) {
			world.ground(3, 8)->obj_remove(depot);  // it has no building to save
			delete depot;
			depot = nullptr;
		}
		std::string const path = loadsave_test::temp_path("convoi_reload.sve");
		EXPECT_TRUE(world->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
		std::string bytes = loadsave_test::decompressed(path, loadsave_t::binary);
		patch(bytes);
		loadsave_test::write_file(path, bytes);
		convoys.clear();  // the loaded world owns the convoys now
		bool const loaded = world->laden(path.c_str());
		std::remove(path.c_str());
		if (!loaded || world->convoys().get_count() != 1) {
			return nullptr;
		}
		convoys.push_back(world->convoys()[0].get_rep());
		return convoys.back();
	}

	ware_t passengers(uint32 amount) const
	{
		ware_t w(warenbauer_t::passenger_goods);
		w.amount = amount;
		w.set_ziel(b);
		w.set_zwischenziel(b);
		w.set_zielpos(koord(23, 9));
		return w;
	}
};

std::string big_endian(uint64 v, int n)
{
	std::string out;
	for (int i = n - 1; i >= 0; i--) {
		out += (char)(v >> (8 * i));
	}
	return out;
}

} // namespace

TEST(convoi_loading, arrival_books_revenue_transport_and_departs)
{
	service_world_t w;
	convoi_t* const cnv = w.bus(koord(23, 8), 1);
	vehikel_t* const v = cnv->front();
	v->load_freight(w.passengers(10));
	v->set_previous_stop_pos(koord(5, 8));
	sint64 const konto = w.sp->get_konto();

	cnv->load_at_stop(w.b);
	EXPECT_EQ(w.sp->get_konto() - konto, 180);  // (3000 * 18 * 10 + 1500) / 3000
	EXPECT_EQ(w.sp->get_finance_history_month(0, spieler_t::COST_INCOME), 180);
	EXPECT_EQ(cnv->get_finance_history(0, convoi_t::CONVOI_REVENUE), 180);
	EXPECT_EQ(cnv->get_finance_history(0, convoi_t::CONVOI_PROFIT), 180);
	EXPECT_EQ(cnv->get_jahresgewinn(), 180);
	EXPECT_EQ(cnv->get_finance_history(0, convoi_t::CONVOI_TRANSPORTED), 10);
	EXPECT_EQ(w.sp->get_finance_history_month(0, spieler_t::COST_TRANSPORTED), 10);
	EXPECT_EQ(w.sp->get_finance_history_month(0, spieler_t::COST_TRANSPORTED_PAX), 10);
	EXPECT_EQ(w.b->get_finance_history(0, haltestelle_t::HALT_ARRIVED), 10);
	EXPECT_EQ(v->get_fracht_menge(), 0);
	EXPECT_EQ(w.b->count_waiting(warenbauer_t::passenger_goods), 0u);  // delivered, not stored
	// Minimum load 0: it leaves at once for the next entry with its seats free.
	EXPECT_EQ(cnv->get_state(), convoi_t::ROUTING_1);
	EXPECT_EQ(cnv->get_schedule()->get_aktuell(), 0);
	EXPECT_EQ(cnv->get_finance_history(0, convoi_t::CONVOI_CAPACITY), 20);
	EXPECT_EQ(v->get_previous_stop_pos(), koord(23, 8));

	// Back at the same place: nothing more to earn.
	EXPECT_EQ(v->calc_gewinn(koord(23, 8), koord(23, 8)), 0);
}

// Withdrawn, a convoy dismantles itself once it carries nothing. A long
// convoy with a handful aboard rounds to a loading level of 0 percent, yet
// carries them: it goes on until they are out, instead of taking them away.
TEST(convoi_loading, a_withdrawn_convoy_carrying_a_few_goes_on_until_they_are_out)
{
	service_world_t w;
	// Six buses, 120 seats, at B with one passenger aboard.
	auto const withdrawn = [&w](ware_t const& aboard) {
		convoi_t* const cnv = w.bus(koord(23, 8), 1);
		for (int i = 0; i < 5; i++) {
			vehikel_t* const v = vehikelbauer_t::baue(w.world.ground(23, 8)->get_pos(), w.sp, nullptr, vehikelbauer_t::get_info("Bus"));
			v->betrete_feld();
			cnv->add_vehikel(v);
		}
		cnv->front()->load_freight(aboard);
		cnv->validate_freight();
		EXPECT_EQ(cnv->get_loading_level(), 0);
		cnv->set_withdraw(true);
		cnv->set_no_load(true);
		return cnv;
	};
	ware_t for_a = w.passengers(1);
	for_a.set_ziel(w.a);
	for_a.set_zwischenziel(w.a);
	for_a.set_zielpos(koord(5, 9));
	convoi_t* const going = withdrawn(for_a);
	EXPECT_EQ(going->get_state(), convoi_t::LOADING);
	going->load_at_stop(w.b);  // nothing for B
	EXPECT_EQ(going->get_state(), convoi_t::ROUTING_1);
	EXPECT_EQ(going->front()->get_fracht_menge(), 1);

	// The last one gets off here: now it goes.
	convoi_t* const done = withdrawn(w.passengers(1));
	done->load_at_stop(w.b);
	EXPECT_EQ(w.b->get_finance_history(0, haltestelle_t::HALT_ARRIVED), 1);
	EXPECT_EQ(done->get_state(), convoi_t::SELF_DESTRUCT);
}


// Opening the schedule editor on the way books nothing: the leg is paid
// once, at the next stop, as for a convoy nobody watches.
TEST(convoi_loading, opening_the_schedule_editor_on_the_way_books_nothing)
{
	service_world_t w;
	convoi_t* const cnv = w.bus(koord(15, 8), 1);
	vehikel_t* const v = cnv->front();
	v->load_freight(w.passengers(10));
	v->set_previous_stop_pos(koord(5, 8));
	cnv->set_state(convoi_t::DRIVING);
	sint64 const konto = w.sp->get_konto();
	cnv->open_schedule_window(false);
	EXPECT_EQ(cnv->get_state(), convoi_t::FAHRPLANEINGABE);
	EXPECT_EQ(w.sp->get_konto(), konto);
	EXPECT_EQ(cnv->get_jahresgewinn(), 0);
	EXPECT_EQ(v->get_previous_stop_pos(), koord(5, 8));
}


TEST(convoi_loading, revenue_by_distance_mode)
{
	service_world_t w;
	convoi_t* const cnv = w.bus(koord(23, 8), 1);
	vehikel_t* const v = cnv->front();
	ware_t p = w.passengers(10);
	p.set_zielpos(koord(20, 8));
	v->load_freight(p);
	struct case_t {
		uint8 mode;
		koord from, to;
		sint64 revenue;
	} const cases[] = {
		{ 0, koord(5, 8), koord(23, 8), 180 },   // the way driven
		{ 2, koord(5, 8), koord(23, 8), 120 },   // 15 closer to (20,8), then 3 away
		{ 2, koord(20, 8), koord(24, 8), -39 },  // away: (-120000 + 1500) / 3000 truncates
		{ 1, koord(5, 8), koord(10, 8), 50 },    // towards the transfer stop B
		{ 2, koord(20, 8), koord(20, 9), -9 },
	};
	for (case_t const& c : cases) {
		w.world->get_settings().set_pay_for_total_distance_mode(c.mode);
		EXPECT_EQ(v->calc_gewinn(c.from, c.to), c.revenue) << int(c.mode) << " " << c.to.x;
	}
	// Without a transfer stop only the total distance mode pays.
	vehikel_t* const lost = w.bus(koord(23, 8), 1)->front();
	ware_t stray = w.passengers(10);
	stray.set_zwischenziel(halthandle_t());
	lost->load_freight(stray);
	w.world->get_settings().set_pay_for_total_distance_mode(0);
	EXPECT_EQ(lost->calc_gewinn(koord(5, 8), koord(23, 8)), 0);
}

TEST(convoi_loading, loading_takes_what_fits_and_waits_for_the_minimum_load)
{
	service_world_t w;
	convoi_t* const cnv = w.bus(koord(5, 8), 0, 100, 16);
	for (uint32 n : { 3u, 4u }) {
		ware_t p = w.passengers(n);
		p.set_zielpos(koord((sint16)(20 + n), 9));  // two squares, one destination stop
		w.a->starte_mit_route(p);
	}
	EXPECT_EQ(w.a->get_waiting_goods(0)->get_count(), 1u);  // merged on arrival

	w.world->set_ticks(1000);
	cnv->wait_at_stop();
	EXPECT_EQ(cnv->get_departure_time(), 1000 + (sint64)w.world->get_ticks_per_world_month());
	cnv->load_at_stop(w.a);
	vehikel_t* const v = cnv->front();
	EXPECT_EQ(v->get_fracht_menge(), 7);
	ASSERT_EQ(v->get_fracht().get_count(), 1u);
	EXPECT_EQ(w.a->get_finance_history(0, haltestelle_t::HALT_DEPARTED), 7);
	EXPECT_EQ(cnv->get_loading_level(), 35);
	EXPECT_EQ(cnv->get_loading_limit(), 100);
	EXPECT_EQ(cnv->get_state(), convoi_t::LOADING);  // waits for a full bus

	ware_t more = w.passengers(25);
	more.set_zielpos(koord(22, 9));
	w.a->store_goods(more);  // a second waiting packet to the same stop
	cnv->load_at_stop(w.a);
	EXPECT_EQ(v->get_fracht_menge(), 20);
	EXPECT_EQ(w.a->count_waiting(warenbauer_t::passenger_goods), 12u);
	ASSERT_EQ(v->get_fracht().get_count(), 1u);  // one destination aboard, one packet
	EXPECT_EQ(cnv->get_state(), convoi_t::ROUTING_1);  // full
	EXPECT_EQ(cnv->get_departure_time(), -1);

	// The same with only a few aboard: it leaves once the month is over.
	convoi_t* const late = w.bus(koord(5, 8), 0, 100, 16);
	late->wait_at_stop();
	late->load_at_stop(w.a);
	EXPECT_EQ(late->get_state(), convoi_t::LOADING);
	w.world->set_ticks((uint32)late->get_departure_time());
	late->load_at_stop(w.a);
	EXPECT_EQ(late->get_state(), convoi_t::LOADING);  // not later yet
	w.world->set_ticks((uint32)late->get_departure_time() + 1);
	late->load_at_stop(w.a);
	EXPECT_EQ(late->get_state(), convoi_t::ROUTING_1);
}

// The 32-bit clock starts again below one month before it would overflow;
// a convoy waiting at that moment keeps the rest of its waiting time.
TEST(convoi_loading, the_waiting_time_survives_the_restart_of_the_clock)
{
	service_world_t w;
	karte_t* const welt = w.world.get();
	welt->set_ticks_per_world_month_shift(24);  // the longest month: the clock runs out soonest
	uint32 const month = welt->get_ticks_per_world_month();
	while ((uint32)(welt->get_next_month_ticks() + month) > welt->get_next_month_ticks()) {
		welt->set_ticks(welt->get_next_month_ticks() + 1);
		welt->step();
	}
	uint32 const boundary = welt->get_next_month_ticks();
	welt->set_ticks(boundary - 1000);
	convoi_t* const late = w.bus(koord(5, 8), 0, 100, 16);
	late->wait_at_stop();
	late->load_at_stop(w.a);
	ASSERT_EQ(late->get_state(), convoi_t::LOADING);
	sint64 const left = late->get_departure_time() - ((sint64)boundary + 1);  // at the restart

	welt->set_ticks(boundary + 1);
	welt->step();
	uint32 const restarted = welt->get_zeit_ms();
	ASSERT_LT(restarted, month);
	EXPECT_EQ(late->get_state(), convoi_t::LOADING);
	welt->set_ticks((uint32)(restarted + left));
	late->load_at_stop(w.a);
	EXPECT_EQ(late->get_state(), convoi_t::LOADING) << "not later yet";
	welt->set_ticks((uint32)(restarted + left + 1));
	late->load_at_stop(w.a);
	EXPECT_EQ(late->get_state(), convoi_t::ROUTING_1);
}

TEST(convoi_loading, fetching_stops_at_the_next_visit_here_and_at_depots)
{
	service_world_t w;
	halthandle_t const c = goods_stop(w.world, koord(14, 8), w.sp);
	// The schedule A, C, A, B: goods for B wait for the second visit.
	autofahrplan_t fpl;
	for (koord k : { koord(5, 8), koord(14, 8), koord(5, 8), koord(23, 8) }) {
		ASSERT_TRUE(fpl.append(w.world.ground(k.x, k.y)));
	}
	ware_t to_b = w.passengers(5);
	ware_t to_c = w.passengers(6);
	to_c.set_ziel(c);
	to_c.set_zwischenziel(c);
	w.a->store_goods(to_b);
	w.a->store_goods(to_c);
	slist_tpl<ware_t> out;
	w.a->take_goods(out, warenbauer_t::passenger_goods, 100, &fpl, w.sp);
	ASSERT_EQ(out.get_count(), 1u);
	EXPECT_EQ(out.front().get_ziel(), c);

	// With overcrowding avoided, goods only changing at a crowded stop stay.
	w.world->get_settings().set_avoid_overcrowding(true);
	ware_t via_c = w.passengers(9);
	via_c.set_zwischenziel(c);
	w.a->store_goods(via_c);
	c->store_goods(w.passengers(c->get_capacity(0) + 1));
	c->recalc_status_farbe();
	ASSERT_TRUE(c->is_overcrowded(0));
	out.clear();
	w.a->take_goods(out, warenbauer_t::passenger_goods, 100, &fpl, w.sp);
	EXPECT_TRUE(out.empty());
}

TEST(convoi_accounts, tile_costs_tolls_and_the_month_change)
{
	service_world_t w;
	convoi_t* const cnv = w.bus(koord(23, 8), 1);
	spieler_t* const other = w.world.player(2);
	weg_t* const own_way = w.world.ground(10, 8)->get_weg(road_wt);
	weg_t* const their_way = w.world.ground(11, 8)->get_weg(road_wt);
	own_way->set_besitzer(w.sp);
	their_way->set_besitzer(other);
	sint32 const run = cnv->get_sum_running_costs();
	ASSERT_LT(run, 0);
	w.world->get_settings().set_way_toll_runningcost_percentage(50);
	w.world->get_settings().set_way_toll_waycost_percentage(0);

	sint64 const konto = w.sp->get_konto();
	cnv->book_tile_costs(own_way);
	EXPECT_EQ(w.sp->get_finance_history_month(0, spieler_t::COST_WAY_TOLLS), 0);
	cnv->book_tile_costs(their_way);
	sint64 const toll = -((sint64)run * 50) / 100;
	EXPECT_EQ(other->get_finance_history_month(0, spieler_t::COST_WAY_TOLLS), toll);
	EXPECT_EQ(w.sp->get_finance_history_month(0, spieler_t::COST_WAY_TOLLS), -toll);
	EXPECT_EQ(w.sp->get_konto() - konto, 2 * run - toll);
	EXPECT_EQ(w.sp->get_finance_history_month(0, spieler_t::COST_VEHICLE_RUN), 2 * run);
	cnv->book_tile_costs(nullptr);
	EXPECT_EQ(cnv->get_finance_history(0, convoi_t::CONVOI_OPERATIONS), 3 * run);
	EXPECT_EQ(cnv->get_finance_history(0, convoi_t::CONVOI_PROFIT), 3 * run);
	EXPECT_EQ(cnv->get_finance_history(0, convoi_t::CONVOI_DISTANCE), 3);
	EXPECT_EQ(cnv->get_jahresgewinn(), 3 * run);

	cnv->book(12345, convoi_t::CONVOI_REVENUE);
	EXPECT_EQ(cnv->get_converted_stat(0, convoi_t::CONVOI_REVENUE), 123);
	cnv->book(5, convoi_t::CONVOI_REVENUE);
	EXPECT_EQ(cnv->get_converted_stat(0, convoi_t::CONVOI_REVENUE), 124);
	EXPECT_EQ(cnv->get_converted_stat(0, convoi_t::CONVOI_DISTANCE), 3);

	cnv->new_month();
	for (int t = 0; t < convoi_t::MAX_CONVOI_COST; t++) {
		EXPECT_EQ(cnv->get_finance_history(0, t), 0) << t;
	}
	EXPECT_EQ(cnv->get_finance_history(1, convoi_t::CONVOI_DISTANCE), 3);
	EXPECT_EQ(cnv->get_finance_history(1, convoi_t::CONVOI_REVENUE), 12350);
	cnv->reset_jahresgewinn();
	EXPECT_EQ(cnv->get_jahresgewinn(), 0);

	// The owner's assets are the value of its convoys.
	w.sp->calc_assets();
	EXPECT_EQ(w.sp->get_finance_history_month(0, spieler_t::COST_ASSETS), cnv->calc_current_value());
	EXPECT_GT(cnv->calc_current_value(), 0);
	EXPECT_EQ(w.sp->get_finance_history_year(0, spieler_t::COST_NETWEALTH), w.sp->get_konto() + cnv->calc_current_value());
}

// A damaged savegame may hold monthly profits whose sum over the year
// leaves 64 bits: the year's profit stops at the end instead of wrapping
// (undefined), and so do later bookings onto such a month.
TEST(convoi_accounts, a_years_profit_from_a_damaged_game_stops_at_the_ends_of_64_bits)
{
	service_world_t w;
	convoi_t* const cnv = w.bus(koord(23, 8), 1);
	sint64 const marker = 0x0102030405060708;
	cnv->book(marker, convoi_t::CONVOI_PROFIT);
	w.world->neuer_monat();
	cnv->book(marker, convoi_t::CONVOI_PROFIT);
	ASSERT_EQ(w.world->get_last_month(), 1);
	// The fixture's depot has no building to save.
	w.world.ground(3, 8)->obj_remove(w.depot);
	delete w.depot;
	w.depot = nullptr;
	std::string const path = loadsave_test::temp_path("convoi_profit.sve");
	ASSERT_TRUE(w.world->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	std::string bytes = loadsave_test::decompressed(path, loadsave_t::binary);
	std::string const from("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
	std::string const to("\x70\0\0\0\0\0\0\0", 8);  // 7 << 60: two of them pass the top
	int replaced = 0;
	for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 8)) {
		bytes.replace(at, 8, to);
		replaced++;
	}
	ASSERT_EQ(replaced, 2);
	loadsave_test::write_file(path, bytes);
	w.convoys.clear();  // the loaded world owns the convoys now
	ASSERT_TRUE(w.world->laden(path.c_str()));
	std::remove(path.c_str());
	ASSERT_EQ(w.world->convoys().get_count(), 1u);
	convoi_t* const loaded = w.world->convoys()[0].get_rep();
	w.convoys.push_back(loaded);
	EXPECT_EQ(loaded->get_jahresgewinn(), INT64_MAX);
	loaded->book(INT64_MAX, convoi_t::CONVOI_PROFIT);
	EXPECT_EQ(loaded->get_finance_history(0, convoi_t::CONVOI_PROFIT), INT64_MAX);
}

// A damaged savegame may hold a count of this month's arrivals at the end
// of 32 bits, or a month's "Maxspeed" near the end of 64: averaging in the
// next arrival neither divides by zero nor overflows.
TEST(convoi_loading, the_speed_average_of_a_damaged_game_neither_divides_by_zero_nor_overflows)
{
	struct row
	{
		uint32 arrivals;
		sint64 maxspeed;
	} const rows[] = {
		{ 0xFFFFFFFFu, 5 },
		{ 7, (sint64)1 << 62 },
	};
	for (row const& r : rows) {
		SCOPED_TRACE(testing::Message() << "arrivals " << r.arrivals << " maxspeed " << r.maxspeed);
		service_world_t w;
		convoi_t* const cnv = w.bus(koord(23, 8), 1);
		// Marks that find the record: the speed samples and the count stand before them.
		cnv->set_next_stop_index(0xABCC);
		cnv->set_next_reservation_index(0x1234);
		sint64 const marker = 0x0102030405060708;
		cnv->book(marker, convoi_t::CONVOI_MAXSPEED);
		convoi_t* const loaded = w.reload([&](std::string& bytes) {
			size_t const at = bytes.find(std::string("\xAB\xCD\x12\x34", 4));
			ASSERT_TRUE(at != std::string::npos && at >= 12);
			// One sample of 50 km/h since the last stop, then the arrivals.
			bytes.replace(at - 12, 12, big_endian(1, 4) + big_endian(50, 4) + big_endian(r.arrivals, 4));
			size_t const m = bytes.find(big_endian((uint64)marker, 8));
			ASSERT_NE(m, std::string::npos);
			bytes.replace(m, 8, big_endian((uint64)r.maxspeed, 8));
		});
		ASSERT_NE(loaded, nullptr);
		ASSERT_EQ(loaded->get_monthly_speed_count(), r.arrivals);
		ASSERT_EQ(loaded->get_finance_history(0, convoi_t::CONVOI_MAXSPEED), r.maxspeed);
		sint32 const bonus = loaded->get_bonus_speed_kmh();
		loaded->book_revenue();
		__int128 const mean = ((__int128)r.maxspeed * r.arrivals + bonus) / ((__int128)r.arrivals + 1);
		EXPECT_EQ(loaded->get_finance_history(0, convoi_t::CONVOI_MAXSPEED), (sint64)mean);
		EXPECT_EQ(loaded->get_speed_sample_count(), 0u);
	}
}


// The distance total of a damaged game may stand at the end of 64 bits: a
// further tile leaves it there instead of wrapping it (undefined).
TEST(convoi_accounts, the_distance_total_of_a_damaged_game_stops_at_the_end_of_64_bits)
{
	service_world_t w;
	convoi_t* const cnv = w.bus(koord(23, 8), 1);
	// This month's "Maxspeed" is the last of the rows; the total follows it.
	sint64 const marker = 0x0102030405060708;
	cnv->book(marker, convoi_t::CONVOI_MAXSPEED);
	convoi_t* const loaded = w.reload([&](std::string& bytes) {
		size_t const at = bytes.find(big_endian((uint64)marker, 8) + big_endian(0, 8));
		ASSERT_NE(at, std::string::npos);
		bytes.replace(at + 8, 8, big_endian((uint64)INT64_MAX, 8));
	});
	ASSERT_NE(loaded, nullptr);
	ASSERT_EQ(loaded->get_total_distance_traveled(), INT64_MAX);
	loaded->book_tile_costs(nullptr);
	EXPECT_EQ(loaded->get_total_distance_traveled(), INT64_MAX);
	EXPECT_EQ(loaded->get_finance_history(0, convoi_t::CONVOI_DISTANCE), 1);
}

// The empty goods name no goods that anything carries, so only a damaged
// game holds packets of them with units: they are dropped when it loads,
// instead of riding a bus or waiting among the passengers as packets
// without a goods type, whose name the stop and the vehicle would read.
TEST(convoi_loading, packets_of_the_empty_goods_in_a_saved_game_are_dropped)
{
	service_world_t w;
	convoi_t* const cnv = w.bus(koord(23, 8), 1);
	ware_t junk(warenbauer_t::none_goods);
	junk.amount = 5;
	junk.set_zielpos(koord(10, 9));
	cnv->front()->load_freight(junk);  // no stop: lost at the next one
	cnv->front()->load_freight(w.passengers(3));
	junk.set_ziel(w.b);
	junk.set_zwischenziel(w.b);
	w.a->store_goods(junk);  // among the passengers
	w.a->store_goods(w.passengers(4));
	w.world.ground(3, 8)->obj_remove(w.depot);  // the fixture's depot has no building to save
	delete w.depot;
	w.depot = nullptr;
	std::string const path = loadsave_test::temp_path("empty_goods.sve");
	ASSERT_TRUE(w.world->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	w.convoys.clear();  // the loaded world owns the convoys now
	log_capture_t log;
	ASSERT_TRUE(w.world->laden(path.c_str()));
	std::remove(path.c_str());
	EXPECT_TRUE(log.contains("5 of None to 10,9 ignored!")) << log.text();

	ASSERT_EQ(w.world->convoys().get_count(), 1u);
	convoi_t* const loaded = w.world->convoys()[0].get_rep();
	w.convoys.push_back(loaded);
	vehikel_t* const v = loaded->front();
	ASSERT_EQ(v->get_fracht().get_count(), 1u);
	EXPECT_EQ(v->get_fracht().front().get_index(), 0);
	EXPECT_EQ(v->get_fracht_menge(), 3);
	halthandle_t const a = w.world.ground(5, 8)->get_halt();
	ASSERT_TRUE(a.is_bound());
	vector_tpl<ware_t> const* const waiting = a->get_waiting_goods(0);
	ASSERT_NE(waiting, nullptr);
	ASSERT_EQ(waiting->get_count(), 1u);
	EXPECT_EQ((*waiting)[0].amount, 4u);
	EXPECT_EQ((*waiting)[0].get_index(), 0);
}


TEST(convoi_loading, a_stop_serves_its_queue_once_a_step)
{
	service_world_t w;
	convoi_t* const first = w.bus(koord(5, 8), 0);
	convoi_t* const second = w.bus(koord(5, 8), 0);
	w.a->store_goods(w.passengers(30));
	// The stop was made in this step: its queue is served from the next one.
	first->wait_at_stop();
	second->wait_at_stop();
	EXPECT_EQ(first->get_state(), convoi_t::LOADING);
	EXPECT_EQ(first->get_wait_lock(), 4000 + (first->self.get_id() & 1023));
	w.world->step();
	first->wait_at_stop();  // serves both
	EXPECT_EQ(first->front()->get_fracht_menge() + second->front()->get_fracht_menge(), 30);
	EXPECT_EQ(second->get_wait_lock(), 2000);
}

// A convoy served at A stays in A's queue after it left; waiting for a
// full load at B by the time another convoy asks A, it is not served at A.
TEST(convoi_loading, a_stop_serves_no_convoy_that_loads_at_another_stop)
{
	service_world_t w;
	convoi_t* const gone = w.bus(koord(23, 8), 1);
	gone->get_schedule()->set_entry_load(1, 100);
	ware_t for_a = w.passengers(10);
	for_a.set_ziel(w.a);
	for_a.set_zwischenziel(w.a);
	for_a.set_zielpos(koord(5, 9));
	gone->front()->load_freight(for_a);
	w.a->queue_for_loading(gone->self);  // made in this step: not served yet
	w.a->store_goods(w.passengers(30));
	w.world->step();
	convoi_t* const here = w.bus(koord(5, 8), 0);
	here->wait_at_stop();
	EXPECT_EQ(gone->front()->get_fracht_menge(), 10);  // not delivered to A from B
	EXPECT_EQ(here->front()->get_fracht_menge(), 20);
	EXPECT_EQ(w.a->count_waiting(warenbauer_t::passenger_goods), 10u);  // none rode off from B
	EXPECT_EQ(w.a->get_finance_history(0, haltestelle_t::HALT_ARRIVED), 0);
}

// The first milestone: a bus leaves its depot, drives to A, takes on the
// passengers routed there, drives to B and earns there, all by the world's
// own steps.
TEST(convoi_loading, passengers_ride_from_a_to_b_and_earn)
{
	service_world_t w;
	convoi_t* const cnv = w.bus_in_depot("0|1|5,8,0,0,0|23,8,0,0,0|");
	haltestelle_t::step_all_halts();
	EXPECT_EQ(haltestelle_t::get_rerouting_status(), 2);
	haltestelle_t::step_all_halts();
	EXPECT_EQ(haltestelle_t::get_rerouting_status(), 0);

	ware_t pax(warenbauer_t::passenger_goods);
	pax.amount = 10;
	pax.set_zielpos(koord(23, 9));
	ASSERT_EQ(haltestelle_t::search_route(&w.a, 1, false, pax, nullptr), haltestelle_t::ROUTE_FOUND);
	EXPECT_EQ(pax.get_ziel(), w.b);
	EXPECT_EQ(pax.get_zwischenziel(), w.b);
	EXPECT_EQ(w.a->starte_mit_route(pax), 10u);

	std::vector<std::string> log = { convoi_t::get_state_name(cnv->get_state()) };
	ASSERT_TRUE(w.depot->start_convoi(cnv->self, true));
	EXPECT_EQ(w.depot->convoi_count(), 0u);
	log.push_back(convoi_t::get_state_name(cnv->get_state()));
	w.run(cnv, log, [&] { return cnv->get_state() == convoi_t::LOADING; }, 60000);
	EXPECT_EQ(log, (std::vector<std::string>{ "INITIAL", "ROUTING_1", "CAN_START", "LEAVING_DEPOT", "DRIVING", "LOADING" }));
	EXPECT_EQ(cnv->get_pos().get_2d(), koord(5, 8));
	EXPECT_EQ(w.a->get_finance_history(0, haltestelle_t::HALT_CONVOIS_ARRIVED), 1);

	// Loaded at A, it goes on to B.
	log.clear();
	sint64 const distance_at_a = cnv->get_finance_history(0, convoi_t::CONVOI_DISTANCE);
	vehikel_t* const v = cnv->front();
	w.run(cnv, log, [&] { return v->get_fracht_menge() == 10 && cnv->get_state() != convoi_t::LOADING; }, 20000);
	EXPECT_EQ(w.a->get_finance_history(0, haltestelle_t::HALT_DEPARTED), 10);
	EXPECT_EQ(v->get_previous_stop_pos(), koord(5, 8));
	EXPECT_NE(cnv->get_full_load_speed_kmh(), 2147483647);  // computed at the departure
	sint64 const income = w.sp->get_finance_history_month(0, spieler_t::COST_INCOME);
	w.run(cnv, log, [&] { return cnv->get_state() == convoi_t::LOADING; }, 60000);
	EXPECT_EQ(log, (std::vector<std::string>{ "LOADING", "ROUTING_1", "DRIVING", "LOADING" }));
	EXPECT_EQ(cnv->get_pos().get_2d(), koord(23, 8));
	w.run(cnv, log, [&] { return v->get_fracht_menge() == 0; }, 20000);

	EXPECT_EQ(w.sp->get_finance_history_month(0, spieler_t::COST_INCOME) - income, 180);  // (3000 * 18 * 10 + 1500) / 3000
	EXPECT_EQ(cnv->get_finance_history(0, convoi_t::CONVOI_REVENUE), 180);
	EXPECT_EQ(cnv->get_finance_history(0, convoi_t::CONVOI_TRANSPORTED), 10);
	EXPECT_EQ(cnv->get_finance_history(0, convoi_t::CONVOI_DISTANCE) - distance_at_a, 18);
	EXPECT_EQ(w.sp->get_finance_history_month(0, spieler_t::COST_TRANSPORTED_PAX), 10);
	EXPECT_EQ(w.b->get_finance_history(0, haltestelle_t::HALT_ARRIVED), 10);
	EXPECT_EQ(w.b->get_finance_history(0, haltestelle_t::HALT_CONVOIS_ARRIVED), 1);
	EXPECT_EQ(w.b->count_waiting(warenbauer_t::passenger_goods), 0u);  // delivered
	EXPECT_GT(cnv->get_finance_history(0, convoi_t::CONVOI_MAXSPEED), 0);
}


TEST(convoi_loading, a_bus_waiting_for_a_full_load_leaves_after_one_month)
{
	service_world_t w;
	convoi_t* const cnv = w.bus_in_depot("0|1|5,8,0,100,16|23,8,0,0,0|");
	w.a->starte_mit_route(w.passengers(3));
	ASSERT_TRUE(w.depot->start_convoi(cnv->self, true));
	std::vector<std::string> log;
	w.run(cnv, log, [&] { return cnv->get_state() == convoi_t::LOADING; }, 60000);
	ASSERT_EQ(cnv->get_state(), convoi_t::LOADING);
	uint32 const arrival = w.world->get_zeit_ms();

	log.clear();
	w.run(cnv, log, [&] { return cnv->get_state() != convoi_t::LOADING; }, 2 * w.world->get_ticks_per_world_month(), 250);
	uint32 const left = w.world->get_zeit_ms();
	EXPECT_EQ(cnv->front()->get_fracht_menge(), 3);
	EXPECT_EQ(cnv->get_schedule()->get_aktuell(), 1);
	// Not before the month is over, and at one of the next services after it.
	EXPECT_GT(left, arrival + w.world->get_ticks_per_world_month());
	EXPECT_LT(left, arrival + w.world->get_ticks_per_world_month() + 6000);
}


// Passengers from A for a square by C change at B from the line A-B to the
// line B-C; each line books the share of its convoy.
TEST(convoi_loading, passengers_change_lines_at_b_and_each_line_books_its_convoy)
{
	service_world_t w;
	std::vector<koord> branch;
	for (sint16 y = 8; y <= 14; y++) {
		branch.push_back(koord(23, y));
	}
	w.world.lay_road(branch);
	halthandle_t const c = goods_stop(w.world, koord(23, 14), w.sp);
	linehandle_t const ab = w.line("0|1|5,8,0,0,0|23,8,0,0,0|");
	linehandle_t const bc = w.line("0|1|23,8,0,0,0|23,14,0,0,0|");
	convoi_t* const first = w.bus_in_depot(ab);
	convoi_t* const second = w.bus_in_depot(bc);
	EXPECT_EQ(first->get_line(), ab);
	// Out of the depot the buses give their lines the passengers' category.
	ASSERT_TRUE(w.depot->start_convoi(first->self, true));
	ASSERT_TRUE(w.depot->start_convoi(second->self, true));
	haltestelle_t::step_all_halts();
	haltestelle_t::step_all_halts();
	ASSERT_EQ(haltestelle_t::get_rerouting_status(), 0);

	ware_t pax(warenbauer_t::passenger_goods);
	pax.amount = 10;
	pax.set_zielpos(koord(23, 15));
	ASSERT_EQ(haltestelle_t::search_route(&w.a, 1, false, pax, nullptr), haltestelle_t::ROUTE_FOUND);
	EXPECT_EQ(pax.get_ziel(), c);
	EXPECT_EQ(pax.get_zwischenziel(), w.b);
	w.a->starte_mit_route(pax);

	std::vector<std::string> log;
	w.run(first, log, [&] { return c->get_finance_history(0, haltestelle_t::HALT_ARRIVED) == 10; }, 200000);
	ASSERT_EQ(c->get_finance_history(0, haltestelle_t::HALT_ARRIVED), 10);
	EXPECT_EQ(w.b->get_finance_history(0, haltestelle_t::HALT_ARRIVED), 10);  // the change
	EXPECT_EQ(w.b->get_finance_history(0, haltestelle_t::HALT_DEPARTED), 10);
	EXPECT_EQ(w.b->count_waiting(warenbauer_t::passenger_goods), 0u);
	EXPECT_EQ(first->get_finance_history(0, convoi_t::CONVOI_REVENUE), 180);  // 18 tiles A to B
	EXPECT_EQ(second->get_finance_history(0, convoi_t::CONVOI_REVENUE), 60);  // 6 tiles B to C
	EXPECT_EQ(w.sp->get_finance_history_month(0, spieler_t::COST_TRANSPORTED), 20);  // both rides
	EXPECT_EQ(w.sp->get_finance_history_month(0, spieler_t::COST_TRANSPORTED_PAX), 10);  // one arrival

	// A line's rows are the sum of what its convoy booked.
	struct { convoi_t const* cnv; linehandle_t line; } const served[] = { { first, ab }, { second, bc } };
	for (auto const& s : served) {
		for (int t = 0; t < convoi_t::MAX_CONVOI_COST; t++) {
			if (t != convoi_t::CONVOI_MAXSPEED) {  // the line's maximum speed is its own monthly figure
				EXPECT_EQ(s.line->get_finance_history(0, kolline_t::line_cost_of(t)), s.cnv->get_finance_history(0, t))
					<< s.line->get_name() << " " << t;
			}
		}
	}
	EXPECT_NE(ab->get_finance_history(0, kolline_t::LINE_DISTANCE), 0);
}


TEST(convoi_loading, a_new_schedule_repairs_or_drops_freight_for_stops_it_left)
{
	service_world_t w;
	halthandle_t const c = goods_stop(w.world, koord(14, 8), w.sp);
	convoi_t* const cnv = w.bus(koord(5, 8), 0);
	vehikel_t* const v = cnv->front();
	v->load_freight(w.passengers(10));  // for B

	// B left the schedule: the packet changes at the next stop called at from the current entry.
	autofahrplan_t* const to_c = new autofahrplan_t();
	ASSERT_TRUE(to_c->append(w.world.ground(5, 8)));
	ASSERT_TRUE(to_c->append(w.world.ground(14, 8)));
	to_c->set_aktuell(1);
	ASSERT_TRUE(cnv->set_schedule(to_c));
	ASSERT_EQ(v->get_fracht().get_count(), 1u);
	EXPECT_EQ(v->get_fracht().front().get_zwischenziel(), c);
	EXPECT_EQ(v->get_fracht().front().get_ziel(), w.b);
	EXPECT_EQ(v->get_fracht_menge(), 10);

	// A schedule of no stops at all drops it.
	autofahrplan_t* const nowhere = new autofahrplan_t();
	ASSERT_TRUE(nowhere->append(w.world.ground(10, 8)));
	ASSERT_TRUE(cnv->set_schedule(nowhere));
	EXPECT_TRUE(v->get_fracht().empty());
	EXPECT_EQ(v->get_fracht_menge(), 0);
}


// Freight aboard as only damaged data can leave it: a packet near the
// amount's limit. What a full packet cannot take rides as a packet of its own.
TEST(convoi_loading, loading_into_a_full_packet_aboard_starts_a_new_one)
{
	service_world_t w;
	convoi_t* const cnv = w.bus(koord(5, 8), 0);
	vehikel_t* const v = cnv->front();
	uint32 const limit = (1u << 23) - 1;
	v->load_freight(w.passengers(limit - 5));
	ware_t other = w.passengers(10);
	other.set_zielpos(koord(5, 9));
	other.set_ziel(w.a);
	v->load_freight(other);  // the u16 load wraps to 4 of 20
	ASSERT_EQ(v->get_fracht_menge(), 4);
	w.a->store_goods(w.passengers(16));
	v->load_freight(w.a);
	ASSERT_EQ(v->get_fracht().get_count(), 3u);
	uint32 for_b[2] = {}, n = 0;
	for (ware_t const& p : v->get_fracht()) {
		if (p.get_ziel() == w.b) {
			for_b[n++] = p.amount;
		}
	}
	EXPECT_EQ(for_b[0], limit);
	EXPECT_EQ(for_b[1], 11u);
}


// Freight as only damaged data leaves it: packets near the amount's limit
// weigh more than 32 bits hold. The weight stops at the largest there is
// instead of wrapping (undefined) to a negative one.
TEST(convoi_loading, freight_heavier_than_32_bits_weighs_the_most_there_is)
{
	service_world_t w;
	vehikel_t* const v = w.bus(koord(5, 8), 0)->front();
	uint32 const limit = (1u << 23) - 1;
	uint16 const per_unit = warenbauer_t::passenger_goods->get_weight_per_unit();
	ASSERT_GT((sint64)limit * per_unit * 4, (sint64)INT32_MAX) << "the fixture's passengers weigh too little";
	for (int i = 0; i < 4; i++) {
		v->load_freight(w.passengers(limit));
	}
	EXPECT_EQ(v->calc_freight_weight(), INT32_MAX);
	EXPECT_EQ(v->get_gesamtgewicht(), INT32_MAX);
	v->load_from_halt(w.a);
	EXPECT_EQ(v->get_gesamtgewicht(), INT32_MAX);
	// The convoy's friction times that weight passes 32 bits too.
	convoi_t* const cnv = v->get_convoi();
	cnv->must_recalc_data();
	cnv->update_acceleration(200);
	EXPECT_GE(cnv->get_akt_speed(), 0);
}


// A removed stop's id comes back once the id search wraps around. Goods
// bound for the old stop, aboard and waiting, must not take the new one
// for theirs: they lost their stop when it went.
TEST(convoi_loading, goods_for_a_removed_stop_do_not_go_to_a_later_stop_of_its_id)
{
	service_world_t w;
	halthandle_t const c = goods_stop(w.world, koord(14, 8), w.sp);
	uint16 const old_id = c.get_id();
	convoi_t* const cnv = w.bus(koord(5, 8), 0);
	vehikel_t* const v = cnv->front();
	ware_t for_c = w.passengers(10);
	for_c.set_ziel(c);
	for_c.set_zwischenziel(c);
	for_c.set_zielpos(koord(14, 9));
	v->load_freight(for_c);
	ware_t via_c = w.passengers(7);  // for B, changing at C
	via_c.set_zwischenziel(c);
	w.a->store_goods(via_c);
	// The bus holds its stopping place at C, the end of its route.
	cnv->access_route()->clear();
	for (sint16 x = 5; x <= 14; x++) {
		cnv->access_route()->append(w.world.ground(x, 8)->get_pos());
	}
	v->set_convoi(cnv);
	ASSERT_EQ(v->get_reserved_halt(), c);

	ASSERT_TRUE(haltestelle_t::remove(w.world.get(), w.sp, w.world.ground(14, 8)->get_pos()));
	ASSERT_FALSE(c.is_bound());
	std::vector<halthandle_t> filler;
	while (halthandle_t::get_next_check() < halthandle_t::get_size()) {
		filler.push_back(haltestelle_t::create_halt(w.world.get(), koord::invalid, w.sp));
	}
	halthandle_t const fresh = goods_stop(w.world, koord(14, 8), w.sp);
	ASSERT_EQ(fresh.get_id(), old_id);

	EXPECT_FALSE(v->get_reserved_halt().is_bound());
	ware_t const& waiting = (*w.a->get_waiting_goods(0))[0];
	EXPECT_EQ(waiting.get_ziel(), w.b);
	EXPECT_FALSE(waiting.get_zwischenziel().is_bound());
	// Aboard: lost at the next stop, not delivered to the new one.
	EXPECT_EQ(v->unload_freight(fresh), 0);
	EXPECT_TRUE(v->get_fracht().empty());
	EXPECT_EQ(v->get_fracht_menge(), 0);
	EXPECT_EQ(fresh->get_finance_history(0, haltestelle_t::HALT_ARRIVED), 0);
}


// A company that goes bankrupt takes all its stops at once: goods of other
// companies bound for any of them, or changing at any of them, lose that
// stop, and the stops that come back at their ids are nobody's goal.
TEST(convoi_loading, goods_for_the_stops_of_a_liquidated_company_lose_them_all)
{
	service_world_t w;
	spieler_t* const gone = w.world.player(2);
	halthandle_t const c = goods_stop(w.world, koord(14, 8), gone);
	halthandle_t const d = goods_stop(w.world, koord(18, 8), gone);
	halthandle_t const e = goods_stop(w.world, koord(20, 8), gone);
	uint16 const ids[] = { c.get_id(), d.get_id(), e.get_id() };
	convoi_t* const cnv = w.bus(koord(5, 8), 0);
	vehikel_t* const v = cnv->front();
	ware_t for_c = w.passengers(10);
	for_c.set_ziel(c);
	for_c.set_zwischenziel(d);
	for_c.set_zielpos(koord(14, 9));
	v->load_freight(for_c);
	ware_t via_e = w.passengers(7);  // for B, changing at E
	via_e.set_zwischenziel(e);
	w.a->store_goods(via_e);

	gone->ai_bankrupt();
	EXPECT_FALSE(c.is_bound() || d.is_bound() || e.is_bound());
	EXPECT_EQ(haltestelle_t::get_alle_haltestellen().get_count(), 2u);  // A and B
	std::vector<halthandle_t> filler;
	while (halthandle_t::get_next_check() < halthandle_t::get_size()) {
		filler.push_back(haltestelle_t::create_halt(w.world.get(), koord::invalid, w.sp));
	}
	std::vector<halthandle_t> fresh;
	for (sint16 const x : { 14, 18, 20 }) {
		fresh.push_back(goods_stop(w.world, koord(x, 8), w.sp));
	}
	for (int i = 0; i < 3; i++) {
		ASSERT_EQ(fresh[i].get_id(), ids[i]);
	}
	ware_t const& waiting = (*w.a->get_waiting_goods(0))[0];
	EXPECT_EQ(waiting.get_ziel(), w.b);
	EXPECT_FALSE(waiting.get_zwischenziel().is_bound());
	ASSERT_EQ(v->get_fracht().get_count(), 1u);
	EXPECT_FALSE(v->get_fracht().front().get_ziel().is_bound());
	EXPECT_FALSE(v->get_fracht().front().get_zwischenziel().is_bound());
}


// A bus from a depot in one corner to stops on the north edge and in the
// opposite corner, on a road that runs along the north and east edges of the
// map: it routes, drives and turns at the corner stop without leaving the
// map, and the world it drives in saves and loads whole.
TEST(convoi_loading, a_bus_between_the_corners_along_the_map_edges)
{
	goods_fixture_t goods{ 0, 3 };
	tiny_world_t world{ 16, 16 };
	convoihandle_t::init(64);
	world.add_players();
	spieler_t* const sp = world.player(0);
	std::vector<koord> road;
	for (sint16 x = 0; x <= 15; x++) {
		road.push_back(koord(x, 0));
	}
	for (sint16 y = 1; y <= 15; y++) {
		road.push_back(koord(15, y));
	}
	world.lay_road(road);
	goods_stop(world, koord(3, 0), sp);
	goods_stop(world, koord(15, 15), sp);
	grund_t* const gr = world.ground(0, 0);
	strassendepot_t* const depot = new strassendepot_t(world.get(), gr->get_pos(), sp, nullptr);
	gr->obj_add(depot);
	convoihandle_t cnv;
	depot->append_vehicle(cnv, depot->buy_vehicle(vehikelbauer_t::get_info("Bus")), false, false);
	autofahrplan_t* const fpl = new autofahrplan_t();
	ASSERT_TRUE(fpl->sscanf_schedule(world.get(), "0|1|3,0,0,0,0|15,15,0,0,0|"));
	fpl->eingabe_abschliessen();
	ASSERT_TRUE(cnv->set_schedule(fpl));
	ASSERT_TRUE(depot->start_convoi(cnv, true));

	int at_corner = 0, at_edge = 0;
	bool loading = false;
	for (uint32 frame = 0; frame < 60000 && at_edge < 2; frame++) {
		world->sync_step(50, true, false);
		if (frame % 4 == 3) {
			world->step();
		}
		koord const here = cnv->front()->get_pos().get_2d();
		ASSERT_TRUE(world->is_within_limits(here)) << here.get_str();
		bool const now = cnv->get_state() == convoi_t::LOADING;
		if (now && !loading) {
			at_corner += here == koord(15, 15);
			at_edge += here == koord(3, 0) && at_corner > 0;
		}
		loading = now;
	}
	EXPECT_GE(at_corner, 1) << "the bus never reached the far corner";
	EXPECT_GE(at_edge, 1) << "the bus never came back from it";

	// The test depot has no building to save.
	gr->obj_remove(depot);
	delete depot;
	std::string const path = std::string(testing::TempDir()) + "corner_bus.sve";
	ASSERT_TRUE(world->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	ASSERT_TRUE(world->laden(path.c_str()));
	std::remove(path.c_str());
	EXPECT_EQ(world->convoys().get_count(), 1u);
	EXPECT_TRUE(world->lookup_kartenboden(koord(15, 15))->get_halt().is_bound());
	std::vector<convoihandle_t> const loaded(world->convoys().begin(), world->convoys().end());
	for (convoihandle_t const c : loaded) {
		if (c.is_bound()) {
			c->destroy();
		}
	}
	haltestelle_t::destroy_all(world.get());
	convoihandle_t::init(0);
}
