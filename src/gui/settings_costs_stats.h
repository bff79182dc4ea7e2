#ifndef GUI_SETTINGS_COSTS_STATS_H
#define GUI_SETTINGS_COSTS_STATS_H

#include "components/gui_container.h"
#include "settings_stats.h"

class settings_t;

/**
 * The settings window's "Costs" page: the building maintenance and twenty
 * construction and removal costs, shown as positive whole currency units
 * (stored as negative hundredths).
 */
class settings_costs_stats_t : public settings_stats_t, public gui_container_t
{
public:
	settings_costs_stats_t();

	void init(settings_t const* settings);
	void read(settings_t* settings);
};

#endif
