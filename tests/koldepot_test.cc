#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "airdepot.h"
#include "loadsave_test_util.h"
#include "map_test_objects.h"
#include "bahndepot.h"
#include "bauer/vehikelbauer.h"
#include "besch/vehikel_besch.h"
#include "boden/wege/weg.h"
#include "dataobj/route.h"
#include "dataobj/zugfahrplan.h"
#include "gui/news_sink.h"
#include "kolconvoi.h"
#include "kolline.h"
#include "kollinemgmt.h"
#include "maglevdepot.h"
#include "monoraildepot.h"
#include "narrowgaugedepot.h"
#include "player/spieler.h"
#include "schiffdepot.h"
#include "strassendepot.h"
#include "tramdepot.h"
#include "utils/cbuffer.h"
#include "depot_world_fixture.h"
#include "vehicle/convoy_vehicle_fixture.h"
#include "vehicle/kolvehikel.h"

namespace {

struct recording_news_t : news_sink_t
{
	std::vector<std::string> shown;
	recording_news_t() { news_sink_t::set(this); }
	~recording_news_t() override { news_sink_t::set(nullptr); }
	void timed_news(char const* key) override { shown.push_back(key); }
};

struct depot_world_t : depot_world_base_t
{
	using depot_world_base_t::depot_world_base_t;

	static vehikel_besch_t const* type(char const* name) { return vehikelbauer_t::get_info(name); }

	// A convoy in the depot of vehicles bought there.
	static convoihandle_t assemble(depot_t* dep, std::vector<char const*> const& kinds)
	{
		convoihandle_t cnv;
		for (char const* k : kinds) {
			dep->append_vehicle(cnv, dep->buy_vehicle(type(k)), false, true);
		}
		return cnv;
	}


	std::vector<koord> track(sint16 y, sint16 from, sint16 to)
	{
		std::vector<koord> path;
		for (sint16 x = from; x <= to; x++) {
			path.push_back(koord(x, y));
		}
		lay(path, rail);
		return path;
	}
};

std::vector<std::string> names_of(slist_tpl<vehikel_t*> const& list)
{
	std::vector<std::string> out;
	for (vehikel_t const* v : list) {
		out.push_back(v->get_besch()->get_name());
	}
	return out;
}

}  // namespace


TEST(depot, each_kind_fixes_its_code_name_line_type_length_tabs_and_grid)
{
	depot_world_t w;
	struct row
	{
		std::unique_ptr<depot_t> dep;
		ding_t::typ typ;
		char const* name;
		uint8 line_type;
		uint32 length;
		char const* passengers;
		char const* engines;
		int grid_x, place_x;
	};
	koord3d const p = w.ground(1, 1)->get_pos();
	spieler_t* const sp = w.player();
	karte_t* const k = w.world.get();
	row const rows[] = {
		{ std::make_unique<bahndepot_t>(k, p, sp, nullptr), ding_t::bahndepot, "Bahndepot", 2, 24, "Pas_tab", "Lokomotive_tab", 24, -25 },
		{ std::make_unique<tramdepot_t>(k, p, sp, nullptr), ding_t::tramdepot, "Tramdepot", 6, 24, "Pas_tab", "Lokomotive_tab", 24, -25 },
		{ std::make_unique<monoraildepot_t>(k, p, sp, nullptr), ding_t::monoraildepot, "Monoraildepot", 5, 24, "Pas_tab", "Lokomotive_tab", 24, -25 },
		{ std::make_unique<maglevdepot_t>(k, p, sp, nullptr), ding_t::maglevdepot, "Maglevdepot", 7, 24, "Pas_tab", "Lokomotive_tab", 24, -25 },
		{ std::make_unique<narrowgaugedepot_t>(k, p, sp, nullptr), ding_t::narrowgaugedepot, "Narrowgaugedepot", 8, 24, "Pas_tab", "Lokomotive_tab", 24, -25 },
		{ std::make_unique<strassendepot_t>(k, p, sp, nullptr), ding_t::strassendepot, "Strassendepot", 1, 4, "Bus_tab", "LKW_tab", 24, -20 },
		{ std::make_unique<schiffdepot_t>(k, p, sp, nullptr), ding_t::schiffdepot, "Schiffdepot", 3, 4, "Ferry_tab", "Schiff_tab", 60, -1 },
		{ std::make_unique<airdepot_t>(k, p, sp, nullptr), ding_t::airdepot, "Hangar", 4, 1, "Flug_tab", "aircraft_tab", 36, -10 },
	};
	for (row const& r : rows) {
		SCOPED_TRACE(r.name);
		EXPECT_EQ(r.dep->get_typ(), r.typ);
		EXPECT_STREQ(r.dep->get_name(), r.name);
		EXPECT_EQ(r.dep->get_line_type(), r.line_type);
		EXPECT_EQ(r.dep->get_max_convoi_length(), r.length);
		EXPECT_STREQ(r.dep->get_passenger_name(), r.passengers);
		EXPECT_STREQ(r.dep->get_zieher_name(), r.engines);
		EXPECT_EQ(r.dep->get_x_grid(), r.grid_x);
		EXPECT_EQ(r.dep->get_x_placement(), r.place_x);
		// Every kind offers the vehicles of its own way, and only those.
		for (vehikel_besch_t const* b : r.dep->get_vehicle_type()) {
			EXPECT_EQ(r.dep->offers(b), b->get_waytype() == r.dep->get_waytype()) << b->get_name();
		}
	}
	EXPECT_EQ(depot_t::get_depot_list().get_count(), 8u);
}


