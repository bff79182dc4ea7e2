#ifndef GUI_COLOR_GUI_H
#define GUI_COLOR_GUI_H

#include "components/button.h"
#include "components/gui_numberinput.h"
#include "gui_frame.h"

class karte_t;

/**
 * How the running world is shown: darkness and the day and night cycle,
 * scrolling, hiding of trees and buildings, underground and sliced views,
 * grid, station coverage and names, pedestrians and city traffic, vehicle
 * tooltips and schedules; below them the frame time, idle time, frame rate
 * and simulation rate. Every change takes effect at once; the three that
 * change the world's own settings go through tools.
 */
class color_gui_t : public gui_frame_t, public action_listener_t
{
public:
	static constexpr sint32 MAGIC = 7;

	enum {
		GRID, UNDERGROUND, SLICED, DAY_NIGHT, INVERT_SCROLL, HIDE_TRANSPARENT, HIDE_TREES, SMART_HIDE,
		BUILDINGS_LEFT, BUILDINGS_RIGHT, TRANSPARENT_COVERAGE, SHOW_COVERAGE, NAME_STYLE, WAITING_BARS,
		RANDOM_PEDESTRIANS, STOP_PEDESTRIANS, TOOLTIPS_LEFT, TOOLTIPS_RIGHT, SCHEDULE, BUTTON_COUNT
	};
	enum { SLICE, DARKNESS, SCROLL, HIDE_RANGE, TRAFFIC, INPUT_COUNT };

	explicit color_gui_t(karte_t* welt);

	void set_fenstergroesse(koord size) override;
	char const* get_hilfe_datei() const override { return "display.txt"; }
	void zeichnen(koord pos, koord size) override;
	bool action_triggered(gui_action_creator_t* komp, value_t value) override;

	button_t& get_button(int i) { return buttons[i]; }
	gui_numberinput_t& get_input(int i) { return inputs[i]; }

	// The colour of the frame rate for a target rate, and of the simulation rate in tenths.
	static uint8 fps_colour(uint32 fps, uint32 target);
	static uint8 simloops_colour(uint32 tenths);

private:
	// Whether this player may change the world's own display settings.
	bool may_change_world() const;
	void run_tool(uint16 id, char const* param) const;
	void place_right_aligned();
	void draw_name_sample(int x, int y) const;

	karte_t* welt;
	button_t buttons[BUTTON_COUNT];
	gui_numberinput_t inputs[INPUT_COUNT];
};

#endif
