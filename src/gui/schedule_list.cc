/*
 * Runs a player's window of lines. Picking a tab, an entry or a saved line leads to
 * update_lineinfo, which builds the convoy and stop rows, the chart and the button states and then
 * sets shown_line. build_line_list fills the one list that the tabs share, and needs shown_line
 * set before it to find the entry to highlight. Edits leave as text commands through
 * run_tool_once; their effect comes back through update_data and forget_line, or is found at the
 * next draw by comparing the line with the counts and the schedule copy kept from the last update.
 */
#include "schedule_list.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../bauer/vehikelbauer.h"
#include "../besch/skin_besch.h"
#include "../besch/skinverwaltung.h"
#include "../boden/wege/kanal.h"
#include "../boden/wege/maglev.h"
#include "../boden/wege/monorail.h"
#include "../boden/wege/narrowgauge.h"
#include "../boden/wege/runway.h"
#include "../boden/wege/schiene.h"
#include "../boden/wege/strasse.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/schedule.h"
#include "../dataobj/translator.h"
#include "../kolconvoi.h"
#include "../koldepot.h"
#include "../kolevent.h"
#include "../kolgraph16.h"
#include "../kolhalt.h"
#include "../kolline.h"
#include "../kollinemgmt.h"
#include "../kolwerkz.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/cbuffer.h"
#include "../utils/kolstring.h"
#include "../vehicle/kolvehikel.h"
#include "gui_convoiinfo.h"
#include "halt_list_stats.h"
#include "kolwin.h"
#include "line_item.h"
#include "line_management_gui.h"
#include "reliefkarte.h"

uint8 schedule_list_gui_t::tab_line_types[schedule_list_gui_t::TABS] = {};
uint8 schedule_list_gui_t::max_idx = 0;
// Indexed by line type and not by tab position, so an entry keeps its meaning when a later window
// has other tabs. A type used as index must stay below TABS.
linehandle_t schedule_list_gui_t::remembered_lines[schedule_list_gui_t::TABS];
uint8 schedule_list_gui_t::remembered_line_type = 0;
uint8 schedule_list_gui_t::statics_player = 17;

namespace {

constexpr sint16 W = GUI_BUTTON_WIDTH;
constexpr sint16 H = GUI_BUTTON_HEIGHT;
constexpr sint16 S = GUI_H_SPACE;
constexpr sint16 T = GUI_TITLEBAR_HEIGHT;

// One chart curve and its toggle button. The same index is used in curves, in curve_buttons and in
// the chart, so a new entry needs CURVES raised, which also changes what rdwr saves.
struct curve_t
{
	char const* text;
	int statistic;
	bool money;
	uint8 colour;
};

curve_t const curves[schedule_list_gui_t::CURVES] = {
	{ "Free Capacity", kolline_t::LINE_CAPACITY, false, 157 },
	{ "Transported", kolline_t::LINE_TRANSPORTED_GOODS, false, 171 },
	{ "Revenue", kolline_t::LINE_REVENUE, true, 142 },
	{ "Operation", kolline_t::LINE_OPERATIONS, true, 132 },
	{ "Profit", kolline_t::LINE_PROFIT, true, 6 },
	{ "Convoys", kolline_t::LINE_CONVOIS, false, 55 },
	{ "Distance", kolline_t::LINE_DISTANCE, false, 87 },
	{ "Maxspeed", kolline_t::LINE_MAXSPEED, false, 53 },
};

struct type_tab_t
{
	char const* key;
	// Address of the skin pointer, not the pointer itself: it is followed when the constructor
	// makes the tab, so a skin set after this table was built is still found.
	skin_besch_t const* const* skin;
	uint8 line_type;
	bool (*present)();
};

// The order here is the order of the tabs after All. With all eight present max_idx reaches 9,
// which is TABS, so another entry needs TABS raised.
type_tab_t const type_tabs[] = {
	{ "Maglev", &skinverwaltung_t::optional_maglev_stop, kolline_t::maglevline, [] { return maglev_t::default_besch != nullptr; } },
	{ "Monorail", &skinverwaltung_t::optional_monorail_stop, kolline_t::monorailline,
	  [] { return monorail_t::default_besch != nullptr; } },
	{ "Train", &skinverwaltung_t::optional_train_stop, kolline_t::trainline, [] { return schiene_t::default_besch != nullptr; } },
	{ "Narrowgauge", &skinverwaltung_t::optional_narrowgauge_stop, kolline_t::narrowgaugeline,
	  [] { return narrowgauge_t::default_besch != nullptr; } },
	{ "Tram", &skinverwaltung_t::optional_tram_stop, kolline_t::tramline,
	  [] { return !vehikelbauer_t::get_vehicle_list(tram_wt).empty(); } },
	{ "Truck", &skinverwaltung_t::optional_car_stop, kolline_t::truckline, [] { return strasse_t::default_besch != nullptr; } },
	{ "Ship", &skinverwaltung_t::optional_ship_stop, kolline_t::shipline,
	  [] { return !vehikelbauer_t::get_vehicle_list(water_wt).empty(); } },
	{ "Air", &skinverwaltung_t::optional_air_stop, kolline_t::airline, [] { return runway_t::default_besch != nullptr; } },
};

// The digits at text as a number; a longer run than an int holds counts as
// the largest, as the line manager sorts it (atoi would wrap it below the rest).
int digits_at(char const* text)
{
	long const n = strtol(text, nullptr, 10);
	return n > INT_MAX ? INT_MAX : (int)n;
}

// The number before a line name's text: "12 ..." or "(12) ...", else 0.
int number_of(char const* text)
{
	if (text[0] >= '0' && text[0] <= '9') {
		return digits_at(text);
	}
	// An empty name has no second character to look at.
	if (text[0] != 0 && text[1] >= '0' && text[1] <= '9') {
		// The first character is skipped whatever it is: "(12) Foo" is read from "12) Foo" on and
		// gives 12.
		return digits_at(text + 1);
	}
	return 0;
}

int draw_text(int x, int y, char const* text, uint8 colour)
{
	return display_text_proportional_len_clip(x, y, text, DT_DIRTY | DT_CLIP, colour, -1);
}

void copy_text(char* out, char const* text)
{
	// out must hold TEXT_SIZE bytes; a longer text is cut to 511 bytes and still ends with a zero.
	// Going through "%s" keeps a percent sign in a name plain text.
	snprintf(out, schedule_list_gui_t::TEXT_SIZE, "%s", text ? text : "");
}

} // namespace


