#ifndef GUI_COMPONENTS_GUI_HIDDEN_TEXTINPUT_H
#define GUI_COMPONENTS_GUI_HIDDEN_TEXTINPUT_H

#include "gui_textinput.h"

/**
 * A text input showing one "*" per character, for passwords: no selection
 * is shown, the text never scrolls, and nothing of it can be copied or cut.
 */
class gui_hidden_textinput_t : public gui_textinput_t
{
public:
	bool infowin_event(event_t const* ev) override;
	void draw_text_and_cursor(koord offset, bool cursor_active, bool cursor_visible) override;

protected:
	bool may_copy() const override { return false; }
};

#endif
