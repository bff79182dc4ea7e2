#include "ai.h"

#include "../dataobj/loadsave.h"
#include "../dings/zeiger.h"

ai_t::ai_t(karte_t* welt, uint8 nr) : spieler_t(welt, nr)
{
}


ai_t::~ai_t()
{
	while (!markers.empty()) {
		delete markers.remove_first();  // off the map already when the map went first
	}
}


void ai_t::rdwr(loadsave_t* file)
{
	spieler_t::rdwr(file);
	if (file->get_version() <= 111000) {
		// Older streams leave what the concrete player's constructor chose.
		return;
	}
	file->rdwr_i32(construction_speed);
	file->rdwr_bool(road_transport);
	file->rdwr_bool(rail_transport);
	file->rdwr_bool(air_transport);  // air before ship
	file->rdwr_bool(ship_transport);
}


void ai_t::tell_tool_result(werkzeug_t* tool, koord3d pos, char const* result, bool local)
{
	spieler_t::tell_tool_result(tool, pos, result, local);
}
