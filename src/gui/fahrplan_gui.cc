/*
 * Edits a private copy of a schedule and sends the result to the convoy as a command when the
 * window closes. Buttons, row clicks and the map tools change working_copy; after a button action
 * the chosen line is checked against it, and zeichnen refills the line selector when the number of
 * lines or entries has changed. The map tools hold a pointer to the copy, so the destructor takes
 * it from them before deleting it. A second constructor makes a placeholder without an owner,
 * which rdwr fills from a savegame and replaces by a real editor.
 */
#include "fahrplan_gui.h"

#include <cstdio>
#include <cstring>

#include "../boden/grund.h"
#include "../dataobj/autofahrplan.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/schedule.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../kolconvoi.h"
#include "../kolevent.h"
#include "../kolgraph16.h"
#include "../kolhalt.h"
#include "../kolline.h"
#include "../kollinemgmt.h"
#include "../kolmenu.h"
#include "../kolwerkz.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/cbuffer.h"
#include "../utils/log.h"
#include "../utils/unicode.h"
#include "../koldepot.h"
#include "depot_frame.h"
#include "kolwin.h"
#include "components/scrollbar.h"
#include "line_item.h"
#include "reliefkarte.h"

// One world pointer for all schedule windows; world_gone clears it, and the methods that reach
// into the world from events, drawing or the destructor test it first.
karte_t* fahrplan_gui_t::welt = nullptr;
char fahrplan_gui_t::no_line_text[128];

namespace {

constexpr sint16 W = GUI_BUTTON_WIDTH;
constexpr sint16 H = GUI_BUTTON_HEIGHT;
constexpr sint16 S = GUI_H_SPACE;
constexpr sint16 L = GUI_MARGIN_LEFT;
constexpr sint16 T = GUI_TITLEBAR_HEIGHT;
constexpr sint16 WIDTH = 3 * (W + S) + L;  // 298
constexpr int MAX_ROWS_SHOWN = 15;

// The schedule tool of a mode, holding the schedule it edits; null before
// the tool tables exist.
wkz_fahrplan_tool_t* schedule_tool(uint16 const id)
{
	// The mask takes the tool's index in general_tool out of its id.
	unsigned const index = id & werkzeug_t::ID_MASK;
	return index < werkzeug_t::general_tool.get_count()
		? dynamic_cast<wkz_fahrplan_tool_t*>(werkzeug_t::general_tool[index])
		: nullptr;
}

// The waiting time k as shown: "off", or "1/n" for at most 1/n of a month.
void format_wait(char (&text)[32], sint8 const k)
{
	if (k <= 0) {
		snprintf(text, sizeof(text), "%s", translator::translate("off"));
		return;
	}
	// A shift beyond a whole month comes only from a damaged text; it shows as one.
	int const shift = k >= 16 ? 0 : 16 - k;
	// A k of 7 gives a shift of 9 and "1/512", 14 gives "1/4", and 16 a whole month, "1/1".
	snprintf(text, sizeof(text), "1/%d", 1 << shift);
}

} // namespace


// The caller keeps the target schedule: the window marks it as being edited and works on a copy,
// which it owns. Without a convoy there is no line to choose, so the selector stays hidden.
fahrplan_gui_t::fahrplan_gui_t(schedule_t* const target, spieler_t* const sp, convoihandle_t const cnv) :
	gui_frame_t(translator::translate("Fahrplan"), sp),
	entry_list(sp->get_welt(), sp),
	entry_pane(&entry_list),
	target_schedule(target),
	owner(sp),
	convoy(cnv)
{
	welt = sp->get_welt();
	make_components();
	target->eingabe_beginnen();
	working_copy = target->copy();
	entry_list.set_fahrplan(working_copy);
	if (convoy.is_bound()) {
		reliefkarte_t::get_karte()->set_convoi(convoy);
		chosen_line = convoy->get_line();
		// The line at opening is remembered apart from the choice, so that edits which lead back
		// to its schedule can select it again.
		convoy_line = chosen_line;
	}
	else {
		show_line_selector(false);
	}
	known_line_count = 0;
	// Must be filled before lay_out, which builds the line selector with this text as its first
	// item.
	snprintf(no_line_text, sizeof(no_line_text), "%s", translator::translate("<no line>"));
	lay_out();
}


