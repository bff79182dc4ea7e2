/*
 * Shows one convoy in a window with its name, a map view, status lines, bars, a chart of its
 * history and its freight. The constructor creates the components, set_fenstergroesse() places
 * those that depend on the window size, and zeichnen() refreshes buttons, bar values and freight
 * text before it draws the status lines on top. Renaming, schedule changes and the no-load switch
 * are sent as tool commands, while the freight order is set on the convoy directly. The convoy can
 * vanish while the window is open, so the handle is tested before use. Loading a game goes through
 * an empty placeholder window, which rdwr() replaces with a real one.
 */
#include "convoi_info.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "../boden/grund.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/route.h"
#include "../dataobj/schedule.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../besch/vehikel_besch.h"
#include "../kolconvoi.h"
#include "../koldepot.h"
#include "../kolgraph16_images.h"
#include "../kolgraph16_prims.h"
#include "../kolgraph16_text.h"
#include "../kolline.h"
#include "../kolmenu.h"
#include "../kolwerkz.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/kolstring.h"
#include "../utils/log.h"
#include "../vehicle/kolvehikel.h"
#include "components/scrollbar.h"
#include "convoi_detail.h"
#include "fahrplan_gui.h"
#include "kolwin.h"
#include "news_sink.h"

// Shared by all these windows and true only while go_home() runs. Meanwhile the go home and no
// load buttons do nothing.
bool convoi_info_t::depot_search = false;
// The index is the sort mode that is given to the convoy and written to the saved game, so the
// order of the names must not change.
char const* const convoi_info_t::sort_names[convoi_info_t::SORT_MODES] = { "Zielort", "via", "via Menge", "Menge" };

namespace {

// Describes one curve together with its button. The position in the table is also the index into
// curve_buttons and the bit in the mask that rdwr() saves, so moving an entry would switch on the
// wrong curves in old games.
struct curve_kind_t
{
	char const* key;
	uint8 colour;
	bool money;
};

// Curve i shows column i of the convoy's monthly history.
curve_kind_t const curves[convoi_info_t::CURVES] = {
	{ "Free Capacity", 157, false }, { "Transported", 171, false }, { "Revenue", 142, true },
	{ "Operation", 132, true },      { "Profit", 6, true },         { "Distance", 87, false },
	{ "Maxspeed", 53, false },
};

// With 128-pixel tiles the view is 128 by 112. The lower limits of 64 and 56 are the same
// proportion for a 64-pixel tile.
sint16 view_width() { return std::max<sint16>(64, base_tile_raster_width); }
sint16 view_height() { return std::max<sint16>(56, (sint16)(base_tile_raster_width * 7 / 8)); }

sint16 window_width()
{
	// Three button columns, then a last one wide enough for either a button or the map view.
	return 3 * (GUI_BUTTON_WIDTH + GUI_H_SPACE) + GUI_MARGIN_LEFT + std::max<sint16>(GUI_BUTTON_WIDTH, view_width())
	       + GUI_MARGIN_RIGHT;
}

sint16 scrollbar_thickness()
{
	scrollbar_t const probe(scrollbar_t::vertical);  // takes the thickness from the skin
	return scrollbar_t::bar_thickness;
}

// Internal speed units to quarter km/h, rounded as the convoy's own display does.
sint32 quarter_kmh(sint32 speed) { return (speed * 320 + 511) >> 10; }

// Composes the weight and destination lines; lives to the end of the program.
cbuffer_t& line_buffer()
{
	// There is one buffer for all callers: each call empties it, so text from an earlier call must
	// be drawn before the next one.
	static cbuffer_t buf;
	buf.clear();
	return buf;
}

// Returns the width of the text, which draw_lines() uses to place whatever follows on the same
// line. Only texts drawn with client_clip ask for the clipping rectangle.
int draw_text(int x, int y, char const* text, bool client_clip, uint8 colour = 240)
{
	return display_text_proportional_len_clip(x, y, text, DT_ALIGN_LEFT | DT_DIRTY | (client_clip ? DT_CLIP : 0),
	                                          colour, -1);
}

} // namespace


