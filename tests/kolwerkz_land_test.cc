// The land height tools: limits, the drag that levels, land into water and
// back, and the codes a peer may send.
#include <gtest/gtest.h>

#include "bauer/brueckenbauer.h"
#include "boden/brueckenboden.h"
#include "boden/grund.h"
#include "boden/tunnelboden.h"
#include "kolplan.h"
#include "dataobj/hang.h"
#include "dataobj/umgebung.h"
#include "dings/pillar.h"
#include "dings/pumpe.h"
#include "dings/senke.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "tiny_world.h"
#include "dings/tile_objects_fixture.h"
#include "map_test_objects.h"

namespace {

sint64 construction(spieler_t const* sp) { return sp->get_finance_history_month(0, spieler_t::COST_CONSTRUCTION); }

} // namespace


TEST(land_tools, raise_and_lower_stop_at_their_limits)
{
	{
		tiny_world_t w(8, 8, karte_t::get_maximumheight());
		spieler_t* const sp = w.player(0);
		wkz_raise_t raise;
		EXPECT_STREQ(raise.work(w.get(), sp, koord3d(3, 3, 14)), "Maximum tile height difference reached.");
		EXPECT_EQ(w->lookup_hgt(koord(3, 3)), 14);
		EXPECT_EQ(construction(sp), 0);
		EXPECT_STREQ(raise.work(w.get(), sp, koord3d(40, 3, 14)), "Zu nah am Kartenrand");
	}
	{
		tiny_world_t w(8, 8, -2);  // at the water level
		spieler_t* const sp = w.player(0);
		wkz_lower_t lower;
		EXPECT_STREQ(lower.work(w.get(), sp, koord3d(3, 3, -2)), "");
		EXPECT_EQ(w->lookup_hgt(koord(3, 3)), -2);
	}
	tiny_world_t w;
	spieler_t* const sp = w.player(0);
	wkz_raise_t raise;
	EXPECT_EQ(raise.work(w.get(), sp, koord3d(3, 3, 0)), nullptr);
	EXPECT_EQ(w->lookup_hgt(koord(3, 3)), 1);
	sint64 const once = construction(sp);
	EXPECT_LT(once, 0);
	EXPECT_EQ(once % w->get_settings().cost_alter_land, 0) << "a whole number of squares is booked";
	// Without money nothing moves.
	sp->get_finance_history_month()[0][spieler_t::COST_CASH] = -1000000;
	EXPECT_STREQ(raise.work(w.get(), sp, koord3d(5, 5, 0)), "Out of funds");
	EXPECT_EQ(w->lookup_hgt(koord(5, 5)), 0);
	// The public player always may.
	EXPECT_EQ(raise.work(w.get(), w.player(1), koord3d(5, 5, 0)), nullptr);
	EXPECT_EQ(w->lookup_hgt(koord(5, 5)), 1);
}


// A drag brings every grid point under the pointer to the height its first
// point fixed: the lower tool raises lower land too, and the click that
// ends the drag changes nothing.
TEST(land_tools, drag_levels_to_the_first_points_height)
{
	tiny_world_t w(10, 10, 0);
	spieler_t* const sp = w.player(0);
	wkz_raise_t raise;
	raise.work(w.get(), sp, koord3d(3, 3, 0));
	raise.work(w.get(), sp, koord3d(3, 3, 1));
	ASSERT_EQ(w->lookup_hgt(koord(3, 3)), 2);

	wkz_lower_t lower;
	ASSERT_TRUE(lower.init(w.get(), sp));
	EXPECT_EQ(lower.move(w.get(), sp, 1, koord3d(3, 3, 2)), nullptr);
	EXPECT_TRUE(lower.get_is_dragging());
	EXPECT_EQ(lower.get_default_param(), nullptr) << "the drag height is lent for one step";
	EXPECT_EQ(w->lookup_hgt(koord(3, 3)), 1);
	lower.move(w.get(), sp, 1, koord3d(7, 7, 0));
	EXPECT_EQ(w->lookup_hgt(koord(7, 7)), 1);
	// Only the left button drags.
	lower.move(w.get(), sp, 2, koord3d(8, 7, 0));
	EXPECT_EQ(w->lookup_hgt(koord(8, 7)), 0);

	sint64 const before = construction(sp);
	EXPECT_TRUE(lower.is_work_network_save()) << "the closing click stays in this copy";
	EXPECT_EQ(lower.work(w.get(), sp, koord3d(8, 7, 0)), nullptr);
	EXPECT_FALSE(lower.get_is_dragging());
	EXPECT_EQ(w->lookup_hgt(koord(8, 7)), 0);
	EXPECT_EQ(construction(sp), before);
	EXPECT_FALSE(lower.is_work_network_save());
}


