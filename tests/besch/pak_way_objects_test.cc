// Way objects, crossings and road signs: their records, pictures and
// refused nodes, and the registries of way objects, crossings and signs.
#include <gtest/gtest.h>

#include <cstring>

#include "besch/kreuzung_besch.h"
#include "besch/pakset_info.h"
#include "besch/roadsign_besch.h"
#include "besch/sound_besch.h"
#include "besch/way_obj_besch.h"
#include "dataobj/crossing_logic.h"
#include "dings/roadsign.h"
#include "dings/wayobj.h"
#include "kolwerkz.h"
#include "pak_way_fixture.h"

namespace {

// Children 2 to 8 of a way object: direction lists of 16, slope and
// diagonal lists of 4 (diagonal ones of diagonal_count), the cursor.
std::vector<pak_node_t> wayobj_children(int diagonal_count = 4, bool icon = true)
{
	// The order is fixed: child 2 front, 3 back, 4 front slope, 5 back slope, 6 front diagonal, 7
	// back diagonal, 8 cursor. Each list has its own tag, and icon = false yields a way object
	// without a build tool.
	return { marked_list_node(16, 300), marked_list_node(16, 301), marked_list_node(4, 302),
	         marked_list_node(4, 303),  marked_list_node(diagonal_count, 304), marked_list_node(diagonal_count, 305),
	         tool_cursor_node("wire cursor", icon) };
}

pak_wayobj_t wire(uint32 speed, uint8 wtyp = track_wt, uint8 own = overheadlines_wt)
{
	pak_wayobj_t o;
	o.topspeed = speed;
	o.wtyp = wtyp;
	o.own_wtyp = own;
	return o;
}

// Children 2 to 9 of a crossing: two pictures (summer, snow) per list.
std::vector<pak_node_t> crossing_children()
{
	std::vector<pak_node_t> children;
	for (uint16 c = 2; c <= 9; c++) {
		children.push_back(marked_list_node(2, (uint16)(400 + c)));
	}
	return children;
}

pak_crossing_t crossing(uint16 speed1, uint16 speed2, uint16 intro = 1900 * 12, uint16 retire = 2999 * 12)
{
	pak_crossing_t c;
	c.topspeed1 = speed1;
	c.topspeed2 = speed2;
	c.intro = intro;
	c.retire = retire;
	return c;
}

// The picture list is child 2 and the cursor child 3; the number of pictures affects whether the
// sign counts as a traffic light.
std::vector<pak_node_t> sign_children(int pictures, bool icon = true)
{
	return { marked_list_node(pictures, 500), tool_cursor_node("sign cursor", icon) };
}

pak_roadsign_t sign(uint8 flags, uint8 wtyp)
{
	pak_roadsign_t s;
	s.flags = flags;
	s.wtyp = wtyp;
	return s;
}

} // namespace

