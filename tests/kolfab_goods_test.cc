// Factories' goods flow on the demo object data: deliveries, goods in
// transit, the distribution to consumers' stops, the status light, the
// month's end and the window texts.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "bauer/hausbauer.h"
#include "bauer/warenbauer.h"
#include "besch/pak_building_fixture.h"
#include "dataobj/settings.h"
#include "factory_world_fixture.h"
#include "kolplan.h"
#include "kolware.h"
#include "pakwriter/pak_buildings.h"
#include "pakwriter/pak_factories.h"
#include "utils/cbuffer.h"

namespace {

ware_besch_t const* good(char const* name)
{
	return warenbauer_t::get_info_by_name(name);
}

// A packet of the good for the factory at k.
ware_t packet(char const* name, koord k, uint32 amount)
{
	ware_t w(good(name));
	w.amount = amount;
	w.for_factory = 1;
	w.set_zielpos(k);
	return w;
}

ware_production_t& grain_in(fabrik_t* mill) { return mill->access_eingang()[0]; }

} // namespace


TEST(fabrik_goods, receiving_books_passengers_mail_and_goods)
{
	factory_world_t w;
	fabrik_t* const mill = w.place("Flour Mill", koord(10, 10));
	ware_production_t& in = grain_in(mill);
	in.amount = 0;
	in.in_transit = 30;

	EXPECT_EQ(mill->receive_goods(warenbauer_t::passenger_goods, 7), 7);
	EXPECT_EQ(mill->get_stat(0, FAB_STAT_PAX_ARRIVED), 7);
	EXPECT_EQ(mill->get_pax_arrivals().get_aggregate_arrival(), 7u);
	EXPECT_EQ(mill->get_prodfactor_pax(), 0);  // the mill has no passenger boost
	EXPECT_EQ(mill->receive_goods(warenbauer_t::mail_goods, 3), 3);
	EXPECT_EQ(mill->get_stat(0, FAB_STAT_MAIL_ARRIVED), 3);
	EXPECT_EQ(mill->get_mail_arrivals().get_aggregate_arrival(), 3u);

	EXPECT_EQ(mill->receive_goods(good("Grain"), 10), 10);
	EXPECT_EQ(in.amount, 10 << 10);
	EXPECT_EQ(in.in_transit, 20);
	EXPECT_EQ(in.get_stat(0, FAB_GOODS_STAT_IN_TRANSIT), 20);
	EXPECT_EQ(in.get_stat(0, FAB_GOODS_STAT_FLOW), 10);

	// At the cap of 15 000 units the delivery is lost, but no longer on its way.
	in.amount = 14995 << 10;
	EXPECT_EQ(mill->receive_goods(good("Grain"), 10), 10);
	EXPECT_EQ(in.amount, 14995 << 10);
	EXPECT_EQ(in.in_transit, 10);
	EXPECT_EQ(in.get_stat(0, FAB_GOODS_STAT_FLOW), 10);

	EXPECT_EQ(mill->receive_goods(good("Coal"), 5), -1);
	EXPECT_EQ(mill->receive_goods(good("Grain"), 25), 25);
	EXPECT_EQ(in.in_transit, 0);  // more arrived than was counted: never below none
}


TEST(fabrik_goods, goods_in_transit_are_counted_at_the_destination_within_bounds)
{
	factory_world_t w;
	fabrik_t* const mill = w.place("Flour Mill", koord(10, 10));
	koord const m = mill->get_pos().get_2d();
	ware_production_t& in = grain_in(mill);

	fabrik_t::count_in_transit(w.welt(), packet("Grain", m, 40), true);
	EXPECT_EQ(in.in_transit, 40);
	EXPECT_EQ(in.get_stat(0, FAB_GOODS_STAT_IN_TRANSIT), 40);
	fabrik_t::count_in_transit(w.welt(), packet("Grain", m, 15), false);
	EXPECT_EQ(in.in_transit, 25);
	fabrik_t::count_in_transit(w.welt(), packet("Grain", m, 100), false);
	EXPECT_EQ(in.in_transit, 0);
	in.in_transit = INT_MAX - 5;
	fabrik_t::count_in_transit(w.welt(), packet("Grain", m, 100), true);
	EXPECT_EQ(in.in_transit, INT_MAX);

	// Not counted: passengers, goods the factory does not take, squares without one.
	in.in_transit = 0;
	ware_t pax = packet("Grain", m, 9);
	pax.index = 0;
	fabrik_t::count_in_transit(w.welt(), pax, true);
	fabrik_t::count_in_transit(w.welt(), packet("Coal", m, 9), true);
	fabrik_t::count_in_transit(w.welt(), packet("Grain", koord(1, 1), 9), true);
	EXPECT_EQ(in.in_transit, 0);
}


