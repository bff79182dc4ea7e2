/*
 * Builds a player's list of stops, draws it and handles its clicks, using sort and filter settings
 * held in static members. rebuild_list takes the owner's stops from the global list, sorts them
 * with compare_halts and makes a row for each, even for stops the filter hides. zeichnen and
 * visible_row then ask passes_filter again, so a stop can appear or vanish between rebuilds.
 * visible_count ties the parts together: rebuild_list and zeichnen count it, resize_by fits the
 * scroll bar to it, and infowin_event bounds clicks with it.
 */
#include "halt_list_frame.h"

#include <algorithm>
#include <cstring>

#include "../bauer/warenbauer.h"
#include "../besch/ware_besch.h"
#include "../dataobj/translator.h"
#include "../kolevent.h"
#include "../kolfab.h"
#include "../kolgraph16.h"
#include "../kolhalt.h"
#include "../ware_production.h"
#include "halt_list_filter_frame.h"
#include "kolwin.h"

uint32 halt_list_frame_t::filter_flags = 0;
char halt_list_frame_t::name_filter_text[64] = "";
slist_tpl<ware_besch_t const*> halt_list_frame_t::ware_filter_ab;
slist_tpl<ware_besch_t const*> halt_list_frame_t::ware_filter_an;
halt_list_frame_t::sort_mode_t halt_list_frame_t::sortierung = halt_list_frame_t::by_name;
bool halt_list_frame_t::reverse = false;

