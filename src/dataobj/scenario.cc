#include "scenario.h"

#include "koord.h"
#include "loadsave.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../script/dynamic_string.h"

#include <cstdio>
#include <cstdlib>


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
}


void scenario_t::rotate90(sint16)
{
	rotation = uint8((rotation + 1) & 3);
}


// With (X, Y) the map's present size, a turn r maps the world position
// (x, y) to (y, Y - x - 1) per quarter turn.
void scenario_t::koord_w2sq(koord& k) const
{
	if (rotation == 0) {
		return;
	}
	koord const size = world->get_size();
	sint16 const x = k.x, y = k.y;
	switch (rotation) {
		case 1: k = koord(y, sint16(size.y - x - 1)); break;
		case 2: k = koord(sint16(size.x - x - 1), sint16(size.y - y - 1)); break;
		case 3: k = koord(sint16(size.x - y - 1), x); break;
		default: break;
	}
}


void scenario_t::koord_sq2w(koord& k) const
{
	if (rotation == 0) {
		return;
	}
	koord const size = world->get_size();
	sint16 const x = k.x, y = k.y;
	switch (rotation) {
		case 1: k = koord(sint16(size.y - y - 1), x); break;
		case 2: k = koord(sint16(size.x - x - 1), sint16(size.y - y - 1)); break;
		case 3: k = koord(y, sint16(size.x - x - 1)); break;
		default: break;
	}
}


sint32 scenario_t::player_completion(sint32 player_nr) const
{
	if (kind == SCENARIO_NONE || player_nr < 0 || player_nr > 14) {
		return 0;
	}
	if (won_players & (1u << player_nr)) {
		return 100;
	}
	if (lost_players & (1u << player_nr)) {
		return -1;
	}
	spieler_t* const sp = world->get_spieler(uint8(player_nr));
	sint32 value = 0;
	if (kind == SCENARIO_SCRIPTED) {
		value = sp ? sp->get_scenario_completion() : 0;
	}
	else {
		// A client learns the progress from the server's text of it.
		char call[40];
		snprintf(call, sizeof call, "is_scenario_completed(%d)", int(player_nr));
		char const* const text = dynamic_string::fetch_result(call, nullptr, nullptr, false);
		value = text ? sint32(strtol(text, nullptr, 10)) : 0;
	}
	return value < 100 ? value : 100;
}