TEST(fabrik_goods, input_need_follows_room_and_the_transit_limit)
{
	factory_world_t w;
	fabrik_t* const mill = w.place("Flour Mill", koord(10, 10));
	ware_production_t& in = grain_in(mill);
	settings_t& s = w.welt()->get_settings();
	in.amount = 0;
	in.max_amount = 100 << 10;
	in.in_transit = 49;

	s.factory_maximum_intransit_percentage = 50;
	EXPECT_EQ(mill->get_input_need(good("Grain")), 1);  // 4900 < 5000
	in.in_transit = 50;
	EXPECT_EQ(mill->get_input_need(good("Grain")), 0);
	s.factory_maximum_intransit_percentage = 0;  // no limit
	EXPECT_EQ(mill->get_input_need(good("Grain")), 1);
	in.amount = in.max_amount;
	EXPECT_EQ(mill->get_input_need(good("Grain")), 0);
	EXPECT_EQ(mill->get_input_need(good("Coal")), -1);
}


TEST(fabrik_goods, status_light_by_stocks_and_stops)
{
	factory_world_t w;
	fabrik_t* const mine = w.place("Coal Mine", koord(4, 4));
	fabrik_t* const shop = w.place("Grocery", koord(10, 4));
	fabrik_t* const mill = w.place("Flour Mill", koord(16, 4));
	ware_production_t& coal = mine->access_ausgang()[0];
	ware_production_t& flour_in = shop->access_eingang()[0];
	ware_production_t& grain = mill->access_eingang()[0];
	ware_production_t& flour = mill->access_ausgang()[0];
	auto status = [](fabrik_t* f) {
		f->recalc_factory_status();
		return (int)f->get_status();
	};
	auto set = [](ware_production_t& s, sint32 units, sint32 capacity) {
		s.amount = units << 10;
		s.max_amount = capacity << 10;
	};

	// Without stops.
	set(coal, 74, 100);
	EXPECT_EQ(status(mine), 2);
	set(coal, 75, 100);
	EXPECT_EQ(status(mine), 3);
	EXPECT_EQ(mine->get_total_out(), 75u);
	set(flour_in, 0, 100);
	EXPECT_EQ(status(shop), 3);
	set(flour_in, 100, 100);
	EXPECT_EQ(status(shop), 0);
	set(flour_in, 40, 100);
	EXPECT_EQ(status(shop), 2);
	set(grain, 0, 100);
	set(flour, 0, 100);
	EXPECT_EQ(status(mill), 3);
	set(grain, 100, 100);
	set(flour, 80, 100);
	EXPECT_EQ(status(mill), 0);
	set(flour, 10, 100);
	EXPECT_EQ(status(mill), 1);
	set(grain, 50, 100);
	EXPECT_EQ(status(mill), 2);
	EXPECT_EQ(mill->get_total_in(), 50u);

	// With a stop at each.
	w.truck_stop(koord(6, 7));
	w.truck_stop(koord(11, 6));
	w.truck_stop(koord(17, 6));
	set(coal, 80, 100);
	EXPECT_EQ(status(mine), 0);
	set(coal, 10, 100);
	EXPECT_EQ(status(mine), 2);
	set(flour_in, 0, 100);
	EXPECT_EQ(status(shop), 0);
	set(grain, 0, 100);  // waiting for supplies, however low the output
	set(flour, 10, 100);
	EXPECT_EQ(status(mill), 0);
	EXPECT_EQ(mill->get_total_out(), 10u);

	fabrik_t bare(w.welt(), koord3d(20, 20, 0), nullptr, nullptr, 0);
	EXPECT_EQ(status(&bare), 4);
	EXPECT_EQ(fabrik_t::status_colour(4), 215);
	EXPECT_EQ(fabrik_t::status_colour(0), 131);
}