// Lowering a flat tile one above the water turns it into water and takes
// what stood on it; lifting the water again makes it land.
TEST(land_tools, land_turns_into_water_and_back)
{
	tiny_world_t w(8, 8, -1);
	spieler_t* const sp = w.player(0);
	wkz_setslope_t setslope;
	setslope.set_default_param("17");
	EXPECT_STREQ(setslope.work(w.get(), sp, koord3d(3, 4, -1)), nullptr);
	grund_t const* const sea = w.ground(3, 4);
	EXPECT_TRUE(sea->ist_wasser());
	EXPECT_EQ(sea->get_hoehe(), -2);
	EXPECT_EQ(construction(sp), w->get_settings().cost_set_slope);

	setslope.set_default_param("16");
	EXPECT_EQ(setslope.work(w.get(), sp, koord3d(3, 4, -2)), nullptr);
	grund_t const* const land = w.ground(3, 4);
	EXPECT_FALSE(land->ist_wasser());
	EXPECT_EQ(land->get_hoehe(), -1);
	EXPECT_EQ(land->get_grund_hang(), 0);

	// Codes beyond the table are refused, whatever a peer sends.
	for (char const* const bad : { "19", "-1", "255", "1000" }) {
		SCOPED_TRACE(bad);
		setslope.set_default_param(bad);
		EXPECT_STREQ(setslope.work(w.get(), sp, koord3d(4, 4, -1)), "");
		EXPECT_EQ(w.ground(4, 4)->get_grund_hang(), 0);
	}
	// The outermost row cannot be reshaped.
	setslope.set_default_param("3");
	EXPECT_STREQ(setslope.work(w.get(), sp, koord3d(0, 4, -1)), "Zu nah am Kartenrand");
	// A straight way cannot; a flat dead end becomes a ramp at its height.
	w.lay_road({ koord(5, 2), koord(5, 3), koord(5, 4) });
	EXPECT_STREQ(setslope.work(w.get(), sp, koord3d(5, 3, -1)), "Tile not empty.");
	setslope.set_default_param("16");
	EXPECT_EQ(setslope.work(w.get(), sp, koord3d(5, 4, -1)), nullptr);
	EXPECT_EQ(w.ground(5, 4)->get_grund_hang(), hang_from_ribi(ribi_t::north));
	EXPECT_EQ(w.ground(5, 4)->get_hoehe(), -1);
}



// Water lies at the water level: lowering it one level is refused and costs
// nothing, and what floats on it stays where it is. The ground went below
// the level, was put back by its next image, and left its objects there.
TEST(land_tools, water_is_not_lowered)
{
	tiny_world_t w(10, 10, 0);
	spieler_t* const sp = w.player(0);
	w.flood(koord(2, 2), koord(6, 6));
	grund_t* const sea = w.ground(4, 4);
	ASSERT_TRUE(sea->ist_wasser());
	test_ding_t* const floating = new test_ding_t(w.get(), ding_t::groundobj, sea->get_pos());
	ASSERT_TRUE(sea->obj_add(floating));
	EXPECT_STREQ(wkz_setslope_t::set_slope(w.get(), sp, sea->get_pos(), wkz_setslope_t::SLOPE_DOWN),
	             "Maximum tile height difference reached.");
	EXPECT_EQ(w.ground(4, 4), sea);
	EXPECT_EQ(sea->get_hoehe(), w->get_grundwasser());
	EXPECT_EQ(floating->get_pos(), sea->get_pos());
	EXPECT_EQ(construction(sp), 0);
}