void schedule_list_gui_t::reset_statics()
{
	for (linehandle_t& l : remembered_lines) {
		l = linehandle_t();
	}
	remembered_line_type = 0;
	statics_player = 17;
}


bool schedule_list_gui_t::compare_line_items(char const* const a, char const* const b)
{
	int const na = number_of(a);
	int const nb = number_of(b);
	if (na != nb) {
		return na < nb;
	}
	// "5 x" and "(5) x" both count as 5, so the text decides, and "(" sorts before "5". Without
	// this step names with equal numbers would have no fixed order.
	return strcmp(a, b) < 0;
}


schedule_list_gui_t::schedule_list_gui_t(spieler_t* const sp) :
	gui_frame_t(translator::translate("Line Management"), sp),
	player(sp),
	convoy_pane(&convoy_container),
	stop_pane(&stop_container),
	line_list(1)
{
	int const L = font_line_height;
	line_list.set_groesse(koord(3 * W, (sint16)(15 * L - 18)));
	line_list.set_highlight_color(player->get_player_color1() + 1);
	line_list.add_listener(this);

	// Has to happen before the tab is chosen below, or the window would open on the tab another
	// player chose.
	if (statics_player != player->get_player_nr()) {
		statics_player = player->get_player_nr();
		remembered_line_type = 0;
		for (linehandle_t& l : remembered_lines) {
			l = linehandle_t();
		}
	}

	tabs.set_pos(koord(11, 5));
	tabs.set_groesse(koord(3 * W, (sint16)(15 * L)));
	max_idx = 0;
	// The tabs are all given the same list component, so changing the tab means refilling that
	// list with build_line_list.
	tabs.append_tab(&line_list, translator::translate("All"));
	tab_line_types[max_idx++] = kolline_t::line;
	for (type_tab_t const& t : type_tabs) {
		if (!t.present()) {
			continue;
		}
		char const* const text = translator::translate(t.key);
		tabs.append_tab(&line_list, text, *t.skin, text);
		tab_line_types[max_idx++] = t.line_type;
	}
	tabs.add_listener(this);
	add_komponente(&tabs);

	sint16 const right = 3 * W + 15;
	name_input.set_pos(koord(right, (sint16)(15 * L + 14)));
	name_input.set_visible(false);
	name_input.add_listener(this);
	add_komponente(&name_input);
	load_bar.set_pos(koord(right, (sint16)(15 * L + 6)));
	load_bar.add_value(&load_percent, 140);
	load_bar.set_visible(false);
	add_komponente(&load_bar);

	convoy_container.set_groesse(koord(200, 40));
	convoy_pane.set_pos(koord(right, (sint16)(17 * L + 2 * H + 20)));
	convoy_pane.set_show_scroll_x(true);
	convoy_pane.set_scroll_amount_y(40);
	convoy_pane.set_visible(false);
	add_komponente(&convoy_pane);
	stop_container.set_groesse(koord(right, 28));
	stop_pane.set_pos(koord(0, (sint16)(15 * L + 2 * H + 9)));
	stop_pane.set_show_scroll_x(true);
	stop_pane.set_scroll_amount_y(28);
	stop_pane.set_visible(false);
	add_komponente(&stop_pane);

	filter_label.init("Line Filter", koord(11, (sint16)(15 * L + 9)), 240, ALIGN_LEFT);
	add_komponente(&filter_label);
	filter_input.set_pos(koord(W + 11, (sint16)(15 * L + 7)));
	filter_input.set_groesse(koord(2 * W, H));
	// The field edits filter_text in place; follow_filter notices a change by comparing it with
	// last_filter_text.
	filter_input.set_text(filter_text, TEXT_SIZE);
	filter_input.add_listener(this);
	add_komponente(&filter_input);

	sint16 const buttons_y = (sint16)(15 * L + H + 8);
	new_line_button.init(button_t::BT_ROUNDBOX, "New Line", koord(11, buttons_y), koord(W, H));
	update_line_button.init(button_t::BT_ROUNDBOX, "Update Line", koord(W + 11, buttons_y), koord(W, H));
	update_line_button.set_tooltip_text("Modify the selected line");
	update_line_button.disable();
	delete_line_button.init(button_t::BT_ROUNDBOX, "Delete Line", koord(2 * W + 11, buttons_y), koord(W, H));
	delete_line_button.set_tooltip_text("Delete the selected line (if without associated convois).");
	delete_line_button.disable();
	withdraw_button.init(button_t::BT_ROUNDBOX | button_t::BT_STATE, "Withdraw All",
	                     koord(right, (sint16)(15 * L + H + 16)), koord(W, H));
	withdraw_button.set_tooltip_text("Convoi is sold when all wagons are empty.");
	withdraw_button.set_visible(false);
	for (button_t* const b : { &new_line_button, &update_line_button, &delete_line_button, &withdraw_button }) {
		b->add_listener(this);
		add_komponente(b);
	}

	chart.set_pos(koord(3 * W + 65, 11));
	chart.set_dimension(12, 1000);
	chart.set_seed(0);
	chart.set_background_color(230);
	add_komponente(&chart);
	for (int i = 0; i < CURVES; i++) {
		button_t& b = curve_buttons[i];
		b.init(button_t::BT_BOX | button_t::BT_STATE, curves[i].text, koord(0, 0), koord(W, H));
		b.background_colour = curves[i].colour;
		b.add_listener(this);
		add_komponente(&b);
	}

	// Goes back to the tab and line remembered for this player. If no tab has the remembered type,
	// the window starts on All with no line shown.
	int chosen = 0;
	for (int k = 0; k < max_idx; k++) {
		if (tab_line_types[k] == remembered_line_type) {
			chosen = k;
			shown_line = remembered_line();
			break;
		}
	}
	remembered_line_type = tab_line_types[chosen];
	tabs.set_active_tab_index(chosen);
	// A new line needs a type, which the All tab at index 0 cannot give.
	if (chosen >= 1) {
		new_line_button.enable();
	}
	else {
		new_line_button.disable();
	}

	// name_text is still empty here, so the rename_line call inside sends nothing even when a
	// remembered line is shown.
	update_lineinfo(shown_line);

	set_min_windowsize(koord(488, 300));
	set_resizemode(RESIZE_BOTH);
	gui_frame_t::resize_by(koord(0, 0));
	gui_frame_t::resize_by(koord(0, 100));

	build_line_list(chosen);
}


