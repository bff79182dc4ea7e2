/*
 * Shows one city: its name, figures, history charts and two small maps of passenger destinations,
 * last month's and this month's. The window is opened either for a city or empty, in which case
 * rdwr finds the city from a saved index. resize_by lays out all parts and rebuilds the maps,
 * while zeichnen compares the city's change counter and the month with those noted by
 * take_change_count to update the maps as cheaply as it can. Renames and the growth switch go
 * through tools, and the choice of curves is stored in the city.
 */
#include "stadt_info.h"

#include <cstring>

#include "../boden/grund.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../kolcity.h"
#include "../kolevent.h"
#include "../kolgraph16_prims.h"
#include "../kolgraph16_text.h"
#include "../kolmenu.h"
#include "../kolwerkz.h"
#include "../kolworld.h"
#include "../utils/cbuffer.h"
#include "../utils/kolstring.h"
#include "../utils/log.h"
#include "kolwin.h"
#include "reliefkarte.h"

namespace {

struct statistic_t
{
	char const* key;
	uint8 colour;
};

// The position in this table is also the column in the city's history, the number of the curve and
// its button, and the bit in the city's curve mask. Reordering the rows would attach names and
// colours to the wrong figures.
statistic_t const statistics[stadt_info_t::STATISTICS] = {
	{ "citicens", 215 }, { "Growth", 136 }, { "Buildings", 79 }, { "Verkehrsteilnehmer", 110 },
	{ "Transported", 103 }, { "Passagiere", 100 }, { "sended", 175 }, { "Post", 171 },
	{ "Arrived", 191 }, { "Goods", 189 }, { "Electricity", 87 },
};

// The city's name as the window takes it: at most 255 bytes, and in UTF-8
// no character cut apart.
void take_name(char (&out)[256], char const* name)
{
	display_copy_fitting(out, sizeof(out), name);
}

} // namespace


