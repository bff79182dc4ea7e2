// Power lines, their nets, feeds and consumers.
#include <gtest/gtest.h>

#include <memory>

#include "besch/weg_besch.h"
#include "boden/grund.h"
#include "dataobj/dingliste.h"
#include "dataobj/powernet.h"
#include "dings/gebaeude.h"
#include "dings/leitung.h"
#include "dings/pumpe.h"
#include "dings/senke.h"
#include "dataobj/hang.h"
#include "kolfab.h"
#include "kolwerkz.h"
#include "player/spieler.h"
#include "tile_objects_fixture.h"

namespace {

// Builds power lines, feeds, consumers and factories on a small map and follows power from one
// factory to another. build() adds a line to its square and finishes it as a loaded one would be,
// after which neighbours that may link share one powernet_t. Factories have to be placed before
// the feed or consumer beside them, which looks for one when it is built. Within a step, feeds and
// consumers add to their net's next sums and read the previous ones, so power arrives one step
// after it was fed. Other tests call the share and blink arithmetic directly.
struct power_world_t : tile_objects_world_t
{
	// Held by pointer so that a factory keeps its address while the vector grows; buildings and
	// transformers refer to it by that address.
	std::vector<std::unique_ptr<fabrik_t>> factories;

	template<class T = leitung_t> T* build(sint16 x, sint16 y, spieler_t* sp = nullptr)
	{
		grund_t* const gr = world.ground(x, y);
		T* const line = new T(world.get(), gr->get_pos(), sp);
		EXPECT_TRUE(gr->obj_add(line));
		line->laden_abschliessen();
		return line;
	}

	leitung_t* line_at(sint16 x, sint16 y) const
	{
		return static_cast<leitung_t*>(world.ground(x, y)->get_leitung());
	}

	// The line is taken off its square and marked as off the map before the delete, whose
	// destructor then splits the net and corrects the links of the neighbours.
	void remove(sint16 x, sint16 y)
	{
		leitung_t* const line = line_at(x, y);
		world.ground(x, y)->obj_remove(line);
		line->set_flag(ding_t::off_map);
		delete line;
	}

	// A factory whose building stands on the square.
	fabrik_t* factory(sint16 x, sint16 y)
	{
		grund_t* const gr = world.ground(x, y);
		factories.push_back(std::make_unique<fabrik_t>(world.get(), gr->get_pos(), nullptr, nullptr, 0));
		// The building has no tile descriptor; it is there only to lead from the square to the
		// factory.
		gebaeude_t* const gb = new gebaeude_t(world.get(), gr->get_pos(), nullptr, nullptr);
		gb->set_fab(factories.back().get());
		gr->obj_add(gb);
		return factories.back().get();
	}

	// Members of this struct are destroyed before the world in its base, so without the call below
	// the factories would die while transformers still point to them.
	~power_world_t()
	{
		// The transformers refer to the factories: they go with the map first.
		world->destroy_map();
	}
};

} // namespace

TEST(powernet, sums_move_on_with_a_step_and_are_clamped)
{
	powernet_t net;
	net.add_supply(3000);
	net.add_demand(4000);
	EXPECT_EQ(net.get_supply(), 0u);
	net.step(0);  // no time passed: nothing moves
	EXPECT_EQ(net.get_supply(), 0u);
	net.step(100);
	EXPECT_EQ(net.get_supply(), 3000u);
	EXPECT_EQ(net.get_demand(), 4000u);
	// Nothing was added since the last step, so the sums fall back to 0: a supply lasts for one
	// step only.
	net.step(100);
	EXPECT_EQ(net.get_supply(), 0u);

	// 4000 times 4294967295 is about 1.7 * 10^13, more than 32 bits can hold and more than the net
	// accepts.
	for (int i = 0; i < 4000; i++) {
		net.add_supply(0xFFFFFFFFu);
	}
	net.step(1);
	EXPECT_EQ(net.get_supply(), powernet_t::max_capacity);
}