// Makes the placeholder for loading. It has neither owner nor schedules and is not laid out;
// infowin_event and zeichnen hand it straight to the base class.
fahrplan_gui_t::fahrplan_gui_t(karte_t* const w) :
	gui_frame_t(translator::translate("Fahrplan"), nullptr),
	entry_list(w, nullptr),
	entry_pane(&entry_list)
{
	welt = w;
	make_components();
}


void fahrplan_gui_t::world_gone(karte_t const* const w)
{
	// Another world's end must not cut off windows of the current one.
	if (welt == w) {
		welt = nullptr;
	}
	fahrplan_gui_stats_t::world_gone(w);
}


fahrplan_gui_t::~fahrplan_gui_t()
{
	// A placeholder has no owner, and after world_gone there is no world whose tool could be
	// reset.
	if (owner != nullptr && welt != nullptr) {
		update_schedule_tool(false);
		reliefkarte_t::get_karte()->set_convoi(convoihandle_t());
	}
	// The stop pickers must not keep a schedule that is gone.
	for (uint16 const id : { wkz_fahrplan_add_t::tool_id, wkz_fahrplan_ins_t::tool_id }) {
		wkz_fahrplan_tool_t* const tool = schedule_tool(id);
		// Compared by pointer, so a tool that by now serves another schedule window keeps its
		// schedule.
		if (tool && working_copy && tool->get_schedule() == working_copy) {
			tool->set_schedule(nullptr);
		}
	}
	delete working_copy;
}


// Sets up texts, types and listeners for both constructors. Positions follow in lay_out, which
// needs a working copy and, with a convoy, an owner.
void fahrplan_gui_t::make_components()
{
	wait_text[0] = 0;
	promote_button.init(button_t::BT_ROUNDBOX, "promote to line", koord(0, 0), koord(W, H));
	promote_button.set_tooltip_text("Create a new line based on this schedule");
	line_label.init("Serves Line:", koord(0, 0));
	append_button.init(button_t::BT_ROUNDBOX | button_t::BT_STATE, "Add Stop", koord(0, 0), koord(W, H));
	append_button.set_tooltip_text("Appends stops at the end of the schedule");
	insert_button.init(button_t::BT_ROUNDBOX | button_t::BT_STATE, "Ins Stop", koord(0, 0), koord(W, H));
	insert_button.set_tooltip_text("Insert stop before the current stop");
	remove_button.init(button_t::BT_ROUNDBOX | button_t::BT_STATE, "Del Stop", koord(0, 0), koord(W, H));
	remove_button.set_tooltip_text("Delete the current stop");
	return_button.init(button_t::BT_ROUNDBOX, "return ticket", koord(0, 0), koord(W, H));
	return_button.set_tooltip_text("Add stops for backward travel");
	wait_down_button.init(button_t::BT_ARROW_LEFT, nullptr, koord(0, 0));
	wait_up_button.init(button_t::BT_ARROW_RIGHT, nullptr, koord(0, 0));
	wait_label.init("month wait time", koord(0, 0));
	wait_value_label.set_text_pointer(wait_text);
	wait_value_label.set_align(ALIGN_RIGHT);
	wait_value_label.set_color(215);
	load_label.init("Full load", koord(0, 0));
	load_input.init(0, 0, 100, gui_numberinput_t::PLAIN_PERCENT, false);
	for (button_t* const b : { &promote_button, &append_button, &insert_button, &remove_button, &return_button,
	                           &wait_down_button, &wait_up_button }) {
		b->add_listener(this);
	}
	load_input.add_listener(this);
	line_choice.add_listener(this);
}


