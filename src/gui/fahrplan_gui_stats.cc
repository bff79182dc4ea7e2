/*
 * Draws the numbered rows of a schedule and mirrors its entries on the map. Every draw of a
 * schedule with entries ends in mark_schedule, so edits and a changed current entry reach the map
 * with the next frame. That pass visits just the places still in the schedule, so a place about to
 * be removed has to be unmarked while it is still listed. World, marker and text buffer are
 * static: the constructor sets the world, world_gone clears it, and the marking code does nothing
 * while it is null.
 */
#include "fahrplan_gui_stats.h"

#include <algorithm>

#include "../boden/grund.h"
#include "../dataobj/schedule.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../dings/zeiger.h"
#include "../kolgraph16.h"
#include "../kolmenu.h"
#include "../kolwerkz.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/cbuffer.h"
#include "components/button.h"
#include "fahrplan_gui.h"

karte_t* fahrplan_gui_stats_t::welt = nullptr;
zeiger_t* fahrplan_gui_stats_t::current_marker = nullptr;
cbuffer_t fahrplan_gui_stats_t::row_text;

namespace {

// The skin's right arrow, normal and pressed.
enum { ARROW_RIGHT_IMAGE = 10, ARROW_RIGHT_PRESSED_IMAGE = 11 };

void set_highlight(ding_t* d, bool highlight)
{
	// A moving object would carry the flag to another ground, where the clearing pass over the
	// schedule's places would miss it. Clearing has no such condition, so an object that has since
	// started to move still loses its flag.
	if (highlight && !d->is_moving()) {
		d->set_flag(ding_t::highlighted);
	}
	else if (!highlight) {
		d->clear_flag(ding_t::highlighted);
	}
}

} // namespace


fahrplan_gui_stats_t::fahrplan_gui_stats_t(karte_t* const w, spieler_t* const sp) : gui_komponente_t(false), owner(sp)
{
	welt = w;
	// With a null world no marker is made, and a later list with a world makes it then.
	if (current_marker == nullptr && w != nullptr) {
		// Map objects share one world, so one marker serves every game of the run.
		current_marker = new zeiger_t(w, koord3d::invalid, nullptr);
		current_marker->set_flag(ding_t::off_map);
		unsigned const add = wkz_fahrplan_add_t::tool_id & werkzeug_t::ID_MASK;
		// The tool table may be shorter than the masked id, so the index is checked first. Without
		// a tool the marker gets no image.
		werkzeug_t const* const tool = add < werkzeug_t::general_tool.get_count() ? werkzeug_t::general_tool[add] : nullptr;
		current_marker->set_bild(tool ? tool->cursor_image : (uint16)ding_t::IMG_NONE);
	}
}


fahrplan_gui_stats_t::~fahrplan_gui_stats_t()
{
	// This takes the marker away even if another list is using it; that list puts it back with its
	// next draw.
	unplace_marker();
}


void fahrplan_gui_stats_t::world_gone(karte_t const* const w)
{
	// A newer list may already have switched to another world, whose pointer must survive the end
	// of the old one.
	if (welt != w) {
		return;
	}
	welt = nullptr;
	if (current_marker) {
		// The map's objects went with their grounds; the marker is never freed with them.
		current_marker->set_flag(ding_t::off_map);
		current_marker->set_pos(koord3d::invalid);
	}
}


void fahrplan_gui_stats_t::unplace_marker()
{
	if (current_marker == nullptr || welt == nullptr) {
		return;
	}
	if (grund_t* const gr = welt->lookup(current_marker->get_pos())) {
		current_marker->mark_image_dirty(current_marker->get_bild(), 0);
		// The ground needs a redraw just when the marker really stood on it. The position is still
		// the old one here, because the image has to be marked dirty where it was drawn.
		if (gr->obj_remove(current_marker)) {
			gr->set_flag(grund_t::dirty);
		}
	}
	current_marker->set_flag(ding_t::off_map);
	current_marker->set_pos(koord3d::invalid);
}


