// The goods chain on a running world: a farm's grain carried by truck to a
// mill that makes flour of it, saved and loaded on the way; a city's
// passengers walking to a factory.
#include <gtest/gtest.h>

#include <string>

#include "bauer/vehikelbauer.h"
#include "bauer/warenbauer.h"
#include "dataobj/autofahrplan.h"
#include "factory_world_fixture.h"
#include "kolcity.h"
#include "kolconvoi.h"
#include "kolline.h"
#include "kollinemgmt.h"
#include "kolware.h"
#include "strassendepot.h"
#include "vehicle/kolvehikel.h"

using loadsave_test::decompressed;

namespace {

// A farm at (3,3) and a mill at (24,4) with a road along row 6 from a depot
// at (2,6) past stop A at (4,6), which serves the farm, to stop B at
// (25,6), which serves the mill; player 0 runs a grain truck line A - B.
struct grain_line_t
{
	factory_world_t w{ 32, 12 };
	fabrik_t* farm = nullptr;
	fabrik_t* mill = nullptr;
	halthandle_t a, b;
	strassendepot_t* depot = nullptr;
	convoihandle_t truck;

	grain_line_t()
	{
		convoihandle_t::init(64);
		linehandle_t::init(64);
		karte_t* const welt = w.welt();
		farm = w.place("Farm", koord(3, 3), 40, 0, false);
		mill = w.place("Flour Mill", koord(24, 4), 40);
		farm->add_lieferziel(mill->get_pos().get_2d());
		std::vector<koord> road;
		for (sint16 x = 2; x <= 27; x++) {
			road.push_back(koord(x, 6));
		}
		w.world->lay_road(road);
		a = w.truck_stop(koord(4, 6));
		b = w.truck_stop(koord(25, 6));
		spieler_t* const sp = w.world->player(0);
		grund_t* const gr = w.world->ground(2, 6);
		depot = new strassendepot_t(welt, gr->get_pos(), sp, hausbauer_t::get_besch("BusDepot")->get_tile(0));
		gr->obj_add(depot);

		autofahrplan_t* const fpl = new autofahrplan_t();
		EXPECT_TRUE(fpl->sscanf_schedule(welt, "0|1|4,6,0,0,0|25,6,0,0,0|"));
		fpl->eingabe_abschliessen();
		linehandle_t const line = sp->get_line_management().create_line(kolline_t::truckline, sp);
		line->set_schedule(fpl);
		depot->append_vehicle(truck, depot->buy_vehicle(vehikelbauer_t::get_info("GrainTruck")), false, false);
		truck->set_line(line);
		EXPECT_TRUE(depot->start_convoi(truck, true));
	}
	~grain_line_t()
	{
		if (truck.is_bound()) {
			truck->destroy();
		}
	}

	// The world runs in frames of 50 ms with a slow step every fourth, until
	// done holds or limit_ms passed; true when done held.
	template<class F> bool run(F done, uint32 limit_ms)
	{
		for (uint32 t = 0, frame = 0; t < limit_ms; t += 50, frame++) {
			if (done()) {
				return true;
			}
			w.welt()->sync_step(50, true, false);
			if (frame % 4 == 3) {
				w.welt()->step();
			}
		}
		return done();
	}

	ware_production_t const& grain_in() const { return mill->get_eingang()[0]; }
	ware_production_t const& grain_out() const { return farm->get_ausgang()[0]; }

	// Grain for the mill waiting at the stops and aboard the truck.
	sint64 grain_on_the_way() const
	{
		ware_besch_t const* const grain = warenbauer_t::get_info_by_name("Grain");
		sint64 sum = a->count_waiting(grain) + b->count_waiting(grain);
		if (truck.is_bound()) {
			for (uint32 i = 0; i < truck->get_vehikel_anzahl(); i++) {
				for (ware_t const& p : truck->get_vehikel(i)->get_fracht()) {
					sum += p.amount;
				}
			}
		}
		return sum;
	}
};

} // namespace


