#include "scenario.h"

#include "koord.h"
#include "loadsave.h"


void scenario_t::rdwr(loadsave_t* file)
{
	file->rdwr_i16(kind);
	if (file->get_version() <= 111004) {
		uint32 old32 = 0;
		uint64 old64 = 0;
		koord old_pos(0, 0);
		file->rdwr_i32(old32);
		file->rdwr_i64(old64);
		old_pos.rdwr(file);
	}
	if (!is_scripted()) {
		if (file->is_loading()) {
			kind = SCENARIO_NONE;
		}
		return;
	}
	// The rotation, players, name, persistent data and rules of a running
	// scenario are read with the script host.
	file->set_error("scenario_t::rdwr", "a scripted scenario (kind %u) cannot be read yet", kind);
	rdwr_failed = true;
	(void)world;
}
