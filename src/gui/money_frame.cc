/*
 * Shows a company's finances as a table, two charts and a headquarters corner. At each draw
 * zeichnen copies the owner's histories into shown_year and shown_month, and the value texts, the
 * warning and the curves are all taken from these copies. The rows table ties everything together:
 * its index is also the number of a row's button, its curve in both charts and its bit in
 * chart_mask. The constructor builds the children in parts, and the update methods afterwards only
 * change their contents. Which curves are shown is kept per player number, outside the window.
 */
#include "money_frame.h"

#include <cstdio>
#include <cstring>

#include "../bauer/hausbauer.h"
#include "../boden/grund.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/scenario.h"
#include "../dataobj/settings.h"
#include "../dataobj/translator.h"
#include "../kolgraph16_text.h"
#include "../kolmenu.h"
#include "../kolwerkz.h"
#include "../kolworld.h"
#include "../player/ai.h"
#include "../player/spieler.h"
#include "../utils/cbuffer.h"
#include "../utils/kolstring.h"
#include "../utils/month_count.h"
#include "ai_option.h"
#include "kolwin.h"

// One mask per player number modulo 16, bit i for row i. Being static, it outlives the window, and
// the next one for that player opens with the same curves.
uint32 money_frame_t::chart_mask[16] = {};

namespace {

struct row_t
{
	char const* text;
	int cost_type;
	uint8 colour;
	sint16 y;
};

// The accounts in the order of their rows, curves and mask bits.
row_t const rows[money_frame_t::ROWS] = {
	{ "Revenue", spieler_t::COST_INCOME, 142, 30 },
	{ "Operation", spieler_t::COST_VEHICLE_RUN, 132, 44 },
	{ "Maintenance", spieler_t::COST_MAINTENANCE, 134, 58 },
	{ "Road toll", spieler_t::COST_WAY_TOLLS, 157, 72 },
	{ "Powerlines", spieler_t::COST_POWERLINES, 46, 86 },
	{ "Ops Profit", spieler_t::COST_OPERATING_PROFIT, 87, 100 },
	{ "New Vehicles", spieler_t::COST_NEW_VEHICLE, 79, 114 },
	{ "Construction_Btn", spieler_t::COST_CONSTRUCTION, 110, 128 },
	{ "Gross Profit", spieler_t::COST_PROFIT, 6, 142 },
	{ "Transported", spieler_t::COST_TRANSPORTED, 171, 156 },
	{ "Cash", spieler_t::COST_CASH, 52, 100 },
	{ "Assets", spieler_t::COST_ASSETS, 63, 114 },
	{ "Margin (%)", spieler_t::COST_MARGIN, 175, 128 },
	{ "Net Wealth", spieler_t::COST_NETWEALTH, 95, 142 },
};

// These two are indexes into rows and must follow when its order changes: they select the number
// format, and the first also the alignment and chart type.
constexpr int TRANSPORTED_ROW = 9;
constexpr int MARGIN_ROW = 12;
constexpr int HEADQUARTER_TOOL = 27;

uint8 sign_colour(sint64 v) { return v < 0 ? 131 : v == 0 ? 171 : 240; }

// A count in the money format without decimals and currency sign.
void format_count(char* out, size_t size, sint64 count)
{
	money_to_string(out, size, (double)count, false);
	size_t const len = strlen(out);
	if (len > 0 && out[len - 1] == '$') {
		out[len - 1] = 0;
	}
}

void format_margin(char* out, size_t size, sint64 hundredths)
{
	// 1250 hundredths are written as the amount 12.5, then the last character, where the money
	// format has its currency sign, becomes a percent sign.
	money_to_string(out, size, (double)hundredths / 100.0, true);
	size_t const len = strlen(out);
	if (len > 0) {
		out[len - 1] = '%';
	}
}

// A translated format, or its key when the translation asks for other values.
char const* checked_format(char const* key)
{
	char const* const text = translator::translate(key);
	// The result is used as a format for snprintf, so a translation with other placeholders would
	// read arguments that were not passed.
	return cbuffer_t::check_format_strings(key, text) ? text : key;
}

werkzeug_t* headquarter_tool()
{
	// Null as long as the tool list has no entry 27, so callers have to test the result.
	return werkzeug_t::general_tool.get_count() > HEADQUARTER_TOOL ? werkzeug_t::general_tool[HEADQUARTER_TOOL] : nullptr;
}

bool scenario_shown(spieler_t const* sp)
{
	karte_t* const welt = sp->get_welt();
	return sp->get_player_nr() != 1 && welt->get_scenario() && welt->get_scenario()->active();
}

}  // namespace


