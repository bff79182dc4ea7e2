/*
 * Shows one stop in a window, lets the player rename, sort and chart it, and rebuilds that window
 * after a load. Each draw fetches the goods text, status and name from the stop afresh, so changes
 * made elsewhere appear without a message. An edited name leaves through the rename tool, either
 * when the input field reports it or when the window closes. The sort mode is shared: it is kept
 * both in the stop and in a global setting from which the next window starts. On loading, a
 * placeholder without a stop reads the record, opens the real window and closes itself.
 */
#include "halt_info.h"

#include "halt_list_stats.h"

#include <algorithm>
#include <cstring>

#include "../besch/skin_besch.h"
#include "../besch/skinverwaltung.h"
#include "../boden/grund.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/settings.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../kolgraph16.h"
#include "../kolhalt.h"
#include "../kolmenu.h"
#include "../kolwerkz.h"
#include "../kolworld.h"
#include "components/scrollbar.h"
#include "halt_detail.h"
#include "kolwin.h"

karte_t* halt_info_t::welt = nullptr;

namespace {

// Indexed by sort mode. Lookups go through valid_sort_mode first, so mode 7 reads entry 1, "via",
// and not past the end.
char const* const sort_keys[halt_info_t::SORT_MODES] = { "Zielort", "via", "via Menge", "Menge" };

struct curve_kind_t
{
	char const* key;
	uint8 colour;
	uint8 column;
};

// The row number serves as the button's index, the chart's curve number and the bit in the saved
// mask. Reordering rows would make existing records switch on other curves.
curve_kind_t const curves[halt_info_t::CURVES] = {
	{ "Happy", 215, haltestelle_t::HALT_HAPPY },
	{ "Unhappy", 131, haltestelle_t::HALT_UNHAPPY },
	{ "No Route", 147, haltestelle_t::HALT_NOROUTE },
	{ "hl_btn_sort_waiting", 171, haltestelle_t::HALT_WAITING },
	{ "Arrived", 153, haltestelle_t::HALT_ARRIVED },
	{ "Departed", 168, haltestelle_t::HALT_DEPARTED },
	{ "Convoys", 55, haltestelle_t::HALT_CONVOIS_ARRIVED },
	{ "Walked", 221, haltestelle_t::HALT_WALKED },
};

// The width and height of the tile view for the object data's raster.
sint16 view_width() { return std::max<sint16>(64, base_tile_raster_width); }
// Seven eighths of the raster width, but at least 56: a raster of 128 gives 112, one of 32 gives
// 56.
sint16 view_height() { return std::max<sint16>(56, (sint16)(base_tile_raster_width * 7 / 8)); }

sint16 scrollbar_thickness()
{
	scrollbar_t const probe(scrollbar_t::vertical);  // takes the thickness from the skin
	return scrollbar_t::bar_thickness;
}

// Image 0 of a symbol skin, where the skin has one.
void draw_symbol(skin_besch_t const* skin, int x, int y)
{
	uint16 const img = skin_besch_t::bild_nr_of(skin, 0);
	if (img != 0xFFFF) {
		display_color_img(img, x, y, 0, false, false);
	}
}

// Whether the field holds the name, as far as the name fits.
bool field_holds(char const* field, size_t size, char const* name)
{
	// One byte is kept for the terminating zero. Comparing the lengths as well stops a mere
	// beginning from matching: the field "Main" does not hold the name "Main Street".
	size_t const length = display_fitting_length(name, size - 1);
	return strlen(field) == length && strncmp(field, name, length) == 0;
}

} // namespace


char const* halt_info_t::sort_key(uint8 const mode)
{
	return sort_keys[valid_sort_mode(mode)];
}


