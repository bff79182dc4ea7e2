#ifndef GUI_SETTINGS_ROUTING_STATS_H
#define GUI_SETTINGS_ROUTING_STATS_H

#include "components/gui_container.h"
#include "settings_stats.h"

class settings_t;

/**
 * The settings window's "Routing" page: how stops fill and how far they
 * reach, the limits of the goods' route search and the way builder's
 * weights.
 */
class settings_routing_stats_t : public settings_stats_t, public gui_container_t
{
public:
	settings_routing_stats_t();

	void init(settings_t const* settings);
	void read(settings_t* settings);
};

#endif