money_frame_t::money_frame_t(spieler_t* const player) :
	gui_frame_t(translator::translate("Finanzen"), player),
	owner(player),
	headquarter_view(player->get_welt(), koord3d::invalid, koord(120, 64))
{
	title_text[0] = 0;
	memset(value_texts, 0, sizeof(value_texts));
	maintenance_text[0] = 0;
	warning_text[0] = 0;
	karte_t* const welt = owner->get_welt();
	if (owner != welt->get_spieler(0)) {
		snprintf(title_text, sizeof(title_text), checked_format("Finances of %s"), owner->get_name());
		set_name(title_text);
	}
	// Fills the copies first, before labels and charts are tied to them.
	take_history();
	build_labels();
	build_charts();
	period_tabs.append_tab(&year_tab, translator::translate("Years"));
	period_tabs.append_tab(&month_tab, translator::translate("Months"));
	period_tabs.set_pos(koord(0, font_line_height - 2));
	period_tabs.set_groesse(koord(332, 18));
	add_komponente(&period_tabs);
	build_headquarter();
	build_row_buttons();
	uint32 const mask = chart_mask[owner->get_player_nr() % 16];
	for (int i = 0; i < ROWS; i++) {
		// Needs the charts from build_charts: the curves are appended there, and only here does
		// the stored mask decide which are shown.
		set_curve_shown(i, (mask >> i) & 1);
	}
	set_fenstergroesse(koord(582, 340));
}


void money_frame_t::build_labels()
{
	period_label.init("This Year", koord(232, 16), 215, ALIGN_RIGHT);
	previous_label.init("Last Year", koord(332, 16), 215, ALIGN_RIGHT);
	add_komponente(&period_label);
	add_komponente(&previous_label);
	for (int i = 0; i < ROWS; i++) {
		// Table rows own two neighbouring labels, for the current and the previous period, and the
		// other rows own one each behind them. Row 3 has labels 6 and 7; with 10 table rows, row
		// 10 has label 20. update_values computes the same index, and value_texts is indexed
		// alike.
		gui_label_t* const now = &value_labels[i < TABLE_ROWS ? 2 * i : TABLE_ROWS + i];
		now->set_color(215);
		now->set_text_pointer(value_texts[now - value_labels]);
		if (i >= TABLE_ROWS) {
			now->set_align(ALIGN_MONEY);
			now->set_pos(koord(542, rows[i].y));
			add_komponente(now);
			continue;
		}
		gui_label_t* const before = now + 1;
		before->set_color(215);
		before->set_text_pointer(value_texts[before - value_labels]);
		// The transported amount is a count without decimals, so it is aligned right, at an anchor
		// 19 further right than that of the money values.
		bool const count = i == TRANSPORTED_ROW;
		now->set_align(count ? ALIGN_RIGHT : ALIGN_MONEY);
		before->set_align(count ? ALIGN_RIGHT : ALIGN_MONEY);
		now->set_pos(koord(count ? 226 : 207, rows[i].y));
		before->set_pos(koord(count ? 326 : 307, rows[i].y));
		add_komponente(now);
		add_komponente(before);
	}
	summary_label.init("This Year", koord(567, 84), 215, ALIGN_RIGHT);
	add_komponente(&summary_label);
	month_label.init("This Month", koord(432, 42), 215, ALIGN_RIGHT);
	add_komponente(&month_label);
	maintenance_label.set_text_pointer(maintenance_text);
	maintenance_label.set_pos(koord(407, 58));
	maintenance_label.set_align(ALIGN_MONEY);
	maintenance_label.set_color(131);
	add_komponente(&maintenance_label);
	warning_label.set_text_pointer(warning_text);
	warning_label.set_pos(koord(347, 156));
	warning_label.set_color(171);
	add_komponente(&warning_label);
	if (scenario_shown(owner)) {
		scenario_t* const scenario = owner->get_welt()->get_scenario();
		// The texts are brought up to date before the pointer to the description is taken.
		scenario->update_texts();
		scenario_label.set_color(240);
		scenario_label.set_text_pointer(scenario->get_short_description());
		scenario_label.set_pos(koord(10, 1));
		add_komponente(&scenario_label);
	}
}


