// The player's record of its last way building, for undoing it.
#include "spieler.h"

#include "../utils/log.h"

void spieler_t::int_undo(waytype_t const wt, uint16 const max)
{
	program_log->message("spieler_t::int_undo()", "undo tiles %i", (int)max);
	undo_tiles.clear();
	undo_tiles.resize((uint32)max + 1);
	if (max != 0) {
		last_built_waytype = wt;
	}
}


void spieler_t::record_undo_tile(koord3d const pos)
{
	// Nothing is recorded before the first record was started.
	if (undo_tiles.get_size() > 0) {
		undo_tiles.append(pos);
	}
}