TEST(fabrik_goods, the_month_closes_with_averages_and_rolls_on)
{
	factory_world_t w;
	fabrik_t* const mill = w.place("Flour Mill", koord(10, 10), 100);
	ware_production_t& in = grain_in(mill);
	in.amount = 50 << 10;
	in.in_transit = 12;
	in.set_stat(12, FAB_GOODS_STAT_IN_TRANSIT);
	mill->step(1000);
	mill->step(1000);
	sint64 const production = mill->get_stat(0, FAB_STAT_PRODUCTION);
	sint32 const stock = in.amount;
	mill->neuer_monat();
	EXPECT_EQ(mill->get_stat(1, FAB_STAT_PRODUCTION), production);
	EXPECT_EQ(mill->get_stat(0, FAB_STAT_PRODUCTION), mill->get_current_production());
	EXPECT_EQ(mill->get_stat(1, FAB_STAT_PAX_ARRIVED), 0);
	EXPECT_GT(in.get_stat(1, FAB_GOODS_STAT_STOCK), stock);  // the stock fell over the month
	EXPECT_EQ(in.get_stat(0, FAB_GOODS_STAT_STOCK), stock);
	EXPECT_EQ(in.get_stat(0, FAB_GOODS_STAT_IN_TRANSIT), 12);  // still on their way
	EXPECT_EQ(in.get_stat(0, FAB_GOODS_STAT_CONVERSION), 0);
	EXPECT_NE(in.get_stat(1, FAB_GOODS_STAT_CONVERSION), 0);

	// A month without a step keeps the values it started with.
	mill->receive_goods(warenbauer_t::passenger_goods, 4);
	sint64 const started = mill->get_stat(0, FAB_STAT_PRODUCTION);
	mill->neuer_monat();
	EXPECT_EQ(mill->get_stat(1, FAB_STAT_PRODUCTION), started);
	EXPECT_EQ(mill->get_stat(1, FAB_STAT_PAX_ARRIVED), 4);
	EXPECT_EQ(mill->get_stat(2, FAB_STAT_PRODUCTION), production);
}


namespace {

// A farm with a full output next to two mills, one truck stop serving all
// three: goods for the mills are delivered on foot, at once.
struct two_mills_t
{
	factory_world_t w;
	fabrik_t* farm;
	fabrik_t* mill_a;
	fabrik_t* mill_b;
	halthandle_t stop;

	explicit two_mills_t(sint32 farm_production = 100)
	{
		farm = w.place("Farm", koord(4, 4), farm_production, 0, false);
		mill_a = w.place("Flour Mill", koord(4, 7));
		mill_b = w.place("Flour Mill", koord(8, 7));
		farm->add_lieferziel(mill_a->get_pos().get_2d());
		farm->add_lieferziel(mill_b->get_pos().get_2d());
		stop = w.truck_stop(koord(6, 6));
		w.extend(stop, koord(7, 6));
		w.extend(stop, koord(5, 6));  // room for 96 units
		for (fabrik_t* const f : { mill_a, mill_b }) {
			grain_in(f).amount = 0;
		}
		ware_production_t& out = farm->access_ausgang()[0];
		out.amount = 1000 << 10;
		out.max_amount = 2000 << 10;
	}
	sint32 farm_stock() const { return farm->get_ausgang()[0].amount >> 10; }
	static sint32 received(fabrik_t* f) { return grain_in(f).amount >> 10; }
};

} // namespace


TEST(fabrik_distribution, packet_size_by_base_production_and_stock)
{
	struct case_t { sint32 production; sint32 stock; sint32 sent; } const cases[] = {
		{ 640, 1000, 10 }, { 641, 1000, 10 }, { 6400, 1000, 100 }, { 6400, 40, 40 }, { 100, 1000, 10 },
	};
	for (case_t const& c : cases) {
		SCOPED_TRACE(c.production);
		two_mills_t t;
		t.farm->set_base_production(c.production);
		ware_production_t& out = t.farm->access_ausgang()[0];
		out.amount = c.stock << 10;
		out.max_amount = 2000 << 10;
		t.farm->verteile_waren(0);
		EXPECT_EQ(t.farm_stock(), c.stock - c.sent);
		EXPECT_EQ(t.received(t.mill_a) + t.received(t.mill_b), c.sent);
		EXPECT_EQ(out.get_stat(0, FAB_GOODS_STAT_FLOW), c.sent);
		EXPECT_EQ(grain_in(t.mill_a).in_transit + grain_in(t.mill_b).in_transit, 0);  // on foot: arrived at once
	}
}


