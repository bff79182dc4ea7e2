#include "tile_objects_fixture.h"

#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "dataobj/dingliste.h"
#include "dings/leitung.h"

tile_objects_world_t::tile_objects_world_t(sint16 size) : world(size, size)
{
	pak_way_t power;
	power.wtyp = 128;
	power.price = 100;
	power.maintenance = 10;
	EXPECT_TRUE(data.read({ way_node("Powerline", power, way_children()) }));
	wegbauer_t::alles_geladen();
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
	char text[] = "padding so that every compressed stream is long enough to be recognised again";
	f->rdwr_str(text, sizeof(text));
}

} // namespace

void expect_objlist_round_trip(tiny_world_t& world, grund_t* gr, char const* version,
                               std::function<void(grund_t*)> const& check)
{
	for (auto const& m : loadsave_test::all_modes) {
		std::string const first = loadsave_test::temp_path(std::string("first_") + m.name);
		std::string const second = loadsave_test::temp_path(std::string("second_") + m.name);
		koord3d const pos = gr->get_pos();
		write_stream(first, m.mode, version, [&](loadsave_t* f) {
			const_cast<dingliste_t&>(gr->get_objlist()).rdwr(world.get(), f, pos);
			pad(f);
		});
		gr->obj_loesche_alle(nullptr);
		read_stream(first, [&](loadsave_t* f) {
			const_cast<dingliste_t&>(gr->get_objlist()).rdwr(world.get(), f, pos);
			EXPECT_FALSE(f->is_error()) << m.name;
		});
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