void money_frame_t::build_charts()
{
	karte_t* const welt = owner->get_welt();
	gui_chart_t* const charts[2] = { &year_chart, &month_chart };
	for (int c = 0; c < 2; c++) {
		gui_chart_t& chart = *charts[c];
		chart.set_pos(koord(105, 181));
		chart.set_groesse(koord(455, 120));
		chart.set_dimension(12, 10000);
		chart.set_seed(c == 0 ? welt->get_last_year() : 0);
		chart.set_background_color(230);
		// The charts are given the address of the window's own copies, so each take_history renews
		// the curves without appending them again. A curve reads 12 periods, from one to the next
		// MAX_PLAYER_COST values further on, starting at its cost_type.
		sint64 const* const history = c == 0 ? &shown_year[0][0] : &shown_month[0][0];
		for (int i = 0; i < ROWS; i++) {
			bool const money = i != TRANSPORTED_ROW;
			chart.append_curve(rows[i].colour, history, spieler_t::MAX_PLAYER_COST, rows[i].cost_type, 12, money ? 1 : 0,
				false, true, money ? 2 : 0);
		}
		add_komponente(&chart);
	}
	// Both charts lie on the same spot, so just one may be visible at a time.
	month_chart.set_visible(false);
}


void money_frame_t::build_headquarter()
{
	shown_headquarter_level = owner->get_headquarter_level();
	shown_headquarter_pos = owner->get_headquarter_pos();
	headquarter_tooltip[0] = 0;
	karte_t* const welt = owner->get_welt();
	// An AI id other than 1 means a computer player, whose button opens the AI's options instead
	// of building.
	if (owner->get_ai_id() != 1) {
		headquarter_button.init(button_t::BT_BOX, "Configure AI", koord(450, 0), koord(120, 14));
		headquarter_button.add_listener(this);
		headquarter_button.set_tooltip_text("Configure AI setttings");
		add_komponente(&headquarter_button);
		headquarter_added = true;
	}
	else if (shown_headquarter_level >= 1 || hausbauer_t::find_headquarter(0, welt->get_timeline_year_month())) {
		headquarter_button.init(button_t::BT_BOX, shown_headquarter_pos == koord::invalid ? "build HQ" : "upgrade HQ",
			koord(450, 0), koord(120, 14));
		headquarter_button.add_listener(this);
		// Starts disabled; refresh_headquarter_tooltip enables it if the tool has a tooltip for
		// this owner. A human player without a headquarters, and with none to be found for the
		// current date, gets no button at all.
		headquarter_button.disable();
		refresh_headquarter_tooltip();
		add_komponente(&headquarter_button);
		headquarter_added = true;
	}
	place_headquarter_view();
	headquarter_view.set_pos(koord(450, 14));
	add_komponente(&headquarter_view);
}


void money_frame_t::place_headquarter_view()
{
	if (shown_headquarter_pos == koord::invalid) {
		return;
	}
	// Where the lookup finds no ground the view keeps its former location.
	if (grund_t* const gr = owner->get_welt()->lookup_kartenboden(shown_headquarter_pos)) {
		headquarter_view.set_location(gr->get_pos());
	}
}


