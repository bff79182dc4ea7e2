#ifndef GUI_STATION_BUILDING_SELECT_H
#define GUI_STATION_BUILDING_SELECT_H

#include "components/button.h"
#include "components/gui_image.h"
#include "components/gui_label.h"
#include "gui_frame.h"

class haus_besch_t;
class karte_t;
class wkz_station_t;

/**
 * The chooser of the direction (layout) of a stop building with several
 * layouts: each layout's tile pictures above a button named after its
 * direction. A button selects the one class-wide stop tool with the
 * building and that layout as its parameter, and the window closes.
 */
class station_building_select_t : public gui_frame_t, public action_listener_t
{
public:
	static constexpr sint32 MAGIC = 170;

	station_building_select_t(karte_t* welt, haus_besch_t const* besch);

	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	// The stop tool the chooser selects, from start-up to the end.
	static wkz_station_t& get_station_tool();
	button_t& get_layout_button(int layout) { return layout_buttons[layout & 3]; }
	gui_image_t const& get_tile_image(int index) const { return tile_images[index & 15]; }
	char const* get_size_text() const { return size_text; }

private:
	haus_besch_t const* besch;
	char size_text[64];
	button_t layout_buttons[4];
	gui_label_t size_label;
	gui_image_t tile_images[16];

	static karte_t* welt;
	static char tool_param[256];
};

#endif
