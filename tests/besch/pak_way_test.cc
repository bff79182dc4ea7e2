// Way descriptors: reading every version with its old-data repairs, the
// image queries, refused nodes, and the way builder's registry.
#include <gtest/gtest.h>

#include <cstring>

#include "bauer/wegbauer.h"
#include "besch/skin_besch.h"
#include "besch/weg_besch.h"
#include "boden/wege/kanal.h"
#include "boden/wege/monorail.h"
#include "boden/wege/schiene.h"
#include "boden/wege/strasse.h"
#include "kolwerkz.h"
#include "pak_way_fixture.h"

namespace {

// Children 2 to last of a way: distinct lists (flat ones of flat_count
// pictures, slope and diagonal ones of 4), the cursor skin at child 5.
std::vector<pak_node_t> way_children(int last, int flat_count = 16, bool icon = true)
{
	// Entry i of the vector becomes child i + 2 of the way, so a test that swaps the diagonal
	// list, child 4, writes to entry 2. The child number is also the list's mark, which tells its
	// pictures from those of the other lists. With the default flat_count each list has at least
	// four pictures, so indexes 0 to 3 can be asked of all of them.
	std::vector<pak_node_t> children;
	for (int c = 2; c <= last; c++) {
		if (c == 5) {
			children.push_back(tool_cursor_node("way cursor", icon));
		}
		else {
			children.push_back(marked_list_node((c - 2) % 3 == 0 ? flat_count : 4, (uint16)c));
		}
	}
	return children;
}

// Dates are counted in months, year * 12 + month with January as 0, so the defaults are 22800 and
// 35988. The other fields keep the defaults of pak_way_t, and callers overwrite the ones they
// test.
pak_way_t road(uint32 speed, uint16 intro = 1900 * 12, uint16 retire = 2999 * 12)
{
	pak_way_t w;
	w.topspeed = speed;
	w.intro = intro;
	w.retire = retire;
	return w;
}

} // namespace

TEST(pak_way, an_empty_node_is_a_default_road_with_its_tool)
{
	way_data_t data;
	ASSERT_TRUE(data.read({ way_node("gravel", pak_way_t{ .version = 0 }, way_children(5)) }));
	weg_besch_t const* const besch = wegbauer_t::get_besch("gravel");
	ASSERT_NE(besch, nullptr);
	EXPECT_EQ(besch->get_preis(), 10000u);
	EXPECT_EQ(besch->get_wartung(), 800u);
	EXPECT_EQ(besch->get_topspeed(), 999);
	EXPECT_EQ(besch->get_max_weight(), 999u);
	EXPECT_EQ(besch->get_intro_year_month(), 22800);
	EXPECT_EQ(besch->get_retire_year_month(), 35988);
	EXPECT_EQ(besch->get_wtyp(), road_wt);
	EXPECT_EQ(besch->get_styp(), 0);
	EXPECT_FALSE(besch->is_draw_as_ding());
	EXPECT_FALSE(besch->has_front_images());
	EXPECT_TRUE(data.log.contains("version=0 price=10000 maintenance=800 topspeed=999 max_weight=999 wtype=1 styp=0 intro_year=1900"));

	werkzeug_t const* const tool = besch->get_builder();
	ASSERT_NE(tool, nullptr);
	EXPECT_EQ(tool->get_id(), 0x100E);
	EXPECT_STREQ(tool->get_default_param(nullptr), "gravel");
	// The cursor skin serves the tool twice: picture 0 is the cursor and picture 1 the icon. The
	// two equalities alone would also hold if both pictures were the same, so a later check asks
	// that they differ.
	EXPECT_EQ(tool->get_icon(nullptr), besch->get_cursor()->get_bild_nr(1));
	EXPECT_EQ(tool->cursor_image, besch->get_cursor()->get_bild_nr(0));
	EXPECT_NE(tool->get_icon(nullptr), tool->cursor_image);
	EXPECT_TRUE(werkzeug_t::general_tool.is_contained(const_cast<werkzeug_t*>(tool)));
}

