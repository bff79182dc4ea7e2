#include "pak_building_fixture.h"

#include "besch/pakset_info.h"
#include "besch/reader/image_reader.h"
#include "kolgraph16_images.h"

building_set_t::building_set_t() : first_image(anz_images) {}

building_set_t::~building_set_t()
{
	obj_reader_t::resolve_xrefs();
	fabrikbauer_t::clear_besch();
	hausbauer_t::clear_besch();
	pakset_info_t::clear();
	// The skins without their pictures, which go with the renderer's below.
	for (recording_reader_t* const skins : { &field_skins, &smoke_skins }) {
		for (obj_besch_t* const skin : skins->registered) {
			obj_reader_t::delete_unkept_tree(skin);
		}
		skins->registered.clear();
	}
	display_free_all_images_above(first_image);
	image_reader_t::drop_pictures_from(first_image);
}

bool building_set_t::read(std::vector<pak_node_t> nodes)
{
	return read_tree(root_node(std::move(nodes)), "buildings.pak");
}

pak_node_t test_good_node(char const* name)
{
	return named_node(obj_good, name).u16(0);
}