TEST(pak_wayobj, fields_and_pictures)
{
	way_data_t data;
	pak_wayobj_t o = wire(160);
	o.price = 900;
	o.maintenance = 30;
	o.intro = 1920 * 12 + 5;
	ASSERT_TRUE(data.read({ wayobj_node("catenary", o, wayobj_children()) }));
	way_obj_besch_t const* const besch = wayobj_t::find_besch("catenary");
	ASSERT_NE(besch, nullptr);
	EXPECT_EQ(besch->get_preis(), 900u);
	EXPECT_EQ(besch->get_wartung(), 30u);
	EXPECT_EQ(besch->get_topspeed(), 160);
	EXPECT_EQ(besch->get_intro_year_month(), 1920 * 12 + 5);
	EXPECT_EQ(besch->get_wtyp(), track_wt);
	EXPECT_EQ(besch->get_own_wtyp(), overheadlines_wt);
	// The log gives the year without the month, which is 5 here. wtype=2 is the way the object
	// belongs to, styp=4 its own type.
	EXPECT_TRUE(data.log.contains("version=1 price=900 maintenance=30 topspeed=160 wtype=2 styp=4 intro_year=1920"));

	// These lists are indexed by the direction bits themselves, 5 to picture 5 and 10 to picture
	// 10.
	EXPECT_EQ(besch->get_front_image_id(5), way_data_t::list_bild(besch, 2, 5));
	EXPECT_EQ(besch->get_back_image_id(10), way_data_t::list_bild(besch, 3, 10));
	// The lists of four hold the values 3, 6, 9 and 12 at index value / 3 - 1: 9 gives 2, 3 gives
	// 0 and the diagonal 6 gives 1. A value outside them, such as slope 7 or the straight 5, has
	// no picture.
	EXPECT_EQ(besch->get_front_slope_image_id(9), way_data_t::list_bild(besch, 4, 2));
	EXPECT_EQ(besch->get_back_slope_image_id(3), way_data_t::list_bild(besch, 5, 0));
	EXPECT_EQ(besch->get_front_slope_image_id(7), 0xFFFF);
	EXPECT_EQ(besch->get_back_diagonal_image_id(6), way_data_t::list_bild(besch, 7, 1));
	EXPECT_EQ(besch->get_front_diagonal_image_id(5), 0xFFFF);  // straight, no curve
	ASSERT_NE(besch->get_builder(), nullptr);
	EXPECT_EQ(besch->get_builder()->get_id(), 0x1012);
}

TEST(pak_wayobj, diagonal_pictures_are_looked_for_in_the_diagonal_lists)
{
	way_data_t data;
	// Both objects have full slope lists, so the diagonal lists are all that can tell them apart.
	ASSERT_TRUE(data.read({ wayobj_node("zigzag", wire(100), wayobj_children(4)),
	                        wayobj_node("straight", wire(100), wayobj_children(0)) }));
	EXPECT_TRUE(wayobj_t::find_besch("zigzag")->has_diagonal_bild());
	EXPECT_FALSE(wayobj_t::find_besch("straight")->has_diagonal_bild());  // its slope lists are full
}

TEST(pak_wayobj, damaged_nodes_are_refused_and_a_zero_speed_is_raised)
{
	way_data_t data;
	pak_wayobj_t v2 = wire(100);
	v2.version = 2;
	EXPECT_FALSE(data.read({ wayobj_node("v2", v2, wayobj_children()) }));
	EXPECT_TRUE(data.log.contains("Invalid version 2"));
	pak_node_t cut = wayobj_node("cut", wire(100), wayobj_children());
	// One byte short of the record is enough for the whole read to fail.
	cut.data.pop_back();
	EXPECT_FALSE(data.read({ cut }));
	// A speed of 0 does not refuse the node; it is stored as 1.
	ASSERT_TRUE(data.read({ wayobj_node("stuck", wire(0), wayobj_children()) }));
	EXPECT_EQ(wayobj_t::find_besch("stuck")->get_topspeed(), 1);
	EXPECT_EQ(wayobj_t::find_besch("v2"), nullptr);
	EXPECT_EQ(wayobj_t::find_besch("cut"), nullptr);
}