TEST(fabrik_distribution, candidates_by_free_room_then_waiting_then_in_turn)
{
	{
		// The emptier consumer first.
		two_mills_t t;
		t.w.welt()->get_settings().set_just_in_time(false);
		grain_in(t.mill_a).amount = grain_in(t.mill_a).max_amount / 2;
		t.farm->verteile_waren(0);
		EXPECT_EQ(t.received(t.mill_b), 10);
		EXPECT_TRUE(t.farm->is_active_lieferziel(t.mill_b->get_pos().get_2d()));
		EXPECT_FALSE(t.farm->is_active_lieferziel(t.mill_a->get_pos().get_2d()));
	}
	{
		// Equal room: the one with less already waiting at the stop.
		two_mills_t t;
		t.w.welt()->get_settings().set_just_in_time(false);
		t.stop->store_goods(packet("Grain", t.mill_a->get_pos().get_2d(), 5));
		t.farm->verteile_waren(0);
		EXPECT_EQ(t.received(t.mill_b), 10);
	}
	{
		// Full ties: the consumers are served in turn.
		two_mills_t t;
		koord const first = t.farm->get_lieferziele()[0];
		t.farm->verteile_waren(0);
		t.farm->verteile_waren(0);
		t.farm->verteile_waren(0);
		fabrik_t* const a = fabrik_t::get_fab(t.w.welt(), first);
		fabrik_t* const b = a == t.mill_a ? t.mill_b : t.mill_a;
		EXPECT_EQ(t.received(a), 20);
		EXPECT_EQ(t.received(b), 10);
	}
	{
		// Just in time: a full consumer is no candidate at all.
		two_mills_t t;
		t.farm->remove_lieferziel(t.mill_b->get_pos().get_2d());
		grain_in(t.mill_a).amount = grain_in(t.mill_a).max_amount;
		t.farm->verteile_waren(0);
		EXPECT_EQ(t.farm_stock(), 1000);
		// Without it, the full one still takes the goods when it is the only one.
		t.w.welt()->get_settings().set_just_in_time(false);
		t.farm->verteile_waren(0);
		EXPECT_EQ(t.farm_stock(), 990);
	}
}


// The marks of the consumers served this month follow them when a nearer
// consumer is linked or one before them goes.
TEST(fabrik_distribution, the_served_mark_stays_with_its_consumer)
{
	two_mills_t t;
	t.w.welt()->get_settings().set_just_in_time(false);
	grain_in(t.mill_a).amount = grain_in(t.mill_a).max_amount / 2;
	t.farm->verteile_waren(0);
	koord const a = t.mill_a->get_pos().get_2d();
	koord const b = t.mill_b->get_pos().get_2d();
	ASSERT_TRUE(t.farm->is_active_lieferziel(b));

	fabrik_t* const mill_c = t.w.place("Flour Mill", koord(4, 10));  // between A and B
	koord const c = mill_c->get_pos().get_2d();
	t.farm->add_lieferziel(c);
	ASSERT_EQ(t.farm->get_lieferziele().index_of(c), 1u);
	EXPECT_TRUE(t.farm->is_active_lieferziel(b));
	EXPECT_FALSE(t.farm->is_active_lieferziel(c));
	EXPECT_FALSE(t.farm->is_active_lieferziel(a));

	t.farm->remove_lieferziel(a);
	EXPECT_TRUE(t.farm->is_active_lieferziel(b));
	EXPECT_FALSE(t.farm->is_active_lieferziel(c));
	t.farm->remove_lieferziel(b);
	EXPECT_EQ(t.farm->get_lieferziele_active(), 0u);
}