schedule_list_gui_t::~schedule_list_gui_t()
{
	delete last_schedule;
	last_schedule = nullptr;
	rename_line();
	remove_convoy_rows();
	remove_stop_rows();
}


uint32 schedule_list_gui_t::get_rdwr_id()
{
	return MAGIC + player->get_player_nr();
}


void schedule_list_gui_t::remove_convoy_rows()
{
	// The window owns the rows. A row leaves the container before it is deleted, so the container
	// is not left with a pointer to it.
	for (gui_komponente_t* const row : convoy_rows) {
		convoy_container.remove_komponente(row);
		delete row;
	}
	convoy_rows.clear();
}


void schedule_list_gui_t::remove_stop_rows()
{
	for (gui_komponente_t* const row : stop_rows) {
		stop_container.remove_komponente(row);
		delete row;
	}
	stop_rows.clear();
}


int schedule_list_gui_t::active_type() const
{
	int const t = tabs.get_active_tab_index();
	return t >= 0 && t < max_idx ? tab_line_types[t] : 0;
}


void schedule_list_gui_t::show_minimap_route() const
{
	convoihandle_t first;
	if (shown_line.is_bound() && shown_line->count_convoys() > 0) {
		first = shown_line->get_convoy(0);
	}
	reliefkarte_t::get_karte()->set_convoi(first);
}


