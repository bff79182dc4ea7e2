// Where the passenger computer player puts airports and docks near a town.
#include <gtest/gtest.h>

#include "boden/grund.h"
#include "kolcity.h"
#include "player/ai_passenger.h"
#include "../factory_world_fixture.h"
#include "../tiny_world.h"

namespace {

struct sites_t : ai_passenger_t
{
	using ai_passenger_t::search_airport_site;
	using ai_passenger_t::search_dock_site;
};

// The demo data and a town of no citizens: its town hall, the road in
// front and a rectangle of 6 x 6 squares around them.
struct town_world_t : factory_world_t
{
	stadt_t* town;
	town_world_t(sint16 w, sint16 h, koord at) : factory_world_t(w, h)
	{
		town = new stadt_t(welt()->get_spieler(1), at, 0);
		welt()->insert_city(town);
	}
};

} // namespace

TEST(ai_passenger_sites, an_airport_site_is_the_free_area_nearest_the_town_inside_the_margins)
{
	struct row { sint16 w, h; koord town; koord site; };
	row const rows[] = {
		{ 48, 32, koord(20, 16), koord(21, 16) },  // beside the town hall, the first free one at distance 1
		{ 48, 32, koord(4, 16), koord(6, 16) },    // never nearer the west edge than column 6
		{ 48, 32, koord(20, 3), koord(20, 6) },    // nor the north edge than row 6
		{ 48, 32, koord(44, 16), koord(38, 16) },  // its area ends 7 squares before the east edge
		{ 48, 32, koord(20, 29), koord(20, 22) },  // and the south edge
		{ 14, 32, koord(7, 16), koord::invalid },  // a map too narrow for the margins has none
	};
	for (row const& r : rows) {
		town_world_t w(r.w, r.h, r.town);
		koord const site = sites_t::search_airport_site(w.welt(), w.town);
		EXPECT_EQ(site, r.site) << r.town.x << "," << r.town.y;
		if (site != koord::invalid) {
			EXPECT_TRUE(w.welt()->is_area_free(site, 3, 3, nullptr, 255));
		}
	}
}

TEST(ai_passenger_sites, a_dock_site_is_a_natural_coast_slope_facing_open_water)
{
	{
		town_world_t w(48, 32, koord(20, 16));
		EXPECT_EQ(sites_t::search_dock_site(w.welt(), w.town), koord::invalid) << "no water at all";
	}
	town_world_t w(48, 32, koord(20, 16));
	// The sea from column 30 east: its coast slopes lie at the water level in column 29.
	w.world->flood(koord(30, 0), koord(47, 31));
	// A pond of two squares nearer the town: too little water in front of its shores.
	w.world->flood(koord(14, 16), koord(14, 17));
	koord const site = sites_t::search_dock_site(w.welt(), w.town);
	EXPECT_EQ(site, koord(29, 16)) << "the coast square nearest the town hall";
	EXPECT_EQ(w.world->ground(29, 16)->get_hoehe(), w.welt()->get_grundwasser());

	// A road on it leaves the ground no longer natural: the next in scan order at the same distance.
	w.world->lay_road({ koord(29, 16) });
	EXPECT_EQ(sites_t::search_dock_site(w.welt(), w.town), koord(29, 15));
}
