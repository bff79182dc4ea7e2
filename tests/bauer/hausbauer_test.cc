// The building registry: replacement by name, the lists by kind and the
// choices of a building.
#include <gtest/gtest.h>

#include "../besch/pak_building_fixture.h"
#include "koltools.h"
#include "kolwerkz.h"
#include "pakwriter/pak_pictures.h"
#include "pakwriter/pak_buildings.h"

namespace {

// Filled by position, so the order of the fields matters and a later one needs all before it
// spelled out: "Mail" repeats 100, 0, 0x00FE, 0 and 0xFFFF just to reach enables = 2.
struct spec_t
{
	char const* name;
	uint8 gtyp;
	uint32 utyp;
	uint16 level;
	uint8 chance = 100;
	// Read by kind: the rank of a headquarters (find_headquarter(2, 0) finds "HQ2" with extra 2),
	// the way type of a stop ("Rail" has 2).
	uint32 extra = 0;
	uint16 climates = 0x00FE;  // climates 1 to 7, as object data holds them
	// Months, counted as year * 12: 2000 * 12 = 24000 still fits 16 bits. The defaults span the
	// whole range, so such a building is available at any time.
	uint16 intro = 0, retire = 0xFFFF;
	uint8 enables = 1;
	sint16 x = 1, y = 1;
};

pak_node_t building(spec_t const& s)
{
	pak_building_t b;
	b.gtyp = s.gtyp;
	b.utyp = s.utyp;
	b.level = s.level;
	b.chance = s.chance;
	b.extra_data = s.extra;
	b.climates = s.climates;
	b.intro = s.intro;
	b.retire = s.retire;
	b.enables = s.enables;
	b.x = s.x;
	b.y = s.y;
	// One tile for each square of the ground plan, so 4 x 4 needs 16. A spec has no field for
	// layouts; one that gains it must multiply the tiles as well.
	return building_node(b, s.name, simple_tiles((uint32)s.x * (uint32)s.y));
}

// The list must not be null, as it is dereferenced at once. Kinds that have no list are therefore
// compared with nullptr in the tests and not passed here.
std::vector<std::string> names(vector_tpl<haus_besch_t const*> const* list)
{
	std::vector<std::string> out;
	for (haus_besch_t const* const besch : *list) {
		out.push_back(besch->get_name());
	}
	return out;
}

// A loaded set of buildings with the lists filled.
class registry_t : public building_set_t
{
public:
	explicit registry_t(std::vector<spec_t> const& specs)
	{
		std::vector<pak_node_t> nodes;
		for (spec_t const& s : specs) {
			nodes.push_back(building(s));
		}
		// EXPECT and not ASSERT: the fatal form returns from the function, which a constructor
		// does not allow. A failed read is thus reported and the steps below still run.
		EXPECT_TRUE(read(std::move(nodes)));
		EXPECT_TRUE(hausbauer_t::alles_geladen());
		// Comes after the loading, since it makes the loaded monuments available for choice; the
		// monument test calls it again to get used ones back.
		hausbauer_t::neue_karte();
	}
};

} // namespace

TEST(hausbauer, lists_by_kind_and_order)
{
	// Given out of order on purpose: "B3" before "A3" and both before the lower "C1". "HQ2" has
	// level 1 and "HQ1" level 9, so sorting headquarters by level instead of extra would show.
	registry_t set({ { "B3", 0, 0, 3 }, { "A3", 0, 0, 3 }, { "C1", 0, 0, 1 }, { "Shop", 1, 0, 2 }, { "Mill", 3, 4, 1 },
	                 { "Hall", 3, 5, 1 }, { "Statue", 3, 3, 1 }, { "HQ2", 3, 7, 1, 100, 2 }, { "HQ1", 3, 7, 9, 100, 1 },
	                 { "Mail", 3, 35, 1, 100, 0, 0x00FE, 0, 0xFFFF, 2 }, { "Bus", 3, 34, 1, 100, 1 },
	                 { "Odd", 3, 6, 1 }, { "MonorailGround", 3, 6, 1 }, { "Alien", 4, 0, 1 } });
	// Level goes first, then the name among equals: C1 (1), A3 (3), B3 (3).
	EXPECT_EQ(names(hausbauer_t::get_city_buildings(haus_besch_t::wohnung)), (std::vector<std::string>{ "C1", "A3", "B3" }));
	EXPECT_EQ(names(hausbauer_t::get_city_buildings(haus_besch_t::gewerbe)), (std::vector<std::string>{ "Shop" }));
	EXPECT_EQ(hausbauer_t::get_city_buildings(haus_besch_t::unbekannt), nullptr);
	EXPECT_EQ(names(hausbauer_t::get_special_list(haus_besch_t::rathaus)), (std::vector<std::string>{ "Hall" }));
	EXPECT_EQ(names(hausbauer_t::get_special_list(haus_besch_t::denkmal)), (std::vector<std::string>{ "Statue" }));
	EXPECT_EQ(hausbauer_t::get_special_list(haus_besch_t::fabrik), nullptr);
	EXPECT_EQ(names(&hausbauer_t::get_headquarters()), (std::vector<std::string>{ "HQ1", "HQ2" }));
	EXPECT_EQ(names(&hausbauer_t::get_station_list()), (std::vector<std::string>{ "Bus", "Mail" }));
	// "Odd" and "MonorailGround" share subtype 6; the name alone makes one the foundation and
	// leaves the other to the warning below.
	EXPECT_STREQ(hausbauer_t::monorail_foundation->get_name(), "MonorailGround");
	EXPECT_TRUE(set.log.contains("unknown subtype 6 of \"Odd\" ignored"));
	// A building in none of the lists may still be registered: it draws no warning and is found by
	// its name.
	EXPECT_FALSE(set.log.contains("\"Alien\""));
	EXPECT_TRUE(hausbauer_t::get_besch("Alien"));
	EXPECT_EQ(hausbauer_t::find_headquarter(2, 0), set.get("HQ2"));
	EXPECT_EQ(hausbauer_t::find_headquarter(3, 0), nullptr);
}

