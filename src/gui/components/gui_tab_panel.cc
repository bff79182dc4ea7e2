/*
 * Lays out, draws and switches a row of tab headers above pages that share one area. set_groesse
 * measures the headers and sizes the pages; the measured total decides whether the arrows are
 * needed. The arrows call back into action_triggered, which moves first_tab, the first header
 * drawn, while clicks and keys change active_tab. Other events go to the active page in its own
 * coordinates, and the focus queries are passed on to it too.
 */
#include "gui_tab_panel.h"

#include "../../besch/bild_besch.h"
#include "../../besch/skin_besch.h"
#include "../../kolevent.h"
#include "../../kolgraph16.h"
#include "../gui_frame.h"
#include "../kolwin.h"

namespace {

int const HEADER_HEIGHT = 18;

} // namespace


gui_tab_panel_t::gui_tab_panel_t() : gui_komponente_t(false)
{
	left_arrow.init(button_t::BT_ARROW_LEFT, nullptr, koord(0, 0));
	left_arrow.add_listener(this);
	right_arrow.init(button_t::BT_ARROW_RIGHT, nullptr, koord(0, 0));
	right_arrow.add_listener(this);
}


void gui_tab_panel_t::append_tab(gui_komponente_t* const c, char const* const title, skin_besch_t const* const skin,
                                 char const* const tooltip)
{
	if (skin) {
		tabs.append(tab(c, nullptr, skin->get_bild(0), tooltip));
	}
	else {
		tabs.append(tab(c, title, nullptr, tooltip));
	}
	// Measures again at the unchanged size, so that header_size counts the new header and the page
	// gets its place.
	set_groesse(groesse);
}


void gui_tab_panel_t::clear_tabs()
{
	tabs.clear();
	active_tab = 0;
}


gui_komponente_t* gui_tab_panel_t::get_tab(uint8 const i) const
{
	return i < tabs.get_count() ? tabs.at(i).component : nullptr;
}


int gui_tab_panel_t::get_active_tab_index() const
{
	int const last = get_count() - 1;
	// Limited on reading, as the tabs may have been cleared since; with no tab the result is -1.
	return active_tab < last ? active_tab : last;
}


void gui_tab_panel_t::set_active_tab_index(int const i)
{
	int const last = get_count() - 1;
	active_tab = i < last ? i : last;
}


int gui_tab_panel_t::header_text_width(tab const& t)
{
	return t.title ? proportional_string_len_width(t.title, (size_t)-1) : 20;
}


void gui_tab_panel_t::set_groesse(koord const size)
{
	groesse = size;
	header_size = koord(8, HEADER_HEIGHT);
	for (tab& t : tabs) {
		// An image header is 20 wide plus the same 8 that a title gets. Two titles of 40 and one
		// image give a header_size.x of 8 + 48 + 48 + 28 = 132.
		t.width = width_within_16_bits(t.title ? proportional_string_len_width(t.title, (size_t)-1) + 8 : 28);
		header_size.x = width_within_16_bits(header_size.x + t.width);
		if (t.component) {
			t.component->set_pos(koord(0, HEADER_HEIGHT));
			t.component->set_groesse(koord(size.x, (sint16)(size.y - HEADER_HEIGHT)));
		}
	}
	if (arrows_shown()) {
		left_arrow.set_pos(koord(2, 5));
		right_arrow.set_pos(koord((sint16)(size.x - 10), 5));
	}
}


bool gui_tab_panel_t::action_triggered(gui_action_creator_t* const sender, value_t)
{
	if (sender == &right_arrow) {
		int const last = get_count() - 1;
		first_tab = first_tab + 1 < last ? first_tab + 1 : last;
	}
	else if (sender == &left_arrow) {
		first_tab = first_tab - 1 > 0 ? first_tab - 1 : 0;
	}
	return true;
}


bool gui_tab_panel_t::arrow_event(button_t& arrow, event_t const* const ev)
{
	event_t copy = *ev;
	translate_event(&copy, -arrow.get_pos().x, -arrow.get_pos().y);
	return arrow.infowin_event(&copy);
}


bool gui_tab_panel_t::infowin_event(event_t const* const ev)
{
	// Key events are left out because code 1 is also a key, ctrl with A, which must reach the
	// page.
	if (arrows_shown() && ev->event_class != EVC_KEY && ev->event_code == 1) {
		if (left_arrow.getroffen(ev->press_x, ev->press_y)) {
			return arrow_event(left_arrow, ev);
		}
		if (right_arrow.getroffen(ev->press_x, ev->press_y)) {
			return arrow_event(right_arrow, ev);
		}
	}
	if (ev->event_class == EVC_RELEASE && ev->event_code == MOUSE_LEFT && 0 < ev->pos_y && ev->pos_y < 17) {
		int x = groesse.x < header_size.x ? 14 : 4;
		int i = 0;
		// Repeats the layout with the stored widths from the first header shown. With widths of 48
		// and x starting at 4, a release at 60 lies between 52 and 100 and picks the second tab.
		for (tab const& t : tabs) {
			if (i >= first_tab) {
				if (x < ev->pos_x && ev->pos_x < x + t.width) {
					// Set before the listeners run, so that they already find the new page active.
					active_tab = i;
					call_listeners(value_t((long)i));
					return true;
				}
				x += t.width;
			}
			i++;
		}
		return true;
	}
	if (ev->event_class == EVC_KEY && (ev->modifiers & 2) != 0 && (ev->event_code == '>' || ev->event_code == '<')) {
		// The steps wrap around at both ends, and unlike a click they call no listener.
		int const last = get_count() > 0 ? get_count() - 1 : 0;
		if (ev->event_code == '>') {
			active_tab = active_tab > 0 ? active_tab - 1 : last;
		}
		else {
			active_tab = active_tab < last ? active_tab + 1 : 0;
		}
		return true;
	}
	gui_komponente_t* const page = get_aktives_tab();
	if (!page) {
		return false;
	}
	// These events concern the page wherever the mouse is. The others need the pointer or the
	// press position over it; testing both lets a drag that began on the page continue outside it.
	bool const notice = ev->event_class == EVC_KEY || ev->event_class == EVC_WINDOW
	                    || ev->event_class == EVC_WINDOW_RESIZE || ev->event_class == EVC_WINDOW_MIN_SIZE;
	if (notice || page->getroffen(ev->pos_x, ev->pos_y) || page->getroffen(ev->press_x, ev->press_y)) {
		event_t copy = *ev;
		translate_event(&copy, -page->get_pos().x, -page->get_pos().y);
		return page->infowin_event(&copy);
	}
	return false;
}


