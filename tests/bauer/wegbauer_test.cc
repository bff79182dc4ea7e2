// The way builder object: options, the step test, route searches, straight
// routes, slopes, the cost estimate and building roads and other ways.
#include <gtest/gtest.h>

#include "bauer/fluss_fahrer.h"
#include "boden/brueckenboden.h"
#include "boden/monorailboden.h"
#include "boden/tunnelboden.h"
#include "dataobj/fahrer.h"
#include "dataobj/hang.h"
#include "dataobj/route.h"
#include "dataobj/scenario.h"
#include "dataobj/scenario_forbidden.h"
#include "dings/bruecke.h"
#include "dings/label.h"
#include "dings/leitung.h"
#include "dings/tunnel.h"
#include "dings/senke.h"
#include "dings/wayobj.h"
#include "boden/wege/weg.h"
#include "gui/news_sink.h"
#include "kolmenu_two_click.h"
#include "kolmesg.h"
#include "wegbauer_fixture.h"
#include "../besch/pak_test_support.h"

#include <functional>
#include <string>
#include <vector>

namespace {

struct recording_news_t : news_sink_t
{
	std::vector<std::string> shown;
	recording_news_t() { news_sink_t::set(this); }
	~recording_news_t() override { news_sink_t::set(nullptr); }
	void timed_news(char const* key) override { shown.push_back(key); }
};

// A drag whose preview stands one level above its end, as an elevated way's
// does: a ground of this copy alone.
class elevated_preview_t : public two_click_werkzeug_t
{
public:
	elevated_preview_t() : two_click_werkzeug_t(GENERAL_TOOL | 30) { flags = WFL_LOCAL; }

protected:
	uint8 classify_pos(karte_t*, spieler_t*, koord3d const&, char const*&, koord3d const&) override { return RATE_PAIR; }
	char const* perform_work(karte_t*, spieler_t*, koord3d const&, koord3d const&) override { return nullptr; }
	void mark_tiles(karte_t* welt, spieler_t*, koord3d const&, koord3d const& end) override
	{
		grund_t const* const below = welt->lookup_kartenboden(end.get_2d());
		grund_t* const gr = new monorailboden_t(welt, below->get_pos() + koord3d(0, 0, 1), below->get_grund_hang());
		welt->access(end.get_2d())->boden_hinzufuegen(gr);
		add_preview_marker(welt, gr, 0xFFFF, 0xFFFF);
	}
};

// The cost of building the route now, as the player's construction account sees it.
sint64 build_and_measure(wegbauer_t& bauer, spieler_t* sp)
{
	sint64 const before = sp->get_construction_total();
	bauer.baue();
	return sp->get_construction_total() - before;
}

} // namespace

TEST(wegbauer, a_new_builder_and_its_options)
{
	wegbauer_world_t w;
	wegbauer_t bauer(w.world.get(), w.player());
	EXPECT_EQ(bauer.get_build_type(), wegbauer_t::road);
	EXPECT_EQ(bauer.get_maximum(), 2000u);
	EXPECT_EQ(bauer.get_count(), 0u);
	EXPECT_FALSE(bauer.get_keep_existing_ways() || bauer.get_keep_existing_faster_ways() ||
	             bauer.get_keep_city_roads() || bauer.get_build_sidewalk());

	bauer.set_keep_existing_faster_ways(true);
	bauer.set_keep_existing_ways(true);
	EXPECT_TRUE(bauer.get_keep_existing_ways());
	EXPECT_FALSE(bauer.get_keep_existing_faster_ways());
	bauer.set_keep_existing_faster_ways(true);
	EXPECT_FALSE(bauer.get_keep_existing_ways());

	// Routes for nobody use neither bridges nor tunnels.
	wegbauer_t nobody(w.world.get(), nullptr);
	nobody.route_fuer(wegbauer_t::road, w.road, w.tunnel, w.bridge);
	EXPECT_EQ(nobody.get_besch(), w.road);
	EXPECT_EQ(nobody.get_bruecke_besch(), nullptr);
	EXPECT_EQ(nobody.get_tunnel_besch(), nullptr);
	EXPECT_TRUE(w.data.log.contains("bruecke_besch=NULL, tunnel_besch=NULL"));
}


TEST(wegbauer, ways_are_ordered_by_speed_date_and_name)
{
	wegbauer_world_t w;
	EXPECT_TRUE(wegbauer_t::compare_ways(w.gravel, w.road));   // 60 before 120 km/h
	EXPECT_FALSE(wegbauer_t::compare_ways(w.road, w.gravel));
	EXPECT_FALSE(wegbauer_t::compare_ways(w.road, w.road));
}