TEST(depot, buys_sells_and_finds_the_newest_or_oldest_stored_vehicle)
{
	depot_world_t w;
	bahndepot_t* const dep = w.depot(koord(3, 3));
	spieler_t* const sp = w.player();
	sint64 const cash = sp->get_finance_history_month(0, spieler_t::COST_NEW_VEHICLE);
	vehikel_t* const a = dep->buy_vehicle(w.type("Loco"));
	vehikel_t* const b = dep->buy_vehicle(w.type("Loco"));
	vehikel_t* const c = dep->buy_vehicle(w.type("Loco"));
	dep->buy_vehicle(w.type("Wagon"));
	EXPECT_EQ(sp->get_finance_history_month(0, spieler_t::COST_NEW_VEHICLE), cash - 650000);
	a->set_insta_zeit(5);
	b->set_insta_zeit(5);
	c->set_insta_zeit(3);
	// Equal times: the newest is the later, the oldest the earlier in the list.
	EXPECT_EQ(dep->find_stored_vehicle(w.type("Loco"), true), b);
	EXPECT_EQ(dep->find_oldest_vehicle(w.type("Loco")), c);
	c->set_insta_zeit(5);
	EXPECT_EQ(dep->find_oldest_vehicle(w.type("Loco")), a);
	EXPECT_EQ(dep->find_stored_vehicle(w.type("Train"), true), nullptr);

	sint64 const value = a->calc_restwert();
	sint64 const assets = sp->get_finance_history_month(0, spieler_t::COST_ASSETS);
	dep->sell_vehicle(a);
	EXPECT_EQ(names_of(dep->get_vehicle_list()), (std::vector<std::string>{ "Loco", "Loco", "Wagon" }));
	EXPECT_EQ(sp->get_finance_history_month(0, spieler_t::COST_NEW_VEHICLE), cash - 650000 + value);
	EXPECT_EQ(sp->get_finance_history_month(0, spieler_t::COST_ASSETS), assets - value);
	EXPECT_TRUE(w.data.log.contains("sells"));
	delete dep;  // takes its stored vehicles along
}


