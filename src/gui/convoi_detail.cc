/*
 * Shows one convoy: summary text on top, a scrolling pane of its vehicles below, and two buttons
 * that act on it. Each drawing first checks that the convoy still exists, then refreshes the
 * buttons, draws the frame and writes the summary over it. Clicks go to the convoy as tool calls,
 * and their effect shows when a later frame reads the convoy's state. On loading, a placeholder
 * window reads the record, opens the real window in its place and closes itself.
 */
#include "convoi_detail.h"

#include <cstdio>

#include "../dataobj/loadsave.h"
#include "../dataobj/translator.h"
#include "../kolconvoi.h"
#include "../kolgraph16_text.h"
#include "../kolworld.h"
#include "../utils/kolstring.h"
#include "../utils/log.h"
#include "components/scrollbar.h"
#include "kolwin.h"

namespace {

sint16 scrollbar_thickness()
{
	scrollbar_t const probe(scrollbar_t::vertical);  // takes the thickness from the skin
	return scrollbar_t::bar_thickness;
}

// Leaves room for the five lines of draw_summary(): a line height of 11 puts the pane at 73.
sint16 pane_top() { return (sint16)(5 * font_line_height + 18); }

void draw_line(int x, int y, char const* text)
{
	display_text_proportional_len_clip(x, y, text, DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP, 240, -1);
}

} // namespace


