/*
 * Moves the map cursor and keeps the traces it leaves on the map in step: the marked area, the
 * coverage of a station under it and the dirty image regions. Position, size and centring together
 * define the marked rectangle, so the old one is unmarked before any of them changes.
 */
#include "zeiger.h"

#include "../boden/grund.h"
#include "../dataobj/umgebung.h"
#include "../kolhalt.h"
#include "../kolmenu_two_click.h"
#include "../kolworld.h"
#include "../player/ai.h"

zeiger_t::zeiger_t(karte_t* welt, koord3d pos, spieler_t* sp) :
	ding_no_info_t(welt, pos), area(0, 0), centered(false), bild(IMG_NONE), after_bild(IMG_NONE)
{
	set_besitzer(sp);
}


zeiger_t::zeiger_t(karte_t* welt, loadsave_t* file) :
	ding_no_info_t(welt, file), area(0, 0), centered(false), bild(IMG_NONE), after_bild(IMG_NONE)
{
}


void zeiger_t::laden_abschliessen()
{
	// The cast gives null for an owner who is no computer player, and for none at all; such a
	// marker is left alone.
	if (ai_t* const ai = dynamic_cast<ai_t*>(get_besitzer())) {
		ai->adopt_marker(this);
	}
}


bool zeiger_t::is_local() const
{
	return dynamic_cast<ai_t*>(get_besitzer()) == nullptr || two_click_werkzeug_t::is_marker(this);
}


void zeiger_t::set_bild(uint16 b)
{
	mark_image_dirty(bild, 0);
	mark_image_dirty(b, 0);
	bild = b;
}


void zeiger_t::set_after_bild(uint16 b)
{
	mark_image_dirty(after_bild, 0);
	mark_image_dirty(b, 0);
	after_bild = b;
}


koord3d zeiger_t::area_corner() const
{
	koord3d const pos = get_pos();
	int const c = centered ? 1 : 0;
	// Integer division rounds down: centred on x = 10, a width of 3 starts at 9 and a width of 4
	// at 8.
	return koord3d((sint16)(pos.x - (area.x * c) / 2), (sint16)(pos.y - (area.y * c) / 2), pos.z);
}


void zeiger_t::mark_area(bool mark) const
{
	get_welt()->set_area_marked(area_corner(), area, mark);
}


void zeiger_t::set_area(koord new_area, bool new_centered)
{
	if (new_area == area && new_centered == centered) {
		return;
	}
	mark_area(false);
	area = new_area;
	centered = new_centered;
	mark_area(true);
}


void zeiger_t::move_to(koord3d pos)
{
	if (pos == get_pos()) {
		return;
	}
	karte_t* const welt = get_welt();
	grund_t const* gr = welt->lookup(get_pos());
	if (!gr) {
		gr = welt->lookup_kartenboden(get_pos().get_2d());
	}
	if (gr) {
		// Coverage is unmarked whatever the display setting says, so marks made before it was
		// switched off also go.
		if (halthandle_t const halt = gr->get_halt(); halt.is_bound()) {
			halt->mark_coverage_area(false);
		}
		mark_area(false);
	}
	mark_image_dirty(get_bild(), 0);
	mark_image_dirty(get_after_bild(), 0);
	set_flag(ding_t::dirty);
	set_pos(pos);
	// Any other offset ends the move with the old area unmarked and no new one marked.
	if (get_yoff() != 4) {
		return;
	}
	gr = welt->lookup(pos);
	if (!gr) {
		gr = welt->lookup_kartenboden(pos.get_2d());
	}
	if (gr) {
		halthandle_t const halt = gr->get_halt();
		if (halt.is_bound() && umgebung_t::show_station_coverage) {
			halt->mark_coverage_area(true);
		}
		mark_area(true);
	}
}
