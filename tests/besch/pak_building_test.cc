// Building and tile descriptors: reading every version, the repairs of old
// data at registration, tile lookups and what damaged nodes do.
#include <gtest/gtest.h>

#include "bauer/hausbauer.h"
#include "besch/haus_besch.h"
#include "besch/pakset_info.h"
#include "pak_building_fixture.h"
#include "pakwriter/pak_buildings.h"
#include "pakwriter/pak_pictures.h"

namespace {

typedef building_set_t buildings_t;

pak_node_t simple_building(pak_building_t const& b, char const* name)
{
	return building_node(b, name, simple_tiles((uint32)b.layouts * (uint32)b.x * (uint32)b.y));
}

} // namespace

TEST(pak_building, tiles_are_stored_layout_by_layout_row_by_row)
{
	buildings_t set;
	pak_building_t b;
	b.x = 2;
	b.y = 3;
	b.layouts = 4;
	ASSERT_TRUE(set.read({ simple_building(b, "Block") }));
	haus_besch_t const* const besch = set.get("Block");
	ASSERT_TRUE(besch);
	EXPECT_EQ(besch->get_groesse(1), koord(3, 2));
	// Layout 1 is 3 wide and 2 deep: (1, 2, 1) is 2 + 3 * (1 + 1 * 2) + 2.
	haus_tile_besch_t const* const tile = besch->get_tile(1, 2, 1);
	EXPECT_EQ(tile, besch->get_child<haus_tile_besch_t>(13));
	EXPECT_EQ(tile->get_index(), 11);
	EXPECT_EQ(tile->get_besch(), besch);
	EXPECT_EQ(tile->get_layout(), 1);
	EXPECT_EQ(tile->get_offset(), koord(2, 1));
	EXPECT_TRUE(besch->can_rotate());
}

TEST(pak_building, layout_adjustment)
{
	buildings_t set;
	pak_building_t square;
	square.x = square.y = 2;
	pak_building_t two = square;
	two.layouts = 2;
	pak_building_t narrow;
	narrow.y = 2;
	ASSERT_TRUE(set.read({ simple_building(square, "Square"), simple_building(two, "Two"), simple_building(narrow, "Narrow") }));

	haus_besch_t const* const one = set.get("Square");
	for (int layout = 0; layout < 8; layout++) {
		EXPECT_EQ(one->layout_anpassen(layout), 0) << layout;
	}
	EXPECT_EQ(one->get_tile(3, 1, 1), one->get_tile(0, 1, 1));
	EXPECT_EQ(set.get("Two")->layout_anpassen(3), 1);
	EXPECT_EQ(set.get("Two")->layout_anpassen(2), 0);
	EXPECT_FALSE(set.get("Narrow")->can_rotate());
	EXPECT_DEATH(set.get("Narrow")->get_tile(1, 0, 0), "invalid request for l=1, x=0, y=0 on building Narrow \\(l=1, x=1, y=2\\)");
	EXPECT_DEATH(one->get_tile(4), "failed assertion `0<=index && index < layouts \\* groesse.x \\* groesse.y'");
}