// A plain ground is set no more than two levels from the surface of any of
// its four neighbours, counting the top of a slope; a refusal changes and
// books nothing.
TEST(land_tools, set_slope_keeps_within_two_levels_of_the_neighbours)
{
	char const* const too_high = "Maximum tile height difference reached.";
	{
		tiny_world_t w(8, 8, 0);
		spieler_t* const sp = w.player(0);
		wkz_setslope_t setslope;
		struct step_t { char const* code; char const* result; sint8 height; sint8 slope; };
		step_t const steps[] = {
			{ "16", nullptr, 1, 0 },
			{ "16", nullptr, 2, 0 },
			{ "3", too_high, 2, 0 },   // its top would be 3
			{ "16", too_high, 2, 0 },
			{ "17", nullptr, 1, 0 },
			{ "3", nullptr, 1, 3 },    // its top is 2
		};
		for (step_t const& s : steps) {
			SCOPED_TRACE(testing::Message() << s.code << " at " << (int)w.ground(4, 4)->get_hoehe());
			sint64 const before = construction(sp);
			setslope.set_default_param(s.code);
			char const* const result = setslope.work(w.get(), sp, w.ground(4, 4)->get_pos());
			if (s.result) {
				EXPECT_STREQ(result, s.result);
				EXPECT_EQ(construction(sp), before);
			}
			else {
				EXPECT_EQ(result, nullptr);
			}
			EXPECT_EQ(w.ground(4, 4)->get_hoehe(), s.height);
			EXPECT_EQ(w.ground(4, 4)->get_grund_hang(), s.slope);
		}
	}
	// Each of the four neighbours counts, and from below as from above.
	for (koord const d : { koord::west, koord::east, koord::north, koord::south }) {
		SCOPED_TRACE(testing::Message() << d.x << "," << d.y);
		tiny_world_t w(8, 8, 0);
		spieler_t* const sp = w.player(0);
		wkz_setslope_t setslope;
		koord const m(4, 4), nb = m + d;
		setslope.set_default_param("16");
		for (int i = 0; i < 2; i++) {
			ASSERT_EQ(setslope.work(w.get(), sp, w.ground(nb.x, nb.y)->get_pos()), nullptr);
		}
		ASSERT_EQ(w.ground(nb.x, nb.y)->get_hoehe(), 2);
		setslope.set_default_param("17");
		EXPECT_STREQ(setslope.work(w.get(), sp, w.ground(m.x, m.y)->get_pos()), too_high);
		EXPECT_EQ(w.ground(m.x, m.y)->get_hoehe(), 0);
		koord const far = m - d;  // the other side: no higher neighbour
		EXPECT_EQ(setslope.work(w.get(), sp, w.ground(far.x, far.y)->get_pos()), nullptr);
		EXPECT_EQ(w.ground(far.x, far.y)->get_hoehe(), -1);
	}
}

// In the underground views the land tools stay on what the view shows: raise
// and lower up to the slice, set and restore slope only on tunnel grounds in
// the full view.
TEST(land_tools, positions_in_the_underground_views)
{
	tiny_world_t w(8, 8, 0);
	spieler_t* const anna = w.player(0);
	koord3d const surface = w.ground(3, 3)->get_pos();
	wkz_raise_t raise;
	wkz_lower_t lower;
	wkz_setslope_t setslope;
	wkz_restoreslope_t restoreslope;
	char const* const refused = "Terraforming not possible\nhere in underground view";

	grund_t::set_underground_mode(grund_t::ugm_level, 0);
	EXPECT_STREQ(raise.validate_pos(w.get(), anna, surface), refused) << "raising reaches above the slice";
	EXPECT_EQ(lower.validate_pos(w.get(), anna, surface), nullptr);
	EXPECT_STREQ(raise.validate_pos(w.get(), anna, koord3d(40, 3, 0)), "") << "off the grid";

	grund_t::set_underground_mode(grund_t::ugm_all, 0);
	EXPECT_STREQ(setslope.validate_pos(w.get(), anna, surface), refused);
	EXPECT_STREQ(restoreslope.validate_pos(w.get(), anna, surface), refused);
	EXPECT_STREQ(setslope.validate_pos(w.get(), anna, surface - koord3d(0, 0, 2)), "") << "no ground";
	grund_t* const tunnel = new tunnelboden_t(w.get(), surface - koord3d(0, 0, 1), 0);
	w->access(3, 3)->boden_hinzufuegen(tunnel);
	EXPECT_EQ(setslope.validate_pos(w.get(), anna, tunnel->get_pos()), nullptr);

	grund_t::set_underground_mode(grund_t::ugm_none, 0);
	EXPECT_EQ(raise.validate_pos(w.get(), anna, surface), nullptr);
	EXPECT_EQ(setslope.validate_pos(w.get(), anna, surface), nullptr);
}



