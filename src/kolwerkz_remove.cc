// The query tool and the remover.

#include "kolwerkz.h"

#include "bauer/brueckenbauer.h"
#include "bauer/hausbauer.h"
#include "bauer/tunnelbauer.h"
#include "besch/bruecke_besch.h"
#include "besch/haus_besch.h"
#include "besch/haus_tile_besch.h"
#include "besch/roadsign_besch.h"
#include "besch/tunnel_besch.h"
#include "besch/weg_besch.h"
#include "boden/boden.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "dings/bruecke.h"
#include "dings/crossing.h"
#include "dings/field.h"
#include "dings/gebaeude.h"
#include "dings/label.h"
#include "dings/leitung.h"
#include "dings/roadsign.h"
#include "dings/signal.h"
#include "dings/tunnel.h"
#include "dings/wayobj.h"
#include "gui/kolwin.h"
#include "kolcity.h"
#include "koldepot.h"
#include "kolfab.h"
#include "kolhalt.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/log.h"

namespace {

// Opens information windows for the query tool and takes things off a square step by step for the
// remover. remove_one tries its steps in a fixed order, from the label and traffic through lines,
// signs, stops, bridges, tunnels and buildings down to ways and the ground itself; a step that
// applies normally ends the call, so a full square takes several clicks. Refusals travel back
// through msg. Some steps replace or delete the ground, so the order of reading, booking and
// deleting matters. Tunnel upkeep is corrected on the way, because a tunnel pays in place of what
// it carries.
char const* const not_yours = "Das Feld gehoert\neinem anderen Spieler\n";

// Wires and bridge pillars have no windows of their own to open.
bool without_window(ding_t const* d)
{
	return d->get_typ() == ding_t::wayobj || d->get_typ() == ding_t::pillar;
}

} // namespace


// ---- query ----

char const* wkz_abfrage_t::get_tooltip(spieler_t const*) const { return translator::translate("Abfrage"); }


char const* wkz_abfrage_t::work(karte_t* const welt, spieler_t* const sp, koord3d const pos)
{
	grund_t* const gr = welt->lookup(pos);
	if (!gr) {
		return nullptr;
	}
	program_log->message("wkz_abfrage()", "checking map square %s", pos.get_str());
	// The ground's window opens its stop's first; the objects open theirs.
	halthandle_t const halt = gr->get_halt();
	// With several windows allowed, the ground and every object apart from wires and pillars are
	// asked, and no window is counted.
	if (!umgebung_t::only_single_info) {
		gr->zeige_info();
		for (uint8 i = 0; i < gr->get_top(); i++) {
			ding_t* const d = gr->obj_bei(i);
			if (d && !without_window(d)) {
				d->zeige_info();
			}
		}
	}
	else {
		uint32 const before = win_count();
		// Success is read from a changed number of windows, as the calls themselves report nothing
		// here. The later attempts test this first, so the click stops at the first thing that has
		// something to show.
		auto const opened = [&]() { return win_count() != before; };
		auto const ask = [&](ding_t* d) {
			if (d && !without_window(d) && d->get_typ() != ding_t::label) {
				d->zeige_info();
			}
		};
		// ask leaves labels out, so that the label gets its own place in the order instead of the
		// one its index would give it.
		label_t* const label = gr->get_flag(grund_t::marked) ? gr->find<label_t>() : nullptr;
		// Ctrl reverses the order. With it the objects come first, from index 0 upwards, then the
		// label, then the stop; without it the stop, the label, then the objects from the top
		// down.
		if (is_ctrl_pressed()) {
			for (uint8 i = 0; i < gr->get_top() && !opened(); i++) {
				program_log->message("wkz_abfrage()", "index %d", (int)i);
				ask(gr->obj_bei(i));
			}
			if (!opened() && label) {
				label->zeige_info();
			}
			if (!opened() && halt.is_bound()) {
				halt->open_info_window();
			}
		}
		else {
			if (halt.is_bound()) {
				halt->open_info_window();
			}
			if (!opened() && label) {
				label->zeige_info();
			}
			// The index is an int because an unsigned one would wrap round below 0 instead of
			// ending the loop.
			for (int i = gr->get_top() - 1; i >= 0 && !opened(); i--) {
				program_log->message("wkz_abfrage()", "index %u", (unsigned)i);
				ask(gr->obj_bei((uint8)i));
			}
		}
		if (opened()) {
			return nullptr;
		}
		// Reached only if neither stop, label nor object opened a window, so the ground itself
		// answers.
		gr->zeige_info();
	}
	if (ding_t* const depot = gr->get_depot()) {
		if (depot->get_besitzer() == sp) {
			depot->zeige_info();
		}
	}
	return nullptr;
}


