// Whether a scenario lets a player use a tool: its forbidding rules first,
// then, for a scenario whose script runs here, the script's own answer.
#include "scenario.h"

#include "../player/spieler.h"
#include "../script/api/api_param.h"
#include "../script/script_vm.h"
#include "scenario_forbidden.h"

bool scenario_t::is_tool_allowed(spieler_t const* sp, uint16 tool_id, sint16 waytype) const
{
	if (!is_scripted()) {
		return true;
	}
	uint8 const player_nr = sp ? sp->get_player_nr() : (uint8)forbidden_t::PLAYER_ALL;
	if (!rules.empty()) {
		// The rules for everybody and any way first, then the narrower ones.
		uint8 const players[2] = { (uint8)forbidden_t::PLAYER_ALL, player_nr };
		sint16 const waytypes[2] = { -1, waytype };
		for (int p = 0; p < 2; p++) {
			if (p == 1 && player_nr == forbidden_t::PLAYER_ALL) {
				break;
			}
			for (int w = 0; w < 2; w++) {
				if (w == 1 && waytype == -1) {
					break;
				}
				forbidden_t const probe(forbidden_t::tool_rule, players[p], tool_id, waytypes[w]);
				if (find_first_rule(probe) < rules.get_count()) {
					return false;
				}
			}
		}
	}
	if (kind != SCENARIO_SCRIPTED || script == nullptr) {
		return true;
	}
	bool allowed = true;
	if (script->call_function("is_tool_allowed", allowed, player_nr, tool_id, waytype) != nullptr) {
		return true;  // a script without the function, or a failed call, forbids nothing
	}
	return allowed;
}