// A drag step's height comes with the command. One above the maximum height
// is refused as a click there is, before any land moves: 60 built a
// mountain of 60 levels, and 127 overflowed the heights and the stack.
TEST(land_tools, a_drag_height_above_the_maximum_is_refused)
{
	struct
	{
		bool raise;
		char const* height;
	} const cases[] = { { true, "60" }, { false, "60" }, { true, "15" }, { true, "127" } };
	for (auto const& c : cases) {
		SCOPED_TRACE(c.height);
		tiny_world_t w(16, 16, 0);
		spieler_t* const sp = w.player(0);
		wkz_raise_t raise;
		wkz_lower_t lower;
		wkz_raise_lower_base_t& tool = c.raise ? (wkz_raise_lower_base_t&)raise : (wkz_raise_lower_base_t&)lower;
		tool.set_default_param(c.height);
		EXPECT_STREQ(tool.work(w.get(), sp, koord3d(8, 8, 0)), "Maximum tile height difference reached.");
		EXPECT_EQ(w->lookup_hgt(koord(8, 8)), 0);
		EXPECT_EQ(construction(sp), 0);
	}
	// The highest allowed height is still reached.
	tiny_world_t w(16, 16, 0);
	wkz_raise_t raise;
	raise.set_default_param("14");
	EXPECT_EQ(raise.work(w.get(), w.player(0), koord3d(8, 8, 0)), nullptr);
	EXPECT_EQ(w->lookup_hgt(koord(8, 8)), 14);
}


// The slope tools keep the land within the world's maximum height as the
// raise tool does: a square at the maximum is neither lifted nor sloped
// upwards, while one a level below it may come back up.
TEST(land_tools, set_slope_stays_within_the_maximum_height)
{
	sint8 const max = (sint8)karte_t::get_maximumheight();
	tiny_world_t w(8, 8, max);
	spieler_t* const sp = w.player(0);
	for (int const code : { (int)wkz_setslope_t::SLOPE_UP, 1, 8, 15 }) {
		SCOPED_TRACE(code);
		EXPECT_STREQ(wkz_setslope_t::set_slope(w.get(), sp, koord3d(3, 3, max), code),
		             "Maximum tile height difference reached.");
		EXPECT_EQ(w.ground(3, 3)->get_hoehe(), max);
		EXPECT_EQ(w.ground(3, 3)->get_grund_hang(), 0);
	}
	EXPECT_EQ(construction(sp), 0);
	ASSERT_EQ(wkz_setslope_t::set_slope(w.get(), sp, koord3d(5, 5, max), wkz_setslope_t::SLOPE_DOWN), nullptr);
	EXPECT_EQ(wkz_setslope_t::set_slope(w.get(), sp, koord3d(5, 5, max - 1), wkz_setslope_t::SLOPE_UP), nullptr);
	EXPECT_EQ(w.ground(5, 5)->get_hoehe(), max);
}


