// Whether a scenario lets a player use a tool, work at a place or give a
// schedule: its forbidding rules first, then, for a scenario whose script
// runs here, the script's own answer.
#include "scenario.h"

#include "../player/spieler.h"
#include "../script/api/api_param.h"
#include "../script/script_vm.h"
#include "network.h"
#include "schedule.h"
#include "scenario_forbidden.h"
#include "umgebung.h"

namespace {

uint8 player_number(spieler_t const* sp)
{
	return sp ? sp->get_player_nr() : (uint8)scenario_t::forbidden_t::PLAYER_ALL;
}

// The probes of a check, the rules for everybody and any way first:
// (all, any), (all, W), (P, any), (P, W), leaving out the pairs that would
// repeat one when P is everybody or W is any way. Stops early when the
// visitor answers true.
template<class V> bool probe_rules(scenario_t::forbidden_t::forbid_type type, uint8 player_nr, uint16 tool_id,
                                   sint16 waytype, V&& visit)
{
	scenario_t::forbidden_t probe(type, scenario_t::forbidden_t::PLAYER_ALL, tool_id, -1);
	sint16 kept_waytype = waytype;
	uint8 kept_player = player_nr;
	for (int i = 0; i < 4; i++) {
		if (visit(probe)) {
			return true;
		}
		sint16 const w = probe.waytype;
		probe.waytype = kept_waytype;
		kept_waytype = w;
		if (probe.waytype == -1) {
			uint8 const p = probe.player_nr;
			probe.player_nr = kept_player;
			kept_player = p;
			if (probe.player_nr == scenario_t::forbidden_t::PLAYER_ALL) {
				break;
			}
		}
	}
	return false;
}

} // namespace


bool scenario_t::is_tool_allowed(spieler_t const* sp, uint16 tool_id, sint16 waytype) const
{
	if (!is_scripted()) {
		return true;
	}
	uint8 const player_nr = player_number(sp);
	if (!rules.empty()) {
		bool const forbidden = probe_rules(forbidden_t::tool_rule, player_nr, tool_id, waytype,
		                                   [&](forbidden_t const& probe) { return find_first_rule(probe) < rules.get_count(); });
		if (forbidden) {
			return false;
		}
	}
	if (kind != SCENARIO_SCRIPTED || script == nullptr || !script_checks) {
		return true;
	}
	bool allowed = true;
	asking++;
	char const* const err = script->call_function("is_tool_allowed", allowed, player_nr, tool_id, waytype);
	asking--;
	if (err) {
		return true;  // a script without the function, or a failed call, forbids nothing
	}
	return allowed;
}


char const* scenario_t::is_work_allowed_here(spieler_t const* sp, uint16 tool_id, sint16 waytype, koord3d pos)
{
	if (!is_scripted()) {
		return nullptr;
	}
	uint8 const player_nr = player_number(sp);
	forbidden_t const* refusing = nullptr;
	if (!rules.empty()) {
		probe_rules(forbidden_t::region_rule, player_nr, tool_id, waytype, [&](forbidden_t const& probe) {
			for (uint32 i = find_first_rule(probe); i < rules.get_count() && *rules[i] <= probe; i++) {
				forbidden_t const& r = *rules[i];
				if (r.pos_nw.x <= pos.x && pos.x <= r.pos_se.x && r.pos_nw.y <= pos.y && pos.y <= r.pos_se.y
				    && r.hmin <= pos.z && pos.z <= r.hmax) {
					refusing = &r;
					return true;
				}
			}
			return false;
		});
	}
	if (refusing) {
		return refusing->error.c_str() ? refusing->error.c_str() : "";
	}
	if (kind != SCENARIO_SCRIPTED || script == nullptr || !script_checks) {
		return nullptr;
	}
	plainstring answer;
	asking++;
	char const* const err = script->call_function("is_work_allowed_here", answer, player_nr, tool_id, pos);
	asking--;
	if (err) {
		return nullptr;
	}
	work_refusal = answer;
	return work_refusal.c_str();
}


char const* scenario_t::is_schedule_allowed(spieler_t const* sp, schedule_t const* schedule)
{
	if (!schedule) {
		return "";
	}
	if (schedule->empty() || (umgebung_t::network_game && network_is_server())) {
		return nullptr;
	}
	if (kind != SCENARIO_SCRIPTED || script == nullptr) {
		return nullptr;
	}
	plainstring answer;
	asking++;
	char const* const err = script->call_function("is_schedule_allowed", answer, player_number(sp), schedule);
	asking--;
	if (err) {
		return nullptr;
	}
	schedule_refusal = answer;
	return schedule_refusal.c_str();
}
