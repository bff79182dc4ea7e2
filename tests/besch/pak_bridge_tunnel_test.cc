// Bridge and tunnel descriptors: their versions, pictures and portals, the
// way inside a tunnel, refused nodes, and the two builders' registries.
#include <gtest/gtest.h>

#include <cstring>

#include "bauer/brueckenbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/wegbauer.h"
#include "besch/bruecke_besch.h"
#include "besch/tunnel_besch.h"
#include "besch/weg_besch.h"
#include "dataobj/ribi.h"
#include "kolwerkz.h"
#include "pak_way_fixture.h"

namespace {

// The children of a bridge: from version 8 the two texts, then back and
// front lists, the cursor named after the bridge, and with seasons the
// snow lists (the snow back list of snow_count pictures).
std::vector<pak_node_t> bridge_children(char const* name, uint16 version, bool seasons, int snow_count = 12,
                                        bool icon = true)
{
	// Children are found by position, so the order is part of the format. With texts: 0 and 1
	// texts, 2 back, 3 front, 4 cursor, 5 snow back, 6 snow front. Without them, back and front
	// move to 0 and 1.
	std::vector<pak_node_t> children;
	if (version >= 8) {
		children.push_back(text_node("ignored name"));
		children.push_back(text_node(""));
	}
	children.push_back(marked_list_node(12, 100));
	children.push_back(marked_list_node(12, 101));
	children.push_back(tool_cursor_node(name, icon));
	if (seasons) {
		children.push_back(marked_list_node(snow_count, 102));
		children.push_back(marked_list_node(12, 103));
	}
	return children;
}

// Takes the text and snow children from the header's own version and season count, so header and
// children agree. A test that needs a short snow list calls bridge_children itself.
pak_node_t bridge(char const* name, pak_bridge_t const& b, bool icon = true)
{
	return bridge_node(b, bridge_children(name, b.version, b.number_seasons == 1, 12, icon));
}

// Dates are counted in months, year times 12, so 1900 * 12 is 22800. Fields not set here keep the
// defaults of pak_bridge_t; the registry test relies on that giving a road bridge.
pak_bridge_t bridge_fields(uint32 speed, uint32 maintenance, uint16 intro = 1900 * 12, uint16 retire = 2999 * 12)
{
	pak_bridge_t b;
	b.topspeed = speed;
	b.maintenance = maintenance;
	b.intro = intro;
	b.retire = retire;
	return b;
}

// The children of a tunnel after its texts: portals, cursor, snow portals.
std::vector<pak_node_t> tunnel_children(bool seasons)
{
	// With the two texts in front, the lists land at children 2 and 3, the cursor at 4 and the
	// snow lists at 5 and 6. A way reference added by a test therefore becomes child 5 without
	// seasons and child 7 with them.
	std::vector<pak_node_t> children;
	children.push_back(marked_list_node(16, 200));
	children.push_back(marked_list_node(16, 201));
	children.push_back(tool_cursor_node("tunnel cursor"));
	if (seasons) {
		children.push_back(marked_list_node(16, 202));
		children.push_back(marked_list_node(16, 203));
	}
	return children;
}

pak_tunnel_t tunnel_fields(uint32 speed, uint32 maintenance)
{
	pak_tunnel_t t;
	t.topspeed = speed;
	t.maintenance = maintenance;
	return t;
}

} // namespace