// The pillars under a bridge stand in a stack from their ground up to the
// deck: the ground may take another slope, but it may not leave its height,
// or the stack would hang below the deck or pierce it.
TEST(land_tools, the_ground_under_a_pillar_keeps_its_height)
{
	tile_objects_world_t w(8);
	spieler_t* const sp = w.world.player(0);
	bruecke_besch_t const* const besch = brueckenbauer_t::get_besch("ClassicRail");
	ASSERT_TRUE(besch);
	struct { char const* code; char const* result; sint8 height; sint8 slope; } const cases[] = {
		{ "16", "Tile not empty.", 0, 0 },
		{ "17", "Tile not empty.", 0, 0 },
		{ "3", nullptr, 0, 3 },
		{ "17", nullptr, 0, 0 },  // a slope goes flat at its base
	};
	grund_t* const ground = w.world.ground(3, 3);
	w.world->access(3, 3)->boden_hinzufuegen(new brueckenboden_t(w.world.get(), koord3d(3, 3, 2), 0, 0));
	for (sint16 level = 0; level < 2; level++) {
		ASSERT_TRUE(ground->obj_add(new pillar_t(w.world.get(), ground->get_pos(), sp, besch, bruecke_besch_t::NS_Pillar,
		                                         (sint8)(umgebung_t::tile_height * level))));
	}
	wkz_setslope_t setslope;
	for (auto const& c : cases) {
		SCOPED_TRACE(c.code);
		sint64 const before = construction(sp);
		setslope.set_default_param(c.code);
		char const* const result = setslope.work(w.world.get(), sp, ground->get_pos());
		if (c.result) {
			EXPECT_STREQ(result, c.result);
			EXPECT_EQ(construction(sp), before);
		}
		else {
			EXPECT_EQ(result, nullptr);
		}
		EXPECT_EQ(w.world.ground(3, 3), ground);
		EXPECT_EQ(ground->get_hoehe(), c.height);
		EXPECT_EQ(ground->get_grund_hang(), c.slope);
		EXPECT_NE(ground->find<pillar_t>(), nullptr);
	}
	// Nor does land under a pillar turn into water at the water level, or
	// water into land: both would take the pillars away.
	for (bool const from_water : { false, true }) {
		SCOPED_TRACE(from_water ? "water into land" : "land into water");
		koord const k(5, 5 - 3 * from_water);
		for (int const code : { 17, 17, 3 }) {
			ASSERT_EQ(setslope.set_slope(w.world.get(), sp, w.world.ground(k.x, k.y)->get_pos(), code), nullptr);
		}
		if (from_water) {
			ASSERT_EQ(setslope.set_slope(w.world.get(), sp, w.world.ground(k.x, k.y)->get_pos(), 0), nullptr);
		}
		grund_t* const at = w.world.ground(k.x, k.y);
		ASSERT_EQ(at->ist_wasser(), from_water);
		ASSERT_TRUE(at->obj_add(new pillar_t(w.world.get(), at->get_pos(), sp, besch, bruecke_besch_t::NS_Pillar, 0)));
		EXPECT_STREQ(setslope.set_slope(w.world.get(), sp, at->get_pos(), from_water ? 3 : 0), "Tile not empty.");
		ASSERT_EQ(w.world.ground(k.x, k.y), at);
		EXPECT_NE(at->find<pillar_t>(), nullptr);
	}
}


// A transformer stands on flat land only, as its tool builds it, and draws
// no slope: the end of the line that it is cannot be made a ramp.
TEST(land_tools, a_transformer_keeps_its_flat_ground)
{
	for (bool const feed : { true, false }) {
		SCOPED_TRACE(feed ? "feed" : "consumer");
		tile_objects_world_t w(8);
		spieler_t* const sp = w.world.player(0);
		grund_t* const ground = w.world.ground(3, 3);
		leitung_t* const transformer = feed ? (leitung_t*)new pumpe_t(w.world.get(), ground->get_pos(), nullptr)
		                                    : (leitung_t*)new senke_t(w.world.get(), ground->get_pos(), nullptr);
		ASSERT_TRUE(ground->obj_add(transformer));
		transformer->add_ribi(ribi_t::north);
		sint8 const height = ground->get_hoehe();
		for (int const code : { (int)wkz_setslope_t::SLOPE_UP, (int)wkz_setslope_t::SLOPE_DOWN, 12 }) {
			SCOPED_TRACE(code);
			EXPECT_STREQ(wkz_setslope_t::set_slope(w.world.get(), sp, ground->get_pos(), code), "Tile not empty.");
			EXPECT_EQ(ground->get_hoehe(), height);
			EXPECT_EQ(ground->get_grund_hang(), 0);
		}
		EXPECT_EQ(construction(sp), 0);
	}
}
