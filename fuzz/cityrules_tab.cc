// Arbitrary bytes as config/cityrules.tab: reading the city rules must
// never crash, hang or touch memory it does not own.
#include <cstddef>
#include <cstdint>

#include "dataobj/umgebung.h"
#include "fuzz_scratch.h"
#include "kolcity.h"
#include "kolcity_rules.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
	static bool const ready = (umgebung_t::debug_level = 0, umgebung_t::home_dir = nullptr, true);
	(void)ready;
	fuzz_scratch_t scratch;
	if (!scratch.write("config/cityrules.tab", data, size).empty()) {
		stadt_t::cityrules_init(scratch.folder().c_str());
	}
	stadt_t::rules().clear();
	return 0;
}