// Cross-connected factories are linked anew on loading: a consumer served
// this month keeps its mark, and the next month clears it.
TEST(fabrik_distribution, the_served_mark_survives_loading_cross_connected)
{
	two_mills_t t;
	settings_t& s = t.w.welt()->get_settings();
	s.set_just_in_time(false);
	s.crossconnect_factories = true;
	grain_in(t.mill_a).amount = grain_in(t.mill_a).max_amount / 2;
	t.farm->verteile_waren(0);
	koord const farm = t.farm->get_pos().get_2d();
	koord const a = t.mill_a->get_pos().get_2d();
	koord const b = t.mill_b->get_pos().get_2d();
	ASSERT_TRUE(t.farm->is_active_lieferziel(b));

	std::string const path = t.w.save(loadsave_t::binary, "served_cross.sve");
	ASSERT_TRUE(t.w.welt()->laden(path.c_str()));
	fabrik_t* const loaded = fabrik_t::get_fab(t.w.welt(), farm);
	ASSERT_TRUE(loaded);
	ASSERT_EQ(loaded->get_lieferziele().get_count(), 2u);
	EXPECT_TRUE(loaded->is_active_lieferziel(b));
	EXPECT_FALSE(loaded->is_active_lieferziel(a));
	loaded->neuer_monat();
	loaded->remove_lieferziel(b);
	loaded->add_lieferziel(b);
	EXPECT_EQ(loaded->get_lieferziele_active(), 0u);
	std::remove(path.c_str());
}


TEST(fabrik_distribution, an_overcrowded_stop_gives_another_consumers_goods_back)
{
	two_mills_t t;
	t.w.welt()->get_settings().set_just_in_time(false);
	halthandle_t const stop = t.stop;
	sint32 const capacity = (sint32)stop->get_capacity(2);
	koord const a = t.mill_a->get_pos().get_2d();
	// Three units over the capacity wait for mill A, counted on their way there.
	ware_t pile = packet("Grain", a, (uint32)capacity + 3);
	stop->store_goods(pile);
	fabrik_t::count_in_transit(t.w.welt(), pile, true);

	t.farm->verteile_waren(0);
	// Mill B gets 6 units (room -3 + 9) from the farm and 4 (1 - room) from A's pile.
	EXPECT_EQ(t.received(t.mill_b), 10);
	EXPECT_EQ(t.farm_stock(), 994);
	EXPECT_EQ(stop->count_waiting_for_pos(good("Grain"), a), (uint32)capacity - 1);
	EXPECT_EQ(grain_in(t.mill_a).in_transit, capacity - 1);
	EXPECT_EQ(t.farm->get_ausgang()[0].get_stat(0, FAB_GOODS_STAT_FLOW), 10);

	// Goods wait for both now: nothing is sent, and a nearly full
	// output tells the stop that it is full.
	stop->store_goods(packet("Grain", t.mill_b->get_pos().get_2d(), 50));
	t.farm->access_ausgang()[0].amount = 1800 << 10;
	t.farm->verteile_waren(0);
	EXPECT_EQ(t.farm_stock(), 1800);
	EXPECT_EQ(t.received(t.mill_b), 10);
	EXPECT_EQ(stop->get_status_farbe(), 131);
}


TEST(fabrik_distribution, nothing_without_targets_stops_or_accepting_consumers)
{
	two_mills_t t;
	fabrik_t* const lonely = t.w.place("Farm", koord(20, 20), 100, 0, false);
	lonely->access_ausgang()[0].amount = 500 << 10;
	lonely->verteile_waren(0);  // no target
	lonely->add_lieferziel(t.mill_a->get_pos().get_2d());
	lonely->verteile_waren(0);  // no stop
	EXPECT_EQ(lonely->get_ausgang()[0].amount, 500 << 10);
	// A target whose factory has gone is skipped.
	t.farm->remove_lieferziel(t.mill_a->get_pos().get_2d());
	t.farm->remove_lieferziel(t.mill_b->get_pos().get_2d());
	t.farm->add_lieferziel(koord(25, 3));
	t.farm->verteile_waren(0);
	EXPECT_EQ(t.farm_stock(), 1000);
}