// A sale turns a vehicle's value into cash: the net wealth that the month's
// debt check reads stays as it was, for a stored vehicle as for a convoy.
TEST(depot, selling_turns_the_value_into_cash_and_keeps_the_net_wealth)
{
	depot_world_t w;
	bahndepot_t* const dep = w.depot(koord(3, 3));
	spieler_t* const sp = w.player();
	vehikel_t* const stored = dep->buy_vehicle(w.type("Wagon"));
	convoihandle_t const cnv = w.assemble(dep, { "Loco", "Wagon" });
	sp->calc_finance_history();
	sint64 const wealth = sp->get_finance_history_year(0, spieler_t::COST_NETWEALTH);
	sint64 const assets = sp->get_finance_history_year(0, spieler_t::COST_ASSETS);
	sint64 const konto = sp->get_konto();
	sint64 const value = stored->calc_restwert() + cnv->calc_current_value();

	dep->sell_vehicle(stored);
	EXPECT_TRUE(dep->break_up_convoi(cnv, true));
	EXPECT_EQ(sp->get_konto(), konto + value);
	for (int const type : { spieler_t::COST_NETWEALTH, spieler_t::COST_ASSETS }) {
		sint64 const expected = type == spieler_t::COST_ASSETS ? assets - value : wealth;
		EXPECT_EQ(sp->get_finance_history_year(0, type), expected) << type;
		EXPECT_EQ(sp->get_finance_history_month(0, type), expected) << type;
	}
	depot_world_t::close(dep);
}


TEST(depot, assembles_takes_apart_and_sells_convoys)
{
	depot_world_t w;
	bahndepot_t* const dep = w.depot(koord(3, 3));
	spieler_t* const sp = w.player();
	convoihandle_t cnv = w.assemble(dep, { "Loco", "Wagon", "Wagon", "Wagon" });
	ASSERT_TRUE(cnv.is_bound());
	EXPECT_EQ(dep->convoi_count(), 1u);
	EXPECT_EQ(dep->get_convoi(0), cnv);
	EXPECT_FALSE(dep->get_convoi(1).is_bound());
	EXPECT_EQ(cnv->get_home_depot(), dep->get_pos());
	EXPECT_TRUE(dep->get_vehicle_list().empty());
	EXPECT_TRUE(cnv->front()->is_erstes() && cnv->back()->is_letztes());

	dep->append_vehicle(cnv, dep->buy_vehicle(w.type("Railcar")), true, true);
	EXPECT_STREQ(cnv->front()->get_besch()->get_name(), "Railcar");
	dep->remove_vehicle_at(cnv, 0);
	dep->remove_vehicle_at(cnv, 9);  // nothing there
	EXPECT_EQ(names_of(dep->get_vehicle_list()), (std::vector<std::string>{ "Railcar" }));
	dep->remove_vehicles_from(cnv, 2);
	EXPECT_EQ(cnv->get_vehikel_anzahl(), 2u);
	EXPECT_EQ(names_of(dep->get_vehicle_list()), (std::vector<std::string>{ "Railcar", "Wagon", "Wagon" }));

	EXPECT_FALSE(dep->break_up_convoi(convoihandle_t(), false));
	EXPECT_TRUE(dep->break_up_convoi(cnv, false));
	EXPECT_FALSE(cnv.is_bound());
	EXPECT_EQ(dep->convoi_count(), 0u);
	EXPECT_EQ(names_of(dep->get_vehicle_list()), (std::vector<std::string>{ "Railcar", "Wagon", "Wagon", "Loco", "Wagon" }));
	for (vehikel_t const* v : dep->get_vehicle_list()) {
		EXPECT_EQ(v->get_convoi(), nullptr);
	}
	EXPECT_FALSE(dep->get_vehicle_list().back()->is_letztes());  // taken apart: no end flags
	EXPECT_FALSE(dep->get_vehicle_list().at(3)->is_erstes());

	// Selling a convoy credits its vehicles' value.
	convoihandle_t sold = w.assemble(dep, { "Loco" });
	sint64 const value = sold->calc_current_value();
	sint64 const before = sp->get_finance_history_month(0, spieler_t::COST_NEW_VEHICLE);
	EXPECT_TRUE(dep->break_up_convoi(sold, true));
	EXPECT_FALSE(sold.is_bound());
	EXPECT_EQ(sp->get_finance_history_month(0, spieler_t::COST_NEW_VEHICLE), before + value);
	EXPECT_EQ(dep->get_vehicle_list().get_count(), 5u);

	// An empty convoy left standing goes at the month's end, and leaves the
	// list with it: its handle must not name a later convoy here.
	convoihandle_t const empty = dep->add_convoi(false);
	empty->new_month();
	EXPECT_FALSE(empty.is_bound());
	EXPECT_EQ(dep->convoi_count(), 0u);
	depot_world_t::close(dep);
}


