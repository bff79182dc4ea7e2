// Stop buildings and depots of one tile: station pieces that join their
// neighbours, and the depot kind of each way type.
#include <gtest/gtest.h>

#include "../besch/pak_building_fixture.h"
#include "../tiny_world.h"
#include "bauer/hausbauer.h"
#include "besch/haus_tile_besch.h"
#include "boden/grund.h"
#include "dings/gebaeude.h"
#include "koldepot.h"
#include "kolworld.h"
#include "pakwriter/pak_buildings.h"

namespace {

pak_node_t station(char const* name, uint32 utyp, uint32 waytype, uint8 layouts)
{
	pak_building_t b;
	b.gtyp = 3;
	b.utyp = utyp;
	b.extra_data = waytype;
	b.layouts = layouts;
	b.enables = 1;
	return building_node(b, name, simple_tiles(layouts));
}

// Road stations of 16 and of 2 layouts, a road depot and one for a way type without depots.
struct stations_t
{
	building_set_t set;
	tiny_world_t world{ 8, 8 };

	stations_t()
	{
		EXPECT_TRUE(set.read({ station("Platform", 34, 1, 16), station("Shelter", 34, 1, 2), station("Garage", 33, 1, 1),
		                       station("Nowhere", 33, 4, 1) }));
		EXPECT_TRUE(hausbauer_t::alles_geladen());
		world.add_players();
	}

	gebaeude_t* place(char const* name, sint16 x, sint16 y, int layout)
	{
		return hausbauer_t::neues_gebaeude(world.get(), world.player(0), world.ground(x, y)->get_pos(), layout,
		                                   set.get(name), nullptr);
	}
};

int layout_of(gebaeude_t const* gb)
{
	return gb->get_tile()->get_layout();
}

}  // namespace


TEST(neues_gebaeude, a_piece_between_two_joins_both)
{
	stations_t s;
	gebaeude_t* const north = s.place("Platform", 3, 2, 0);
	gebaeude_t* const south = s.place("Platform", 3, 4, 8);
	EXPECT_EQ(layout_of(north), 6) << "alone: no piece on either side";
	EXPECT_EQ(layout_of(south), 14) << "bit 3 is kept from the request";
	gebaeude_t* const middle = s.place("Platform", 3, 3, 9 & ~1);
	EXPECT_EQ(layout_of(middle), 8) << "both ends joined";
	EXPECT_EQ(layout_of(north), 4) << "its piece ahead came";
	EXPECT_EQ(layout_of(south), 10) << "its piece behind came";
	// A piece across ends at the one beside it, which keeps its layout.
	EXPECT_EQ(layout_of(s.place("Platform", 4, 3, 1)), 3);
	EXPECT_EQ(layout_of(middle), 8);
	EXPECT_EQ(layout_of(s.place("Shelter", 6, 6, 1)), 1) << "two layouts: as requested";
}


TEST(neues_gebaeude, depots_by_way_type_and_none_for_others)
{
	stations_t s;
	gebaeude_t* const garage = s.place("Garage", 2, 2, 0);
	ASSERT_TRUE(garage);
	EXPECT_EQ(garage->get_typ(), ding_t::strassendepot);
	EXPECT_EQ(s.world.ground(2, 2)->suche_obj(ding_t::strassendepot), garage);
	EXPECT_EQ(s.place("Nowhere", 4, 4, 0), nullptr);
	EXPECT_TRUE(s.set.log.contains("waytpe 4 has no depots!"));
	EXPECT_FALSE(s.world.ground(4, 4)->find<gebaeude_t>());
}
