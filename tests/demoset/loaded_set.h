#ifndef TESTS_DEMOSET_LOADED_SET_H
#define TESTS_DEMOSET_LOADED_SET_H

#include "../besch/pak_registry_support.h"
#include "../besch/pak_test_support.h"
#include <set>

#include "bauer/fabrikbauer.h"
#include "besch/fabrik_besch.h"
#include "besch/field_class_besch.h"
#include "besch/field_group_besch.h"
#include "bauer/hausbauer.h"
#include "bauer/vehikelbauer.h"
#include "besch/grund_besch.h"
#include "besch/reader/image_reader.h"
#include "besch/reader/obj_reader.h"
#include "besch/skinverwaltung.h"
#include "boden/wasser.h"
#include "kolgraph16_images.h"

// The object data loaded for one test and forgotten again afterwards.
class loaded_set_t
{
public:
	loaded_set_t() : first_image(anz_images), saved_width(base_tile_raster_width) {}
	~loaded_set_t()
	{
		obj_reader_t::resolve_xrefs();
		// The factories' field skins are kept for them by name and freed by nobody else.
		std::set<obj_besch_t*> field_skins;
		for (auto const& entry : fabrikbauer_t::get_fabesch()) {
			field_group_besch_t const* const group = entry.value->get_field_group();
			for (uint16 i = 0; group && i < group->get_field_class_count(); i++) {
				if (skin_besch_t const* const skin = group->get_field_class(i)->get_bilder()) {
					field_skins.insert(const_cast<skin_besch_t*>(skin));
				}
			}
		}
		fabrikbauer_t::clear_besch();
		hausbauer_t::clear_besch();
		for (obj_besch_t* const skin : field_skins) {
			obj_reader_t::delete_unkept_tree(skin);
		}
		// The vehicles are freed from the builder's lists: forgetting them
		// first would leave them to nobody.
		forget_registered_descriptors();
		grund_besch_t::free_ground_images();
		grund_besch_t::clear_slots();
		skinverwaltung_t::clear_roles();
		display_free_all_images_above(first_image);
		image_reader_t::drop_pictures_from(first_image);
		display_set_base_raster_width(saved_width);
		wasser_t::stage_count = 0;
		wasser_t::max_depth_row = 0;
	}

	log_capture_t log;

private:
	reader_scope_t scope;
	uint16 const first_image;
	sint16 const saved_width;
};

#endif
