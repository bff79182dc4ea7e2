/*
 * Builds the mailbox window around a single message list in a single scroll pane that all tabs
 * share, so a tab switch only changes the list's filter. tab_masks runs parallel to the tabs of
 * tab_panel and gives the mask for each tab index. The constructor sets up the children and their
 * positions, and resize_by gives the pane, the tabs and the chat line their sizes. rdwr saves and
 * restores the size, the unsent text, the tab and the scroll offsets.
 */
#include "message_frame.h"

#include <algorithm>

#include "../dataobj/loadsave.h"
#include "../dataobj/network.h"
#include "../dataobj/nwc_chat.h"
#include "../dataobj/scenario.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../kolgraph16_text.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/cbuffer.h"
#include "components/scrollbar.h"
#include "kolwin.h"
#include "message_option.h"

karte_t* message_frame_t::welt = nullptr;

namespace {

// Tabs after "All"; chat and scenario tabs only where they mean something.
struct category_t { char const* label; sint32 mask; };
// Each mask collects message types by bit: 0x14 has bits 2 and 4 set, so the town tab takes two
// types. The eight masks share no bit and together cover bits 0 to 10.
category_t const categories[8] = {
	{ "Chat_msg", 0x20 },     { "Scenario_msg", 0x400 }, { "Problems_msg", 0x8 }, { "Warnings_msg", 0x300 },
	{ "Station_msg", 0x80 },  { "Town_msg", 0x14 },      { "Company_msg", 0x2 },  { "Game_msg", 0x41 },
};

bool scripted(karte_t const* w)
{
	return w && w->get_scenario() && w->get_scenario()->is_scripted();
}

} // namespace


message_frame_t::message_frame_t(karte_t* const world) :
	gui_frame_t(translator::translate("Mailbox")), stats(world), scroll_pane(&stats)
{
	welt = world;
	chat_text[0] = 0;
	int const L = font_line_height;
	sint16 const S = scrollbar_t::bar_thickness;
	scroll_pane.set_show_scroll_x(true);
	scroll_pane.set_scroll_amount_y(L + 1);
	tab_panel.set_pos(koord(0, GUI_BUTTON_HEIGHT));

	tab_panel.append_tab(&scroll_pane, translator::translate("All"));
	// Every append_tab needs its append here, or a tab index would pick the wrong filter. The mask
	// -1 lets every message pass.
	tab_masks.append(-1);
	for (category_t const& c : categories) {
		if ((c.mask == 0x20 && !umgebung_t::network_game) || (c.mask == 0x400 && !scripted(world))) {
			continue;
		}
		tab_panel.append_tab(&scroll_pane, translator::translate(c.label));
		tab_masks.append(c.mask);
	}
	tab_panel.add_listener(this);
	add_komponente(&tab_panel);

	options_button.init(button_t::BT_ROUNDBOX, "Optionen", koord(10, 0), koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	options_button.add_listener(this);
	add_komponente(&options_button);

	chat_input.set_text(chat_text, sizeof(chat_text));
	chat_input.add_listener(this);
	chat_input.set_pos(koord(106, 0));
	if (umgebung_t::network_game) {
		set_transparent(umgebung_t::chat_transparency, 215);
		add_komponente(&chat_input);
		set_focus(&chat_input);
	}

	set_fenstergroesse(koord(400, (sint16)(GUI_TITLEBAR_HEIGHT + GUI_BUTTON_HEIGHT + 16 * L + S + 36)));
	set_min_windowsize(koord(2 * (GUI_BUTTON_WIDTH + 4) + 10, (sint16)(GUI_TITLEBAR_HEIGHT + GUI_BUTTON_HEIGHT + 3 * L + S + 23)));
	set_resizemode(RESIZE_BOTH);
	// A zero change leaves the window as large as it is but runs the layout that sizes the
	// children.
	resize_by(koord(0, 0));
}


void message_frame_t::resize_by(koord const delta)
{
	gui_frame_t::resize_by(delta);
	koord const size = get_fenstergroesse();
	sint16 const S = scrollbar_t::bar_thickness;
	sint16 const area_h = (sint16)(size.y - GUI_TITLEBAR_HEIGHT - GUI_BUTTON_HEIGHT);
	chat_input.set_groesse(koord((sint16)(size.x - S - 106), GUI_BUTTON_HEIGHT));
	tab_panel.set_groesse(koord(size.x, area_h));
	scroll_pane.set_groesse(koord(size.x, (sint16)(area_h - GUI_BUTTON_HEIGHT - 5)));
}


bool message_frame_t::action_triggered(gui_action_creator_t* const sender, value_t const value)
{
	if (sender == &options_button) {
		win_open_new_at(320, 200, new message_option_t(welt), WIN_PLAIN, message_option_t::MAGIC);
	}
	else if (sender == &chat_input) {
		// Empty text, or a window without a world, sends nothing.
		if (chat_text[0] && welt) {
			spieler_t const* const sp = welt->get_active_player();
			sint8 const nr = sp ? (sint8)sp->get_player_nr() : (sint8)-1;
			// The server tells the others who spoke: a name too long for the
			// command with the text must not keep the text from going.
			cbuffer_t name;
			nwc_chat_t::fitting_name(name, chat_text, nr, umgebung_t::nickname.c_str());
			network_send_to_server(new nwc_chat_t(chat_text, nr, name.get_str(), nullptr));
			chat_text[0] = 0;
			chat_input.set_text(chat_text, sizeof(chat_text));
		}
	}
	else if (sender == &tab_panel) {
		int const i = value.number;
		// set_filter gives false for the mask already in use, so a click on the open tab keeps the
		// scroll position.
		if (i >= 0 && (uint32)i < tab_masks.get_count() && stats.set_filter(tab_masks[(uint32)i])) {
			scroll_pane.set_scroll_offsets(0, 0);
		}
	}
	return true;
}


void message_frame_t::rdwr(loadsave_t* const file)
{
	koord size = get_fenstergroesse();
	size.rdwr(file);
	file->rdwr_str(chat_text, sizeof(chat_text));
	sint16 tab = (sint16)tab_panel.get_active_tab_index();
	file->rdwr_i16(tab);
	sint32 x = scroll_pane.get_scroll_offset_x(), y = scroll_pane.get_scroll_offset_y();
	file->rdwr_i32(x);
	file->rdwr_i32(y);
	// Saving ends here, and so does a failed load, before the size, tab or offsets it read are
	// applied.
	if (!file->is_loading() || file->is_error()) {
		return;
	}
	// The saving game may have had other tabs: one it lacks stays on "All".
	if (tab > 0 && tab < tab_panel.get_count()) {
		tab_panel.set_active_tab_index(tab);
		// The filter has to change along with the tab. Tab 0 needs neither call, as a new window
		// starts there with mask -1.
		stats.set_filter(tab_masks[(uint32)tab]);
	}
	chat_input.set_text(chat_text, sizeof(chat_text));
	// A damaged record gives no window smaller than its least size.
	koord const least = get_min_windowsize();
	set_fenstergroesse(koord(std::max(size.x, least.x), std::max(size.y, least.y)));
	resize_by(koord(0, 0));
	// The offsets come last, when the filter and the sizes they belong to are in place.
	scroll_pane.set_scroll_offsets(x, y);
}
