/*
 * Carries a two-position tool through its clicks and drags: work and move have the square rated by
 * classify_pos, keep the start with its marker, and pass the pair on to perform_work or, for a
 * preview, to mark_tiles. Both take the old preview off the map before they rate, so a tool does
 * not meet grounds it dug for display. Tools with markers stand in one shared list, through which
 * the static methods clear markers, recognise them or let the starts follow a turned map.
 */
#include "kolmenu_two_click.h"

#include "besch/skin_besch.h"
#include "besch/skinverwaltung.h"
#include "boden/grund.h"
#include "dings/zeiger.h"
#include "dataobj/umgebung.h"
#include "gui/kolwin.h"
#include "kolgraph16.h"
#include "kolworld.h"
#include "utils/kolassert.h"
#include "utils/log.h"
#include "utils/memory_rw.h"

// The tools are listed here, not owned; a tool leaves the list in its destructor at the latest.
slist_tpl<two_click_werkzeug_t*> two_click_werkzeug_t::with_markers;

namespace {

// A tunnel or elevated ground with neither way nor power line: one that a
// preview makes for its marker. A way or line built meanwhile keeps it.
bool is_bare_dug_ground(grund_t const* gr)
{
	return gr && (gr->get_typ() == grund_t::tunnelboden || gr->get_typ() == grund_t::monorailboden) &&
	       !gr->get_weg_nr(0) && !gr->get_leitung();
}

} // namespace

two_click_werkzeug_t::~two_click_werkzeug_t()
{
	// The world clears every tool's markers before its map goes, so what
	// is left here still stands on the map.
	if (start_marker || !preview_markers.empty()) {
		clear_markers(true);
	}
	// Repeats what clear_markers does, for a tool that had nothing to clear.
	with_markers.remove(this);
}


void two_click_werkzeug_t::note_markers()
{
	// One entry per tool, however many markers it has, so a single remove takes it off.
	if (!with_markers.is_contained(this)) {
		with_markers.append(this);
	}
}


void two_click_werkzeug_t::clear_all_markers()
{
	// Ends because clear_markers(true) leaves no start marker and so takes the front tool off the
	// list.
	while (!with_markers.empty()) {
		with_markers.front()->clear_markers(true);
	}
}


void two_click_werkzeug_t::clear_all_previews()
{
	// Clearing takes a tool without a start off the list.
	slist_tpl<two_click_werkzeug_t*> tools;
	for (two_click_werkzeug_t* const tool : with_markers) {
		tools.append(tool);
	}
	for (two_click_werkzeug_t* const tool : tools) {
		tool->clear_markers(false);
	}
}


void two_click_werkzeug_t::follow_start_markers()
{
	for (two_click_werkzeug_t* const tool : with_markers) {
		if (tool->start_marker) {
			tool->start = tool->start_marker->get_pos();
		}
	}
}


void two_click_werkzeug_t::rdwr_custom_data(uint8, memory_rw_t* const packet)
{
	// The same lines serve both directions: when writing, the byte carries the flag out; when
	// reading, it is overwritten and any nonzero value counts as waiting.
	uint8 waiting = awaiting_start ? 1 : 0;
	packet->rdwr_byte(waiting);
	awaiting_start = waiting != 0;
	packet->rdwr_short(start.x);
	packet->rdwr_short(start.y);
	packet->rdwr_byte(start.z);
}


bool two_click_werkzeug_t::init(karte_t* const welt, spieler_t*)
{
	awaiting_start = true;
	start = koord3d::invalid;
	// The world's copy of the start follows local execution alone, while the tool's own state is
	// reset in every case.
	if (is_local_execution() && welt) {
		welt->set_two_click_start(koord3d::invalid);
	}
	clear_markers(true);
	return true;
}


