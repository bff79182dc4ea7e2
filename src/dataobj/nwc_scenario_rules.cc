/*
 * Carries one scenario rule and its forbid flag from the server to every copy, where do_command
 * applies them. The command owns its rule from construction on.
 */
#include "nwc_scenario_rules.h"

#include "../kolworld.h"
#include "network.h"
#include "scenario_forbidden.h"

namespace {

scenario_t::forbidden_t* default_rule()
{
	return new scenario_t::forbidden_t(scenario_t::forbidden_t::tool_rule, 255, 0, -1);
}

} // namespace


nwc_scenario_rules_t::nwc_scenario_rules_t() : rule(default_rule())
{
}


nwc_scenario_rules_t::nwc_scenario_rules_t(uint32 sync_step, uint32 map_counter) :
	network_world_command_t(NWC_SCENARIO_RULES, sync_step, map_counter), rule(default_rule())
{
}


nwc_scenario_rules_t::~nwc_scenario_rules_t()
{
	delete rule;
}


void nwc_scenario_rules_t::set_rule(scenario_t::forbidden_t* r, bool f)
{
	// Passing the rule already held must not delete it; then only the flag changes.
	if (r != rule) {
		delete rule;
		rule = r;
	}
	forbid = f;
}


void nwc_scenario_rules_t::rdwr()
{
	network_world_command_t::rdwr();
	if (!rule) {
		rule = default_rule();
	}
	rule->rdwr(packet);
	packet->rdwr_bool(forbid);
	if (packet->is_loading() && network_is_server()) {
		packet->failed();
	}
}


void nwc_scenario_rules_t::do_command(karte_t* welt)
{
	scenario_t* const scenario = welt->get_scenario();
	if (!scenario || !rule) {
		return;
	}
	scenario->apply_forbid_rule(rule, forbid);
	// The scenario has the rule now, so the destructor must find nothing to delete.
	rule = nullptr;
}