void schedule_list_gui_t::set_fenstergroesse(koord const size)
{
	gui_frame_t::set_fenstergroesse(size);
	int const L = font_line_height;
	koord const window = get_fenstergroesse();
	sint16 const client_h = (sint16)(window.y - T);
	sint16 const r = (sint16)(window.x - 3 * W - 15);
	// At least one, because the divisions below use it and a narrow window would give 0. With
	// three buttons to a row, (8 + 3 - 1) / 3 = 3 rows are needed.
	int const per_row = std::max(1, r / (W + S));
	int const rows = (CURVES + per_row - 1) / per_row;
	convoy_pane.set_groesse(koord(r, (sint16)(client_h - convoy_pane.get_pos().y)));
	stop_pane.set_groesse(koord(3 * W + 11, (sint16)(client_h - stop_pane.get_pos().y)));
	chart.set_groesse(koord((sint16)(r - 58), (sint16)(15 * L - (H + S) * rows - 25)));
	name_input.set_groesse(koord((sint16)(r - 8), 14));
	load_bar.set_groesse(koord((sint16)(r - 8), 4));
	for (int i = 0; i < CURVES; i++) {
		curve_buttons[i].set_pos(koord((sint16)(3 * W + 15 + (i % per_row) * (W + S)),
		                               (sint16)(15 * L - (H + S) * rows + 3 + (i / per_row) * (H + S))));
	}
}