TEST(wegbauer, step_costs_and_refusals)
{
	wegbauer_world_t w;
	settings_t const& s = w->get_settings();
	w.build(5, 5, w.road, ribi_t::east | ribi_t::west, w.player());
	w.build(10, 5, w.road, ribi_t::west, w.player());                 // a road's end
	w.build(12, 5, w.road, ribi_t::north | ribi_t::east, w.player());  // a bend
	w.make_water(9, 9);
	w.build(7, 5, w.road, ribi_t::east | ribi_t::west, w.player());
	w.build(7, 5, w.tram, ribi_t::east | ribi_t::west, w.player());  // a tram line in the street
	w.raise(13, 12, 14, 13);  // (12, 12) rises to the east onto the plateau
	struct step_case_t
	{
		char const* what;
		wegbauer_t::build_type_t type;
		weg_besch_t const* besch;
		koord from, to;
		bool allowed;
		sint32 cost;
	};
	step_case_t const cases[] = {
		{ "road onto open land", wegbauer_t::road, w.road, koord(3, 3), koord(4, 3), true, s.way_straight },
		{ "road onto a road", wegbauer_t::road, w.road, koord(4, 5), koord(5, 5), true, 0 },
		{ "road onto water", wegbauer_t::road, w.road, koord(9, 8), koord(9, 9), false, 0 },
		{ "track onto open land", wegbauer_t::track, w.rail, koord(3, 3), koord(4, 3), true, s.way_straight + 1 },
		{ "track across a road", wegbauer_t::track, w.rail, koord(5, 4), koord(5, 5), true, s.way_straight + 1 + 4 },
		{ "track along a road", wegbauer_t::track, w.rail, koord(4, 5), koord(5, 5), false, 0 },
		{ "canal over dry land", wegbauer_t::water, w.canal, koord(3, 3), koord(4, 3), true, s.way_leaving_road },
		{ "canal into water", wegbauer_t::water, w.canal, koord(9, 8), koord(9, 9), true, s.way_straight },
		{ "river into water", wegbauer_t::river, w.brook, koord(9, 8), koord(9, 9), true, 1 },
		{ "river uphill onto land", wegbauer_t::river, w.brook, koord(12, 12), koord(13, 12), false, 0 },
		{ "road onto a street with a tram line", wegbauer_t::road, w.road, koord(6, 5), koord(7, 5), true, 4 },
		{ "power line across a road", wegbauer_t::powerline, w.power, koord(5, 4), koord(5, 5), true,
		  s.way_straight + s.way_double_curve + 8 },
		{ "power line along a road", wegbauer_t::powerline, w.power, koord(4, 5), koord(5, 5), false, 0 },
		{ "power line over a road's end", wegbauer_t::powerline, w.power, koord(10, 4), koord(10, 5), false, 0 },
		{ "power line over a bend", wegbauer_t::powerline, w.power, koord(12, 6), koord(12, 5), false, 0 },
		{ "runway on flat land", wegbauer_t::air, w.road, koord(3, 3), koord(4, 3), true, s.way_straight },
	};
	for (step_case_t const& c : cases) {
		wegbauer_t bauer(w.world.get(), w.player());
		bauer.route_fuer(c.type, c.besch);
		sint32 cost = -1;
		bool const allowed = bauer.is_allowed_step(w.ground(c.from.x, c.from.y), w.ground(c.to.x, c.to.y), &cost);
		EXPECT_EQ(allowed, c.allowed) << c.what;
		if (c.allowed) {
			EXPECT_EQ(cost, c.cost) << c.what;
		}
	}
	// Another player's way is crossed only by the public player or its owner.
	wegbauer_t stranger(w.world.get(), w.other());
	stranger.route_fuer(wegbauer_t::track, w.rail);
	sint32 cost = 0;
	EXPECT_FALSE(stranger.is_allowed_step(w.ground(5, 4), w.ground(5, 5), &cost));
	wegbauer_t publik(w.world.get(), w.publik());
	publik.route_fuer(wegbauer_t::track, w.rail);
	EXPECT_TRUE(publik.is_allowed_step(w.ground(5, 4), w.ground(5, 5), &cost));
}


TEST(wegbauer, a_river_flows_only_downhill)
{
	wegbauer_world_t w;
	w.raise(6, 6, 7, 7);
	wegbauer_t bauer(w.world.get(), nullptr);
	bauer.route_fuer(wegbauer_t::river, w.brook);
	sint32 cost = 0;
	grund_t const* const top = w.ground(6, 6);
	grund_t const* const slope = w.ground(5, 6);
	ASSERT_EQ(top->get_hoehe(), 1);
	EXPECT_TRUE(bauer.is_allowed_step(top, top, &cost));
	EXPECT_FALSE(bauer.is_allowed_step(w.ground(4, 6), slope, &cost) && slope->get_hoehe() > 0);
	EXPECT_FALSE(bauer.is_allowed_step(slope, top, &cost)) << "uphill onto land";
	EXPECT_TRUE(bauer.is_allowed_step(top, slope, &cost));
	EXPECT_GE(cost, 10 + 10 * w->get_settings().way_slope) << "a slope costs ten surcharges";
}


TEST(wegbauer, check_slope_refuses_crossing_a_slope)
{
	wegbauer_world_t w;
	w.raise(6, 6, 7, 7);
	grund_t const* const slope = w.ground(5, 6);  // rises to the east
	ASSERT_NE(slope->get_grund_hang(), 0);
	EXPECT_TRUE(wegbauer_t::check_slope(w.ground(4, 6), slope));
	EXPECT_FALSE(wegbauer_t::check_slope(w.ground(5, 5), slope)) << "across the slope";
	EXPECT_TRUE(wegbauer_t::check_slope(slope, slope));
}

// ---- route search ----

TEST(wegbauer, a_straight_road_over_flat_land)
{
	wegbauer_world_t w;
	wegbauer_t bauer(w.world.get(), w.player());
	bauer.route_fuer(wegbauer_t::road, w.road);
	bauer.calc_route(w.at(2, 3), w.at(10, 3));
	ASSERT_EQ(bauer.get_count(), 9u);
	// The reverse search wins a tie: the route runs from the start back to the end.
	EXPECT_EQ(bauer.get_route()[0], w.at(2, 3));
	EXPECT_EQ(bauer.get_route()[8], w.at(10, 3));
	for (koord3d const& k : bauer.get_route()) {
		EXPECT_EQ(k.y, 3);
	}
	EXPECT_EQ(bauer.calc_costs(), 9 * (sint64)w.road->get_preis());
}


TEST(wegbauer, routes_go_around_water_and_other_players_ways)
{
	wegbauer_world_t w;
	for (sint16 y = 0; y <= 8; y++) {
		w.make_water(6, y);  // a lake the route must pass in the south
	}
	for (sint16 x = 8; x <= 12; x++) {
		w.build(x, 6, w.rail, ribi_t::east | ribi_t::west, w.other());
	}
	wegbauer_t bauer(w.world.get(), w.player());
	bauer.route_fuer(wegbauer_t::road, w.road);
	bauer.calc_route(w.at(2, 4), w.at(10, 4));
	ASSERT_GT(bauer.get_count(), 1u);
	EXPECT_TRUE(route_is_connected(bauer.get_route()));
	bool passes_south = false;
	for (koord3d const& k : bauer.get_route()) {
		grund_t const* const gr = w->lookup(k);
		EXPECT_FALSE(gr->ist_wasser()) << k.get_str();
		EXPECT_FALSE(gr->hat_weg(track_wt)) << "another player's track is not crossed";
		passes_south |= k.x == 6 && k.y > 8;
	}
	EXPECT_TRUE(passes_south);
	// The estimate counts every tile; building books it.
	sint64 const estimate = bauer.calc_costs();
	EXPECT_EQ(estimate, (sint64)bauer.get_count() * w.road->get_preis());
	EXPECT_EQ(build_and_measure(bauer, w.player()), -estimate);
}