// ---- remover ----

char const* wkz_remover_t::get_tooltip(spieler_t const*) const { return translator::translate("Abriss"); }


char const* wkz_remover_t::work(karte_t* const welt, spieler_t* const sp, koord3d const pos)
{
	program_log->message("wkz_remover()", "at %d,%d", pos.x, pos.y);
	char const* msg = nullptr;
	// On a refusal the text goes straight back and the neighbours are not recalculated.
	if (!remove_one(sp, welt, pos, msg)) {
		return msg;
	}
	// The image of a neighbouring square can depend on what stood here, so all four are
	// recalculated. At the map edge the lookup gives null.
	for (koord const d : { koord::west, koord::north, koord::east, koord::south }) {
		if (grund_t* const nb = welt->lookup_kartenboden(pos.get_2d() + d)) {
			nb->calc_bild();
		}
	}
	return nullptr;
}


namespace {

// A bridge end that lost its bridge becomes plain ground again.
grund_t* repair_bridge_end(karte_t* welt, grund_t* gr)
{
	// The new ground keeps position and slope, and takes over the objects before it is set as the
	// surface. Callers have to go on with the returned pointer, as gr is no longer the ground of
	// the square.
	grund_t* const plain = new boden_t(welt, gr->get_pos(), gr->get_grund_hang());
	plain->take_obj_from(gr);
	welt->access(gr->get_pos().get_2d())->kartenboden_setzen(plain);
	return plain;
}


template <class piece_t>
sint64 price_of(piece_t const* piece)
{
	// A piece without a description costs nothing.
	return piece->get_besch() ? (sint64)piece->get_besch()->get_preis() : 0;
}


// A tunnel object pays in place of the way and the power line it carries
// (tunnel_t::laden_abschliessen). Removed square by square, the way takes its
// own maintenance off when it goes, so the tunnel's owner gets it back first;
// and a tunnel that goes stops costing its owner.
void way_leaves_tunnel(grund_t const* gr, weg_t const* way)
{
	tunnel_t const* const tunnel = gr->find<tunnel_t>();
	// Only a way of the tunnel's own type was paid for by it, so another type gives nothing back.
	// With a way upkeep of 30 the owner gets +30 here and the way then takes its 30 off, which
	// leaves the total unchanged.
	if (tunnel && tunnel->get_besch() && way->get_besch() &&
	    as_track_way(tunnel->get_besch()->get_waytype()) == way->get_waytype()) {
		spieler_t::change_maintenance(tunnel->get_besitzer(), (sint32)way->get_besch()->get_wartung());
	}
}


void tunnel_goes(tunnel_t const* tunnel)
{
	// Owner and description are read from the tunnel, so this has to run before the tunnel is
	// deleted.
	if (tunnel->get_besch()) {
		spieler_t::change_maintenance(tunnel->get_besitzer(), -(sint32)tunnel->get_besch()->get_wartung());
	}
}


// Takes a ground above or below the surface out of its square.
void drop_ground(karte_t* welt, grund_t* gr)
{
	koord const k = gr->get_pos().get_2d();
	if (grund_t* const surface = welt->lookup_kartenboden(k)) {
		surface->clear_flag(grund_t::marked);
	}
	// Taken out of the square before the delete, or the square would keep a pointer to freed
	// memory. The caller's pointer is dead afterwards as well.
	welt->access(k)->boden_entfernen(gr);
	delete gr;
}


// Step 4 of a removal: a power line the player may remove.
bool remove_power_line(karte_t* welt, spieler_t* sp, grund_t*& gr, leitung_t* line, char const*& msg)
{
	if (gr->ist_bruecke() && gr->ist_karten_boden()) {
		bruecke_t* const br = gr->find<bruecke_t>();
		if (!br) {
			// gr is a reference, so the caller's pointer follows to the new ground. The removal
			// then goes on as on plain land.
			gr = repair_bridge_end(welt, gr);
		}
		else if (piece_waytype(gr, br) == powerline_wt) {
			msg = brueckenbauer_t::remove(welt, sp, gr->get_pos(), powerline_wt);
			return msg == nullptr;
		}
	}
	if (gr->ist_tunnel() && gr->ist_karten_boden()) {
		tunnel_t* const tunnel = gr->find<tunnel_t>();
		if (tunnel && piece_waytype(gr, tunnel) == powerline_wt) {
			msg = tunnelbauer_t::remove(welt, sp, gr->get_pos(), powerline_wt);
			return msg == nullptr;
		}
	}
	if (!gr->ist_im_tunnel()) {
		line->entferne(sp);
		delete line;
		return true;
	}
	// In a power tunnel: half the line's price back, or the tunnel's when
	// only the tunnel is left, and the tunnel square goes.
	sint64 cost = line->get_besch() ? -(sint64)(line->get_besch()->get_preis() / 2) : 0;
	delete line;
	if (tunnel_t* const tunnel = gr->find<tunnel_t>()) {
		if (gr->get_shared_top() == 1) {
			cost = -price_of(tunnel);
			tunnel->entferne(nullptr);
		}
		tunnel_goes(tunnel);  // it goes with the square below
	}
	// Booked before drop_ground, because the position is read from the ground that is deleted
	// there.
	spieler_t::book_unless_public(sp, cost, gr->get_pos().get_2d(), spieler_t::COST_CONSTRUCTION);
	drop_ground(welt, gr);
	gr = nullptr;
	return true;
}


// Step 13: everything but ways, the line that stays, a crossing, the
// cursor and the label. Whether it decided the removal; result its outcome.
bool remove_everything_else(grund_t* gr, spieler_t* sp, char const*& msg, bool& result)
{
	ding_t* kept[4] = {};
	ding_t* line = gr->get_leitung();
	if (line) {
		program_log->message("wkz_remover_intern()", "took out powerline");
	}
	// These objects are lifted off so that neither the question of permission nor the deletion
	// touches them. They are put back before msg is looked at, because a refusal would otherwise
	// lose them.
	kept[0] = line;
	kept[1] = gr->find<crossing_t>(2);
	kept[2] = gr->suche_obj(ding_t::zeiger);
	kept[3] = gr->find<label_t>();
	for (ding_t* const d : kept) {
		if (d) {
			gr->obj_remove(d);
		}
	}
	bool removed = false;
	if (gr->shared_obj_count() > 0) {
		msg = gr->kann_alle_obj_entfernen(sp);
		// On bridges and tunnels the objects are only checked for a refusal and stay where they
		// are.
		if (!msg && !gr->ist_bruecke() && !gr->ist_tunnel()) {
			removed = gr->obj_loesche_alle(sp);
			koord3d const p = gr->get_pos();
			program_log->message("wkz_remover_intern()", "removing everything from %d,%d,%d", p.x, p.y, p.z);
		}
	}
	for (ding_t* const d : kept) {
		if (d) {
			if (d == line) {
				program_log->message("wkz_remover_intern()", "add again powerline");
			}
			gr->obj_add(d);
		}
	}
	if (msg) {
		result = false;
		return true;
	}
	if (removed) {
		msg = "";
		result = true;
		return true;
	}
	// Nothing was refused and nothing went, so the caller moves on to the ways.
	return false;
}


// Step 14: a way. Whether a way went; false with msg set on a refusal.
bool remove_way(grund_t* gr, spieler_t* sp, char const*& msg, bool& decided, bool& result)
{
	program_log->message("wkz_remover_intern()", "removing way");
	sint64 price = 0;
	bool removed = false;
	// A tunnel square with two ways takes the other branch, which removes one way and leaves the
	// tunnel alone.
	if (gr->ist_tunnel() && !gr->get_weg_nr(1)) {
		if (weg_t* const w = gr->get_weg_nr(0)) {
			// A tunnel anybody may take down can carry a company's way.
			if (char const* const refusal = w->ist_entfernbar(sp)) {
				msg = refusal;
				decided = true;
				result = false;
				return false;
			}
			// Has to come before weg_entfernen, as it reads type and upkeep from the way that is
			// about to go.
			way_leaves_tunnel(gr, w);
			price = gr->weg_entfernen(w->get_waytype(), true);
			removed = true;
		}
		// Counted after the way has gone, so 1 means that the tunnel is all that is left. Its
		// price replaces that of the way and is not added: with 200 for the way and 500 for the
		// tunnel, 500 is booked.
		if (gr->get_shared_top() == 1) {
			if (tunnel_t* const tunnel = gr->find<tunnel_t>()) {
				price = price_of(tunnel);
				tunnel_goes(tunnel);
				tunnel->entferne(nullptr);
				delete tunnel;
				removed = true;
			}
		}
	}
	else {
		weg_t* w = gr->get_weg_nr(1);
		// A bridge square can give up one of two ways here, but not its only one.
		if (gr->ist_bruecke() && !w) {
			decided = true;
			result = false;
			return false;
		}
		// A waterway in the second slot is passed over, and the first way is taken instead.
		if (w && w->get_waytype() == water_wt) {
			w = nullptr;
		}
		// The second way goes first. If sp may not remove it the first one is tried, and the
		// refusal reported is then that of the first.
		if (!w || w->ist_entfernbar(sp)) {
			w = gr->get_weg_nr(0);
			if (!w) {
				decided = true;
				result = true;
				return false;
			}
			if (char const* const refusal = w->ist_entfernbar(sp)) {
				msg = refusal;
				decided = true;
				result = false;
				return false;
			}
		}
		price = gr->weg_entfernen(w->get_waytype(), true);
		removed = true;
	}
	if (price > 0 && sp) {
		sp->book_at(-price, gr->get_pos().get_2d(), spieler_t::COST_CONSTRUCTION);
	}
	// Something still stands on the square, so the removal ends here. With a price of 0 the caller
	// goes on, and its own count keeps an occupied ground from being dropped.
	if (price > 0 && gr->get_shared_top() > 0) {
		decided = true;
		result = true;
	}
	return removed;
}

} // namespace


