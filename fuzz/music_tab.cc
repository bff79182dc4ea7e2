// Arbitrary bytes as music/music.tab, over the headless media layer: reading
// the song list and every query of it must never crash, hang or touch memory
// they do not own. Each input starts with no songs.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "dataobj/umgebung.h"
#include "fuzz_scratch.h"
#include "kolsound.h"
#include "platform/kolaudio.h"
#include "platform/kolsys.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
	static bool const ready = (umgebung_t::debug_level = 0, dr_select_backend(dr_backend_kind::headless),
	                           freopen("/dev/null", "w", stdout), true);
	(void)ready;
	fuzz_scratch_t scratch;
	if (!scratch.write("music/music.tab", data, size).empty() && midi_init(scratch.folder().c_str())) {
		for (int song = -1; song <= MAX_MIDI; song++) {
			volatile char first = midi_get_title(song)[0];
			(void)first;
		}
		midi_next();
		midi_previous();
	}
	midi_exit();
	dr_media_reset();
	return 0;
}