TEST(wegbauer, failed_searches_leave_no_route)
{
	wegbauer_world_t w;
	for (sint16 y = 0; y < 16; y++) {
		w.make_water(8, y);  // the map is cut in two
	}
	wegbauer_t bauer(w.world.get(), w.player());
	bauer.route_fuer(wegbauer_t::road, w.road);
	bauer.calc_route(w.at(2, 4), w.at(12, 4));
	EXPECT_EQ(bauer.get_count(), 0u) << "no bridge descriptor";

	bauer.calc_route(w.at(3, 3), w.at(3, 3));
	EXPECT_EQ(bauer.get_count(), 0u) << "a start that is its own end";

	bauer.set_maximum(5);
	bauer.calc_route(w.at(1, 1), w.at(1, 12));
	EXPECT_EQ(bauer.get_count(), 0u) << "dearer than the limit";
}


TEST(wegbauer, a_road_of_twenty_one_squares)
{
	wegbauer_world_t w(32);
	wegbauer_t bauer(w.world.get(), w.player());
	bauer.route_fuer(wegbauer_t::road, w.road);
	bauer.calc_route(w.at(5, 5), w.at(25, 5));
	ASSERT_EQ(bauer.get_count(), 21u);
	bauer.baue();
	for (sint16 x = 4; x <= 26; x++) {
		EXPECT_EQ(w.ground(x, 5)->hat_weg(road_wt), x >= 5 && x <= 25) << x;
	}
	EXPECT_EQ(w.ground(5, 5)->get_weg_ribi_unmasked(road_wt), ribi_t::east);
	EXPECT_EQ(w.ground(15, 5)->get_weg_ribi_unmasked(road_wt), ribi_t::east | ribi_t::west);
	EXPECT_EQ(w.ground(25, 5)->get_weg_ribi_unmasked(road_wt), ribi_t::west);
}


TEST(wegbauer, a_pool_too_small_for_one_expansion_fails_like_the_step_limit)
{
	// Another player's track blocks the way east, so the ground before it
	// offers eight bridges at once besides its two side steps: some step limit
	// falls in that expansion, which then needs more nodes than the pool
	// holds beyond the limit.
	bool refused = false;
	for (sint32 limit = 1; limit <= 40; limit++) {
		route_t::free_pools();
		wegbauer_world_t w(24);
		w->get_settings().set_max_route_steps(limit);
		for (sint16 y = 0; y < 24; y++) {
			w.build(6, y, w.rail, ribi_t::north | ribi_t::south, w.other());
		}
		w.build(4, 5, w.road, ribi_t::east, w.player());
		w.build(5, 5, w.road, ribi_t::east | ribi_t::west, w.player());
		wegbauer_t bauer(w.world.get(), w.player());
		bauer.route_fuer(wegbauer_t::road, w.road, nullptr, w.bridge);
		log_capture_t log;
		bauer.calc_route(w.at(4, 5), w.at(20, 5));
		EXPECT_EQ(route_t::get_nesting(), 0u) << limit;
		if (bauer.get_count() == 0) {
			refused = true;
			EXPECT_TRUE(log.contains("in route (too long/complex)")) << limit;
			EXPECT_TRUE(bauer.get_terraform_index().empty());
		}
		else {
			EXPECT_TRUE(route_is_connected(bauer.get_route())) << limit;
		}
	}
	EXPECT_TRUE(refused);
	route_t::free_pools();
}


namespace {

// Drives on roads at cost 1 a tile; a hook runs inside the search.
struct hook_driver_t : fahrer_t
{
	koord3d goal = koord3d::invalid;
	std::function<void()> on_cost;

	bool ist_befahrbar(grund_t const* gr) const override { return gr->hat_weg(road_wt); }
	ribi_t::ribi get_ribi(grund_t const* gr) const override { return gr->get_weg_ribi(road_wt); }
	waytype_t get_waytype() const override { return road_wt; }
	int get_kosten(grund_t const*, sint32, koord) const override
	{
		if (on_cost) {
			on_cost();
		}
		return 1;
	}
	bool ist_ziel(grund_t const* gr, grund_t const*) const override { return gr->get_pos() == goal; }
};

} // namespace

TEST(wegbauer, a_search_nested_in_a_vehicle_search_gets_its_own_pool)
{
	// A step run from inside a vehicle's search (the interrupt check) may
	// set up a way builder; neither search may disturb the other.
	wegbauer_world_t w;
	for (sint16 x = 1; x <= 6; x++) {
		w.build(x, 1, w.road, x == 1 ? ribi_t::east : x == 6 ? ribi_t::west : ribi_t::east | ribi_t::west, w.player());
	}
	wegbauer_t bauer(w.world.get(), w.player());
	bauer.route_fuer(wegbauer_t::road, w.road);
	hook_driver_t driver;
	int calls = 0;
	driver.on_cost = [&] {
		if (calls++ == 2) {
			EXPECT_EQ(route_t::get_nesting(), 1u);
			bauer.calc_route(w.at(2, 8), w.at(9, 8));
			EXPECT_EQ(route_t::get_nesting(), 1u);
		}
	};
	route_t r;
	ASSERT_EQ(r.calc_route(w.world.get(), w.at(1, 1), w.at(6, 1), &driver, 100, 1), route_t::route_found);
	EXPECT_EQ(r.get_count(), 6u);
	EXPECT_EQ(bauer.get_count(), 8u);
	EXPECT_EQ(route_t::get_nesting(), 0u);
}


