// Arbitrary bytes as a whole object-data set: reading, registering and
// completing it (every registry's completion check) must never crash, hang
// or touch memory they do not own. Each input starts with empty registries.
#include <cstddef>
#include <cstdint>

#include "besch/reader/image_reader.h"
#include "besch/reader/obj_reader.h"
#include "besch/reader/pak_readers.h"
#include "dataobj/umgebung.h"
#include "kolgraph16_images.h"
#include "pak_fuzz_support.h"

namespace {

obj_type const checked[] = { obj_good, obj_tunnel, obj_groundobj, obj_ffield, obj_way, obj_citycar, obj_tree, obj_bridge,
	                         obj_building, obj_vehicle, obj_wayobj, obj_roadsign, obj_crossing, obj_pedestrian, obj_factory };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
	static bool const ready = (register_pak_readers(), umgebung_t::debug_level = 0, true);
	(void)ready;
	uint16 const first_image = anz_images;
	obj_reader_t::read_buffer(data, size, "fuzz.pak");
	// Every completion check, also those after one that fails.
	obj_reader_t::resolve_xrefs();
	for (uint32 type = 0; type < (uint32)(sizeof checked / sizeof *checked); type++) {
		if (obj_reader_t* const reader = obj_reader_t::get_reader(checked[type])) {
			reader->successfully_loaded();
		}
	}
	forget_registries();
	display_free_all_images_above(first_image);
	image_reader_t::drop_pictures_from(first_image);
	return 0;
}