// Makes line the one shown, or empties the window if the handle is unbound. It is also called with
// the line already shown, to refresh it. shown_line changes only near the end, because the rename
// at the start must still go to the old line.
void schedule_list_gui_t::update_lineinfo(linehandle_t const line)
{
	if (shown_line.is_bound()) {
		rename_line();  // a pending edit of the old line's name is sent
	}
	if (line.is_bound()) {
		convoy_pane.set_visible(true);
		stop_pane.set_visible(true);
		name_input.set_visible(true);
		load_bar.set_visible(true);

		remove_convoy_rows();
		uint32 const n = line->count_convoys();
		// Positions are 16 bits: the rows end with the last one that fits.
		uint32 const shown = (uint32)gui_komponente_t::rows_height(n, 40) / 40;
		// At 40 pixels a row, a sint16 has room for 32767 / 40 = 819 rows.
		for (uint32 i = 0; i < shown; i++) {
			gui_convoiinfo_t* const row = new gui_convoiinfo_t(line->get_convoy(i));
			row->set_pos(koord(0, (sint16)(40 * i)));
			row->set_groesse(koord(400, 40));
			convoy_container.add_komponente(row);
			convoy_rows.append(row);
		}
		convoy_container.set_groesse(koord(500, (sint16)(40 * shown)));

		// Delete and withdraw exclude each other: a line with convoys can have them withdrawn, a
		// line without any can be deleted.
		delete_line_button.disable();
		withdraw_button.disable();
		if (n > 0) {
			withdraw_button.enable();
		}
		else {
			delete_line_button.enable();
		}
		update_line_button.enable();
		withdraw_button.pressed = line->get_withdraw();

		remove_stop_rows();
		schedule_t const* const fpl = line->get_schedule();
		karte_t const* const welt = player->get_welt();
		sint16 k = 0;
		// Entries without a halt for this player are passed over, and k counts the rows made, so
		// they leave no gap: with halts at entries 0 and 2, the second row sits at y = 28. A halt
		// listed twice gets two rows.
		for (uint8 i = 0; fpl && welt && i < fpl->get_count(); i++) {
			halthandle_t const halt = haltestelle_t::lookup_halt_at(welt, (*fpl)[i].pos, player);
			if (!halt.is_bound()) {
				continue;
			}
			halt_list_stats_t* const row = new halt_list_stats_t(halt);
			row->set_pos(koord(0, (sint16)(28 * k)));
			row->set_groesse(koord(500, 28));
			stop_container.add_komponente(row);
			stop_rows.append(row);
			k++;
		}
		stop_container.set_groesse(koord(500, (sint16)(28 * k)));

		chart.remove_curves();
		for (int i = 0; i < CURVES; i++) {
			curve_t const& c = curves[i];
			// The curve is given the address of the line's own history, with MAX_LINE_COST as the
			// row width and the statistic as the column. It must not be drawn once the line is
			// gone, which is why charted_line is kept.
			chart.append_curve(c.colour, &line->get_finance_history()[0][0], kolline_t::MAX_LINE_COST, c.statistic,
			                   kolline_t::MAX_MONTHS, c.money ? 1 : 0, curve_buttons[i].pressed, true, c.money ? 2 : 0);
		}
		chart.set_visible(true);
		charted_line = line.get_rep();

		convoihandle_t const first = n > 0 ? line->get_convoy(0) : convoihandle_t();
		reliefkarte_t::get_karte()->set_convoi(first);

		// The copy and the count are what zeichnen compares the line with; left stale, they would
		// make it rebuild the window at each draw.
		delete last_schedule;
		last_schedule = fpl ? fpl->copy() : nullptr;
		last_convoy_count = (sint32)n;
	}
	else if (name_input.is_visible()) {
		remove_convoy_rows();
		name_input.set_visible(false);
		load_bar.set_visible(false);
		convoy_pane.set_visible(false);
		stop_pane.set_visible(false);
		line_list.set_selection(-1);
		delete_line_button.disable();
		update_line_button.disable();
		// The curves refer to the history of the line shown until now, so they are switched off
		// before its address is dropped.
		for (int i = 0; i < CURVES; i++) {
			chart.disable_curve((unsigned)i);
		}
		charted_line = nullptr;
		reliefkarte_t::get_karte()->set_convoi(convoihandle_t());
		delete last_schedule;
		last_schedule = nullptr;
		last_convoy_count = 0;
	}
	shown_line = line;
	withdraw_button.set_visible(line.is_bound());
	reset_line_name();
}


linehandle_t schedule_list_gui_t::remembered_line() const
{
	// A line deleted since leaves its id to a later line, perhaps another
	// player's or of another kind.
	linehandle_t const line = remembered_lines[remembered_line_type];
	// Type 0 accepts a line of whatever kind; another type must match the line's own.
	bool const ours = line.is_bound() && line->get_besitzer() == player &&
	                  (remembered_line_type == 0 || line->get_linetype() == remembered_line_type);
	return ours ? line : linehandle_t();
}


void schedule_list_gui_t::build_line_list(int const tab)
{
	int const offset = shown_line.is_bound() ? line_list.get_sb_offset() : 0;
	int selection = -1;
	kollinemgmt_t& mgmt = player->get_line_management();
	mgmt.sort_lines_by_name();
	line_list.clear_elements();
	int const type = tab >= 0 && tab < max_idx ? tab_line_types[tab] : 0;
	mgmt.fill_line_list(type, shown_lines);

	vector_tpl<line_scrollitem_t*> items;
	for (linehandle_t const line : shown_lines) {
		// strstr tells upper from lower case, so "bus" does not find "Bus 4". While the field is
		// empty, every name passes.
		if (line.is_bound() && strstr(line->get_name(), filter_text)) {
			items.append(new line_scrollitem_t(line));
		}
	}
	std::sort(items.begin(), items.end(), [](line_scrollitem_t* a, line_scrollitem_t* b) {
		return compare_line_items(a->get_text(), b->get_text());
	});
	for (line_scrollitem_t* const item : items) {
		// The index the entry is about to get. If the filter hides the shown line, selection stays
		// -1 and its details remain without a highlighted entry.
		if (item->get_line() == shown_line) {
			selection = line_list.get_count();
		}
		line_list.append_element(item);
	}
	line_list.set_sb_offset(offset);
	if (selection >= 0) {
		line_list.show_selection(selection);
	}
	last_line_count = (sint32)mgmt.get_line_count();
}


