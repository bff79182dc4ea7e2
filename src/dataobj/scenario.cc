#include "scenario.h"

#include "koord.h"
#include "loadsave.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../kolmenu_toolbar.h"
#include "../script/dynamic_string.h"
#include "../script/script_vm.h"
#include "network.h"
#include "nwc_scenario_rules.h"
#include "scenario_forbidden.h"
#include "umgebung.h"

#include <cstdio>
#include <cstdlib>


scenario_t::scenario_t(karte_t* world) : world(world)
{
}


scenario_t::~scenario_t()
{
	clear_rules();
	delete script;
}


void scenario_t::set_script(uint16 scripted_kind, script_vm_t* host)
{
	if (host != script) {
		delete script;
		script = host;
	}
	kind = scripted_kind;
}


void scenario_t::change_forbid_rule(forbidden_t* rule, bool forbid)
{
	if (!umgebung_t::network_game || !network_is_server()) {
		apply_forbid_rule(rule, forbid);
		return;
	}
	nwc_scenario_rules_t* const cmd = new nwc_scenario_rules_t(world->get_sync_steps() + 1, world->get_map_counter());
	cmd->set_rule(rule, forbid);
	network_send_to_all_clients(cmd, false);
}


uint32 scenario_t::find_first_rule(forbidden_t const& probe) const
{
	uint32 const count = rules.get_count();
	if (count == 0 || *rules[count - 1] < probe || probe < *rules[0]) {
		return count;
	}
	if (!(*rules[0] < probe)) {
		return 0;  // neither below nor above: the first has the key
	}
	uint32 lo = 0, hi = count - 1;
	while (lo + 1 < hi) {
		uint32 const mid = (lo + hi) / 2;
		if (*rules[mid] < probe) {
			lo = mid;
		}
		else {
			hi = mid;
		}
	}
	return probe < *rules[hi] ? count : hi;
}


void scenario_t::apply_forbid_rule(forbidden_t* rule, bool forbid)
{
	bool changed = false;
	bool found = false;
	for (uint32 i = find_first_rule(*rule); i < rules.get_count() && *rules[i] <= *rule; i++) {
		if (*rules[i] == *rule) {
			found = true;
			if (!forbid) {
				delete rules[i];
				rules.remove_at(i);
				changed = true;
			}
			break;
		}
	}
	uint8 const type = rule->type;
	if (found || !forbid) {
		delete rule;
	}
	else {
		rules.insert_ordered(rule, forbidden_t::compare);
		changed = true;
	}
	if (changed && type == forbidden_t::tool_rule) {
		refresh_toolbars(world);
	}
}


void scenario_t::clear_rules()
{
	for (forbidden_t* rule : rules) {
		delete rule;
	}
	rules.clear();
}


void scenario_t::mark_won_lost(uint16 won, uint16 lost)
{
	if (won) {
		won_players = uint16(won_players | won);
		lost = uint16(~won);
	}
	if (lost) {
		lost_players = uint16(lost_players | lost);
	}
	spieler_t const* const active = world->get_active_player();
	uint16 const bit = active ? uint16(1u << (active->get_player_nr() & 15)) : 0;
	if ((won | lost) & bit) {
		result_text.refresh(script, active, true);
	}
}


void scenario_t::update_texts()
{
	spieler_t const* const active = world->get_active_player();
	for (dynamic_string* const text : { &info_text, &goal_text, &rule_text, &result_text, &about_text, &short_description }) {
		text->refresh(script, active, false);
	}
}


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
