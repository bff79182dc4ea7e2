// Arbitrary bytes as a configuration file: the key = value reader, the typed
// lookups and the reading of every key of dizedudo.duv must never crash,
// hang or touch memory they do not own.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "dataobj/settings.h"
#include "dataobj/tabfile.h"
#include "dataobj/umgebung.h"
#include "fuzz_scratch.h"
#include "utils/plainstring.h"

namespace {

// Every lookup of an object, with keys the files use.
void look_up(tabfileobj_t const& obj)
{
	char const* const keys[] = { "obj", "name", "intro_year", "cost", "speed", "river_type[0]", "" };
	for (char const* key : keys) {
		(void)obj.get(key);
		(void)obj.get_string(key, nullptr);
		(void)obj.get_int(key, -1);
		(void)obj.get_int64(key, -1);
		delete[] obj.get_ints(key);
		delete[] obj.get_int64s(key);
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
	static bool const ready = (umgebung_t::debug_level = 0, freopen("/dev/null", "w", stdout), true);
	(void)ready;
	fuzz_scratch_t scratch;
	std::string const path = scratch.write("fuzz.tab", data, size);
	if (path.empty()) {
		return 0;
	}
	tabfile_t file;
	if (file.open(path.c_str())) {
		tabfileobj_t obj;
		for (int i = 0; i < 1000 && file.read(obj); i++) {
			look_up(obj);
			obj.clear();
		}
	}
	// The reader of dizedudo.duv, on settings of its own.
	if (file.open(path.c_str())) {
		settings_t settings;
		sint16 width = 0, height = 0, fullscreen = 0;
		plainstring pak;
		settings.parse_koluconf(file, width, height, fullscreen, pak);
	}
	return 0;
}
