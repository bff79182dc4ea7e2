#ifndef DATAOBJ_NWC_SCENARIO_RULES_H
#define DATAOBJ_NWC_SCENARIO_RULES_H

#include "network_cmd.h"
#include "scenario.h"

class karte_t;

/**
 * A change of the scenario's rules, made by the server and carried out in
 * every copy at one step, so that all copies judge tool commands alike.
 */
class nwc_scenario_rules_t : public network_world_command_t
{
public:
	nwc_scenario_rules_t();  // the factory's
	nwc_scenario_rules_t(uint32 sync_step, uint32 map_counter);
	~nwc_scenario_rules_t() override;

	// Takes the rule over.
	void set_rule(scenario_t::forbidden_t* rule, bool forbid);
	scenario_t::forbidden_t const* get_rule() const { return rule; }
	bool is_forbid() const { return forbid; }

	// A server reads none: only the server makes rules.
	void rdwr() override;
	void do_command(karte_t* welt) override;
	char const* get_name() const override { return "nwc_scenario_rules_t"; }

private:
	scenario_t::forbidden_t* rule;  // owned until carried out
	bool forbid = true;
};

#endif