void two_click_werkzeug_t::start_at(karte_t* const welt, koord3d const& pos)
{
	// Any earlier start marker must be gone by now, since the pointer is overwritten without a
	// delete; work and move both call clear_markers(true) first.
	awaiting_start = false;
	start = pos;
	if (is_local_execution()) {
		welt->set_two_click_start(pos);
		start_marker = new zeiger_t(welt, pos, nullptr);
		start_marker->set_bild(get_start_marker_image());
		note_markers();
		if (grund_t* const gr = welt->lookup(pos)) {
			gr->obj_add(start_marker);
		}
		else {
			// Stands on no ground: its deletion leaves the map alone.
			start_marker->set_flag(ding_t::off_map);
		}
	}
	program_log->message("two_click_werkzeug_t::start_at", "Setting start to %s", pos.get_str());
}


void two_click_werkzeug_t::clear_markers(bool const with_start)
{
	karte_t* const welt = ding_t::get_welt();
	if (with_start && start_marker) {
		start_marker->mark_image_dirty(start_marker->get_bild(), 0);
		delete start_marker;
		start_marker = nullptr;
	}
	while (!preview_markers.empty()) {
		zeiger_t* const marker = preview_markers.remove_first();
		marker->mark_image_dirty(marker->get_bild(), 0);
		marker->mark_image_dirty(marker->get_after_bild(), 0);
		// The position is copied while the marker lives; it is needed afterwards to find the
		// ground below it.
		koord3d const pos = marker->get_pos();
		delete marker;
		grund_t* const gr = welt ? welt->lookup(pos) : nullptr;
		if (is_bare_dug_ground(gr)) {
			// A ground that the preview made for itself.
			welt->access(pos.get_2d())->boden_entfernen(gr);
			delete gr;
			kol_assert(!welt->lookup(pos));
		}
	}
	// With the start marker still standing the tool stays listed, so follow_start_markers and
	// is_marker keep finding it.
	if (!start_marker) {
		with_markers.remove(this);
	}
	win_set_fixed_tooltip(nullptr);
}


bool two_click_werkzeug_t::is_preview_ground(grund_t const* const gr)
{
	if (with_markers.empty() || !is_bare_dug_ground(gr)) {
		return false;
	}
	// Being bare is not enough, as the ground need not come from a preview: one of the markers
	// must stand at exactly this position, height included.
	koord3d const pos = gr->get_pos();
	for (two_click_werkzeug_t const* const tool : with_markers) {
		for (zeiger_t const* const marker : tool->preview_markers) {
			if (marker->get_pos() == pos) {
				return true;
			}
		}
	}
	return false;
}


bool two_click_werkzeug_t::is_marker(ding_t const* const d)
{
	for (two_click_werkzeug_t const* const tool : with_markers) {
		if (tool->start_marker == d) {
			return true;
		}
		for (zeiger_t const* const marker : tool->preview_markers) {
			if (marker == d) {
				return true;
			}
		}
	}
	return false;
}


zeiger_t* two_click_werkzeug_t::add_preview_marker(karte_t* const welt, grund_t* const gr, uint16 const image,
                                                   uint16 const after_image)
{
	zeiger_t* const marker = new zeiger_t(welt, gr->get_pos(), nullptr);
	marker->set_after_bild(after_image);
	marker->set_bild(image);
	gr->obj_add(marker);
	preview_markers.append(marker);
	// Listed at once, so that clear_all_markers reaches the marker before the map goes.
	note_markers();
	return marker;
}


uint16 two_click_werkzeug_t::get_start_marker_image() const
{
	return skin_besch_t::bild_nr_of(skinverwaltung_t::cursor_builder, 0);
}


