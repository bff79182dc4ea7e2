// Arbitrary text as a schedule parameter, as another player may send it:
// reading must never crash, and a text it takes must come back the same
// after writing and reading again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dataobj/tramfahrplan.h"
#include "dataobj/umgebung.h"
#include "kolworld.h"
#include "utils/cbuffer.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
	static karte_t* const welt = [] {
		umgebung_t::debug_level = 0;
		settings_t settings;
		settings.set_groesse(300, 200);
		karte_t* const w = new karte_t(settings);
		w->init_felder();
		return w;
	}();
	std::string const text(reinterpret_cast<char const*>(data), size);
	tramfahrplan_t s;
	if (!s.sscanf_schedule(welt, text.c_str())) {
		return 0;
	}
	cbuffer_t first;
	s.sprintf_schedule(first);
	tramfahrplan_t again;
	if (!again.sscanf_schedule(welt, first.get_str())) {
		abort();
	}
	cbuffer_t second;
	again.sprintf_schedule(second);
	if (std::string(first.get_str()) != second.get_str()) {
		abort();
	}
	return 0;
}