TEST(depot, refuses_removal_to_others_and_while_it_holds_vehicles)
{
	depot_world_t w;
	bahndepot_t* const dep = w.depot(koord(3, 3));
	spieler_t* const owner = w.player();
	spieler_t* const pub = w.world->get_spieler(1);
	spieler_t* const third = w.world->get_spieler(2);
	ASSERT_TRUE(pub && third);
	convoihandle_t empty = dep->add_convoi(false);
	EXPECT_EQ(dep->ist_entfernbar(owner), nullptr);  // an empty convoy holds no vehicle
	EXPECT_EQ(dep->ist_entfernbar(pub), nullptr);
	EXPECT_STREQ(dep->ist_entfernbar(third), "Das Feld gehoert\neinem anderen Spieler\n");
	vehikel_t* const v = dep->buy_vehicle(w.type("Loco"));
	EXPECT_STREQ(dep->ist_entfernbar(owner), "There are still vehicles\nstored in this depot!\n");
	EXPECT_STREQ(dep->ist_entfernbar(pub), "There are still vehicles\nstored in this depot!\n");
	dep->append_vehicle(empty, v, false, false);
	EXPECT_STREQ(dep->ist_entfernbar(owner), "There are still vehicles\nstored in this depot!\n");
	dep->break_up_convoi(empty, true);
	EXPECT_EQ(dep->ist_entfernbar(owner), nullptr);
	depot_world_t::close(dep);
}


TEST(depot, starts_convoys_with_a_schedule_power_and_a_route)
{
	depot_world_t w;
	recording_news_t news;
	std::vector<koord> const path = w.track(5, 2, 9);
	bahndepot_t* const dep = w.depot(path[0]);
	koord3d const end = w.ground(9, 5)->get_pos();
	auto schedule = [&](std::vector<koord> const& squares) {
		zugfahrplan_t* const fpl = new zugfahrplan_t();
		for (koord k : squares) {
			EXPECT_TRUE(fpl->append(w.ground(k.x, k.y)));
		}
		fpl->eingabe_abschliessen();
		return fpl;
	};

	convoihandle_t none = w.assemble(dep, { "Railcar" });
	EXPECT_FALSE(dep->start_convoi(none, true));
	EXPECT_EQ(news.shown, (std::vector<std::string>{ "Noch kein Fahrzeug\nmit Fahrplan\nvorhanden\n" }));
	EXPECT_TRUE(w.data.log.contains("No schedule for convoi."));
	none->take_schedule(new zugfahrplan_t());
	EXPECT_FALSE(dep->start_convoi(none, false));
	EXPECT_EQ(news.shown.size(), 1u);  // not where the command was given: no news

	convoihandle_t unpowered = w.assemble(dep, { "Wagon" });
	unpowered->take_schedule(schedule({ koord(9, 5) }));
	EXPECT_FALSE(dep->start_convoi(unpowered, true));
	EXPECT_EQ(news.shown.back(), "Diese Zusammenstellung kann nicht fahren!\n");

	convoihandle_t lost = w.assemble(dep, { "Railcar" });
	w.track(12, 11, 13);
	lost->take_schedule(schedule({ koord(12, 12) }));  // track apart from the depot's
	EXPECT_FALSE(dep->start_convoi(lost, true));
	EXPECT_EQ(news.shown.back(), std::string("Vehicle ") + lost->get_name() + " can't find a route!");

	// A schedule that starts at the depot itself heads for the next entry.
	convoihandle_t go = w.assemble(dep, { "Railcar" });
	go->take_schedule(schedule({ path[0], koord(9, 5) }));
	EXPECT_TRUE(dep->start_convoi(go, true));
	EXPECT_EQ(go->get_schedule()->get_aktuell(), 1);
	EXPECT_EQ(go->get_state(), convoi_t::ROUTING_1);
	EXPECT_EQ(go->get_route()->back(), end);
	EXPECT_EQ(dep->convoi_count(), 3u);
	EXPECT_FALSE(dep->start_convoi(go, true));  // no longer here

	// Start all: of three, the second cannot start and stays alone.
	for (convoihandle_t c : { none, unpowered, lost }) {
		dep->break_up_convoi(c, true);
	}
	convoihandle_t first = w.assemble(dep, { "Railcar" });
	first->take_schedule(schedule({ koord(9, 5) }));
	convoihandle_t stuck = w.assemble(dep, { "Wagon" });
	stuck->take_schedule(schedule({ koord(9, 5) }));
	convoihandle_t third = w.assemble(dep, { "Railcar" });
	third->take_schedule(schedule({ koord(9, 5) }));
	size_t const shown = news.shown.size();
	EXPECT_FALSE(dep->start_all_convoys());
	ASSERT_EQ(dep->convoi_count(), 1u);
	EXPECT_EQ(dep->get_convoi(0), stuck);
	EXPECT_EQ(first->get_state(), convoi_t::ROUTING_1);
	EXPECT_EQ(third->get_state(), convoi_t::ROUTING_1);
	EXPECT_EQ(news.shown.size(), shown);  // starting all shows no news
	dep->break_up_convoi(stuck, true);
	EXPECT_TRUE(dep->start_all_convoys());
	for (convoihandle_t c : { go, first, third }) {
		c->destroy();
	}
}