TEST(wayobj_registry, default_wire_searches_and_overlays)
{
	{
		// The inner scope ends this fixture before the next one starts. With nothing loaded the
		// registry still reports success, just with a message and no default wire.
		way_data_t data;
		ASSERT_TRUE(wayobj_t::alles_geladen());
		EXPECT_TRUE(data.log.contains("No obj found - may crash when loading catenary."));
		EXPECT_EQ(wayobj_t::default_wire, nullptr);
	}
	way_data_t data;
	// Retired in 1930 but the fastest track wire at 200. Road wire and fence are faster at 300,
	// yet one belongs to roads and the other has own type 9, so neither may become the default.
	pak_wayobj_t old = wire(200);
	old.intro = 1900 * 12;
	old.retire = 1930 * 12;
	ASSERT_TRUE(data.read({
		wayobj_node("slow", wire(100), wayobj_children()),
		wayobj_node("fast", wire(160), wayobj_children()),
		wayobj_node("old", old, wayobj_children()),
		wayobj_node("road wire", wire(300, road_wt), wayobj_children()),
		wayobj_node("fence", wire(300, track_wt, 9), wayobj_children(4, false)),
	}));
	ASSERT_TRUE(obj_reader_t::get_reader(obj_wayobj)->successfully_loaded());
	ASSERT_NE(wayobj_t::default_wire, nullptr);
	EXPECT_STREQ(wayobj_t::default_wire->get_name(), "old");  // the fastest, dates aside
	EXPECT_EQ(wayobj_t::find_besch("fence")->get_builder(), nullptr);
	EXPECT_STREQ(wayobj_t::wayobj_search(road_wt, overheadlines_wt, 0)->get_name(), "road wire");
	EXPECT_STREQ(wayobj_t::wayobj_search(track_wt, (waytype_t)9, 1950 * 12)->get_name(), "fence");
	EXPECT_EQ(wayobj_t::wayobj_search(water_wt, overheadlines_wt, 0), nullptr);
	way_obj_besch_t const* const found = wayobj_t::wayobj_search(track_wt, overheadlines_wt, 1950 * 12);
	ASSERT_NE(found, nullptr);
	EXPECT_STRNE(found->get_name(), "old");  // retired then

	// A second object of the same name takes the place of the first, so the lookup must give 170
	// and no longer 160.
	ASSERT_TRUE(data.read({ wayobj_node("fast", wire(170), wayobj_children()) }, "addon.pak"));
	EXPECT_TRUE(data.log.contains("Object fast was overlaid by addon!"));
	EXPECT_EQ(wayobj_t::find_besch("fast")->get_topspeed(), 170);
}

TEST(pak_crossing, versions_dates_sound_and_pictures)
{
	way_data_t data;
	pak_crossing_t v1 = crossing(60, 120);
	// This crossing answers 0 and 65535 as its dates, so it is the one found for 1800, when the
	// other two are not yet introduced.
	v1.version = 1;
	v1.sound = 3;  // an old fixed sound number
	pak_crossing_t named = crossing(55, 110);
	// 0xFE marks a sound given by name, which the node then carries; the 40 of plain is taken as
	// the number itself.
	named.sound = 0xFE;
	named.sound_name = "bell.wav";
	pak_crossing_t plain = crossing(70, 130, 1950 * 12, 2000 * 12);
	plain.sound = 40;
	ASSERT_TRUE(data.read({ crossing_node("v1", v1, crossing_children()),
	                        crossing_node("named", named, crossing_children()),
	                        crossing_node("plain", plain, crossing_children()) }));
	auto find = [](sint32 s1, sint32 s2, uint16 month) {
		return crossing_logic_t::get_crossing(road_wt, track_wt, s1, s2, month);
	};
	kreuzung_besch_t const* const a = find(60, 120, 1800 * 12);  // the only one then
	kreuzung_besch_t const* const n = find(55, 110, 1960 * 12);
	kreuzung_besch_t const* const p = find(65, 125, 1960 * 12);
	ASSERT_TRUE(a && n && p);
	ASSERT_STREQ(a->get_name(), "v1");
	ASSERT_STREQ(n->get_name(), "named");
	ASSERT_STREQ(p->get_name(), "plain");

	EXPECT_EQ(a->get_intro_year_month(), 0);
	EXPECT_EQ(a->get_retire_year_month(), 65535);
	EXPECT_TRUE(a->is_available(65534));
	EXPECT_EQ(a->get_sound(), sound_besch_t::get_compatible_sound_id(3));
	EXPECT_TRUE(data.log.contains("old sound 3 to"));
	// The logged version includes a set top bit: 32769 is 0x8000 + 1.
	EXPECT_TRUE(data.log.contains("version=32769, w1=1, speed1=60, w2=2, speed2=120"));
	EXPECT_EQ(n->get_sound(), sound_besch_t::get_sound_id("bell.wav"));
	EXPECT_TRUE(data.log.contains("sound bell.wav to " + std::to_string(sound_besch_t::get_sound_id("bell.wav"))));

	// The introduction month is included, the retirement month excluded, and month 0 means no date
	// check.
	EXPECT_FALSE(p->is_available(1949 * 12 + 11));
	EXPECT_TRUE(p->is_available(1950 * 12));
	EXPECT_FALSE(p->is_available(2000 * 12));
	EXPECT_TRUE(p->is_available(0));
	// In 2000 plain has just retired and no other crossing reaches 65 and 125, so the faster of
	// the remaining two, with 60 and 120, is taken.
	EXPECT_EQ(find(65, 125, 2000 * 12), a);
	EXPECT_EQ(p->get_sound(), 40);
	EXPECT_EQ(p->get_waytype(0), road_wt);
	EXPECT_EQ(p->get_maxspeed(1), 130);
	// The list is child 2 plus the first argument, plus 2 for the after pictures, plus 4 when the
	// second argument is false: 2 + 1 + 4 = 7 here, then 2, then 2 + 1 + 2 = 5 and 2 + 2 + 4 = 8.
	EXPECT_EQ(p->get_bild(1, false, 1)->get_nummer(), way_data_t::list_bild(p, 7, 1));
	EXPECT_EQ(p->get_bild(0, true, 0)->get_nummer(), way_data_t::list_bild(p, 2, 0));
	EXPECT_EQ(p->get_bild_after(1, true, 1)->get_nummer(), way_data_t::list_bild(p, 5, 1));
	EXPECT_EQ(p->get_bild_after(0, false, 0)->get_nummer(), way_data_t::list_bild(p, 8, 0));
	EXPECT_EQ(p->get_bild(0, false, 2), nullptr);
}

