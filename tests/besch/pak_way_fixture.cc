/*
 * Reads way descriptors for one test and, when the fixture ends, undoes what they left in
 * registries and renderer, going by the image count remembered at the start.
 */
#include "pak_way_fixture.h"

#include "besch/bildliste_besch.h"
#include "besch/reader/image_reader.h"
#include "kolgraph16_images.h"
#include "pak_registry_support.h"

way_data_t::way_data_t() : first_image(anz_images) {}

way_data_t::~way_data_t()
{
	// Queued references point into descriptors that are freed below.
	obj_reader_t::resolve_xrefs();
	forget_registered_descriptors();
	display_free_all_images_above(first_image);
	image_reader_t::drop_pictures_from(first_image);
}

bool way_data_t::read(std::vector<pak_node_t> nodes, char const* name)
{
	return read_tree(root_node(std::move(nodes)), name);
}

uint16 way_data_t::list_bild(obj_besch_t const* besch, uint32 c, uint16 i)
{
	// A missing list gives 0xFFFF, the same number the queries use for no picture.
	bildliste_besch_t const* const list = besch->get_child<bildliste_besch_t>(c);
	return list ? list->get_bild_nr(i) : 0xFFFF;
}
