#ifndef GUI_NEWS_WINDOW_H
#define GUI_NEWS_WINDOW_H

#include "../utils/cbuffer.h"
#include "components/gui_fixedwidth_textarea.h"
#include "gui_frame.h"

/**
 * The small window in which the game tells the player something: one
 * word-wrapped text, and a further component beside it that the derived
 * windows lay out with place_component.
 */
class news_window : public gui_frame_t
{
public:
	news_window(char const* text, uint16 colour);

	uint16 get_titelcolor() const override { return titelcolor; }
	bool has_sticky() const override { return false; }

	// Lays the text out beside the component (or alone) and sizes the window.
	void place_component(gui_komponente_t* component, koord size, koord offset);

protected:
	cbuffer_t text;
	gui_fixedwidth_textarea_t textarea;
	uint16 titelcolor;
};

#endif