TEST(hausbauer, a_later_building_of_a_name_replaces_the_earlier)
{
	building_set_t set;
	// The second "Twin" ends with x = 2 and so has tiles 0 and 1, which the index checks below
	// rely on.
	ASSERT_TRUE(set.read({ building({ "Twin", 0, 0, 1 }), building({ "Twin", 0, 0, 5, 100, 0, 0x00FE, 0, 0xFFFF, 1, 2 }) }));
	EXPECT_TRUE(set.log.contains("Object Twin was overlaid by addon!"));
	haus_besch_t const* const twin = set.get("Twin");
	EXPECT_EQ(twin->get_level(), 5);
	// Tiles are named by index; one beyond wraps round.
	EXPECT_EQ(hausbauer_t::get_tile_by_name("Twin", 1), twin->get_tile(1));
	// Two tiles, so index 5 becomes 5 % 2 = 1, and the log tells of the change.
	EXPECT_EQ(hausbauer_t::get_tile_by_name("Twin", 5), twin->get_tile(1));
	EXPECT_TRUE(set.log.contains("Twin using tile 1 instead of 5"));
	EXPECT_EQ(hausbauer_t::get_tile_by_name("Nobody", 0), nullptr);
}

TEST(hausbauer, city_building_choice)
{
	// Level 2 holds only a building of chance 0 and one of another climate.
	registry_t set({ { "L1", 0, 0, 1 }, { "L2 none", 0, 0, 2, 0 }, { "L2 desert", 0, 0, 2, 100, 0, 0x0002 },
	                 { "L4", 0, 0, 4 }, { "L6 late", 0, 0, 6, 100, 0, 0x00FE, 2000 * 12 } });
	struct row_t
	{
		int level;
		uint16 time;
		int climate;
		char const* want;
	};
	// Time 0 means no timeline, so "L6 late" qualifies there despite its intro. 1990 * 12 = 23880
	// lies before that intro of 24000, which leaves "L4".
	row_t const rows[] = {
		{ 1, 0, 4, "L1" },
		{ 2, 0, 4, "L4" },              // nothing at 2 or 3 qualifies: the next level up
		{ 2, 0, 1, "L2 desert" },
		{ 9, 0, 4, "L6 late" },         // above every level: the last one that qualifies
		{ 9, 1990 * 12, 4, "L4" },      // the last one is not built yet
		{ 9, 0, 8, "L6 late" },         // any climate: the last one of every climate
		{ 5, 0, 8, "L6 late" },
	};
	for (row_t const& r : rows) {
		haus_besch_t const* const got = hausbauer_t::pick_residential(r.level, r.time, r.climate);
		// EXPECT_STREQ takes null pointers, so a choice that finds nothing fails its row with the
		// printed values instead of crashing.
		EXPECT_STREQ(got ? got->get_name() : nullptr, r.want) << r.level << " " << r.time << " " << r.climate;
	}
}