void schedule_list_gui_t::select_line(linehandle_t const line)
{
	update_lineinfo(line);
	if (!line.is_bound()) {
		return;
	}
	for (int t = 0; t < max_idx; t++) {
		if (tab_line_types[t] == line->get_linetype()) {
			tabs.set_active_tab_index(t);
			build_line_list(t);
			return;
		}
	}
}


void schedule_list_gui_t::update_data(linehandle_t const line)
{
	if (!line.is_bound()) {
		return;
	}
	int const type = active_type();
	if (type == 0 || type == line->get_linetype()) {
		build_line_list(tabs.get_active_tab_index());
	}
	if (shown_line.is_bound() && line.get_id() == shown_line.get_id()) {
		// The line's name replaces whatever stands in the field, an unfinished edit included.
		reset_line_name();
	}
}


// Sends the name in the field if it was edited. It runs when the field is confirmed, before the
// shown line changes and as the window is destroyed, so having nothing to send is a normal case.
void schedule_list_gui_t::rename_line()
{
	if (!shown_line.is_bound()) {
		return;
	}
	char const* const current = shown_line->get_name();
	// A name changed elsewhere since it was shown is not overwritten.
	if (name_text[0] == 0 || strcmp(name_text, current) == 0 || strcmp(last_name_text, current) != 0) {
		return;
	}
	cbuffer_t buf;
	buf.printf("l%u,%s", (unsigned)shown_line.get_id(), name_text);
	// If this fails, last_name_text keeps the old name and a later call can try again.
	if (!run_tool_once(player->get_welt(), wkz_rename_t::tool_id, buf.get_str(), shown_line->get_besitzer())) {
		return;
	}
	// Until the rename takes effect, last_name_text now differs from the line's name, and the
	// check above keeps the same edit from being sent twice.
	copy_text(last_name_text, name_text);
}


void schedule_list_gui_t::reset_line_name()
{
	if (!shown_line.is_bound()) {
		return;
	}
	copy_text(last_name_text, shown_line->get_name());
	copy_text(name_text, shown_line->get_name());
	name_input.set_text(name_text, TEXT_SIZE);
}


void schedule_list_gui_t::send_line_command(char const* const param) const
{
	run_tool_once(player->get_welt(), wkz_change_line_t::tool_id, param, player);
}


void schedule_list_gui_t::follow_filter()
{
	// Both zeichnen and the field's own action call this. Whichever comes first rebuilds the list,
	// and the copy made at the end lets the other return here.
	if (strcmp(filter_text, last_filter_text) == 0) {
		return;
	}
	build_line_list(tabs.get_active_tab_index());
	copy_text(last_filter_text, filter_text);
}


