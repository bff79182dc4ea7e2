#ifndef TESTS_DINGS_DINGS_FIXTURE_H
#define TESTS_DINGS_DINGS_FIXTURE_H

#include <cstring>
#include <functional>
#include <string>

#include "../besch/pak_building_fixture.h"
#include "../besch/pak_way_fixture.h"
#include "../map_test_objects.h"
#include "../tiny_world.h"
#include "boden/grund.h"
#include "dataobj/dingliste.h"
#include "utils/cbuffer.h"
#include "pakwriter/pak_buildings.h"
#include "pakwriter/pak_pictures.h"

// A road or track on a surface ground of the tiny world, with its directions.
inline test_way_t* lay_way(tiny_world_t& world, sint16 x, sint16 y, waytype_t wt, ribi_t::ribi ribi)
{
	grund_t* const gr = world.ground(x, y);
	test_way_t* const w = new test_way_t(world.get(), wt, gr->get_pos());
	w->set_ribi(ribi);
	gr->obj_add(w);
	gr->set_flag(grund_t::has_way1);
	return w;
}

// The sign descriptor of that name with the given flags, waytype and
// number of pictures, read through the program's sign reader.
inline pak_node_t sign_node(char const* name, uint8 flags, uint8 wtyp, int pictures, uint16 speed = 0)
{
	pak_roadsign_t s;
	s.flags = flags;
	s.wtyp = wtyp;
	s.speed = speed;
	return roadsign_node(name, s, { marked_list_node(pictures, 700), tool_cursor_node("sign cursor", true) });
}

// A tile with phases pictures in its background and foreground each.
inline pak_node_t animated_tile(uint16 index, uint8 phases)
{
	pak_tile_season_t season;
	std::vector<pak_node_t> back, front;
	for (uint8 p = 0; p < phases; p++) {
		back.push_back(image_node(pak_picture_t(4, 4, pak_rgb(20, 10, p))));
		front.push_back(image_node(pak_picture_t(4, 4, pak_rgb(10, 20, p))));
	}
	season.background.push_back(std::move(back));
	season.foreground = std::move(front);
	return tile_node(index, phases, { season });
}

// Saves the object list of one ground in every stream mode, loads it onto
// another, checks what came back and saves that again: the bytes agree.
inline void expect_objlist_round_trip(tiny_world_t& world, grund_t* from, grund_t* to,
                                      std::function<void(grund_t* loaded, char const* mode)> const& check,
                                      char const* version = "0.112.4")
{
	for (auto const& mc : loadsave_test::all_modes) {
		std::string const first = loadsave_test::temp_path(std::string(mc.name) + "_1");
		std::string const second = loadsave_test::temp_path(std::string(mc.name) + "_2");
		auto const save = [&](grund_t* gr, std::string const& path) {
			write_stream(path, mc.mode, version, [&](loadsave_t* f) {
				const_cast<dingliste_t&>(gr->get_objlist()).rdwr(world.get(), f, gr->get_pos());
				// The reader tells a bzip2 file only from its first 80 bytes;
				// a savegame is never that short.
				char padding[96];
				memset(padding, 'x', sizeof(padding) - 1);
				padding[sizeof(padding) - 1] = 0;
				f->rdwr_str(padding, sizeof(padding));
			});
		};
		save(from, first);
		read_stream(first, [&](loadsave_t* f) {
			const_cast<dingliste_t&>(to->get_objlist()).rdwr(world.get(), f, to->get_pos());
			EXPECT_FALSE(f->is_error()) << mc.name;
		});
		check(to, mc.name);
		save(to, second);
		EXPECT_EQ(loadsave_test::decompressed(first, mc.mode), loadsave_test::decompressed(second, mc.mode)) << mc.name;
		// Clear the target for the next mode; its ways stay (lists never save ways).
		while (to->get_top() > to->get_way_places()) {
			delete to->obj_bei((uint8)(to->get_top() - 1));
		}
	}
}

#endif