TEST(hausbauer, special_monument_and_station_choice)
{
	registry_t set({ { "Hall", 3, 5, 1, 0, 1 }, { "Statue", 3, 3, 1 }, { "Obelisk", 3, 3, 2 },
	                 { "Big", 3, 34, 4, 100, 1, 0x00FE, 0, 0xFFFF, 1, 2, 2 },
	                 { "Wide", 3, 34, 1, 100, 1, 0x00FE, 0, 0xFFFF, 1, 4, 4 },
	                 { "Rail", 3, 34, 1, 100, 2, 0x00FE, 0, 0xFFFF, 1 } });
	// A single town hall is taken even with chance 0.
	EXPECT_EQ(hausbauer_t::pick_special(1, haus_besch_t::rathaus, 0, false, 4), set.get("Hall"));
	// The first argument is matched with extra, and the one hall has 1: being the sole hall does
	// not make it fit 2.
	EXPECT_EQ(hausbauer_t::pick_special(2, haus_besch_t::rathaus, 0, false, 4), nullptr);
	EXPECT_EQ(hausbauer_t::pick_special(1, haus_besch_t::denkmal, 0, false, 4), nullptr);

	// Every monument once, then none until the next world.
	haus_besch_t const* const first = hausbauer_t::waehle_denkmal(0);
	ASSERT_TRUE(first);
	// Choosing does not use a monument up; reporting it as built does. Without this call the
	// second choice could return the first monument again.
	hausbauer_t::denkmal_gebaut(first);
	haus_besch_t const* const second = hausbauer_t::waehle_denkmal(0);
	ASSERT_TRUE(second);
	EXPECT_NE(first, second);
	hausbauer_t::denkmal_gebaut(second);
	EXPECT_EQ(hausbauer_t::waehle_denkmal(0), nullptr);
	EXPECT_FALSE(hausbauer_t::is_valid_denkmal(first));
	hausbauer_t::neue_karte();
	EXPECT_TRUE(hausbauer_t::is_valid_denkmal(first));

	// Level 4 on 2 x 2 and level 1 on 4 x 4 both weigh 1: both are drawn.
	bool seen_big = false, seen_wide = false;
	// With equal weights, 200 draws miss a given one of the two with a chance of 1 in 2^200, so
	// the test needs no fixed seed. "Rail" stays out of the draw because its way type is 2, not 1.
	for (int i = 0; i < 200; i++) {
		haus_besch_t const* const got = hausbauer_t::pick_station_building(haus_besch_t::generic_stop, 1, 0, 0);
		ASSERT_TRUE(got);
		seen_big |= got == set.get("Big");
		seen_wide |= got == set.get("Wide");
	}
	EXPECT_TRUE(seen_big && seen_wide);
	// The last argument asks for what the stop must enable. "Rail" enables 1, not 4; the next call
	// differs in this argument alone and finds it, so the way type is not the cause of the null.
	EXPECT_EQ(hausbauer_t::pick_station_building(haus_besch_t::generic_stop, 2, 0, 4), nullptr);  // no goods there
	EXPECT_EQ(hausbauer_t::pick_station_building(haus_besch_t::generic_stop, 2, 0, 1), set.get("Rail"));
}

TEST(hausbauer, build_tools_of_buildings_with_a_cursor)
{
	building_set_t set;
	// Builds a building whose cursor skin holds the given number of pictures: picture 0 is the
	// cursor image and picture 1 the icon of the tool. The loop index goes into the colour, so the
	// pictures differ.
	auto with_cursor = [](char const* name, uint32 utyp, int icons) {
		pak_building_t b;
		b.gtyp = 3;
		b.utyp = utyp;
		std::vector<pak_node_t> pictures;
		for (int i = 0; i < icons; i++) {
			pictures.push_back(image_node(pak_picture_t(2, 2, pak_rgb(i, 9, 9))));
		}
		pak_node_t const cursor = skin_node(obj_cursor, name, std::move(pictures));
		return building_node(b, name, simple_tiles(1), &cursor);
	};
	// The tool list is shared by the whole program and may already hold entries, so the checks
	// compare with this count and not with a fixed number.
	uint32 const tools_before = werkzeug_t::general_tool.get_count();
	ASSERT_TRUE(set.read({ with_cursor("Depot", haus_besch_t::depot, 2), with_cursor("HQ", haus_besch_t::firmensitz, 2),
	                       with_cursor("Stop", haus_besch_t::generic_stop, 2), with_cursor("NoIcon", haus_besch_t::generic_stop, 1) }));
	ASSERT_TRUE(set.get("Depot")->get_builder());
	EXPECT_EQ(set.get("Depot")->get_builder()->get_id(), wkz_depot_t::tool_id);
	EXPECT_EQ(set.get("HQ")->get_builder()->get_id(), wkz_headquarter_t::tool_id);
	werkzeug_t const* const stop_tool = set.get("Stop")->get_builder();
	ASSERT_TRUE(stop_tool);
	EXPECT_EQ(stop_tool->get_id(), wkz_station_t::tool_id);
	EXPECT_STREQ(stop_tool->get_default_param(nullptr), "Stop");
	EXPECT_EQ(stop_tool->get_icon(nullptr), set.get("Stop")->get_cursor()->get_bild_nr(1));
	EXPECT_EQ(stop_tool->cursor_image, set.get("Stop")->get_cursor()->get_bild_nr(0));
	EXPECT_FALSE(set.get("NoIcon")->get_builder());
	// Four buildings but three tools: "NoIcon" has picture 0 and no picture 1, and gets none.
	EXPECT_EQ(werkzeug_t::general_tool.get_count(), tools_before + 3);

	// A replacement takes the earlier tool out of the shared list.
	ASSERT_TRUE(set.read({ with_cursor("Stop", haus_besch_t::generic_stop, 2) }));
	// One out and one in: a tool left behind by the replaced "Stop" would make this tools_before +
	// 4.
	EXPECT_EQ(werkzeug_t::general_tool.get_count(), tools_before + 3);
	EXPECT_NE(set.get("Stop")->get_builder(), nullptr);
}
