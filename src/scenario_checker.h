#ifndef SCENARIO_CHECKER_H
#define SCENARIO_CHECKER_H

#include "dataobj/fahrer.h"

class scenario_t;
class spieler_t;

/**
 * A driver for the route searches of tools that leaves out the squares a
 * scripted scenario keeps the tool from; otherwise it answers as the driver
 * it wraps, which it owns.
 */
class scenario_checker_t : public fahrer_t
{
public:
	// The driver itself outside scripted scenarios, else a checker around
	// it; the caller deletes what it gets (and with it the driver).
	static fahrer_t* apply(fahrer_t* driver, spieler_t* sp, scenario_t* scenario, uint16 tool_id);

	scenario_checker_t(fahrer_t* driver, scenario_t* scenario, uint16 tool_id, spieler_t* sp) :
		driver(driver), scenario(scenario), tool_id(tool_id), player(sp) {}
	~scenario_checker_t() override { delete driver; }
	scenario_checker_t(scenario_checker_t const&) = delete;
	scenario_checker_t& operator=(scenario_checker_t const&) = delete;

	bool ist_befahrbar(grund_t const* gr) const override;
	ribi_t::ribi get_ribi(grund_t const* gr) const override { return driver->get_ribi(gr); }
	waytype_t get_waytype() const override { return driver->get_waytype(); }
	int get_kosten(grund_t const* gr, sint32 speed, koord from) const override { return driver->get_kosten(gr, speed, from); }
	bool ist_ziel(grund_t const* gr, grund_t const* prev) const override { return driver->ist_ziel(gr, prev); }

private:
	fahrer_t* driver;
	scenario_t* scenario;
	uint16 tool_id;
	spieler_t* player;
};

#endif
