#ifndef DATAOBJ_SCENARIO_H
#define DATAOBJ_SCENARIO_H

#include "../koltypes.h"
#include "koord.h"

class karte_t;
class loadsave_t;

/**
 * The scenario of a world: none (kind 0), or a scripted one that runs here
 * (7) or on the network server (8). Only the kind and its record exist yet;
 * a scripted scenario's rules, script and texts join with the script host,
 * and until then a savegame holding one is refused.
 */
class scenario_t
{
public:
	enum { SCENARIO_NONE = 0, SCENARIO_SCRIPTED = 7, SCENARIO_SCRIPTED_REMOTE = 8 };

	explicit scenario_t(karte_t* world) : world(world) {}

	uint16 get_kind() const { return kind; }
	bool active() const { return kind != SCENARIO_NONE; }
	bool is_scripted() const { return kind == SCENARIO_SCRIPTED || kind == SCENARIO_SCRIPTED_REMOTE; }
	void stop() { kind = SCENARIO_NONE; }
	bool rdwr_ok() const { return !rdwr_failed; }
	char const* get_script_error() const { return nullptr; }  // no script host yet

	// Turns of the map by 90 degrees since the scenario began, modulo 4.
	uint8 get_rotation() const { return rotation; }
	void rotate90(sint16 y_size);

	// A player's progress: -1 lost, 0 to 100, 100 won; 0 for no player.
	sint32 player_completion(sint32 player_nr) const;
	uint16 get_won_players() const { return won_players; }
	uint16 get_lost_players() const { return lost_players; }

	// Positions between the world and scripts, which see the map as it was
	// when the scenario began; each conversion is the other's inverse.
	void koord_w2sq(koord& k) const;
	void koord_sq2w(koord& k) const;

	// The kind; in savegames up to 0.111.4 three old fields follow it, read
	// and ignored, and written as zeros so that such a savegame loads again.
	// Kinds other than the scripted ones load as no scenario.
	void rdwr(loadsave_t* file);

private:
	karte_t* world;
	uint16 kind = SCENARIO_NONE;
	uint8 rotation = 0;
	uint16 won_players = 0;   // one bit per player number
	uint16 lost_players = 0;
	bool rdwr_failed = false;
};

#endif
