/*
 * Checks a marker's bits against real grounds of a small world: how squares map to bits, that a
 * deck is marked apart from the surface below it, and that null or out-of-range grounds stay
 * unmarked.
 */
#include <gtest/gtest.h>

#include "../tiny_world.h"
#include "boden/boden.h"
#include "dataobj/marker.h"
#include "kolplan.h"

TEST(marker, three_by_three_holds_two_bytes)
{
	tiny_world_t world(3, 3);
	marker_t m(3, 3);
	EXPECT_EQ(m.get_byte_count(), 2);
	m.markiere(world.ground(2, 2));
	// Square (2, 2) is bit 2 * 3 + 2 = 8, the lowest bit of the second byte.
	EXPECT_EQ(m.get_bits()[0], 0);
	EXPECT_EQ(m.get_bits()[1], 1);
	EXPECT_TRUE(m.ist_markiert(world.ground(2, 2)));
	EXPECT_FALSE(m.ist_markiert(world.ground(1, 2)));
}

TEST(marker, surface_and_other_grounds_apart)
{
	tiny_world_t world(3, 3);
	marker_t m(3, 3);
	m.markiere(nullptr);
	EXPECT_FALSE(m.ist_markiert(nullptr));
	boden_t* const deck = new boden_t(world.get(), koord3d(1, 1, 3), 0);
	world->access(1, 1)->boden_hinzufuegen(deck);
	m.markiere(world.ground(1, 1));
	EXPECT_FALSE(m.ist_markiert(deck));
	m.markiere(deck);
	// Marked twice, yet one clearing must suffice.
	m.markiere(deck);
	EXPECT_TRUE(m.ist_markiert(deck));
	m.unmarkiere_alle();
	EXPECT_FALSE(m.ist_markiert(deck));
	EXPECT_FALSE(m.ist_markiert(world.ground(1, 1)));
	m.markiere(world.ground(0, 0));
	// A new size also drops the marks made under the old one.
	m.init(4, 4);
	EXPECT_FALSE(m.ist_markiert(world.ground(0, 0)));
}

TEST(marker, squares_outside_its_size_are_never_marked)
{
	// Larger than the marker, so that real grounds exist outside its area.
	tiny_world_t world(4, 4);
	marker_t m(3, 3);
	// (3, 0) would share the bit of (0, 1) without the size check.
	m.markiere(world.ground(3, 0));
	EXPECT_FALSE(m.ist_markiert(world.ground(3, 0)));
	EXPECT_FALSE(m.ist_markiert(world.ground(0, 1)));
	m.markiere(world.ground(3, 3));  // beyond the array
	EXPECT_FALSE(m.ist_markiert(world.ground(3, 3)));
	marker_t none(0, 0);
	none.markiere(world.ground(0, 0));
	EXPECT_FALSE(none.ist_markiert(world.ground(0, 0)));
}