TEST(pak_crossing, old_and_unusable_crossings_only_enter_the_checksum)
{
	way_data_t data;
	// All three nodes are read without error but stay out of the crossing registry: a version 0
	// record, two equal way types, and an air way.
	pak_crossing_t old = crossing(0, 0);
	old.version = 0;
	pak_crossing_t same = crossing(50, 50);
	same.wegtyp1 = same.wegtyp2 = road_wt;
	pak_crossing_t air = crossing(50, 50);
	air.wegtyp2 = air_wt;
	ASSERT_TRUE(data.read({ crossing_node("old", old), crossing_node("same", same), crossing_node("air", air) }));
	EXPECT_TRUE(data.log.contains("Old version of crossings cannot be used!"));
	EXPECT_EQ(crossing_logic_t::get_crossing(road_wt, track_wt, 50, 50, 0), nullptr);
	EXPECT_EQ(crossing_logic_t::get_crossing(road_wt, road_wt, 50, 50, 0), nullptr);
	EXPECT_EQ(crossing_logic_t::get_crossing(road_wt, air_wt, 50, 50, 0), nullptr);
	for (char const* const name : { "old", "same", "air" }) {
		EXPECT_NE(pakset_info_t::get_info().get(name), nullptr) << name;
	}

	ASSERT_TRUE(data.read({ crossing_node("stuck", crossing(50, 0)) }));
	// The search asks for 50 and still gets the crossing with limit 1, since it is the sole one
	// for these ways and the fastest available is the fallback.
	EXPECT_EQ(crossing_logic_t::get_crossing(road_wt, track_wt, 50, 50, 0)->get_maxspeed(1), 1);
	EXPECT_TRUE(data.log.contains("speed limit 0 on the second way is taken as 1 km/h"));

	pak_node_t cut = crossing_node("cut", crossing(50, 50));
	cut.data.resize(cut.data.size() - 3);
	EXPECT_FALSE(data.read({ cut }));
	pak_crossing_t long_name = crossing(50, 50);
	long_name.sound = 0xFE;
	long_name.sound_name = "bell.wav";
	pak_node_t cut_name = crossing_node("cut name", long_name);
	cut_name.data.resize(20);  // inside the sound name
	EXPECT_FALSE(data.read({ cut_name }));
}