// True means that the step is done, and false that it was refused or found nothing; work passes
// msg on only in the second case. msg has to be null on entry, since not every step sets it.
bool wkz_remover_t::remove_one(spieler_t* const sp, karte_t* const welt, koord3d const pos, char const*& msg)
{
	program_log->message("wkz_remover_intern()", "at (%s)", pos.get_str());
	grund_t* gr = welt->lookup(pos);
	if (!gr || gr->get_shared_top() == 0) {
		msg = "";
		return false;
	}
	koord const k = pos.get_2d();

	if (label_t* const label = gr->find<label_t>()) {
		msg = label->ist_entfernbar(sp);
		if (!msg) {
			delete label;
			return true;
		}
		// A label that has to stay is a refusal only if nothing else is on the square. Otherwise
		// msg is reset, so that its text is not taken for the outcome of a later step.
		if (gr->get_shared_top() == 1) {
			return false;
		}
		msg = nullptr;
	}

	// Private cars and pedestrians go first, for anybody and at no cost.
	for (ding_t::typ const t : { ding_t::verkehr, ding_t::fussgaenger }) {
		if (ding_t* const d = gr->suche_obj(t)) {
			delete d;
			return true;
		}
	}

	leitung_t* const line = dynamic_cast<leitung_t*>(gr->get_leitung());
	// A line that sp may not remove does not stop the removal. It is passed over here, and
	// remove_everything_else puts it back after clearing the rest.
	if (line && !line->ist_entfernbar(sp)) {
		return remove_power_line(welt, sp, gr, line, msg);
	}

	roadsign_t* sign = gr->find<signal_t>();
	if (!sign) {
		sign = gr->find<roadsign_t>();
	}
	if (sign) {
		if ((msg = sign->ist_entfernbar(sp)) != nullptr) {
			return false;
		}
		program_log->message("wkz_remover_intern()", "removing roadsign at (%s)", pos.get_str());
		// Type and way are read while the sign still exists. The flags of the way are updated only
		// after the delete, so that they reflect what is left.
		waytype_t const wt = sign->get_besch()->get_wtyp();
		weg_t* w = gr->get_weg(wt);
		// A tram sign can stand on a square that has a track_wt way and no tram_wt way.
		if (!w && wt == tram_wt) {
			w = gr->get_weg(track_wt);
		}
		sign->entferne(sp);
		delete sign;
		if (w) {
			w->update_sign_flags();
		}
		return true;
	}

	halthandle_t const halt = gr->get_halt();
	program_log->message("wkz_remover_intern()", "bound=%i", (int)halt.is_bound());
	// A stop on a factory's square, or one whose owner gives sp no access, is passed over, and the
	// later steps decide about the square.
	if (gr->is_halt() && halt.is_bound() && !fabrik_t::get_fab(welt, k)
	    && spieler_t::permits_access(halt->get_besitzer(), sp)) {
		return haltestelle_t::remove(welt, sp, gr->get_pos());
	}

	if (wayobj_t* const wire = gr->find<wayobj_t>()) {
		if ((msg = wire->ist_entfernbar(sp)) != nullptr) {
			return false;
		}
		wire->entferne(sp);
		delete wire;
		// The depot's lists are rebuilt only after the wire is gone, so that they no longer count
		// on it.
		if (depot_t* const depot = dynamic_cast<depot_t*>(gr->get_depot())) {
			depot->rebuild_window_lists();
		}
		return true;
	}

	program_log->message("wkz_remover_intern()", "check tunnel/bridge");
	if (gr->ist_bruecke() && gr->ist_karten_boden()) {
		if (bruecke_t* const br = gr->find<bruecke_t>()) {
			program_log->message("wkz_remover_intern()", "removing bridge from %d,%d,%d", pos.x, pos.y, pos.z);
			msg = brueckenbauer_t::remove(welt, sp, gr->get_pos(), piece_waytype(gr, br));
			return msg == nullptr;
		}
		// An end without its bridge: plain ground again, then the rest.
		gr = repair_bridge_end(welt, gr);
	}
	if (gr->ist_tunnel() && gr->ist_karten_boden()) {
		weg_t const* const way = gr->get_weg_nr(0);
		tunnel_t const* const portal = gr->find<tunnel_t>();
		// A portal without a way is taken down as the tunnel it belongs to.
		waytype_t const wt = way ? way->get_waytype() : portal ? piece_waytype(gr, portal) : invalid_wt;
		if (wt != invalid_wt) {
			program_log->message("wkz_remover_intern()", "removing tunnel  from %d,%d,%d", pos.x, pos.y, pos.z);
			msg = tunnelbauer_t::remove(welt, sp, gr->get_pos(), wt);
			return msg == nullptr;
		}
	}

	if (field_t* const field = static_cast<field_t*>(gr->suche_obj(ding_t::field))) {
		if ((msg = field->ist_entfernbar(sp)) != nullptr) {
			return false;
		}
		field->entferne(sp);
		delete field;
		sint8 height = gr->get_hoehe();
		uint8 const slope = welt->calc_natural_slope(k, height);
		// The new ground is built while gr still supplies the position. After boden_ersetzen it is
		// plain that belongs to the square, so the image and the flag are set on it.
		grund_t* const plain = new boden_t(welt, gr->get_pos(), (sint8)slope);
		welt->access(k)->boden_ersetzen(gr, plain);
		plain->calc_bild();
		plain->set_flag(grund_t::dirty);
		return true;
	}

	if (ding_t* const depot = gr->get_depot()) {
		if ((msg = depot->ist_entfernbar(sp)) != nullptr) {
			return false;
		}
		depot->entferne(sp);
		delete depot;
		return true;
	}

	if (gebaeude_t* const gb = gr->find<gebaeude_t>()) {
		if ((msg = gb->ist_entfernbar(sp)) != nullptr) {
			return false;
		}
		haus_besch_t const* const besch = gb->get_tile() ? gb->get_tile()->get_besch() : nullptr;
		// A building that cannot rotate is refused as long as the world reports that it cannot be
		// saved.
		if (besch && !besch->can_rotate() && welt->cannot_save()) {
			msg = "Not possible in this rotation!";
			return false;
		}
		program_log->message("wkz_remover_intern()", "removing building");
		if (gb->ist_rathaus()) {
			// The hall's own city; one that another city's hall stands nearer
			// to is not the city clicked. A hall of no city takes the nearest.
			stadt_t* const own = gb->get_stadt();
			// The pointer is looked up in the city list before it is used, so a city that is no
			// longer listed is never followed; the nearest one takes its place.
			stadt_t* const city = own && welt->get_staedte().is_contained(own) ? own : welt->find_nearest_city(k);
			if (!city || !welt->rem_stadt(city)) {
				msg = not_yours;
				return false;
			}
		}
		else {
			hausbauer_t::remove_building(welt, sp, gb);
		}
		return true;
	}

	bool result = false;
	// A true return means that the step has settled the removal, and result then holds its
	// outcome. remove_way says the same through decided, because its own return tells whether a
	// way went.
	if (remove_everything_else(gr, sp, msg, result)) {
		return result;
	}

	bool decided = false;
	bool const way_removed = remove_way(gr, sp, msg, decided, result);
	if (decided) {
		return result;
	}

	program_log->message("wkz_remover_intern()", "check ground");
	// A bridge or tunnel square with nothing left on it is removed too, while the surface of the
	// map stays.
	if (!gr->ist_karten_boden() && gr->get_shared_top() == 0) {
		program_log->message("wkz_remover_intern()", "removing ground");
		drop_ground(welt, gr);
		return true;
	}
	return way_removed;
}


waytype_t carried_waytype(grund_t const* const gr)
{
	// A way counts before a power line: a square with a road and a line gives the road's type, one
	// with only a line powerline_wt, and one with neither invalid_wt.
	if (weg_t const* const way = gr->get_weg_nr(0)) {
		return way->get_waytype();
	}
	return gr->get_leitung() ? powerline_wt : invalid_wt;
}