// The tool's tooltip decides whether there is a headquarters to build.
void money_frame_t::refresh_headquarter_tooltip()
{
	werkzeug_t* const tool = headquarter_tool();
	char const* const tip = tool ? tool->get_tooltip(owner) : nullptr;
	if (tip == nullptr) {
		headquarter_tooltip[0] = 0;
		headquarter_button.set_tooltip_text(nullptr);
		return;
	}
	// The copy also serves as a flag: for the active player, update_headquarter enables the button
	// only while headquarter_tooltip is not empty.
	strncpy_terminated(headquarter_tooltip, tip, sizeof(headquarter_tooltip));
	headquarter_button.set_tooltip_text(headquarter_tooltip);
	headquarter_button.enable();
}


void money_frame_t::build_row_buttons()
{
	for (int i = 0; i < ROWS; i++) {
		// The rows outside the table form a second column that starts further down: with 10 table
		// rows, row 10 is at y 98, level with row 5 at 28 + 70. The values in rows[i].y lie 2
		// lower than the buttons.
		koord const pos = i < TABLE_ROWS ? koord(12, 28 + 14 * i) : koord(347, 14 * i - 42);
		row_buttons[i].init(button_t::BT_BOX, rows[i].text, pos, koord(120, 14));
		row_buttons[i].background_colour = rows[i].colour;
		row_buttons[i].add_listener(this);
		add_komponente(&row_buttons[i]);
	}
}


// Switches the curve in both charts, so that the choice holds when the period tab changes.
// chart_mask is left to the caller.
void money_frame_t::set_curve_shown(int const i, bool const shown)
{
	if (shown) {
		year_chart.enable_curve((unsigned)i);
		month_chart.enable_curve((unsigned)i);
	}
	else {
		year_chart.disable_curve((unsigned)i);
		month_chart.disable_curve((unsigned)i);
	}
}


uint32 money_frame_t::get_rdwr_id()
{
	// The player number makes the id differ between the finance windows of different companies.
	return FIRST_MAGIC + owner->get_player_nr();
}


void money_frame_t::rdwr(loadsave_t* const file)
{
	// A reference into the shared masks: loading writes the stored choice straight into
	// chart_mask, and the curves are then set from it.
	uint32& mask = chart_mask[owner->get_player_nr() % 16];
	bool months = month_chart.is_visible();
	file->rdwr_bool(months);
	file->rdwr_i32(mask);
	if (file->is_saving()) {
		return;
	}
	for (int i = 0; i < ROWS; i++) {
		set_curve_shown(i, (mask >> i) & 1);
	}
	// The tab has to be set along with the charts, since zeichnen sets their visibility again from
	// the active tab.
	period_tabs.set_active_tab_index(months ? 1 : 0);
	year_chart.set_visible(!months);
	month_chart.set_visible(months);
}


void money_frame_t::skip_record(loadsave_t* const file)
{
	// Reads the same fields in the same order as rdwr, so that the file stands at the next record.
	// A field added there must be added here too.
	bool months = false;
	uint32 mask = 0;
	file->rdwr_bool(months);
	file->rdwr_i32(mask);
}


void money_frame_t::reset_chart_masks()
{
	memset(chart_mask, 0, sizeof(chart_mask));
}


sint64 money_frame_t::scale_maintenance(sint64 const maintenance, uint32 const shift)
{
	uint32 const s = shift > 31 ? 31 : shift;  // a month has 32-bit ticks
	if (s >= 18) {
		// A shift of 18 leaves the amount as it is, and each step above doubles it: 1000 at shift
		// 20 gives 4000. The product is used because shifting a negative amount to the left is
		// undefined before C++20.
		return maintenance * ((sint64)1 << (s - 18));
	}
	// Each step below 18 halves the amount: 1000 at shift 16 gives 250.
	return maintenance >> (18 - s);
}


