/*
 * Builds the descriptors and tiles that the object tests stand on and checks that an object list
 * survives saving. The constructor copies one tunnel, one bridge and one wire record into
 * variants, reads them all in a single call together with three ways, and then runs the loading
 * hooks that need the finished set. The ground helpers replace a square's surface before ways and
 * objects are put on it. The round trip works on such a ground and leaves it holding reloaded
 * objects.
 */
#include "tile_objects_fixture.h"

#include "bauer/wegbauer.h"
#include "boden/brueckenboden.h"
#include "boden/grund.h"
#include "boden/tunnelboden.h"
#include "boden/wege/weg.h"
#include "kolplan.h"
#include "dataobj/dingliste.h"
#include "dings/leitung.h"
#include "dings/wayobj.h"

namespace {

pak_way_t way_fields(uint8 wtyp, uint32 speed, uint32 maintenance)
{
	pak_way_t w;
	w.wtyp = wtyp;
	w.topspeed = speed;
	w.maintenance = maintenance;
	return w;
}

std::vector<pak_node_t> portal_children()
{
	return { marked_list_node(16, 200), marked_list_node(16, 201), tool_cursor_node("tunnel cursor") };
}

std::vector<pak_node_t> bridge_children(char const* name)
{
	return { text_node("ignored name"), text_node(""), marked_list_node(12, 100), marked_list_node(12, 101),
	         tool_cursor_node(name) };
}

// A count of 0 gives a wire without diagonal images, as RoadWire and TramWire have; the catenaries
// pass 4.
std::vector<pak_node_t> wire_children(int diagonal_count)
{
	return { marked_list_node(16, 300), marked_list_node(16, 301), marked_list_node(4, 302),
	         marked_list_node(4, 303),  marked_list_node(diagonal_count, 304), marked_list_node(diagonal_count, 305),
	         tool_cursor_node("wire cursor") };
}

} // namespace

tile_objects_world_t::tile_objects_world_t(sint16 size) : world(size, size)
{
	pak_tunnel_t broad;
	broad.wtyp = track_wt;
	broad.topspeed = 120;
	broad.maintenance = 50;
	broad.price = 1000;
	broad.broad_portals = 1;
	// The copy keeps track, price 1000 and maintenance 50. Its 80 against 120 leaves BroadTunnel
	// the fastest rail tunnel, which the test of old tunnel records relies on.
	pak_tunnel_t narrow = broad;
	narrow.broad_portals = 0;
	narrow.topspeed = 80;
	pak_tunnel_t power_tunnel = narrow;
	power_tunnel.wtyp = 128;
	pak_bridge_t rail_bridge;
	rail_bridge.wtyp = track_wt;
	rail_bridge.topspeed = 90;
	rail_bridge.maintenance = 40;
	rail_bridge.price = 500;
	rail_bridge.pillars = 2;
	rail_bridge.pillars_asymmetric = 1;
	// Speed 90 carries over to the road bridge, and the wire tests expect that limit on road
	// bridge tiles.
	pak_bridge_t road_bridge = rail_bridge;
	road_bridge.wtyp = road_wt;
	road_bridge.pillars_asymmetric = 0;
	pak_bridge_t power_bridge = road_bridge;
	power_bridge.wtyp = 128;
	pak_wayobj_t wire;
	wire.topspeed = 100;
	wire.price = 300;
	wire.maintenance = 7;
	pak_wayobj_t fast_wire = wire;
	// Must stay above the 100 of Catenary, or the replacement tests have no faster wire.
	fast_wire.topspeed = 200;
	pak_wayobj_t road_wire = wire;
	road_wire.wtyp = road_wt;
	road_wire.topspeed = 40;
	pak_wayobj_t tram_wire = wire;
	tram_wire.wtyp = tram_wt;
	// EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
	// used in a constructor.
	EXPECT_TRUE(data.read({
		way_node("Powerline", way_fields(128, 100, 10), way_children()),
		way_node("Rail", way_fields(track_wt, 160, 20), way_children()),
		way_node("Road", way_fields(road_wt, 100, 15), way_children()),
		tunnel_node("BroadTunnel", broad, portal_children()),
		tunnel_node("NarrowTunnel", narrow, portal_children()),
		tunnel_node("PowerTunnel", power_tunnel, portal_children()),
		bridge_node(rail_bridge, bridge_children("ClassicRail")),
		bridge_node(road_bridge, bridge_children("ClassicRoad")),
		bridge_node(power_bridge, bridge_children("PowerBridge")),
		wayobj_node("Catenary", wire, wire_children(4)),
		wayobj_node("FastCatenary", fast_wire, wire_children(4)),
		wayobj_node("RoadWire", road_wire, wire_children(0)),
		wayobj_node("TramWire", tram_wire, wire_children(0)),
	}));
	// Both hooks need the descriptors, so they follow the read. Tests create power lines without
	// naming a descriptor, hence the check for a default one.
	wegbauer_t::alles_geladen();
	wayobj_t::alles_geladen();
	EXPECT_NE(leitung_t::default_besch, nullptr);
}