TEST(fabrik_info, texts_of_the_window)
{
	two_mills_t t;
	cbuffer_t buf;
	fabrik_t bare(t.w.welt(), koord3d(20, 20, 0), nullptr, nullptr, 0);
	bare.connection_info_text(buf);
	EXPECT_STREQ(buf.get_str(), "");

	t.farm->verteile_waren(0);
	t.farm->connection_info_text(buf);
	std::string const text = buf.get_str();
	koord const a = t.farm->get_lieferziele()[0];
	koord const b = t.farm->get_lieferziele()[1];
	bool const a_served = t.farm->is_active_lieferziel(a);
	cbuffer_t want;
	want.printf("Abnehmer%s%s (%d,%d)%s%s (%d,%d)\n\nConnected stops\n - %s", a_served ? "\n      " : "\n   ", "Flour Mill", a.x, a.y,
	            a_served ? "\n   " : "\n      ", "Flour Mill", b.x, b.y, t.stop->get_name());
	EXPECT_EQ(text, want.get_str());

	cbuffer_t mill_text;
	t.mill_a->connection_info_text(mill_text);
	EXPECT_EQ(std::string(mill_text.get_str()).rfind("Suppliers", 0), 0u) << mill_text.get_str();

	grain_in(t.mill_a).amount = (5 << 10) + 600;  // rounds up
	grain_in(t.mill_a).in_transit = 7;
	t.mill_a->production_info_text(buf);
	std::string const production = buf.get_str();
	EXPECT_EQ(production.rfind("Durchsatz", 0), 0u) << production;
	EXPECT_NE(production.find("\n\nProduktion\n - Flour 0/"), std::string::npos) << production;
	EXPECT_NE(production.find("\n\nVerbrauch\n - Grain 6/7/"), std::string::npos) << production;
	EXPECT_NE(production.find(", 100%"), std::string::npos) << production;

	t.mill_a->set_name("Old Mill");
	EXPECT_STREQ(t.mill_a->get_name(), "Old Mill");
	t.mill_a->set_name("Flour Mill");  // the descriptor's own name: follows it again
	EXPECT_STREQ(t.mill_a->get_name(), "Flour Mill");
}


TEST(fabrik_step, passengers_and_mail_arriving_boost_production_for_a_while)
{
	factory_world_t w;
	// Demand: 2 passengers and half a bag of mail a unit of production.
	fabrik_t* const shop = w.place("Grocery", koord(10, 10), 50);
	ASSERT_EQ(shop->get_pax_arrivals().get_scaled_demand(), 100u);
	ASSERT_EQ(shop->get_mail_arrivals().get_scaled_demand(), 25u);
	sint32 const plain = shop->get_current_production();

	shop->receive_goods(warenbauer_t::passenger_goods, 50);
	EXPECT_EQ(shop->get_prodfactor_pax(), 32);  // half the demand: half the boost of 64
	shop->receive_goods(warenbauer_t::passenger_goods, 60);
	EXPECT_EQ(shop->get_prodfactor_pax(), 64);  // never more than the boost
	shop->receive_goods(warenbauer_t::mail_goods, 25);
	EXPECT_EQ(shop->get_prodfactor_mail(), 32);
	EXPECT_EQ(shop->get_prodfactor(), 256 + 64 + 32);
	EXPECT_EQ(shop->get_stat(0, FAB_STAT_PAX_BOOST), 64);
	EXPECT_EQ(shop->get_current_production(), plain * (256 + 64 + 32) / 256);

	// The arrivals age out of the window of 64 periods, and the boost with them.
	sint32 const period = (sint32)w.welt()->get_settings().get_factory_arrival_periods() * 4096;
	for (int i = 0; i < 65; i++) {
		shop->step((uint32)period);
	}
	EXPECT_EQ(shop->get_pax_arrivals().get_aggregate_arrival(), 0u);
	EXPECT_EQ(shop->get_prodfactor_pax(), 0);
	EXPECT_EQ(shop->get_prodfactor_mail(), 0);

	// A crowd beyond what one period holds ages out as well: the window
	// counts only what its period kept.
	shop->receive_goods(warenbauer_t::passenger_goods, 40000);
	shop->receive_goods(warenbauer_t::passenger_goods, 40000);
	EXPECT_EQ(shop->get_pax_arrivals().get_aggregate_arrival(), 65535u);
	EXPECT_EQ(shop->get_stat(0, FAB_STAT_PAX_ARRIVED), 110 + 80000);  // all are counted as arrived
	EXPECT_EQ(shop->get_prodfactor_pax(), 64);
	for (int i = 0; i < 65; i++) {
		shop->step((uint32)period);
	}
	EXPECT_EQ(shop->get_pax_arrivals().get_aggregate_arrival(), 0u);
	EXPECT_EQ(shop->get_pax_arrivals().get_active_slots(), 0u);
	EXPECT_EQ(shop->get_prodfactor_pax(), 0);
}