void gui_tab_panel_t::draw_header(tab const& t, bool const active, int const tx, int const y) const
{
	int const tw = header_text_width(t);
	if (active) {
		display_fillbox_wh_clip(tx - 3, y + 3, tw + 5, 1, 233, true);
		display_vline_wh_clip(tx - 4, y + 4, 13, 233, true);
		display_vline_wh_clip(tx + tw + 3, y + 4, 13, 229, true);
	}
	else {
		display_fillbox_wh_clip(tx - 4, y + 17, tw + 8, 1, 233, true);
		display_fillbox_wh_clip(tx - 3, y + 4, tw + 5, 1, 233, true);
		display_vline_wh_clip(tx - 4, y + 5, 12, 233, true);
		display_vline_wh_clip(tx + tw + 3, y + 5, 12, 229, true);
	}
	if (t.title) {
		display_text_proportional_len_clip(tx, y + 7, t.title, DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP, active ? 240 : 215, -1);
		return;
	}
	if (!t.image) {
		return;
	}
	image_id const n = t.image->get_nummer();
	int ox, oy, w, h;
	display_get_base_image_offset(n, ox, oy, w, h);
	// Centres the visible part of the image on tx + 10, the middle of the 20 pixels that
	// header_text_width returns: an offset of 2 and a width of 16 give ix = tx.
	int const ix = tx + 10 - ox - w / 2, iy = y + 10 - oy - h / 2;
	if (active) {
		display_color_img(n, ix, iy, 0, false, true);
	}
	else {
		display_img_blend(n, ix, iy, 0, TRANSPARENT50_FLAG, false, true);
	}
}


void gui_tab_panel_t::register_tooltip(koord const p)
{
	int const my = get_mouse_y() - p.y - 6;
	if (my < 0 || my > 16) {
		return;
	}
	int const mx = get_mouse_x() - p.x - 11;
	int x = 4;
	int i = 0;
	for (tab const& t : tabs) {
		if (i++ < first_tab) {
			continue;
		}
		int const tw = header_text_width(t);
		if (x < mx && mx < x + tw + 8 && (header_size.x <= groesse.x || mx < right_arrow.get_pos().x - 12)) {
			if (t.tooltip) {
				win_register_tooltip(get_mouse_x() + 16, p.y + 30, t.tooltip, &t, this);
			}
			return;
		}
		x += tw + 8;
	}
}


void gui_tab_panel_t::zeichnen(koord const offset)
{
	koord const p = offset + pos;
	int x0 = p.x;
	if (arrows_shown()) {
		left_arrow.zeichnen(p);
		right_arrow.zeichnen(p);
		display_fillbox_wh_clip(x0, p.y + 17, 10, 1, 215, true);
		x0 += 10;
	}
	display_fillbox_wh_clip(x0, p.y + 17, 4, 1, 215, true);
	// The 22 pixels are the 10 skipped at the left and 12 at the right: at a width of 200 the
	// headers are clipped at 188, before the arrow at 190.
	int const cw = groesse.x < header_size.x ? groesse.x - 22 : groesse.x;
	int tx = x0 + 8;
	int i = 0;
	for (tab const& t : tabs) {
		if (i == active_tab && t.component) {
			t.component->zeichnen(p);
		}
		if (i >= first_tab) {
			// The narrow clip is undone after each header because the active page may be drawn in
			// a later pass and needs the full one.
			clip_dimension const saved = display_get_clip_wh();
			display_narrow_clip_wh(x0, p.y, cw, HEADER_HEIGHT);
			draw_header(t, i == active_tab, tx, p.y);
			display_set_clip_wh(saved.x, saved.y, saved.w, saved.h);
			tx += header_text_width(t) + 8;
		}
		i++;
	}
	display_fillbox_wh_clip(tx - 4, p.y + 17, groesse.x + x0 - tx + 4, 1, 233, true);
	register_tooltip(p);
}


bool gui_tab_panel_t::is_focusable()
{
	gui_komponente_t* const page = get_aktives_tab();
	return page && page->is_focusable();
}


gui_komponente_t* gui_tab_panel_t::get_focus()
{
	gui_komponente_t* const page = get_aktives_tab();
	return page ? page->get_focus() : nullptr;
}


koord gui_tab_panel_t::get_focus_pos()
{
	gui_komponente_t* const page = get_aktives_tab();
	// The page answers relative to the panel, so pos is added.
	return page ? pos + page->get_focus_pos() : koord(-1, -1);
}
