#ifndef GUI_MESSAGE_FRAME_H
#define GUI_MESSAGE_FRAME_H

#include "../tpl/vector_tpl.h"
#include "components/button.h"
#include "components/gui_scrollpane.h"
#include "components/gui_tab_panel.h"
#include "components/gui_textinput.h"
#include "gui_frame.h"
#include "message_stats.h"

class karte_t;

/**
 * The mailbox: the world's past messages, filtered by category in tabs; a
 * row opens its message again or moves the view to its place. In a network
 * game it is also the chat window, with a line that is sent to all.
 */
class message_frame_t : public gui_frame_t, public action_listener_t
{
public:
	enum { MAGIC = 160 };

	explicit message_frame_t(karte_t* welt);

	void resize_by(koord delta) override;
	uint32 get_rdwr_id() override { return MAGIC; }
	void rdwr(loadsave_t* file) override;
	char const* get_hilfe_datei() const override { return "mailbox.txt"; }
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	message_stats_t& get_stats() { return stats; }
	gui_scrollpane_t& get_scroll_pane() { return scroll_pane; }
	gui_tab_panel_t& get_tab_panel() { return tab_panel; }
	gui_textinput_t& get_chat_input() { return chat_input; }
	button_t& get_options_button() { return options_button; }
	char* get_chat_text() { return chat_text; }
	vector_tpl<sint32> const& get_tab_masks() const { return tab_masks; }

private:
	static karte_t* welt;

	char chat_text[256];
	message_stats_t stats;
	gui_scrollpane_t scroll_pane;
	gui_tab_panel_t tab_panel;
	gui_textinput_t chat_input;
	button_t options_button;
	vector_tpl<sint32> tab_masks;
};

#endif