TEST(wegbauer, curves_cost_by_the_two_step_direction)
{
	wegbauer_world_t w;
	settings_t const& s = w->get_settings();
	wegbauer_t bauer(w.world.get(), w.player());
	bauer.route_fuer(wegbauer_t::road, w.road);
	// Walls of another player's track leave one L-shaped way from (2,2) east to (8,2), then south to (8,8).
	for (sint16 x = 1; x <= 9; x++) {
		for (sint16 y : { 1, 3 }) {
			if (!(x == 8 && y == 3)) {
				w.build(x, y, w.rail, ribi_t::north, w.other());
			}
		}
	}
	for (sint16 y = 3; y <= 9; y++) {
		w.build(7, y, w.rail, ribi_t::north, w.other());
		w.build(9, y, w.rail, ribi_t::north, w.other());
	}
	bauer.calc_route(w.at(2, 2), w.at(8, 8));
	ASSERT_EQ(bauer.get_count(), 13u);
	// Twelve straight steps and one turn in the middle of the route.
	sint64 const expected = 12 * s.way_straight + 2 * s.way_curve + s.way_double_curve;
	wegbauer_t probe(w.world.get(), w.player());
	probe.route_fuer(wegbauer_t::road, w.road);
	// The limit stops the expansion of dearer nodes; the end is reached from
	// a node of one step less.
	probe.set_maximum((uint32)expected - 2);
	probe.calc_route(w.at(2, 2), w.at(8, 8));
	EXPECT_EQ(probe.get_count(), 0u) << "the route costs more than " << expected - 1;
	probe.set_maximum((uint32)expected - 1);
	probe.calc_route(w.at(2, 2), w.at(8, 8));
	EXPECT_EQ(probe.get_count(), 13u);
}


TEST(wegbauer, routes_climb_slopes_only_along_them)
{
	wegbauer_world_t w;
	w.raise(4, 2, 11, 12);  // a plateau one level up
	wegbauer_t bauer(w.world.get(), w.player());
	bauer.route_fuer(wegbauer_t::road, w.road);
	bauer.calc_route(w.at(1, 7), w.at(8, 7));
	koord3d_vector_t const& route = bauer.get_route();
	ASSERT_GT(bauer.get_count(), 1u);
	EXPECT_EQ(route[0], w.at(1, 7));
	EXPECT_EQ(route.back(), w.at(8, 7));
	EXPECT_EQ(route.back().z, 1) << "the end on the plateau";
	for (uint32 i = 1; i < route.get_count(); i++) {
		EXPECT_TRUE(wegbauer_t::check_slope(w->lookup(route[i - 1]), w->lookup(route[i]))) << i;
	}
	bauer.baue();
	grund_t const* const ramp = w.ground(3, 7);
	ASSERT_TRUE(ramp->hat_weg(road_wt));
	EXPECT_EQ(ramp->get_weg(road_wt)->get_ribi_unmasked(), ribi_t::east | ribi_t::west);
}


TEST(wegbauer, terraforming_makes_a_step_across_a_slope)
{
	wegbauer_world_t w;
	w.raise(4, 4, 11, 11);
	grund_t const* const side = w.ground(3, 6);  // rises to the east
	grund_t const* const corner = w.ground(3, 3);
	wegbauer_t bauer(w.world.get(), w.player());
	bauer.route_fuer(wegbauer_t::road, w.road);
	sint8 nf = 0;
	sint8 nt = 0;
	struct shape_case_t
	{
		char const* what;
		grund_t const* from;
		grund_t const* to;
		bool possible;
	} const cases[] = {
		{ "two flat grounds", w.ground(1, 1), w.ground(2, 1), false },
		{ "a slope beside flat land", w.ground(3, 5), side, true },
		{ "a corner slope", w.ground(2, 3), corner, true },
	};
	for (shape_case_t const& c : cases) {
		EXPECT_EQ(bauer.terraform_slopes(c.from, c.to), c.possible) << c.what;
		EXPECT_EQ(bauer.terraform_slopes(c.from, c.to, &nf, &nt), c.possible) << c.what;
	}

	// Along the foot of the slope the route is reshaped.
	bauer.route_fuer(wegbauer_t::road | wegbauer_t::terraform_flag, w.road);
	bauer.calc_straight_route(w.at(3, 5), w.at(3, 9));
	ASSERT_EQ(bauer.get_count(), 5u);
	EXPECT_FALSE(bauer.get_terraform_index().empty());
	// Each step turns both its slopes into three raised corners: the tiles
	// go up one level, flat, and a tile shared by two steps is paid once.
	sint64 const estimate = bauer.calc_costs();
	// A marker on a square that goes up goes up with it, and keeps its text.
	grund_t* const marked = w.ground(3, 7);
	marked->obj_add(new label_t(w.world.get(), marked->get_pos(), nullptr, "Hill"));
	sint64 const reshaping = -w->get_settings().cost_set_slope;
	ASSERT_GT(reshaping, 0);
	EXPECT_EQ(estimate, 5 * (sint64)w.road->get_preis() + 5 * reshaping);
	sint64 const booked = build_and_measure(bauer, w.player());
	EXPECT_EQ(booked, -estimate);
	for (sint16 y = 5; y <= 9; y++) {
		grund_t const* const gr = w.ground(3, y);
		EXPECT_TRUE(gr->hat_weg(road_wt)) << y;
		EXPECT_EQ(gr->get_grund_hang(), 0) << y;
		EXPECT_EQ(gr->get_hoehe(), 1) << y;
		// The corner heights follow: the square's own grid point is raised too.
		EXPECT_EQ(w->lookup_hgt(koord(3, y)), 1) << y;
	}
	ASSERT_NE(marked->find<label_t>(), nullptr);
	EXPECT_EQ(marked->find<label_t>()->get_pos(), marked->get_pos());
	EXPECT_STREQ(marked->get_text(), "Hill");
}