TEST(pak_bridge, versions_and_their_defaults)
{
	struct case_t
	{
		// Version, pillars and max_height go into the node; the remaining fields are what the
		// loaded bridge must report.
		uint16 version;
		uint8 pillars, max_height;
		sint32 topspeed;
		uint32 maintenance;
		uint8 expected_height;
		uint16 intro;
	};
	// The node is built with speed 70, maintenance 33 and intro 1950 * 12 in each case, so a
	// differing value in a row is a default for data that version does not deliver. Version 1
	// keeps its speed but gets maintenance 800, version 3 keeps both, and the intro date counts
	// from the version 5 row on.
	case_t const cases[] = {
		{ 0, 0, 0, 999, 800, 0, 1900 * 12 },  // old layout: no speed, no maintenance
		{ 1, 0, 0, 70, 800, 0, 1900 * 12 },
		{ 3, 2, 0, 70, 33, 7, 1900 * 12 },    // pillars without a height limit: 7
		{ 5, 0, 0, 70, 33, 0, 1950 * 12 },
		{ 7, 2, 3, 70, 33, 3, 1950 * 12 },
		{ 8, 2, 3, 70, 33, 3, 1950 * 12 },
	};
	for (case_t const& c : cases) {
		// A new way_data_t for each case, because they all load a bridge of the same name.
		way_data_t data;
		pak_bridge_t b = bridge_fields(70, 33, 1950 * 12);
		b.version = c.version;
		// Not the default way type, so the check below shows that the stored value was read.
		b.wtyp = track_wt;
		b.price = 1234;
		b.pillars = c.pillars;
		b.max_height = c.max_height;
		ASSERT_TRUE(data.read({ bridge("viaduct", b) })) << c.version;
		bruecke_besch_t const* const besch = brueckenbauer_t::get_besch("viaduct");
		ASSERT_NE(besch, nullptr) << c.version;
		EXPECT_EQ(besch->get_waytype(), track_wt) << c.version;
		EXPECT_EQ(besch->get_preis(), 1234u) << c.version;
		EXPECT_EQ(besch->get_topspeed(), c.topspeed) << c.version;
		EXPECT_EQ(besch->get_wartung(), c.maintenance) << c.version;
		EXPECT_EQ(besch->get_pillar(), c.pillars) << c.version;
		EXPECT_EQ(besch->get_max_height(), c.expected_height) << c.version;
		EXPECT_EQ(besch->get_max_length(), 0) << c.version;
		EXPECT_EQ(besch->get_intro_year_month(), c.intro) << c.version;
		// The pictures start after the texts from version 8 on.
		uint32 const b0 = c.version >= 8 ? 2 : 0;
		// OW_Segment is picture 1 and NS_Pillar picture 10. For version 7 they come from children
		// 0 and 1, for version 8 from children 2 and 3.
		EXPECT_EQ(besch->get_hintergrund(bruecke_besch_t::OW_Segment, 0), way_data_t::list_bild(besch, b0, 1));
		EXPECT_EQ(besch->get_vordergrund(bruecke_besch_t::NS_Pillar, 0), way_data_t::list_bild(besch, b0 + 1, 10));
	}
}

