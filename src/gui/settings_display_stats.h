#ifndef GUI_SETTINGS_DISPLAY_STATS_H
#define GUI_SETTINGS_DISPLAY_STATS_H

#include "components/gui_container.h"
#include "settings_stats.h"

class settings_t;

/**
 * The settings window's display page: frame rate, simplified drawing,
 * water animation, window and tooltip colours and timings. Every row is a
 * value of the environment; the record is not used.
 */
class settings_display_stats_t : public settings_stats_t, public gui_container_t
{
public:
	settings_display_stats_t();

	void init(settings_t const* settings);
	void read(settings_t* settings);
};

#endif
