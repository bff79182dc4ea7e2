/*
 * An active object switches the scenario's script checks off at construction and puts the earlier
 * setting back at destruction, so nested ones restore in turn.
 */
#include "scenario_rules_only.h"

#include "../kolworld.h"
#include "scenario.h"

scenario_rules_only_t::scenario_rules_only_t(karte_t* const welt, bool const active) :
	welt(welt), active(active), checks(!welt->get_scenario() || welt->get_scenario()->get_script_checks())
{
	set(false);
}


scenario_rules_only_t::~scenario_rules_only_t()
{
	set(checks);
}


void scenario_rules_only_t::set(bool const on) const
{
	if (!active) {
		return;
	}
	if (scenario_t* const scenario = welt->get_scenario()) {
		scenario->set_script_checks(on);
	}
}