// A player's preview of an elevated way stands on his copy of a network game
// alone: the reshaping of a route that every copy searches (a computer
// player's) must not see it.
TEST(wegbauer, a_preview_above_a_slope_keeps_no_copy_from_reshaping_it)
{
	wegbauer_world_t w;
	w.raise(4, 4, 11, 11);
	elevated_preview_t preview;
	preview.init(w.world.get(), w.other());
	preview.move(w.world.get(), w.other(), 1, w.at(1, 1));
	preview.move(w.world.get(), w.other(), 1, w.at(3, 7));
	ASSERT_TRUE(two_click_werkzeug_t::is_preview_ground(w->lookup(w.at(3, 7) + koord3d(0, 0, 1))));
	wegbauer_t bauer(w.world.get(), w.player());
	bauer.route_fuer(wegbauer_t::road | wegbauer_t::terraform_flag, w.road);
	EXPECT_TRUE(bauer.terraform_slopes(w.ground(3, 6), w.ground(3, 7)));
	bauer.calc_straight_route(w.at(3, 5), w.at(3, 9));
	ASSERT_EQ(bauer.get_count(), 5u);
	// Building raises the squares into the preview's level: the preview goes
	// first, and the player's drag keeps its start.
	bauer.baue();
	for (sint16 y = 5; y <= 9; y++) {
		EXPECT_EQ(w.ground(3, y)->get_hoehe(), 1) << y;
		EXPECT_EQ(w->access(3, y)->get_boden_count(), 1) << y;
	}
	EXPECT_TRUE(preview.get_preview_markers().empty());
	EXPECT_FALSE(preview.is_awaiting_start());
	preview.exit(w.world.get(), w.other());
}

// ---- straight routes ----

TEST(wegbauer, straight_routes_walk_a_staircase)
{
	wegbauer_world_t w;
	wegbauer_t bauer(w.world.get(), w.player());
	bauer.route_fuer(wegbauer_t::road, w.road);
	bauer.calc_straight_route(w.at(2, 2), w.at(5, 4));
	koord3d_vector_t const& route = bauer.get_route();
	ASSERT_EQ(route.get_count(), 6u);
	// Along x on equal distances, otherwise along the longer distance.
	koord const expected[] = { koord(2, 2), koord(3, 2), koord(4, 2), koord(4, 3), koord(5, 3), koord(5, 4) };
	for (uint32 i = 0; i < 6; i++) {
		EXPECT_EQ(route[i].get_2d(), expected[i]) << i;
	}
	bauer.calc_straight_route(w.at(3, 3), w.at(3, 3));
	EXPECT_EQ(bauer.get_count(), 1u) << "one position: no route";

	// The walk from the start fails at the water; the walk back from the
	// end goes the other way round the staircase.
	w.make_water(4, 2);
	wegbauer_t other(w.world.get(), w.player());
	other.route_fuer(wegbauer_t::road, w.road);
	other.calc_straight_route(w.at(2, 2), w.at(5, 4));
	ASSERT_EQ(other.get_count(), 6u);
	EXPECT_EQ(other.get_route()[0], w.at(5, 4));
	EXPECT_EQ(other.get_route()[3].get_2d(), koord(3, 3));
	w.make_water(3, 3);
	other.calc_straight_route(w.at(2, 2), w.at(5, 4));
	EXPECT_EQ(other.get_count(), 0u);
}

// A builder asked again (a computer player joins both ends of a line with
// one): a straight route that cannot start leaves no route, not the last one.
TEST(wegbauer, a_straight_route_that_cannot_start_forgets_the_last_route)
{
	wegbauer_world_t w;
	w.make_water(7, 7);
	wegbauer_t bauer(w.world.get(), w.player());
	bauer.route_fuer(wegbauer_t::road, w.road);
	bauer.calc_straight_route(w.at(2, 2), w.at(5, 2));
	ASSERT_EQ(bauer.get_count(), 4u);
	bauer.calc_straight_route(w.at(7, 7), w.at(7, 10));
	EXPECT_EQ(bauer.get_count(), 0u) << "the road may neither start nor end on the water";
}

TEST(wegbauer, runways_run_straight_and_keep_off_the_map_edge)
{
	wegbauer_world_t w;
	recording_news_t news;
	wegbauer_t bauer(w.world.get(), w.player());
	bauer.route_fuer(wegbauer_t::air, w.runway);
	bauer.calc_route(w.at(5, 8), w.at(10, 8));
	ASSERT_EQ(bauer.get_count(), 6u);
	EXPECT_EQ(bauer.get_route()[0], w.at(5, 8)) << "from start to end";
	bauer.baue();
	EXPECT_TRUE(w.ground(7, 8)->hat_weg(air_wt));

	bauer.calc_route(w.at(5, 5), w.at(10, 7));
	EXPECT_EQ(bauer.get_count(), 0u) << "not along one row or column";
	// A full crossing is allowed, a T-junction with the runway is not.
	bauer.calc_straight_route(w.at(7, 5), w.at(7, 10));
	EXPECT_EQ(bauer.get_count(), 6u);
	bauer.calc_straight_route(w.at(7, 5), w.at(7, 8));
	EXPECT_EQ(bauer.get_count(), 0u);
	bauer.calc_straight_route(w.at(10, 6), w.at(10, 10));
	EXPECT_EQ(bauer.get_count(), 0u) << "nor through its end from the side";
	// A taxiway joins the runway at 7,8: the runway can still be built anew
	// along itself (a better kind), whole or in part, across that junction.
	w.ground(7, 8)->get_weg(air_wt)->ribi_add(ribi_t::north);
	bauer.calc_straight_route(w.at(5, 8), w.at(10, 8));
	EXPECT_EQ(bauer.get_count(), 6u);
	bauer.calc_straight_route(w.at(9, 8), w.at(6, 8));
	EXPECT_EQ(bauer.get_count(), 4u);
	// Another joins it at its end: the runway can be built on from there.
	w.ground(10, 8)->get_weg(air_wt)->ribi_add(ribi_t::south);
	bauer.calc_straight_route(w.at(10, 8), w.at(8, 8));
	EXPECT_EQ(bauer.get_count(), 3u);
	bauer.calc_straight_route(w.at(10, 6), w.at(10, 10));
	EXPECT_EQ(bauer.get_count(), 0u) << "but not across from the side of the taxiway";
	bauer.calc_straight_route(w.at(7, 5), w.at(7, 10));
	EXPECT_EQ(bauer.get_count(), 6u) << "crossing there as before";

	EXPECT_TRUE(news.shown.empty());
	bauer.calc_route(w.at(2, 12), w.at(9, 12));
	EXPECT_EQ(bauer.get_count(), 0u);
	ASSERT_EQ(news.shown.size(), 1u);
	EXPECT_EQ(news.shown[0], "Zu nah am Kartenrand");
	// Another player's copy refuses the same runway (copies of a network
	// game must agree), but only the player at the screen is told.
	ASSERT_NE(w->get_active_player(), w.other());
	wegbauer_t computer(w.world.get(), w.other());
	computer.route_fuer(wegbauer_t::air, w.runway);
	computer.calc_route(w.at(2, 12), w.at(9, 12));
	EXPECT_EQ(computer.get_count(), 0u);
	EXPECT_EQ(news.shown.size(), 1u);
}