void money_frame_t::take_history()
{
	// Copies are needed because derive_finance_row writes into the row of the running period, and
	// the owner's own history must not change by being looked at. Both source arrays must be at
	// least as large as the copies.
	memcpy(shown_year, owner->get_finance_history_year(), sizeof(shown_year));
	memcpy(shown_month, owner->get_finance_history_month(), sizeof(shown_month));
	spieler_t::derive_finance_row(shown_year[0], owner->get_konto());
	spieler_t::derive_finance_row(shown_month[0], owner->get_konto());
}


void money_frame_t::update_values(sint64 const (*history)[19])
{
	for (int i = 0; i < ROWS; i++) {
		int const periods = i < TABLE_ROWS ? 2 : 1;
		for (int p = 0; p < periods; p++) {
			// Must match the label index in build_labels, or values would appear beside the wrong
			// account.
			int const index = i < TABLE_ROWS ? 2 * i + p : TABLE_ROWS + i;
			sint64 const v = history[p][rows[i].cost_type];
			char* const out = value_texts[index];
			if (i == TRANSPORTED_ROW) {
				format_count(out, sizeof(value_texts[0]), v);
			}
			else if (i == MARGIN_ROW) {
				format_margin(out, sizeof(value_texts[0]), v);
			}
			else {
				// Amounts are kept in hundredths: 12345 is shown as 123.45.
				money_to_string(out, sizeof(value_texts[0]), (double)v / 100.0, true);
			}
			value_labels[index].set_text_pointer(out);
			value_labels[index].set_color(sign_colour(v));
		}
	}
}


void money_frame_t::update_maintenance()
{
	karte_t* const welt = owner->get_welt();
	sint64 const sum = owner->get_maintenance();
	// The owner's sum is converted to the length of a month in this world before it is shown.
	sint64 const month = scale_maintenance(sum, welt->get_ticks_per_world_month_shift());
	money_to_string(maintenance_text, (double)month / 100.0, true);
	maintenance_label.set_text_pointer(maintenance_text);
	maintenance_label.set_color(sum < 0 ? 131 : 240);
}


// Bankruptcy before low wealth before the loan; a scenario's result above all.
void money_frame_t::update_warning()
{
	karte_t* const welt = owner->get_welt();
	if (scenario_shown(owner)) {
		sint32 const c = welt->get_scenario()->player_completion(owner->get_player_nr());
		// A negative completion means that the scenario is lost; other values are shown as a
		// percentage.
		if (c < 0) {
			snprintf(warning_text, sizeof(warning_text), "%s", translator::translate("Scenario lost!"));
		}
		else {
			snprintf(warning_text, sizeof(warning_text), checked_format("Scenario complete: %i%%"), c);
		}
		warning_label.set_color(240);
		warning_label.set_text_pointer(warning_text);
		return;
	}
	// Read from the copy, so take_history has to run before this method.
	sint64 const wealth = shown_year[0][spieler_t::COST_NETWEALTH];
	// The starting money depends on the year, so the threshold is taken for the current one.
	sint64 const start = welt->get_settings().get_starting_money((sint16)year_of_month_count(welt->get_current_month()));
	// Stays empty when none of the cases below applies, which clears an earlier warning.
	warning_text[0] = 0;
	if (wealth < 0) {
		snprintf(warning_text, sizeof(warning_text), "%s", translator::translate("Company bankrupt"));
		warning_label.set_color(131);
	}
	else if (spieler_t::is_below_a_tenth(wealth, start)) {
		snprintf(warning_text, sizeof(warning_text), "%s", translator::translate("Net wealth near zero"));
		warning_label.set_color(131);
	}
	else if (owner->get_konto_ueberzogen() != 0) {
		snprintf(warning_text, sizeof(warning_text), checked_format("On loan since %i month(s)"), owner->get_konto_ueberzogen());
		warning_label.set_color(171);
	}
	warning_label.set_text_pointer(warning_text);
}