TEST(crossing_registry, the_speeds_choose_the_crossing)
{
	way_data_t data;
	ASSERT_TRUE(data.read({ crossing_node("slow", crossing(50, 100), crossing_children()),
	                        crossing_node("fast", crossing(80, 160), crossing_children()),
	                        crossing_node("future", crossing(200, 300, 2100 * 12), crossing_children()) }));
	auto pick = [](waytype_t w1, waytype_t w2, sint32 s1, sint32 s2) {
		kreuzung_besch_t const* const c = crossing_logic_t::get_crossing(w1, w2, s1, s2, 1950 * 12);
		return std::string(c ? c->get_name() : "none");
	};
	// The slowest crossing that serves both speeds is chosen: 60 and 120 exceed slow's 50 and 100,
	// so fast is needed, while 40 and 90 fit slow.
	EXPECT_EQ(pick(road_wt, track_wt, 60, 120), "fast");
	EXPECT_EQ(pick(road_wt, track_wt, 40, 90), "slow");
	EXPECT_EQ(pick(track_wt, road_wt, 90, 40), "slow");  // speeds follow the way types
	EXPECT_EQ(pick(road_wt, track_wt, 50, 80), pick(track_wt, road_wt, 80, 50));
	EXPECT_EQ(pick(road_wt, track_wt, 500, 500), "fast");  // the fastest available
	EXPECT_EQ(pick(road_wt, water_wt, 50, 50), "none");
	// Month 0 switches the date check off, so future with 200 and 300 becomes the fastest although
	// it is introduced in 2100.
	EXPECT_STREQ(crossing_logic_t::get_crossing(road_wt, track_wt, 500, 500, 0)->get_name(), "future");

	ASSERT_TRUE(data.read({ crossing_node("slow", crossing(40, 90), crossing_children()) }, "addon.pak"));
	EXPECT_TRUE(data.log.contains("Object slow was overlaid by addon!"));
	EXPECT_EQ(crossing_logic_t::get_crossing(road_wt, track_wt, 40, 90, 1950 * 12)->get_maxspeed(0), 40);
}

TEST(pak_roadsign, versions_and_kinds)
{
	way_data_t data;
	pak_roadsign_t v1 = sign(roadsign_besch_t::ONE_WAY, 0);
	v1.version = 1;
	// Speeds are kept at 12.8 units per km/h, so 80 becomes 1024 and the 30 of private becomes
	// 384.
	v1.speed = 80;
	// 0x18 makes the sign a signal and a pre-signal at once. Way type 0 in versions 1 and 2 is
	// answered as road.
	pak_roadsign_t v2 = sign(0x18, 0);
	v2.version = 2;
	v2.price = 777;
	pak_roadsign_t v3 = sign(roadsign_besch_t::PRIVATE_ROAD, track_wt);
	v3.speed = 30;
	v3.intro = 1950 * 12 + 2;
	ASSERT_TRUE(data.read({ roadsign_node("oneway", v1, sign_children(4)), roadsign_node("signal", v2, sign_children(5)),
	                        roadsign_node("private", v3, sign_children(2)) }));
	roadsign_besch_t const* const a = roadsign_t::find_besch("oneway");
	roadsign_besch_t const* const b = roadsign_t::find_besch("signal");
	roadsign_besch_t const* const c = roadsign_t::find_besch("private");
	ASSERT_TRUE(a && b && c);
	EXPECT_EQ(a->get_min_speed(), 1024);
	// Version 1 gets this price from the program; version 2 brings its own 777.
	EXPECT_EQ(a->get_preis(), 50000u);
	EXPECT_EQ(a->get_wtyp(), road_wt);
	EXPECT_EQ(a->get_intro_year_month(), 1900 * 12);
	EXPECT_TRUE(a->is_single_way());
	EXPECT_FALSE(a->is_signal_type());
	EXPECT_FALSE(a->is_traffic_light());  // four pictures
	EXPECT_EQ(b->get_preis(), 777u);
	EXPECT_EQ(b->get_wtyp(), road_wt);
	EXPECT_TRUE(b->is_signal_type());
	EXPECT_TRUE(b->is_pre_signal());
	// More than four pictures make a traffic light, even when the flags already make the sign a
	// signal.
	EXPECT_TRUE(b->is_traffic_light());  // five pictures
	EXPECT_EQ(c->get_min_speed(), 384);
	EXPECT_EQ(c->get_wtyp(), track_wt);
	EXPECT_EQ(c->get_intro_year_month(), 1950 * 12 + 2);
	EXPECT_TRUE(c->is_private_way());
	EXPECT_EQ(c->get_bild_nr(1), way_data_t::list_bild(c, 2, 1));
	EXPECT_EQ(c->get_bild_nr(2), 0xFFFF);
	EXPECT_EQ(c->get_bild_anzahl(), 2);
	// Month and year of the introduction stand together: 31950 is month 3, counted from 1, and
	// year 1950.
	EXPECT_TRUE(data.log.contains("min_speed=384, cost=1, flags=4, wtyp=2, intro=31950, retire=1,2999"));

	for (uint16 const version : { 0, 4 }) {
		pak_roadsign_t bad = sign(0, 1);
		bad.version = version;
		EXPECT_FALSE(data.read({ roadsign_node("bad", bad, sign_children(1)) })) << version;
	}
	EXPECT_TRUE(data.log.contains("version 0 not supported. File corrupt?"));
	EXPECT_EQ(roadsign_t::find_besch("bad"), nullptr);
}