// ---- building ----

TEST(wegbauer, building_a_road_books_cost_and_maintenance)
{
	wegbauer_world_t w;
	spieler_t* const sp = w.player();
	wegbauer_t bauer(w.world.get(), sp);
	bauer.route_fuer(wegbauer_t::road, w.road);
	bauer.calc_route(w.at(2, 2), w.at(2, 6));
	sint64 const maintenance = sp->get_maintenance();
	EXPECT_EQ(build_and_measure(bauer, sp), -5 * (sint64)w.road->get_preis());
	EXPECT_EQ(sp->get_maintenance() - maintenance, 5 * (sint64)w.road->get_wartung());
	EXPECT_EQ(w.ground(2, 2)->get_weg(road_wt)->get_ribi_unmasked(), ribi_t::south);
	EXPECT_EQ(w.ground(2, 4)->get_weg(road_wt)->get_ribi_unmasked(), ribi_t::north | ribi_t::south);
	EXPECT_EQ(w.ground(2, 4)->get_weg(road_wt)->get_besitzer(), sp);
	EXPECT_EQ(sp->get_undo_tiles().get_count(), 5u) << "every new tile can be undone";
	EXPECT_EQ(sp->get_last_built_waytype(), road_wt);
	w.other()->record_undo_tile(w.at(1, 1));
	EXPECT_EQ(w.other()->get_undo_tiles().get_count(), 0u) << "no record started yet";

	// The same road again costs nothing; a route of one position builds nothing.
	bauer.calc_route(w.at(2, 2), w.at(2, 6));
	EXPECT_EQ(bauer.calc_costs(), 0);
	EXPECT_EQ(build_and_measure(bauer, sp), 0);
	EXPECT_EQ(sp->get_undo_tiles().get_count(), 0u) << "a new record, and no new tile";
	bauer.calc_straight_route(w.at(8, 8), w.at(8, 8));
	bauer.baue();
	EXPECT_FALSE(w.ground(8, 8)->hat_wege());
}


TEST(wegbauer, replacing_ways_and_what_stays)
{
	wegbauer_world_t w;
	spieler_t* const sp = w.player();
	for (sint16 y = 2; y <= 4; y++) {
		w.build(3, y, w.road, ribi_t::north | ribi_t::south, sp);
	}
	wegbauer_t bauer(w.world.get(), sp);
	bauer.route_fuer(wegbauer_t::road, w.gravel);
	bauer.calc_straight_route(w.at(3, 2), w.at(3, 4));
	EXPECT_EQ(bauer.calc_costs(), 3 * (sint64)w.road->get_preis()) << "the dearer price of the two";
	bauer.set_keep_existing_faster_ways(true);
	EXPECT_EQ(bauer.calc_costs(), 0);
	EXPECT_EQ(build_and_measure(bauer, sp), 0);
	EXPECT_EQ(w.ground(3, 3)->get_weg(road_wt)->get_besch(), w.road);

	bauer.set_keep_existing_faster_ways(false);
	sint64 const maintenance = sp->get_maintenance();
	EXPECT_EQ(build_and_measure(bauer, sp), -3 * (sint64)w.road->get_preis());
	EXPECT_EQ(w.ground(3, 3)->get_weg(road_wt)->get_besch(), w.gravel);
	EXPECT_EQ(sp->get_maintenance() - maintenance, 3 * ((sint64)w.gravel->get_wartung() - w.road->get_wartung()));

	// Another player's road stays.
	wegbauer_t stranger(w.world.get(), w.other());
	stranger.route_fuer(wegbauer_t::road, w.road);
	stranger.calc_straight_route(w.at(3, 2), w.at(3, 4));
	stranger.baue();
	EXPECT_EQ(w.ground(3, 3)->get_weg(road_wt)->get_besch(), w.gravel);
	EXPECT_EQ(w.ground(3, 3)->get_weg(road_wt)->get_besitzer(), sp);
}


// With faster ways kept, a way of the same speed is replaced, and the
// estimate shown before building prices it as building charges it.
TEST(wegbauer, a_way_of_the_same_speed_is_estimated_as_it_is_charged)
{
	wegbauer_world_t w(16, { way_node("Cobbles", way_of(road_wt, 120, 0, 150), way_images(100)) });
	weg_besch_t const* const cobbles = wegbauer_t::get_besch("Cobbles");
	ASSERT_NE(cobbles, nullptr);
	ASSERT_EQ(cobbles->get_topspeed(), w.road->get_topspeed());
	spieler_t* const sp = w.player();
	for (sint16 y = 2; y <= 4; y++) {
		w.build(3, y, w.road, ribi_t::north | ribi_t::south, sp);
	}
	wegbauer_t bauer(w.world.get(), sp);
	bauer.route_fuer(wegbauer_t::road, cobbles);
	bauer.set_keep_existing_faster_ways(true);
	bauer.calc_straight_route(w.at(3, 1), w.at(3, 4));
	ASSERT_EQ(bauer.get_count(), 4u);
	sint64 const estimate = bauer.calc_costs();
	EXPECT_EQ(build_and_measure(bauer, sp), -estimate);
	EXPECT_EQ(w.ground(3, 3)->get_weg(road_wt)->get_besch(), cobbles);
}


