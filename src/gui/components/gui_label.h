#ifndef GUI_COMPONENTS_GUI_LABEL_H
#define GUI_COMPONENTS_GUI_LABEL_H

#include "gui_komponente.h"

// Where a text stands relative to its x position.
enum align_t { ALIGN_LEFT = 0, ALIGN_CENTERED = 1, ALIGN_RIGHT = 2, ALIGN_MONEY = 3 };

/**
 * One line of text, optionally with a tooltip. The text is not owned: the
 * owner keeps it alive, often a buffer it rewrites. Money amounts line up
 * at their decimal separators.
 */
class gui_label_t : public gui_komponente_t
{
public:
	explicit gui_label_t(char const* text = nullptr, uint8 colour = 240, align_t align = ALIGN_LEFT);

	void init(char const* key, koord pos, uint8 colour = 240, align_t align = ALIGN_LEFT);
	// The translation of the key; "(null)" for none.
	void set_translated_text(char const* key);
	// Shown as it stands; the size follows the text, except for null.
	void set_text_pointer(char const* text);
	char const* get_text_pointer() const { return text; }
	void set_tooltip_pointer(char const* t) { tooltip = t; }
	char const* get_tooltip_pointer() const { return tooltip; }
	void set_color(uint8 c) { color = c; }
	uint8 get_color() const { return color; }
	void set_align(align_t a) { align = a; }

	void zeichnen(koord offset) override;

private:
	void draw_money(int x, int y) const;

	align_t align;
	uint8 color;
	char const* text = nullptr;
	char const* tooltip = nullptr;
};

#endif
