// The player's record of its last way building, for undoing it.
#include "spieler.h"

#include "../besch/weg_besch.h"
#include "../boden/grund.h"
#include "../dings/leitung.h"
#include "../kolworld.h"
#include "../utils/log.h"
#include "../vehicle/aircraft.h"

void spieler_t::int_undo(waytype_t const wt, uint16 const max)
{
	program_log->message("spieler_t::int_undo()", "undo tiles %i", (int)max);
	undo_tiles.clear();
	undo_tiles.resize((uint32)max + 1);
	if (max != 0) {
		last_built_waytype = wt;
	}
}


void spieler_t::record_undo_tile(koord3d const pos)
{
	// Nothing is recorded before the first record was started.
	if (undo_tiles.get_size() > 0) {
		undo_tiles.append(pos);
	}
}


namespace {

// What may stand on a tile whose way is undone: the cursor, the way itself
// with its lines, pillars, labels and crossings, and traffic that does not
// belong to a convoy. An aircraft blocks only a runway it stands on.
bool undo_allows(ding_t const* d, waytype_t built)
{
	// Code 3 belongs to no object built today; it stays allowed.
	switch ((int)d->get_typ()) {
		case ding_t::zeiger:
		case 3:
		case ding_t::leitung:
		case ding_t::pillar:
		case ding_t::way:
		case ding_t::label:
		case ding_t::crossing:
		case ding_t::fussgaenger:
		case ding_t::verkehr:
		case ding_t::movingobj:
			return true;
		case ding_t::aircraft:
			return built != air_wt || !static_cast<aircraft_t const*>(d)->is_on_ground();
		default:
			return false;
	}
}

} // namespace


sint64 spieler_t::undo()
{
	if (undo_tiles.empty()) {
		return 0;
	}
	for (koord3d const& pos : undo_tiles) {
		grund_t const* const gr = welt->lookup(pos);
		bool ok = gr && gr->get_typ() == grund_t::boden;
		for (uint8 i = 0; ok && i < gr->get_top(); i++) {
			ding_t* const d = gr->obj_bei(i);
			ok = !d || undo_allows(d, last_built_waytype);
			// The way may have been built again by someone else or handed
			// to the public since: only what is still this player's is
			// undone (anyone may remove a public way, but undo is no removal).
			if (ok && d && (d->get_typ() == ding_t::way || d->get_typ() == ding_t::leitung)
			    && d->get_waytype() == last_built_waytype) {
				ok = d->get_besitzer() == this;
			}
		}
		if (!ok) {
			undo_tiles.clear();
			return 0;
		}
	}
	sint64 cost = 0;
	for (koord3d const& pos : undo_tiles) {
		grund_t* const gr = welt->lookup(pos);
		if (last_built_waytype != powerline_wt) {
			cost += gr->weg_entfernen(last_built_waytype, true);
			continue;
		}
		if (leitung_t* const lt = gr->find<leitung_t>()) {
			if (lt->get_besch()) {
				cost += lt->get_besch()->get_preis();
			}
			lt->entferne(nullptr);
			delete lt;
		}
	}
	undo_tiles.clear();
	return cost;
}