// A depot's square holds at most as many objects as any square: a convoy
// starts only while the square takes all its vehicles beside those of the
// convoys started before it that are still to come out, which take their
// places there all at once. Else one came out with vehicles on no ground's
// list: not drawn, not in the way of others.
TEST(depot, a_full_square_keeps_a_convoy_in_until_there_is_room)
{
	depot_world_t w;
	recording_news_t news;
	std::vector<koord> const path = w.track(5, 2, 12);
	bahndepot_t* const dep = w.depot(path[0]);
	grund_t* const gr = w.ground(2, 5);
	auto schedule = [&] {
		zugfahrplan_t* const fpl = new zugfahrplan_t();
		EXPECT_TRUE(fpl->append(w.ground(12, 5)));
		fpl->eingabe_abschliessen();
		return fpl;
	};
	w.world.fill(gr, 2);
	convoihandle_t const pair = w.assemble(dep, { "Railcar", "Wagon" });
	pair->take_schedule(schedule());
	convoihandle_t const next = w.assemble(dep, { "Railcar" });
	next->take_schedule(schedule());
	ASSERT_TRUE(dep->start_convoi(pair, true));
	ASSERT_FALSE(dep->start_convoi(next, true));
	EXPECT_EQ(news.shown.back(), "The depot's square is full:\nwait until the convoys\nahead have left.\n");
	EXPECT_EQ(next->get_state(), convoi_t::INITIAL);
	EXPECT_EQ(dep->convoi_count(), 1u);

	// Out of the doors, every vehicle on the square stands in its list.
	for (int i = 0; i < 200 && gr->obj_ist_da(pair->front()); i++) {
		pair->step();
		pair->sync_step(100);
		for (uint16 n = 0; n < pair->get_vehikel_anzahl(); n++) {
			vehikel_t const* const v = pair->get_vehikel(n);
			if (v->get_pos() == gr->get_pos()) {
				ASSERT_TRUE(gr->obj_ist_da(v)) << n << " at step " << i;
			}
		}
	}
	ASSERT_FALSE(gr->obj_ist_da(pair->front()));
	EXPECT_TRUE(dep->start_all_convoys());
	for (convoihandle_t c : { pair, next }) {
		c->destroy();
	}
}