TEST(fabrik_flow, grain_is_made_carried_received_and_milled)
{
	grain_line_t g;
	ASSERT_TRUE(g.a->get_fab_list().is_contained(g.farm));
	ASSERT_FALSE(g.a->get_fab_list().is_contained(g.mill));
	ASSERT_TRUE(g.b->get_fab_list().is_contained(g.mill));

	// The farm sends its first packet to stop A, counted at the mill.
	ASSERT_TRUE(g.run([&] { return g.grain_out().get_stat(0, FAB_GOODS_STAT_FLOW) > 0; }, 20000));
	EXPECT_TRUE(g.farm->is_active_lieferziel(g.mill->get_pos().get_2d()));
	EXPECT_EQ(g.grain_in().in_transit, g.grain_on_the_way());
	EXPECT_GT(g.grain_in().in_transit, 0);

	// The truck brings it to B, where the mill takes it in and mills it.
	ASSERT_TRUE(g.run([&] { return g.grain_in().get_stat(0, FAB_GOODS_STAT_FLOW) > 0; }, 240000));
	EXPECT_EQ(g.grain_in().in_transit, g.grain_on_the_way());
	ASSERT_TRUE(g.run([&] { return g.mill->get_ausgang()[0].amount > 0; }, 60000));
	EXPECT_GT(g.mill->get_ausgang()[0].get_stat(0, FAB_GOODS_STAT_CONVERSION), 0);
	EXPECT_GT(g.grain_in().get_stat(0, FAB_GOODS_STAT_CONVERSION), 0);
	EXPECT_TRUE(g.mill->is_currently_producing());
	EXPECT_GE(g.grain_out().get_stat(0, FAB_GOODS_STAT_FLOW), g.grain_in().get_stat(0, FAB_GOODS_STAT_FLOW));
	EXPECT_EQ(g.grain_in().in_transit, g.grain_on_the_way());

	// Both have a stop; the farm's stock is below three quarters, the mill
	// has some grain and some flour, nothing full: both show 2.
	g.farm->recalc_factory_status();
	g.mill->recalc_factory_status();
	ASSERT_LT(g.grain_out().amount, g.grain_out().max_amount * 3 / 4);
	EXPECT_EQ(g.farm->get_status(), 2);
	EXPECT_EQ(g.mill->get_status(), 2);
	EXPECT_EQ(g.mill->get_total_in(), (uint32)(g.grain_in().amount >> 10));
	EXPECT_EQ(g.mill->get_total_transit(), g.grain_in().in_transit);
}


TEST(fabrik_flow, goods_on_their_way_survive_saving_and_loading)
{
	grain_line_t g;
	// Mid-delivery: grain waits at A or rides the truck.
	ASSERT_TRUE(g.run([&] { return g.grain_on_the_way() > 10; }, 120000));
	sint32 const transit = g.grain_in().in_transit;
	ASSERT_EQ(transit, g.grain_on_the_way());
	koord const mill_pos = g.mill->get_pos().get_2d();
	g.truck = convoihandle_t();  // the loaded world owns the convoys now

	std::string const first = g.w.save(loadsave_t::binary, "fab_flow_1.sve");
	ASSERT_TRUE(g.w.welt()->laden(first.c_str()));
	fabrik_t* mill = fabrik_t::get_fab(g.w.welt(), mill_pos);
	ASSERT_TRUE(mill);
	EXPECT_EQ(mill->get_eingang()[0].in_transit, transit);
	// The stops take their names at the first loads; from then on every
	// save and load keeps the bytes.
	std::string path = first;
	for (int i = 2; i <= 3; i++) {
		path = g.w.save(loadsave_t::binary, "fab_flow_" + std::to_string(i) + ".sve");
		ASSERT_TRUE(g.w.welt()->laden(path.c_str()));
	}
	std::string const third = decompressed(path, loadsave_t::binary);
	std::string const fourth = decompressed(g.w.save(loadsave_t::binary, "fab_flow_4.sve"), loadsave_t::binary);
	EXPECT_TRUE(third == fourth);
	mill = fabrik_t::get_fab(g.w.welt(), mill_pos);
	ASSERT_TRUE(mill);
	EXPECT_EQ(mill->get_eingang()[0].in_transit, transit);

	// Games up to 0.112.0 kept no count: the packets at stops and aboard give it.
	std::string const old = loadsave_test::temp_path("fab_flow_old.sve");
	ASSERT_TRUE(g.w.welt()->speichern(old.c_str(), loadsave_t::binary, "0.112.0", true));
	ASSERT_TRUE(g.w.welt()->laden(old.c_str()));
	mill = fabrik_t::get_fab(g.w.welt(), mill_pos);
	ASSERT_TRUE(mill);
	EXPECT_EQ(mill->get_eingang()[0].in_transit, transit);
}


