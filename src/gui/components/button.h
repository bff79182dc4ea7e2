#ifndef GUI_COMPONENTS_BUTTON_H
#define GUI_COMPONENTS_BUTTON_H

#include "gui_komponente.h"

/**
 * The one button class; its kind decides look and behaviour. Plain buttons
 * fire on a left release inside after a press inside.
 */
class button_t : public gui_action_creator_t, public gui_komponente_t
{
public:
	enum type {
		BT_CHECKBOX = 1, BT_BOX = 2, BT_ROUNDBOX = 3,
		BT_ARROW_LEFT = 4, BT_ARROW_RIGHT = 5, BT_ARROW_UP = 6, BT_ARROW_DOWN = 7,
		BT_SCROLLBAR_H = 8, BT_SCROLLBAR_V = 9, BT_REPEAT_LEFT = 10, BT_REPEAT_RIGHT = 11, BT_POSBUTTON = 12,
		BT_STATE = 128, BT_AUTOMATIC = 256,
	};

	button_t();

	void init(int type, char const* text, koord pos, koord size = koord(-1, -1));
	void set_button_type(int type);
	void set_text(char const* text);
	char const* get_text() const { return text; }
	void set_tooltip_text(char const* tip);
	void set_no_translate(bool on) { no_translate = on; }
	void set_targetpos(koord pos) { targetpos = pos; }
	koord get_targetpos() const { return targetpos; }
	void enable() { enabled = true; }
	void disable() { enabled = false; }
	bool is_enabled() const { return enabled; }

	// The skin's button images, once the object data is loaded; without the
	// skin every button draws its fallback.
	static void load_skin_images();
	static void clear_skin_images();
	// The registered image of window skin image n, 0xFFFF when the skin has none.
	static uint16 get_skin_image(int n);
	// The position button's picture at a screen place, for lists that draw
	// the buttons of their rows themselves.
	static void display_posbutton(int x, int y, bool pressed);

	bool is_focusable() override { return enabled && gui_komponente_t::is_focusable(); }
	bool getroffen(int x, int y) override;
	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord offset) override;

	bool pressed = false;
	uint16 background_colour = 232;
	uint16 text_colour = 240;

private:
	int kind() const { return type_bits & 127; }
	void translate_texts();
	void draw_checkbox(int x, int y, bool focused, uint8 colour) const;
	void draw_roundbox(int x, int y, int w, int h) const;
	void draw_arrow(int x, int y) const;
	void draw_scrollbar_piece(int x, int y, int w, int h) const;
	static void draw_focus_frame(int x, int y, int w, int h);

	char const* tooltip = nullptr;
	char const* translated_tooltip = nullptr;
	int type_bits = BT_BOX;
	bool enabled = true;
	bool no_translate = false;
	// A position button keeps its target instead of a text.
	char const* text = "";
	koord targetpos{ -1, -1 };
	char const* translated_text = "";
};

#endif
