// What the world reports to the minimap: convoys entering and leaving squares.
#include <gtest/gtest.h>

#include "bauer/vehikelbauer.h"
#include "bauer/wegbauer.h"
#include "gui/reliefkarte.h"
#include "tpl/array2d_tpl.h"
#include "../bauer/wegbauer_fixture.h"
#include "../vehicle/convoy_vehicle_fixture.h"
#include "minimap_fixture.h"

// The first vehicle of a convoy marks the square it enters, the last one
// clears the square it leaves; the vehicles between report nothing.
TEST(minimap_reports, convoys_entering_and_leaving_recolour_their_squares)
{
	convoy_vehicle_world_t w;
	w.lay({ koord(2, 5), koord(3, 5) }, w.way("Road100"));
	reliefkarte_t* const m = fresh_minimap(w.world.get());
	m->set_xy_offset_size(koord(0, 0), m->get_groesse());
	m->recalc_relief();
	auto shown = [&](sint16 x, sint16 y) {
		koord k(x, y);
		m->karte_to_screen(k);
		return m->get_bitmap()->at(k);
	};
	ASSERT_EQ(shown(2, 5), 208);
	vehikel_t* const bus =
		vehikelbauer_t::baue(w.ground(2, 5)->get_pos(), w.player(), nullptr, vehikelbauer_t::get_info("Bus"));
	struct case_t { bool first, last; uint8 entered, left; };
	for (case_t const c : { case_t{ true, true, 171, 208 }, case_t{ false, false, 208, 208 },
	                        case_t{ true, false, 171, 171 }, case_t{ false, true, 171, 208 } }) {
		bus->set_erstes(c.first);
		bus->set_letztes(c.last);
		bus->betrete_feld();
		EXPECT_EQ(shown(2, 5), c.entered) << c.first << c.last;
		bus->verlasse_feld();
		EXPECT_EQ(shown(2, 5), c.left) << c.first << c.last;
	}
	delete bus;
	m->set_welt(nullptr);
}


// The way builder's squares take their colours as they are built: the
// road, and the deck where it bridges another player's track.
TEST(minimap_reports, built_ways_and_bridges_show_at_once)
{
	wegbauer_world_t w;
	for (sint16 y = 0; y < 16; y++) {
		w.build(8, y, w.rail, ribi_t::north | ribi_t::south, w.other());
	}
	reliefkarte_t* const m = fresh_minimap(w.world.get());
	m->set_xy_offset_size(koord(0, 0), m->get_groesse());
	m->recalc_relief();
	auto shown = [&](sint16 x, sint16 y) {
		koord k(x, y);
		m->karte_to_screen(k);
		return m->get_bitmap()->at(k);
	};
	uint8 const land = shown(4, 5);
	ASSERT_EQ(shown(8, 5), 185);
	wegbauer_t bauer(w.world.get(), w.player());
	bauer.route_fuer(wegbauer_t::road, w.road, nullptr, w.bridge);
	bauer.calc_route(w.at(3, 5), w.at(13, 5));
	ASSERT_GT(bauer.get_count(), 1u);
	bauer.baue();
	EXPECT_NE(land, 208);
	EXPECT_EQ(shown(4, 5), 208);
	EXPECT_EQ(shown(12, 5), 208);
	EXPECT_EQ(shown(8, 5), 232);  // the deck is the square's top ground
	m->set_welt(nullptr);
}