TEST(pak_bridge, pieces_and_snow_pictures)
{
	way_data_t data;
	pak_bridge_t summer_only = bridge_fields(100, 10);
	pak_bridge_t seasons = summer_only;
	// A count of 1 means one season besides summer: season 0 asks for the normal lists, season 1
	// for the snow lists.
	seasons.number_seasons = 1;
	ASSERT_TRUE(data.read({ bridge("summer", summer_only),
	                        bridge_node(seasons, bridge_children("snowy", 8, true, 4)) }));
	bruecke_besch_t const* const s = brueckenbauer_t::get_besch("summer");
	bruecke_besch_t const* const w = brueckenbauer_t::get_besch("snowy");
	ASSERT_TRUE(s && w);
	// Asking for season 1 on a bridge without snow lists must give the normal picture, not none.
	EXPECT_EQ(s->get_hintergrund(bruecke_besch_t::N_Start, 1), way_data_t::list_bild(s, 2, 2));  // no snow set
	EXPECT_EQ(w->get_hintergrund(bruecke_besch_t::N_Start, 1), way_data_t::list_bild(w, 5, 2));
	EXPECT_EQ(w->get_vordergrund(bruecke_besch_t::N_Start, 1), way_data_t::list_bild(w, 6, 2));
	// The snow back list has four pictures, 0 to 3. N_Start is 2 and is found there, W_Rampe is 9
	// and is not, so the fallback to the normal list is decided per picture and not per bridge.
	EXPECT_EQ(w->get_hintergrund(bruecke_besch_t::W_Rampe, 1), way_data_t::list_bild(w, 2, 9));  // no snow picture 9
	EXPECT_EQ(w->get_hintergrund(bruecke_besch_t::N_Start, 0), way_data_t::list_bild(w, 2, 2));

	// The starts are numbered 2 to 5 in the order north, south, east, west, and the ramps lie four
	// higher: east is start 4 and ramp 8.
	EXPECT_EQ(bruecke_besch_t::get_start(ribi_t::north), 2);
	EXPECT_EQ(bruecke_besch_t::get_start(ribi_t::south), 3);
	EXPECT_EQ(bruecke_besch_t::get_start(ribi_t::east), 4);
	EXPECT_EQ(bruecke_besch_t::get_start(ribi_t::west), 5);
	// A start or ramp needs exactly one direction; two directions, or none, give -1 instead of a
	// picture number.
	EXPECT_EQ(bruecke_besch_t::get_start(ribi_t::north | ribi_t::south), -1);
	EXPECT_EQ(bruecke_besch_t::get_ramp(ribi_t::east), 8);
	EXPECT_EQ(bruecke_besch_t::get_ramp(0), -1);
	// Segments and pillars depend on the axis alone, so a single direction and both directions of
	// a straight line are accepted alike.
	EXPECT_EQ(bruecke_besch_t::get_segment(ribi_t::south), bruecke_besch_t::NS_Segment);
	EXPECT_EQ(bruecke_besch_t::get_segment(ribi_t::east | ribi_t::west), bruecke_besch_t::OW_Segment);
	EXPECT_EQ(bruecke_besch_t::get_pillar_img(ribi_t::west), bruecke_besch_t::OW_Pillar);
}

TEST(pak_bridge, damaged_nodes_are_refused_and_a_zero_speed_is_raised)
{
	way_data_t data;
	pak_bridge_t v9 = bridge_fields(100, 10);
	// One above the newest version that loads in these tests. The children still have the version
	// 8 layout, so the number itself is the reason for the refusal.
	v9.version = 9;
	EXPECT_FALSE(data.read({ bridge("v9", v9) }));
	EXPECT_TRUE(data.log.contains("Invalid version 9"));
	pak_node_t cut = bridge("cut", bridge_fields(100, 10));
	// One byte short under a version that is otherwise accepted, so the missing data is what makes
	// the read fail. The bridge must not stay registered afterwards.
	cut.data.pop_back();
	EXPECT_FALSE(data.read({ cut }));
	EXPECT_EQ(brueckenbauer_t::get_besch("cut"), nullptr);

	// A zero speed is repaired and logged, and the read still succeeds, unlike the two nodes
	// above.
	pak_bridge_t stuck = bridge_fields(0, 10);
	stuck.version = 2;
	ASSERT_TRUE(data.read({ bridge("stuck", stuck) }));
	EXPECT_EQ(brueckenbauer_t::get_besch("stuck")->get_topspeed(), 1);
	EXPECT_TRUE(data.log.contains("speed limit 0 is taken as 1 km/h"));
}