void money_frame_t::update_headquarter()
{
	karte_t* const welt = owner->get_welt();
	sint16 const level = owner->get_headquarter_level();
	koord const pos = owner->get_headquarter_pos();
	bool const human = owner->get_ai_id() == 1;
	// Disabled first and enabled again only in the cases that allow a click: a computer player, or
	// the active human player while the tool offers a tooltip. The finances of another human
	// company can be read, but its headquarters cannot be built from here.
	headquarter_button.disable();
	if (!human) {
		headquarter_button.set_tooltip_text("Configure AI setttings");
		headquarter_button.set_text("Configure AI");
		headquarter_button.enable();
	}
	else if (owner != welt->get_active_player()) {
		headquarter_button.set_tooltip_text(nullptr);
	}
	else {
		// The tool is asked again only after a change of level, so this comparison must come
		// before shown_headquarter_level is renewed below.
		if (level != shown_headquarter_level) {
			refresh_headquarter_tooltip();
		}
		if (headquarter_tooltip[0] != 0) {
			headquarter_button.enable();
		}
		else {
			headquarter_button.disable();
		}
	}
	if (level == shown_headquarter_level && pos == shown_headquarter_pos) {
		return;
	}
	if (human) {
		headquarter_button.set_text(pos == koord::invalid ? "build HQ" : "upgrade HQ");
	}
	// The view is taken out first and comes back only if there is a place to show, so a company
	// that lost its headquarters has no stale view.
	remove_komponente(&headquarter_view);
	shown_headquarter_level = level;
	shown_headquarter_pos = pos;
	if (pos != koord::invalid) {
		place_headquarter_view();
		add_komponente(&headquarter_view);
	}
}


void money_frame_t::zeichnen(koord const pos, koord const size)
{
	// Must come first: the values, the warning and the curves below read the copies it fills.
	take_history();
	bool const months = period_tabs.get_active_tab_index() == 1;
	year_chart.set_visible(!months);
	month_chart.set_visible(months);
	period_label.set_translated_text(months ? "This Month" : "This Year");
	previous_label.set_translated_text(months ? "Last Month" : "Last Year");
	summary_label.set_translated_text("This Year");
	update_values(months ? shown_month : shown_year);
	update_maintenance();
	update_warning();
	// Taken afresh at every draw: another window may have noticed a change
	// of the text first, and the text it replaced is gone.
	char const* const description = scenario_shown(owner) ? static_cast<char const*>(owner->get_welt()->get_scenario()->get_short_description()) : nullptr;
	scenario_label.set_text_pointer(description);
	update_headquarter();
	uint32 const mask = chart_mask[owner->get_player_nr() % 16];
	for (int i = 0; i < ROWS; i++) {
		// Set from the mask at every draw, so the buttons also follow a mask that was loaded or
		// changed through another window.
		row_buttons[i].pressed = (mask >> i) & 1;
	}
	year_chart.set_seed(owner->get_welt()->get_last_year());
	// Comes last, because it draws the children whose texts and states were set above.
	gui_frame_t::zeichnen(pos, size);
}


bool money_frame_t::action_triggered(gui_action_creator_t* const sender, value_t)
{
	if (sender == &headquarter_button) {
		if (owner->get_ai_id() == 1) {
			if (werkzeug_t* const tool = headquarter_tool()) {
				owner->get_welt()->set_werkzeug(tool, owner);
			}
		}
		else if (ai_t* const ai = dynamic_cast<ai_t*>(owner)) {
			ai_option_t* const window = new ai_option_t(ai);
			// A negative result means that the window was not opened, so it still has to be
			// deleted here.
			if (win_open(window, WIN_PLAIN, ai_option_t::MAGIC_BASE + owner->get_player_nr()) < 0) {
				delete window;
			}
		}
		return true;
	}
	for (int i = 0; i < ROWS; i++) {
		if (sender == &row_buttons[i]) {
			uint32& mask = chart_mask[owner->get_player_nr() % 16];
			// Flips just the bit of this row: with mask 5, a click on row 2 leaves 1 and hides
			// that curve in both charts.
			mask ^= 1u << i;
			set_curve_shown(i, (mask >> i) & 1);
			return true;
		}
	}
	// The period tabs have no listener here; zeichnen asks for the active tab at the next draw
	// instead.
	return false;
}
