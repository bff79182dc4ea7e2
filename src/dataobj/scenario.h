#ifndef DATAOBJ_SCENARIO_H
#define DATAOBJ_SCENARIO_H

#include "../boden/wege/waytype.h"
#include "../koltypes.h"
#include "../script/dynamic_string.h"
#include "../tpl/vector_tpl.h"
#include "../utils/plainstring.h"
#include "koord.h"
#include "koord3d.h"

class karte_t;
class loadsave_t;
class schedule_t;
class script_vm_t;
class spieler_t;

/**
 * The scenario of a world: none (kind 0), or a scripted one that runs here
 * (7) or on the network server (8). It keeps the rules of forbidden tools
 * and regions, the script host (not on a network client) and the texts
 * the script computes. A scenario lives in a folder of its own: the script
 * scenario.nut, the map savegame it names, translations and text files in
 * one folder per language code.
 */
class scenario_t
{
public:
	enum { SCENARIO_NONE = 0, SCENARIO_SCRIPTED = 7, SCENARIO_SCRIPTED_REMOTE = 8 };
	// Rules a scenario keeps at most: a savegame with more is taken as damaged.
	enum : uint32 { MAX_RULES = 0xFFFF };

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
	// The script host's error text; null without a script or error.
	char const* get_script_error() const;
	char const* get_scenario_name() const { return scenario_name.c_str(); }
	char const* get_scenario_path() const { return scenario_path.c_str(); }

	// Starts the scenario of a folder inside the folder of scenarios
	// (ending in "/"): its script, its map (which replaces the world), the
	// script's start. Null on success, else the text to show; on success
	// this object has become the world's scenario. Loading the map gives
	// the world a scenario of its own, so this must not be it yet.
	char const* init(char const* scenarios_folder, char const* name, karte_t* world);
	// Starts the scenario of that folder name for the world, looked for
	// first in the user's add-ons, then in the program folder. Null on
	// success, else the text to show; on failure the world keeps its old
	// scenario (the map may have been replaced already).
	static char const* start(karte_t* world, char const* name);
	// The folder of scenarios of the object-data set, ending in "/".
	static plainstring scenarios_folder(bool addons);
	// A scenario name is one folder name: no separators, not "." or "..".
	static bool is_valid_name(char const* name);

	// A new script host with the constants, the base script, the exports
	// and the given file; false when either script fails.
	bool load_script(char const* filename);
	// The goal check of the world's slow step.
	void step();
	// Opens the scenario information window on its result page; true.
	bool open_info_win();

	// The scenario becomes a scripted one of the kind, with the host (owned;
	// none for a scenario whose script runs on the server).
	void set_script(uint16 scripted_kind, script_vm_t* host);
	script_vm_t* get_script() const { return script; }

	// The rules. change_forbid_rule takes the rule over and applies it here,
	// or on a network server at the next step in every copy;
	// apply_forbid_rule takes it over and changes the list now (a forbid
	// beyond MAX_RULES rules is dropped).
	void change_forbid_rule(forbidden_t* rule, bool forbid);
	void apply_forbid_rule(forbidden_t* rule, bool forbid);
	// The first rule with the probe's key; the rule count when none.
	uint32 find_first_rule(forbidden_t const& probe) const;
	// Every rule goes at once; on a network server at the next step in
	// every copy, so that all copies keep judging tools alike.
	void clear_rules();
	// Sends the rule changes a script made on a network server while its
	// game was being loaded; the goal check calls it as the world runs.
	void send_held_rule_changes();
	// The same, here and now (the network command's part).
	void apply_clear_rules();
	vector_tpl<forbidden_t*> const& get_rules() const { return rules; }
	// The rules as a text for the information window; valid until the next call.
	char const* list_forbidden_rules() const;

	// What scripts call through their rules table; corners are world positions.
	void forbid_tool(uint8 player_nr, uint16 tool_id);
	void allow_tool(uint8 player_nr, uint16 tool_id);
	void forbid_way_tool(uint8 player_nr, uint16 tool_id, waytype_t wt);
	void allow_way_tool(uint8 player_nr, uint16 tool_id, waytype_t wt);
	void forbid_way_tool_rect(uint8 player_nr, uint16 tool_id, waytype_t wt, koord a, koord b, plainstring error);
	void allow_way_tool_rect(uint8 player_nr, uint16 tool_id, waytype_t wt, koord a, koord b);
	void forbid_way_tool_cube(uint8 player_nr, uint16 tool_id, waytype_t wt, koord3d a, koord3d b, plainstring error);
	void allow_way_tool_cube(uint8 player_nr, uint16 tool_id, waytype_t wt, koord3d a, koord3d b);

