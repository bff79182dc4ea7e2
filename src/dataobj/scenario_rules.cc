// The scenario's rules: what scripts forbid and allow, kept sorted by key,
// listed for the information window and turned with the map.
#include "scenario.h"

#include "../kolmenu_toolbar.h"
#include "../koltools.h"
#include "../kolworld.h"
#include "../utils/cbuffer.h"
#include "../utils/log.h"
#include "../utils/unicode.h"
#include "network.h"
#include "nwc_scenario_rules.h"
#include "scenario_forbidden.h"
#include "umgebung.h"

namespace {

bool is_network_server()
{
	return umgebung_t::network_game && network_is_server();
}

// The box between two corners, whatever corners the script gave.
scenario_t::forbidden_t* make_box(uint8 player_nr, uint16 tool_id, waytype_t wt, koord3d const& a, koord3d const& b)
{
	koord const nw(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y);
	koord const se(a.x < b.x ? b.x : a.x, a.y < b.y ? b.y : a.y);
	sint8 const low = a.z < b.z ? a.z : b.z;
	sint8 const high = a.z < b.z ? b.z : a.z;
	return new scenario_t::forbidden_t(player_nr, tool_id, sint16(wt), nw, se, low, high);
}

// The rule's refusal as far as its command's packet holds it, cut where a
// character starts: a command that does not fit reaches no copy.
void cut_error_to_fit(scenario_t::forbidden_t* rule, uint32 sync_step, uint32 map_counter)
{
	char const* const text = rule->error.c_str();
	if (!text || !*text) {
		return;
	}
	scenario_t::forbidden_t* const bare = new scenario_t::forbidden_t(*rule);
	bare->error = nullptr;
	nwc_scenario_rules_t probe(sync_step, map_counter);
	probe.set_rule(bare, true);
	uint32 const used = probe.get_packed_size();
	uint32 const room = used < MAX_PACKET_SIZE ? MAX_PACKET_SIZE - used : 0;
	size_t const length = utf8_fitting_length((utf8 const*)text, room);
	if (text[length] == 0) {
		return;
	}
	cbuffer_t cut;
	cut.append(text, (unsigned)length);
	rule->error = cut.get_str();
}

} // namespace


void scenario_t::change_forbid_rule(forbidden_t* rule, bool forbid)
{
	uint32 const step = world->get_sync_steps() + 1;
	// Also outside a network game, so that a game keeps the same texts
	// wherever it runs, and a script forbidding ever more tools with one
	// huge text holds a bounded copy of it in each rule.
	cut_error_to_fit(rule, step, world->get_map_counter());
	if (!is_network_server()) {
		apply_forbid_rule(rule, forbid);
		return;
	}
	send_rule_change(rule, forbid);
}


void scenario_t::send_rule_change(forbidden_t* rule, bool forbid)
{
	// A command stamped while a game loads names the step and world before
	// the load: every copy would find it in the past and leave the game.
	if (get_random_mode() & LOAD_RANDOM) {
		held_rules.append(rule);
		held_forbids.append(forbid);
		return;
	}
	nwc_scenario_rules_t* const cmd = new nwc_scenario_rules_t(world->get_sync_steps() + 1, world->get_map_counter());
	cmd->set_rule(rule, forbid);
	network_send_to_all_clients(cmd, false);
}


