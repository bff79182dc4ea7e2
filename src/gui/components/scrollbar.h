#ifndef GUI_COMPONENTS_SCROLLBAR_H
#define GUI_COMPONENTS_SCROLLBAR_H

#include "button.h"

/**
 * A horizontal or vertical bar: two arrows, a sunken track and a raised
 * knob. The scroll position is given in units of the content: knob_size
 * units of content_size are visible from knob_offset on. Every change the
 * bar makes is reported with the new offset. Never focusable.
 */
class scrollbar_t : public gui_action_creator_t, public gui_komponente_t
{
public:
	enum type { vertical = 0, horizontal = 1 };

	// The thickness of every bar; each constructor takes it anew from the skin.
	static sint16 bar_thickness;

	explicit scrollbar_t(type orientation);

	// Only the length changes; the thickness stays.
	void set_groesse(koord size) override;
	void set_knob_size(int size, int content);
	// Stored unchecked; an offset beyond the end is pulled back and reported.
	void set_knob_offset(int offset);
	int get_knob_offset() const { return knob_offset; }
	void set_scroll_amount(int amount) { scroll_amount = amount; }
	void set_scroll_discrete(bool discrete) { scroll_discrete = discrete; }
	// The knob's coordinate along the bar, less 12.
	int real_knob_position() const;
	// The knob's extent along the bar in pixels.
	int get_knob_length() const;

	// Always false: the owner goes on with the event.
	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord offset) override;

private:
	void update_layout();
	// The largest offset the steps and dragging reach.
	int max_offset() const;
	int discrete_slack() const { return scroll_discrete ? scroll_amount - 1 : 0; }
	void step(int amount, bool forward);
	void line_step(bool forward) { step(scroll_amount, forward); }
	void page_step(bool forward) { step(knob_size, forward); }
	int drag_knob(int delta);
	int along(int x, int y) const { return orientation == vertical ? y : x; }

	sint32 orientation;
	sint32 knob_offset = 0;
	sint32 knob_size = 10;
	sint32 content_size = 20;
	sint32 scroll_amount;
	bool scroll_discrete = true;
	button_t arrow_back;
	button_t arrow_forward;
	button_t knob;
	button_t track;
};

#endif