std::vector<pak_node_t> tile_objects_world_t::way_children()
{
	std::vector<pak_node_t> children;
	children.push_back(marked_list_node(16, 2));
	children.push_back(marked_list_node(4, 3));
	children.push_back(marked_list_node(4, 4));
	children.push_back(tool_cursor_node("way cursor"));
	return children;
}


namespace {

// A bzip2 stream shorter than its 80-byte sniffing window is not recognised.
void pad(loadsave_t* f)
{
	// Written behind the object list and not read back: the loading step stops after the list.
	char text[] = "padding so that every compressed stream is long enough to be recognised again";
	f->rdwr_str(text, sizeof(text));
}

} // namespace

weg_t* tile_objects_world_t::lay(grund_t* gr, waytype_t wt, ribi_t::ribi ribi, spieler_t* sp)
{
	weg_t* const w = weg_t::alloc(wt);
	EXPECT_EQ(gr->neuen_weg_bauen(w, ribi, sp), 0);
	return w;
}


grund_t* tile_objects_world_t::portal_ground(sint16 x, sint16 y, sint8 slope)
{
	// The height comes from the present surface, so it is read before the replacement. Use the
	// returned ground afterwards; a pointer fetched earlier no longer names the square's surface.
	grund_t* const gr = new tunnelboden_t(world.get(), koord3d(x, y, world.ground(x, y)->get_hoehe()), slope);
	world->access(x, y)->kartenboden_setzen(gr);
	return gr;
}


grund_t* tile_objects_world_t::bridge_ground(sint16 x, sint16 y, sint8 slope)
{
	grund_t* const gr = new brueckenboden_t(world.get(), koord3d(x, y, world.ground(x, y)->get_hoehe()), slope, 0);
	world->access(x, y)->kartenboden_setzen(gr);
	return gr;
}


void expect_objlist_round_trip(tiny_world_t& world, grund_t* gr, char const* version,
                               std::function<void(grund_t*)> const& check)
{
	// Each mode starts from what the previous one loaded. With an old version, a descriptor
	// exchanged in the first mode is therefore what the second mode saves.
	for (auto const& m : loadsave_test::all_modes) {
		std::string const first = loadsave_test::temp_path(std::string("first_") + m.name);
		std::string const second = loadsave_test::temp_path(std::string("second_") + m.name);
		koord3d const pos = gr->get_pos();
		write_stream(first, m.mode, version, [&](loadsave_t* f) {
			const_cast<dingliste_t&>(gr->get_objlist()).rdwr(world.get(), f, pos);
			pad(f);
		});
		// Empties the ground so that check sees only what the record brought back. Object pointers
		// taken before this call are dead from here on.
		gr->obj_loesche_alle(nullptr);
		read_stream(first, [&](loadsave_t* f) {
			const_cast<dingliste_t&>(gr->get_objlist()).rdwr(world.get(), f, pos);
			EXPECT_FALSE(f->is_error()) << m.name;
		});
		// Runs only after the whole list has been read, and before check looks at the objects.
		for (uint8 i = 0; i < gr->get_top(); i++) {
			gr->obj_bei(i)->laden_abschliessen();
		}
		if (check) {
			check(gr);
		}
		write_stream(second, m.mode, version, [&](loadsave_t* f) {
			const_cast<dingliste_t&>(gr->get_objlist()).rdwr(world.get(), f, pos);
			pad(f);
		});
		EXPECT_EQ(loadsave_test::decompressed(first, m.mode), loadsave_test::decompressed(second, m.mode)) << m.name;
	}
}
