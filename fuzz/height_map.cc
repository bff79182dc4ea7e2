// Arbitrary bytes as a PPM or BMP height map: reading must never crash,
// hang or touch memory it does not own.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "dataobj/umgebung.h"
#include "fuzz_scratch.h"
#include "kolworld.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
	static bool const ready = (umgebung_t::debug_level = 0, true);
	(void)ready;
	fuzz_scratch_t scratch;
	std::string const path = scratch.write("map.ppm", data, size);
	if (path.empty()) {
		return 0;
	}
	sint8* heights = nullptr;
	sint16 w = 0, h = 0;
	if (!karte_t::get_height_data_from_file(path.c_str(), -2, heights, w, h, true)) {
		return 0;
	}
	// Headers of huge maps are valid; reading them whole only costs time here.
	if ((size_t)w * (size_t)h > (size_t)4 << 20) {
		return 0;
	}
	if (karte_t::get_height_data_from_file(path.c_str(), -2, heights, w, h, false)) {
		volatile sint8 sum = 0;
		for (size_t i = 0; i < (size_t)w * (size_t)h; i++) {
			sum = (sint8)(sum + heights[i]);
		}
		delete[] heights;
	}
	return 0;
}
