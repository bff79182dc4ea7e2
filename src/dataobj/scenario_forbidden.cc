/*
 * Orders and compares rules, carries them in packets and savegames, and turns their boxes with the
 * map. The two comparisons serve the sorted list together: operator< finds the run of rules
 * sharing a key, operator== picks one box within that run. Both rdwr methods keep a fixed field
 * order and take over the type only after checking it.
 */
#include "scenario_forbidden.h"

#include "loadsave.h"
#include "network_packet.h"

namespace {

bool known_type(uint8 t)
{
	return t == scenario_t::forbidden_t::clear_all || t == scenario_t::forbidden_t::tool_rule
	       || t == scenario_t::forbidden_t::region_rule;
}

} // namespace


bool scenario_t::forbidden_t::operator<(forbidden_t const& other) const
{
	if (type != other.type) {
		return type < other.type;
	}
	if (player_nr != other.player_nr) {
		return player_nr < other.player_nr;
	}
	if (tool_id != other.tool_id) {
		return tool_id < other.tool_id;
	}
	return waytype < other.waytype;
}


bool scenario_t::forbidden_t::operator==(forbidden_t const& other) const
{
	if (type != other.type || player_nr != other.player_nr || waytype != other.waytype || tool_id != other.tool_id) {
		return false;
	}
	return type != region_rule
	       || (hmin == other.hmin && hmax == other.hmax && pos_nw == other.pos_nw && pos_se == other.pos_se);
}


void scenario_t::forbidden_t::rdwr(packet_t* p)
{
	// Read into a copy, so that an unknown byte never reaches type; the other fields are already
	// overwritten when it is refused.
	uint8 t = type;
	p->rdwr_byte(t);
	p->rdwr_byte(player_nr);
	p->rdwr_short(tool_id);
	p->rdwr_short(waytype);
	p->rdwr_short(pos_nw.x);
	p->rdwr_short(pos_nw.y);
	p->rdwr_short(pos_se.x);
	p->rdwr_short(pos_se.y);
	p->rdwr_byte(hmin);
	p->rdwr_byte(hmax);
	p->rdwr_str(error);
	if (p->is_loading()) {
		if (!known_type(t)) {
			p->failed();
			return;
		}
		type = (forbid_type)t;
	}
}


void scenario_t::forbidden_t::rdwr(loadsave_t* file)
{
	uint8 t = type;
	file->rdwr_i8(t);
	file->rdwr_i8(player_nr);
	file->rdwr_i16(tool_id);
	file->rdwr_i16(waytype);
	file->rdwr_i16(pos_nw.x);
	file->rdwr_i16(pos_nw.y);
	file->rdwr_i16(pos_se.x);
	file->rdwr_i16(pos_se.y);
	file->rdwr_i8(hmin);
	file->rdwr_i8(hmax);
	file->rdwr_str(error);
	if (file->is_loading()) {
		// Stricter than the packet form: clear_all is a command and has no place in a saved list.
		if (t != tool_rule && t != region_rule) {
			file->set_error("scenario_t::forbidden_t::rdwr", "unknown rule type %u", unsigned(t));
			return;
		}
		type = (forbid_type)t;
	}
}


void scenario_t::forbidden_t::rotate90(sint16 y_size)
{
	if (type != region_rule) {
		return;
	}
	// A corner may lie beyond the map's north corner, both its coordinates
	// negative: it is a corner all the same, never the invalid position.
	koord const nw = pos_nw;
	koord const se = pos_se;
	// With y_size 63 the corners (2,5) and (4,10) become (53,2) and (58,4): the old south-east y
	// gives the new north-west x.
	pos_nw = koord((sint16)(y_size - se.y), nw.x);
	pos_se = koord((sint16)(y_size - nw.y), se.x);
}
