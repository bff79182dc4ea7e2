#ifndef GUI_COMPONENTS_GUI_TEXTINPUT_H
#define GUI_COMPONENTS_GUI_TEXTINPUT_H

#include "gui_komponente.h"

/**
 * Edits one line of text in a buffer its owner supplies and keeps alive.
 * A finished edit is reported when RETURN ends a changed text (value 1) and
 * when the input loses the focus after a change (value 0).
 * (Selection with the mouse, word steps and the clipboard are not part of
 * it yet; typed characters are single bytes.)
 */
class gui_textinput_t : public gui_action_creator_t, public gui_komponente_t
{
public:
	gui_textinput_t() : gui_komponente_t(true) {}

	// The whole text selected, the cursor at its end.
	void set_text(char* text, size_t size);
	char* get_text() const { return text; }
	void set_alignment(uint8 a) { alignment = a; }
	void set_color(uint8 c) { color = c; }

	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord offset) override;
	void draw_with_focus(koord offset, bool has_focus);
	virtual void draw_text_and_cursor(koord offset, bool cursor_active, bool cursor_visible);

private:
	bool key_event(event_t const* ev);
	bool delete_selection();
	void insert_byte(char c);
	uint32 length() const;
	uint32 cursor_pos_at(int x) const;

	char* text = nullptr;
	uint32 buffer_size = 0;
	uint32 cursor = 0;
	uint32 anchor = 0;
	sint16 view_offset = 0;
	uint8 alignment = 0;
	uint8 color = 240;
	bool changed = false;
	uint32 blink_start = 0;
	bool had_focus = false;
};

#endif