// Stacks the controls from top to bottom, with y as the upper edge of the next row. Without a
// convoy the line row is left out and the rest moves up.
void fahrplan_gui_t::lay_out()
{
	int const lh = font_line_height;
	sint16 y = 0;
	if (convoy.is_bound()) {
		line_label.set_pos(koord(10, (sint16)(y + 2)));
		add_komponente(&line_label);
		promote_button.set_pos(koord((sint16)(2 * (W + S) + L), y));
		add_komponente(&promote_button);
		y += H + 1;
		line_choice.set_pos(koord(2, y));
		line_choice.set_groesse(koord(WIDTH - 2, H));
		line_choice.set_max_open_size(koord(WIDTH - 2, (sint16)(13 * lh + T - 1)));
		line_choice.set_highlight_color(owner->get_player_color1() + 1);
		owner->get_line_management().sort_lines_by_name();
		init_line_selector();
		y += H + 3;
	}

	load_label.set_pos(koord(10, (sint16)(y + 2)));
	add_komponente(&load_label);
	load_input.set_pos(koord((sint16)(2 * W - 65), y));
	load_input.set_groesse(koord(60, H));
	// An empty schedule has no current entry to read, so the load starts at 0; the waiting time
	// below is treated alike.
	load_input.set_number(working_copy->empty() ? 0 : working_copy->get_current_eintrag().minimum_load);
	add_komponente(&load_input);
	y += H;

	wait_label.set_pos(koord(10, (sint16)(y + 2)));
	add_komponente(&wait_label);
	wait_down_button.set_pos(koord((sint16)(2 * W - 65), (sint16)(y + 2)));
	add_komponente(&wait_down_button);
	format_wait(wait_text, working_copy->empty() ? 0 : working_copy->get_current_eintrag().wait_shift);
	wait_value_label.set_pos(koord((sint16)(2 * W - 20), (sint16)(y + 2)));
	add_komponente(&wait_value_label);
	wait_up_button.set_pos(koord((sint16)(2 * W - 17), (sint16)(y + 2)));
	add_komponente(&wait_up_button);

	waytype_t const wt = working_copy->get_waytype();
	return_button.set_pos(koord((sint16)(2 * (W + S) + L), y));
	// Rail schedules lose the return button when the setting hides it; road, air and water keep it
	// regardless.
	if (!umgebung_t::hide_rail_return_ticket || wt == road_wt || wt == air_wt || wt == water_wt) {
		add_komponente(&return_button);
		return_button_added = true;
	}
	y += H;

	append_button.set_pos(koord(L, y));
	append_button.pressed = true;
	add_komponente(&append_button);
	insert_button.set_pos(koord((sint16)(W + S + L), y));
	add_komponente(&insert_button);
	remove_button.set_pos(koord((sint16)(2 * (W + S) + L), y));
	add_komponente(&remove_button);
	y += H + 2;

	entry_pane.set_pos(koord(0, y));
	entry_pane.set_show_scroll_x(true);
	entry_pane.set_scroll_amount_y(lh + 1);
	add_komponente(&entry_pane);
	if (convoy.is_bound()) {
		// Added last: its drop-down lies over the rows, drawn above them and hit first.
		add_komponente(&line_choice);
	}

	edit_mode = APPEND;
	// Runs after the fields were filled above, and greys out those the current entry cannot use.
	refresh_entry_controls();

	// The window opens as high as its entries need: 6 entries give 6 rows, 20 give 15. An empty
	// schedule also gets 15, as room for the stops to come.
	int const rows = working_copy->empty() || working_copy->get_count() > MAX_ROWS_SHOWN ? MAX_ROWS_SHOWN
	                                                                                     : working_copy->get_count();
	set_fenstergroesse(koord(WIDTH, (sint16)(y + H + (lh + 1) * rows + T)));
	set_min_windowsize(koord(WIDTH, (sint16)(y + H + 3 * lh + T + 3)));
	set_resizemode(RESIZE_BOTH);
	resize_by(koord(0, 0));
}


// The size is read back after the base call instead of using the argument, so the pane and the
// drop-down fit the size the window really got. The pane fills what is left below its own upper
// edge.
void fahrplan_gui_t::set_fenstergroesse(koord const size)
{
	gui_frame_t::set_fenstergroesse(size);
	sint16 const h = (sint16)(get_fenstergroesse().y - 17);
	entry_pane.set_groesse(koord(get_fenstergroesse().x, (sint16)(h - entry_pane.get_pos().y)));
	line_choice.set_max_open_size(koord(WIDTH - 2, (sint16)(h - line_choice.get_pos().y - 17)));
}


void fahrplan_gui_t::show_line_selector(bool const visible)
{
	line_choice.set_visible(visible);
	line_label.set_visible(visible);
}


// Depots are left out of the comparison, so a convoy with a depot stop in its schedule can still
// count as serving the line.
bool fahrplan_gui_t::matches(linehandle_t const line) const
{
	return line.is_bound() && working_copy->equals_ignoring_depots(welt, line->get_schedule());
}