TEST(pak_way, versions_and_old_way_types)
{
	struct case_t
	{
		char const* what;
		pak_way_t node;
		uint16 intro, retire;
		waytype_t wtyp;
		uint8 styp;
	};
	// The month of 3 would show a conversion that keeps the year but loses the month: 1950 * 12 +
	// 3 = 23403 has to come out.
	pak_way_t v1 = road(100, 1950 * 12 + 3);
	v1.version = 1;
	// A tram way is expected back as a track of system type 7; the 3 it was written with is
	// dropped.
	pak_way_t tram = road(60);
	tram.wtyp = tram_wt;
	tram.styp = 3;
	// A track of system type 5 turns into a monorail way, and its system type goes back to 0.
	pak_way_t monorail = road(60);
	monorail.wtyp = track_wt;
	monorail.styp = 5;
	// The two copies below each differ from this one in a single field. At version 2 a limit of
	// 250 gives system type 1 and 249 just misses it; at version 3 the same 250 leaves the type at
	// 0.
	pak_way_t runway = road(250);
	runway.version = 2;
	runway.wtyp = air_wt;
	pak_way_t slow_air = runway;
	slow_air.topspeed = 249;
	pak_way_t v3_air = runway;
	v3_air.version = 3;
	case_t const cases[] = {
		{ "v1 date in sixteenths", v1, 23403, 35988, road_wt, 0 },
		{ "tram", tram, 1900 * 12, 2999 * 12, track_wt, 7 },
		{ "monorail", monorail, 1900 * 12, 2999 * 12, monorail_wt, 0 },
		{ "v2 fast air way", runway, 1900 * 12, 2999 * 12, air_wt, 1 },
		{ "v2 slow air way", slow_air, 1900 * 12, 2999 * 12, air_wt, 0 },
		{ "v3 fast air way", v3_air, 1900 * 12, 2999 * 12, air_wt, 0 },
	};
	for (case_t const& c : cases) {
		way_data_t data;
		ASSERT_TRUE(data.read({ way_node("w", c.node, way_children(5)) })) << c.what;
		weg_besch_t const* const besch = wegbauer_t::get_besch("w");
		ASSERT_NE(besch, nullptr) << c.what;
		EXPECT_EQ(besch->get_intro_year_month(), c.intro) << c.what;
		EXPECT_EQ(besch->get_retire_year_month(), c.retire) << c.what;
		EXPECT_EQ(besch->get_wtyp(), c.wtyp) << c.what;
		EXPECT_EQ(besch->get_styp(), c.styp) << c.what;
	}
}

TEST(pak_way, image_list_choice_by_season_snow_and_front)
{
	struct case_t
	{
		uint8 seasons;
		uint16 version;
		bool snow, front;
		int base;  // -1: no picture
	};
	// Three lists in a row, flat, slope and diagonal, make a group, and base is the child number
	// of its first. Children 2 to 4 are the plain group, 5 is the cursor. With 0 seasons the front
	// group follows at 6; with 1, snow takes 6, front 9 and front with snow 12, so 14 is the last
	// child needed. With 0 seasons a snow request gets the picture without snow, and at version 4
	// a front request finds nothing.
	case_t const cases[] = {
		{ 0, 4, false, false, 2 }, { 0, 4, true, false, 2 },  { 0, 4, false, true, -1 }, { 0, 5, false, true, 6 },
		{ 0, 5, true, true, 6 },   { 1, 4, false, false, 2 }, { 1, 4, true, false, 6 },  { 1, 4, true, true, -1 },
		{ 1, 5, false, true, 9 },  { 1, 5, true, true, 12 },  { 1, 5, true, false, 6 },
	};
	for (case_t const& c : cases) {
		std::string const what = "seasons " + std::to_string(c.seasons) + " version " + std::to_string(c.version) +
		                         (c.snow ? " snow" : "") + (c.front ? " front" : "");
		way_data_t data;
		pak_way_t w = road(100);
		w.version = c.version;
		w.number_seasons = c.seasons;
		ASSERT_TRUE(data.read({ way_node("w", w, way_children(14)) })) << what;
		weg_besch_t const* const besch = wegbauer_t::get_besch("w");
		ASSERT_NE(besch, nullptr);
		// There is no group to point to here, so the base index is not asked and all three queries
		// must answer 0xFFFF.
		if (c.base < 0) {
			EXPECT_EQ(besch->get_bild_nr(3, c.snow, c.front), 0xFFFF) << what;
			EXPECT_EQ(besch->get_hang_bild_nr(9, c.snow, c.front), 0xFFFF) << what;
			EXPECT_EQ(besch->get_diagonal_bild_nr(12, c.snow, c.front), 0xFFFF) << what;
			continue;
		}
		EXPECT_EQ(besch->image_list_base_index(c.snow, c.front), c.base) << what;
		uint32 const base = (uint32)c.base;
		// Rules out that both sides of the next comparison are 0xFFFF and agree without any
		// picture.
		EXPECT_NE(besch->get_bild_nr(3, c.snow, c.front), 0xFFFF) << what;
		EXPECT_EQ(besch->get_bild_nr(3, c.snow, c.front), way_data_t::list_bild(besch, base, 3)) << what;
		// Slopes 3, 6, 9 and 12 map to pictures 0 to 3 by n / 3 - 1, so slope 9 is picture 2.
		// Diagonals count the same way, which makes 12 picture 3.
		EXPECT_EQ(besch->get_hang_bild_nr(9, c.snow, c.front), way_data_t::list_bild(besch, base + 1, 2)) << what;
		EXPECT_EQ(besch->get_diagonal_bild_nr(12, c.snow, c.front), way_data_t::list_bild(besch, base + 2, 3)) << what;
	}
}