TEST(bridge_registry, tools_overlays_and_the_fitting_bridge)
{
	way_data_t data;
	ASSERT_TRUE(data.read({
		bridge("b50", bridge_fields(50, 10)),
		bridge("b100", bridge_fields(100, 30)),
		bridge("b120", bridge_fields(120, 20), false),  // a tool also without an icon
		bridge("late", bridge_fields(200, 1, 1990 * 12, 2000 * 12)),
	}));
	bruecke_besch_t const* const b120 = brueckenbauer_t::get_besch("b120");
	ASSERT_NE(b120, nullptr);
	ASSERT_NE(b120->get_builder(), nullptr);
	EXPECT_EQ(b120->get_builder()->get_id(), 0x100F);
	EXPECT_STREQ(b120->get_builder()->get_default_param(nullptr), "b120");

	// In 1950 both b100 and b120 reach 80, and b120 costs 20 to maintain against 30. The bridge
	// "late" is not yet introduced.
	EXPECT_STREQ(brueckenbauer_t::find_bridge(road_wt, 80, 1950 * 12)->get_name(), "b120");
	EXPECT_STREQ(brueckenbauer_t::find_bridge(road_wt, 80, 0)->get_name(), "late");  // dates ignored
	EXPECT_STREQ(brueckenbauer_t::find_bridge(road_wt, 500, 1950 * 12)->get_name(), "b120");  // the fastest
	// The intro month itself already counts as available, while the retire month no longer does:
	// at 1990 * 12 "late" is offered, at 2000 * 12 it is gone.
	EXPECT_STREQ(brueckenbauer_t::find_bridge(road_wt, 80, 1990 * 12)->get_name(), "late");
	EXPECT_STREQ(brueckenbauer_t::find_bridge(road_wt, 80, 2000 * 12)->get_name(), "b120");  // retired then
	EXPECT_EQ(brueckenbauer_t::find_bridge(water_wt, 80, 0), nullptr);

	// The same name again with speed 130 instead of 120, so the speed tells which of the two the
	// registry holds.
	ASSERT_TRUE(data.read({ bridge("b120", bridge_fields(130, 20)) }, "addon.pak"));
	EXPECT_TRUE(data.log.contains("Object b120 was overlaid by addon!"));
	bruecke_besch_t const* const addon = brueckenbauer_t::get_besch("b120");
	ASSERT_NE(addon, nullptr);
	EXPECT_EQ(addon->get_topspeed(), 130);
	// Replacing a bridge must also replace its building tool. A leftover tool of the first b120
	// would make this count 2.
	uint32 tools = 0;
	for (werkzeug_t const* const tool : werkzeug_t::general_tool) {
		// The id is compared first, so the parameter is read just for bridge tools. The result is
		// a bool and adds 0 or 1.
		tools += tool->get_id() == 0x100F && !strcmp(tool->get_default_param(nullptr), "b120");
	}
	EXPECT_EQ(tools, 1u);
}

TEST(pak_tunnel, old_data_defaults_by_name)
{
	way_data_t data;
	// Both tunnels get this same header, so their differing way types and speeds can come from
	// nothing but their names.
	pak_tunnel_t old = tunnel_fields(0, 0);
	old.version = 1;
	ASSERT_TRUE(data.read({ tunnel_node("RoadTunnel", old, tunnel_children(false)),
	                        tunnel_node("RailTunnel", old, tunnel_children(false)) }));
	tunnel_besch_t const* const road = tunnelbauer_t::get_besch("RoadTunnel");
	tunnel_besch_t const* const rail = tunnelbauer_t::get_besch("RailTunnel");
	ASSERT_TRUE(road && rail);
	EXPECT_EQ(road->get_waytype(), road_wt);
	EXPECT_EQ(road->get_topspeed(), 120);
	EXPECT_EQ(road->get_preis(), 200000u);
	EXPECT_EQ(road->get_wartung(), 500u);
	EXPECT_EQ(road->get_intro_year_month(), 1900 * 12);
	EXPECT_EQ(road->get_retire_year_month(), 2999 * 12);
	EXPECT_EQ(rail->get_waytype(), track_wt);
	EXPECT_EQ(rail->get_topspeed(), 280);
	EXPECT_TRUE(data.log.contains("Loaded 'RoadTunnel'"));
	ASSERT_NE(road->get_builder(), nullptr);
	EXPECT_EQ(road->get_builder()->get_id(), 0x1010);
}

