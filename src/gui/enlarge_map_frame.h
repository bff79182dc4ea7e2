#ifndef GUI_ENLARGE_MAP_FRAME_H
#define GUI_ENLARGE_MAP_FRAME_H

#include "components/button.h"
#include "components/gui_label.h"
#include "components/gui_numberinput.h"
#include "gui_frame.h"

class karte_t;
class settings_t;
class spieler_t;

/**
 * Grows the running world: a new width and height, never below the present
 * ones, the cities to add and their median citizens. The preview shows the
 * present land beside the new land the noise will make. Nothing changes
 * before "enlarge map" is pressed; the choices live in a copy of the
 * world's settings.
 */
class enlarge_map_frame_t : public gui_frame_t, public action_listener_t
{
public:
	static constexpr sint32 MAGIC = 168;
	static constexpr int PREVIEW = 64;

	enlarge_map_frame_t(spieler_t* sp, karte_t* welt);
	~enlarge_map_frame_t() override;
	enlarge_map_frame_t(enlarge_map_frame_t const&) = delete;
	enlarge_map_frame_t& operator=(enlarge_map_frame_t const&) = delete;

	char const* get_hilfe_datei() const override { return "enlarge_map.txt"; }
	void zeichnen(koord pos, koord size) override;
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	void update_preview();

	settings_t const& get_choice() const { return *sets; }
	uint8 get_preview_cell(int x, int y) const { return preview[x + y * PREVIEW]; }
	char const* get_memory_text() const { return memory_text; }
	gui_numberinput_t& get_width_input() { return width_input; }
	gui_numberinput_t& get_height_input() { return height_input; }
	gui_numberinput_t& get_cities_input() { return cities_input; }
	gui_numberinput_t& get_citizens_input() { return citizens_input; }
	button_t& get_enlarge_button() { return enlarge_button; }

private:
	void follow_rotation();
	// The size inputs from the choice, never below the present map and
	// within the area in force.
	void fit_size_inputs();

	settings_t* sets;
	uint8 preview[PREVIEW * PREVIEW];
	gui_numberinput_t width_input;
	gui_numberinput_t height_input;
	gui_numberinput_t cities_input;
	gui_numberinput_t citizens_input;
	button_t enlarge_button;
	gui_label_t memory_label;
	char memory_text[256];
	karte_t* welt;
	// The largest area the size inputs allow; it grows at the first change.
	sint32 area_limit;
};

#endif