void scenario_t::send_held_rule_changes()
{
	if (held_rules.empty() || (get_random_mode() & LOAD_RANDOM)) {
		return;
	}
	for (uint32 i = 0; i < held_rules.get_count(); i++) {
		if (is_network_server()) {
			send_rule_change(held_rules[i], held_forbids[i]);
		}
		else {
			apply_forbid_rule(held_rules[i], held_forbids[i]);
		}
	}
	held_rules.clear();
	held_forbids.clear();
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
	if (rule->type == forbidden_t::clear_all) {
		delete rule;
		apply_clear_rules();
		return;
	}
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
	if (!found && forbid && rules.get_count() >= MAX_RULES) {
		// More would make a savegame that no copy loads again.
		program_log->warning("scenario_t::apply_forbid_rule", "already %u rules: one more is dropped", unsigned(MAX_RULES));
		delete rule;
		return;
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
	if (!is_network_server()) {
		apply_clear_rules();
		return;
	}
	// A rule of the clearing kind stands for every rule.
	send_rule_change(new forbidden_t(forbidden_t::clear_all, forbidden_t::PLAYER_ALL, 0, -1), false);
}


void scenario_t::apply_clear_rules()
{
	bool tools_changed = false;
	for (forbidden_t* rule : rules) {
		tools_changed |= rule->type == forbidden_t::tool_rule;
		delete rule;
	}
	rules.clear();
	if (tools_changed && world) {
		refresh_toolbars(world);
	}
}


void scenario_t::forbid_tool(uint8 player_nr, uint16 tool_id)
{
	change_forbid_rule(new forbidden_t(forbidden_t::tool_rule, player_nr, tool_id, -1), true);
}


void scenario_t::allow_tool(uint8 player_nr, uint16 tool_id)
{
	change_forbid_rule(new forbidden_t(forbidden_t::tool_rule, player_nr, tool_id, -1), false);
}


void scenario_t::forbid_way_tool(uint8 player_nr, uint16 tool_id, waytype_t wt)
{
	change_forbid_rule(new forbidden_t(forbidden_t::tool_rule, player_nr, tool_id, sint16(wt)), true);
}


void scenario_t::allow_way_tool(uint8 player_nr, uint16 tool_id, waytype_t wt)
{
	change_forbid_rule(new forbidden_t(forbidden_t::tool_rule, player_nr, tool_id, sint16(wt)), false);
}


void scenario_t::forbid_way_tool_rect(uint8 player_nr, uint16 tool_id, waytype_t wt, koord a, koord b, plainstring error)
{
	forbid_way_tool_cube(player_nr, tool_id, wt, koord3d(a, -128), koord3d(b, 127), error);
}


void scenario_t::allow_way_tool_rect(uint8 player_nr, uint16 tool_id, waytype_t wt, koord a, koord b)
{
	allow_way_tool_cube(player_nr, tool_id, wt, koord3d(a, -128), koord3d(b, 127));
}


void scenario_t::forbid_way_tool_cube(uint8 player_nr, uint16 tool_id, waytype_t wt, koord3d a, koord3d b, plainstring error)
{
	forbidden_t* const rule = make_box(player_nr, tool_id, wt, a, b);
	rule->error = error;
	change_forbid_rule(rule, true);
}


void scenario_t::allow_way_tool_cube(uint8 player_nr, uint16 tool_id, waytype_t wt, koord3d a, koord3d b)
{
	change_forbid_rule(make_box(player_nr, tool_id, wt, a, b), false);
}


char const* scenario_t::list_forbidden_rules() const
{
	static cbuffer_t buf;
	buf.clear();
	buf.append("<h1>Forbidden stuff:</h1><br>");
	for (uint32 i = 0; i < rules.get_count(); i++) {
		forbidden_t const& r = *rules[i];
		buf.printf("[%d] Player = %d, Tool = %d", int(i), int(r.player_nr), int(r.tool_id));
		if (r.waytype != -1) {
			buf.printf(", Waytype = %d", int(r.waytype));
		}
		if (r.type == forbidden_t::region_rule) {
			if (r.hmin == -128 && r.hmax == 127) {
				buf.printf(", Rect = (%s) x ", r.pos_nw.get_str());
				buf.printf("(%s)", r.pos_se.get_str());
			}
			else {
				buf.printf(", Cube = (%s,%d) x ", r.pos_nw.get_str(), int(r.hmin));
				buf.printf("(%s,%d)", r.pos_se.get_str(), int(r.hmax));
			}
		}
		buf.append("<br>");
	}
	return buf.get_str();
}


void scenario_t::rotate90(sint16 y_size)
{
	rotation = uint8((rotation + 1) & 3);
	for (forbidden_t* const rule : rules) {
		rule->rotate90(y_size);
	}
}


// With (X, Y) the map's present size. The world turns (x, y) into
// (Y - 1 - y, x) with its height before the turn, which is the width after
// it; undoing r turns therefore uses the present width for one turn and
// the present height for three, so a script sees a square where it was
// when the scenario began also on maps that are not square.
void scenario_t::koord_w2sq(koord& k) const
{
	if (rotation == 0) {
		return;
	}
	koord const size = world->get_size();
	sint16 const x = k.x, y = k.y;
	switch (rotation) {
		case 1: k = koord(y, sint16(size.x - x - 1)); break;
		case 2: k = koord(sint16(size.x - x - 1), sint16(size.y - y - 1)); break;
		case 3: k = koord(sint16(size.y - y - 1), x); break;
		default: break;
	}
}


// The exact inverse of koord_w2sq: a square handed to a script and given
// back names the same square.
void scenario_t::koord_sq2w(koord& k) const
{
	if (rotation == 0) {
		return;
	}
	koord const size = world->get_size();
	sint16 const x = k.x, y = k.y;
	switch (rotation) {
		case 1: k = koord(sint16(size.x - y - 1), x); break;
		case 2: k = koord(sint16(size.x - x - 1), sint16(size.y - y - 1)); break;
		case 3: k = koord(y, sint16(size.y - x - 1)); break;
		default: break;
	}
}