TEST(pak_tunnel, portal_indices)
{
	way_data_t data;
	pak_tunnel_t t = tunnel_fields(100, 10);
	t.number_seasons = 1;
	t.broad_portals = 1;
	ASSERT_TRUE(data.read({ tunnel_node("tube", t, tunnel_children(true)) }));
	tunnel_besch_t const* const besch = tunnelbauer_t::get_besch("tube");
	ASSERT_NE(besch, nullptr);
	EXPECT_TRUE(besch->has_broad_portals());
	struct case_t
	{
		// Slope and variant are the inputs, index the expected place in a portal list.
		sint8 slope;
		uint8 variant;
		int index;  // -1: none
	};
	// The four slopes 12, 3, 6 and 9 have the bases 0 to 3, and each variant adds 4, which fills
	// the 16 pictures: slope 6 with variant 2 is 2 + 8 = 10. An unknown slope has to be rejected
	// before the variant is added, or slope 5 with variant 1 would give -1 + 4 = 3, the picture of
	// slope 9.
	case_t const cases[] = {
		{ 12, 0, 0 }, { 3, 0, 1 }, { 6, 0, 2 }, { 9, 0, 3 }, { 6, 2, 10 }, { 12, 3, 12 },
		{ 0, 0, -1 }, { 5, 0, -1 }, { 5, 1, -1 }, { 0, 2, -1 }, { 15, 3, -1 },  // not another slope's picture
	};
	for (case_t const& c : cases) {
		std::string const what = "slope " + std::to_string(c.slope) + " variant " + std::to_string(c.variant);
		EXPECT_EQ(tunnel_besch_t::portal_index(c.slope, c.variant), c.index) << what;
		// For -1 the cast gives 65535, but the two lines below then take 0xFFFF, the number for
		// "no picture", and do not use it as a list position.
		uint16 const index = (uint16)c.index;
		uint16 const back = c.index < 0 ? 0xFFFF : way_data_t::list_bild(besch, 2, index);
		uint16 const snow_front = c.index < 0 ? 0xFFFF : way_data_t::list_bild(besch, 6, index);
		// The back portal is asked for in summer and the front portal in snow, so children 2 and 6
		// are both covered.
		EXPECT_EQ(besch->get_hintergrund_nr(c.slope, 0, c.variant), back) << what;
		EXPECT_EQ(besch->get_vordergrund_nr(c.slope, 1, c.variant), snow_front) << what;
	}
	EXPECT_EQ(besch->get_hintergrund(5, 0, 1), nullptr);
}

TEST(pak_tunnel, the_way_inside_follows_the_portals)
{
	way_data_t data;
	pak_tunnel_t plain = tunnel_fields(100, 10);
	plain.has_way = 1;
	pak_tunnel_t seasons = plain;
	seasons.number_seasons = 1;
	std::vector<pak_node_t> plain_children = tunnel_children(false);
	plain_children.push_back(xref_node(obj_way, "inner road", true));
	std::vector<pak_node_t> season_children = tunnel_children(true);
	season_children.push_back(xref_node(obj_way, "inner road", true));
	pak_tunnel_t none = tunnel_fields(100, 10);
	ASSERT_TRUE(data.read({
		tunnel_node("plain", plain, std::move(plain_children)),
		tunnel_node("seasons", seasons, std::move(season_children)),
		tunnel_node("none", none, tunnel_children(false)),
		way_node("inner road", pak_way_t{}, { marked_list_node(16, 1), marked_list_node(4, 2), marked_list_node(4, 3),
		                                      tool_cursor_node("c") }),
	}));
	// The way is read after the tunnels that name it, so the references are joined in this step,
	// once everything is loaded.
	ASSERT_TRUE(obj_reader_t::resolve_xrefs());
	weg_besch_t const* const way = wegbauer_t::get_besch("inner road");
	ASSERT_NE(way, nullptr);
	EXPECT_EQ(tunnelbauer_t::get_besch("plain")->get_weg_besch(), way);
	EXPECT_EQ(tunnelbauer_t::get_besch("seasons")->get_weg_besch(), way);
	// Child 7 follows two texts, two portal lists, the cursor and two snow lists. Without seasons
	// the way is child 5, so get_weg_besch has to take the seasons into account.
	EXPECT_EQ(tunnelbauer_t::get_besch("seasons")->get_child<weg_besch_t>(7), way);
	EXPECT_EQ(tunnelbauer_t::get_besch("none")->get_weg_besch(), nullptr);
}

