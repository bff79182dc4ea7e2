/*
 * Draws one convoy row from left to right and turns mouse releases on it into actions. zeichnen()
 * reads everything anew from the convoy through its handle, so the handle is tested before each
 * use. The text lines come first because their measured widths decide where the pictures and the
 * loading bar begin.
 */
#include "gui_convoiinfo.h"

#include <algorithm>

#include "../dataobj/translator.h"
#include "../kolconvoi.h"
#include "../kolevent.h"
#include "../kolgraph16.h"
#include "../kolline.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/kolstring.h"
#include "../vehicle/kolvehikel.h"

namespace {

constexpr int text_flags = DT_DIRTY | DT_CLIP;

} // namespace


gui_convoiinfo_t::gui_convoiinfo_t(convoihandle_t const cnv) :
	gui_komponente_t(false),
	convoy(cnv)
{
	loading_bar.set_pos(koord(2, 33));
	loading_bar.set_groesse(koord(100, 4));
	// The bar is given the addresses of two members of this row, so it depends on the row staying
	// where it is in memory.
	loading_bar.add_value(&loading_limit, 171);
	loading_bar.add_value(&loading_level, 140);
}


bool gui_convoiinfo_t::infowin_event(event_t const* const ev)
{
	if (!convoy.is_bound() || ev->event_class != EVC_RELEASE) {
		return false;
	}
	if (ev->event_code == MOUSE_LEFT) {
		convoy->open_info_window();
		return true;
	}
	if (ev->event_code == MOUSE_RIGHT) {
		// A convoy without vehicles has no place to show.
		koord3d const at = convoy->get_pos();
		karte_t* const welt = convoy->get_welt();
		if (welt && at != koord3d::invalid) {
			welt->set_world_position_3d(at);
		}
		return true;
	}
	return false;
}


void gui_convoiinfo_t::zeichnen(koord const offset)
{
	if (!convoy.is_bound()) {
		return;
	}
	koord const o = get_pos() + offset;
	clip_dimension const clip = display_get_clip_wh();
	if (o.y < clip.y - 32 || o.y > clip.yy) {
		return;
	}
	int const lh = font_line_height;
	// m collects how far the text lines reach to the right of o.x; each later line can only raise
	// it.
	int m = display_text_proportional_len_clip(o.x + 2, o.y + 6, convoy->get_name(), text_flags,
	                                           convoy->get_state_color(), -1) + 2;

	int const g = display_text_proportional_len_clip(o.x + 2, o.y + lh + 6, translator::translate("Gewinn"),
	                                                 text_flags, 240, -1) + 2;
	sint64 const profit = convoy->get_jahresgewinn();
	char money[64];
	// The profit is kept in hundredths: 12345 is shown as 123.45. A profit of exactly zero gets
	// the same colour as a loss.
	money_to_string(money, (double)profit / 100.0, true);
	int const mw = display_text_proportional_len_clip(o.x + g + 7, o.y + lh + 6, money, text_flags,
	                                                  profit > 0 ? 240 : 131, -1);
	m = std::max(m, g + mw + 5);

	int const y3 = o.y + 2 * lh + 6;
	// The depot takes precedence over the line; a convoy with neither leaves the third line empty.
	if (convoy->in_depot()) {
		m = std::max(m, display_text_proportional_len_clip(o.x + 2, y3, translator::translate("(in depot)"),
		                                                   text_flags, 240, -1) + 2);
	}
	else if (linehandle_t const line = convoy->get_line(); line.is_bound()) {
		int const l = display_text_proportional_len_clip(o.x + 2, y3, translator::translate("Line"), text_flags,
		                                                 240, -1) + 2;
		int const nw = display_text_proportional_len_clip(o.x + l + 7, y3, line->get_name(), text_flags,
		                                                  line->get_state_color(), -1);
		m = std::max(m, l + nw + 5);
	}

	// Short texts still leave the pictures in one column down the list: with m at 107, x0 is 190
	// and the first picture starts at o.x + 194; with m at 230 it starts at o.x + 234.
	int const x0 = std::max(190, m);
	int x = o.x + x0 + 4;
	int const player = convoy->get_besitzer() ? convoy->get_besitzer()->get_player_nr() : 0;
	for (uint32 i = 0; i < convoy->get_vehikel_anzahl(); i++) {
		image_id const img = convoy->get_vehikel((uint16)i)->get_basis_bild();
		int xoff = 0, yoff = 0, w = 0, h = 0;
		display_get_base_image_offset(img, xoff, yoff, w, h);
		// The image's own offsets are taken off so that its visible part is centred on o.y + 13.
		// With yoff 20 and h 24 that part runs from o.y + 1 to o.y + 25.
		display_base_img(img, x - xoff, o.y - yoff - h / 2 + 13, player, false, true);
		// Advancing by two thirds of the width closes the row up: a picture 30 wide moves the next
		// one by 20.
		x += (2 * w) / 3;
	}

	loading_limit = convoy->get_loading_limit();
	loading_level = convoy->get_loading_level();
	loading_bar.zeichnen(o + koord(x0, 0));
}