// A way object that is no overhead wire does not electrify the way and does
// not cap its speed, on loading as on building: replacing the way under it
// gives the new way its own speed.
TEST(wegbauer, a_way_replaced_under_a_way_object_that_is_no_wire_keeps_its_own_speed)
{
	pak_wayobj_t fence;
	fence.wtyp = road_wt;
	fence.own_wtyp = ignore_wt;
	fence.topspeed = 10;
	wegbauer_world_t w(16, { wayobj_node("Fence", fence, { marked_list_node(16, 300), marked_list_node(16, 301),
	                                                       marked_list_node(4, 302), marked_list_node(4, 303),
	                                                       marked_list_node(4, 304), marked_list_node(4, 305),
	                                                       tool_cursor_node("fence cursor", true) }) });
	spieler_t* const sp = w.player();
	for (sint16 y = 2; y <= 4; y++) {
		w.build(3, y, w.gravel, ribi_t::north | ribi_t::south, sp);
	}
	wayobj_t::extend_wayobj(w.world.get(), w.at(3, 3), sp, ribi_t::north | ribi_t::south, wayobj_t::find_besch("Fence"));
	weg_t const* const road = w.ground(3, 3)->get_weg(road_wt);
	ASSERT_FALSE(road->is_electrified());
	ASSERT_EQ(road->get_max_speed(), w.gravel->get_topspeed());
	wegbauer_t bauer(w.world.get(), sp);
	bauer.route_fuer(wegbauer_t::road, w.road);
	bauer.calc_straight_route(w.at(3, 2), w.at(3, 4));
	bauer.baue();
	ASSERT_EQ(road->get_besch(), w.road);
	EXPECT_EQ(road->get_max_speed(), w.road->get_topspeed());
}

// A power line built up to a consumer links with it and leaves it as it is:
// no second line on its square, no price or maintenance for one, and the
// consumer counted once.
TEST(wegbauer, a_power_line_to_a_transformer_leaves_the_transformer_alone)
{
	wegbauer_world_t w(16);
	spieler_t* const sp = w.player();
	grund_t* const gr = w.ground(5, 5);
	senke_t* const sink = new senke_t(w.world.get(), gr->get_pos(), sp);
	ASSERT_TRUE(gr->obj_add(sink));
	sink->laden_abschliessen();
	sint64 const maintenance = sp->get_maintenance();
	wegbauer_t bauer(w.world.get(), sp);
	bauer.route_fuer(wegbauer_t::powerline, w.power);
	bauer.calc_straight_route(w.at(2, 5), w.at(5, 5));
	ASSERT_EQ(bauer.get_count(), 4u);
	sint64 const estimate = bauer.calc_costs();
	EXPECT_EQ(build_and_measure(bauer, sp), -estimate);
	EXPECT_EQ(estimate, 3 * (sint64)w.power->get_preis());
	int power_objects = 0;
	for (uint8 i = 0; i < gr->get_top(); i++) {
		power_objects += gr->obj_bei(i)->get_waytype() == powerline_wt ? 1 : 0;
	}
	EXPECT_EQ(power_objects, 1);
	EXPECT_EQ(gr->get_leitung(), sink);
	EXPECT_EQ(sink->get_ribi(), ribi_t::west);
	EXPECT_EQ(sink->get_net(), static_cast<leitung_t*>(w.ground(2, 5)->get_leitung())->get_net());
	EXPECT_EQ(senke_t::get_all().get_count(), 1u);
	EXPECT_EQ(sp->get_maintenance() - maintenance, 3 * (sint64)w.power->get_wartung());
}

TEST(wegbauer, city_roads_belong_to_nobody)
{
	wegbauer_world_t w;
	wegbauer_t city(w.world.get(), w.publik());
	city.route_fuer(wegbauer_t::road, w.road);
	city.set_build_sidewalk(true);
	city.calc_route(w.at(2, 2), w.at(6, 2));
	city.baue();
	weg_t const* const str = w.ground(4, 2)->get_weg(road_wt);
	ASSERT_NE(str, nullptr);
	EXPECT_TRUE(str->hat_gehweg());
	EXPECT_EQ(str->get_besitzer(), nullptr);
	EXPECT_EQ(str->get_max_speed(), 50) << "a road with a sidewalk";
	EXPECT_EQ(city.get_spieler(), nullptr);

	// A company's road never gets a sidewalk.
	wegbauer_t company(w.world.get(), w.player());
	company.route_fuer(wegbauer_t::road, w.road);
	company.set_build_sidewalk(true);
	company.calc_route(w.at(2, 8), w.at(6, 8));
	EXPECT_EQ(build_and_measure(company, w.player()), -5 * (sint64)w.road->get_preis());
	EXPECT_FALSE(w.ground(4, 8)->get_weg(road_wt)->hat_gehweg());
}


TEST(wegbauer, a_canal_down_to_the_sea_opens_into_it)
{
	wegbauer_world_t w;
	w.lower(0, 10, 15, 15);
	w.lower(0, 10, 15, 15);
	ASSERT_TRUE(w.ground(5, 10)->ist_wasser());
	ASSERT_NE(w.ground(5, 9)->get_grund_hang(), 0);
	ASSERT_EQ(w.ground(5, 9)->get_hoehe(), w->get_grundwasser());
	wegbauer_t bauer(w.world.get(), w.player());
	bauer.route_fuer(wegbauer_t::water, w.canal);
	bauer.calc_route(w.at(5, 5), w.at(5, 10));
	ASSERT_GT(bauer.get_count(), 1u);
	bauer.baue();
	EXPECT_TRUE(w.ground(5, 7)->hat_weg(water_wt));
	EXPECT_EQ(w.ground(5, 9)->get_weg(water_wt)->get_ribi_unmasked(), ribi_t::north | ribi_t::south)
		<< "joined with the sea";
	EXPECT_FALSE(w.ground(5, 10)->hat_wege()) << "water itself gets no canal";
}