TEST(pak_tunnel, unknown_versions_are_refused)
{
	for (uint16 const version : { 0, 5 }) {
		way_data_t data;
		pak_tunnel_t t = tunnel_fields(100, 10);
		t.version = version;
		pak_node_t node = tunnel_node("t", t, tunnel_children(false));
		if (version == 0) {
			node.data[1] = 0;  // the first word without the versioned-layout bit
		}
		EXPECT_FALSE(data.read({ node })) << version;
		EXPECT_TRUE(data.log.contains("illegal version " + std::to_string(version))) << version;
		EXPECT_EQ(tunnelbauer_t::get_besch("t"), nullptr);
	}
}

TEST(pak_tunnel, a_speed_beyond_the_signed_range_is_raised)
{
	way_data_t data;
	// 0x80000000 is 2147483648, one more than a signed 32-bit speed can hold, and would turn
	// negative. It is treated like a zero speed, and the log shows the unsigned value.
	ASSERT_TRUE(data.read({ tunnel_node("wrapped", tunnel_fields(0x80000000u, 10), tunnel_children(false)) }));
	EXPECT_EQ(tunnelbauer_t::get_besch("wrapped")->get_topspeed(), 1);
	EXPECT_TRUE(data.log.contains("speed limit 2147483648 is taken as 1 km/h"));
}

TEST(tunnel_registry, the_fitting_tunnel)
{
	way_data_t data;
	ASSERT_TRUE(data.read({ tunnel_node("t60", tunnel_fields(60, 10), tunnel_children(false)) }));
	// No tunnel reaches 80 yet, so the slower t60 is returned rather than null. Null is left for a
	// way type without tunnels, as with track_wt below.
	EXPECT_STREQ(tunnelbauer_t::find_tunnel(road_wt, 80, 0)->get_name(), "t60");
	ASSERT_TRUE(data.read({ tunnel_node("t100", tunnel_fields(100, 40), tunnel_children(false)),
	                        tunnel_node("t120", tunnel_fields(120, 30), tunnel_children(false)) }));
	EXPECT_STREQ(tunnelbauer_t::find_tunnel(road_wt, 80, 0)->get_name(), "t120");
	EXPECT_EQ(tunnelbauer_t::find_tunnel(track_wt, 80, 0), nullptr);
	EXPECT_EQ(tunnelbauer_t::get_besch("nothing"), nullptr);
}

// A tunnel read again under its name before the references are resolved:
// the first waits for its way and is freed then (the sanitizer build finds
// it when it is not).
TEST(pak_tunnel, one_replaced_before_its_way_is_found_is_freed_afterwards)
{
	way_data_t data;
	pak_tunnel_t t = tunnel_fields(100, 10);
	t.has_way = 1;
	// Builds a fresh node on each call, as the children are moved into it.
	auto tube = [&] {
		std::vector<pak_node_t> children = tunnel_children(false);
		children.push_back(xref_node(obj_way, "inner road", true));
		return tunnel_node("tube", t, std::move(children));
	};
	ASSERT_TRUE(data.read({
		tube(),
		tube(),
		way_node("inner road", pak_way_t{}, { marked_list_node(16, 1), marked_list_node(4, 2), marked_list_node(4, 3),
		                                      tool_cursor_node("c") }),
	}));
	EXPECT_TRUE(data.log.contains("Object tube was overlaid by addon!"));
	// By now the first tube is no longer registered, but its reference is still waiting for the
	// way. Resolving has to cope with both tubes, and the registered one must end up with the way.
	ASSERT_TRUE(obj_reader_t::resolve_xrefs());
	EXPECT_EQ(tunnelbauer_t::get_besch("tube")->get_weg_besch(), wegbauer_t::get_besch("inner road"));
}
