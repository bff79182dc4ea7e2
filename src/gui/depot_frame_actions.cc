// The depot window's answers to the player: commands, selections, the
// previous and next depot, and the pointer over the lists.

#include "depot_frame.h"

#include "../besch/vehikel_besch.h"
#include "../dataobj/schedule.h"
#include "../dataobj/settings.h"
#include "../dataobj/umgebung.h"
#include "../kolconvoi.h"
#include "../koldepot.h"
#include "../kolevent.h"
#include "../kolline.h"
#include "../kollinemgmt.h"
#include "../kolworld.h"
#include "../platform/kolsys.h"
#include "../player/spieler.h"
#include "../utils/kolassert.h"
#include "../vehicle/kolvehikel.h"
#include "news_sink.h"
#include "kolwin.h"
#include "line_item.h"
#include "line_management_gui.h"

namespace {

// A command that creates a convoy and has not come back after this long
// (refused by the server, or lost) no longer holds the window.
constexpr uint32 pending_timeout_ms = 5000;

// Compared with == wherever it is used, so ctrl held together with another modifier does not
// count.
constexpr uint32 ctrl_only = 2;

} // namespace


void depot_frame_t::send_depot_command(char const letter, convoihandle_t const cnv, char const* const text)
{
	depot->run_change_tool(letter, cnv, text);
}


// The command carries the selected convoy's schedule only while no line is selected; in every
// other case the text stays empty. The convoy handle it sends is always unbound.
void depot_frame_t::create_line_command()
{
	convoihandle_t const cnv = selected_convoy();
	cbuffer_t buf;
	if (cnv.is_bound() && !selected_line.is_bound() && cnv->get_schedule()) {
		cnv->get_schedule()->sprintf_schedule(buf);
	}
	send_depot_command('l', convoihandle_t(), buf);
}


void depot_frame_t::start_action(bool const all)
{
	convoihandle_t const cnv = selected_convoy();
	if (!cnv.is_bound()) {
		return;
	}
	if (schedule_t* const fpl = cnv->get_schedule()) {
		win_close_magic(win_magic_of(fpl));
	}
	// Even the variant for all convoys needs a selected one, because the early return above comes
	// first.
	send_depot_command(all ? 'B' : 'b', cnv, nullptr);
}


void depot_frame_t::schedule_action()
{
	// The closed selector resting on entry 1 makes this button create a line. This comes before
	// the convoy checks, so it works without any vehicles. line_selector_action covers the same
	// entry while the list is still dropped.
	if (line_selector.get_selection() == 1 && !line_selector.is_dropped()) {
		create_line_command();
		return;
	}
	convoihandle_t const cnv = selected_convoy();
	if (!cnv.is_bound() || cnv->get_vehikel_anzahl() == 0) {
		news_sink_t::show_timed("Please choose vehicles first\n");
		return;
	}
	// With ctrl alone and a line chosen, the line's own schedule editor opens.
	spieler_t* const owner = depot->get_besitzer();
	if (selected_line.is_bound() && owner != nullptr && get_last_control_shift() == ctrl_only) {
		auto* const editor = new line_management_gui_t(selected_line, owner);
		// A negative result means the window was not opened, so the editor still belongs to this
		// method and is deleted here.
		if (win_open(editor, WIN_PLAIN, line_management_gui_t::magic_of(selected_line)) < 0) {
			delete editor;
		}
		return;
	}
	// An editor already open for this schedule is raised, and no second command goes out.
	if (schedule_t const* const fpl = cnv->get_schedule()) {
		if (gui_frame_t* const open = win_find_magic(win_magic_of(fpl))) {
			win_raise(open, false);
			return;
		}
	}
	// Schedule input changes the convoy: every copy of a network game puts it
	// there at the same step, and the copy that sent the command opens the
	// editor.
	cnv->run_change_tool('f', nullptr);
}


