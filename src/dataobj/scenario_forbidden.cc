#include "scenario_forbidden.h"

#include "network_packet.h"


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
		if (t != tool_rule && t != region_rule) {
			p->failed();
			return;
		}
		type = (forbid_type)t;
	}
}
