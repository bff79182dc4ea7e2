#ifndef GUI_COMPONENTS_GUI_NUMBERINPUT_H
#define GUI_COMPONENTS_GUI_NUMBERINPUT_H

#include "button.h"
#include "gui_textinput.h"

/**
 * A whole number between a minimum and a maximum, shown right-aligned
 * between a decrease and an increase arrow; the arrows, the wheel and the
 * up and down keys step it, digits typed into the field change it at once.
 * A typed value outside the range stays, in the warning colour, while the
 * input has the focus and is pulled into the range when the focus leaves.
 * Listeners hear every new value inside the range.
 */
class gui_numberinput_t : public gui_action_creator_t, public gui_komponente_t, public action_listener_t
{
public:
	enum { PROGRESS = 0, POWER2 = -1, PLAIN_PERCENT = -2 };

	gui_numberinput_t();

	void init(sint32 value, sint32 minimum, sint32 maximum, sint32 increment_mode, bool wrapping);
	void set_range(sint32 min, sint32 max) { minimum = min; maximum = max; }
	void set_number(sint32 n);
	sint32 get_number() const { return limit(value); }
	void set_increment_mode(sint32 mode) { increment_mode = mode; }
	bool wrap_mode(bool on) { bool const old = wrapping; wrapping = on; return old; }
	void enable();
	void disable();

	sint32 next_value() const;
	sint32 previous_value() const;

	bool is_focusable() override { return enabled && gui_komponente_t::is_focusable(); }
	void set_groesse(koord size) override;
	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord offset) override;
	bool action_triggered(gui_action_creator_t* sender, value_t v) override;

private:
	// Wide: a step from a value near an end may reach past 32 bits.
	sint32 limit(sint64 x) const { return x < minimum ? minimum : x > maximum ? maximum : (sint32)x; }
	void change_to(sint32 candidate);
	bool passes_to_field(event_t const* ev) const;
	sint32 field_number() const;
	bool has_focus() const;

	gui_textinput_t field;
	button_t button_down;
	button_t button_up;
	sint32 value = 0;
	sint32 minimum = 0;
	sint32 maximum = 9999;
	sint32 increment_mode = 1;
	bool wrapping = true;
	char text_buffer[20];
	bool enabled = true;
};

#endif
