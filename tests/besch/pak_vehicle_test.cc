// Vehicles: the node versions with their old-data repairs, images by
// direction and freight, coupling rules, and the vehicle builder's lists.
#include <gtest/gtest.h>

#include <string>

#include "bauer/vehikelbauer.h"
#include "bauer/warenbauer.h"
#include "besch/bild_besch.h"
#include "besch/pakset_info.h"
#include "besch/sound_besch.h"
#include "besch/vehikel_besch.h"
#include "besch/ware_besch.h"
#include "pak_descriptor_fixture.h"
#include "pakwriter/pak_goods.h"
#include "pakwriter/pak_pictures.h"
#include "pakwriter/pak_vehicles.h"

namespace {

// Looks a loaded vehicle up by name. It uses EXPECT because gtest allows ASSERT just in functions
// returning void; a missing name is reported and null still goes back to the caller.
vehikel_besch_t const* vehicle(char const* name)
{
	vehikel_besch_t const* const besch = vehikelbauer_t::get_info(name);
	EXPECT_NE(besch, nullptr) << name;
	return besch;
}

// The image numbers of the pictures of an IMG1 or IMG2 child.
uint16 image_of(obj_besch_t const* list, uint16 i)
{
	return list->get_child<bild_besch_t>(i)->get_nummer();
}

} // namespace

// One record v is changed step by step and written at several versions, so the order matters: each
// load uses the field values set up to that point.
TEST(pak_vehicle, versions_and_their_repairs)
{
	descriptor_fixture_t f;
	pak_vehicle_t v;
	// V3 and V9 hold tonnes, so 12 must come back as 12000 kg. The dates are year * 16 + month
	// with months from 0: 30405 is June 1900.
	v.gewicht = 12;
	v.intro_date = 1900 * 16 + 5;
	v.retire_date = 1950 * 16 + 11;
	v.leistung = 300;
	f.load({ vehicle_node("V3", v, 3), vehicle_node("V9", v, 9) });
	// Version 10 holds kilograms and this date is already year * 12 + month, so both values come
	// back unchanged.
	v.gewicht = 12000;
	v.intro_date = 1900 * 12 + 5;
	f.load({ vehicle_node("V10", v, 10) });
	// V6 to V8 share this record and differ in what their version yields: V6 answers length 8
	// despite the 5, V7 takes the length but no freight images, V8 takes both.
	v.len = 5;
	v.freight_goods = { "Coal", "Oil" };
	f.load({ vehicle_node("V6", v, 6), vehicle_node("V7", v, 7), vehicle_node("V8", v, 8) });
	EXPECT_EQ(vehicle("V6")->get_length(), 8);
	EXPECT_EQ(vehicle("V7")->get_length(), 5);
	EXPECT_EQ(vehicle("V7")->get_length_in_steps(), 80u);
	EXPECT_EQ(vehicle("V7")->get_freight_image_type(), 0);
	EXPECT_EQ(vehicle("V8")->get_freight_image_type(), 2);
	EXPECT_EQ(vehicle("V8")->get_gewicht(), 12000u * 1000);  // tonnes before version 10

	vehikel_besch_t const* const v3 = vehicle("V3");
	EXPECT_EQ(v3->get_intro_year_month(), 1900 * 12 + 5);
	EXPECT_EQ(v3->get_retire_year_month(), 1950 * 12 + 11);
	EXPECT_EQ(v3->get_gewicht(), 12000u);
	EXPECT_EQ(v3->get_length(), 8);
	EXPECT_EQ(v3->get_waytype(), track_wt);  // old number 1
	EXPECT_EQ(v3->get_aux_value_1(), 1800);
	EXPECT_EQ(vehicle("V9")->get_gewicht(), 12000u);
	EXPECT_EQ(vehicle("V9")->get_intro_year_month(), 1900 * 16 + 5);  // no date conversion from version 5
	EXPECT_EQ(vehicle("V10")->get_gewicht(), 12000u);
	EXPECT_EQ(vehicle("V10")->get_intro_year_month(), 1900 * 12 + 5);
	// The log shows the weight as stored, 12, though the descriptor answers 12000. The way type is
	// logged after translation: both nodes hold 1, which V3 logs as 2.
	EXPECT_TRUE(f.log.contains("version=9 way=1 zuladung=0 preis=100000 geschw=100 gewicht=12 axle_load=0 leistung=300"));
	EXPECT_TRUE(f.log.contains("version=3 way=2 zuladung=0 preis=100000 geschw=100 gewicht=12 "));
	// Month 5 counts from 0, so it is printed as 6.
	EXPECT_TRUE(f.log.contains("date=6/1900"));
}

