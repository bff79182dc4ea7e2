// Tunnel portals: broad portals, the way and maintenance they take over,
// best matches for missing types and the record.
#include <gtest/gtest.h>

#include "bauer/tunnelbauer.h"
#include "besch/tunnel_besch.h"
#include "boden/grund.h"
#include "boden/tunnelboden.h"
#include "kolplan.h"
#include "boden/wege/weg.h"
#include "dings/leitung.h"
#include "dings/tunnel.h"
#include "player/spieler.h"
#include "tile_objects_fixture.h"

namespace {

struct tunnel_world_t : tile_objects_world_t
{
	tunnel_t* portal(sint16 x, sint16 y, sint8 slope, char const* name, spieler_t* sp = nullptr)
	{
		grund_t* const gr = portal_ground(x, y, slope);
		tunnel_t* const t = new tunnel_t(world.get(), gr->get_pos(), sp, tunnelbauer_t::get_besch(name));
		EXPECT_TRUE(gr->obj_add(t));
		t->laden_abschliessen();
		t->calc_bild();
		return t;
	}
};

} // namespace

TEST(tunnel, broad_portals_join_along_the_face)
{
	tunnel_world_t w;
	// Slope 3 faces south: the face runs east-west and d points west.
	tunnel_t* const east = w.portal(4, 2, 3, "BroadTunnel");
	tunnel_t* const west = w.portal(2, 2, 3, "BroadTunnel");
	EXPECT_EQ(east->get_broad_type(), 0);
	tunnel_t* const middle = w.portal(3, 2, 3, "BroadTunnel");
	EXPECT_EQ(middle->get_broad_type(), 3);
	EXPECT_EQ(east->get_broad_type(), 1);  // its match lies in direction d
	EXPECT_EQ(west->get_broad_type(), 2);
	tunnel_besch_t const* const besch = middle->get_besch();
	EXPECT_EQ(middle->get_bild(), besch->get_hintergrund_nr(3, 0, 3));
	EXPECT_EQ(east->get_after_bild(), besch->get_vordergrund_nr(3, 0, 1));

	// Another descriptor or another slope beside them stays alone.
	tunnel_t* const other = w.portal(5, 2, 3, "NarrowTunnel");
	tunnel_t* const sloped = w.portal(1, 2, 12, "BroadTunnel");
	EXPECT_EQ(other->get_broad_type(), 0);
	EXPECT_EQ(sloped->get_broad_type(), 0);
	EXPECT_EQ(west->get_broad_type(), 2);
}

TEST(tunnel, a_portal_of_a_damaged_record_on_a_ground_without_a_face_stands_alone)
{
	// A flat or steep ground has no face to join along; such a portal once
	// found itself as its own neighbour without end.
	for (sint8 const slope : { 0, 4 }) {
		tunnel_world_t w;
		tunnel_t* const t = w.portal(3, 3, slope, "BroadTunnel");
		EXPECT_EQ(t->get_broad_type(), 0) << (int)slope;
	}
}

TEST(tunnel, underground_objects_show_nothing)
{
	tunnel_world_t w;
	grund_t* const below = new tunnelboden_t(w.world.get(), koord3d(3, 3, -1), 0);
	ASSERT_TRUE(w.world->access(3, 3)->boden_hinzufuegen(below));
	tunnel_t* const t = new tunnel_t(w.world.get(), below->get_pos(), nullptr, tunnelbauer_t::get_besch("NarrowTunnel"));
	below->obj_add(t);
	t->calc_bild();
	EXPECT_EQ(t->get_bild(), ding_t::IMG_NONE);
	EXPECT_EQ(t->get_after_bild(), ding_t::IMG_NONE);
}

TEST(tunnel, takes_over_the_way_and_gives_it_back_on_removal)
{
	tunnel_world_t w;
	spieler_t* const sp = w.world.player(2);
	grund_t* const gr = w.portal_ground(3, 3, 3);
	weg_t* const rail = w.lay(gr, track_wt, ribi_t::north | ribi_t::south, sp);
	leitung_t* const line = new leitung_t(w.world.get(), gr->get_pos(), sp);
	gr->obj_add(line);
	line->laden_abschliessen();
	sint64 const before = sp->get_maintenance();
	ASSERT_EQ(rail->get_max_speed(), 160);

	tunnel_t* const t = new tunnel_t(w.world.get(), gr->get_pos(), sp, tunnelbauer_t::get_besch("BroadTunnel"));
	gr->obj_add(t);
	t->laden_abschliessen();
	EXPECT_EQ(rail->get_max_speed(), 120);
	EXPECT_EQ(sp->get_maintenance(), before - 20 - 10 + 50);  // way and line for the tunnel's own

	t->entferne(nullptr);  // a system removal changes nothing
	EXPECT_EQ(rail->get_max_speed(), 120);
	EXPECT_EQ(sp->get_maintenance(), before - 20 - 10 + 50);
	sint64 const konto = sp->get_konto();
	t->entferne(sp);
	EXPECT_EQ(rail->get_max_speed(), 160);
	EXPECT_EQ(sp->get_maintenance(), before - 10);  // the line's share is not given back
	EXPECT_EQ(sp->get_konto(), konto - 1000);
}

TEST(tunnel, public_portals_may_be_removed_by_anyone)
{
	tunnel_world_t w;
	tunnel_t* const pub = w.portal(2, 2, 3, "NarrowTunnel", w.world.player(1));
	tunnel_t* const own = w.portal(4, 4, 3, "NarrowTunnel", w.world.player(2));
	EXPECT_EQ(pub->ist_entfernbar(w.world.player(3)), nullptr);
	EXPECT_NE(own->ist_entfernbar(w.world.player(3)), nullptr);
}

TEST(tunnel, records_round_trip_and_old_ones_take_the_best_match)
{
	tunnel_world_t w;
	spieler_t* const sp = w.world.player(2);
	tunnel_t* const t = w.portal(3, 3, 3, "NarrowTunnel", sp);
	w.lay(w.world.ground(3, 3), track_wt, ribi_t::north, sp);
	(void)t;
	expect_objlist_round_trip(w.world, w.world.ground(3, 3), "0.112.4", [](grund_t* gr) {
		tunnel_t* const loaded = gr->find<tunnel_t>();
		ASSERT_NE(loaded, nullptr);
		EXPECT_STREQ(loaded->get_besch()->get_name(), "NarrowTunnel");
	});
	// A record of version 99000 holds no name: the way decides, at speed 450
	// the fastest rail tunnel.
	expect_objlist_round_trip(w.world, w.world.ground(3, 3), "0.99.0", [](grund_t* gr) {
		tunnel_t* const loaded = gr->find<tunnel_t>();
		ASSERT_NE(loaded, nullptr);
		EXPECT_STREQ(loaded->get_besch()->get_name(), "BroadTunnel");
	});
	// Without a way a power line asks for a power-line tunnel.
	grund_t* const gr = w.portal_ground(5, 5, 3);
	gr->obj_add(new tunnel_t(w.world.get(), gr->get_pos(), nullptr, tunnelbauer_t::get_besch("NarrowTunnel")));
	leitung_t* const line = new leitung_t(w.world.get(), gr->get_pos(), nullptr);
	gr->obj_add(line);
	line->laden_abschliessen();
	expect_objlist_round_trip(w.world, gr, "0.99.0", [](grund_t* g) {
		EXPECT_STREQ(g->find<tunnel_t>()->get_besch()->get_name(), "PowerTunnel");
	});
}