void fahrplan_gui_stats_t::mark_schedule(schedule_t const* const f, bool highlight)
{
	if (f == nullptr || welt == nullptr) {
		return;
	}
	// With the option off, a request to highlight becomes a request to clear, so marks from
	// earlier frames disappear with the next draw.
	highlight = highlight && umgebung_t::visualize_schedule;
	for (uint8 i = 0; i < f->get_count(); i++) {
		grund_t* const gr = welt->lookup((*f)[i].pos);
		if (gr == nullptr) {
			continue;
		}
		for (uint8 n = 0; n < gr->get_top(); n++) {
			set_highlight(gr->obj_bei(n), highlight);
		}
		gr->set_flag(grund_t::dirty);
		// Such ground may hold no object that could show the highlight, so the ground itself is
		// marked as well.
		if (gr->ist_wasser() || gr->ist_natur()) {
			highlight ? gr->set_flag(grund_t::marked) : gr->clear_flag(grund_t::marked);
		}
	}
	if (current_marker == nullptr) {
		return;
	}
	// The marker comes off before it is placed again, as the current entry may have changed since
	// the last call.
	unplace_marker();
	// For an empty schedule the index is not below the count, so no entry is read and the marker
	// stays off the map.
	if (highlight && f->get_aktuell() < f->get_count()) {
		koord3d const pos = f->get_current_eintrag().pos;
		current_marker->set_pos(pos);
		if (grund_t* const gr = welt->lookup(pos)) {
			if (gr->obj_add(current_marker)) {
				current_marker->clear_flag(ding_t::off_map);
			}
			current_marker->set_flag(ding_t::dirty);
			gr->set_flag(grund_t::dirty);
		}
	}
	// The marker may have stood on one of the grounds during the loop above and been highlighted
	// like other objects there.
	current_marker->clear_flag(ding_t::highlighted);
}


void fahrplan_gui_stats_t::zeichnen(koord const offset)
{
	if (schedule == nullptr) {
		return;
	}
	int const lh = font_line_height;
	if (schedule->empty()) {
		row_text.clear();
		row_text.append(translator::translate("Please click on the map to add\nwaypoints or stops to this\nschedule."));
		int const width = display_multiline_text(offset.x + 4, offset.y, row_text.get_str(), 215);
		set_groesse(koord((sint16)(width + 20), (sint16)(3 * lh)));
		return;
	}
	int y = offset.y;
	// The width starts from the last size, less the 16 added again below, so drawing rows widens
	// the list but does not shrink it. From 200 it starts at 184; a row 250 wide makes the size
	// 266, and the next draw starts at 250.
	int width = groesse.x - 16;
	uint8 const current = schedule->get_aktuell();
	uint8 const box_colour = owner ? (uint8)(owner->get_player_color1() + 1) : 0;
	for (uint8 i = 0; i < schedule->get_count(); i++) {
		bool const is_current = i == current;
		if (is_current) {
			// The bar is wider than the list and relies on clipping. It starts one pixel above the
			// text and is as high as the row pitch, so it meets the neighbouring rows without
			// overlap.
			display_fillbox_wh_clip(offset.x, y - 1, 2048, lh + 1, box_colour, false);
		}
		row_text.clear();
		row_text.printf("%i) ", i + 1);
		fahrplan_gui_t::append_entry_name(row_text, welt, owner, (*schedule)[i]);
		int const w = display_text_proportional_len_clip(offset.x + 14, y, row_text.get_str(), DT_ALIGN_LEFT | DT_CLIP | DT_DIRTY,
		                                                 is_current ? 215 : 240, -1);
		width = std::max(width, w);
		uint16 const arrow = button_t::get_skin_image(is_current ? ARROW_RIGHT_PRESSED_IMAGE : ARROW_RIGHT_IMAGE);
		if (arrow != 0xFFFF) {
			display_color_img(arrow, offset.x + 2, y, 0, false, true);
		}
		y += lh + 1;
	}
	set_groesse(koord((sint16)(width + 16), (sint16)(schedule->get_count() * (lh + 1))));
	mark_schedule(schedule, true);
}