TEST(leitung, lines_link_into_one_net_and_split_at_the_middle)
{
	power_world_t w;
	spieler_t* const sp = w.world.player(2);
	leitung_t* const a = w.build(1, 1, sp);
	leitung_t* const b = w.build(2, 1, sp);
	leitung_t* const c = w.build(3, 1, sp);
	EXPECT_EQ(a->get_net(), b->get_net());
	EXPECT_EQ(b->get_net(), c->get_net());
	EXPECT_EQ(b->get_ribi(), ribi_t::east | ribi_t::west);
	EXPECT_EQ(a->get_ribi(), ribi_t::east);
	EXPECT_EQ(sp->get_maintenance(), 30);

	w.remove(2, 1);
	EXPECT_NE(a->get_net(), c->get_net());
	EXPECT_EQ(a->get_ribi(), ribi_t::none);
	EXPECT_EQ(c->get_ribi(), ribi_t::none);
	EXPECT_EQ(sp->get_maintenance(), 20);

	// Building the middle again joins both into one net; the other net goes.
	uint32 const nets = powernet_t::get_all().get_count();
	leitung_t* const m = w.build(2, 1, sp);
	EXPECT_EQ(a->get_net(), m->get_net());
	EXPECT_EQ(c->get_net(), m->get_net());
	EXPECT_EQ(powernet_t::get_all().get_count(), nets - 1);
}

TEST(leitung, a_removal_splits_a_junction_into_three_nets)
{
	power_world_t w;
	for (sint16 x = 1; x <= 5; x++) {
		w.build(x, 3);
	}
	w.build(3, 1);
	w.build(3, 2);
	w.build(3, 4);
	// The removed square is the centre of a cross. Four arms remain, each with a net of its own,
	// which the six comparisons below check pair by pair; arms of two lines must stay whole.
	w.remove(3, 3);
	powernet_t* const north = w.line_at(3, 2)->get_net();
	powernet_t* const south = w.line_at(3, 4)->get_net();
	powernet_t* const east = w.line_at(4, 3)->get_net();
	powernet_t* const west = w.line_at(2, 3)->get_net();
	EXPECT_EQ(w.line_at(3, 1)->get_net(), north);
	EXPECT_EQ(w.line_at(1, 3)->get_net(), west);
	EXPECT_EQ(w.line_at(5, 3)->get_net(), east);
	EXPECT_TRUE(north != south && north != east && north != west && south != east && south != west && east != west);
}

TEST(leitung, owners_and_slopes_decide_the_links)
{
	power_world_t w;
	leitung_t* const own = w.build(1, 1, w.world.player(2));
	leitung_t* const other = w.build(2, 1, w.world.player(3));
	EXPECT_NE(own->get_net(), other->get_net());
	leitung_t* const pub = w.build(1, 2, w.world.player(1));
	EXPECT_EQ(own->get_net(), pub->get_net());  // the public player's lines link with all

	// Slope 6 runs east-west: a line on it links only that way.
	grund_t* const slope = w.world.ground(5, 5);
	slope->set_grund_hang(6);
	EXPECT_EQ(leitung_t::ground_ribi(slope), ribi_t::east | ribi_t::west);
	slope->set_grund_hang(3);
	EXPECT_EQ(leitung_t::ground_ribi(slope), ribi_t::north | ribi_t::south);
	slope->set_grund_hang(0);
	EXPECT_EQ(leitung_t::ground_ribi(slope), ribi_t::all);
}

