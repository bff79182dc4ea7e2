/*
 * Reads pictures as children of holder descriptors and undoes this in the destructor, where the
 * order matters. Numbered images leave the renderer first, then the holder trees are freed, and
 * the duplicate table is emptied last because free_tree still looks at the pictures it owns.
 */
#include "pak_picture_fixture.h"

#include "besch/reader/image_reader.h"
#include "dings/wolke.h"
#include "kolgraph16_images.h"

picture_reading_t::picture_reading_t() : first_image(anz_images) {}

picture_reading_t::~picture_reading_t()
{
	wolke_t::clear();  // smoke skins read here belong to their holders, freed below
	display_free_all_images_above(first_image);
	for (obj_besch_t* const besch : holders.registered) {
		free_tree(besch);
	}
	image_reader_t::drop_pictures_from(first_image);
}

void picture_reading_t::free_tree(obj_besch_t* besch)
{
	if (!besch) {
		return;
	}
	// Registered childless pictures belong to the duplicate table, which the
	// destructor empties afterwards.
	if (besch->get_node_type() == obj_image && static_cast<bild_besch_t*>(besch)->get_nummer() != 0xFFFF &&
	    besch->get_child_count() == 0) {
		return;
	}
	// Children are freed first, since they can be reached just through their parent.
	for (uint32 i = 0; i < besch->get_child_count(); i++) {
		free_tree(const_cast<obj_besch_t*>(besch->get_child<obj_besch_t>(i)));
	}
	obj_reader_t::delete_node(besch);
}

bool picture_reading_t::read(std::vector<pak_node_t> children)
{
	pak_node_t node(holder);
	node.add_all(std::move(children));
	return read_tree(root_node({ node }));
}

std::vector<uint16> picture_reading_t::words(bild_besch_t const* bild) const
{
	return std::vector<uint16>(bild->get_daten(), bild->get_daten() + bild->get_pic()->len);
}