TEST(pak_building, every_version_with_its_defaults)
{
	struct row_t
	{
		uint16 version;
		uint16 climates;
		uint8 enables, chance;
		uint16 intro, anim;
	};
	// What a version does not hold takes the default.
	row_t const rows[] = {
		{ 0, 0xFFFE, 0x80, 100, 1900 * 12, 300 },
		{ 1, 0xFFFE, 0x80, 7, 1900 * 12, 300 },
		{ 2, 0xFFFE, 0x80, 7, 1950 * 12, 300 },
		{ 3, 0xFFFE, 3, 7, 1950 * 12, 300 },
		{ 4, 0x0010, 3, 7, 1950 * 12, 300 },
		{ 5, 0x0010, 3, 7, 1950 * 12, 900 },
		{ 6, 0x0010, 3, 7, 1950 * 12, 900 },
		{ 7, 0x0010, 3, 7, 1950 * 12, 900 },
	};
	for (row_t const& r : rows) {
		buildings_t set;
		pak_building_t b;
		b.version = r.version;
		b.gtyp = 1;
		b.level = 3;
		b.x = 2;
		b.climates = 0x0010;
		b.enables = 3;
		b.chance = 7;
		b.intro = 1950 * 12;
		b.retire = 2000 * 12;
		b.anim = 900;
		b.underground_mode = 1;
		ASSERT_TRUE(set.read({ simple_building(b, "House") })) << r.version;
		haus_besch_t const* const besch = set.get("House");
		ASSERT_TRUE(besch) << r.version;
		EXPECT_EQ(besch->get_typ(), haus_besch_t::gewerbe) << r.version;
		EXPECT_EQ(besch->get_level(), 3) << r.version;
		EXPECT_EQ(besch->get_groesse(), koord(2, 1)) << r.version;
		EXPECT_EQ(besch->get_allowed_climate_bits(), r.climates) << r.version;
		EXPECT_EQ(besch->get_enabled(), r.enables) << r.version;
		EXPECT_EQ(besch->get_chance(), r.chance) << r.version;
		EXPECT_EQ(besch->get_intro_year_month(), r.intro) << r.version;
		EXPECT_EQ(besch->get_animation_time(), r.anim) << r.version;
		// Only version 7 says where it may stand; a house otherwise stays above ground.
		EXPECT_EQ(besch->get_underground_mode(), r.version == 7 ? 1 : 0) << r.version;
		EXPECT_EQ(besch->get_post_level(), 6) << r.version;
		EXPECT_FALSE(besch->is_future(0));
		EXPECT_FALSE(besch->is_retired(0));
	}
}

TEST(pak_building, old_station_levels)
{
	struct row_t
	{
		uint16 version, level, expected;
	};
	row_t const rows[] = { { 3, 0, 4 }, { 3, 2, 3 }, { 5, 2, 3 }, { 6, 2, 2 }, { 7, 65535, 0 } };
	for (row_t const& r : rows) {
		buildings_t set;
		pak_building_t b;
		b.version = r.version;
		b.gtyp = 3;
		b.utyp = haus_besch_t::depot;
		b.extra_data = 1;
		b.level = r.level;
		ASSERT_TRUE(set.read({ simple_building(b, "Depot") }));
		EXPECT_EQ(set.get("Depot")->get_level(), r.expected) << r.version << " " << r.level;
	}
}

TEST(pak_building, old_stops_depots_and_station_kinds_are_renamed)
{
	struct row_t
	{
		char const* name;
		uint16 version;
		uint32 utyp;
		uint8 enables;
		uint32 want_utyp, want_extra;
		uint8 want_enables;
	};
	row_t const rows[] = {
		// Version 2 gives no enables: 0x80 marks it unknown.
		{ "CityBusStop", 2, 6, 0, 34, 1, 1 },
		{ "CarStop", 2, 6, 0, 34, 1, 4 },
		{ "BigTrainStop", 2, 6, 0, 34, 2, 5 },
		{ "ShipStop", 2, 6, 0, 11, 3, 5 },
		{ "ChannelStop", 2, 6, 0, 34, 3, 5 },
		{ "MainPostOffice", 2, 6, 0, 35, 0, 2 },
		{ "StationBlg", 2, 6, 0, 35, 0, 5 },
		{ "Stop", 2, 6, 0, 6, 0, 0 },             // shorter than every ending
		{ "BusStopX", 2, 6, 0, 6, 0, 0 },         // the ending must end the name
		{ "OldAirDepot", 3, 6, 1, 33, 16, 1 },
		{ "TramDepot", 3, 6, 1, 33, 7, 1 },
		{ "MonorailDepot", 3, 6, 1, 33, 5, 1 },
		{ "MyCarDepot", 3, 6, 1, 6, 0, 1 },       // depots need the whole name
		{ "Kind9", 7, 9, 1, 34, 1, 1 },
		{ "Kind11", 7, 11, 1, 11, 3, 1 },
		{ "Kind16", 7, 16, 1, 35, 2, 1 },
		{ "Kind30", 7, 30, 1, 35, 0, 1 },
	};
	for (row_t const& r : rows) {
		buildings_t set;
		pak_building_t b;
		b.version = r.version;
		b.gtyp = 3;
		b.utyp = r.utyp;
		b.enables = r.enables;
		b.level = 1;
		ASSERT_TRUE(set.read({ simple_building(b, r.name) }));
		haus_besch_t const* const besch = set.get(r.name);
		ASSERT_TRUE(besch) << r.name;
		EXPECT_EQ(besch->get_utyp(), r.want_utyp) << r.name;
		EXPECT_EQ(besch->get_extra(), r.want_extra) << r.name;
		EXPECT_EQ(besch->get_enabled(), r.want_enables) << r.name;
	}
}

