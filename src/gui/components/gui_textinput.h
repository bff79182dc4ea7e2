#ifndef GUI_COMPONENTS_GUI_TEXTINPUT_H
#define GUI_COMPONENTS_GUI_TEXTINPUT_H

#include "gui_komponente.h"

/**
 * Edits one line of text in a buffer its owner supplies and keeps alive:
 * cursor and selection by mouse (drag, double click a word, triple click
 * all) and keys (arrows, ctrl word steps, shift extends, home, end),
 * deletion, typed characters (UTF-8 when the display uses it), and copy,
 * cut and paste through the internal clipboard. Byte indices stay on
 * character boundaries and the text never outgrows the buffer.
 * A finished edit is reported when RETURN ends a changed text (value 1) and
 * when the input loses the focus after a change (value 0).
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
	uint8 get_color() const { return color; }
	uint32 get_cursor() const { return cursor; }
	uint32 get_anchor() const { return anchor; }

	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord offset) override;
	void draw_with_focus(koord offset, bool has_focus);
	virtual void draw_text_and_cursor(koord offset, bool cursor_active, bool cursor_visible);

protected:
	// Copying and cutting; the hidden input refuses both.
	virtual bool may_copy() const { return true; }
	void draw_background(int x, int y, int w, int h) const;
	uint32 length() const;
	// An owner may shorten its text without attaching it again: the
	// cursor and the anchor never point behind its end.
	void keep_within_text();

	char* text = nullptr;
	uint32 buffer_size = 0;
	uint32 cursor = 0;
	uint32 anchor = 0;
	uint32 blink_start = 0;

private:
	bool key_event(event_t const* ev);
	void clipboard_key(uint32 code);
	void insert_character(uint32 code);
	void insert_bytes(char const* bytes, uint32 n);
	void move_cursor(uint32 code, bool ctrl);
	void select_word();
	bool delete_selection();
	uint32 cursor_pos_at(int x) const;
	// The bytes still free in the buffer after the text and its terminator.
	uint32 room() const;
	bool blank_at(uint32 i) const { return text[i] == ' '; }

	sint16 view_offset = 0;
	uint8 alignment = 0;
	uint8 color = 240;
	bool changed = false;
	bool had_focus = false;
};

#endif
