#ifndef GUI_LABEL_INFO_H
#define GUI_LABEL_INFO_H

#include "components/gui_label.h"
#include "components/gui_textinput.h"
#include "components/location_view.h"
#include "gui_frame.h"

class karte_t;
class label_t;

/**
 * The window of a marker: a view of its square, the owner's name and the
 * marker's text to edit. Only the owner's edit is sent, as a rename
 * command to the world; a finished edit closes the window.
 */
class label_info_t : public gui_frame_t, public action_listener_t
{
public:
	label_info_t(karte_t* welt, label_t* label);

	void map_rotate90(sint16 y_size) override { view.map_rotate90(y_size); }
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	gui_textinput_t& get_input() { return input; }
	location_view_t const& get_view() const { return view; }

private:
	label_t* label;
	gui_label_t player_name;
	gui_textinput_t input;
	location_view_t view;
	char new_name[256];

	static karte_t* welt;
};

#endif