// Fills the drop-down anew and settles which line is chosen. Item 0 stands for no line, so
// line_list[i] is item i + 1; action_triggered relies on the same offset.
void fahrplan_gui_t::init_line_selector()
{
	if (owner == nullptr || working_copy == nullptr) {
		return;
	}
	line_choice.clear_elements();
	line_choice.append_element(new gui_scrolled_list_t::const_text_scrollitem_t(no_line_text, 240));
	int selection = 0;
	kollinemgmt_t& lines = owner->get_line_management();
	lines.sort_lines_by_name();
	lines.fill_line_list(working_copy->get_type(), line_list);
	// A chosen line whose schedule no longer equals the copy is given up. The convoy's line at
	// opening comes next if it matches, otherwise the loop below looks for another.
	if (chosen_line.is_bound() && !matches(chosen_line)) {
		chosen_line = matches(convoy_line) ? convoy_line : linehandle_t();
	}
	for (uint32 i = 0; i < line_list.get_count(); i++) {
		linehandle_t const line = line_list[i];
		line_choice.append_element(new line_scrollitem_t(line));
		// Without a choice the first matching line is taken. Later matches then reach the other
		// branch and do not replace it.
		if (!chosen_line.is_bound()) {
			if (matches(line)) {
				chosen_line = line;
				selection = (int)i + 1;
			}
		}
		else if (line == chosen_line) {
			selection = (int)i + 1;
		}
	}
	line_choice.set_selection(selection);
	// Both counts are noted for zeichnen, which calls this method again once either differs.
	known_line_count = (sint32)lines.get_line_count();
	known_entry_count = working_copy->get_count();
}


// Starts with the waiting controls off and switches on what the current entry allows, so an early
// return leaves them disabled. Call it after a change to the current entry, its load or its
// waiting time.
void fahrplan_gui_t::refresh_entry_controls()
{
	wait_down_button.disable();
	wait_up_button.disable();
	wait_label.set_color(212);
	wait_value_label.set_color(212);
	format_wait(wait_text, 0);
	if (working_copy == nullptr) {
		return;
	}
	if (!working_copy->empty()) {
		uint8 const last = (uint8)(working_copy->get_count() - 1);
		// Entries may have been removed since: with 3 left, a current index of 5 becomes 2.
		working_copy->set_aktuell(working_copy->get_aktuell() < last ? working_copy->get_aktuell() : last);
	}
	linieneintrag_t const& entry = working_copy->get_current_eintrag();
	// Without entries, or at a place that is no stop of the owner, there is no load to set.
	if (working_copy->empty() || !haltestelle_t::lookup_halt_at(welt, entry.pos, owner).is_bound()) {
		load_label.set_color(212);
		load_input.disable();
		load_input.set_number(0);
		return;
	}
	load_label.set_color(240);
	load_input.enable();
	load_input.set_number(entry.minimum_load);
	// Waiting can be set just for an entry with a minimum load; at 0 the field keeps showing
	// "off", whatever wait_shift holds.
	if (entry.minimum_load > 0) {
		wait_down_button.enable();
		wait_label.set_color(240);
		format_wait(wait_text, entry.wait_shift);
		wait_value_label.set_color(215);
		wait_up_button.enable();
	}
}


// With activate set, gives the map tool of the current mode our copy and selects it for the owner.
// Otherwise, or in REMOVE mode, it goes back to the query tool.
void fahrplan_gui_t::update_schedule_tool(bool const activate)
{
	if (owner == nullptr || welt == nullptr) {
		return;
	}
	if (activate && (edit_mode == APPEND || edit_mode == INSERT)) {
		wkz_fahrplan_tool_t* const tool =
			schedule_tool(edit_mode == APPEND ? wkz_fahrplan_add_t::tool_id : wkz_fahrplan_ins_t::tool_id);
		if (tool) {
			tool->set_schedule(working_copy);
			welt->set_werkzeug(tool, owner);
		}
		return;
	}
	auto const* const selected = dynamic_cast<wkz_fahrplan_tool_t const*>(welt->get_werkzeug(owner->get_player_nr()));
	// The tool is put back just when it works on our copy; a tool the player has picked since, or
	// one of another schedule window, stays selected.
	if (selected && selected->get_schedule() == working_copy && !werkzeug_t::general_tool.empty()) {
		welt->set_werkzeug(werkzeug_t::general_tool[wkz_abfrage_t::tool_id & werkzeug_t::ID_MASK], owner);
	}
}