void depot_frame_t::copy_action()
{
	convoihandle_t const cnv = selected_convoy();
	if (!cnv.is_bound()) {
		return;
	}
	karte_t* const welt = get_welt();
	// One condition is enough: no world, a timeline month of 0, the setting that allows obsolete
	// vehicles, or the depot's own consent for this convoy. Only when all four fail does the
	// message appear in place of the command.
	bool const allowed = !welt || welt->get_timeline_year_month() == 0
		|| welt->get_settings().get_allow_buying_obsolete_vehicles() || depot->can_copy_convoi(cnv);
	if (!allowed) {
		news_sink_t::show_plain("Can't buy obsolete vehicles!");
		return;
	}
	send_depot_command('c', cnv, nullptr);
}


void depot_frame_t::convoy_picture_action(int const index)
{
	convoihandle_t const cnv = selected_convoy();
	if (!cnv.is_bound() || index < 0 || (uint32)index >= cnv->get_vehikel_anzahl()) {
		return;
	}
	// A block of permanently coupled vehicles goes out from its first one.
	int start = index;
	// Steps back while the vehicle in front allows exactly one successor. If vehicles 1 and 2 each
	// have one and vehicle 0 has several, a click on 3 moves start to 2, then to 1, and stops
	// there, so "1" is sent.
	while (start > 0 && cnv->get_vehikel((uint16)(start - 1))->get_besch()->get_nachfolger_count() == 1) {
		start--;
	}
	cbuffer_t buf;
	buf.printf("%u", (unsigned)start);
	send_depot_command(get_last_multiclick_class() == EVC_DOUBLE_CLICK ? 'R' : 'r', cnv, buf);
}


void depot_frame_t::vehicle_list_action(gui_image_list_t* const list, int const index)
{
	for (vehicle_list_t const& l : lists) {
		if (l.list != list || index < 0 || (uint32)index >= l.entries->get_count()) {
			continue;
		}
		image_data_t const* const entry = (*l.entries)[(uint32)index];
		// A no-fit mark on either side blocks the click. The test stands before the sell branch,
		// so it holds for all three click actions.
		if (entry->lcolor == MARK_NO_FIT || entry->rcolor == MARK_NO_FIT) {
			return;
		}
		if (click_action == CLICK_SELL) {
			send_depot_command('s', convoihandle_t(), entry->name);
			return;
		}
		convoihandle_t const cnv = selected_convoy();
		spieler_t const* const owner = depot->get_besitzer();
		// Without a selected convoy the command has to create one. Until it is back, the flag
		// makes action_triggered swallow further input, so a second quick click cannot start
		// another convoy. It must be set before sending, since a local command runs inside the
		// call.
		bool const pending = !cnv.is_bound() && owner && !owner->is_locked();
		if (pending) {
			depot->set_command_pending();
			pending_since = dr_time();
			pending_set_here = true;
		}
		send_depot_command(click_action == CLICK_INSERT ? 'i' : 'a', cnv, entry->name);
		// At home the command has run (or was refused) by now; only a
		// network command is still on its way.
		if (pending && !umgebung_t::network_game) {
			depot->clear_command_pending();
			pending_set_here = false;
		}
		return;
	}
}


linehandle_t depot_frame_t::line_at_entry(int const entry) const
{
	// The line the entry shows: the owner's lines may sort otherwise by now
	// (one renamed since the list was filled), so the entry is asked, not a
	// list made afresh.
	auto const* const item = dynamic_cast<line_scrollitem_t const*>(line_selector.get_element(entry));
	// An entry that is not a line item fails the cast and yields an unbound handle, which callers
	// test with is_bound().
	return item ? item->get_line() : linehandle_t();
}


