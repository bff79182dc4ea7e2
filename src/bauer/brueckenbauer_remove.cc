// Taking down a whole bridge.

#include "brueckenbauer.h"

#include "../besch/bruecke_besch.h"
#include "../boden/boden.h"
#include "../boden/grund.h"
#include "../boden/wege/weg.h"
#include "../dataobj/hang.h"
#include "../dataobj/marker.h"
#include "../dings/bruecke.h"
#include "../dings/leitung.h"
#include "../dings/pillar.h"
#include "../kolhalt.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../tpl/slist_tpl.h"
#include "../gui/reliefkarte.h"

namespace {

char const* const not_free = "Die Bruecke ist nicht frei!\n";

// The direction in which a single slope rises.
ribi_t::ribi high_side(sint8 slope)
{
	// Compares the slope with those of the four main directions; flat land and corner slopes match
	// none of them.
	for (ribi_t::ribi const d : ribi_t::nsew) {
		if (hang_from_koord(koord(d)) == slope) {
			return d;
		}
	}
	return ribi_t::none;
}


// From a head towards its bridge: its low side on a slope, the high side of
// its way slope on flat ground.
ribi_t::ribi towards_bridge(grund_t const* head)
{
	// Reverses the choice of baue_ende: a natural slope rising north has its bridge to the south,
	// while a flat head whose way climbs north has it to the north.
	sint8 const slope = head->get_grund_hang();
	return slope != 0 ? high_side(hang_t::gegenueber(slope)) : high_side(head->get_weg_hang());
}


// Along a span tile's bridge, by its piece; none without a piece. A power
// line reaches a bridge beside it too, which is not part of this bridge.
ribi_t::ribi along_span(grund_t const* span)
{
	bruecke_t const* const piece = span->find<bruecke_t>();
	if (!piece) {
		return ribi_t::none;
	}
	return piece->get_img() == bruecke_besch_t::NS_Segment ? (ribi_t::ribi)(ribi_t::north | ribi_t::south)
	     : piece->get_img() == bruecke_besch_t::OW_Segment ? (ribi_t::ribi)(ribi_t::east | ribi_t::west)
	                                                         : ribi_t::none;
}


// Walks from tile to tile over the connected bridge and sorts its positions into heads and spans.
// It changes nothing on the map, so a false result, for an object or stop the player may not
// remove, leaves the bridge whole.
bool collect(karte_t* welt, spieler_t* sp, koord3d pos, waytype_t wegtyp, slist_tpl<koord3d>& heads,
             slist_tpl<koord3d>& spans)
{
	marker_t marker(welt->get_size().x, welt->get_size().y);
	slist_tpl<koord3d> to_visit;
	// A power line is no way, so its neighbours are asked for without a way type and sorted out by
	// their bridge piece below.
	waytype_t const neighbour_wt = wegtyp == powerline_wt ? invalid_wt : wegtyp;
	to_visit.append(pos);
	marker.markiere(welt->lookup(pos));
	while (!to_visit.empty()) {
		grund_t* const gr = welt->lookup(to_visit.remove_first());
		if (!gr) {
			continue;
		}
		ribi_t::ribi dir = ribi_t::none;
		if (gr->ist_karten_boden()) {
			heads.append(gr->get_pos());
			dir = towards_bridge(gr);
		}
		else if (gr->ist_bruecke()) {
			spans.append(gr->get_pos());
			dir = along_span(gr);
		}
		halthandle_t const halt = gr->get_halt();
		if (gr->kann_alle_obj_entfernen(sp) || (halt.is_bound() && halt->get_besitzer() != sp)) {
			return false;
		}
		for (ribi_t::ribi const d : ribi_t::nsew) {
			// A known direction keeps the walk on this bridge and off others beside it; with none,
			// all four sides are tried.
			if (dir != ribi_t::none && (d & dir) == 0) {
				continue;
			}
			grund_t* next = nullptr;
			if (!gr->get_neighbour(next, neighbour_wt, d) || marker.ist_markiert(next) || !next->ist_bruecke()) {
				continue;
			}
			if (wegtyp == powerline_wt) {
				// A piece whose type the object data lacks goes with the line it carries.
				bruecke_t const* const br = next->find<bruecke_t>();
				bool const power = br && (br->get_besch() ? br->get_besch()->get_waytype() == powerline_wt
				                                          : !next->hat_wege() && next->get_leitung());
				if (!power) {
					continue;
				}
			}
			to_visit.append(next->get_pos());
			// Marked when queued, not when visited, so a tile reachable from two sides enters the
			// lists once.
			marker.markiere(next);
		}
	}
	return true;
}


void remove_span(karte_t* welt, spieler_t* sp, grund_t* gr, waytype_t wegtyp)
{
	if (bruecke_t* const br = gr->find<bruecke_t>()) {
		br->entferne(sp);
		delete br;
	}
	if (wegtyp != powerline_wt) {
		gr->remove_way_with_objects(sp, wegtyp, ribi_t::none);
	}
	// What is left after the bridge's own way is a second one of another type, which cannot stay
	// without its deck.
	if (weg_t const* const left = gr->get_weg_nr(0)) {
		gr->remove_way_with_objects(sp, left->get_waytype(), ribi_t::none);
	}
	gr->obj_loesche_alle(sp);
	gr->mark_image_dirty();
	// Read before the ground is deleted, as the square and its pillars are still needed
	// afterwards.
	koord const k = gr->get_pos().get_2d();
	welt->access(k)->boden_entfernen(gr);
	delete gr;
	if (grund_t* const below = welt->lookup_kartenboden(k)) {
		// The pillars stand on the land below, one object per level, so they are taken one at a
		// time until none is found.
		while (pillar_t* const p = below->find<pillar_t>()) {
			p->entferne(p->get_besitzer());
			delete p;
		}
	}
	reliefkarte_t::square_changed(k);
}


void remove_head(karte_t* welt, spieler_t* sp, grund_t* gr, waytype_t wegtyp)
{
	if (wegtyp == powerline_wt) {
		while (bruecke_t* const br = gr->find<bruecke_t>()) {
			br->entferne(sp);
			delete br;
		}
		if (leitung_t* const line = gr->find<leitung_t>()) {
			// Owner and descriptor are saved first, because the line is deleted and a fresh one
			// takes them over.
			spieler_t* const owner = line->get_besitzer();
			weg_besch_t const* const besch = line->get_besch();
			line->entferne(owner);
			delete line;
			leitung_t* const fresh = new leitung_t(welt, gr->get_pos(), owner);
			fresh->set_besch(besch);
			fresh->laden_abschliessen();
			gr->obj_add(fresh);
		}
	}
	else {
		// Has to be read while the head still stands. With a bridge to the north and a way running
		// north and south, rest is south, and keep is all directions but north.
		ribi_t::ribi const bridge_dir = towards_bridge(gr);
		ribi_t::ribi const rest = (ribi_t::ribi)(gr->get_weg_ribi_unmasked(wegtyp) & ~bridge_dir);
		ribi_t::ribi const keep = (ribi_t::ribi)(ribi_t::all & ~bridge_dir);
		if (bruecke_t* const br = gr->find<bruecke_t>()) {
			br->entferne(sp);
			delete br;
		}
		if (gr->get_halt().is_bound()) {
			haltestelle_t::remove(welt, sp, gr->get_pos());
		}
		if (ding_t* const depot = gr->get_depot()) {
			depot->entferne(sp);
			delete depot;
		}
		if (weg_t const* const second = gr->get_weg_nr(1)) {
			gr->remove_way_with_objects(sp, second->get_waytype(), keep);
		}
		gr->remove_way_with_objects(sp, wegtyp, keep);
		if (weg_t* const w = gr->get_weg(wegtyp)) {
			// baue_ende gave this way the bridge's top speed. The descriptor is therefore set
			// again, then the ground's limits are applied, and last the directions without the
			// bridge.
			w->set_besch(w->get_besch());
			gr->keep_way_limits(w);
			w->set_ribi(rest);
		}
	}
	// Swaps the head for plain ground of the same slope. The objects move over before the square
	// gets the new ground, as in baue_ende.
	grund_t* const plain = new boden_t(welt, gr->get_pos(), gr->get_grund_hang());
	plain->take_obj_from(gr);
	welt->access(gr->get_pos().get_2d())->kartenboden_setzen(plain);
	if (wegtyp == powerline_wt) {
		// A flat head's line may now link sideways too, with lines of other nets.
		if (leitung_t* const line = plain->find<leitung_t>()) {
			line->relink();
		}
	}
}

} // namespace


char const* brueckenbauer_t::remove(karte_t* const welt, spieler_t* const sp, koord3d const pos, waytype_t const wt)
{
	waytype_t const wegtyp = as_track_way(wt);
	slist_tpl<koord3d> heads, spans;
	// Collecting the whole bridge first makes the removal all or nothing.
	if (!collect(welt, sp, pos, wegtyp, heads, spans)) {
		return not_free;
	}
	// Spans go before heads, so a head's renewed line finds no deck left to link to. Positions are
	// looked up afresh, and one without a ground is skipped.
	for (koord3d const& p : spans) {
		if (grund_t* const gr = welt->lookup(p)) {
			remove_span(welt, sp, gr, wegtyp);
		}
	}
	for (koord3d const& p : heads) {
		if (grund_t* const gr = welt->lookup(p)) {
			remove_head(welt, sp, gr, wegtyp);
		}
	}
	welt->set_dirty();
	return nullptr;
}