TEST(wegbauer, equal_ways_go_by_name_and_the_river_driver_seeks_open_water)
{
	wegbauer_world_t w(16, { way_node("Cobbles", way_of(road_wt, 60, 0, 60, 4), way_images(44)) });
	weg_besch_t const* const cobbles = wegbauer_t::get_besch("Cobbles");
	ASSERT_NE(cobbles, nullptr);
	EXPECT_TRUE(wegbauer_t::compare_ways(cobbles, w.gravel)) << "same speed and date: by name";
	EXPECT_FALSE(wegbauer_t::compare_ways(w.gravel, cobbles));

	w.make_water(3, 3);
	w.build(5, 5, w.brook, ribi_t::north, nullptr);
	fluss_fahrer_t const driver;
	EXPECT_TRUE(driver.ist_ziel(w.ground(3, 3), nullptr));
	EXPECT_FALSE(driver.ist_ziel(w.ground(5, 5), nullptr)) << "a river is no open water";
	EXPECT_TRUE(driver.ist_befahrbar(w.ground(5, 5)));
	EXPECT_FALSE(driver.ist_befahrbar(w.ground(6, 6)));
	EXPECT_EQ(driver.get_ribi(w.ground(5, 5)), ribi_t::north);
}


// A scripted scenario's forbidden box is a wall for the route search of
// the way tool: the road goes around it, and a box across the map stops it.
TEST(wegbauer, routes_keep_out_of_the_scenarios_boxes)
{
	wegbauer_world_t w;
	scenario_t* const sc = new scenario_t(w.world.get());
	sc->set_script(scenario_t::SCENARIO_SCRIPTED, nullptr);
	w.world->set_scenario(sc);
	using rule_t = scenario_t::forbidden_t;
	sc->apply_forbid_rule(new rule_t(15, 0x100E, road_wt, koord(6, 0), koord(6, 8), -128, 127), true);
	wegbauer_t bauer(w.world.get(), w.player());
	bauer.route_fuer(wegbauer_t::road, w.road);
	bauer.calc_route(w.at(2, 4), w.at(10, 4));
	ASSERT_GT(bauer.get_count(), 1u);
	bool passes_south = false;
	for (koord3d const& k : bauer.get_route()) {
		EXPECT_FALSE(k.x == 6 && k.y <= 8) << k.get_str();
		passes_south |= k.x == 6 && k.y > 8;
	}
	EXPECT_TRUE(passes_south);
	sc->apply_forbid_rule(new rule_t(15, 0x100E, -1, koord(6, 9), koord(6, 15), -128, 127), true);
	bauer.calc_route(w.at(2, 4), w.at(10, 4));
	EXPECT_EQ(bauer.get_count(), 0u);
	// The road box leaves rails through: they go straight.
	bauer.route_fuer(wegbauer_t::track, w.rail);
	bauer.calc_route(w.at(2, 4), w.at(10, 4));
	EXPECT_EQ(bauer.get_count(), 9u);
}

// With the timeline on, the month a way kind comes and the month it goes
// each bring their news; without the timeline nothing is announced.
TEST(wegbauer, the_timeline_announces_ways_coming_and_going)
{
	settings_t const start = tiny_world_t::make_settings(16, 16);
	uint16 const next = (uint16)(start.get_starting_year() * 12 + start.get_starting_month() + 1);
	pak_way_t cobbles = way_of(road_wt, 40);
	cobbles.intro = next;
	cobbles.retire = (uint16)(next + 2);
	wegbauer_world_t w(16, { way_node("Cobbles", cobbles, way_images(110)) });
	karte_t* const welt = w.world.get();
	weg_besch_t const* const besch = wegbauer_t::get_besch("Cobbles");
	ASSERT_NE(besch, nullptr);
	auto texts = [welt]() {
		std::vector<std::string> out;
		for (message_t::node const* n : welt->get_message()->get_list()) {
			out.push_back(n->msg);
		}
		return out;
	};
	welt->get_message()->clear_all();
	welt->get_settings().set_use_timeline(1);
	welt->neuer_monat();
	ASSERT_EQ(texts(), std::vector<std::string>({ "way Cobbles now available:\n" }));
	message_t::node const* const news = welt->get_message()->get_list().front();
	EXPECT_EQ(news->type, message_t::new_vehicle);
	EXPECT_EQ(news->colour, 0x4C);
	EXPECT_EQ(news->pos, koord::invalid);
	EXPECT_EQ(news->bild, besch->get_bild_nr(ribi_t::north | ribi_t::south, 0));
	welt->get_message()->clear_all();
	welt->neuer_monat();
	EXPECT_TRUE(texts().empty());
	welt->neuer_monat();
	EXPECT_EQ(texts(), std::vector<std::string>({ "way Cobbles cannot longer used:\n" }));

	welt->get_message()->clear_all();
	welt->get_settings().set_use_timeline(0);
	for (int i = 0; i < 24; i++) {
		welt->neuer_monat();
	}
	for (std::string const& t : texts()) {
		EXPECT_EQ(t.find("way "), std::string::npos) << t;
	}
}

// A way kind that goes with the last month the dates can name is announced
// that month only: the months after it stand at that date, and are not it.
TEST(wegbauer, a_way_going_with_the_last_date_is_announced_once)
{
	pak_way_t setts = way_of(road_wt, 40);
	setts.retire = 65535;
	wegbauer_world_t w(16, { way_node("Setts", setts, way_images(110)) });
	karte_t* const welt = w.world.get();
	welt->get_settings().set_use_timeline(1);
	while (welt->get_current_month() + 12 <= 65535) {
		welt->step_year();
	}
	while (welt->get_current_month() < 65535) {
		welt->neuer_monat();
	}
	auto count_news = [welt]() {
		int n = 0;
		for (message_t::node const* m : welt->get_message()->get_list()) {
			n += std::string(m->msg) == "way Setts cannot longer used:\n";
		}
		return n;
	};
	welt->get_message()->clear_all();
	wegbauer_t::neuer_monat(welt);
	EXPECT_EQ(count_news(), 1);
	for (int i = 0; i < 3; i++) {
		welt->neuer_monat();
	}
	EXPECT_EQ(count_news(), 1);
}