// The handle must be bound, as its owner is read at once. vehicle_pane is constructed before
// vehicle_rows, so the rows do not exist yet when it receives their address.
convoi_detail_t::convoi_detail_t(convoihandle_t const c) :
	gui_frame_t("", c->get_besitzer()),
	vehicle_pane(&vehicle_rows),
	vehicle_rows(c),
	cnv(c)
{
	update_data();
	int const lh = font_line_height;
	sell_button.init(button_t::BT_ROUNDBOX, "Verkauf", koord(298, 0), koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	sell_button.set_tooltip_text("Remove vehicle from map. Use with care!");
	sell_button.add_listener(this);
	add_komponente(&sell_button);
	withdraw_button.init(button_t::BT_ROUNDBOX, "withdraw", koord(202, 0), koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	withdraw_button.set_tooltip_text("Convoi is sold when all wagons are empty.");
	withdraw_button.add_listener(this);
	add_komponente(&withdraw_button);

	// Has to come before set_fenstergroesse(), which subtracts this position to get the pane's
	// size.
	vehicle_pane.set_pos(koord(0, pane_top()));
	vehicle_pane.set_show_scroll_x(true);
	add_komponente(&vehicle_pane);
	update_buttons();

	sint16 const s = scrollbar_thickness();
	sint16 const width = 3 * GUI_H_SPACE + 4 * GUI_BUTTON_WIDTH + GUI_MARGIN_LEFT + GUI_MARGIN_RIGHT;
	set_fenstergroesse(koord(width, (sint16)(17 * lh + GUI_TITLEBAR_HEIGHT + s + 61)));
	set_min_windowsize(koord(width, (sint16)(3 * lh + GUI_TITLEBAR_HEIGHT + s + 50)));
	set_resizemode(RESIZE_BOTH);
	resize_by(koord(0, 0));
}


// Has no buttons or pane added and an unbound convoy, so drawing it would just close it.
convoi_detail_t::convoi_detail_t(karte_t*) :
	gui_frame_t("", nullptr),
	vehicle_pane(&vehicle_rows),
	vehicle_rows(convoihandle_t())
{
	title[0] = 0;
}


void convoi_detail_t::update_data()
{
	if (cnv.is_bound()) {
		snprintf(title, sizeof(title), "%s", cnv->get_name());
		set_name(title);
	}
	set_dirty();
}


void convoi_detail_t::set_fenstergroesse(koord const size)
{
	gui_frame_t::set_fenstergroesse(size);
	vehicle_pane.set_groesse(get_client_windowsize() - vehicle_pane.get_pos());
}


void convoi_detail_t::zeichnen(koord const pos, koord const size)
{
	if (!cnv.is_bound()) {
		win_close(this);
		return;
	}
	update_buttons();
	gui_frame_t::zeichnen(pos, size);
	draw_summary(pos);
}


bool convoi_detail_t::is_own() const
{
	// Needs a bound convoy. One without an owner belongs to nobody, even if there is no active
	// player either.
	karte_t const* const welt = cnv->get_welt();
	return welt && cnv->get_besitzer() != nullptr && cnv->get_besitzer() == welt->get_active_player();
}


void convoi_detail_t::update_buttons()
{
	if (is_own()) {
		sell_button.enable();
		withdraw_button.enable();
	}
	else {
		sell_button.disable();
		withdraw_button.disable();
	}
	withdraw_button.pressed = cnv->get_withdraw();
}


void convoi_detail_t::draw_summary(koord const pos) const
{
	int const lh = font_line_height;
	int const x = pos.x + 10;
	int y = pos.y + GUI_TITLEBAR_HEIGHT + 2;
	char text[256];
	char number[64];

	// The translated text is itself the format string, so each translation has to keep the same
	// conversions in the same order as the key.
	snprintf(text, sizeof(text), translator::translate("Leistung: %d kW"), (int)cnv->get_sum_leistung());
	draw_line(x, y, text);
	y += lh;
	number_to_string(number, (double)cnv->get_total_distance_traveled(), 0);
	snprintf(text, sizeof(text), translator::translate("Odometer: %s km"), number);
	draw_line(x, y, text);
	y += lh;
	snprintf(text, sizeof(text), "%s %i", translator::translate("Station tiles:"), (int)cnv->get_length_in_tiles());
	draw_line(x, y, text);
	y += lh;
	// The value is kept in hundredths: 123456 is shown as 1234.56.
	money_to_string(number, cnv->calc_current_value() / 100.0, true);
	snprintf(text, sizeof(text), "%s %s", translator::translate("Restwert:"), number);
	draw_line(x, y, text);
	y += lh;
	snprintf(text, sizeof(text), translator::translate("Bonusspeed: %i km/h"), (int)cnv->get_bonus_speed_kmh());
	draw_line(x, y, text);
}


bool convoi_detail_t::action_triggered(gui_action_creator_t* const sender, value_t)
{
	// The buttons show the owner's state as of the last frame; the player
	// at the controls may have changed since.
	if (!cnv.is_bound() || !is_own()) {
		return false;
	}
	if (sender == &sell_button) {
		cnv->run_change_tool('x', nullptr);
		return true;
	}
	if (sender == &withdraw_button) {
		// The button's pressed state is left alone here; update_buttons() takes it from the convoy
		// at the next drawing.
		cnv->run_change_tool('w', nullptr);
		return true;
	}
	return false;
}


void convoi_detail_t::rdwr(loadsave_t* const file)
{
	// A copy, so that loading does not bind the placeholder itself to the convoy. The order of the
	// calls below is the record's layout.
	convoihandle_t c = cnv;
	convoi_t::rdwr_convoi_handle(file, c);
	// Records up to this version also hold a position and a name. They are passed over, or the
	// size would be read from the wrong place.
	if (file->get_version() <= 112002) {
		koord3d old_key = koord3d::invalid;
		old_key.rdwr(file);
		char old_name[128] = "";
		file->rdwr_str(old_name, sizeof(old_name));
	}
	koord size = get_fenstergroesse();
	size.rdwr(file);
	sint32 scroll_x = vehicle_pane.get_scroll_offset_x();
	sint32 scroll_y = vehicle_pane.get_scroll_offset_y();
	file->rdwr_i32(scroll_x);
	file->rdwr_i32(scroll_y);
	if (file->is_saving() || file->is_error()) {
		return;
	}
	if (c.is_bound()) {
		// The position must be fetched while the placeholder is still open.
		koord const at = win_pos_of(this);
		convoi_detail_t* const w = new convoi_detail_t(c);
		// The key is distinct per convoy: id 5 gives 65711 + 5 = 65716. A negative result means
		// the window was not opened, so it is still ours to delete.
		if (win_open_at(at.x, at.y, w, WIN_PLAIN, magic_of(c)) < 0) {
			delete w;
		}
		else {
			// The blocks take their size while drawing: measured first, so that
			// the pane can scroll as far as it was.
			w->vehicle_rows.recalc_size();
			w->set_fenstergroesse(size);
			w->vehicle_pane.set_scroll_offsets(scroll_x, scroll_y);
		}
	}
	else {
		program_log->error("convoi_detail_t::rdwr()", "Could not restore convoi detail window of (%d)", (int)c.get_id());
	}
	cnv = convoihandle_t();
	// Stays last, as the window may not outlive this call.
	win_close(this);
}
