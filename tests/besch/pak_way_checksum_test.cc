// The object-data checksums of ways, bridges, tunnels, way objects,
// crossings and signs: which fields enter them, so that peers compare what
// changes the game and nothing else.
#include <gtest/gtest.h>

#include "besch/pakset_info.h"
#include "pak_way_fixture.h"

namespace {

// Whether the descriptors named a and b have equal checksums.
bool same_checksum(char const* a, char const* b)
{
	checksum_t const* const ca = pakset_info_t::get_info().get(a);
	checksum_t const* const cb = pakset_info_t::get_info().get(b);
	// A missing checksum is reported by name and the answer is false, without dereferencing null.
	// An EXPECT_FALSE on that answer would pass by itself, but the failed EXPECT here still fails
	// the test.
	EXPECT_TRUE(ca && cb) << a << " " << b;
	return ca && cb && *ca == *cb;
}

// The bridges below are looked up under the name of their cursor; their first text child is the
// same x for all three.
pak_node_t cursor_only(char const* name) { return tool_cursor_node(name); }

} // namespace

TEST(pak_way_checksum, fed_fields_change_it_and_the_rest_do_not)
{
	way_data_t data;
	// Each group holds a default record and variants that differ from it in one or two fields, so
	// a changed checksum points to those fields.
	pak_way_t way, heavier, drawn;
	heavier.max_weight = 11;
	drawn.draw_as_ding = 1;
	drawn.number_seasons = 1;
	pak_bridge_t bridge, asymmetric, snowy;
	asymmetric.pillars_asymmetric = 1;
	snowy.number_seasons = 1;
	pak_tunnel_t tunnel, later, broad;
	later.intro = 1901 * 12;
	broad.broad_portals = 1;
	broad.has_way = 1;
	pak_wayobj_t wire, fence;
	fence.own_wtyp = 9;
	pak_crossing_t crossing, extra, loud;
	extra.extra_1 = 1;
	loud.sound = 40;
	pak_roadsign_t sign, faster;
	faster.speed = 30;
	ASSERT_TRUE(data.read({
		way_node("way", way), way_node("heavier", heavier), way_node("drawn", drawn),
		bridge_node(bridge, { text_node("x"), text_node(""), marked_list_node(0, 1), marked_list_node(0, 2), cursor_only("bridge") }),
		bridge_node(asymmetric, { text_node("x"), text_node(""), marked_list_node(0, 1), marked_list_node(0, 2), cursor_only("asymmetric") }),
		bridge_node(snowy, { text_node("x"), text_node(""), marked_list_node(0, 1), marked_list_node(0, 2), cursor_only("snowy") }),
		tunnel_node("tunnel", tunnel), tunnel_node("later", later), tunnel_node("broad", broad),
		wayobj_node("wire", wire), wayobj_node("fence", fence),
		crossing_node("crossing", crossing), crossing_node("extra", extra), crossing_node("loud", loud),
		roadsign_node("sign", sign), roadsign_node("faster", faster),
	}));
	// A field that counts must separate the pair. Where two fields are changed at once, in drawn
	// and broad, an equal checksum shows that neither counts.
	EXPECT_FALSE(same_checksum("way", "heavier"));
	EXPECT_TRUE(same_checksum("way", "drawn"));
	EXPECT_FALSE(same_checksum("bridge", "asymmetric"));
	EXPECT_TRUE(same_checksum("bridge", "snowy"));
	EXPECT_FALSE(same_checksum("tunnel", "later"));
	EXPECT_TRUE(same_checksum("tunnel", "broad"));
	EXPECT_FALSE(same_checksum("wire", "fence"));
	EXPECT_FALSE(same_checksum("crossing", "extra"));
	EXPECT_TRUE(same_checksum("crossing", "loud"));
	EXPECT_FALSE(same_checksum("sign", "faster"));
}
