#ifndef DATAOBJ_SCENARIO_H
#define DATAOBJ_SCENARIO_H

#include "../koltypes.h"
#include "../script/dynamic_string.h"
#include "../tpl/vector_tpl.h"
#include "koord.h"

class karte_t;
class loadsave_t;
class script_vm_t;
class spieler_t;

/**
 * The scenario of a world: none (kind 0), or a scripted one that runs here
 * (7) or on the network server (8). It keeps the rules of forbidden tools
 * and regions, the script host (not on a network client) and the texts
 * the script computes. A running scenario's savegame record is not read
 * yet: a savegame holding one is refused.
 */
class scenario_t
{
public:
	enum { SCENARIO_NONE = 0, SCENARIO_SCRIPTED = 7, SCENARIO_SCRIPTED_REMOTE = 8 };

	class forbidden_t;

	explicit scenario_t(karte_t* world);
	~scenario_t();
	scenario_t(scenario_t const&) = delete;
	scenario_t& operator=(scenario_t const&) = delete;

	uint16 get_kind() const { return kind; }
	bool active() const { return kind != SCENARIO_NONE; }
	bool is_scripted() const { return kind == SCENARIO_SCRIPTED || kind == SCENARIO_SCRIPTED_REMOTE; }
	void stop() { kind = SCENARIO_NONE; }
	bool rdwr_ok() const { return !rdwr_failed; }
	char const* get_script_error() const { return nullptr; }

	// The scenario becomes a scripted one of the kind, with the host (owned;
	// none for a scenario whose script runs on the server).
	void set_script(uint16 scripted_kind, script_vm_t* host);
	script_vm_t* get_script() const { return script; }

	// The rules. change_forbid_rule takes the rule over and applies it here,
	// or on a network server at the next step in every copy;
	// apply_forbid_rule takes it over and changes the list now.
	void change_forbid_rule(forbidden_t* rule, bool forbid);
	void apply_forbid_rule(forbidden_t* rule, bool forbid);
	// The first rule with the probe's key; the rule count when none.
	uint32 find_first_rule(forbidden_t const& probe) const;
	void clear_rules();
	vector_tpl<forbidden_t*> const& get_rules() const { return rules; }
	// Whether the player (none: everybody) may use the tool for the way
	// type (-1: any): always outside scripted scenarios; otherwise not when
	// a rule forbids it, and, where the script runs here, as it answers.
	bool is_tool_allowed(spieler_t const* sp, uint16 tool_id, sint16 waytype) const;

	// Players who won and lost; when somebody wins, all others lose.
	void mark_won_lost(uint16 won, uint16 lost);
	// The six texts brought up to date for the active player.
	void update_texts();
	dynamic_string const& get_result_text() const { return result_text; }
	dynamic_string const& get_goal_text() const { return goal_text; }
	dynamic_string& get_short_description() { return short_description; }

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
	script_vm_t* script = nullptr;          // owned
	vector_tpl<forbidden_t*> rules;         // owned, sorted by key
	uint8 rotation = 0;
	uint16 won_players = 0;   // one bit per player number
	uint16 lost_players = 0;
	bool rdwr_failed = false;
	dynamic_string short_description{ "get_short_description" };
	dynamic_string info_text{ "get_info_text" };
	dynamic_string goal_text{ "get_goal_text" };
	dynamic_string rule_text{ "get_rule_text" };
	dynamic_string result_text{ "get_result_text" };
	dynamic_string about_text{ "get_about_text" };
};

#endif