TEST(pak_way, switch_slope_and_diagonal_pictures)
{
	way_data_t data;
	// Both nodes hold the same values; their child lists alone make the difference.
	pak_way_t with_switches = road(100);
	pak_way_t no_diagonals = road(100);
	std::vector<pak_node_t> bare = way_children(5);
	bare[2] = marked_list_node(0, 40);  // an empty diagonal list
	ASSERT_TRUE(data.read({ way_node("switches", with_switches, way_children(5, 26)),
	                        way_node("plain", no_diagonals, std::move(bare)) }));
	weg_besch_t const* const s = wegbauer_t::get_besch("switches");
	weg_besch_t const* const p = wegbauer_t::get_besch("plain");
	ASSERT_TRUE(s && p);

	// After 16 pictures, one for each ribi value, the list of 26 has 10 for switches: the five
	// ribis with three or four sides, in two states. The checks take both ends of that range, 16
	// for ribi 7 in one state and 25 for ribi 15 in the other.
	EXPECT_TRUE(s->has_switch_bild());
	EXPECT_EQ(s->get_bild_nr_switch(7, 0, false), way_data_t::list_bild(s, 2, 16));
	EXPECT_EQ(s->get_bild_nr_switch(15, 0, true), way_data_t::list_bild(s, 2, 25));
	EXPECT_EQ(s->get_bild_nr_switch(5, 0, false), 0xFFFF);  // no junction
	EXPECT_FALSE(p->has_switch_bild());                     // exactly 16 pictures
	// Without switch pictures the state makes no difference, and ribi 7 gives the plain picture 7.
	EXPECT_EQ(p->get_bild_nr_switch(7, 0, false), way_data_t::list_bild(p, 2, 7));
	EXPECT_EQ(p->get_bild_nr_switch(7, 0, true), way_data_t::list_bild(p, 2, 7));

	EXPECT_EQ(s->get_hang_bild_nr(3, 0), way_data_t::list_bild(s, 3, 0));
	EXPECT_EQ(s->get_hang_bild_nr(12, 0), way_data_t::list_bild(s, 3, 3));
	// By n / 3 - 1 the values 0, 15, -3 and 18 would be pictures -1, 4, -2 and 5, all outside the
	// list's 0 to 3, and 1 and 5 are no multiples of 3.
	for (sint8 const slope : { 0, 1, 5, 15, -3, 18 }) {
		EXPECT_EQ(s->get_hang_bild_nr(slope, 0), 0xFFFF) << (int)slope;
	}
	EXPECT_EQ(s->get_diagonal_bild_nr(3, 0), way_data_t::list_bild(s, 4, 0));
	EXPECT_EQ(s->get_diagonal_bild_nr(1, 0), 0xFFFF);
	// An empty list counts as having no diagonals, although the child itself is present.
	EXPECT_TRUE(s->has_diagonal_bild());
	EXPECT_FALSE(p->has_diagonal_bild());
}

