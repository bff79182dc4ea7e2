/*
 * Draws the rows of the city list, handles clicks on them and writes the totals line for the
 * window around it. The rows are a sorted list of pointers to the world's cities. Event handling
 * and drawing both begin with follow_the_world, which sorts anew when the world's cities no longer
 * match those last taken, before a row number or pointer is used.
 */
#include "citylist_stats.h"

#include <cstring>

#include "../boden/grund.h"
#include "../dataobj/translator.h"
#include "../kolcity.h"
#include "../kolevent.h"
#include "../kolgraph16_prims.h"
#include "../kolgraph16_text.h"
#include "../kolworld.h"
#include "../utils/cbuffer.h"
#include "../utils/kolstring.h"
#include "citylist_frame.h"
#include "components/button.h"
#include "kolwin.h"

char const* citylist_stats_t::total_label = nullptr;


citylist_stats_t::citylist_stats_t(karte_t* const w, citylist::sort_mode_t const s, bool const r) :
	welt(w), sortby(s), sortreverse(r)
{
	total_label = translator::translate("Total inhabitants:");
	sort(s, r);
	recalc_size();
	selected_line = -1;
}


void citylist_stats_t::sort(citylist::sort_mode_t const s, bool const r)
{
	sortby = s;
	sortreverse = r;
	city_list.clear();
	city_list.resize(welt->get_staedte().get_count());
	compare_cities const order(s, r);
	for (stadt_t* const city : welt->get_staedte()) {
		city_list.insert_ordered(city, order);
	}
	listed.take(welt->get_staedte());
}


void citylist_stats_t::follow_the_world()
{
	if (!listed.matches(welt->get_staedte())) {
		sort(sortby, sortreverse);
		recalc_size();
	}
}


void citylist_stats_t::recalc_size()
{
	set_groesse(koord(210, rows_height(welt->get_staedte().get_count(), font_line_height + 1)));
}


bool citylist_stats_t::infowin_event(event_t const* const ev)
{
	follow_the_world();
	int const row = ev->press_y / (font_line_height + 1);
	selected_line = -1;
	// Integer division rounds toward zero, so a press at -5 would give row 0; the sign of press_y
	// is therefore tested as well.
	if (ev->press_y < 0 || row < 0 || (uint32)row >= city_list.get_count()) {
		return false;
	}
	bool const on_button = ev->press_x > 0 && ev->press_x < 15;
	// The position button covers x from 1 to 14. The row is marked only while a mouse button is
	// held there, as each event clears the mark first.
	if (ev->buttons != 0 && on_button) {
		selected_line = row;
	}
	if (ev->event_class != EVC_RELEASE || ev->press_y <= 0) {
		return false;
	}
	stadt_t* const city = city_list[(uint32)row];
	koord const p = city->get_pos();
	koord3d const place(p, welt->lowest_corner_hgt(p));
	// Row and column come from where the press began, not from where the button was released.
	if (ev->event_code == MOUSE_LEFT) {
		if (on_button) {
			welt->set_world_position_3d(place);
		}
		else {
			city->zeige_info();
		}
	}
	else if (ev->event_code == MOUSE_RIGHT) {
		welt->set_world_position_3d(place);
	}
	return false;
}


void citylist_stats_t::zeichnen(koord const offset)
{
	static cbuffer_t buf;
	follow_the_world();
	clip_dimension const clip = display_get_clip_wh();
	int const L = font_line_height;
	int y = offset.y;
	sint64 total = 0, growth = 0;
	for (uint32 i = 0; i < city_list.get_count(); i++, y += L + 1) {
		stadt_t const* const city = city_list[i];
		sint32 const p = city->get_einwohner();
		sint32 const g = city->get_wachstum();
		// Adding comes before the clip test, so rows scrolled out of view count in the totals too.
		total += p;
		growth += g;
		if (y + L <= clip.y || y > clip.yy) {
			continue;
		}
		buf.clear();
		buf.printf("%s: ", city->get_name());
		buf.append((double)p, 0);
		buf.append(" (");
		// Growth is held in tenths: 23 is printed as 2.3.
		buf.append(g / 10.0, 1);
		buf.append(")");
		display_text_proportional_len_clip(offset.x + 14, y, buf, DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP, 240, -1);
		button_t::display_posbutton(offset.x + 2, y, (sint32)i == selected_line);
		if (win_find_magic(win_magic_of(city))) {
			display_blend_wh(offset.x, y, groesse.x, L, 240, 25);
		}
	}
	char* const text = citylist_frame_t::access_total_text();
	// Emptied first, so that a world without inhabitants shows no totals instead of old ones.
	text[0] = 0;
	if (total > 0) {
		buf.clear();
		buf.printf("%s%u", total_label, (unsigned)total);
		buf.append(" (");
		buf.append(growth / 10.0, 1);
		buf.append(")");
		strncpy_terminated(text, buf, citylist_frame_t::total_text_size);
	}
}