namespace {

// Two kinds of the test's own: a quarry that expands once at its 256th puff
// and a power plant that needs no goods.
struct own_kinds_t
{
	building_set_t set;
	own_kinds_t()
	{
		pak_building_t b;
		b.gtyp = 3;
		b.utyp = 4;
		pak_factory_t quarry;
		quarry.expand_probability = 10000;
		quarry.expand_minumum = 5;
		quarry.expand_times = 1;
		pak_factory_t solar;
		solar.electric_amount = 100;
		EXPECT_TRUE(set.read({ test_good_node("Stone"),
		                       factory_node(quarry, building_node(b, "Quarry", simple_tiles(1)), nullptr, {}, { product_node("Stone", 10, 256) }),
		                       factory_node(solar, building_node(b, "Solar Power Plant", simple_tiles(1)), nullptr, {}, {}) }));
	}
};

} // namespace


TEST(fabrik_step, the_256th_busy_period_grows_the_factory)
{
	own_kinds_t kinds;
	tiny_world_t world(8, 8);
	fabrik_t quarry(world.get(), koord3d(3, 3, 0), nullptr, kinds.set.factory("Quarry"), 4096);
	ware_production_t& out = quarry.access_ausgang()[0];
	for (int i = 0; i < 255; i++) {
		out.amount = 0;
		out.max_amount = 1 << 30;
		quarry.step(1025);
	}
	EXPECT_EQ(quarry.get_activity_counter(), 255);
	EXPECT_EQ(quarry.get_base_production(), 4096);
	out.amount = 0;
	quarry.step(1025);
	EXPECT_EQ(quarry.get_activity_counter(), 0);
	EXPECT_EQ(quarry.get_base_production(), 4096 + 5);
	EXPECT_EQ(quarry.get_expansion_count(), 1);
	// Expanded as often as it may: the next round leaves it.
	for (int i = 0; i < 256; i++) {
		out.amount = 0;
		out.max_amount = 1 << 30;
		quarry.step(1025);
	}
	EXPECT_EQ(quarry.get_base_production(), 4096 + 5);
}


TEST(fabrik_step, a_power_plant_without_goods_makes_power_from_nothing)
{
	own_kinds_t kinds;
	tiny_world_t world(8, 8);
	fabrik_t solar(world.get(), koord3d(3, 3, 0), nullptr, kinds.set.factory("Solar Power Plant"), 10);
	ASSERT_EQ(solar.get_scaled_electric_amount(), 100u << 12);
	solar.step(100);
	EXPECT_TRUE(solar.is_currently_producing());
	EXPECT_EQ(solar.get_power(), 100u << 12);
	EXPECT_EQ(solar.get_power(), 0u);  // handed out once
	solar.step(2000);
	EXPECT_EQ(solar.get_activity_counter(), 1);  // busy every period
	solar.recalc_factory_status();
	EXPECT_EQ(solar.get_status(), 4);
}


// Packets name their factory by its square: when it goes, its goods still
// on their way arrive at nothing, or at the factory built there since,
// which never counted them and so counts none below nothing.
TEST(fabrik_goods, goods_for_a_factory_that_went_arrive_at_its_square)
{
	factory_world_t w;
	fabrik_t* const mill = w.place("Flour Mill", koord(10, 10));
	koord const m = mill->get_pos().get_2d();
	halthandle_t const stop = w.truck_stop(koord(9, 10));
	ware_t p = packet("Grain", m, 12);
	p.set_ziel(stop);
	fabrik_t::count_in_transit(w.welt(), p, true);
	hausbauer_t::remove_building(w.welt(), w.welt()->get_spieler(1), w.welt()->lookup_kartenboden(m)->find<gebaeude_t>());
	ASSERT_EQ(fabrik_t::get_fab(w.welt(), m), nullptr);
	EXPECT_EQ(stop->starte_mit_route(p), 12u) << "arrived at nothing: gone";

	fabrik_t* const next = w.place("Flour Mill", koord(10, 10));
	ASSERT_EQ(next->get_pos().get_2d(), m);
	ware_production_t& in = grain_in(next);
	in.amount = 0;
	EXPECT_EQ(stop->starte_mit_route(p), 12u);
	EXPECT_EQ(in.amount, 12 << 10) << "the new mill takes them";
	EXPECT_EQ(in.in_transit, 0);
	EXPECT_EQ(in.get_stat(0, FAB_GOODS_STAT_IN_TRANSIT), 0);
}
