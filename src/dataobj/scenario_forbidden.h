#ifndef DATAOBJ_SCENARIO_FORBIDDEN_H
#define DATAOBJ_SCENARIO_FORBIDDEN_H

#include "../koltypes.h"
#include "../utils/plainstring.h"
#include "koord.h"
#include "scenario.h"

class loadsave_t;
class packet_t;

/**
 * One rule of a scenario: a tool a player may not select (for one way type
 * or all), or a box of the map in which it may not work. Rules are kept
 * sorted by their key (type, player, tool, way type); positions are world
 * positions.
 */
class scenario_t::forbidden_t
{
public:
	// clear_all is never listed: a network command carries it to clear
	// every rule at one step.
	enum forbid_type : uint8 { clear_all = 0, tool_rule = 1, region_rule = 2 };
	enum : uint8 { PLAYER_ALL = 15 };

	forbidden_t(forbid_type type, uint8 player_nr, uint16 tool_id, sint16 waytype) :
		type(type), player_nr(player_nr), tool_id(tool_id), waytype(waytype) {}
	forbidden_t(uint8 player_nr, uint16 tool_id, sint16 waytype, koord nw, koord se, sint8 hmin, sint8 hmax) :
		type(region_rule), player_nr(player_nr), tool_id(tool_id), waytype(waytype), pos_nw(nw), pos_se(se),
		hmin(hmin), hmax(hmax) {}

	// The order of the keys.
	bool operator<(forbidden_t const& other) const;
	bool operator<=(forbidden_t const& other) const { return !(other < *this); }
	// The same key, and for regions the same box; the error text does not count.
	bool operator==(forbidden_t const& other) const;
	static bool compare(forbidden_t const* a, forbidden_t const* b) { return *a < *b; }

	// The packet form; an unknown type fails the packet.
	void rdwr(packet_t* p);
	// The savegame form; an unknown type fails the stream.
	void rdwr(loadsave_t* file);
	// Turns a region's box with the map; the corners stay north-west and south-east.
	void rotate90(sint16 y_size);

	forbid_type type;
	uint8 player_nr;
	uint16 tool_id;
	sint16 waytype;  // -1: every way type
	koord pos_nw = koord::invalid;
	koord pos_se = koord::invalid;
	sint8 hmin = -128;
	sint8 hmax = 127;
	plainstring error;
};

#endif
