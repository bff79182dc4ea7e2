// Arbitrary bytes as a list of object-data files given in place of the
// object-data folder: reading the list, and whatever files of the scratch
// folder it names, must never crash, hang or touch memory they do not own.
// The list is read in the scratch folder, so relative names stay there.
#include <cstddef>
#include <cstdint>
#include <string>

#include <unistd.h>

#include "besch/reader/image_reader.h"
#include "besch/reader/obj_reader.h"
#include "besch/reader/pak_readers.h"
#include "dataobj/umgebung.h"
#include "fuzz_scratch.h"
#include "kolgraph16_images.h"
#include "pak_fuzz_support.h"

namespace {

// Files the list may name; the reader refuses what they hold.
uint8_t const small_pak[] = { 'K', 'o', 'l', 'v', 'a', 'r', 'i', 'o', 'n', ' ', 'o', 'b', 'j', 'e', 'c', 't', 0x1A };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
	static bool const ready = (register_pak_readers(), umgebung_t::debug_level = 0, true);
	(void)ready;
	fuzz_scratch_t scratch;
	std::string const list = scratch.write("paks.txt", data, size);
	scratch.write("a.pak", small_pak, sizeof small_pak);
	scratch.write("sub/b.pak", small_pak, sizeof small_pak);
	char here[4096];
	if (!list.empty() && getcwd(here, sizeof here) && chdir(scratch.folder().c_str()) == 0) {
		uint16 const first_image = anz_images;
		obj_reader_t::load(list.c_str(), "fuzz");
		obj_reader_t::resolve_xrefs();
		forget_registries();
		display_free_all_images_above(first_image);
		image_reader_t::drop_pictures_from(first_image);
		if (chdir(here) != 0) {
			return 0;
		}
	}
	return 0;
}
