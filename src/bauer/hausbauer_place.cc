// Putting whole buildings on the map and taking them away again.
#include "hausbauer.h"

#include "../besch/haus_tile_besch.h"
#include "../boden/boden.h"
#include "../boden/fundament.h"
#include "../boden/grund.h"
#include "../boden/wasser.h"
#include "../dings/gebaeude.h"
#include "../dings/leitung.h"
#include "../dings/pillar.h"
#include "../dings/pumpe.h"
#include "../dings/senke.h"
#include "../dings/tunnel.h"
#include "../halthandle_t.h"
#include "../tpl/slist_tpl.h"
#include "../kolfab.h"
#include "../kolhalt.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/log.h"
#include "../gui/reliefkarte.h"

namespace {

// The images of the grounds east and south of k follow a changed square.
void recalc_east_and_south(karte_t* welt, koord k)
{
	for (koord const d : { koord(1, 0), koord(0, 1) }) {
		if (grund_t* const gr = welt->lookup_kartenboden(k + d)) {
			gr->calc_bild();
		}
	}
}

// Levels the square under a new building tile with a foundation and puts
// the tile on it; a power line on a square without ways stays, and so do
// the pillars of a bridge above, which goes on standing over the building.
grund_t* put_on_foundation(karte_t* welt, grund_t* gr, gebaeude_t* gb, spieler_t* sp, bool& sloped)
{
	leitung_t* line = nullptr;
	slist_tpl<pillar_t*> pillars;
	if (!gr->hat_wege()) {
		line = static_cast<leitung_t*>(gr->get_leitung());
		if (line) {
			line->take_off(gr);
		}
		pillar_t::lift_off(gr, pillars);
		gr->obj_loesche_alle(sp);
	}
	sloped = sloped || gr->get_grund_hang() != 0;
	grund_t* const base = new fundament_t(welt, gr->get_pos(), gr->get_grund_hang());
	welt->access(gr->get_pos().get_2d())->boden_ersetzen(gr, base);
	base->obj_add(gb);
	if (line) {
		// On a slope the foundation stands a level higher: the line goes up
		// with it and links anew from there.
		line->set_pos(base->get_pos());
		base->obj_add(line);
		line->relink();
	}
	pillar_t::set_down(pillars, base);
	return base;
}

// The stops covering a square of the factory no longer serve it there.
void unlink_covering_stops(karte_t* welt, fabrik_t* fab, koord k)
{
	planquadrat_t* const pl = welt->access(k);
	if (!pl) {
		return;
	}
	for (uint8 i = pl->get_haltlist_count(); i-- > 0;) {
		if (i >= pl->get_haltlist_count()) {
			continue;
		}
		halthandle_t const h = pl->get_haltlist()[i];
		if (h.is_bound()) {
			h->remove_factory(fab);
		}
		pl->remove_from_haltlist(welt, h);
	}
}

// The factory's transformers on and around its squares go with it, and a
// tunnel that only led to one of them.
void remove_transformers(karte_t* welt, fabrik_t* fab, koord3d origin, koord size)
{
	for (sint16 y = -1; y <= size.y; y++) {
		for (sint16 x = -1; x <= size.x; x++) {
			koord const k = origin.get_2d() + koord(x, y);
			bool const inside = x >= 0 && y >= 0 && x < size.x && y < size.y;
			grund_t* const gr = inside ? welt->lookup(koord3d(k, (sint8)(origin.z - 1))) : welt->lookup_kartenboden(k);
			if (!gr) {
				continue;
			}
			senke_t* const sink = gr->find<senke_t>();
			pumpe_t* const feed = gr->find<pumpe_t>();
			if (sink && sink->get_factory() == fab) {
				sink->set_flag(ding_t::dirty);
				delete sink;
			}
			if (feed && feed->get_factory() == fab) {
				feed->set_flag(ding_t::dirty);
				delete feed;
			}
			if ((!sink && !feed) || !gr->ist_tunnel() || gr->shared_obj_count() > 1) {
				continue;
			}
			if (tunnel_t* const tunnel = gr->find<tunnel_t>()) {
				tunnel->entferne(tunnel->get_besitzer());
				delete tunnel;
			}
			if (grund_t* const surface = welt->lookup_kartenboden(k)) {
				surface->clear_flag(grund_t::marked);
			}
			welt->access(k)->boden_entfernen(gr);
			delete gr;
		}
	}
}

// The tiles of the building that stand where the placement puts them.
int tiles_in_place(karte_t const* welt, haus_besch_t const* besch, int layout, koord3d origin, int turn)
{
	koord const size = besch->get_groesse(layout);
	int found = 0;
	for (sint16 y = 0; y < size.y; y++) {
		for (sint16 x = 0; x < size.x; x++) {
			grund_t const* const gr = welt->lookup(origin + koord3d(hausbauer_t::tile_place(size, turn, x, y), 0));
			gebaeude_t const* const part = gr ? gr->find<gebaeude_t>() : nullptr;
			found += part && part->get_tile() == besch->get_tile(layout, x, y);
		}
	}
	return found;
}

}  // namespace


