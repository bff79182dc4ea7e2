/*
 * Lets a scripted scenario veto squares during a route search.
 */
#include "scenario_checker.h"

#include "boden/grund.h"
#include "dataobj/scenario.h"


fahrer_t* scenario_checker_t::apply(fahrer_t* driver, spieler_t* sp, scenario_t* scenario, uint16 tool_id)
{
	if (!driver || !scenario || !scenario->is_scripted()) {
		return driver;
	}
	return new scenario_checker_t(driver, scenario, tool_id, sp);
}


bool scenario_checker_t::ist_befahrbar(grund_t const* gr) const
{
	// The driver answers first, so the scenario is asked only about squares the driver accepts;
	// null means allowed.
	return driver->ist_befahrbar(gr)
	       && scenario->is_work_allowed_here(player, tool_id, sint16(driver->get_waytype()), gr->get_pos()) == nullptr;
}
