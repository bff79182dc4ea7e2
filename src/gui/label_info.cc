/*
 * Shows one marker and lets its owner change the text. The constructor copies the ground's text
 * into new_name, and the input field edits that buffer in place. When the field reports a finished
 * edit, action_triggered() compares the buffer with the ground's present text and sends a rename
 * command if they differ. The world is not changed directly here.
 */
#include "label_info.h"

#include <cstdio>
#include <cstring>

#include "../boden/grund.h"
#include "../dataobj/translator.h"
#include "../dings/label.h"
#include "../kolgraph16_text.h"
#include "../kolmenu.h"
#include "../kolwerkz.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/cbuffer.h"
#include "ding_infowin.h"
#include "kolwin.h"

karte_t* label_info_t::welt = nullptr;

namespace {

char const* owner_name(label_t const* label)
{
	spieler_t const* const sp = label->get_besitzer();
	return sp ? sp->get_name() : "";
}

// The text of the marker's ground; a ground without one has the empty text.
char const* ground_text(karte_t const* welt, label_t const* label)
{
	grund_t const* const gr = welt->lookup(label->get_pos());
	char const* const text = gr ? gr->get_text() : nullptr;
	return text ? text : "";
}

} // namespace


label_info_t::label_info_t(karte_t* const w, label_t* const l) :
	gui_frame_t(translator::translate("Marker"), l->get_besitzer()),
	view(w, l->get_pos(), ding_infowin_t::view_size())
{
	welt = w;
	label = l;
	koord const v = view.get_groesse();
	char const* const name = owner_name(l);
	int const n = proportional_string_len_width(name, (size_t)-1);
	// The 30 is a margin of 10 on each side and 10 between name and view. With a name of 200 and a
	// view of 64 the window is 294 wide; with a name of 100 the minimum of 290 applies.
	sint16 const width = (sint16)(n + v.x + 30 > 290 ? n + v.x + 30 : 290);

	view.set_pos(koord((sint16)(width - v.x - 10), 21));
	add_komponente(&view);

	// Cut to the field's room; in UTF-8 not inside a character, which the
	// owner's confirmed edit would send on broken.
	display_copy_fitting(new_name, sizeof(new_name), ground_text(w, l));
	input.set_pos(koord(10, 4));
	input.set_groesse(koord((sint16)(width - 20), 13));
	input.set_text(new_name, sizeof(new_name));
	add_komponente(&input);
	input.add_listener(this);

	player_name.init(nullptr, koord(10, 21), 240, ALIGN_LEFT);
	player_name.set_text_pointer(name);
	add_komponente(&player_name);

	set_focus(&input);
	set_fenstergroesse(koord(width, (sint16)(v.y + 47)));
}


bool label_info_t::action_triggered(gui_action_creator_t* const sender, value_t)
{
	// For a player who does not own the marker nothing is sent, and the window stays open.
	if (sender != &input || welt->get_active_player() != label->get_besitzer()) {
		return true;
	}
	// An unchanged text needs no command, but the window closes all the same.
	if (strcmp(ground_text(welt, label), new_name) != 0) {
		cbuffer_t param;
		param.printf("m%s,%s", label->get_pos().get_str(), new_name);
		run_tool_once(welt, wkz_rename_t::tool_id, param, label->get_besitzer());
	}
	// Comes last, so that no member is used once the window has been asked to close.
	win_close(this);
	return true;
}