// A 100 km/h railcar leaves on the way round on fast track rather than the
// shorter way over 10 km/h track: the search takes its top speed in km/h, for
// which the slow track costs four times as much. In the units of the speed
// limits of vehicles every track would be slower than the railcar.
TEST(depot, a_convoy_leaves_on_the_route_best_for_its_top_speed)
{
	depot_world_t w(32, 8);
	std::vector<koord> const row = w.track(5, 2, 28);
	std::vector<koord> round = { koord(3, 5) };
	for (sint16 x = 3; x <= 26; x++) {
		round.push_back(koord(x, 4));
	}
	round.push_back(koord(26, 5));
	w.lay(round, w.rail);
	for (sint16 const x : { 3, 26 }) {
		w.ground(x, 5)->weg_erweitern(track_wt, ribi_t::north);
	}
	for (sint16 x = 4; x <= 25; x++) {
		w.ground(x, 5)->get_weg(track_wt)->set_max_speed(10);
	}
	bahndepot_t* const dep = w.depot(row[0]);
	convoihandle_t const cnv = w.assemble(dep, { "Railcar" });
	zugfahrplan_t* const fpl = new zugfahrplan_t();
	ASSERT_TRUE(fpl->append(w.ground(28, 5)));
	fpl->eingabe_abschliessen();
	cnv->take_schedule(fpl);
	ASSERT_TRUE(dep->start_convoi(cnv, true));
	route_t const* const r = cnv->get_route();
	ASSERT_FALSE(r->empty());
	EXPECT_EQ(r->back(), w.ground(28, 5)->get_pos());
	bool went_round = false;
	for (uint32 i = 0; i < r->get_count(); i++) {
		went_round |= r->position_bei((uint16)i).y == 4;
	}
	EXPECT_TRUE(went_round) << "the search took the railcar for a faster train";
	cnv->destroy();
}


TEST(depot, copies_a_convoy_from_stored_vehicles_and_new_ones)
{
	depot_world_t w;
	w.track(5, 2, 9);
	bahndepot_t* const dep = w.depot(koord(2, 5));
	convoihandle_t old = w.assemble(dep, { "Loco", "Wagon", "Wagon" });
	zugfahrplan_t* const fpl = new zugfahrplan_t();
	EXPECT_TRUE(fpl->append(w.ground(5, 5)));
	EXPECT_TRUE(fpl->append(w.ground(6, 5)));
	fpl->set_aktuell(1);
	old->take_schedule(fpl);
	vehikel_t* const stored = dep->buy_vehicle(w.type("Wagon"));

	convoihandle_t copy = dep->copy_convoi(old, true);
	ASSERT_TRUE(copy.is_bound());
	EXPECT_NE(copy, old);
	EXPECT_STREQ(copy->get_internal_name(), old->get_internal_name());
	ASSERT_EQ(copy->get_vehikel_anzahl(), 3u);
	EXPECT_EQ(copy->get_vehikel(1), stored);  // the stored wagon first, then a new one
	EXPECT_TRUE(dep->get_vehicle_list().empty());
	ASSERT_NE(copy->get_schedule(), nullptr);
	EXPECT_NE(copy->get_schedule(), old->get_schedule());
	EXPECT_EQ(copy->get_schedule()->get_count(), 2);
	EXPECT_EQ(dep->convoi_count(), 2u);
	EXPECT_FALSE(dep->copy_convoi(convoihandle_t(), true).is_bound());
	EXPECT_FALSE(dep->copy_convoi(dep->add_convoi(false), true).is_bound());  // no vehicles
	// A copy of a convoy of a line joins the line at the same entry.
	linehandle_t const line = w.player()->get_line_management().create_line(2, w.player());
	EXPECT_TRUE(line->get_schedule()->append(w.ground(5, 5)));
	EXPECT_TRUE(line->get_schedule()->append(w.ground(7, 5)));
	line->get_schedule()->eingabe_abschliessen();
	old->set_line(line);
	old->get_schedule()->set_aktuell(1);
	convoihandle_t const member = dep->copy_convoi(old, false);
	ASSERT_TRUE(member.is_bound());
	EXPECT_EQ(member->get_line(), line);
	EXPECT_EQ(member->get_schedule()->get_aktuell(), 1);
	EXPECT_EQ(dep->get_vehicle_list().get_count(), 0u);  // three new vehicles bought
	// A road depot cannot copy a train.
	strassendepot_t* const road = w.depot<strassendepot_t>(koord(8, 8));
	EXPECT_FALSE(road->copy_convoi(old, true).is_bound());
	delete road;
	depot_world_t::close(dep);
}


