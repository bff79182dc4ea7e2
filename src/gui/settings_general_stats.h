#ifndef GUI_SETTINGS_GENERAL_STATS_H
#define GUI_SETTINGS_GENERAL_STATS_H

#include "components/gui_combobox.h"
#include "components/gui_container.h"
#include "settings_stats.h"

class settings_t;

/**
 * The settings window's "General" page: the savegame version to write,
 * driving side, autosave and fast forward, names, month length, timeline
 * and start date (the date only before a world exists), random grounds and
 * wildlife, and which objects a click gives information on.
 */
class settings_general_stats_t : public settings_stats_t, public gui_container_t, public action_listener_t
{
public:
	// The versions a savegame may be written as, oldest first.
	static constexpr int VERSION_COUNT = 15;
	static char const* const savegame_versions[VERSION_COUNT];

	settings_general_stats_t();

	void init(settings_t const* settings);
	void read(settings_t* settings);
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	gui_combobox_t& get_savegame_combobox() { return savegame; }

private:
	gui_combobox_t savegame;
};

#endif
