// Arbitrary bytes as config/speedbonus.tab: reading the tables and the
// reference speeds they give, at any month and for every way type, must
// never crash, hang or overflow.
#include <cstddef>
#include <cstdint>

#include "bauer/vehikelbauer.h"
#include "dataobj/umgebung.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
	static bool const ready = (umgebung_t::debug_level = 0, true);
	(void)ready;
	fuzz_scratch_t scratch;
	if (scratch.write("config/speedbonus.tab", data, size).empty()) {
		return 0;
	}
	if (vehikelbauer_t::speedbonus_init(scratch.folder().c_str())) {
		waytype_t const kinds[] = { road_wt, track_wt, water_wt, air_wt, monorail_wt, maglev_wt, tram_wt, narrowgauge_wt };
		sint32 const months[] = { 0, 1, 1900 * 12, 2050 * 12 + 11, -2147483647 - 1, 2147483647 };
		for (waytype_t const wt : kinds) {
			for (sint32 const month : months) {
				volatile sint32 speed = vehikelbauer_t::get_speedbonus(month, wt);
				(void)speed;
			}
		}
	}
	vehikelbauer_t::clear_speedbonus();
	return 0;
}