bool schedule_list_gui_t::action_triggered(gui_action_creator_t* const sender, value_t const value)
{
	// Has room to spare for the longest command below: two types of three digits make
	// "c,0,255,0,0|255|", 16 characters.
	char param[64];
	if (sender == &update_line_button) {
		if (shown_line.is_bound()) {
			// One editor per line: a second press raises it.
			sint32 const magic = line_management_gui_t::magic_of(shown_line);
			if (gui_frame_t* const open = win_find_magic(magic)) {
				win_raise(open, false);
			}
			else {
				line_management_gui_t* const editor = new line_management_gui_t(shown_line, player);
				if (win_open(editor, WIN_PLAIN, magic) < 0) {
					delete editor;
				}
			}
		}
	}
	else if (sender == &new_line_button) {
		int const t = tabs.get_active_tab_index();
		if (t >= 1 && t < max_idx) {
			// A tab of type 3 sends "c,0,3,0,0|3|".
			snprintf(param, sizeof(param), "c,0,%i,0,0|%i|", (int)tab_line_types[t], (int)tab_line_types[t]);
			send_line_command(param);
			depot_t::rebuild_all_window_lists();
		}
	}
	else if (sender == &delete_line_button) {
		if (shown_line.is_bound()) {
			snprintf(param, sizeof(param), "d,%i", (int)shown_line.get_id());
			send_line_command(param);
			depot_t::rebuild_all_window_lists();
		}
	}
	else if (sender == &withdraw_button) {
		withdraw_button.pressed = !withdraw_button.pressed;
		if (shown_line.is_bound()) {
			snprintf(param, sizeof(param), "w,%i,%i", (int)shown_line.get_id(), withdraw_button.pressed ? 1 : 0);
			send_line_command(param);
		}
	}
	else if (sender == &tabs) {
		int const t = tabs.get_active_tab_index();
		// Set before remembered_line is called, because that looks the line up by this type.
		remembered_line_type = t >= 0 && t < max_idx ? tab_line_types[t] : 0;
		update_lineinfo(remembered_line());
		build_line_list(t);
		if (t >= 1) {
			new_line_button.enable();
		}
		else {
			new_line_button.disable();
		}
	}
	else if (sender == &line_list) {
		auto* const item = dynamic_cast<line_scrollitem_t*>(line_list.get_element((int)value.number));
		update_lineinfo(item ? item->get_line() : linehandle_t());
		// Stored under the type of the tab, so coming back to the tab shows this line again.
		remembered_lines[remembered_line_type] = shown_line;
		build_line_list(tabs.get_active_tab_index());
	}
	else if (sender == &filter_input) {
		follow_filter();
	}
	else if (sender == &name_input) {
		rename_line();
	}
	else {
		for (int i = 0; i < CURVES; i++) {
			// Without a line shown the click changes nothing. The pressed state outlasts the line,
			// as update_lineinfo hands it to the curves of the next one.
			if (sender != &curve_buttons[i] || !shown_line.is_bound()) {
				continue;
			}
			curve_buttons[i].pressed = !curve_buttons[i].pressed;
			chart.set_curve_shown((unsigned)i, curve_buttons[i].pressed);
		}
	}
	return true;
}


bool schedule_list_gui_t::infowin_event(event_t const* const ev)
{
	// The route on the shared map follows this window: set when it opens or is raised with a line
	// shown, cleared when it closes.
	if (ev->event_class == EVC_WINDOW) {
		if (ev->event_code == WIN_CLOSE) {
			reliefkarte_t::get_karte()->set_convoi(convoihandle_t());
		}
		else if ((ev->event_code == WIN_OPEN || ev->event_code == WIN_TOP) && shown_line.is_bound()) {
			show_minimap_route();
		}
	}
	return gui_frame_t::infowin_event(ev);
}


void schedule_list_gui_t::forget_line(kolline_t const* const line)
{
	if (line == charted_line) {
		// Just a note for the next draw: the line is on its way out, so its address is compared
		// and nothing is read from it.
		charted_line_gone = true;
	}
}


void schedule_list_gui_t::zeichnen(koord const pos, koord const size)
{
	// A line deleted and another made in one step leave the count as it was;
	// the new line may even hold the deleted one's id (and its memory).
	bool const gone = charted_line_gone;
	if (gone) {
		// Dropped before select_line; otherwise update_lineinfo could take a new line with the
		// same id for the old one and send it the pending name.
		shown_line = linehandle_t();
		charted_line_gone = false;
	}
	if (gone || (sint32)player->get_line_management().get_line_count() != last_line_count) {
		select_line(shown_line);
	}
	// Checked at each draw, so the list follows while the user is typing.
	follow_filter();
	gui_frame_t::zeichnen(pos, size);
	if (!shown_line.is_bound()) {
		return;
	}
	karte_t const* const welt = player->get_welt();
	schedule_t const* const fpl = shown_line->get_schedule();
	// Finds changes made outside this window, such as a convoy joining the line, by comparing with
	// what update_lineinfo kept. An empty schedule by itself does not trigger a refresh.
	if ((fpl && !fpl->empty() && !fpl->equals_ignoring_depots(welt, last_schedule))
	    || (sint32)shown_line->count_convoys() != last_convoy_count) {
		update_lineinfo(shown_line);
	}
	// The clip area is shared by all drawing, so it is narrowed to the inside of the window, below
	// the title bar, and put back afterwards.
	clip_dimension const saved = display_get_clip_wh();
	display_set_clip_wh(pos.x + 1, pos.y + T, size.x - 2, size.y - T);
	display(pos);
	display_set_clip_wh(saved.x, saved.y, saved.w, saved.h);
}