// Exactly one of the three buttons looks pressed. REMOVE works by clicks on the rows and has no
// map tool, so the stop picker is put away.
void fahrplan_gui_t::set_mode(mode_t const mode)
{
	edit_mode = mode;
	append_button.pressed = mode == APPEND;
	insert_button.pressed = mode == INSERT;
	remove_button.pressed = mode == REMOVE;
	update_schedule_tool(mode != REMOVE);
}


void fahrplan_gui_t::click_on_rows(event_t const* const ev)
{
	// The open drop-down can lie over the rows, so a press on it must not reach the row beneath. A
	// press elsewhere folds it up.
	if (line_choice.getroffen(ev->press_x, ev->press_y - T)) {
		return;
	}
	line_choice.collapse();
	koord const pane = entry_pane.get_pos();
	if (ev->pos_y < pane.y + T) {
		return;
	}
	// The rows end above the pane's horizontal scroll bar: a press on the bar
	// scrolls, and must not take the row hidden under it.
	if (ev->pos_y >= pane.y + T + entry_pane.get_groesse().y - scrollbar_t::bar_thickness) {
		return;
	}
	// Turns the press into a row by taking off title bar and pane position and adding what is
	// scrolled away. With a title bar of 16, a pane at 80, 24 scrolled and rows of 12, a press at
	// 110 gives 38 / 12, row 3.
	int const row = (ev->pos_y - T - pane.y + entry_pane.get_scroll_offset_y()) / (font_line_height + 1);
	if (row < 0 || row >= working_copy->get_count()) {
		return;
	}
	// A right click, or a press in the leftmost 16 pixels, shows the stop on the map and leaves
	// the current entry as it is.
	if (ev->event_code == MOUSE_RIGHT || ev->pos_x <= 15) {
		welt->set_world_position_3d((*working_copy)[(uint8)row].pos);
		return;
	}
	if (ev->pos_x >= entry_pane.get_groesse().x - 11) {
		return;  // on the scroll bar
	}
	working_copy->set_aktuell((uint8)row);
	if (edit_mode == REMOVE) {
		// Comes before the removal, so it still sees the entry that is about to go.
		fahrplan_gui_stats_t::mark_schedule(working_copy, false);
		working_copy->remove_current_entry();
		// One click removes one entry: the mode returns to APPEND. Going through action_triggered
		// also checks the chosen line against the shortened schedule.
		action_triggered(&append_button, value_t(0L));
	}
	refresh_entry_controls();
}


// Runs when the window closes. The map tool is put away first, then the copy is tidied and closed,
// and what is sent is the tidied state.
void fahrplan_gui_t::close_and_commit()
{
	fahrplan_gui_stats_t::mark_schedule(working_copy, false);
	update_schedule_tool(false);
	working_copy->remove_repeated_entries();
	working_copy->eingabe_abschliessen();
	if (!convoy.is_bound() || convoy->get_state() == convoi_t::SELF_DESTRUCT) {
		return;  // the edits go with the window
	}
	cbuffer_t buf;
	// For a newly chosen line its id and the current stop are enough, for instance "5,2".
	// Otherwise the whole schedule is sent, also when the convoy stays on its line or has none.
	if (chosen_line.is_bound() && chosen_line != convoy->get_line()) {
		buf.printf("%i,%i", chosen_line.get_id(), working_copy->get_aktuell());
		convoy->run_change_tool('l', buf.get_str());
	}
	else {
		working_copy->sprintf_schedule(buf);
		convoy->run_change_tool('g', buf.get_str());
	}
	// The handle is tested again because the change tool has run in between. An open depot window
	// is told to update, as it may show this convoy.
	if (convoy.is_bound() && convoy->in_depot()) {
		grund_t const* const gr = welt->lookup(convoy->get_home_depot());
		depot_t const* const dep = gr ? dynamic_cast<depot_t const*>(gr->get_depot()) : nullptr;
		if (depot_frame_t* const window = dep ? dep->get_window() : nullptr) {
			window->update_data();
		}
	}
}