// True when the choice is done; false when the lists are to be rebuilt.
bool depot_frame_t::line_selector_action(int const entry)
{
	if (entry == 0) {
		if (selected_line.is_bound()) {
			selected_line = linehandle_t();
			apply_line();
		}
		// Used as a signal: infowin_event finds the selector unfocusable after the base class has
		// handled the event, makes it focusable again and drops the focus.
		line_selector.set_focusable(false);
		return true;
	}
	if (entry == 1) {
		// With the list closed nothing is sent here; the choice just rests on this entry until the
		// schedule button is pressed.
		if (line_selector.is_dropped()) {
			create_line_command();
			line_selector.set_focusable(false);
		}
		return true;
	}
	linehandle_t const line = line_at_entry(entry);
	if (entry == 2 && line.is_bound()) {
		// The short cut to the line last chosen here.
		selected_line = line;
		apply_line();
		return true;
	}
	if (line.is_bound()) {
		selected_line = line;
		// The depot and the window both remember the line, which then feeds the short cut at entry
		// 2.
		depot->set_last_selected_line(line);
		last_selected_line = line;
		apply_line();
		return true;
	}
	line_selector.set_focusable(false);
	return false;
}


void depot_frame_t::expire_pending()
{
	// Only a flag set by this window is cleared. One set at 12000 ms still holds at 17000 and is
	// released from 17001 on.
	if (depot->is_command_pending() && pending_set_here && dr_time() - pending_since > pending_timeout_ms) {
		depot->clear_command_pending();
		pending_set_here = false;
	}
}


bool depot_frame_t::action_triggered(gui_action_creator_t* const sender, value_t const value)
{
	expire_pending();
	// Input during a pending command is reported as handled but has no effect. Expiry runs first,
	// so a stale flag cannot block this very action.
	if (depot->is_command_pending()) {
		return true;
	}
	// A call without a sender is a request to refresh data, tabs and layout.
	if (sender == nullptr) {
		update_data();
		refresh_tab_set();
		layout(get_fenstergroesse());
		return true;
	}
	int const v = value.number;
	if (sender == &bt_start) {
		start_action(get_last_control_shift() == ctrl_only);
	}
	else if (sender == &bt_schedule) {
		schedule_action();
		return true;
	}
	else if (sender == &line_button) {
		convoihandle_t const cnv = selected_convoy();
		spieler_t* const owner = depot->get_besitzer();
		if (cnv.is_bound() && owner) {
			owner->get_line_management().show_line_in_window(owner, cnv->get_line());
			if (karte_t* const welt = get_welt()) {
				welt->set_dirty();
			}
		}
	}
	else if (sender == &bt_sell) {
		send_depot_command('v', selected_convoy(), nullptr);
	}
	else if (sender == &convoi) {
		convoy_picture_action(v);
	}
	else if (sender == &pas || sender == &electrics || sender == &loks || sender == &waggons) {
		// A double click sends nothing from these lists, unlike in the convoy row, where it
		// selects the 'R' command.
		if (get_last_multiclick_class() == EVC_DOUBLE_CLICK) {
			return false;
		}
		vehicle_list_action(static_cast<gui_image_list_t*>(sender), v);
	}
	else if (sender == &bt_obsolete || sender == &bt_show_all) {
		sint32& flag = sender == &bt_obsolete ? show_obsolete_vehicles : show_all_vehicles;
		flag = !flag;
		// The two flags are static, so every depot window has to rebuild its lists, not just this
		// one.
		depot_t::rebuild_all_window_lists();
	}
	else if (sender == &bt_veh_action) {
		// Cycles append, insert, sell: from CLICK_SELL, (2 + 1) % 3 gives 0, CLICK_APPEND again.
		click_action = (uint8)((click_action + 1) % 3);
	}
	else if (sender == &bt_copy_convoi) {
		copy_action();
		return true;
	}
	else if (sender == &convoy_selector) {
		// Entry 0 gives -1, meaning no convoy is selected; entry 3 gives convoy index 2.
		icnv = v - 1;
		set_focus(icnv >= 0 ? &convoy_selector : nullptr);
	}
	else if (sender == &line_selector) {
		if (line_selector_action(v)) {
			return true;
		}
	}
	else if (sender == &filter_selector) {
		depot->filter_choice = v;
	}
	else {
		return false;
	}
	// Reached by the branches that did not return above; the lists and marks depend on what they
	// changed.
	build_vehicle_lists();
	layout(get_fenstergroesse());
	return true;
}


