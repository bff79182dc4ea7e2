// Track reservation: who may reserve and release a tile, the outline of
// reserved tiles and a reserved track removed by a player.
#include "way_world_fixture.h"

#include "kolconvoi.h"
#include "utils/cbuffer.h"

TEST(schiene, one_convoy_holds_a_tile)
{
	way_world_t w;
	w.build(2, 2, w.rail, ribi_t::east | ribi_t::west);
	schiene_t* const track = static_cast<schiene_t*>(w.ground(2, 2)->get_weg(track_wt));
	convoi_t a("A"), b("B");
	EXPECT_FALSE(track->is_reserved());
	EXPECT_TRUE(track->unreserve(static_cast<vehikel_t*>(nullptr)));  // a free tile: true all the same
	EXPECT_FALSE(track->unreserve(a.self));

	EXPECT_TRUE(track->reserve(a.self, ribi_t::east));
	EXPECT_TRUE(track->reserve(a.self, ribi_t::east));  // again by the holder
	EXPECT_FALSE(track->reserve(b.self, ribi_t::east));
	EXPECT_EQ(track->get_reserved_convoi(), a.self);
	EXPECT_FALSE(track->can_reserve(b.self));
	EXPECT_FALSE(track->unreserve(b.self));  // not the holder: nothing changes
	EXPECT_TRUE(track->is_reserved());

	schiene_t::reservations_visible = false;
	EXPECT_EQ(track->get_outline_colour(), 0);
	schiene_t::reservations_visible = true;
	EXPECT_EQ(track->get_outline_colour(), 26755);
	schiene_t::reservations_visible = false;

	cbuffer_t buf;
	track->info(buf);
	std::string const text = buf.get_str();
	EXPECT_EQ(text.substr(text.size() - std::string("is reserved by:A\n").size()), "is reserved by:A\n");

	EXPECT_TRUE(track->unreserve(a.self));
	EXPECT_TRUE(track->reserve(b.self, ribi_t::east));
	EXPECT_FALSE(track->unreserve(static_cast<vehikel_t*>(nullptr)));  // no vehicle of b: b keeps it
	EXPECT_EQ(track->get_reserved_convoi(), b.self);
	EXPECT_TRUE(track->unreserve(b.self));
	EXPECT_FALSE(track->is_reserved());
}

TEST(schiene, removing_a_reserved_track_sends_its_convoy_elsewhere)
{
	way_world_t w;
	w.build(2, 2, w.rail, ribi_t::east | ribi_t::west);
	w.build(3, 2, w.rail, ribi_t::east | ribi_t::west);
	convoi_t a("A");
	static_cast<schiene_t*>(w.ground(3, 2)->get_weg(track_wt))->entferne(w.player());
	EXPECT_NE(a.get_state(), convoi_t::ROUTING_1);  // not reserved: nothing happens
	schiene_t* const track = static_cast<schiene_t*>(w.ground(2, 2)->get_weg(track_wt));
	track->reserve(a.self, ribi_t::east);
	track->entferne(w.player());
	EXPECT_EQ(a.get_state(), convoi_t::ROUTING_1);
	EXPECT_EQ(track->get_ribi_unmasked(), 0);
}

// A train sold a moment before the track it held is taken away stays sold:
// asked for a new route it would drive on, and the sale would be lost.
TEST(schiene, removing_a_track_held_by_a_sold_train_leaves_it_sold)
{
	way_world_t w;
	w.build(2, 2, w.rail, ribi_t::east | ribi_t::west);
	convoi_t a("A");
	a.set_state(convoi_t::SELF_DESTRUCT);
	schiene_t* const track = static_cast<schiene_t*>(w.ground(2, 2)->get_weg(track_wt));
	ASSERT_TRUE(track->reserve(a.self, ribi_t::east));
	track->entferne(w.player());
	EXPECT_EQ(a.get_state(), convoi_t::SELF_DESTRUCT);
}