char const* two_click_werkzeug_t::work(karte_t* const welt, spieler_t* const sp, koord3d const pos)
{
	// The marker turns with its ground, so its position is the current one; it must be read before
	// the next line deletes it.
	if (!awaiting_start && start_marker) {
		start = start_marker->get_pos();
	}
	clear_markers(true);
	char const* error = "";
	uint8 const rating = classify_pos(welt, sp, pos, error, awaiting_start ? koord3d::invalid : start);
	program_log->message("two_click_werkzeug_t::work", "Position %s valid=%d", pos.get_str(), rating);
	if (rating == 0) {
		flags = (uint8)(flags & ~(WFL_SHIFT | WFL_CTRL));
		two_click_werkzeug_t::init(welt, sp);
		return error;
	}
	if (awaiting_start) {
		// A rating of 1 runs the job at once, 2 sets the start, and 3 runs the job unless ctrl is
		// held, which sets the start. is_work_here_network_save tests the same cases and must
		// agree with this.
		if ((rating & RATE_ALONE) && !((rating & RATE_PAIR) && is_ctrl_pressed())) {
			program_log->message("two_click_werkzeug_t::work", "Call tool at %s", pos.get_str());
			return perform_work(welt, sp, pos, koord3d::invalid);
		}
		program_log->message("two_click_werkzeug_t::work", "Setting start to %s", pos.get_str());
		start_at(welt, pos);
		return "";
	}
	char const* result = "";
	// A second square rated only RATE_ALONE does no job, yet the tool is reset all the same.
	if (rating & RATE_PAIR) {
		program_log->message("two_click_werkzeug_t::work", "Setting end to %s", pos.get_str());
		result = perform_work(welt, sp, start, pos);
	}
	flags = (uint8)(flags & ~(WFL_SHIFT | WFL_CTRL));
	two_click_werkzeug_t::init(welt, sp);
	return result;
}


char const* two_click_werkzeug_t::move(karte_t* const welt, spieler_t* const sp, uint16 const buttons, koord3d const pos)
{
	program_log->message("two_click_werkzeug_t::move", "Button: %d, Pos: %s", buttons, pos.get_str());
	if (buttons == 0) {
		return "";
	}
	// Dragging back onto the start drops it. The reset makes start invalid, so the branch below
	// rates this square afresh and may set the start here again.
	if (pos == start) {
		two_click_werkzeug_t::init(welt, sp);
	}
	// Null here, unlike in work: any text that classify_pos sets ends the move, even with a
	// nonzero rating.
	char const* error = nullptr;
	if (start == koord3d::invalid) {
		clear_markers(true);
		uint8 const rating = classify_pos(welt, sp, pos, error, koord3d::invalid);
		if (error || rating == 0) {
			return error;
		}
		if (rating & RATE_PAIR) {
			start_at(welt, pos);
		}
		return "";
	}
	// Only the preview goes; the start marker stays for the rest of the drag.
	clear_markers(false);
	if (start_marker) {
		start = start_marker->get_pos();
	}
	uint8 const rating = classify_pos(welt, sp, pos, error, start);
	if (error || rating == 0) {
		return error;
	}
	if (rating & RATE_PAIR) {
		display_show_busy_pointer(true);
		mark_tiles(welt, sp, start, pos);
		// mark_tiles may append to preview_markers without add_preview_marker, so the tool is
		// listed here as well.
		if (!preview_markers.empty()) {
			note_markers();
		}
		display_show_busy_pointer(false);
	}
	return "";
}


bool two_click_werkzeug_t::is_work_here_network_save(karte_t* const welt, spieler_t* const sp, koord3d const pos)
{
	// The second click does the job, so it is not local to this copy.
	if (!awaiting_start) {
		return false;
	}
	char const* error = "";
	uint8 const rating = classify_pos(welt, sp, pos, error, koord3d::invalid);
	program_log->message("two_click_werkzeug_t::is_work_here_network_save", "Position %s valid=%d", pos.get_str(), rating);
	if (rating == 0) {
		return false;
	}
	if (!(rating & RATE_ALONE)) {
		return true;
	}
	// With both bits set only ctrl makes the click a mere choice of start; without it, work runs
	// the job at once.
	return (rating & RATE_PAIR) && is_ctrl_pressed();
}