void depot_frame_t::next_depot(bool const forward)
{
	karte_t* const welt = get_welt();
	depot_t* found = depot_t::find_depot(depot->get_pos(), depot->get_typ(), depot->get_besitzer(), forward);
	if (!found) {
		// Round again from the other end.
		koord3d const from = forward ? koord3d(-1, -1, 0) : koord3d(8192, 8192, 127);
		found = depot_t::find_depot(from, depot->get_typ(), depot->get_besitzer(), forward);
	}
	// The search may come round to this same depot; then the window stays and only the map is
	// centred on it.
	if (found && found != depot) {
		koord const at = win_pos_of(this);
		depot_t* const next = found;
		// What is needed later is already in locals. Nothing after this call may touch a member,
		// as the window is closed.
		win_close(this);
		next->zeige_info();
		if (gui_frame_t* const win = win_find_magic(win_magic_of(next))) {
			win_move_to(win, at.x, at.y);
		}
		if (welt) {
			welt->set_world_position_3d(next->get_pos());
		}
		return;
	}
	if (welt) {
		welt->set_world_position_3d(depot->get_pos());
	}
}


void depot_frame_t::close_selectors_outside(event_t const* const ev)
{
	if (ev->event_class != EVC_PRESS || ev->event_code != MOUSE_LEFT) {
		return;
	}
	// Event positions count from the window's top edge, the components' from below the title bar.
	koord const at((sint16)ev->pos_x, (sint16)(ev->pos_y - GUI_TITLEBAR_HEIGHT));
	for (gui_combobox_t* const box : { &convoy_selector, &line_selector, &filter_selector }) {
		if (!box->is_dropped() || box->getroffen(at.x, at.y)) {
			continue;
		}
		box->collapse();
		// The fixed entries are 0 to 2, or 0 to 3 once a line has been remembered. Resting on one
		// of them, the selector also gives up the focus.
		if (box == &line_selector && line_selector.get_selection() < fixed_line_entries()
		    && get_focus() == &line_selector) {
			set_focus(nullptr);
		}
	}
}


bool depot_frame_t::infowin_event(event_t const* const ev)
{
	karte_t* const welt = get_welt();
	bool const closing = ev->event_class == EVC_WINDOW && ev->event_code == WIN_CLOSE;
	// The close event is let through, so that closing takes the normal path in the base class even
	// after a change of player.
	if (!closing && welt && welt->get_active_player() != depot->get_besitzer()) {
		win_close(this);
		return true;
	}
	if (ev->event_class == EVC_WINDOW_PAGE) {
		next_depot(ev->event_code == 1);
		return true;
	}
	// Runs before the base class, so the same click folds the open list and still reaches the
	// component under it.
	close_selectors_outside(ev);
	bool const result = gui_frame_t::infowin_event(ev);
	if (!line_selector.is_focusable()) {
		line_selector.set_focusable(true);
		set_focus(nullptr);
	}
	if (!filter_selector.is_dropped() && get_focus() == &filter_selector) {
		set_focus(nullptr);
	}
	return result;
}


void depot_frame_t::zeichnen(koord const pos, koord const size)
{
	karte_t* const welt = get_welt();
	if (welt && welt->get_active_player() != depot->get_besitzer()) {
		win_close(this);
		return;
	}
	// Also checked on each redraw, so the timeout works without any player input.
	expire_pending();
	// The selected convoy is gone while its pictures are still held: fall back to the first convoy
	// and reload.
	if (icnv >= 0 && !selected_convoy().is_bound() && !convoi_pics.empty()) {
		icnv = 0;
		update_data();
	}
	update_convoy_statistics();
	bt_show_all.pressed = show_all_vehicles != 0;
	bt_obsolete.pressed = show_obsolete_vehicles != 0;
	gui_frame_t::zeichnen(pos, size);
	// Painted after the components, so that it lies on top of them.
	paint_pointer_vehicle_info(pos);
}