TEST(leitung, straight_lines_zig_zag_on_every_other_tile)
{
	power_world_t w;
	leitung_t* const a = w.build(1, 1);
	leitung_t* const b = w.build(2, 1);
	leitung_t* const c = w.build(3, 1);
	leitung_t* const end = w.build(4, 1);
	weg_besch_t const* const besch = a->get_besch();
	ASSERT_NE(besch, nullptr);
	// The number of a straight image is the sum of its directions: east 2, west 8, both 10. The
	// tile at (2,1) has the odd sum 3 and takes a diagonal image instead, while (3,1) with 4 keeps
	// the straight one.
	EXPECT_EQ(b->get_bild(), besch->get_diagonal_bild_nr(12, 0));  // x + y odd
	EXPECT_EQ(c->get_bild(), besch->get_bild_nr(10, 0));
	EXPECT_EQ(a->get_bild(), besch->get_bild_nr(2, 0));
	EXPECT_EQ(end->get_bild(), besch->get_bild_nr(8, 0));  // an end: one direction
	EXPECT_EQ(a->get_after_bild(), ding_t::IMG_NONE);
}

TEST(leitung, lines_over_ways_draw_in_front_and_slopes_use_their_image)
{
	power_world_t w;
	weg_besch_t const* const besch = leitung_t::default_besch;
	struct { waytype_t wt; ribi_t::ribi way; sint8 slope; bool over_way; uint16 bild; } const rows[] = {
		{ road_wt, ribi_t::east | ribi_t::west, 0, true, besch->get_diagonal_bild_nr(3, 0) },
		{ road_wt, ribi_t::north | ribi_t::south, 0, true, besch->get_diagonal_bild_nr(6, 0) },
		{ invalid_wt, 0, 12, false, besch->get_hang_bild_nr(12, 0) },
	};
	sint16 x = 1;
	for (auto const& r : rows) {
		grund_t* const gr = w.world.ground(x, 4);
		gr->set_grund_hang(r.slope);
		if (r.wt != invalid_wt) {
			w.lay(gr, r.wt, r.way);
		}
		leitung_t* const line = w.build(x, 4);
		EXPECT_EQ(line->is_over_way(), r.over_way) << x;
		EXPECT_EQ(r.over_way ? line->get_after_bild() : line->get_bild(), r.bild) << x;
		EXPECT_EQ(r.over_way ? line->get_bild() : line->get_after_bild(), ding_t::IMG_NONE) << x;
		// Leaves a free square between the lines, so that none links with the one before and
		// changes its image.
		x += 2;
	}
}

TEST(senke, shares_the_previous_supply_capped_at_the_demand)
{
	// The quota is supply * 32 / demand, rounded down and at most 32; the consumer gets quota *
	// asked / 32. For 1000 of 3000 that is 32000 / 3000 = 10, then 10 * 3000 / 32 = 937. For 5000
	// of 4000 the quota of 40 is cut to 32, which gives all that was asked.
	struct { uint64 supply, demand; uint32 asked, got; } const rows[] = {
		{ 3000, 4000, 4000, 3000 },  // (3000 * 32 / 4000) * 4000 / 32
		{ 5000, 4000, 4000, 4000 },  // capped
		{ 1000, 3000, 3000, 937 },   // in steps of 1/32: 10 / 32
		{ 5000, 0, 4000, 0 },        // nobody asked
		{ 16384000000000ull, 1, 0xFFFFFFFFu, 0xFFFFFFFFu },  // q * demand would overflow 64 bits
	};
	for (auto const& r : rows) {
		EXPECT_EQ(senke_t::share(r.supply, r.demand, r.asked), r.got) << r.supply << "/" << r.demand;
	}
}

