// Taking down a whole tunnel.

#include "tunnelbauer.h"

#include "../besch/tunnel_besch.h"
#include "../boden/boden.h"
#include "../boden/grund.h"
#include "../boden/wege/weg.h"
#include "../dataobj/hang.h"
#include "../dataobj/marker.h"
#include "../dings/leitung.h"
#include "../dings/tunnel.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../tpl/slist_tpl.h"
#include "../gui/reliefkarte.h"

namespace {

char const* const not_free = "Der Tunnel ist nicht frei!\n";

// The direction in which a single slope rises: into the tunnel at a portal.
ribi_t::ribi high_side(sint8 slope)
{
	// Compares the slope with the one that belongs to each compass direction. Flat ground and
	// slopes that match no single direction fall through to none, which the callers use as "no
	// direction".
	for (ribi_t::ribi const d : ribi_t::nsew) {
		if (hang_from_koord(koord(d)) == slope) {
			return d;
		}
	}
	return ribi_t::none;
}


// Breadth-first search from pos over the connected tiles. A tile that is its square's map ground
// counts as a portal, any other as inner. Nothing on the map is changed here, so a false return
// leaves the tunnel whole.
bool collect(karte_t* welt, spieler_t* sp, koord3d pos, waytype_t wegtyp, slist_tpl<koord3d>& portals,
             slist_tpl<koord3d>& inner)
{
	marker_t marker(welt->get_size().x, welt->get_size().y);
	slist_tpl<koord3d> to_visit;
	// A power line is no way, so its neighbours are asked for without a way type and the check for
	// a line on the next tile stands in for it.
	waytype_t const neighbour_wt = wegtyp == powerline_wt ? invalid_wt : wegtyp;
	to_visit.append(pos);
	// Tiles are marked when they are queued, not when they are visited; a tile reached from two
	// sides would otherwise be listed twice.
	marker.markiere(welt->lookup(pos));
	while (!to_visit.empty()) {
		grund_t* const gr = welt->lookup(to_visit.remove_first());
		if (!gr) {
			continue;
		}
		ribi_t::ribi dir = ribi_t::none;
		if (gr->ist_karten_boden()) {
			portals.append(gr->get_pos());
			// From a portal the search goes on only uphill, into the tunnel. Without this it would
			// run out along the open way in front of it.
			dir = high_side(gr->get_grund_hang());
		}
		else {
			inner.append(gr->get_pos());
		}
		if (gr->kann_alle_obj_entfernen(sp)) {
			return false;
		}
		for (ribi_t::ribi const d : ribi_t::nsew) {
			if (dir != ribi_t::none && d != dir) {
				continue;
			}
			grund_t* next = nullptr;
			if (!gr->get_neighbour(next, neighbour_wt, d) || marker.ist_markiert(next)) {
				continue;
			}
			if (wegtyp == powerline_wt && !next->get_leitung()) {
				continue;
			}
			to_visit.append(next->get_pos());
			marker.markiere(next);
		}
	}
	return true;
}


// Frees one underground tile. The tile leaves its square before the delete, so the map keeps no
// pointer to it, and the square is copied first because the relief map needs it afterwards.
void remove_inner(karte_t* welt, spieler_t* sp, grund_t* gr, waytype_t wegtyp)
{
	if (weg_t const* const second = gr->get_weg_nr(1)) {
		gr->remove_way_with_objects(sp, second->get_waytype(), ribi_t::none);
	}
	gr->remove_way_with_objects(sp, wegtyp, ribi_t::none);
	gr->obj_loesche_alle(sp);
	gr->mark_image_dirty();
	koord const square = gr->get_pos().get_2d();
	welt->access(square)->boden_entfernen(gr);
	delete gr;
	reliefkarte_t::square_changed(square);
}


void redraw_portal_beside(karte_t* welt, koord3d pos, ribi_t::ribi side)
{
	if (grund_t* const gr = welt->lookup(pos + koord3d(koord(side), 0))) {
		if (tunnel_t* const t = gr->find<tunnel_t>()) {
			t->calc_bild();
		}
	}
}


// Turns a portal back into plain ground, keeping whatever leads away from the tunnel. Position and
// slope are read first because gr can be exchanged on the way.
void remove_portal(karte_t* welt, spieler_t* sp, grund_t* gr, waytype_t wegtyp)
{
	koord3d const pos = gr->get_pos();
	koord const k = pos.get_2d();
	sint8 const slope = gr->get_grund_hang();
	ribi_t::ribi const into = high_side(slope);
	bool replaced = false;
	if (wegtyp == powerline_wt) {
		if (tunnel_t* const t = gr->find<tunnel_t>()) {
			t->entferne(sp);
			delete t;
		}
		leitung_t* const line = gr->find<leitung_t>();
		// The line goes only if it connects to nothing but the tunnel side. At a portal rising
		// north, a line joined north and south stays and moves to the new ground.
		if (line && (line->get_ribi() & ~into) == 0) {
			line->entferne(sp);
			delete line;
		}
	}
	else {
		ribi_t::ribi const mask = slope != 0 ? into : high_side(hang_t::gegenueber(gr->get_weg_hang()));
		ribi_t::ribi const keep = (ribi_t::ribi)(ribi_t::all & ~mask);
		if (weg_t const* const second = gr->get_weg_nr(1)) {
			gr->remove_way_with_objects(sp, second->get_waytype(), keep);
		}
		// Both this and the broad type below must be read before the way and the tunnel object are
		// removed.
		ribi_t::ribi const rest = (ribi_t::ribi)(gr->get_weg_ribi_unmasked(wegtyp) & keep);
		tunnel_t const* const portal = gr->find<tunnel_t>();
		uint8 const broad = portal ? portal->get_broad_type() : 0;
		bool const last_way = rest == ribi_t::none && !gr->get_weg_nr(1);
		gr->remove_way_with_objects(sp, wegtyp, keep);
		// Removing the last way can exchange the ground of the square. The old pointer is then
		// only compared, and work goes on with the new ground.
		if (last_way && welt->lookup_kartenboden(k) != gr) {
			// The square made the portal plain land itself.
			replaced = true;
			gr = welt->lookup_kartenboden(k);
		}
		else {
			if (tunnel_t* const t = gr->find<tunnel_t>()) {
				t->entferne(sp);
				delete t;
			}
		}
		// Bits 1 and 2 stand for the two sides of the portal; the neighbour there is redrawn
		// because its picture depended on this one.
		if (broad & 1) {
			redraw_portal_beside(welt, pos, ribi_t::rotate90(into));
		}
		if (broad & 2) {
			redraw_portal_beside(welt, pos, ribi_t::rueckwaerts(ribi_t::rotate90(into)));
		}
		if (!replaced) {
			if (weg_t* const first = gr->get_weg_nr(0)) {
				first->set_besch(first->get_besch());
				gr->keep_way_limits(first);
				first->set_ribi(rest);
			}
			if (weg_t* const second = gr->get_weg_nr(1)) {
				second->set_ribi(rest);
			}
		}
	}
	if (!replaced) {
		grund_t* const plain = new boden_t(welt, pos, slope);
		plain->take_obj_from(gr);
		welt->access(k)->kartenboden_setzen(plain);
		gr = plain;
		if (leitung_t* const line = plain->find<leitung_t>()) {
			line->laden_abschliessen();
		}
	}
	koord const behind = k + koord(high_side(gr->get_grund_hang()));
	if (grund_t* const back = welt->lookup_kartenboden(behind)) {
		back->calc_bild();
		back->set_flag(grund_t::dirty);
	}
}

} // namespace


// Works in two passes: everything is collected and checked before the first tile changes. The
// lists hold positions instead of pointers, and each is looked up afresh, since tiles are deleted
// and exchanged along the way.
char const* tunnelbauer_t::remove(karte_t* const welt, spieler_t* const sp, koord3d const pos, waytype_t const wt)
{
	waytype_t const wegtyp = as_track_way(wt);
	slist_tpl<koord3d> portals, inner;
	if (!collect(welt, sp, pos, wegtyp, portals, inner)) {
		return not_free;
	}
	for (koord3d const& p : inner) {
		if (grund_t* const gr = welt->lookup(p)) {
			remove_inner(welt, sp, gr, wegtyp);
		}
	}
	for (koord3d const& p : portals) {
		if (grund_t* const gr = welt->lookup(p)) {
			remove_portal(welt, sp, gr, wegtyp);
		}
	}
	return nullptr;
}