koord hausbauer_t::tile_place(koord size, int turn, sint16 x, sint16 y)
{
	switch (turn) {
		case 1: return koord((sint16)(size.y - 1 - y), x);
		case 3: return koord(y, (sint16)(size.x - 1 - x));
		default: return koord(x, y);
	}
}


int hausbauer_t::placement_of(karte_t const* welt, gebaeude_t const* gb, koord3d& origin)
{
	haus_tile_besch_t const* const tile = gb->get_tile();
	haus_besch_t const* const besch = tile->get_besch();
	int const layout = tile->get_layout();
	koord const size = besch->get_groesse(layout);
	koord const offset = tile->get_offset();
	origin = gb->get_pos() - koord3d(offset, 0);
	if (besch->can_rotate() || besch->get_all_layouts() > 1) {
		return 0;
	}
	// Its tiles change places at every even turn: one built in an even
	// rotation lies across after one turn more, one built in an odd rotation
	// the other way across, so the rotation now leaves one way to lie across.
	int const across = welt->get_settings().get_rotation() & 1 ? 1 : 3;
	koord3d const o = gb->get_pos() - koord3d(tile_place(size, across, offset.x, offset.y), 0);
	if (tiles_in_place(welt, besch, layout, o, across) > tiles_in_place(welt, besch, layout, origin, 0)) {
		origin = o;
		return across;
	}
	return 0;
}


gebaeude_t* hausbauer_t::baue(karte_t* welt, spieler_t* sp, koord3d pos, int layout, haus_besch_t const* besch, void* extra)
{
	layout = besch->layout_anpassen(layout);
	koord const size = besch->get_groesse(layout);
	bool const dock = besch->get_utyp() == haus_besch_t::hafen;
	bool const station = station_list.is_contained(besch);
	bool sloped = false;
	gebaeude_t* first = nullptr;
	for (sint16 y = 0; y < size.y; y++) {
		for (sint16 x = 0; x < size.x; x++) {
			haus_tile_besch_t const* const tile = besch->get_tile(layout, x, y);
			if (!tile || (!dock && !tile->has_image())) {
				program_log->message("hausbauer_t::baue()", "get_tile() empty at %i,%i", x, y);
				continue;
			}
			gebaeude_t* const gb = new gebaeude_t(welt, pos + koord3d(x, y, 0), sp, tile);
			first = first ? first : gb;
			if (besch->ist_fabrik()) {
				gb->set_fab(static_cast<fabrik_t*>(extra));
			}
			else if (welt->get_zeit_ms() <= 1) {
				gb->add_age(10000);  // a new world's buildings stand finished
			}
			koord const k = pos.get_2d() + koord(x, y);
			grund_t* gr = welt->lookup_kartenboden(k);
			if (gr->ist_wasser() || dock) {
				gr->obj_add(gb);
			}
			else {
				gr = put_on_foundation(welt, gr, gb, sp, sloped);
				bool const last_row_or_column = x == size.x - 1 || y == size.y - 1;
				if (sloped && last_row_or_column && welt->is_within_limits(k + koord(1, 1))) {
					for (koord const d : { koord(1, 0), koord(0, 1), koord(1, 1) }) {
						welt->lookup_kartenboden(k + d)->calc_bild();
					}
				}
			}
			gb->set_pos(gr->get_pos());
			if (besch->ist_ausflugsziel()) {
				welt->add_attraction(gb);
			}
			if (station && extra) {
				(*static_cast<halthandle_t*>(extra))->add_grund(gr);
				if (dock) {
					gb->set_yoff(0);
				}
			}
			gr->calc_bild();
			reliefkarte_t::square_changed(gr->get_pos().get_2d());
		}
	}
	if (besch->get_utyp() == haus_besch_t::denkmal) {
		denkmal_gebaut(besch);
	}
	return first;
}