TEST(pak_building, layout_counts_and_underground_modes)
{
	buildings_t set;
	pak_building_t three;
	three.layouts = 3;
	pak_building_t six;
	six.layouts = 6;
	pak_building_t stop;
	stop.version = 6;
	stop.gtyp = 3;
	stop.utyp = haus_besch_t::generic_stop;
	pak_building_t house;
	house.version = 6;
	ASSERT_TRUE(set.read({ simple_building(three, "Three"), simple_building(six, "Six"), simple_building(stop, "Stop"),
	                       simple_building(house, "House") }));
	EXPECT_EQ(set.get("Three")->get_all_layouts(), 2);
	EXPECT_TRUE(set.log.contains("Building Three has 3 layouts (illegal) => set to 2"));
	EXPECT_EQ(set.get("Six")->get_all_layouts(), 6);
	EXPECT_EQ(set.get("Stop")->get_underground_mode(), 2);
	EXPECT_EQ(set.get("House")->get_underground_mode(), 0);
}

TEST(pak_building, damaged_buildings_are_left_out)
{
	buildings_t set;
	pak_building_t empty;
	empty.x = 0;
	pak_building_t wide;
	wide.x = -3;  // 65533 as stored
	pak_building_t missing;
	missing.x = 2;
	pak_building_t huge;  // 16384 x 16384 x 16 tiles: 2^32, zero in 32 bits
	huge.x = 16384;
	huge.y = 16384;
	huge.layouts = 16;
	pak_node_t short_node = simple_building(pak_building_t(), "Short");
	short_node.data.resize(10);
	ASSERT_TRUE(set.read({ building_node(empty, "Empty", {}), building_node(wide, "Wide", {}),
	                       building_node(missing, "Missing", simple_tiles(1)), std::move(short_node),
	                       building_node(huge, "Huge", {}), simple_building(pak_building_t(), "Fine") }));
	EXPECT_FALSE(set.get("Huge"));
	EXPECT_TRUE(set.log.contains("a building of 16384x16384 in 16 layouts has more tiles than a node can hold"));
	EXPECT_FALSE(set.get("Empty"));
	EXPECT_FALSE(set.get("Wide"));
	EXPECT_FALSE(set.get("Missing"));
	EXPECT_FALSE(set.get("Short"));
	EXPECT_TRUE(set.get("Fine"));
	EXPECT_TRUE(set.log.contains("a building of size 0x1 is refused"));
	EXPECT_TRUE(set.log.contains("Building Missing lacks tile 1 of 2"));
}

TEST(pak_building, a_tile_is_taken_by_its_place_not_by_the_index_it_names)
{
	buildings_t set;
	pak_building_t pair;
	pair.x = 2;
	std::vector<pak_node_t> swapped = simple_tiles(2);
	std::swap(swapped[0], swapped[1]);
	pak_building_t single;
	ASSERT_TRUE(set.read({ building_node(pair, "Pair", std::move(swapped)),
	                       building_node(single, "Far", { tile_node(900, 1, { pak_tile_season_t() }) }) }));
	haus_besch_t const* const pair_besch = set.get("Pair");
	ASSERT_TRUE(pair_besch);
	EXPECT_EQ(pair_besch->get_tile(0)->get_offset(), koord(0, 0));
	EXPECT_EQ(pair_besch->get_tile(1)->get_offset(), koord(1, 0));
	// Layout 900 of a one-layout building: the lookup from the tile would stop the program.
	haus_besch_t const* const far = set.get("Far");
	ASSERT_TRUE(far);
	haus_tile_besch_t const* const tile = far->get_tile(0);
	EXPECT_EQ(tile->get_index(), 0);
	EXPECT_EQ(far->get_tile(tile->get_layout(), 0, 0), tile);
	EXPECT_TRUE(set.log.contains("Building Far: tile 0 says it is tile 900; taken as tile 0"));
}