TEST(pak_vehicle, old_way_types_engines_and_sounds)
{
	descriptor_fixture_t f;
	// The table is static and outlives this test, so the two entries are put back at the end; an
	// ASSERT in between could leave the changed values to later tests.
	sint16 const saved[2] = { sound_besch_t::compatible_sounds[3], sound_besch_t::compatible_sounds[5] };
	sound_besch_t::compatible_sounds[3] = 42;
	sound_besch_t::compatible_sounds[5] = 200;  // above a signed byte

	struct case_t
	{
		char const* name;
		uint16 version;
		uint8 wt;
		sint8 sound;
		waytype_t waytype;
		vehikel_besch_t::engine_t engine;
		sint16 sound_id;
	};
	// The same byte means different things by version: 1 is steam on track in version 1 but road
	// in version 6, and 4 in version 0 is an electric track vehicle. Sounds still pass the table
	// in version 6, where 5 becomes 200, and -1 stays -1.
	case_t const cases[] = {
		{ "Tram0", 0, 4, -1, track_wt, vehikel_besch_t::electric, -1 },
		{ "Steam1", 1, 1, 3, track_wt, vehikel_besch_t::steam, 42 },
		{ "Ship1", 1, 2, -1, water_wt, vehikel_besch_t::diesel, -1 },
		{ "Plane3", 3, 3, 5, air_wt, vehikel_besch_t::diesel, 200 },
		{ "Gone3", 3, 6, -1, invalid_wt, vehikel_besch_t::diesel, -1 },
		{ "Odd2", 2, 9, -1, invalid_wt, vehikel_besch_t::diesel, -1 },
		{ "Tram3", 3, 7, -1, tram_wt, vehikel_besch_t::diesel, -1 },
		{ "Mono4", 4, 5, 20, monorail_wt, vehikel_besch_t::diesel, 20 },  // from version 4 the number stands
		{ "Road6", 6, 1, 5, road_wt, vehikel_besch_t::diesel, 200 },
	};
	std::vector<pak_node_t> nodes;
	for (case_t const& c : cases) {
		pak_vehicle_t v;
		v.wt = c.wt;
		v.sound = c.sound;
		nodes.push_back(vehicle_node(c.name, v, c.version));
	}
	f.load(std::move(nodes));
	for (case_t const& c : cases) {
		SCOPED_TRACE(c.name);
		vehikel_besch_t const* const besch = vehicle(c.name);
		EXPECT_EQ(besch->get_waytype(), c.waytype);
		EXPECT_EQ(besch->get_engine_type(), c.engine);
		EXPECT_EQ(besch->get_sound(), c.sound_id);
	}
	EXPECT_TRUE(f.log.contains("old way type 9 is unknown; the vehicle gets none"));
	EXPECT_TRUE(f.log.contains("old sound 5 to 200"));
	vehikel_besch_t const* const tram = vehicle("Tram0");
	EXPECT_EQ(tram->get_intro_year_month(), 22800);
	EXPECT_EQ(tram->get_retire_year_month(), 3000 * 12);  // 48000 as year * 16 + month
	EXPECT_EQ(tram->get_gear(), 64);
	EXPECT_EQ(vehicle("Ship1")->get_retire_year_month(), 3000 * 12);
	sound_besch_t::compatible_sounds[3] = saved[0];
	sound_besch_t::compatible_sounds[5] = saved[1];
}