void schedule_list_gui_t::display(koord const pos)
{
	int const L = font_line_height;
	int const x = pos.x + 3 * W + 15;
	int const y = pos.y + 15 * L + 2 * H + 34;

	// Summed afresh at each draw. Convoys in a depot are left out of both totals.
	capacity = load = 0;
	for (uint32 i = 0; i < shown_line->count_convoys(); i++) {
		convoihandle_t const cnv = shown_line->get_convoy(i);
		if (!cnv.is_bound() || cnv->in_depot()) {
			continue;
		}
		for (uint32 j = 0; j < cnv->get_vehikel_anzahl(); j++) {
			vehikel_t const* const v = cnv->get_vehikel((uint16)j);
			capacity += v->get_fracht_max();
			load += v->get_fracht_menge();
		}
	}
	// load_bar was given the address of this member. A load of 30 at a capacity of 120 gives 30 *
	// 100 / 120 = 25; without capacity the division is skipped.
	load_percent = capacity > 0 ? load * 100 / capacity : 0;

	char text[256];
	uint32 const n = shown_line->count_convoys();
	if (n <= 1) {
		snprintf(text, sizeof(text), "%s", translator::translate(n == 0 ? "no convois" : "1 convoi"));
	}
	else {
		snprintf(text, sizeof(text), translator::translate("%d convois"), (int)n);
	}
	int const w1 = draw_text(x, y, text, 240);

	int const w2 = draw_text(x, y + L, translator::translate("Gewinn"), 240);
	sint64 const profit = shown_line->get_finance_history(0, kolline_t::LINE_PROFIT);
	char money[64];
	money_to_string(money, (double)profit / 100.0, true);
	int const w3 = w2 + draw_text(x + w2, y + L, money, profit < 0 ? 131 : 240);

	if (capacity > 0) {
		// The second column starts in the middle of the right-hand area, or further right if the
		// convoy count or the profit would reach past that.
		int const d = std::max((int)(get_fenstergroesse().x - 3 * W - 15) / 2, std::max(w3, w1));
		char number[32];
		number_to_string(number, (double)capacity, 2);
		snprintf(text, sizeof(text), translator::translate("Capacity: %s\nLoad: %d (%d%%)"), number, (int)load,
		         (int)load_percent);
		display_multiline_text(x + d, y, text, 240);
	}
}


void schedule_list_gui_t::rdwr(loadsave_t* const file)
{
	koord size = get_fenstergroesse();
	// Size, line and offsets are read into local copies, so after a failed read the window keeps
	// its own.
	sint32 offsets[4] = { convoy_pane.get_scroll_offset_x(), convoy_pane.get_scroll_offset_y(),
		                  stop_pane.get_scroll_offset_x(), stop_pane.get_scroll_offset_y() };
	linehandle_t line = shown_line;
	size.rdwr(file);
	kolline_t::rdwr_line_handle(file, line);
	// Read straight into the buttons, and before select_line, which passes the pressed states to
	// the curves.
	for (button_t& b : curve_buttons) {
		file->rdwr_bool(b.pressed);
	}
	for (sint32& o : offsets) {
		file->rdwr_i32(o);
	}
	if (file->is_saving() || file->is_error()) {
		return;
	}
	select_line(line);
	set_fenstergroesse(size);
	gui_frame_t::resize_by(koord(0, 0));
	// The offsets come last, when the panes have their rows and their size.
	convoy_pane.set_scroll_offsets(offsets[0], offsets[1]);
	stop_pane.set_scroll_offsets(offsets[2], offsets[3]);
}


void schedule_list_gui_t::skip_record(loadsave_t* const file)
{
	// Must read the same fields in the same order as rdwr, with its eight button states and four
	// offsets, or whatever follows in the file would be read from the wrong place.
	koord size;
	linehandle_t line;
	size.rdwr(file);
	kolline_t::rdwr_line_handle(file, line);
	for (int i = 0; i < CURVES; i++) {
		bool pressed = false;
		file->rdwr_bool(pressed);
	}
	for (int i = 0; i < 4; i++) {
		sint32 o = 0;
		file->rdwr_i32(o);
	}
}