TEST(pak_way, damaged_nodes_are_refused_and_a_zero_speed_is_raised)
{
	way_data_t data;
	pak_way_t v6 = road(100);
	v6.version = 6;
	// A refused node makes the read fail and leaves no descriptor under its name. The same data
	// object then goes on to read further files.
	EXPECT_FALSE(data.read({ way_node("v6", v6) }));
	EXPECT_TRUE(data.log.contains("Invalid version 6"));
	EXPECT_EQ(wegbauer_t::get_besch("v6"), nullptr);

	pak_node_t cut = way_node("cut", road(100));
	// A single byte missing at the end is enough for a refusal.
	cut.data.resize(cut.data.size() - 1);
	EXPECT_FALSE(data.read({ cut }));
	EXPECT_EQ(wegbauer_t::get_besch("cut"), nullptr);

	// Unlike the damage above, a zero limit does not cost the way its place: the read succeeds,
	// the descriptor is kept with a limit of 1, and the log tells of it.
	ASSERT_TRUE(data.read({ way_node("stuck", road(0), way_children(5)) }));
	ASSERT_NE(wegbauer_t::get_besch("stuck"), nullptr);
	EXPECT_EQ(wegbauer_t::get_besch("stuck")->get_topspeed(), 1);
	EXPECT_TRUE(data.log.contains("speed limit 0 is taken as 1 km/h"));
}

TEST(way_registry, an_overlay_replaces_the_descriptor_and_its_tool)
{
	way_data_t data;
	ASSERT_TRUE(data.read({ way_node("asphalt", road(100), way_children(5)) }, "base.pak"));
	// Taken before the second read, which frees this tool, so nothing may be called through the
	// pointer afterwards.
	werkzeug_t* const first_tool = wegbauer_t::get_besch("asphalt")->get_builder();
	ASSERT_TRUE(data.read({ way_node("asphalt", road(130), way_children(5)) }, "addon.pak"));
	weg_besch_t const* const besch = wegbauer_t::get_besch("asphalt");
	ASSERT_NE(besch, nullptr);
	EXPECT_EQ(besch->get_topspeed(), 130);
	EXPECT_TRUE(data.log.contains("Object asphalt was overlaid by addon!"));
	uint32 builders = 0;
	// A tool may have no default parameter, so null is ruled out before strcmp. Each match adds 1;
	// a sum of 2 would mean that the replaced descriptor's tool had stayed in the list.
	for (werkzeug_t const* const tool : werkzeug_t::general_tool) {
		builders += tool->get_default_param(nullptr) && !strcmp(tool->get_default_param(nullptr), "asphalt");
	}
	EXPECT_EQ(builders, 1u);
	EXPECT_TRUE(werkzeug_t::general_tool.is_contained(besch->get_builder()));
	(void)first_tool;  // freed: only compared as a value
}

TEST(way_registry, defaults_of_the_way_kinds)
{
	way_data_t data;
	pak_way_t track = road(120);
	track.wtyp = track_wt;
	pak_way_t mono_fast = road(200), mono_slow = road(90);
	mono_fast.wtyp = mono_slow.wtyp = monorail_wt;
	mono_fast.styp = mono_slow.styp = 1;  // no plain monorail: the second system type
	pak_way_t canal = road(20);
	canal.wtyp = water_wt;
	canal.styp = 9;
	// It has the same speed as r50, so a default chosen by speed alone could land on it.
	pak_way_t hidden = road(50);  // no icon: never a default
	ASSERT_TRUE(data.read({
		way_node("r30", road(30), way_children(5)), way_node("r50", road(50), way_children(5)),
		way_node("r100", road(100), way_children(5)), way_node("hidden50", hidden, way_children(5, 16, false)),
		way_node("t120", track, way_children(5)), way_node("mono200", mono_fast, way_children(5)),
		way_node("mono90", mono_slow, way_children(5)), way_node("canal", canal, way_children(5)),
	}));
	// An ASSERT, because the defaults below are worth checking only once the way reader calls its
	// set complete.
	ASSERT_TRUE(obj_reader_t::get_reader(obj_way)->successfully_loaded());
	ASSERT_NE(strasse_t::default_besch, nullptr);
	EXPECT_STREQ(strasse_t::default_besch->get_name(), "r50");
	ASSERT_NE(schiene_t::default_besch, nullptr);
	EXPECT_STREQ(schiene_t::default_besch->get_name(), "t120");  // the slowest when all are faster
	ASSERT_NE(monorail_t::default_besch, nullptr);
	EXPECT_STREQ(monorail_t::default_besch->get_name(), "mono90");
	ASSERT_NE(kanal_t::default_besch, nullptr);  // any system type
	EXPECT_STREQ(kanal_t::default_besch->get_name(), "canal");
	// Without an icon there is no tool, but the descriptor can still be found by name.
	EXPECT_EQ(wegbauer_t::get_besch("hidden50")->get_builder(), nullptr);
	// Of 30, 50 and 100 the fastest within 60 is 50. The std::string makes this a comparison of
	// text and not of pointers.
	EXPECT_EQ(wegbauer_t::weg_search(road_wt, 60, 0, 0)->get_name(), std::string("r50"));
}

