#ifndef TESTS_VEHICLE_CITY_CAR_FIXTURE_H
#define TESTS_VEHICLE_CITY_CAR_FIXTURE_H

#include <vector>

#include "convoy_vehicle_fixture.h"
#include "dings/roadsign.h"
#include "vehicle/stadtauto.h"

/**
 * The convoy-vehicle world with two city-car types, "Fast" (100 km/h, the
 * road's limit) used in the 1950s and "Slow" (50 km/h) in the 2050s, a
 * private-way sign and a sign for at least 120 km/h. Cars are placed on
 * their ground only; a test steps them itself unless it puts them into the
 * world's synchronous list.
 */
struct city_car_world_t : convoy_vehicle_world_t
{
	static constexpr uint16 fast_years = 1950 * 12;
	static constexpr uint16 slow_years = 2050 * 12;

	static std::vector<pak_node_t> cars()
	{
		return { citycar_node("Fast", { .speed = 1600 /* km/h x 16 */, .intro_date = 1900 * 12, .retire_date = 2000 * 12 }),
		         citycar_node("Slow", { .speed = 800, .intro_date = 2000 * 12, .retire_date = 2100 * 12 }),
		         sign_node("private", roadsign_besch_t::PRIVATE_ROAD, road_wt, 4),
		         sign_node("minspeed", 0, road_wt, 4, 120) };
	}

	explicit city_car_world_t(sint16 size = 16) : convoy_vehicle_world_t(size, cars()) { use("Fast"); }

	// Only this type is usable from now on, so new cars are of it.
	static void use(char const* type)
	{
		stadtauto_t::update_timeline_list(type[0] == 'F' ? fast_years : slow_years, true);
	}

	// A 100 km/h road along the path, joined to roads already there.
	void road(std::vector<koord> const& path)
	{
		for (size_t i = 0; i < path.size(); i++) {
			ribi_t::ribi dirs = ribi_t::none;
			if (i > 0) {
				dirs |= ribi_from_koord(path[i], path[i - 1]);
			}
			if (i + 1 < path.size()) {
				dirs |= ribi_from_koord(path[i], path[i + 1]);
			}
			if (weg_t* const w = ground(path[i].x, path[i].y)->get_weg(road_wt)) {
				w->ribi_add(dirs);
			}
			else {
				build(path[i].x, path[i].y, way("Road100"), dirs);
			}
		}
	}

	// A straight road from (x0, y) to (x1, y).
	void road_x(sint16 x0, sint16 x1, sint16 y)
	{
		std::vector<koord> path;
		for (sint16 x = x0; x <= x1; x++) {
			path.push_back(koord(x, y));
		}
		road(path);
	}

	// A new car of the type on the ground of the square.
	stadtauto_t* car(koord at, char const* type = "Fast")
	{
		use(type);
		grund_t* const gr = ground(at.x, at.y);
		stadtauto_t* const c = new stadtauto_t(world.get(), gr->get_pos());
		gr->obj_add(c);
		return c;
	}

	// A sign of a descriptor on the square, facing dirs.
	roadsign_t* sign(koord at, char const* name, ribi_t::ribi dirs)
	{
		grund_t* const gr = ground(at.x, at.y);
		roadsign_t* const rs = new roadsign_t(world.get(), player(), gr->get_pos(), dirs, roadsign_t::find_besch(name));
		gr->obj_add(rs);
		rs->set_dir(dirs);
		return rs;
	}

	// Moves a car on by whole tiles, each chosen and tested as when it drives.
	static void hops(stadtauto_t* c, int n)
	{
		for (int i = 0; i < n; i++) {
			ASSERT_TRUE(c->hop_check()) << i;
			c->hop();
		}
	}
};

#endif
