// Arbitrary bytes as a pak file: reading, building and resolving must never
// crash, hang or touch memory they do not own.
#include <cstddef>
#include <cstdint>

#include "besch/reader/obj_reader.h"
#include "besch/reader/pak_readers.h"
#include "dataobj/umgebung.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
	static bool const ready = (register_pak_readers(), umgebung_t::debug_level = 0, true);
	(void)ready;
	obj_reader_t::read_buffer(data, size, "fuzz.pak");
	obj_reader_t::resolve_xrefs();
	return 0;
}