// The handle must be bound, for the initialisers already read the convoy's owner and world through
// it.
convoi_info_t::convoi_info_t(convoihandle_t const c) :
	gui_frame_t("", c->get_besitzer()),
	freight_pane(&freight_area),
	freight_area(&freight_text),
	view(c->get_welt(), koord(view_width(), view_height())),
	sort_label("loaded passenger/freight", 240, ALIGN_LEFT),
	cnv(c)
{
	sint16 const vw = view_width(), vh = view_height(), width = window_width();
	int const lh = font_line_height;
	take_title();
	view.set_ding(cnv->front());
	// Starting from the real speed spares the display a run-up from zero. Both speeds are in
	// quarter km/h, so the bar's value and scale match.
	smoothed_speed = quarter_kmh(cnv->get_akt_speed());
	max_speed = quarter_kmh(cnv->get_min_top_speed());

	name_input.set_pos(koord(GUI_MARGIN_LEFT, GUI_MARGIN_TOP));
	name_input.set_groesse(koord(width - GUI_MARGIN_LEFT - GUI_MARGIN_RIGHT, GUI_BUTTON_HEIGHT));
	// Fills name_buffer and last_name, which the destructor compares through rename_convoy().
	reset_convoy_name();
	name_input.add_listener(this);
	view.set_pos(koord(width - vw - GUI_MARGIN_RIGHT, 28));
	follow_button.init(button_t::BT_ROUNDBOX | button_t::BT_STATE, "follow me", view.get_pos() + koord(0, vh),
	                   koord(vw, GUI_BUTTON_HEIGHT));
	follow_button.set_tooltip_text("Follow the convoi on the map.");
	follow_button.add_listener(this);

	sint16 const row = 28 + vh;
	schedule_button.init(button_t::BT_ROUNDBOX, "Fahrplan", koord(10, row), koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	schedule_button.set_tooltip_text("Alters a schedule.");
	schedule_button.add_listener(this);
	go_home_button.init(button_t::BT_ROUNDBOX, "go home", koord(106, row), koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	go_home_button.set_tooltip_text("Sends the convoi to the last depot it departed from!");
	go_home_button.add_listener(this);
	no_load_button.init(button_t::BT_ROUNDBOX, "no load", koord(202, row), koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	no_load_button.set_tooltip_text("No goods are loaded onto this convoi.");
	no_load_button.add_listener(this);

	// Only prepared here. update_buttons() adds it to the window once the convoy has a line and
	// belongs to the active player.
	line_button.init(button_t::BT_POSBUTTON, nullptr, koord(10, 28 + 4 * lh));
	line_button.set_targetpos(koord(0, 0));
	line_button.add_listener(this);

	add_komponente(&name_input);
	add_komponente(&view);
	add_komponente(&schedule_button);
	add_komponente(&go_home_button);
	add_komponente(&no_load_button);
	add_komponente(&follow_button);

	chart.set_pos(koord(88, vh + 53));
	chart.set_groesse(koord(width - 98, 88));
	chart.set_dimension(12, 10000);
	chart.set_visible(false);
	chart.set_background_color(230);
	for (int i = 0; i < CURVES; i++) {
		curve_kind_t const& k = curves[i];
		// The history is handed over as one flat array with MAX_CONVOI_COST values per month, from
		// which curve i takes value i.
		chart.append_curve(k.colour, &cnv->get_finance_history()[0][0], convoi_t::MAX_CONVOI_COST, i,
		                   convoi_t::MAX_MONTHS, k.money ? 1 : 0, false, true, k.money ? 2 : 0);
		button_t& b = curve_buttons[i];
		// Four buttons to a row: button 5 lands in column 1 of the second row, at x 106 and y vh +
		// 180.
		b.init(button_t::BT_BOX | button_t::BT_STATE, k.key, koord(10 + 96 * (i % 4), vh + 164 + 16 * (i / 4)),
		       koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
		b.background_colour = k.colour;
		b.pressed = false;
		b.set_visible(false);
		b.add_listener(this);
		add_komponente(&b);
	}
	add_komponente(&chart);
	add_komponente(&sort_label);

	// The y of 0 is provisional for this button and the next two; set_fenstergroesse() puts them
	// just above the freight pane.
	sort_button.init(button_t::BT_ROUNDBOX, sort_name(umgebung_t::freight_sort_mode), koord(10, 0),
	                 koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	sort_button.set_tooltip_text("Sort by");
	sort_button.add_listener(this);
	add_komponente(&sort_button);
	chart_button.init(button_t::BT_ROUNDBOX | button_t::BT_STATE, "Chart", koord(202, 0),
	                  koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	chart_button.set_tooltip_text("Show/hide statistics");
	chart_button.add_listener(this);
	add_komponente(&chart_button);
	details_button.init(button_t::BT_ROUNDBOX, "Details", koord(298, 0), koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	details_button.set_tooltip_text("Vehicle details");
	details_button.add_listener(this);
	add_komponente(&details_button);

	freight_area.set_pos(koord(0, 4));
	freight_pane.set_pos(koord(0, vh + 72));
	freight_pane.set_show_scroll_x(true);
	add_komponente(&freight_pane);

	loading_limit = cnv->get_loading_limit();
	loading_level = cnv->get_loading_level();
	// The bars get the addresses of members, so later code only has to update the members. These
	// must therefore live as long as the bars.
	loading_bar.add_value(&loading_limit, 171);
	loading_bar.add_value(&loading_level, 140);
	add_komponente(&loading_bar);
	speed_bar.set_vertical(false);
	speed_bar.add_value(&smoothed_speed, 140);
	speed_bar.set_scale(max_speed);
	add_komponente(&speed_bar);
	route_bar.add_value(&route_pos, 140);
	add_komponente(&route_bar);

	// A stored mode beyond the four falls back to 1. The result is written back, so the setting,
	// the convoy and the button text agree from the start.
	uint8 const mode = umgebung_t::freight_sort_mode < SORT_MODES ? umgebung_t::freight_sort_mode : 1;
	umgebung_t::freight_sort_mode = mode;
	cnv->set_sortby(mode);
	sort_button.set_text(sort_name(mode));

	sint16 const s = scrollbar_thickness();
	set_fenstergroesse(koord(width, vh + s + 208));
	set_min_windowsize(koord(width, vh + s + 131));
	set_resizemode(RESIZE_BOTH);
	// A zero step lets the base class lay itself out for the size just set.
	resize_by(koord(0, 0));
	update_buttons();
}


// Builds the placeholder for loading a saved game. It has no convoy, and rdwr() is what ends its
// life. The empty strings keep the name buffers readable.
convoi_info_t::convoi_info_t(karte_t* const w) :
	gui_frame_t("", nullptr),
	freight_pane(&freight_area),
	freight_area(&freight_text),
	view(w, koord(64, 64))
{
	name_buffer[0] = 0;
	last_name[0] = 0;
	title[0] = 0;
}


convoi_info_t::~convoi_info_t()
{
	// Closing the window applies a name typed but not yet confirmed.
	rename_convoy();
}


// Null once the convoy is gone, which is_own() and is_weltpos() turn into false.
karte_t* convoi_info_t::welt() const
{
	return cnv.is_bound() ? cnv->get_welt() : nullptr;
}


bool convoi_info_t::is_own() const
{
	karte_t const* const w = welt();
	// The null test keeps a convoy without an owner from counting as own when no player is active.
	return w && cnv->get_besitzer() != nullptr && cnv->get_besitzer() == w->get_active_player();
}


void convoi_info_t::update_data()
{
	// Text that was typed but not confirmed is lost here in favour of the convoy's present name.
	reset_convoy_name();
	set_dirty();
}


// Fills the field and remembers in last_name what it was filled with. rename_convoy() needs that
// to tell a name typed here from one changed elsewhere.
void convoi_info_t::reset_convoy_name()
{
	if (!cnv.is_bound()) {
		return;
	}
	snprintf(last_name, sizeof(last_name), "%s", cnv->get_name());
	snprintf(name_buffer, sizeof(name_buffer), "%s", cnv->get_name());
	name_input.set_text(name_buffer, sizeof(name_buffer));
	take_title();
}


// Does not test the handle: the constructor and reset_convoy_name() call it only with a bound
// convoy.
void convoi_info_t::take_title()
{
	snprintf(title, sizeof(title), "%s", cnv->get_name());
	set_name(title);
}


// Runs when the name is confirmed and again when the window closes. If the window opened with "A",
// "B" was typed and the convoy has meanwhile become "C", last_name no longer matches and "B" is
// dropped.
void convoi_info_t::rename_convoy()
{
	if (!cnv.is_bound() || name_buffer[0] == 0) {
		return;
	}
	char const* const current = cnv->get_name();
	if (strcmp(name_buffer, current) == 0 || strcmp(last_name, current) != 0) {
		return;  // nothing typed, or someone else renamed it meanwhile
	}
	karte_t* const w = welt();
	cbuffer_t buf;
	// The command holds the handle's id and the new name: convoy 17 renamed to Coal gives
	// "c17,Coal".
	buf.printf("c%u,%s", (unsigned)cnv.get_id(), name_buffer);
	// For the player at the controls: every copy then checks that player's rights.
	if (!run_tool_once(w, wkz_rename_t::tool_id, buf.get_str(), w ? w->get_active_player() : nullptr)) {
		return;
	}
	// Set without waiting for the convoy to change. If it still has its old name when the window
	// closes, last_name differs from that name and the command is not sent a second time.
	snprintf(last_name, sizeof(last_name), "%s", name_buffer);
}


void convoi_info_t::set_fenstergroesse(koord const size)
{
	gui_frame_t::set_fenstergroesse(size);
	// Read back because the layout has to follow the size the base class settled on, not the one
	// asked for.
	koord const window = get_fenstergroesse();
	sint16 const vw = view_width(), vh = view_height();
	int const lh = font_line_height;
	name_input.set_groesse(koord(window.x - GUI_MARGIN_LEFT - GUI_MARGIN_RIGHT, GUI_BUTTON_HEIGHT));
	view.set_pos(koord(window.x - vw - GUI_MARGIN_RIGHT, 28));
	follow_button.set_pos(view.get_pos() + koord(0, vh));
	freight_pane.set_groesse(get_client_windowsize() - freight_pane.get_pos());
	// The button row and the label hang from the top of the freight pane, so moving the pane moves
	// them along.
	sint16 const y = freight_pane.get_pos().y - GUI_BUTTON_HEIGHT - 3;
	sort_button.set_pos(koord(10, y));
	chart_button.set_pos(koord(202, y));
	details_button.set_pos(koord(298, y));
	sort_label.set_pos(koord(2, y - lh - 1));
	// The bars start at x 170, so this width ends them 5 pixels left of the map view.
	sint16 const bar_width = view.get_pos().x - 175;
	speed_bar.set_pos(koord(170, 28 + (lh - 4) / 2));
	speed_bar.set_groesse(koord(bar_width, GUI_INDICATOR_HEIGHT));
	// The speed bar is centred on the first status line and this one on the third. The route bar
	// is missing here because its place depends on the destination text; draw_lines() sets it.
	loading_bar.set_pos(koord(170, 28 + 2 * lh + (lh - 4) / 2));
	loading_bar.set_groesse(koord(bar_width, GUI_INDICATOR_HEIGHT));
}


// Shifts everything relative to the present layout, so it may be called only on a real change:
// showing twice would move the pane twice. The chart button passes the opposite of its state, and
// rdwr() calls it on a new window whose chart is still hidden.
void convoi_info_t::show_hide_statistics(bool const show)
{
	chart_button.pressed = show;
	sint16 const d = show ? CHART_SHIFT : -CHART_SHIFT;
	sint16 const lh = (sint16)font_line_height;
	set_min_windowsize(get_min_windowsize() + koord(0, d));
	// Has to come before set_fenstergroesse(), which places the button row and sizes the pane from
	// this position.
	freight_pane.set_pos(freight_pane.get_pos() + koord(0, d));
	chart.set_visible(show);
	// The pane moves by CHART_SHIFT, but the window grows by one text line more, which the freight
	// list gains. rdwr() subtracts the same sum, so both places must change together.
	set_fenstergroesse(get_fenstergroesse() + koord(0, d) + koord(0, show ? lh : -lh));
	resize_by(koord(0, 0));
	for (button_t& b : curve_buttons) {
		b.set_visible(show);
	}
}


void convoi_info_t::update_buttons()
{
	if (!cnv.is_bound()) {
		return;
	}
	bool const own = is_own();
	bool const has_line = cnv->get_line().is_bound();
	// line_button_shown records whether the button is in the window, so that it is added or
	// removed once and not at every draw.
	if (own && line_button_shown != has_line) {
		if (has_line) {
			add_komponente(&line_button);
		}
		else {
			remove_komponente(&line_button);
		}
		line_button_shown = has_line;
	}
	else if (!own && line_button_shown) {
		remove_komponente(&line_button);
		line_button_shown = false;
	}
	// Only the owner renames; another company's name stays as it is.
	name_input.set_focusable(own);
	// The active player can change while the window is open. Without this the field would go on
	// taking keys for another company's convoy.
	if (!own && get_focus() == &name_input) {
		set_focus(nullptr);
	}
	if (own) {
		schedule_button.enable();
		go_home_button.pressed = depot_search;
		details_button.pressed = win_find_magic(convoi_detail_t::magic_of(cnv)) != nullptr;
		schedule_t const* const fpl = cnv->get_schedule();
		// Going home is pointless when the current schedule stop already lies on a depot. With no
		// schedule, an empty one or no ground at the stop, the button stays enabled.
		bool home_possible = true;
		if (fpl != nullptr && !fpl->empty()) {
			grund_t const* const gr = welt()->lookup(fpl->get_current_eintrag().pos);
			home_possible = !(gr && gr->get_depot());
		}
		if (home_possible) {
			go_home_button.enable();
		}
		else {
			go_home_button.disable();
		}
		no_load_button.pressed = cnv->get_no_load();
		no_load_button.enable();
	}
	else {
		schedule_button.disable();
		go_home_button.disable();
		no_load_button.disable();
	}
	// Set for every convoy, since following is open to players who do not own it.
	follow_button.pressed = is_weltpos();
}


void convoi_info_t::zeichnen(koord const pos, koord const size)
{
	if (!cnv.is_bound()) {
		// Nothing may touch the window after this call, as closing can destroy it; hence the
		// immediate return.
		win_close(this);
		return;
	}
	update_buttons();
	// The front vehicle can change between frames, so the view gets the present one each time and
	// is hidden when there is none.
	view.set_ding(cnv->front());
	view.set_visible(cnv->front() != nullptr);

	size_t const old_len = freight_text.len();
	cnv->write_freight_info(freight_text);
	if (freight_text.len() != old_len) {
		freight_area.recalc_size();
	}

	route_t const* const route = cnv->get_route();
	// Counts steps, not tiles: a route of 11 tiles has scale 10, and a route index of 4 puts
	// route_pos at 3.
	route_bar.set_scale((sint32)route->get_count() - 1);
	vehikel_t const* const front = cnv->front();
	route_pos = front ? (sint32)front->get_route_index() - 1 : 0;
	loading_limit = cnv->get_loading_limit();
	loading_level = cnv->get_loading_level();

	// Draws the components first; the bars among them read the values refreshed above.
	gui_frame_t::zeichnen(pos, size);
	set_dirty();

	clip_dimension const old_clip = display_get_clip_wh();
	// Keeps the destination and the line name, which can be long, inside the window and below its
	// title bar.
	display_set_clip_wh(pos.x + 1, pos.y + GUI_TITLEBAR_HEIGHT, size.x - 2, size.y - GUI_TITLEBAR_HEIGHT);
	draw_lines(pos);
	display_set_clip_wh(old_clip.x, old_clip.y, old_clip.w, old_clip.h);
}


bool convoi_info_t::infowin_event(event_t const* const ev)
{
	// The front vehicle may have left the convoy, and gone, since the last frame.
	if (cnv.is_bound()) {
		// Must come before the base class passes the event on, because the view would otherwise
		// work with a vehicle that may no longer exist.
		view.set_ding(cnv->front());
		view.set_visible(cnv->front() != nullptr);
	}
	return gui_frame_t::infowin_event(ev);
}


// Draws five text lines, one font line apart: speed, profit, weight, destination and line. The
// bars and the line button are placed by the same spacing, so a line added or moved here must be
// moved there too. The caller ensures that the convoy is bound.
void convoi_info_t::draw_lines(koord const pos)
{
	int const lh = font_line_height;
	int const x = pos.x + 10;
	int y = pos.y + GUI_TITLEBAR_HEIGHT + 28;
	char text[256];

	// Goes half the way to the real speed at every draw: from 0 towards 400 quarters it shows 200,
	// 300, 350 and so on. Integer division stops it at 399, and the + 3 below still turns that
	// into 100 km/h.
	smoothed_speed = (smoothed_speed + quarter_kmh(cnv->get_akt_speed())) / 2;
	snprintf(text, sizeof(text), translator::translate("%i km/h (max. %ikm/h)"), (int)((smoothed_speed + 3) / 4),
	         (int)((cnv->get_min_top_speed() * 80 + 511) >> 10));
	draw_text(x, y, text, false);
	y += lh;

	int px = x + draw_text(x, y, translator::translate("Gewinn"), false) + 5;
	char money[64];
	sint64 const profit = cnv->get_jahresgewinn();
	// Amounts are kept in hundredths: 12345 is shown as 123.45.
	money_to_string(money, profit / 100.0, true);
	px += draw_text(px, y, money, false, profit > 0 ? 240 : 131) + 5;
	money_to_string(money, cnv->get_total_betriebskosten() / 100.0, true);
	snprintf(text, sizeof(text), "(%s/km)", money);
	draw_text(px, y, text, false);
	y += lh;

	cbuffer_t& buf = line_buffer();
	char full[32], cargo[32];
	number_to_string(full, cnv->get_sum_gesamtgewicht() / 1000.0, 1);
	// The freight is the total weight less that of the vehicles: 42500 and 30000 give "42.5t
	// (12.5t)".
	number_to_string(cargo, (cnv->get_sum_gesamtgewicht() - cnv->get_sum_gewicht()) / 1000.0, 1);
	buf.printf("%s: %st (%st)", translator::translate("Gewicht"), full, cargo);
	draw_text(x, y, buf.get_str(), false);
	y += lh;

	// The weight line has already been drawn, so the shared buffer is free for the destination.
	buf.clear();
	buf.append(translator::translate("Fahrtziel"));
	schedule_t const* const fpl = cnv->get_schedule();
	// An empty schedule has no current entry to read, so it is treated like a missing one.
	koord3d const target = fpl && !fpl->empty() ? fpl->get_current_eintrag().pos : koord3d::invalid;
	fahrplan_gui_t::append_short_entry_name(buf, welt(), cnv->get_besitzer(), target, 34);
	int const dest_width = draw_text(x, y, buf.get_str(), true);
	// The route bar follows the destination text; the new place shows at the next frame.
	sint16 const bar_x = (sint16)(std::max(10 + dest_width, 167) + 3);
	// The bar starts at 170 like the other two unless the text reaches further: a width of 120
	// leaves it at 170, a width of 200 moves it to 213.
	route_bar.set_pos(koord(bar_x, (sint16)(28 + 3 * lh + (lh - 4) / 2)));
	route_bar.set_groesse(koord((sint16)(view.get_pos().x - bar_x - 4), GUI_INDICATOR_HEIGHT));
	y += lh;

	linehandle_t const line = cnv->get_line();
	if (line.is_bound()) {
		// The indent of 14 leaves room for the line button. It stays the same for another
		// company's convoy, where that button is not shown.
		int const lx = x + 14 + draw_text(x + 14, y, translator::translate("Serves Line:"), false) + 4;
		draw_text(lx, y, line->get_name(), true, line->get_state_color());
	}
}


// With set true this is no query: it switches following the convoy on or off and returns an
// invalid position. With set false it only reports where the convoy is.
koord3d convoi_info_t::get_weltpos(bool const set)
{
	if (!cnv.is_bound()) {
		return koord3d::invalid;
	}
	if (!set) {
		return cnv->get_pos();
	}
	karte_t* const w = welt();
	w->set_follow_convoi(w->get_follow_convoi() == cnv ? convoihandle_t() : cnv);
	return koord3d::invalid;
}


bool convoi_info_t::is_weltpos()
{
	karte_t const* const w = welt();
	// The world is null for an unbound handle. Without that test a world following nothing could
	// match an empty handle.
	return w && w->get_follow_convoi() == cnv;
}


// Follow, details, line, name and freight order come before the ownership test and the chart after
// it, so they work for any convoy; schedule, no load and go home need the owner. The line, name
// and sort branches do not return and end in false at the bottom.
bool convoi_info_t::action_triggered(gui_action_creator_t* const sender, value_t)
{
	if (!cnv.is_bound()) {
		return false;
	}
	karte_t* const w = welt();
	if (sender == &follow_button) {
		// A convoy already being followed is let go by handing over an empty handle.
		w->set_follow_convoi(w->get_follow_convoi() == cnv ? convoihandle_t() : cnv);
		return true;
	}
	if (sender == &details_button) {
		sint32 const magic = convoi_detail_t::magic_of(cnv);
		if (gui_frame_t* const open = win_find_magic(magic)) {
			win_raise(open, false);
		}
		else {
			gui_frame_t* const details = new convoi_detail_t(cnv);
			if (win_open_at(20, 20, details, WIN_PLAIN, magic) < 0) {
				// A window that was not opened still belongs to this code and has to be freed
				// here.
				delete details;
			}
		}
		return true;
	}
	if (sender == &line_button) {
		spieler_t* const owner = cnv->get_besitzer();
		owner->get_line_management().show_line_in_window(owner, cnv->get_line());
		w->set_dirty();
	}
	if (sender == &name_input) {
		rename_convoy();
	}
	if (sender == &sort_button) {
		// Counts on from the convoy's own order, not the global setting, which then follows it:
		// mode 3 leads to (3 + 1) % 4 = 0.
		uint8 const mode = (uint8)((cnv->get_sortby() + 1) % SORT_MODES);
		umgebung_t::freight_sort_mode = mode;
		sort_button.set_text(sort_name(mode));
		cnv->set_sortby(mode);
	}
	// Tested again at the press, because the active player may have changed since the buttons were
	// last updated.
	if (is_own()) {
		if (sender == &schedule_button) {
			cnv->run_change_tool('f', nullptr);
			return true;
		}
		if (sender == &no_load_button && !depot_search) {
			cnv->run_change_tool('n', nullptr);
			return true;
		}
		if (sender == &go_home_button && !depot_search) {
			bool const editing = cnv->get_state() == convoi_t::FAHRPLANEINGABE;
			go_home();
			return editing;
		}
	}
	if (sender == &chart_button) {
		show_hide_statistics(!chart_button.pressed);
		return true;
	}
	for (int i = 0; i < CURVES; i++) {
		if (sender != &curve_buttons[i]) {
			continue;
		}
		button_t& b = curve_buttons[i];
		b.pressed = !b.pressed;
		if (b.pressed) {
			chart.enable_curve((unsigned)i);
		}
		else {
			chart.disable_curve((unsigned)i);
		}
		return true;
	}
	return false;
}


// Probes routes to the owner's depots of the right waytype and keeps the shortest. The depot is
// then put into a copy of the schedule, and the copy is sent as text with a tool command, so the
// convoy's own schedule is not altered here. The caller ensures that the convoy is bound.
void convoi_info_t::go_home()
{
	if (cnv->get_state() == convoi_t::FAHRPLANEINGABE) {
		program_log->message("convoi_info_t::action_triggered()", "convoi state %i => cannot change schedule ... ",
		                     (int)cnv->get_state());
		return;
	}
	// There must be no early return from here to the reset near the end, or the flag would lock
	// the buttons of every convoy window.
	depot_search = true;
	karte_t* const w = welt();
	vehikel_t* const front = cnv->front();
	koord3d const start = cnv->get_pos();
	route_t best, scratch;
	koord3d home(0, 0, 0);
	for (depot_t* const dep : depot_t::get_depot_list()) {
		// Without a vehicle there is nothing to find a route for; best stays empty and the "not
		// found" text is shown.
		if (front == nullptr) {
			break;
		}
		if (dep->get_waytype() != front->get_besch()->get_waytype() || dep->get_besitzer() != cnv->get_besitzer()) {
			continue;
		}
		koord3d const at = dep->get_pos();
		// A depot no nearer in a straight line than the best route cannot give a shorter one.
		if (!best.empty() && (sint64)koord_distance(at.get_2d(), start.get_2d()) >= (sint64)best.get_count() - 1) {
			continue;
		}
		// scratch is used again for each depot, so a winner has to be copied out. Of two equally
		// long routes the first one found stays.
		if (front->probe_route(start, at, 50, &scratch) && (best.empty() || scratch.get_count() < best.get_count())) {
			best.copy_from(&scratch);
			home = at;
		}
	}
	program_log->message("shortest route has ", "%i hops", (int)best.get_count() - 1);

	// Applies unless a route is found. After that the text is null, and nothing is shown here if
	// the schedule is missing or refuses the depot.
	char const* text = "Home depot not found!\nYou need to send the\nconvoi to the depot\nmanually.";
	if (!best.empty()) {
		text = nullptr;
		schedule_t const* const fpl = cnv->get_schedule();
		schedule_t* const copy = fpl ? fpl->copy() : nullptr;
		// A schedule that refuses the depot says why itself; the convoy keeps its course.
		if (copy && copy->insert(w->lookup(home), 0, 0)) {
			// Steps the current entry back to the depot just inserted. Adding the count first
			// avoids a negative index: with 4 entries, 2 becomes 1 and 0 becomes 3. After the
			// insertion the count is at least 1.
			copy->set_aktuell((uint8)((copy->get_aktuell() + copy->get_count() - 1) % copy->get_count()));
			cbuffer_t buf;
			copy->sprintf_schedule(buf);
			cnv->run_change_tool('g', buf.get_str());
			text = "Convoi has been sent\nto the nearest depot\nof appropriate type.\n";
		}
		// The copy is freed whether or not it was sent, since the command got only its text.
		delete copy;
	}
	depot_search = false;
	if (text) {
		news_sink_t::show_timed(text);
	}
}


// Serves saving and loading alike, so the order of the calls is the file format. Loading runs on
// the placeholder, reads mostly into locals and then opens a proper window from them.
void convoi_info_t::rdwr(loadsave_t* const file)
{
	// Loading changes only this copy, so the placeholder itself never gets hold of a convoy.
	convoihandle_t c = cnv;
	convoi_t::rdwr_convoi_handle(file, c);
	// These versions carry a position and a name as well. They are passed through to keep the file
	// in step, and their values are not used.
	if (file->get_version() <= 112002) {
		koord3d old_key = koord3d::invalid;
		old_key.rdwr(file);
		char old_name[128] = "";
		file->rdwr_str(old_name, sizeof(old_name));
	}
	koord size = get_fenstergroesse();
	size.rdwr(file);
	uint32 shown = 0;
	for (int i = 0; i < CURVES; i++) {
		// One bit per curve: with curves 0 and 2 shown the mask is 5.
		shown |= curve_buttons[i].pressed ? 1u << i : 0u;
	}
	file->rdwr_i32(shown);
	file->rdwr_i8(umgebung_t::freight_sort_mode);
	bool stats = chart_button.pressed;
	file->rdwr_bool(stats);
	sint32 scroll_x = freight_pane.get_scroll_offset_x();
	sint32 scroll_y = freight_pane.get_scroll_offset_y();
	file->rdwr_i32(scroll_x);
	file->rdwr_i32(scroll_y);
	// Saving ends here, and after a read error no window is built from the values.
	if (file->is_saving() || file->is_error()) {
		return;
	}
	// The mode was read straight into the global setting, so it is checked before the new window
	// uses it.
	if (umgebung_t::freight_sort_mode >= SORT_MODES) {
		umgebung_t::freight_sort_mode = 1;  // only four orders exist
	}

	if (c.is_bound()) {
		// Asked while the placeholder is still open, because the new window takes over its place.
		koord const at = win_pos_of(this);
		convoi_info_t* const w = new convoi_info_t(c);
		if (win_open_at(at.x, at.y, w, WIN_PLAIN, magic_of(c)) < 0) {
			delete w;
		}
		else {
			if (stats) {
				// Showing the statistics adds their height again.
				size.y -= CHART_SHIFT + (sint16)font_line_height;
			}
			w->set_fenstergroesse(size);
			// Files up to version 111000 have one curve fewer, so the last bit is ignored for
			// them.
			int const known = file->get_version() <= 111000 ? CURVES - 1 : CURVES;
			for (int i = 0; i < known; i++) {
				if ((shown >> i) & 1) {
					w->curve_buttons[i].pressed = true;
					w->chart.enable_curve((unsigned)i);
				}
			}
			// Comes after the size is set, since it enlarges the window by the amount taken off
			// above.
			if (stats) {
				w->show_hide_statistics(true);
			}
			// The text has to be filled in and measured before the offsets are set, as an empty
			// list has nothing to scroll.
			c->write_freight_info(w->freight_text);
			w->freight_area.recalc_size();
			w->freight_pane.set_groesse(w->freight_pane.get_groesse());  // bars for the measured text
			w->freight_pane.set_scroll_offsets(scroll_x, scroll_y);
		}
	}
	else {
		program_log->error("convoi_info_t::rdwr()", "Could not restore convoi info window of (%d)", (int)c.get_id());
	}
	// Closing the placeholder must rename nothing.
	cnv = convoihandle_t();
	// Stays the last statement, because the window may no longer exist afterwards.
	win_close(this);
}
