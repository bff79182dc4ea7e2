#ifndef GUI_SETTINGS_CLIMATES_STATS_H
#define GUI_SETTINGS_CLIMATES_STATS_H

#include "../utils/cbuffer.h"
#include "components/gui_container.h"
#include "settings_stats.h"

class settings_t;

/**
 * The settings window's "Climate Control" page: terrain (before a world
 * exists), snowlines and the climates' height borders, rivers and trees.
 * A change of a terrain, snowline, climate or river input is written back
 * at once, and an open new world dialog redraws its preview after a
 * terrain change.
 */
class settings_climates_stats_t : public settings_stats_t, public gui_container_t, public action_listener_t
{
public:
	settings_climates_stats_t();

	void init(settings_t* settings);
	void read(settings_t* settings);
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	char const* get_snowline_text() const { return snowline_text.get_str(); }

private:
	// The summer snowline label's text for the highest climate border.
	void show_snowline(sint16 highest);

	cbuffer_t snowline_text;
	settings_t* page_settings = nullptr;
	gui_label_t* snowline_label = nullptr;
	gui_numberinput_t* winter_input = nullptr;
};

#endif
