// Arbitrary bytes as a pak file: reading, building and resolving must never
// crash, hang or touch memory they do not own.
#include <cstddef>
#include <cstdint>

#include "besch/reader/image_reader.h"
#include "besch/reader/obj_reader.h"
#include "besch/reader/pak_readers.h"
#include "dataobj/umgebung.h"
#include "kolgraph16_images.h"
#include "pak_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
	static bool const ready = (register_pak_readers(), umgebung_t::debug_level = 0, true);
	(void)ready;
	uint16 const first_image = anz_images;
	obj_reader_t::read_buffer(data, size, "fuzz.pak");
	obj_reader_t::resolve_xrefs();
	// Each input starts afresh: no image table that fills up over a run.
	forget_registries();
	display_free_all_images_above(first_image);
	image_reader_t::drop_pictures_from(first_image);
	return 0;
}
