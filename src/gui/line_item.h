#ifndef GUI_LINE_ITEM_H
#define GUI_LINE_ITEM_H

#include "../linehandle_t.h"
#include "components/gui_scrolled_list.h"

/**
 * A list or combo box entry standing for a line: its current name in its
 * state colour. Editing the text renames the line through the rename tool,
 * so every copy of a network game renames it alike.
 */
class line_scrollitem_t : public gui_scrolled_list_t::scrollitem_t
{
public:
	explicit line_scrollitem_t(linehandle_t line);

	uint8 get_color() override;
	void set_color(uint8) override;  // the colour is the line's own
	char const* get_text() const override;
	void set_text(char const* text) override;
	bool is_valid() override;
	bool is_editable() override { return true; }

	linehandle_t get_line() const { return line; }

private:
	linehandle_t line;
};

#endif