bool fahrplan_gui_t::infowin_event(event_t const* const ev)
{
	if (welt == nullptr || owner == nullptr || working_copy == nullptr) {
		return gui_frame_t::infowin_event(ev);  // a placeholder, or its world has gone
	}
	// A turn of the wheel can arrive as a press, but it should scroll and not select the row under
	// the pointer.
	bool const wheel = ev->event_code == MOUSE_WHEEL_UP || ev->event_code == MOUSE_WHEEL_DOWN;
	if (ev->event_class == EVC_PRESS && !wheel) {
		click_on_rows(ev);
	}
	else if (ev->event_class == EVC_WINDOW) {
		// Coming to the front also arms the tool again, so of several schedule windows the map
		// clicks go to the one raised last.
		if (ev->event_code == WIN_OPEN || ev->event_code == WIN_TOP) {
			update_schedule_tool(true);
		}
		else if (ev->event_code == WIN_CLOSE) {
			close_and_commit();
		}
	}
	return gui_frame_t::infowin_event(ev);
}


void fahrplan_gui_t::choose_no_line()
{
	chosen_line = linehandle_t();
	line_choice.set_selection(0);
}


// Keeps the choice true to the entries. If an added stop makes the copy differ from the chosen
// line, "no line" is selected; if that stop is removed again and the copy equals the convoy's line
// at opening, this line is chosen once more.
void fahrplan_gui_t::follow_working_copy()
{
	if (chosen_line.is_bound() && !matches(chosen_line)) {
		choose_no_line();
	}
	if (!chosen_line.is_bound() && matches(convoy_line)) {
		chosen_line = convoy_line;
		init_line_selector();
	}
}


// Sends a command and changes nothing in the window itself. When the number of lines has changed,
// zeichnen refills the selector, which can then find the new line by its equal schedule.
void fahrplan_gui_t::promote_to_line()
{
	// The editor is named by its convoy's id: the participant that sent the
	// command finds it again without an address in the text.
	cbuffer_t buf;
	buf.printf("c,0,%i,%u,", (int)working_copy->get_type(), (unsigned)convoy.get_id());
	working_copy->sprintf_schedule(buf);
	run_tool_once(welt, wkz_change_line_t::tool_id, buf.get_str(), owner);
}


// Handles the buttons, the load field and the line selector. It is also called by click_on_rows,
// with the append button as sender, to leave REMOVE mode.
bool fahrplan_gui_t::action_triggered(gui_action_creator_t* const komp, value_t const value)
{
	program_log->message("fahrplan_gui_t::action_triggered()", "komp=%p combo=%p", (void*)komp, (void*)&line_choice);
	if (working_copy == nullptr) {
		return true;
	}
	bool const has_entries = !working_copy->empty();
	uint8 const current = working_copy->get_aktuell();
	sint8 const k = has_entries ? working_copy->get_current_eintrag().wait_shift : 0;
	if (komp == &append_button) {
		set_mode(APPEND);
	}
	else if (komp == &insert_button) {
		set_mode(INSERT);
	}
	else if (komp == &remove_button) {
		set_mode(REMOVE);
	}
	else if (komp == &load_input && has_entries) {
		working_copy->set_entry_load(current, (uint8)(value.number & 0xFF));
		refresh_entry_controls();
	}
	else if (komp == &wait_down_button && has_entries) {
		// Counts down in a ring: off goes to 16, then 15 and on to 7, and from 7 to off. Values 1
		// to 6 are skipped, so 1/512 of a month is the shortest wait on offer.
		working_copy->set_entry_wait(current, k <= 0 ? 16 : k < 8 ? 0 : (sint8)(k - 1));
		refresh_entry_controls();
	}
	else if (komp == &wait_up_button && has_entries) {
		// The same ring the other way round: off goes to 7, 15 to 16, and 16 to off.
		working_copy->set_entry_wait(current, k == 0 ? 7 : k >= 16 ? 0 : (sint8)(k + 1));
		refresh_entry_controls();
	}
	else if (komp == &return_button) {
		working_copy->append_reverse_stops();
	}
	else if (komp == &line_choice) {
		int const i = value.number;
		// Item 0 is "no line", and item i belongs to line_list[i - 1]; a line that has gone since
		// the list was filled also counts as no line.
		if (i >= 1 && i <= (int)line_list.get_count() && line_list[(uint32)i - 1].is_bound()) {
			chosen_line = line_list[(uint32)i - 1];
			fahrplan_gui_stats_t::mark_schedule(working_copy, false);
			// Despite its name, copy_to is given the source: the line's entries replace those of
			// the working copy. Input is then begun again, since zeichnen takes a closed copy for
			// one restored from a savegame.
			working_copy->copy_to(chosen_line->get_schedule());
			working_copy->eingabe_beginnen();
		}
		else {
			choose_no_line();
		}
	}
	else if (komp == &promote_button) {
		promote_to_line();
	}
	// Runs after whatever was triggered, so changes of load, waiting time or stops are checked
	// against the line without a call in each branch.
	if (convoy.is_bound()) {
		follow_working_copy();
	}
	return true;
}