// The stop must be bound, since the initialisers already ask it for its owner and first tile.
halt_info_t::halt_info_t(karte_t* const w, halthandle_t const halt) :
	gui_frame_t("", halt->get_besitzer()),
	goods_area(&goods_text),
	goods_pane(&goods_area),
	waiting_label("Hier warten/lagern:", 240, ALIGN_LEFT),
	tile_view(w, halt->get_first_tile_pos3d(), koord(view_width(), view_height())),
	stop(halt)
{
	welt = w;
	sint16 const vw = view_width(), v = view_height();
	// The corrected mode is written back to the global setting, because the stop and the sort
	// button's text are both set from it below.
	umgebung_t::freight_sort_mode = valid_sort_mode(umgebung_t::freight_sort_mode);
	stop->set_sortby(umgebung_t::freight_sort_mode);
	sint16 const width = 3 * (GUI_BUTTON_WIDTH + GUI_H_SPACE) + GUI_MARGIN_LEFT + std::max<sint16>(GUI_BUTTON_WIDTH, vw)
	                     + GUI_MARGIN_RIGHT;

	// The input field works on name_buffer itself, which is what send_rename later reads. It has
	// to hold the name from the start, or closing an untouched window could look like a rename.
	display_copy_fitting(name_buffer, sizeof(name_buffer), stop->get_name());
	update_title();
	name_input.set_pos(koord(10, 4));
	name_input.set_text(name_buffer, sizeof(name_buffer));
	name_input.add_listener(this);
	add_komponente(&name_input);
	add_komponente(&tile_view);

	stats_chart.set_pos(koord(66, v + 23));
	stats_chart.set_groesse(koord(width - 76, 100));
	stats_chart.set_dimension(12, 10000);
	stats_chart.set_visible(false);
	stats_chart.set_background_color(230);
	for (int i = 0; i < CURVES; i++) {
		curve_kind_t const& c = curves[i];
		// Every curve gets the same start of the history table; the row width and the column pick
		// out its statistic.
		stats_chart.append_curve(c.colour, &stop->get_finance_history()[0][0], haltestelle_t::MAX_HALT_COST, c.column,
		                         haltestelle_t::MAX_MONTHS, 0, false, true, 0);
		button_t& b = curve_buttons[i];
		// Four buttons to a row: button 5 goes to column 1 of the second row, at x 106 and y v +
		// 157.
		b.init(button_t::BT_BOX | button_t::BT_STATE, c.key,
		       koord(10 + 96 * (i % 4), v + 141 + 16 * (i / 4)), koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
		b.add_listener(this);
		b.background_colour = c.colour;
		b.set_visible(false);
		b.pressed = false;
		add_komponente(&b);
	}
	add_komponente(&stats_chart);
	add_komponente(&waiting_label);

	sort_button.init(button_t::BT_ROUNDBOX, sort_key(umgebung_t::freight_sort_mode), koord(0, 0),
	                 koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	sort_button.set_tooltip_text("Sort waiting list by");
	sort_button.add_listener(this);
	add_komponente(&sort_button);

	chart_button.init(button_t::BT_ROUNDBOX | button_t::BT_STATE, "Chart", koord(0, 0),
	                  koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	chart_button.set_tooltip_text("Show/hide statistics");
	chart_button.add_listener(this);
	add_komponente(&chart_button);

	details_button.init(button_t::BT_ROUNDBOX, "Details", koord(0, 0), koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	details_button.add_listener(this);
	add_komponente(&details_button);

	// Set before the window gets its size, because set_fenstergroesse places the buttons and the
	// label upwards from the pane's position.
	goods_pane.set_pos(koord(0, v + 38));
	goods_pane.set_show_scroll_x(true);
	add_komponente(&goods_pane);

	sint16 const s = scrollbar_thickness();
	set_fenstergroesse(koord(width, v + s + 208));
	set_min_windowsize(koord(width, v + s + 131));
	set_resizemode(RESIZE_BOTH);
	resize_by(koord(0, 0));
}


// The stop handle stays unbound, and the methods that draw, act or rename return early on that.
// The empty name_buffer likewise keeps the destructor from sending a rename.
halt_info_t::halt_info_t(karte_t* const w) :
	gui_frame_t("", nullptr),
	goods_area(&goods_text),
	goods_pane(&goods_area),
	waiting_label(nullptr, 240, ALIGN_LEFT),
	tile_view(w, koord3d::invalid, koord(64, 64))
{
	welt = w;
	name_buffer[0] = 0;
}


// Closing the window also submits a name that was typed but not confirmed. An emptied field is
// ignored, so the stop keeps its name.
halt_info_t::~halt_info_t()
{
	// A stop being removed closes its window after giving up its tiles: a
	// rename then would only travel to every copy and be dropped there.
	if (stop.is_bound() && stop->has_tiles() && name_buffer[0] != 0) {
		send_rename();
	}
}


// Only hands the request to the tool and changes nothing here; the title follows once zeichnen
// sees a different name at the stop. Stop 12 with "Port" in the field sends "h12,Port".
void halt_info_t::send_rename() const
{
	if (!stop.is_bound() || !welt) {
		return;
	}
	// A name longer than the field is unchanged while the field holds its start.
	if (field_holds(name_buffer, sizeof(name_buffer), stop->get_name())) {
		return;
	}
	cbuffer_t buf;
	buf.printf("h%u,%s", (unsigned)stop.get_id(), name_buffer);
	// The player at the controls: the tool then refuses another company's stop.
	run_tool_once(welt, wkz_rename_t::tool_id, buf.get_str(), welt->get_active_player());
}


void halt_info_t::update_title()
{
	if (!stop.is_bound()) {
		return;
	}
	// A field the player has not edited follows the name, so that closing
	// the window does not undo a rename made elsewhere.
	char const* const name = stop->get_name();
	// title_text still holds the previous name here, which is how an untouched field is
	// recognised, so this test must come before the clear below. With the title "A" and the new
	// name "B", a field "A" becomes "B", while a field already edited to "C" stays.
	if (field_holds(name_buffer, sizeof(name_buffer), title_text.get_str())
	    && !field_holds(name_buffer, sizeof(name_buffer), name)) {
		display_copy_fitting(name_buffer, sizeof(name_buffer), name);
		name_input.set_text(name_buffer, sizeof(name_buffer));
	}
	title_text.clear();
	title_text.append(stop->get_name());
	set_name(title_text.get_str());
	set_dirty();
}


void halt_info_t::set_fenstergroesse(koord const size)
{
	gui_frame_t::set_fenstergroesse(size);
	// The layout uses the size the base class has kept, which need not be the one asked for.
	koord const window = get_fenstergroesse();
	name_input.set_groesse(koord(window.x - 20, 13));
	tile_view.set_pos(koord(window.x - view_width() - 10, 21));
	goods_pane.set_groesse(get_client_windowsize() - goods_pane.get_pos());
	sint16 const y = goods_pane.get_pos().y - GUI_BUTTON_HEIGHT - 3;
	sort_button.set_pos(koord(10, y));
	chart_button.set_pos(koord(10 + 2 * 96, y));
	details_button.set_pos(koord(10 + 3 * 96, y));
	waiting_label.set_pos(koord(2, y - font_line_height - 1));
}


// Moves everything by a relative 165 pixels, so it must be called only when the state really
// changes; a second call with the same value would shift the pane again. The pane is moved before
// the window is resized because the resize lays out the button row from the pane's position.
void halt_info_t::set_chart_visible(bool const show)
{
	chart_button.pressed = show;
	sint16 const d = show ? CHART_HEIGHT : -CHART_HEIGHT;
	set_min_windowsize(get_min_windowsize() + koord(0, d));
	goods_pane.set_pos(goods_pane.get_pos() + koord(0, d));
	stats_chart.set_visible(show);
	set_fenstergroesse(get_fenstergroesse() + koord(0, d));
	resize_by(koord(0, 0));
	for (button_t& b : curve_buttons) {
		b.set_visible(show);
	}
}


koord3d halt_info_t::get_weltpos(bool)
{
	return stop.is_bound() ? stop->get_first_tile_pos3d() : koord3d::invalid;
}


// True only while the view position is the one calculated for the stop's first tile and both
// offsets are zero; scrolling by a few pixels ends it.
bool halt_info_t::is_weltpos()
{
	return welt && welt->get_x_off() == 0 && welt->get_y_off() == 0
	       && welt->get_world_position() == welt->calc_world_position(get_weltpos(false));
}


void halt_info_t::zeichnen(koord const pos, koord const size)
{
	if (!stop.is_bound()) {
		return;
	}
	if (strcmp(get_name(), stop->get_name()) != 0) {
		update_title();
	}
	stop->write_freight_info(goods_text);
	// The text is written anew at each draw, but the area is measured again only when its length
	// has changed.
	if (goods_text.len() != goods_text_len) {
		goods_text_len = goods_text.len();
		goods_area.recalc_size();
	}
	gui_frame_t::zeichnen(pos, size);
	set_dirty();

	// The status bar, symbols and texts are no components. They are drawn after the frame, which
	// would otherwise paint over them.
	display_fillbox_wh_clip(pos.x + 10, pos.y + 38, GUI_INDICATOR_WIDTH, GUI_INDICATOR_HEIGHT, stop->get_status_farbe(),
	                        true);
	draw_symbols(pos);
	draw_capacity(pos);

	status_buf.clear();
	stop->write_pax_info(status_buf);
	display_multiline_text(pos.x + 10, pos.y + font_line_height + 53, status_buf.get_str(), 240);
}


void halt_info_t::draw_symbols(koord const pos) const
{
	int x = 32;
	struct
	{
		bool on;
		skin_besch_t const* skin;
	} const services[] = { { stop->get_pax_enabled(), skinverwaltung_t::symbol_passagiere },
	                       { stop->get_post_enabled(), skinverwaltung_t::symbol_post },
	                       { stop->get_ware_enabled(), skinverwaltung_t::symbol_waren } };
	for (auto const& s : services) {
		if (s.on) {
			draw_symbol(s.skin, pos.x + x, pos.y + 36);
			x += 10;
		}
	}
	// The position of the station kinds depends on how many services were drawn: with three, x
	// runs from 32 to 62 and goes back to 42; with none it ends at 12.
	x -= 20;
	halt_list_stats_t::draw_station_kinds(stop->get_station_type(), pos.x + x, pos.y - 8, false);
}


// Each piece of text returns its width, which moves x on for the next. Without separate capacities
// only the first figure is shown; otherwise all three follow, each with its symbol behind it.
void halt_info_t::draw_capacity(koord const pos) const
{
	int const y = pos.y + 50;
	int x = pos.x + 10;
	char text[128];
	snprintf(text, sizeof(text), "%s: %u", translator::translate("Storage capacity"), (unsigned)stop->get_capacity(0));
	x += display_text_proportional_len_clip(x, y, text, DT_ALIGN_LEFT | DT_DIRTY, 240, -1);
	if (!welt || !welt->get_settings().is_seperate_halt_capacities()) {
		return;
	}
	draw_symbol(skinverwaltung_t::symbol_passagiere, x, y);
	x += 10;
	snprintf(text, sizeof(text), ",  %u", (unsigned)stop->get_capacity(1));
	x += display_text_proportional_len_clip(x, y, text, DT_ALIGN_LEFT | DT_DIRTY, 240, -1);
	draw_symbol(skinverwaltung_t::symbol_post, x, y);
	x += 10;
	snprintf(text, sizeof(text), ",  %u", (unsigned)stop->get_capacity(2));
	x += display_text_proportional_len_clip(x, y, text, DT_ALIGN_LEFT | DT_DIRTY, 240, -1);
	draw_symbol(skinverwaltung_t::symbol_waren, x, y);
}


bool halt_info_t::action_triggered(gui_action_creator_t* const sender, value_t)
{
	if (!stop.is_bound()) {
		return true;
	}
	if (sender == &details_button) {
		// The number is made from the stop's id, so each stop has its own details window, and a
		// second click raises the open one instead of creating another.
		sint32 const magic = haltestelle_t::magic_halt_detail + stop.get_id();
		if (gui_frame_t* const open = win_find_magic(magic)) {
			win_raise(open, false);
		}
		else {
			win_open_new(new halt_detail_t(stop), WIN_PLAIN, magic);
		}
	}
	else if (sender == &sort_button) {
		// Steps to the next order and wraps from 3 to 0.
		uint8 const mode = (uint8)((stop->get_sortby() + 1) % SORT_MODES);
		umgebung_t::freight_sort_mode = mode;
		stop->set_sortby(mode);
		sort_button.set_text(sort_key(mode));
	}
	else if (sender == &chart_button) {
		set_chart_visible(!chart_button.pressed);
	}
	else if (sender == &name_input) {
		send_rename();
	}
	else {
		for (int i = 0; i < CURVES; i++) {
			if (sender != &curve_buttons[i]) {
				continue;
			}
			button_t& b = curve_buttons[i];
			b.pressed = !b.pressed;
			if (b.pressed) {
				stats_chart.enable_curve((unsigned)i);
			}
			else {
				stats_chart.disable_curve((unsigned)i);
			}
		}
	}
	return true;
}


// Saving and loading share this sequence: the locals are filled from this window, then written or
// overwritten. The order of the calls is the record's format. The stop is identified by its first
// tile's position, not by its handle.
void halt_info_t::rdwr(loadsave_t* const file)
{
	koord3d stop_pos = stop.is_bound() ? stop->get_first_tile_pos3d() : koord3d::invalid;
	koord size = get_fenstergroesse();
	uint32 mask = 0;
	for (int i = 0; i < CURVES; i++) {
		// Bit i stands for curve i: curves 0 and 3 give a mask of 9.
		mask |= curve_buttons[i].pressed ? 1u << i : 0u;
	}
	bool chart_shown = chart_button.pressed;
	sint32 scroll_x = goods_pane.get_scroll_offset_x();
	sint32 scroll_y = goods_pane.get_scroll_offset_y();

	stop_pos.rdwr(file);
	size.rdwr(file);
	file->rdwr_i32(mask);
	file->rdwr_i8(umgebung_t::freight_sort_mode);
	file->rdwr_bool(chart_shown);
	file->rdwr_i32(scroll_x);
	file->rdwr_i32(scroll_y);
	if (file->is_saving()) {
		return;
	}
	if (file->is_error()) {
		win_close(this);  // a record cut short restores nothing, not even this placeholder
		return;
	}
	umgebung_t::freight_sort_mode = valid_sort_mode(umgebung_t::freight_sort_mode);

	// The stop may have gone before the save, or its tiles moved: the record is dropped.
	grund_t const* const gr = welt ? welt->lookup(stop_pos) : nullptr;
	halthandle_t const halt = gr ? gr->get_halt() : halthandle_t();
	if (halt.is_bound()) {
		// Asked of the placeholder while it is still open, so that the real window appears in the
		// same place.
		koord const at = win_pos_of(this);
		halt_info_t* const w = new halt_info_t(welt, halt);
		// A negative result means the window was not opened, so it still belongs to this method
		// and is deleted here.
		if (win_open_at(at.x, at.y, w, WIN_PLAIN, haltestelle_t::magic_halt_info + halt.get_id()) < 0) {
			delete w;
		}
		else {
			if (chart_shown) {
				// The saved height includes the chart, and set_chart_visible adds that part again:
				// 500 becomes 335 here and 500 once more below.
				size.y -= CHART_HEIGHT;
			}
			w->set_fenstergroesse(size);
			for (int i = 0; i < CURVES; i++) {
				w->curve_buttons[i].pressed = (mask >> i) & 1;
				if (w->curve_buttons[i].pressed) {
					w->stats_chart.enable_curve((unsigned)i);
				}
			}
			if (chart_shown) {
				w->set_chart_visible(true);
			}
			halt->set_sortby(umgebung_t::freight_sort_mode);
			// The text is filled in and measured before the scroll offsets are set, so that they
			// apply to the full content and not to an empty area.
			halt->write_freight_info(w->goods_text);
			w->goods_text_len = w->goods_text.len();
			w->goods_area.recalc_size();
			w->goods_pane.set_scroll_offsets(scroll_x, scroll_y);
		}
	}
	// Nothing may touch this window after it is closed.
	stop = halthandle_t();
	win_close(this);
}