TEST(pak_building, seasons_phases_and_cursor)
{
	buildings_t set;
	auto picture = [](int tag) { return image_node(pak_picture_t(2, 2, pak_rgb(tag, tag, tag))); };
	std::vector<pak_tile_season_t> seasons(2);
	seasons[0].background = { { picture(1), picture(2) } };
	seasons[0].foreground = { picture(3) };
	seasons[1].background = { { picture(4) }, { picture(5) } };
	pak_building_t b;
	b.gtyp = 3;
	b.utyp = haus_besch_t::generic_stop;
	pak_node_t const cursor = skin_node(obj_cursor, "StopCursor", { picture(6), picture(7) });
	ASSERT_TRUE(set.read({ building_node(b, "Stop", { tile_node(0, 2, seasons) }, &cursor) }));
	haus_besch_t const* const besch = set.get("Stop");
	ASSERT_TRUE(besch);
	ASSERT_TRUE(besch->get_cursor());
	EXPECT_EQ(besch->get_cursor()->get_bild_anzahl(), 2);
	haus_tile_besch_t const* const tile = besch->get_tile(0);
	EXPECT_EQ(tile->get_seasons(), 2);
	// Season 3 uses the set of season 1.
	EXPECT_EQ(tile->get_hintergrund(0, 1, 3), tile->get_hintergrund(0, 1, 1));
	EXPECT_NE(tile->get_hintergrund(0, 1, 1), 0xFFFF);
	EXPECT_EQ(tile->get_hintergrund(0, 1, 0), 0xFFFF);  // season 0 has one height
	EXPECT_NE(tile->get_hintergrund(1, 0, 0), tile->get_hintergrund(0, 0, 0));
	EXPECT_EQ(tile->get_hintergrund(1, 0, 1), tile->get_hintergrund(0, 0, 1));  // no phase 1: phase 0
	EXPECT_TRUE(tile->is_hintergrund_phases(0));
	EXPECT_FALSE(tile->is_hintergrund_phases(1));
	EXPECT_NE(tile->get_vordergrund(0, 0), 0xFFFF);
	EXPECT_EQ(tile->get_vordergrund(0, 1), 0xFFFF);
	EXPECT_TRUE(tile->has_image());
}

TEST(pak_building, checksum_of_stations_not_of_factory_buildings)
{
	buildings_t set;
	pak_building_t house;
	pak_building_t factory;
	factory.gtyp = 3;
	factory.utyp = haus_besch_t::fabrik;
	ASSERT_TRUE(set.read({ simple_building(house, "House"), simple_building(factory, "Mill") }));
	EXPECT_TRUE(pakset_info_t::get_info().get("House"));
	EXPECT_FALSE(pakset_info_t::get_info().get("Mill"));

	// Which tiles have pictures counts; a tile without one changes the sum.
	checksum_t with_all, with_empty;
	set.get("House")->calc_checksum(&with_all);
	buildings_t other;
	ASSERT_TRUE(other.read({ building_node(house, "Bare", simple_tiles(1, false)) }));
	other.get("Bare")->calc_checksum(&with_empty);
	with_all.finalize();
	with_empty.finalize();
	EXPECT_NE(with_all, with_empty);
}

TEST(pak_building, a_factory_building_replacing_a_plain_one_leaves_its_checksum_entry_readable)
{
	buildings_t set;
	pak_building_t house;
	pak_building_t factory;
	factory.gtyp = 3;
	factory.utyp = haus_besch_t::fabrik;
	// The plain building's entry stays while its record, and so its name text, goes.
	ASSERT_TRUE(set.read({ simple_building(house, "Mill") }));
	ASSERT_TRUE(set.read({ simple_building(factory, "Mill") }));
	ASSERT_EQ(set.get("Mill")->get_utyp(), haus_besch_t::fabrik);
	EXPECT_TRUE(pakset_info_t::get_info().get("Mill"));
	pakset_info_t::calculate_checksum();
	pakset_info_t::debug();
	EXPECT_TRUE(set.log.contains("Mill -> sha1 = "));
}
