#ifndef GUI_BANNER_H
#define GUI_BANNER_H

#include "components/button.h"
#include "components/gui_image.h"
#include "gui_frame.h"

class karte_t;

/**
 * The start window: program information, scrolling credits, the logo and
 * the choice of a new map, a saved game, a scenario, a network game or
 * quitting. Every choice closes all windows, which ends its modal run.
 */
class banner_t : public gui_frame_t, public action_listener_t
{
public:
	explicit banner_t(karte_t* welt);

	uint16 get_titelcolor() const override { return 154; }
	bool has_sticky() const override { return false; }
	bool has_title() const override { return false; }
	bool getroffen(int, int) override { return true; }
	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord pos, koord size) override;
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	sint32 get_scroll_step() const { return scroll_step; }

private:
	button_t new_map_button;
	button_t load_game_button;
	button_t load_scenario_button;
	button_t join_game_button;
	button_t quit_button;
	gui_image_t logo;
	karte_t* welt;
	uint32 last_scroll_ms;
	sint32 scroll_step = 0;
};

#endif