void fahrplan_gui_t::zeichnen(koord const pos, koord const size)
{
	if (welt != nullptr && owner != nullptr && working_copy != nullptr) {
		// Stops picked on the map change the copy without passing through action_triggered; their
		// effect on the line choice is noticed here by the entry count.
		if ((sint32)owner->get_line_management().get_line_count() != known_line_count ||
		    (sint32)working_copy->get_count() != known_entry_count) {
			init_line_selector();
		}
		if (convoy.is_bound() && convoy->get_state() == convoi_t::FAHRPLANEINGABE && working_copy->ist_abgeschlossen()) {
			// Restored from a savegame: the convoy goes back into schedule input everywhere.
			working_copy->eingabe_beginnen();
			convoy->run_change_tool('s', "1");
		}
	}
	set_dirty();
	gui_frame_t::zeichnen(pos, size);
}


void fahrplan_gui_t::map_rotate90(sint16 const y_size)
{
	// The copy belongs to this window, so its stop positions have to be turned here along with the
	// map.
	if (working_copy) {
		working_copy->rotate90(y_size);
	}
}


button_t& fahrplan_gui_t::get_button(int const which)
{
	// The order fixes the numbers callers use: 0 is append, 4 and 5 shorten and lengthen the wait,
	// 6 is promote. A number out of range yields the append button.
	button_t* const buttons[] = { &append_button,    &insert_button, &remove_button, &return_button,
	                              &wait_down_button, &wait_up_button, &promote_button };
	return *buttons[which >= 0 && which < 7 ? which : 0];
}


// Adds the name and position of an entry. A stop of the player comes first, with its load in
// front, such as "80% "; then the ground decides between depot, a waypoint with its own text and a
// plain waypoint.
void fahrplan_gui_t::append_entry_name(cbuffer_t& text, karte_t* const w, spieler_t const* const sp,
                                       linieneintrag_t const& entry)
{
	char const* name;
	halthandle_t const halt = haltestelle_t::lookup_halt_at(w, entry.pos, sp);
	if (halt.is_bound()) {
		if (entry.minimum_load > 0) {
			text.printf("%d%% ", (int)entry.minimum_load);
		}
		name = halt->get_name();
	}
	else {
		grund_t const* const gr = w->lookup(entry.pos);
		if (gr == nullptr) {
			name = translator::translate("Invalid coordinate");
		}
		else if (gr->get_depot() != nullptr) {
			name = translator::translate("Depot");
		}
		else if (char const* const label = gr->get_text()) {
			text.printf("%s ", translator::translate("Wegpunkt"));
			name = label;
		}
		else {
			name = translator::translate("Wegpunkt");
		}
	}
	text.printf("%s (%s)", name, entry.pos.get_str());
}


void fahrplan_gui_t::append_short_entry_name(cbuffer_t& text, karte_t* const w, spieler_t const* const sp,
                                             koord3d const pos, unsigned const limit)
{
	char const* name;
	halthandle_t const halt = haltestelle_t::lookup_halt_at(w, pos, sp);
	if (halt.is_bound()) {
		name = halt->get_name();
	}
	else {
		grund_t const* const gr = w->lookup(pos);
		name = gr == nullptr           ? translator::translate("Invalid coordinate")
		       : gr->get_depot() != nullptr ? translator::translate("Depot")
		                                    : translator::translate("Wegpunkt");
	}
	size_t const length = strlen(name);
	if (length > limit) {
		// The cut keeps whole characters: a broken one would show as garbage.
		size_t const room = limit > 3 ? limit - 3 : 0;
		// The limit counts bytes, dots included: at a limit of 20 a longer name keeps up to 17
		// bytes, fewer if a character would be split. At 3 or less just the dots remain.
		int const kept = (int)utf8_fitting_length(reinterpret_cast<utf8 const*>(name), room);
		text.printf("%.*s...", kept, name);
	}
	else {
		text.append(name);
	}
}