TEST(fabrik_flow, a_citys_passengers_to_a_factory_are_booked_there)
{
	factory_world_t w;
	stadt_t* const city = new stadt_t(w.world->player(1), koord(12, 12), 0);
	w.welt()->insert_city(city);
	koord const hall = city->get_pos();
	fabrik_t* const mill = w.place("Flour Mill", hall + koord(3, 0));
	city->verbinde_fabriken();
	ASSERT_TRUE(mill->get_target_cities().is_contained(city));
	ASSERT_TRUE(city->access_target_factories_for_pax().entry_of(mill));

	// A bus stop beside the hall serves it and the mill: people walk over.
	koord const at = hall + koord(2, 1);
	grund_t* const gr = w.world->ground(at.x, at.y);
	w.world->lay_road({ at });
	gr->obj_add(new gebaeude_t(w.welt(), gr->get_pos(), w.world->player(0), hausbauer_t::get_besch("BusStop")->get_tile(0)));
	halthandle_t const stop = haltestelle_t::create_halt(w.welt(), at, w.world->player(0));
	ASSERT_TRUE(stop->add_grund(gr));
	stop->rebuild_station_type();

	for (int i = 0; i < 400 && mill->get_stat(0, FAB_STAT_PAX_ARRIVED) == 0; i++) {
		city->step(5000);
	}
	sint64 const generated = mill->get_stat(0, FAB_STAT_PAX_GENERATED);
	EXPECT_GT(generated, 0);
	EXPECT_EQ(mill->get_stat(0, FAB_STAT_PAX_DEPARTED), generated);
	EXPECT_EQ(mill->get_stat(0, FAB_STAT_PAX_ARRIVED), generated);
	EXPECT_EQ(mill->get_pax_arrivals().get_aggregate_arrival(), (uint32)generated);
}


TEST(fabrik_flow, goods_that_will_not_arrive_leave_the_count)
{
	for (bool const stop_a_goes : { true, false }) {
		SCOPED_TRACE(stop_a_goes ? "the stop holding the goods goes" : "the stop they go to goes");
		grain_line_t g;
		ware_besch_t const* const grain = warenbauer_t::get_info_by_name("Grain");
		// The truck drives off loaded while more grain waits at A.
		ASSERT_TRUE(g.run([&] {
			return g.truck->get_state() == convoi_t::DRIVING && g.truck->get_vehikel(0)->get_fracht_menge() > 0 &&
			       g.a->count_waiting(grain) > 0;
		}, 240000));
		sint32 const aboard = g.truck->get_vehikel(0)->get_fracht_menge();
		ASSERT_EQ(g.grain_in().in_transit, g.grain_on_the_way());
		if (stop_a_goes) {
			haltestelle_t::destroy_halt(g.a);
		}
		else {
			// Without B the grain at A has no route: rerouting drops it.
			ASSERT_TRUE(haltestelle_t::remove(g.w.welt(), g.w.world->player(0), g.b->get_first_tile_pos3d()));
			ASSERT_FALSE(g.b.is_bound());
			do {
				haltestelle_t::step_all_halts();
			} while (haltestelle_t::get_rerouting_status() != 0);
			EXPECT_EQ(g.a->count_waiting(grain), 0u);
		}
		EXPECT_EQ(g.grain_in().in_transit, aboard);
		g.truck->get_vehikel(0)->discard_freight();
		EXPECT_EQ(g.grain_in().in_transit, 0);
	}
}