TEST(senke, feeds_and_consumers_move_power_through_their_net)
{
	power_world_t w;
	spieler_t* const sp = w.world.player(2);
	fabrik_t* const plant = w.factory(1, 0);
	fabrik_t* const mill = w.factory(4, 0);
	pumpe_t* const feed = w.build<pumpe_t>(1, 1, sp);
	w.build(2, 1, sp);
	w.build(3, 1, sp);
	senke_t* const sink = w.build<senke_t>(4, 1, sp);
	ASSERT_EQ(feed->get_factory(), plant);
	ASSERT_EQ(sink->get_factory(), mill);
	EXPECT_TRUE(plant->is_transformer_connected());
	ASSERT_EQ(feed->get_net(), sink->get_net());

	// The nets step last: what feeds and consumers add here becomes visible to them only in the
	// next call.
	auto slow_step = [&](uint32 produced, uint32 demanded) {
		plant->add_power(produced);
		mill->add_power_demand(demanded);
		pumpe_t::step_all(100);
		senke_t::step_all(100);
		powernet_t::step_all(100);
	};
	// First step: no demand known yet, so nothing is delivered and the whole
	// demand is handed back.
	slow_step(3000, 4000);
	EXPECT_EQ(sink->get_delivered(), 0u);
	EXPECT_EQ(mill->get_power_demand(), 4000u);
	slow_step(3000, 4000);
	// The net now holds the first step's sums: 3000 * 32 / 4000 = 24, and 24 * 4000 / 32 = 3000.
	// The factory gets back the 1000 still lacking.
	EXPECT_EQ(sink->get_delivered(), 3000u);
	EXPECT_EQ(mill->get_power(), 3000u);
	EXPECT_EQ(mill->get_power_demand(), 1000u);

	// A feed whose factory made nothing adds nothing and shows its off image.
	slow_step(0, 4000);
	EXPECT_EQ(feed->get_fed_power(), 0u);

	// Removing the consumer tells its factory.
	w.remove(4, 1);
	EXPECT_FALSE(mill->is_transformer_connected());
}

TEST(senke, payment_once_demand_passes_4096000_in_64_bits)
{
	power_world_t w;
	sint16 const bits = w.world->get_settings().get_bits_per_month();
	ASSERT_GE(bits, 18);  // a month of 2^bits ms scales the amounts down
	spieler_t* const sp = w.world.player(2);
	fabrik_t* const plant = w.factory(1, 0);
	fabrik_t* const mill = w.factory(2, 0);
	w.build<pumpe_t>(1, 1, sp);
	senke_t* const sink = w.build<senke_t>(2, 1, sp);
	auto paid = [&] { return sp->get_finance_history_month(0, spieler_t::COST_POWERLINES); };

	// 2000 ms times 16,000,000 does not fit 32 bits; in 32 bits the demand
	// would stay below the threshold in the second step.
	uint32 const demand = 16000000u;
	for (int step = 1; step <= 2; step++) {
		plant->add_power(demand);
		mill->add_power_demand(demand);
		pumpe_t::step_all(2000);
		senke_t::step_all(2000);
		powernet_t::step_all(2000);
		if (step == 1) {
			// Nothing is delivered in the first step, so nothing is paid, even though the demand
			// has been counted.
			EXPECT_EQ(paid(), 0);
			EXPECT_EQ(sink->get_demand_acc(), 1);
		}
	}
	EXPECT_EQ(sink->get_delivered(), demand);
	// 2000 * 16000000 / 1024 = 31250000. For a month of 2^18 ms this is not scaled down further,
	// and 31250000 >> 11 gives 15258.
	EXPECT_EQ(paid(), ((2000ll * demand / 1024) >> (bits - 18)) >> 11);
	// The feed and the consumer each booked one transformer when they were built; the cost is
	// added with the sign it has in the settings.
	EXPECT_EQ(sp->get_konto() - sp->get_starting_money(), paid() + 2 * w.world->get_settings().cost_transformer);
	EXPECT_EQ(sink->get_demand_acc(), 1);
	EXPECT_EQ(sink->get_income_acc(), 0);
}

TEST(senke, blink_load_keeps_away_from_both_ends)
{
	// The load is scaled to 1024. Anything strictly between nothing and full is held within 128
	// and 896, so 100 rises to 128 and 1000 falls to 896; only 0 and a full supply reach the ends.
	EXPECT_EQ(senke_t::blink_load(100, 1024), 128u);
	EXPECT_EQ(senke_t::blink_load(1000, 1024), 896u);
	EXPECT_EQ(senke_t::blink_load(1024, 1024), 1024u);
	EXPECT_EQ(senke_t::blink_load(0, 1024), 0u);
	EXPECT_EQ(senke_t::blink_load(0xFFFFFFFFu, 0xFFFFFFFFu), 1024u);  // no 32-bit overflow
}