schedule_t* fahrplan_gui_t::saved_target() const
{
	// The convoy's schedule may have been replaced or gone with the convoy
	// since the window opened: the record holds what the convoy has now.
	return convoy.is_bound() ? convoy->get_schedule() : nullptr;
}


// Reads or writes the target and then the working copy. The order is part of the save format.
void fahrplan_gui_t::rdwr_schedules(loadsave_t* const file)
{
	if (file->is_loading()) {
		// A placeholder reads into schedules of its own.
		delete target_schedule;
		delete working_copy;
		target_schedule = new autofahrplan_t();
		working_copy = new autofahrplan_t();
		target_schedule->rdwr(file);
		working_copy->rdwr(file);
		return;
	}
	// Stands in when the convoy has no schedule to write, so that the file holds two schedules in
	// either case, as loading expects.
	autofahrplan_t empty;
	schedule_t* const target = saved_target();
	(target ? target : &empty)->rdwr(file);
	working_copy->rdwr(file);
}


// For the placeholder alone, which owns both schedules; in a real editor the target belongs to
// someone else. With owner and copy cleared first, closing neither commits anything nor touches
// the selected tool.
void fahrplan_gui_t::drop_read_schedules()
{
	owner = nullptr;
	delete target_schedule;
	target_schedule = nullptr;
	delete working_copy;
	working_copy = nullptr;
	entry_list.set_fahrplan(nullptr);
	// Must stay last, as the window may not outlive this call.
	win_close(this);
}


void fahrplan_gui_t::rdwr(loadsave_t* const file)
{
	koord size = get_fenstergroesse();
	size.rdwr(file);
	if (file->get_version() >= 112003) {
		convoi_t::rdwr_convoi_handle(file, convoy);
	}
	else {
		// Older files have other fields in place of the handle. They are read to keep the position
		// in the file and then dropped; with no convoy bound, such a window is not restored.
		uint8 unused = 0;
		char text[128] = "";
		koord3d pos = koord3d::invalid;
		file->rdwr_i8(unused);
		file->rdwr_str(text, sizeof(text));
		pos.rdwr(file);
		convoy = convoihandle_t();
	}
	// Done before the convoy is looked at, because the schedules have to be read even if the
	// window cannot be restored.
	rdwr_schedules(file);
	if (file->is_saving()) {
		return;
	}
	// A restored editor is opened for the convoy; this placeholder goes.
	spieler_t* const sp = convoy.is_bound() ? convoy->get_besitzer() : nullptr;
	schedule_t* const fpl = convoy.is_bound() ? convoy->get_schedule() : nullptr;
	if (!file->is_error() && sp != nullptr && fpl != nullptr) {
		fahrplan_gui_t* const w = new fahrplan_gui_t(fpl, sp, convoy);
		koord const at = win_pos_of(this);
		// A negative result means the window was not opened, so it is still ours to delete.
		if (win_open_at(at.x, at.y, w, WIN_PLAIN, win_magic_of(fpl)) < 0) {
			delete w;
		}
		else {
			w->set_fenstergroesse(size);
			// Puts the saved, uncommitted edits in place of the copy the constructor took from the
			// convoy.
			w->working_copy->copy_to(working_copy);
			// The constructor had begun input on both. They are closed again so that the first
			// zeichnen finds a closed copy and, if the convoy is in schedule input, sends the
			// command for it.
			fpl->eingabe_abschliessen();
			w->working_copy->eingabe_abschliessen();
		}
	}
	else {
		program_log->error("fahrplan_gui_t::rdwr", "Could not restore schedule window for (%d)", (int)convoy.get_id());
	}
	convoy = convoihandle_t();
	drop_read_schedules();
}
