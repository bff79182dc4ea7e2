#ifndef GUI_MESSAGE_OPTION_H
#define GUI_MESSAGE_OPTION_H

#include "../utils/cbuffer.h"
#include "components/button.h"
#include "components/gui_image.h"
#include "components/gui_textarea.h"
#include "gui_frame.h"

class karte_t;

/**
 * The mailbox's options: for each message type whether its messages are
 * kept at all, shown in the ticker, in a window that closes itself, or in
 * a window that stays. Every click writes all four masks to the world's
 * message list.
 */
class message_option_t : public gui_frame_t, public action_listener_t
{
public:
	enum { MAGIC = 161, TYPES = 11 };
	enum column_t { KEEP = 0, TICKER = 1, TIMED = 2, WINDOW = 3 };

	explicit message_option_t(karte_t* welt);

	uint32 get_rdwr_id() override { return MAGIC; }
	char const* get_hilfe_datei() const override { return "mailbox.txt"; }
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	button_t& get_button(int type, column_t column) { return option_buttons[type * 4 + column]; }

private:
	static karte_t* welt;

	cbuffer_t text;
	gui_textarea_t text_area;
	button_t option_buttons[4 * TYPES];
	gui_image_t legend;
	sint32 ticker_mask = 0;
	sint32 window_mask = 0;
	sint32 timed_window_mask = 0;
	sint32 ignore_mask = 0;
};

#endif