TEST(pak_vehicle, sound_file_speed_and_refused_nodes)
{
	descriptor_fixture_t f;
	pak_vehicle_t v;
	v.sound = -2;
	v.sound_file = "horn.wav";
	v.geschw = 0;
	f.load({ vehicle_node("Horn", v, 10) });
	vehikel_besch_t const* const horn = vehicle("Horn");
	EXPECT_EQ(horn->get_sound(), -1);  // sound is off here
	EXPECT_TRUE(f.log.contains("sound horn.wav to -1"));
	EXPECT_EQ(horn->get_geschw(), 1);
	EXPECT_TRUE(f.log.contains("a vehicle without top speed gets 1 km/h"));

	EXPECT_FALSE(read_tree(root_node({ vehicle_node("Future", {}, 11) })));
	EXPECT_TRUE(f.log.contains("Do not know how to handle version=11"));
	// v still has its sound name, so the numbers before it are complete and just the name runs
	// past the end of the node.
	pak_node_t cut = vehicle_node("Cut", v, 10);
	cut.data.resize(cut.data.size() - 3);  // into the sound's name
	EXPECT_FALSE(read_tree(root_node({ cut })));
	EXPECT_TRUE(f.log.contains("VHCL-node is too short for a vehicle"));
	EXPECT_EQ(vehikelbauer_t::get_info("Future"), nullptr);
	EXPECT_EQ(vehikelbauer_t::get_info("Cut"), nullptr);
}

TEST(pak_vehicle, images_by_direction_and_freight)
{
	descriptor_fixture_t f;
	pak_vehicle_t four;
	four.freight = "Coal";
	for (int d = 0; d < 4; d++) {
		four.empty_images.push_back(tagged_picture(d));
		four.loaded_images.push_back(tagged_picture(10 + d));
	}
	pak_vehicle_t columns;
	columns.freight = "Coal";
	columns.freight_goods = { "Coal", "Oil" };
	for (int d = 0; d < 8; d++) {
		columns.empty_images.push_back(tagged_picture(20 + d));
	}
	for (int d = 0; d < 4; d++) {
		// One list per direction with one column per listed good: list d holds Coal's picture 30 +
		// d in column 0 and Oil's 40 + d in column 1.
		columns.loaded_images.push_back(imagelist_node({ tagged_picture(30 + d), tagged_picture(40 + d) }));
	}
	f.load({ good_node("Coal", { .catg = 1 }), good_node("Oil", { .catg = 2 }), good_node("Iron", { .catg = 3 }),
	         vehicle_node("Four", four), vehicle_node("Columns", columns) });
	ASSERT_TRUE(f.finish());
	ware_besch_t const* const coal = warenbauer_t::get_info_by_name("Coal");
	ware_besch_t const* const oil = warenbauer_t::get_info_by_name("Oil");
	ware_besch_t const* const iron = warenbauer_t::get_info_by_name("Iron");

	vehikel_besch_t const* const v4 = vehicle("Four");
	obj_besch_t const* const empty4 = v4->get_child<obj_besch_t>(4);
	obj_besch_t const* const loaded4 = v4->get_child<obj_besch_t>(5);
	EXPECT_EQ(v4->get_ware(), coal);
	// With four pictures a direction from 4 up is folded back by 4: 5 shows picture 1 and 6 shows
	// picture 2.
	EXPECT_EQ(v4->get_bild_nr(5, nullptr), image_of(empty4, 1));  // a diagonal shows its straight image
	EXPECT_EQ(v4->get_bild_nr(2, nullptr), image_of(empty4, 2));
	EXPECT_EQ(v4->get_bild_nr(6, coal), image_of(loaded4, 2));
	EXPECT_EQ(v4->get_basis_bild(), image_of(loaded4, 0));

	vehikel_besch_t const* const vc = vehicle("Columns");
	obj_besch_t const* const empty8 = vc->get_child<obj_besch_t>(4);
	obj_besch_t const* const lists = vc->get_child<obj_besch_t>(5);
	EXPECT_EQ(vc->get_bild_nr(1, oil), image_of(lists->get_child<obj_besch_t>(1), 1));
	// The loaded lists cover four directions as well: 7 folds to list 3, and Oil picks column 1,
	// the picture tagged 43.
	EXPECT_EQ(vc->get_bild_nr(7, oil), image_of(lists->get_child<obj_besch_t>(3), 1));
	EXPECT_EQ(vc->get_bild_nr(2, iron), image_of(lists->get_child<obj_besch_t>(2), 0));  // not listed: column 0
	EXPECT_EQ(vc->get_bild_nr(6, nullptr), image_of(empty8, 6));
	EXPECT_EQ(vehicle_node("x", {}).children.size(), 6u);
	vehikel_besch_t const placeholder(road_wt, 80, vehikel_besch_t::diesel);
	EXPECT_EQ(placeholder.get_bild_nr(3, nullptr), 0xFFFF);
	EXPECT_EQ(placeholder.get_gewicht(), 1u);
	EXPECT_FALSE(placeholder.is_retired(65000));
}

