#ifndef GUI_SETTINGS_ECONOMY_STATS_H
#define GUI_SETTINGS_ECONOMY_STATS_H

#include "components/gui_container.h"
#include "settings_stats.h"

class settings_t;

/**
 * The settings window's "Economy" page: player housekeeping, money,
 * payment, vehicle trade, tolls, factories, power, towns and workers, the
 * locality table, the traffic multipliers, town growth, pedestrians and
 * city cars.
 */
class settings_economy_stats_t : public settings_stats_t, public gui_container_t
{
public:
	settings_economy_stats_t();

	void init(settings_t const* settings);
	void read(settings_t* settings);
};

#endif