TEST(roadsign_registry, tools_standard_signal_and_searches)
{
	{
		way_data_t data;
		ASSERT_TRUE(roadsign_t::alles_geladen());
		EXPECT_TRUE(data.log.contains("No signs found - feature disabled"));
	}
	way_data_t data;
	// late is held back for a second read. Its introduction in 1950 matters for the search by date
	// below, not for becoming the standard signal.
	pak_roadsign_t late = sign(roadsign_besch_t::SIGN_SIGNAL, track_wt);
	late.intro = 1950 * 12;
	ASSERT_TRUE(data.read({
		roadsign_node("semaphore", sign(roadsign_besch_t::SIGN_SIGNAL, track_wt), sign_children(4)),
		roadsign_node("presignal", sign(0x18, track_wt), sign_children(4)),
		roadsign_node("hidden", sign(roadsign_besch_t::ONE_WAY, road_wt), sign_children(4, false)),
	}));
	// presignal was read after semaphore but is not taken, since its flags are more than
	// SIGN_SIGNAL.
	ASSERT_NE(roadsign_t::get_standard_signal(), nullptr);
	EXPECT_STREQ(roadsign_t::get_standard_signal()->get_name(), "semaphore");
	ASSERT_TRUE(data.read({ roadsign_node("light", late, sign_children(4)) }));
	EXPECT_STREQ(roadsign_t::get_standard_signal()->get_name(), "light");  // the last one wins

	roadsign_besch_t const* const semaphore = roadsign_t::find_besch("semaphore");
	ASSERT_NE(semaphore->get_builder(), nullptr);
	EXPECT_EQ(semaphore->get_builder()->get_id(), 0x1014);
	EXPECT_EQ(roadsign_t::find_besch("hidden")->get_builder(), nullptr);

	// Flags must match as a whole, so the plain signals are passed over here. In 1900 light is not
	// yet introduced, and the one-way sign belongs to roads, not track.
	EXPECT_STREQ(roadsign_t::roadsign_search(0x18, track_wt, 0)->get_name(), "presignal");
	EXPECT_STREQ(roadsign_t::roadsign_search(roadsign_besch_t::SIGN_SIGNAL, track_wt, 1900 * 12)->get_name(), "semaphore");
	EXPECT_EQ(roadsign_t::roadsign_search(roadsign_besch_t::ONE_WAY, track_wt, 0), nullptr);

	// Replaces light by a sign that is no signal. The message says addon although this read uses
	// the default name ways.pak.
	ASSERT_TRUE(data.read({ roadsign_node("light", sign(roadsign_besch_t::ONE_WAY, track_wt), sign_children(4)) }));
	EXPECT_TRUE(data.log.contains("Object light was overlaid by addon!"));
	// The standard signal pointed to the replaced sign, so it is cleared; there is no fallback to
	// semaphore, which is still registered.
	EXPECT_EQ(roadsign_t::get_standard_signal(), nullptr);  // its signal was replaced
}
