#ifndef GUI_CONVOY_ITEM_H
#define GUI_CONVOY_ITEM_H

#include "../convoihandle_t.h"
#include "components/gui_scrolled_list.h"

/**
 * A list or combo box entry standing for a convoy: its current name in its
 * state colour. Editing the text renames the convoy through the rename
 * tool, so every copy of a network game renames it alike.
 */
class convoy_scrollitem_t : public gui_scrolled_list_t::scrollitem_t
{
public:
	explicit convoy_scrollitem_t(convoihandle_t cnv);

	uint8 get_color() override;
	void set_color(uint8) override;  // the colour is the convoy's own
	char const* get_text() const override;
	void set_text(char const* text) override;
	bool is_valid() override;
	bool is_editable() override { return true; }

	convoihandle_t get_convoy() const { return cnv; }

private:
	convoihandle_t cnv;
};

#endif