TEST(pak_vehicle, coupling_rules_and_dates)
{
	descriptor_fixture_t f;
	pak_vehicle_t engine;
	// The empty name allows the engine to run without a trailer. Wagon is read after Engine, so
	// its name cannot be turned into a pointer while Engine is being read.
	engine.trailers = { "Wagon", "" };
	engine.intro_date = 100;
	engine.retire_date = 200;
	pak_vehicle_t wagon;
	wagon.leaders = { "Engine", "Missing" };
	f.load({ vehicle_node("Engine", engine), vehicle_node("Wagon", wagon), vehicle_node("Free", {}) });
	ASSERT_TRUE(f.finish());
	vehikel_besch_t const* const e = vehicle("Engine");
	vehikel_besch_t const* const w = vehicle("Wagon");
	vehikel_besch_t const* const free = vehicle("Free");
	EXPECT_EQ(e->get_nachfolger(0), w);
	EXPECT_EQ(e->get_nachfolger(1), nullptr);
	// Past the end and below 0 give null as well, so null from here does not tell an empty entry
	// from a missing one.
	EXPECT_EQ(e->get_nachfolger(2), nullptr);
	EXPECT_EQ(e->get_nachfolger(-1), nullptr);
	EXPECT_TRUE(e->can_lead(w));
	EXPECT_TRUE(e->can_lead(nullptr));  // the empty entry
	EXPECT_FALSE(e->can_lead(free));
	EXPECT_TRUE(w->can_follow(e));
	EXPECT_TRUE(w->can_follow(nullptr));  // the unresolved leader left a null entry
	EXPECT_FALSE(w->can_follow(free));
	EXPECT_TRUE(free->can_lead(nullptr));
	// Each vehicle checks its own list: the engine refuses to lead Free, yet Free, which has no
	// lists, accepts the engine.
	EXPECT_TRUE(free->can_follow(e));
	// The answer goes with the trailers list: the engine has one, the wagon has leaders but no
	// trailers.
	EXPECT_FALSE(e->can_follow_any());
	EXPECT_TRUE(w->can_follow_any());

	// Month 0 stands for no date, so neither limit applies although the introduction is month 100.
	EXPECT_FALSE(e->is_future(0));
	EXPECT_FALSE(e->is_retired(0));
	// Available from month 100 through 199: the introduction month counts, the retirement month
	// does not.
	EXPECT_TRUE(e->is_future(99));
	EXPECT_FALSE(e->is_future(100));
	EXPECT_FALSE(e->is_retired(199));
	EXPECT_TRUE(e->is_retired(200));
}

TEST(pak_vehicle, checksum_follows_the_written_reference_names)
{
	descriptor_fixture_t f;
	pak_vehicle_t a;
	a.leaders = { "X" };
	pak_vehicle_t b = a;
	b.sound = 7;  // the sound does not count
	f.load({ vehicle_node("A", a) });
	f.load({ vehicle_node("B", b) });
	// Neither X nor Y is loaded, so the difference must come from the names as written and not
	// from resolved references.
	a.leaders = { "Y" };
	f.load({ vehicle_node("C", a) });
	checksum_t* const ca = pakset_info_t::get_info().get("A");
	checksum_t* const cb = pakset_info_t::get_info().get("B");
	checksum_t* const cc = pakset_info_t::get_info().get("C");
	ASSERT_TRUE(ca && cb && cc);
	// Equal although the vehicles are called A and B: a vehicle's own name is not part of its
	// checksum.
	EXPECT_TRUE(*ca == *cb);
	EXPECT_FALSE(*ca == *cc);
}