TEST(depot, a_copy_needs_retired_types_stored)
{
	depot_world_t w;
	w.world->get_settings().set_use_timeline(true);
	bahndepot_t* const dep = w.depot(koord(3, 3));
	convoihandle_t cnv = w.assemble(dep, { "Old", "Wagon" });
	ASSERT_TRUE(w.type("Old")->is_retired(w.world->get_timeline_year_month()));
	EXPECT_FALSE(dep->can_copy_convoi(cnv));
	dep->buy_vehicle(w.type("Wagon"));
	dep->buy_vehicle(w.type("Old"));
	EXPECT_TRUE(dep->can_copy_convoi(cnv));
	// Only the asking copy tests: the stored vehicles keep their order.
	EXPECT_EQ(names_of(dep->get_vehicle_list()), (std::vector<std::string>{ "Wagon", "Old" }));
	dep->buy_vehicle(w.type("Loco"));
	EXPECT_TRUE(dep->can_copy_convoi(cnv));
	EXPECT_EQ(names_of(dep->get_vehicle_list()), (std::vector<std::string>{ "Wagon", "Old", "Loco" }));
	// Two of a kind in the convoy need two stored, however many of the kind the list holds.
	convoihandle_t const twice = w.assemble(dep, { "Old", "Old" });
	EXPECT_FALSE(dep->can_copy_convoi(twice));
	dep->buy_vehicle(w.type("Old"));
	EXPECT_TRUE(dep->can_copy_convoi(twice));
	depot_world_t::close(dep);
}


TEST(depot, finds_the_next_and_previous_depot_of_a_kind_and_owner)
{
	depot_world_t w;
	bahndepot_t* const a = w.depot(koord(5, 1));
	bahndepot_t* const b = w.depot(koord(2, 2));  // key 2 + 8192 * 2: after a
	bahndepot_t* const c = w.depot(koord(9, 2));
	strassendepot_t* const road = w.depot<strassendepot_t>(koord(4, 2));
	bahndepot_t* const foreign = w.depot(koord(6, 2), w.world->get_spieler(2));
	spieler_t* const sp = w.player();
	EXPECT_EQ(depot_t::find_depot(a->get_pos(), ding_t::bahndepot, sp, true), b);
	EXPECT_EQ(depot_t::find_depot(b->get_pos(), ding_t::bahndepot, sp, true), c);
	EXPECT_EQ(depot_t::find_depot(c->get_pos(), ding_t::bahndepot, sp, true), nullptr);
	EXPECT_EQ(depot_t::find_depot(c->get_pos(), ding_t::bahndepot, sp, false), b);
	EXPECT_EQ(depot_t::find_depot(a->get_pos(), ding_t::bahndepot, sp, false), nullptr);
	EXPECT_EQ(depot_t::find_depot(a->get_pos(), ding_t::strassendepot, sp, true), road);
	for (depot_t* d : std::initializer_list<depot_t*>{ a, b, c, road, foreign }) {
		delete d;
	}
}


TEST(depot, builds_its_command_string)
{
	depot_world_t w;
	bahndepot_t* const dep = w.depot(koord(12, 7));
	ASSERT_EQ(dep->get_pos(), koord3d(12, 7, 0));
	cbuffer_t buf;
	dep->format_command(buf, 's', convoihandle_t(), "ExampleLoco");
	EXPECT_STREQ(buf.get_str(), "s,12,7,0,0,ExampleLoco");
	convoihandle_t cnv = dep->add_convoi(false);
	dep->format_command(buf, 'b', cnv, nullptr);
	EXPECT_EQ(std::string(buf.get_str()), "b,12,7,0," + std::to_string(cnv.get_id()));
	dep->break_up_convoi(cnv, true);
	depot_world_t::close(dep);
}


