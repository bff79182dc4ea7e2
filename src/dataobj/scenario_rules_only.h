#ifndef DATAOBJ_SCENARIO_RULES_ONLY_H
#define DATAOBJ_SCENARIO_RULES_ONLY_H

class karte_t;

// While it lives, the scenario's rights checks judge by the rules alone and
// ask no script: only a network server has the script, and every copy of a
// network game must judge a tool command or a step of the world alike.
class scenario_rules_only_t
{
public:
	// An inactive one changes nothing.
	explicit scenario_rules_only_t(karte_t* welt, bool active = true);
	~scenario_rules_only_t();

	scenario_rules_only_t(scenario_rules_only_t const&) = delete;
	scenario_rules_only_t& operator=(scenario_rules_only_t const&) = delete;

private:
	// The scenario is looked up each time: a tool or a step may bring another.
	void set(bool on) const;

	karte_t* const welt;
	bool const active;
	bool const checks;
};

#endif
