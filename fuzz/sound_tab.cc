// Arbitrary bytes as sound/sound.tab, over the headless media layer: reading
// the names of the system sounds must never crash, hang or touch memory it
// does not own. Each input starts with no sounds.
#include <cstddef>
#include <cstdint>

#include "besch/sound_besch.h"
#include "dataobj/umgebung.h"
#include "fuzz_scratch.h"
#include "platform/kolaudio.h"
#include "platform/kolsys.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
	static bool const ready = (umgebung_t::debug_level = 0, dr_select_backend(dr_backend_kind::headless), true);
	(void)ready;
	fuzz_scratch_t scratch;
	if (!scratch.write("sound/sound.tab", data, size).empty()) {
		umgebung_t::program_dir.clear();
		umgebung_t::program_dir.append(scratch.folder().c_str());
		umgebung_t::pak_file_path = "";
		sound_besch_t::init();
	}
	sound_besch_t::clear();
	dr_media_reset();
	return 0;
}