void hausbauer_t::remove_building(karte_t* welt, spieler_t* sp, gebaeude_t* gb)
{
	haus_tile_besch_t const* const tile = gb->get_tile();
	haus_besch_t const* const besch = tile->get_besch();
	int const layout = tile->get_layout();
	koord const size = besch->get_groesse(layout);
	koord3d origin;
	int const turn = placement_of(welt, gb, origin);
	koord const lies = extent(size, turn);

	// The owner builds this stage again, and pays for it again.
	if (besch->get_utyp() == haus_besch_t::firmensitz && gb->get_besitzer()) {
		gb->get_besitzer()->add_headquarter((sint16)besch->get_extra(), koord::invalid);
	}

	// Factory tiles off their layout's places: at an odd rotation a factory
	// of one layout that cannot turn lies across them.
	vector_tpl<koord3d> strays;
	if (fabrik_t* const fab = gb->get_fabrik()) {
		for (sint16 y = 0; y < size.y; y++) {
			for (sint16 x = 0; x < size.x; x++) {
				koord3d const at = origin + koord3d(tile_place(size, turn, x, y), 0);
				grund_t* const gr = welt->lookup(at);
				gebaeude_t* const part = gr ? gr->find<gebaeude_t>() : nullptr;
				if (part && part->get_tile() == besch->get_tile(layout, x, y)) {
					part->set_fab(nullptr);
				}
				unlink_covering_stops(welt, fab, at.get_2d());
			}
		}
		// No tile may keep the factory that goes: every tile lies within the
		// building's larger side of the one clicked, on the surface.
		sint16 const reach = size.x > size.y ? size.x : size.y;
		koord const clicked = gb->get_pos().get_2d();
		for (sint16 y = (sint16)-reach; y <= reach; y++) {
			for (sint16 x = (sint16)-reach; x <= reach; x++) {
				grund_t* const gr = welt->lookup_kartenboden(clicked + koord(x, y));
				gebaeude_t* const part = gr ? gr->find<gebaeude_t>() : nullptr;
				if (part && part->get_fabrik() == fab) {
					part->set_fab(nullptr);
					unlink_covering_stops(welt, fab, gr->get_pos().get_2d());
					strays.append(gr->get_pos());
				}
			}
		}
		remove_transformers(welt, fab, origin, lies);
		welt->erase_factory(fab);
	}

	for (sint16 y = 0; y < size.y; y++) {
		for (sint16 x = 0; x < size.x; x++) {
			grund_t* const gr = welt->lookup(origin + koord3d(tile_place(size, turn, x, y), 0));
			gebaeude_t* const part = gr ? gr->find<gebaeude_t>() : nullptr;
			if (part && part->get_tile() == besch->get_tile(layout, x, y)) {
				remove_part(welt, sp, gr, part);
			}
		}
	}
	for (koord3d const& at : strays) {
		grund_t* const gr = welt->lookup(at);
		gebaeude_t* const part = gr ? gr->find<gebaeude_t>() : nullptr;
		if (part && part->get_tile()->get_besch() == besch) {
			remove_part(welt, sp, gr, part);
		}
	}
}


void hausbauer_t::remove_part(karte_t* welt, spieler_t* sp, grund_t* gr, gebaeude_t* part)
{
	part->entferne(sp);
	delete part;
	grund_t* here = gr;
	if (here->is_halt()) {
		koord3d const at = here->get_pos();
		haltestelle_t::remove(welt, sp, at);
		here = welt->lookup(at);
	}
	if (here && here->get_typ() == grund_t::fundament) {
		restore_natural_ground(welt, here);
	}
}


void hausbauer_t::restore_natural_ground(karte_t* welt, grund_t* base)
{
	// A bridge above goes on standing on the natural ground.
	slist_tpl<pillar_t*> pillars;
	pillar_t::lift_off(base, pillars);
	koord const k = base->get_pos().get_2d();
	put_natural_ground(welt, base);
	pillar_t::set_down(pillars, welt->lookup_kartenboden(k));
}


void hausbauer_t::put_natural_ground(karte_t* welt, grund_t* base)
{
	koord const k = base->get_pos().get_2d();
	planquadrat_t* const pl = welt->access(k);
	sint8 height = base->get_hoehe();
	uint8 const slope = welt->calc_natural_slope(k, height);
	grund_t* there = pl->get_boden_in_hoehe(height);
	if ((!there || there == base) && slope != 0) {
		there = pl->get_boden_in_hoehe((sint8)(height + 1));
	}
	if (there && there != base) {
		pl->kartenboden_setzen(new boden_t(welt, base->get_pos(), 0));
		return;
	}
	if (height <= welt->get_grundwasser() && slope == 0) {
		pl->kartenboden_setzen(new wasser_t(welt, koord3d(k, height)));
		recalc_east_and_south(welt, k);
		return;
	}
	pl->kartenboden_setzen(new boden_t(welt, koord3d(k, height), (sint8)slope));
	if (slope != 0) {
		recalc_east_and_south(welt, k);
	}
}