TEST(fabrik_flow, packets_left_without_a_route_leave_the_count)
{
	grain_line_t g;
	ware_besch_t const* const grain = warenbauer_t::get_info_by_name("Grain");
	ASSERT_TRUE(haltestelle_t::remove(g.w.welt(), g.w.world->player(0), g.b->get_first_tile_pos3d()));
	halthandle_t const c = g.w.truck_stop(koord(10, 6));  // served by nothing
	ware_t w(grain);
	w.amount = 12;
	w.for_factory = 1;
	w.set_zielpos(g.mill->get_pos().get_2d());
	g.a->store_goods(w);
	fabrik_t::count_in_transit(g.w.welt(), w, true);
	ASSERT_EQ(g.grain_in().in_transit, 12);

	// A vehicle loading at A for C finds the packet without a route.
	autofahrplan_t fpl;
	ASSERT_TRUE(fpl.sscanf_schedule(g.w.welt(), "0|1|4,6,0,0,0|10,6,0,0,0|"));
	slist_tpl<ware_t> out;
	g.a->take_goods(out, grain, 100, &fpl, g.w.world->player(0));
	EXPECT_TRUE(out.empty());
	EXPECT_EQ(g.a->count_waiting(grain), 0u);
	EXPECT_EQ(g.grain_in().in_transit, 0);

	// A vehicle unloads a packet at C, from where nothing leads on.
	w.set_ziel(c);
	w.set_zwischenziel(c);
	fabrik_t::count_in_transit(g.w.welt(), w, true);
	EXPECT_EQ(c->liefere_an(w), 12u);
	EXPECT_EQ(c->count_waiting(grain), 0u);
	EXPECT_EQ(g.grain_in().in_transit, 0);
	// One whose stops went on the way.
	w.set_ziel(halthandle_t());
	fabrik_t::count_in_transit(g.w.welt(), w, true);
	EXPECT_EQ(c->liefere_an(w), 12u);
	EXPECT_EQ(g.grain_in().in_transit, 0);
	// One aboard a vehicle that unloads at C: the vehicle drops it.
	vehikel_t* const v = vehikelbauer_t::baue(c->get_first_tile_pos3d(), g.w.world->player(0), nullptr,
	                                          vehikelbauer_t::get_info("GrainTruck"));
	fabrik_t::count_in_transit(g.w.welt(), w, true);
	v->load_freight(w);
	EXPECT_EQ(v->unload_freight(c), 0);
	EXPECT_TRUE(v->get_fracht().empty());
	EXPECT_EQ(g.grain_in().in_transit, 0);
	delete v;
}


// Goods of one category share their vehicles: a coal truck loading at A for
// B takes the grain waiting there for B, as a computer player's coal
// wagons on a grain line must, and no other category's goods.
TEST(fabrik_flow, a_vehicle_takes_the_goods_of_its_category_whatever_their_type)
{
	grain_line_t g;
	ware_besch_t const* const grain = warenbauer_t::get_info_by_name("Grain");
	ware_besch_t const* const coal = warenbauer_t::get_info_by_name("Coal");
	ASSERT_TRUE(coal && grain && coal->is_interchangeable(grain));
	ware_t w(grain);
	w.amount = 12;
	w.set_zielpos(g.mill->get_pos().get_2d());
	w.set_ziel(g.b);
	w.set_zwischenziel(g.b);
	g.a->store_goods(w);
	autofahrplan_t fpl;
	ASSERT_TRUE(fpl.sscanf_schedule(g.w.welt(), "0|1|4,6,0,0,0|25,6,0,0,0|"));

	slist_tpl<ware_t> out;
	g.a->take_goods(out, warenbauer_t::passenger_goods, 100, &fpl, g.w.world->player(0));
	EXPECT_TRUE(out.empty());
	g.a->take_goods(out, coal, 5, &fpl, g.w.world->player(0));
	ASSERT_EQ(out.get_count(), 1u);
	EXPECT_EQ(out.front().get_besch(), grain);
	EXPECT_EQ(out.front().amount, 5u);
	EXPECT_EQ(g.a->count_waiting(grain), 7u);
}