	// Whether the player (none: everybody) may use the tool for the way
	// type (-1: any): always outside scripted scenarios; otherwise not when
	// a rule forbids it, and, where the script runs here, as it answers.
	bool is_tool_allowed(spieler_t const* sp, uint16 tool_id, sint16 waytype) const;
	// Null when the tool may work at the position, else the refusal text
	// (empty: refused without message); valid until the next call.
	char const* is_work_allowed_here(spieler_t const* sp, uint16 tool_id, sint16 waytype, koord3d pos);
	// Null when the player may give a vehicle the schedule, else the
	// refusal text (empty for no schedule); valid until the next call.
	char const* is_schedule_allowed(spieler_t const* sp, schedule_t const* schedule);
	// While off, the rights checks judge by the rules alone, as a copy
	// without the script does: a network tool command works so in every
	// copy, its script check made by the server beforehand.
	void set_script_checks(bool on) { script_checks = on; }
	bool get_script_checks() const { return script_checks; }
	// Whether the script is answering a rights check, computing a text or
	// giving its data to a savegame: whoever asked holds on to the player and
	// the grounds it asked for, or is writing the world, so neither players
	// nor the map may change meanwhile.
	bool is_asking() const { return asking > 0; }

	// A text file of the scenario in the player's language (else English,
	// else of the folder itself), read once; empty when there is none. Only
	// plain file names are read.
	plainstring load_language_file(char const* filename);
	static void clear_language_files();
	static uint32 count_language_files();

	// Players who won and lost; when somebody wins, all others lose.
	void mark_won_lost(uint16 won, uint16 lost);
	// The company of slot nr has gone: a company founded there later has
	// neither won nor lost.
	void forget_player(uint8 nr);
	// The six texts brought up to date for the active player.
	void update_texts();
	dynamic_string const& get_result_text() const { return result_text; }
	dynamic_string const& get_goal_text() const { return goal_text; }
	dynamic_string& get_short_description() { return short_description; }
	dynamic_string& get_info_text() { return info_text; }
	dynamic_string& get_rule_text() { return rule_text; }
	dynamic_string& get_about_text() { return about_text; }
	dynamic_string& get_result_text() { return result_text; }
	dynamic_string& get_goal_text() { return goal_text; }

	// Turns of the map by 90 degrees since the scenario began, modulo 4.
	uint8 get_rotation() const { return rotation; }
	// Turns the region rules with the map (size value as koord::rotate90 takes it).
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
	// Kinds other than the scripted ones load as no scenario. A running
	// scenario adds its rotation, players, name, the script's persistent
	// data and the rules; loading finds the script again by the name.
	void rdwr(loadsave_t* file);

private:
	// Loading: the script of the named scenario and its persistent data.
	void load_script_of_savegame(char const* persistent);
	// On a network server: the change as a command for every copy at the
	// next step, or held while a game is being loaded.
	void send_rule_change(forbidden_t* rule, bool forbid);

	karte_t* world;
	uint16 kind = SCENARIO_NONE;
	plainstring scenario_name;
	plainstring scenario_path;  // ends in "/"
	plainstring work_refusal;      // the text is_work_allowed_here returned
	plainstring schedule_refusal;  // the text is_schedule_allowed returned
	script_vm_t* script = nullptr;          // owned
	vector_tpl<forbidden_t*> rules;         // owned, sorted by key
	// Changes made while a network server loaded the game (owned), each
	// with whether it forbids: their step and world are known only after it.
	vector_tpl<forbidden_t*> held_rules;
	vector_tpl<bool> held_forbids;
	uint8 rotation = 0;
	uint16 won_players = 0;   // one bit per player number
	uint16 lost_players = 0;
	bool rdwr_failed = false;
	mutable uint8 asking = 0;  // rights checks, texts and saves the script is in
	bool script_checks = true;  // whether the rights checks ask the script
	dynamic_string short_description{ "get_short_description" };
	dynamic_string info_text{ "get_info_text" };
	dynamic_string goal_text{ "get_goal_text" };
	dynamic_string rule_text{ "get_rule_text" };
	dynamic_string result_text{ "get_result_text" };
	dynamic_string about_text{ "get_about_text" };
};

#endif