namespace {

// The stop kind bits of the filter and the station types they stand for.
struct kind_filter_t
{
	halt_list_frame_t::filter_flag_t flag;
	uint32 station_type;
};

// passes_filter walks this table, so a further stop kind needs an entry here besides its flag. A
// stop of several kinds passes as soon as one of them is ticked.
kind_filter_t const kind_filters[] = {
	{ halt_list_frame_t::frachthof_filter, haltestelle_t::loadingbay },
	{ halt_list_frame_t::bahnhof_filter, haltestelle_t::railstation },
	{ halt_list_frame_t::bushalt_filter, haltestelle_t::busstop },
	{ halt_list_frame_t::anleger_filter, haltestelle_t::dock },
	{ halt_list_frame_t::airport_filter, haltestelle_t::airstop },
	{ halt_list_frame_t::monorailstop_filter, haltestelle_t::monorailstop },
	{ halt_list_frame_t::maglevstop_filter, haltestelle_t::maglevstop },
	{ halt_list_frame_t::narrowgaugestop_filter, haltestelle_t::narrowgaugestop },
	{ halt_list_frame_t::tramstop_filter, haltestelle_t::tramstop },
};

char const* const sort_texts[] = { "hl_btn_sort_name", "hl_btn_sort_waiting", "hl_btn_sort_type" };

bool has_no_connection(halthandle_t halt)
{
	for (uint8 c = 0; c < warenbauer_t::get_max_catg_index(); c++) {
		if (!halt->get_connections(c).empty()) {
			return false;
		}
	}
	return true;
}

// Negative, zero or positive as a goes before, with or after b.
template<class T> int order_of(T a, T b)
{
	return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace


// Touches the shared settings alone. An open window applies the cleared filter at its next draw
// but keeps its old row order until rebuild_list runs.
void halt_list_frame_t::reset_settings()
{
	filter_flags = 0;
	name_filter_text[0] = 0;
	ware_filter_ab.clear();
	ware_filter_an.clear();
	sortierung = by_name;
	reverse = false;
}


// Mode 1 adds the goods type, 0 removes it and -1 flips it; another value changes nothing. Null
// and none_goods are ignored, so neither gets into the list this way.
void halt_list_frame_t::set_ware_filter(slist_tpl<ware_besch_t const*>& list, ware_besch_t const* const w, int const mode)
{
	if (!w || w == warenbauer_t::none_goods) {
		return;
	}
	bool const present = list.is_contained(w);
	if (mode == 1 || (mode == -1 && !present)) {
		list.append_unique(w);
	}
	else if (mode == 0 || mode == -1) {
		list.remove(w);
	}
}


// Mode 0 can empty the list directly; the other modes go through the goods one by one. With goods
// A, B and C and a list holding A, mode -1 leaves B and C.
void halt_list_frame_t::set_alle_ware_filter(slist_tpl<ware_besch_t const*>& list, int const mode)
{
	if (mode == 0) {
		list.clear();
		return;
	}
	for (uint16 i = 0; i < warenbauer_t::get_waren_anzahl(); i++) {
		set_ware_filter(list, warenbauer_t::get_info(i), mode);
	}
}


// One listed goods type that fits is enough. An empty list fits no stop, so a goods filter that is
// on with nothing chosen hides them all.
bool halt_list_frame_t::passes_ware_filter(halthandle_t const halt, slist_tpl<ware_besch_t const*> const& list,
                                           bool const inputs)
{
	for (uint16 i = 0; i < warenbauer_t::get_waren_anzahl(); i++) {
		ware_besch_t const* const w = warenbauer_t::get_info(i);
		if (!list.is_contained(w)) {
			continue;
		}
		// Passengers and mail are judged by the stop's own service switches; the remaining goods
		// are looked up at the factories linked to the stop.
		if (w == warenbauer_t::passenger_goods) {
			if (halt->get_pax_enabled()) {
				return true;
			}
			continue;
		}
		if (w == warenbauer_t::mail_goods) {
			if (halt->get_post_enabled()) {
				return true;
			}
			continue;
		}
		if (w == warenbauer_t::none_goods) {
			continue;
		}
		for (fabrik_t* const fab : halt->get_fab_list()) {
			for (ware_production_t const& p : inputs ? fab->get_eingang() : fab->get_ausgang()) {
				if (p.get_typ() == w) {
					return true;
				}
			}
		}
	}
	return false;
}


// The groups are joined by "and", the choices inside the kind and special groups by "or". With bus
// stop and dock ticked, a stop of either kind gets past the kind test but must still match the
// name and the goods filters. any_filter is the master switch: while it is off, the other bits are
// kept but have no effect.
bool halt_list_frame_t::passes_filter(halthandle_t const halt)
{
	if (!get_filter(any_filter)) {
		return true;
	}
	// A plain substring search, so upper and lower case count as different.
	if (get_filter(name_filter) && !strstr(halt->get_name(), name_filter_text)) {
		return false;
	}
	if (get_filter(typ_filter)) {
		bool kind = false;
		for (kind_filter_t const& k : kind_filters) {
			kind |= get_filter(k.flag) && (halt->get_station_type() & k.station_type);
		}
		// Also reached when typ_filter is on without a single kind ticked: no stop passes then.
		if (!kind) {
			return false;
		}
	}
	if (get_filter(spezial_filter)) {
		uint8 const colour = halt->get_status_farbe();
		bool const overflow = get_filter(overflow_filter) && (colour == 131 || colour == 155);
		if (!overflow && !(get_filter(keine_verb_filter) && has_no_connection(halt))) {
			return false;
		}
	}
	if (get_filter(ware_ab_filter) && !passes_ware_filter(halt, ware_filter_ab, false)) {
		return false;
	}
	if (get_filter(ware_an_filter) && !passes_ware_filter(halt, ware_filter_an, true)) {
		return false;
	}
	return true;
}


// std::sort needs a strict order, so two equal stops must give false both ways round. That is why
// the reversed case tests d > 0 and does not negate d < 0, which would be true for equals.
bool halt_list_frame_t::compare_halts(halthandle_t const a, halthandle_t const b)
{
	// Compared, never subtracted: a difference of 64-bit amounts cut to an
	// int can change its sign, and the sort then misses its own order.
	int d = 0;
	if (sortierung == by_waiting) {
		d = order_of(a->get_finance_history(0, haltestelle_t::HALT_WAITING),
		             b->get_finance_history(0, haltestelle_t::HALT_WAITING));
	}
	else if (sortierung == by_type) {
		d = order_of(a->get_station_type(), b->get_station_type());
	}
	// Stops that tie on waiting amount or type fall back to the name; reversing the order turns
	// this tie-break round as well.
	if (d == 0) {
		d = strcmp(a->get_name(), b->get_name());
	}
	return reverse ? d > 0 : d < 0;
}


halt_list_frame_t::halt_list_frame_t(spieler_t* const player) :
	gui_frame_t(translator::translate("hl_title"), player),
	owner(player),
	scrollbar(scrollbar_t::vertical)
{
	sort_caption.init("hl_txt_sort", koord(10, 2), 240, ALIGN_LEFT);
	add_komponente(&sort_caption);
	sort_button.init(button_t::BT_ROUNDBOX, "", koord(10, 14), koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	sort_button.add_listener(this);
	add_komponente(&sort_button);
	order_button.init(button_t::BT_ROUNDBOX, "", koord(106, 14), koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	order_button.add_listener(this);
	add_komponente(&order_button);
	filter_caption.init("hl_txt_filter", koord(202, 2), 240, ALIGN_LEFT);
	add_komponente(&filter_caption);
	filter_toggle.init(button_t::BT_ROUNDBOX,
	                   get_filter(any_filter) ? "hl_btn_filter_enable" : "hl_btn_filter_disable", koord(202, 14),
	                   koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	filter_toggle.add_listener(this);
	add_komponente(&filter_toggle);
	filter_settings.init(button_t::BT_ROUNDBOX, "hl_btn_filter_settings", koord(298, 14),
	                     koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	filter_settings.add_listener(this);
	add_komponente(&filter_settings);
	scrollbar.set_visible(false);

	// Gives the sort and order buttons their texts, which were left blank above because they
	// depend on the shared settings.
	rebuild_list();
	set_fenstergroesse(koord(3 * GUI_H_SPACE + 4 * GUI_BUTTON_WIDTH + GUI_MARGIN_LEFT + GUI_MARGIN_RIGHT,
	                         GUI_TITLEBAR_HEIGHT + 228));
	set_min_windowsize(koord(400, GUI_TITLEBAR_HEIGHT + 116));
	set_resizemode(RESIZE_BOTH);
	resize_by(koord(0, 0));
}


halt_list_frame_t::~halt_list_frame_t()
{
	if (filter_dialog) {
		// Its destructor tells this window through filter_frame_closed.
		halt_list_filter_frame_t* const dialog = filter_dialog;
		// When win_close reports false, the dialog was not closed by the window system and is
		// deleted here. The local pointer is needed because the dialog's destructor clears
		// filter_dialog.
		if (!win_close(dialog)) {
			delete dialog;
		}
		filter_dialog = nullptr;
	}
}


bool halt_list_frame_t::has_stale_row() const
{
	// A removed stop's id comes back once the id search wraps around,
	// perhaps for another player's stop.
	for (halt_list_stats_t const& r : stop_rows) {
		// The handle is tested first, since the owner can be asked only through a bound one.
		if (!r.get_halt().is_bound() || r.get_halt()->get_besitzer() != owner) {
			return true;
		}
	}
	return false;
}


void halt_list_frame_t::rebuild_list()
{
	slist_tpl<halthandle_t> const& all = haltestelle_t::get_alle_haltestellen();
	// The count of all players' stops, because zeichnen compares it with the same global figure.
	// With 50 stops in the world, 12 of them owned and 5 passing the filter, this is 50, stop_rows
	// gets 12 rows and visible_count is 5.
	known_stop_count = all.get_count();
	vector_tpl<halthandle_t> mine(known_stop_count);
	visible_count = 0;
	for (halthandle_t const h : all) {
		if (h.is_bound() && h->get_besitzer() == owner) {
			mine.append(h);
			visible_count += passes_filter(h) ? 1 : 0;
		}
	}
	std::sort(mine.begin(), mine.end(), compare_halts);
	sort_button.set_text(sort_texts[sortierung < SORT_MODES ? sortierung : by_name]);
	order_button.set_text(reverse ? "hl_btn_sort_desc" : "hl_btn_sort_asc");
	stop_rows.clear();
	stop_rows.resize(mine.get_count());
	for (halthandle_t const h : mine) {
		stop_rows.append(halt_list_stats_t(h));
	}
	resize_by(koord(0, 0));
}


// Also called with a zero delta to refit the scroll bar after visible_count has changed. The bar
// is first taken out and goes back in only if the rows do not fit; scrollbar_added keeps it from
// being added twice. A window 160 high has 160 - 47 = 113 pixels for rows, which is 4 rows of 28,
// so a fifth passing stop brings the bar.
void halt_list_frame_t::resize_by(koord const delta)
{
	gui_frame_t::resize_by(delta);
	koord const window = get_fenstergroesse();
	sint16 const area_h = (sint16)(window.y - ROWS_TOP);
	sint32 const rows = area_h / halt_list_stats_t::ROW_HEIGHT;
	scrollbar.set_visible(false);
	if (scrollbar_added) {
		remove_komponente(&scrollbar);
		scrollbar_added = false;
	}
	scrollbar.set_knob_size(rows, visible_count);
	if (visible_count <= rows) {
		// Drawing and clicking read the offset even while the bar is hidden, so an old value would
		// leave the first rows out of reach.
		scrollbar.set_knob_offset(0);
		return;
	}
	add_komponente(&scrollbar);
	scrollbar_added = true;
	scrollbar.set_visible(true);
	sint16 const thickness = scrollbar_t::bar_thickness;
	scrollbar.set_pos(koord(window.x - thickness, ROWS_TOP - 1 - GUI_TITLEBAR_HEIGHT));
	scrollbar.set_groesse(koord(thickness, area_h - thickness));
	scrollbar.set_scroll_amount(1);
}


// Must skip the same rows as the loop in zeichnen, or a click would land on a different stop from
// the one drawn there.
halt_list_stats_t* halt_list_frame_t::visible_row(sint32 const row)
{
	sint32 n = 0;
	for (halt_list_stats_t& r : stop_rows) {
		if (r.get_halt().is_bound() && passes_filter(r.get_halt())) {
			if (n == row) {
				return &r;
			}
			n++;
		}
	}
	return nullptr;
}


bool halt_list_frame_t::infowin_event(event_t const* const ev)
{
	sint16 const m = scrollbar.is_visible() ? scrollbar_t::bar_thickness : 1;
	if (ev->event_class == EVC_WINDOW && ev->event_code == WIN_CLOSE && filter_dialog) {
		filter_dialog->infowin_event(ev);
	}
	else if (ev->event_class == EVC_PRESS && (ev->event_code == MOUSE_WHEEL_UP || ev->event_code == MOUSE_WHEEL_DOWN)) {
		return scrollbar.infowin_event(ev);
	}
	else if (ev->event_class == EVC_RELEASE && (ev->event_code == MOUSE_LEFT || ev->event_code == MOUSE_RIGHT)
	         && ev->pos_y > ROWS_TOP && ev->pos_x < get_fenstergroesse().x - m) {
		// A release at y 110 with the bar scrolled by 3 gives (110 - 47) / 28 = 2, plus 3 is 5:
		// the sixth passing row.
		sint32 const row = (ev->pos_y - ROWS_TOP) / halt_list_stats_t::ROW_HEIGHT + scrollbar.get_knob_offset();
		if (row < visible_count) {
			if (halt_list_stats_t* const r = visible_row(row)) {
				return r->infowin_event(ev);
			}
		}
	}
	return gui_frame_t::infowin_event(ev);
}


void halt_list_frame_t::zeichnen(koord const pos, koord const size)
{
	filter_settings.pressed = filter_dialog != nullptr;
	gui_frame_t::zeichnen(pos, size);
	sint16 const m = scrollbar.is_visible() ? (sint16)(scrollbar_t::bar_thickness + 4) : (sint16)6;
	clip_dimension const saved = display_get_clip_wh();
	display_set_clip_wh(pos.x, pos.y + ROWS_TOP, size.x - m, size.y - 48);
	sint32 const first = scrollbar.get_knob_offset();
	sint32 const old_count = visible_count;
	visible_count = 0;
	sint16 y = ROWS_TOP;
	// A stop removed and another built leave the count as it was.
	if (known_stop_count != haltestelle_t::get_alle_haltestellen().get_count() || has_stale_row()) {
		rebuild_list();
		// rebuild_list has already counted the passing stops, and the loop below counts them again
		// from zero.
		visible_count = 0;
	}
	for (halt_list_stats_t& r : stop_rows) {
		if (!r.get_halt().is_bound() || !passes_filter(r.get_halt())) {
			continue;
		}
		visible_count++;
		// Rows scrolled off or below the window are still counted, as the scroll bar needs the
		// full number. With first at 3, the fourth passing row is the first one drawn.
		if (visible_count > first && y < size.y + ROWS_TOP) {
			r.zeichnen(pos + koord(0, y));
			y += halt_list_stats_t::ROW_HEIGHT;
		}
	}
	if (visible_count != old_count) {
		resize_by(koord(0, 0));
	}
	display_set_clip_wh(saved.x, saved.y, saved.w, saved.h);
}


bool halt_list_frame_t::action_triggered(gui_action_creator_t* const sender, value_t)
{
	if (sender == &filter_toggle) {
		set_filter(any_filter, !get_filter(any_filter));
		filter_toggle.set_text(get_filter(any_filter) ? "hl_btn_filter_enable" : "hl_btn_filter_disable");
		rebuild_list();
	}
	else if (sender == &sort_button) {
		// Steps from name to waiting to type and back to name: (2 + 1) % 3 is 0.
		sortierung = (sort_mode_t)((sortierung + 1) % SORT_MODES);
		rebuild_list();
	}
	else if (sender == &order_button) {
		reverse = !reverse;
		rebuild_list();
	}
	else if (sender == &filter_settings) {
		if (filter_dialog) {
			win_close(filter_dialog);
		}
		else {
			filter_dialog = new halt_list_filter_frame_t(owner, this);
			if (win_open(filter_dialog, WIN_PLAIN, win_magic_of(this)) < 0) {
				delete filter_dialog;  // not taken: its destructor clears filter_dialog
			}
		}
	}
	return true;
}