TEST(way_registry, searches_by_speed_type_and_date)
{
	way_data_t data;
	pak_way_t tram = road(70);
	tram.wtyp = tram_wt;
	ASSERT_TRUE(data.read({
		way_node("r60", road(60), way_children(5)),
		way_node("r100", road(100, 1850 * 12), way_children(5)),
		way_node("new80", road(80, 1950 * 12, 2000 * 12), way_children(5)),
		way_node("tram", tram, way_children(5)),
	}));
	// A date of 0 means no date check. The search takes the fastest way within the speed asked,
	// for 90 that is 80 out of 60, 80 and 100; when all are faster it takes the slowest, so 50
	// gives r60.
	EXPECT_STREQ(wegbauer_t::weg_search(road_wt, 50, 0, 0)->get_name(), "r60");
	EXPECT_STREQ(wegbauer_t::weg_search(road_wt, 90, 0, 0)->get_name(), "new80");
	EXPECT_STREQ(wegbauer_t::weg_search(road_wt, 90, 1940 * 12, 0)->get_name(), "r60");  // new80 not yet there
	EXPECT_EQ(wegbauer_t::weg_search(road_wt, 90, 0, 3), nullptr);
	EXPECT_STREQ(wegbauer_t::weg_search(tram_wt, 100, 0, 0)->get_name(), "tram");  // system type asked is ignored
	// The tram way was turned into a track of system type 7 on reading, so a track search has to
	// name 7, and one for type 0 finds nothing.
	EXPECT_STREQ(wegbauer_t::weg_search(track_wt, 100, 0, 7)->get_name(), "tram");
	EXPECT_EQ(wegbauer_t::weg_search(track_wt, 100, 0, 0), nullptr);

	// A way's life includes its intro month and excludes its retire month. 1949 * 12 + 11 = 23399
	// is the last month before the start at 23400.
	EXPECT_EQ(wegbauer_t::get_besch("new80", 1950 * 12)->get_name(), std::string("new80"));
	EXPECT_EQ(wegbauer_t::get_besch("new80", 2000 * 12), nullptr);  // retired exactly then
	EXPECT_EQ(wegbauer_t::get_besch("new80", 1949 * 12 + 11), nullptr);
	EXPECT_EQ(wegbauer_t::get_besch("none"), nullptr);

	// r100 starts in 1850, before r60 in 1900 and new80 in 1950.
	EXPECT_STREQ(wegbauer_t::get_earliest_way(road_wt)->get_name(), "r100");
	EXPECT_STREQ(wegbauer_t::get_latest_way(track_wt)->get_name(), "tram");
	EXPECT_EQ(wegbauer_t::get_latest_way(water_wt), nullptr);
	// With date 0 a kind counts as available even though no way of it was read; with a real date a
	// way in its life is needed. r60 and r100 retire at 35988, so 2500 * 12 = 30000 lies before
	// that and 3000 * 12 = 36000 after it.
	EXPECT_TRUE(wegbauer_t::waytype_available(water_wt, 0));
	EXPECT_FALSE(wegbauer_t::waytype_available(water_wt, 1950 * 12));
	EXPECT_TRUE(wegbauer_t::waytype_available(road_wt, 2500 * 12));
	EXPECT_FALSE(wegbauer_t::waytype_available(road_wt, 3000 * 12));
	// Tram tracks are tracks: the tram kind is there while one is.
	EXPECT_TRUE(wegbauer_t::waytype_available(tram_wt, 2500 * 12));
	EXPECT_FALSE(wegbauer_t::waytype_available(tram_wt, 3000 * 12));
}