TEST(senke, a_consumer_without_factory_asks_to_be_deleted)
{
	power_world_t w;
	senke_t* const sink = w.build<senke_t>(5, 5);
	EXPECT_EQ(sink->get_factory(), nullptr);
	// There is no factory beside (5,5). Returning false is how the consumer asks to be deleted.
	EXPECT_FALSE(sink->sync_step(100));
}

TEST(leitung, records_round_trip_in_every_mode)
{
	power_world_t w;
	spieler_t* const sp = w.world.player(2);
	w.factory(1, 0);
	w.build<pumpe_t>(1, 1, sp);
	w.build(2, 1, sp);
	w.build<senke_t>(3, 1, sp);
	// The record holds the net's number, which a reloaded net keeps, never an address.
	grund_t* const mid = w.world.ground(2, 1);
	std::string const path = loadsave_test::temp_path("net_number");
	write_stream(path, loadsave_t::binary, "0.112.4", [&](loadsave_t* f) {
		const_cast<dingliste_t&>(mid->get_objlist()).rdwr(w.world.get(), f, mid->get_pos());
	});
	read_stream(path, [&](loadsave_t* f) {
		uint8 count = 0;
		// The record is read by hand here, so the order matters: count, object id, three bytes
		// common to all objects, then the net's number.
		sint8 base[3];
		uint32 number = 0;
		f->rdwr_i8(count);
		EXPECT_EQ(f->rd_obj_id(), ding_t::leitung);
		for (sint8& b : base) {
			f->rdwr_i8(b);
		}
		f->rdwr_i32(number);
		EXPECT_EQ(number, w.line_at(2, 1)->get_net()->get_id());
	});
	for (sint16 x = 1; x <= 3; x++) {
		expect_objlist_round_trip(w.world, w.world.ground(x, 1), "0.112.4", [&](grund_t* gr) {
			leitung_t* const line = static_cast<leitung_t*>(gr->get_leitung());
			ASSERT_NE(line, nullptr);
			EXPECT_EQ(line->get_player_nr(), 2);
			EXPECT_STREQ(line->get_besch()->get_name(), "Powerline");
		});
	}
	// Reloading the three squares one after the other must not leave the feed and the consumer on
	// different nets.
	EXPECT_EQ(w.line_at(1, 1)->get_net(), w.line_at(3, 1)->get_net());
}

// A line whose ground is reshaped may link with lines it did not link with
// before: they share its net at once, as a loaded game would make them, and
// the links show.
TEST(leitung, lines_newly_linked_by_reshaping_join_its_net)
{
	power_world_t w;
	spieler_t* const sp = w.world.player(2);
	grund_t* const gr = w.world.ground(3, 3);
	gr->set_grund_hang(hang_from_ribi(ribi_t::north));
	leitung_t* const north = w.build(3, 2, sp);
	leitung_t* const end = w.build(3, 3, sp);
	leitung_t* const west = w.build(2, 3, sp);
	ASSERT_EQ(end->get_net(), north->get_net());
	ASSERT_NE(end->get_net(), west->get_net());  // the slope runs north-south
	// Lowering makes the slope flat, which opens all four directions. No line is built or finished
	// again after this, so the change of ground itself has to merge the nets and renew the links
	// on both sides.
	ASSERT_EQ(wkz_setslope_t::set_slope(w.world.get(), sp, gr->get_pos(), wkz_setslope_t::SLOPE_DOWN), nullptr);
	ASSERT_EQ(gr->get_grund_hang(), 0);
	EXPECT_EQ(west->get_net(), end->get_net());
	EXPECT_EQ(north->get_net(), end->get_net());
	EXPECT_EQ(end->get_ribi(), ribi_t::north | ribi_t::west);
	EXPECT_EQ(west->get_ribi(), ribi_t::east);
}