// A convoy waiting in its depot turns with the map: four turns of a map
// wider than high give back the same record.
TEST(depot, four_turns_of_a_non_square_map_keep_its_convoy)
{
	depot_world_t w(128, 64);
	w.track(40, 100, 110);
	bahndepot_t* const dep = w.depot(koord(100, 40));
	convoihandle_t const cnv = depot_world_t::assemble(dep, { "Loco", "Wagon" });
	ASSERT_TRUE(cnv.is_bound());
	ASSERT_TRUE(cnv->in_depot());
	auto saved = [&](char const* name) {
		std::string const path = loadsave_test::temp_path(name);
		write_stream(path, loadsave_t::binary, "0.112.4", [&](loadsave_t* f) { cnv->rdwr(f); });
		std::string const bytes = loadsave_test::read_file(path);
		std::remove(path.c_str());
		return bytes;
	};
	// And one waiting in the depot outside any convoy.
	vehikel_t* const spare = dep->buy_vehicle(vehikelbauer_t::get_info("Wagon"));
	ASSERT_NE(spare, nullptr);
	std::string const before = saved("r0.sve");
	w->rotate90();
	EXPECT_EQ(cnv->front()->get_pos(), dep->get_pos()) << "the vehicles stand in their depot after a turn";
	EXPECT_EQ(spare->get_pos(), dep->get_pos()) << "the spare vehicle stands in its depot after a turn";
	for (int i = 1; i < 4; i++) {
		w->rotate90();
	}
	EXPECT_EQ(cnv->front()->get_pos(), dep->get_pos());
	EXPECT_EQ(spare->get_pos(), dep->get_pos());
	EXPECT_TRUE(before == saved("r4.sve")) << "four turns changed the convoy's record";
	depot_world_t::close(dep);
}


// A convoy just started stands at its depot until its next step puts it on
// the track; only its first vehicle is on the ground yet. A turn of the map
// in between turns all of its vehicles, so that none is left at a square
// the map no longer has.
TEST(depot, a_convoy_turned_before_it_leaves_keeps_its_vehicles_together)
{
	depot_world_t w(128, 64);
	std::vector<koord> const path = w.track(40, 100, 110);
	bahndepot_t* const dep = w.depot(path[0]);
	convoihandle_t const cnv = depot_world_t::assemble(dep, { "Railcar", "Wagon", "Wagon" });
	zugfahrplan_t* const fpl = new zugfahrplan_t();
	ASSERT_TRUE(fpl->append(w.ground(110, 40)));
	fpl->eingabe_abschliessen();
	cnv->take_schedule(fpl);
	ASSERT_TRUE(dep->start_convoi(cnv, true));
	ASSERT_EQ(cnv->get_state(), convoi_t::ROUTING_1);
	w->rotate90();
	for (uint16 i = 0; i < cnv->get_vehikel_anzahl(); i++) {
		EXPECT_EQ(cnv->get_vehikel(i)->get_pos(), dep->get_pos()) << "vehicle " << i << " at " << cnv->get_vehikel(i)->get_pos().get_str();
	}
	cnv->destroy();
	delete dep;
}


// Line ids come back once the id search wraps around: a depot must not
// offer, as the line last chosen there, a later line (here another
// player's) that got the id of a deleted one.
TEST(depot, forgets_the_line_last_chosen_when_that_line_is_deleted)
{
	depot_world_t w;
	bahndepot_t* const dep = w.depot(koord(5, 1));
	kollinemgmt_t& own = w.player()->get_line_management();
	linehandle_t const line = own.create_line(kolline_t::trainline, w.player());
	uint16 const old_id = line.get_id();
	dep->set_last_selected_line(line);
	own.destroy_line(line);

	spieler_t* const other = w.world->get_spieler(2);
	while (linehandle_t::get_next_check() < linehandle_t::get_size()) {
		own.create_line(kolline_t::trainline, w.player());
	}
	linehandle_t const later = other->get_line_management().create_line(kolline_t::trainline, other);
	ASSERT_EQ(later.get_id(), old_id);
	EXPECT_FALSE(dep->get_last_selected_line().is_bound());
	delete dep;
}