// Both constructors call this, so it may use the world but not the city, which is not yet known
// when a window is being restored.
void stadt_info_t::init_components()
{
	int const L = font_line_height;
	name_input.set_pos(koord(8, 4));
	name_input.set_groesse(koord(126, 13));
	name_input.add_listener(this);
	add_komponente(&name_input);

	allow_growth.init(button_t::BT_CHECKBOX | button_t::BT_STATE, "Allow city growth", koord(8, (sint16)(8 * L + 14 + 6)));
	allow_growth.add_listener(this);
	add_komponente(&allow_growth);

	for (gui_chart_t* const chart : { &year_chart, &month_chart }) {
		chart->set_dimension(12, 10000);
		chart->set_background_color(230);
	}
	year_chart.set_seed(welt->get_last_year());
	month_chart.set_seed(0);
	month_chart.set_visible(false);
	period_tabs.append_tab(&year_chart, translator::translate("Years"));
	period_tabs.append_tab(&month_chart, translator::translate("Months"));
	add_komponente(&period_tabs);

	for (int i = 0; i < BUTTONS; i++) {
		button_t& b = curve_buttons[i];
		b.init(button_t::BT_BOX | button_t::BT_STATE, statistics[i].key, koord(0, 0), koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
		b.background_colour = statistics[i].colour;
		b.pressed = false;
		b.add_listener(this);
		add_komponente(&b);
	}
	set_min_windowsize(koord(3 * 4 + 4 * 92 + 10 + 10, 256));
	set_resizemode(RESIZE_BOTH);
}


void stadt_info_t::append_curves(int const count)
{
	uint32 const mask = stadt->get_chart_curves();
	for (int i = 0; i < count; i++) {
		bool const shown = (mask & (1u << i)) != 0;
		// A curve is one column of the history table: it starts at element i and steps by
		// MAX_CITY_HISTORY from one year to the next. A mask of 5 has bits 0 and 2 set and shows
		// the curves 0 and 2.
		year_chart.append_curve(statistics[i].colour, &stadt->get_city_history_year()[0][0], MAX_CITY_HISTORY, i,
		                        MAX_CITY_HISTORY_YEARS, 0, shown, true, 0);
		month_chart.append_curve(statistics[i].colour, &stadt->get_city_history_month()[0][0], MAX_CITY_HISTORY, i,
		                         MAX_CITY_HISTORY_MONTHS, 0, shown, true, 0);
	}
}


stadt_info_t::stadt_info_t(stadt_t* const city) :
	gui_frame_t(city_name), welt(stadt_t::get_welt()), stadt(city)
{
	// reset_city_name leaves the buffers alone when the city is not in the world's list, so they
	// are made valid empty strings first.
	city_name[0] = old_city_name[0] = 0;
	reset_city_name();
	init_components();
	allow_growth.pressed = city->get_citygrowth();
	append_curves(STATISTICS);
	for (int i = 0; i < BUTTONS; i++) {
		curve_buttons[i].pressed = (city->get_chart_curves() & (1u << i)) != 0;
	}
	take_change_count();
	set_fenstergroesse(koord(403, 342));
	// A change of zero runs the whole layout, which also builds the maps for the first time.
	resize_by(koord(0, 0));
}


stadt_info_t::stadt_info_t(karte_t* const w) :
	gui_frame_t(city_name), welt(w)
{
	city_name[0] = old_city_name[0] = 0;
	name_input.set_text(city_name, sizeof(city_name));
	init_components();
}


stadt_info_t::~stadt_info_t()
{
	// A changed name is sent as the window closes.
	rename_city();
}


// Only the pointer is looked up, nothing is read from the city here, so the question can be asked
// when the city may already have been removed.
bool stadt_info_t::in_world() const
{
	return stadt && welt->get_staedte().is_contained(stadt);
}


void stadt_info_t::reset_city_name()
{
	if (!in_world()) {
		return;
	}
	take_name(old_city_name, stadt->get_name());
	strcpy(city_name, old_city_name);
	name_input.set_text(city_name, sizeof(city_name));
}


void stadt_info_t::update_data()
{
	if (!stadt) {
		return;
	}
	allow_growth.pressed = stadt->get_citygrowth();
	char present[256];
	take_name(present, stadt->get_name());
	// The field is replaced only when the city's name differs from the one last taken, so text the
	// player is still typing survives other updates.
	if (strcmp(old_city_name, present) != 0) {
		reset_city_name();
	}
	set_dirty();
}


void stadt_info_t::rename_city()
{
	if (!in_world()) {
		return;
	}
	char const* const t = name_input.get_text();
	if (!t) {
		return;
	}
	// Compared as the window takes names, so that a name too long for the
	// field is neither cut by closing the window nor kept from a rename.
	char now[256];
	take_name(now, stadt->get_name());
	// The last test protects a rename made elsewhere: if the field started from "Aford" and the
	// city is now called "Beford", the text typed over "Aford" is not sent.
	if (*t && strcmp(t, now) != 0 && strcmp(old_city_name, now) == 0) {
		cbuffer_t param;
		param.printf("t%u,%s", (unsigned)welt->get_staedte().index_of(stadt), city_name);
		run_tool_once(welt, wkz_rename_t::tool_id, param, welt->get_spieler(1));
		// Off the network the tool has run: a name it did not take was
		// refused, and the field shows the city's own again.
		take_name(now, stadt->get_name());
		if (!umgebung_t::network_game && strcmp(now, city_name) != 0) {
			reset_city_name();
			return;
		}
	}
	// In a network game the city may still bear its former name here. As old_city_name now differs
	// from that name, a second call, such as the one on closing, does not send the rename again.
	strncpy_terminated(old_city_name, t, sizeof(old_city_name));
}


void stadt_info_t::resize_by(koord const delta)
{
	gui_frame_t::resize_by(delta);
	koord const size = get_fenstergroesse();
	int const w = size.x, h = size.y;
	int const L = font_line_height;
	// At a width of 403 there are 401 / 96 = 4 columns and 9 / 4 + 1 = 3 rows. A window too narrow
	// for one column still gets one, since the column count is a divisor below.
	int const cols_fit = (w - 2) / 96;
	int const cols = cols_fit < 1 ? 1 : (cols_fit > 10 ? 10 : cols_fit);
	int const rows = 9 / cols + 1;

	if (stadt) {
		koord const world = welt->get_size();
		float const r = (float)world.x / (float)world.y;
		int const checkbox_bottom = allow_growth.get_pos().y + L - 4;
		int const free_y = h - 16 * rows - 166;
		float const sx = (float)(w - 143);
		float const sy = (float)(free_y > checkbox_bottom ? free_y : checkbox_bottom);
		int mw, mh;
		// The maps are stacked when the world is much wider than the free space, else they stand
		// side by side. With 260 x 128 free, a 256 x 256 world has 1 / 2.03 = 0.49 and gets two
		// maps of 128 x 128, the second 132 to the right. A 512 x 128 world has 4 / 2.03 = 1.97
		// and gets two of 248 x 62, the second 66 below.
		if (r / (sx / sy) > 1.3333333333333333f) {
			mh = (int)((sy - 4) / 2);
			mw = (int)((float)mh * r);
			if (mw > sx) {
				mw = (int)sx;
				int const hh = (int)((float)mw / r);
				mh = hh > 16 ? hh : 16;
			}
			second_map_offset = koord(0, (sint16)(mh + 4));
		}
		else {
			mw = (int)((sx - 4) / 2);
			mh = (int)((float)mw / r);
			if (mh > sy) {
				mh = (int)sy;
				int const ww = (int)((float)mh * r);
				mw = ww > 16 ? ww : 16;
			}
			second_map_offset = koord((sint16)(mw + 4), 0);
		}
		// Never an empty map, whatever a shape of world and window gives.
		mw = mw < 1 ? 1 : mw;
		mh = mh < 1 ? 1 : mh;
		map_size = koord((sint16)mw, (sint16)mh);
		// Both arrays must have exactly map_size, because zeichnen hands them to the display with
		// those dimensions.
		old_destinations_map.resize((uint32)mw, (uint32)mh);
		new_destinations_map.resize((uint32)mw, (uint32)mh);
		build_maps();
	}

	int const maps_bottom = stacked() ? 2 * map_size.y + 8 : map_size.y + 4;
	int const checkbox_line = allow_growth.get_pos().y + L;
	// The charts start below whichever reaches further down, the growth check or the maps, so that
	// they cover neither.
	sint16 const tab_y = (sint16)(checkbox_line > maps_bottom ? checkbox_line : maps_bottom);
	period_tabs.set_pos(koord(60, tab_y));
	period_tabs.set_groesse(koord((sint16)(w - 80), (sint16)(h - 16 - tab_y - 16 * (rows + 1) - 5)));
	for (int i = 0; i < BUTTONS; i++) {
		curve_buttons[i].set_pos(koord((sint16)(96 * (i % cols) + 2), (sint16)(h - 16 * (rows + 1) + 16 * (i / cols) - 1)));
	}
	set_dirty();
}


void stadt_info_t::build_maps()
{
	fill_ground(old_destinations_map);
	// The ground is looked up pixel by pixel, so it is done once and copied before each map gets
	// its own marks.
	new_destinations_map = old_destinations_map;
	paint_destinations(old_destinations_map, stadt->get_pax_destinations_old());
	paint_destinations(new_destinations_map, stadt->get_pax_destinations_new());
}


void stadt_info_t::take_change_count()
{
	last_change_count = (uint32)stadt->get_pax_destinations_new_change();
	last_month = welt->get_current_month();
}


void stadt_info_t::fill_ground(array2d_tpl<uint8>& map) const
{
	koord const world = welt->get_size();
	uint32 const mw = map.get_width(), mh = map.get_height();
	for (uint32 y = 0; y < mh; y++) {
		for (uint32 x = 0; x < mw; x++) {
			// Each pixel samples one tile: with a world 512 wide and a map 128 wide, pixel 10
			// takes tile 10 x 512 / 128 = 40.
			koord const k((sint16)(x * (uint32)world.x / mw), (sint16)(y * (uint32)world.y / mh));
			grund_t const* const gr = welt->lookup_kartenboden(k);
			map.at(x, y) = gr ? reliefkarte_t::calc_ground_colour(gr) : 0;
		}
	}
}


void stadt_info_t::paint_destinations(array2d_tpl<uint8>& map, sparse_tpl<uint8> const& marks)
{
	uint32 const mw = map.get_width(), mh = map.get_height();
	// Marks lie on a grid of 256 x 256 cells, whatever the world's size. On a map 600 wide a mark
	// is 599 / 256 + 1 = 3 pixels wide and cell 100 starts at pixel 234; on one 128 wide it is a
	// single pixel, and cells 100 and 101 share pixel 50. Painting never restores the ground, so
	// old marks go only with a new fill_ground.
	uint32 const bw = (mw - 1) / 256 + 1, bh = (mh - 1) / 256 + 1;
	for (uint16 i = 0; i < marks.get_data_count(); i++) {
		koord cell;
		uint8 colour = 0;
		marks.get_nonzero(i, cell, colour);
		if (colour == 0 || cell.x < 0 || cell.y < 0) {
			continue;
		}
		uint32 const x0 = (uint32)cell.x * mw / 256, y0 = (uint32)cell.y * mh / 256;
		for (uint32 y = y0; y < y0 + bh && y < mh; y++) {
			for (uint32 x = x0; x < x0 + bw && x < mw; x++) {
				map.at(x, y) = colour;
			}
		}
	}
}


koord3d stadt_info_t::get_weltpos(bool)
{
	if (!stadt) {
		return koord3d::invalid;
	}
	grund_t const* const gr = welt->lookup_kartenboden(stadt->get_pos());
	return gr ? gr->get_pos() : koord3d::invalid;
}


bool stadt_info_t::is_weltpos()
{
	return stadt && welt->get_x_off() == 0 && welt->get_y_off() == 0
	       && welt->get_world_position() == welt->calc_world_position(get_weltpos(false));
}


void stadt_info_t::map_rotate90(sint16)
{
	// A turned world can have another shape, so the layout is redone and both maps are drawn from
	// the ground again.
	resize_by(koord(0, 0));
	if (stadt) {
		take_change_count();
	}
}


bool stadt_info_t::infowin_event(event_t const* const ev)
{
	if (stadt && (ev->event_class == EVC_WINDOW || ev->event_code == 3)) {
		// The minimap shows this city's passenger destinations.
		reliefkarte_t::get_karte()->set_city(stadt);
	}
	uint16 my = (uint16)ev->pos_y;
	// A click in the second map is moved onto the first, so one calculation serves both. With
	// stacked maps 62 high, y = 100 is beyond 82 and becomes 100 - 66 = 34.
	if (my > map_size.y + 20 && stacked()) {
		my = (uint16)(my - (map_size.y + 4));
	}
	if (stadt && ev->event_class != EVC_KEY && ev->event_code == MOUSE_LEFT && my >= 20 && my < map_size.y + 20) {
		uint16 mx = (uint16)ev->pos_x;
		if (mx > map_size.x + 138 && !stacked()) {
			mx = (uint16)(mx - (map_size.x + 4));
		}
		if (mx >= 138 && mx < map_size.x + 138) {
			koord const world = welt->get_size();
			// The offsets 138 and 20 are those at which zeichnen draws the first map. With a map
			// 128 wide and a world 256 wide, x = 168 leads to tile 30 x 256 / 128 = 60.
			koord const k((sint16)((mx - 138) * world.x / map_size.x), (sint16)((my - 20) * world.y / map_size.y));
			welt->set_world_position(k, 0, 0);
		}
	}
	return gui_frame_t::infowin_event(ev);
}


bool stadt_info_t::action_triggered(gui_action_creator_t* const sender, value_t)
{
	if (!stadt) {
		return false;
	}
	if (sender == &allow_growth) {
		// The buffer is static, so the parameter given to the tool is still there after this
		// method returns.
		static cbuffer_t param;
		param.clear();
		koord const p = stadt->get_pos();
		// The parameter carries the wanted state rather than a request to toggle. The check itself
		// is not touched here; update_data sets it from the city.
		param.printf("g%hi,%hi,%hi", (short)p.x, (short)p.y, (short)!stadt->get_citygrowth());
		werkzeug_t* const tool = werkzeug_t::simple_tool.get_count() > 30 ? werkzeug_t::simple_tool[30] : nullptr;
		if (tool) {
			tool->set_default_param(param);
			welt->set_werkzeug(tool, welt->get_spieler(1));
		}
		return true;
	}
	if (sender == &name_input) {
		rename_city();
		return false;
	}
	for (int i = 0; i < STATISTICS; i++) {
		if (sender != &curve_buttons[i]) {
			continue;
		}
		button_t& b = curve_buttons[i];
		b.pressed = !b.pressed;
		uint32 const bit = 1u << i;
		// The mask is kept in the city, so its next window opens with the same curves. Switching
		// on curve 1 turns a mask of 5 into 7, switching it off gives 5 again.
		stadt->set_chart_curves(b.pressed ? stadt->get_chart_curves() | bit : stadt->get_chart_curves() & ~bit);
		year_chart.set_curve_shown((unsigned)i, b.pressed);
		month_chart.set_curve_shown((unsigned)i, b.pressed);
		return true;
	}
	return false;
}


void stadt_info_t::zeichnen(koord const pos, koord const size)
{
	year_chart.set_seed(welt->get_last_year());
	gui_frame_t::zeichnen(pos, size);
	set_dirty();
	if (!stadt) {
		return;
	}
	static cbuffer_t buf;
	buf.clear();
	buf.append(translator::translate("City size"));
	buf.append(": \n");
	buf.append((double)stadt->get_einwohner(), 0);
	buf.append(" (");
	// Growth is counted in tenths, so 25 is shown as 2.5.
	buf.append(stadt->get_wachstum() / 10.0, 1);
	buf.append(") \n");
	buf.printf(translator::translate("%d buildings\n"), (int)stadt->get_buildings());
	koord const nw = stadt->get_linksoben(), se = stadt->get_rechtsunten();
	buf.printf("\n%d,%d - %d,%d\n\n", nw.x, nw.y, se.x, se.y);
	buf.append(translator::translate("Unemployed"));
	buf.append(": ");
	buf.append((double)stadt->get_unemployed(), 0);
	buf.append("\n");
	buf.append(translator::translate("Homeless"));
	buf.append(": ");
	buf.append((double)stadt->get_homeless(), 0);
	display_multiline_text(pos.x + 8, pos.y + 16 + 14 + 6, buf, 240);

	uint32 const n = (uint32)stadt->get_pax_destinations_new_change();
	if (last_month != welt->get_current_month()) {
		// Months passed, perhaps unseen: the counter alone may have grown past
		// the old month's, and the second map may hold older marks.
		build_maps();
	}
	else if (last_change_count > n) {
		// A new month: this month's marks became last month's.
		old_destinations_map = new_destinations_map;
		fill_ground(new_destinations_map);
		paint_destinations(new_destinations_map, stadt->get_pax_destinations_new());
	}
	else if (last_change_count != n) {
		// Within a month new marks can simply be painted over the map: a counter that went from 40
		// to 45 needs no new ground, while one that fell to 3 takes the branch above.
		paint_destinations(new_destinations_map, stadt->get_pax_destinations_new());
	}
	take_change_count();
	display_array_wh(pos.x + 138, pos.y + 20, map_size.x, map_size.y, old_destinations_map.to_array());
	display_array_wh(pos.x + 138 + second_map_offset.x, pos.y + 20 + second_map_offset.y, map_size.x, map_size.y,
	                 new_destinations_map.to_array());
}


// Saves and loads with the same four calls, whose order is the layout of the record. Everything
// after them is for loading only and rebuilds the window around the city found.
void stadt_info_t::rdwr(loadsave_t* const file)
{
	koord size = get_fenstergroesse();
	// This index stays when the window has no city in the world. On loading it fails the range
	// check, and the window is closed instead of restored.
	uint32 index = 0xFFFFFFFFu;
	uint32 flags = 0;
	sint16 tab = (sint16)period_tabs.get_active_tab_index();
	if (file->is_saving() && in_world()) {
		index = welt->get_staedte().index_of(stadt);
		for (int i = 0; i < BUTTONS; i++) {
			flags |= curve_buttons[i].pressed ? 1u << i : 0u;
		}
	}
	size.rdwr(file);
	file->rdwr_i32(index);
	file->rdwr_i32(flags);
	file->rdwr_i16(tab);
	if (file->is_saving()) {
		return;
	}
	if (file->is_error() || index >= welt->get_staedte().get_count()) {
		program_log->warning("stadt_info_t::rdwr()", "no city %u: its window is not restored", (unsigned)index);
		win_close(this);
		return;
	}
	stadt = welt->get_staedte()[index];
	// Restored under its save id, the window belongs under its city, so that
	// the city's rename, growth switch and removal reach it; a second window
	// of the same city is not kept.
	sint32 const magic = win_magic_of(stadt);
	if (win_find_magic(magic) != this && !win_set_magic(this, magic)) {
		// Without a city, closing finds nothing to rename in rename_city.
		stadt = nullptr;
		win_close(this);
		return;
	}
	// Only statistics with a button: a damaged record's other bits would show
	// curves in the city's next windows that no button hides.
	flags &= (1u << BUTTONS) - 1;
	stadt->set_chart_curves(flags);
	// append_curves reads the mask from the city, so the mask must be stored there first.
	append_curves(BUTTONS);
	for (int j = 0; j < BUTTONS; j++) {
		bool const on = (flags & (1u << j)) != 0;
		curve_buttons[j].pressed = on;
		year_chart.set_curve_shown((unsigned)j, on);
		month_chart.set_curve_shown((unsigned)j, on);
	}
	period_tabs.set_active_tab_index(tab < 0 ? 0 : tab);
	allow_growth.pressed = stadt->get_citygrowth();
	// The maps grow with the window: a damaged record's size would build
	// maps of hundreds of megabytes, pixel by pixel from the ground.
	int const screen_w = display_get_width(), screen_h = display_get_height();
	// A screen size of zero or less sets no limit and leaves the saved size as it is.
	if (screen_w > 0 && size.x > screen_w) {
		size.x = (sint16)screen_w;
	}
	if (screen_h > 0 && size.y > screen_h) {
		size.y = (sint16)screen_h;
	}
	set_fenstergroesse(size);
	// The name field is still empty after the restoring constructor and is filled only now that
	// the city is known.
	reset_city_name();
	take_change_count();
	resize_by(koord(0, 0));
}
