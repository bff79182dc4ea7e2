// The stop tool's buildings off the way: extension buildings beside a stop
// and docks from a coast slope into the water.

#include "kolwerkz.h"

#include <cstdlib>

#include "bauer/hausbauer.h"
#include "besch/haus_besch.h"
#include "boden/grund.h"
#include "dataobj/hang.h"
#include "dataobj/settings.h"
#include "dataobj/umgebung.h"
#include "dings/gebaeude.h"
#include "dings/zeiger.h"
#include "kolhalt.h"
#include "kolplan.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/log.h"

namespace {

char const* const foreign_stop = "Das Feld gehoert\neinem anderen Spieler\n";
char const* const several_stops = "Several halts found.";
char const* const tile_not_empty = "Tile not empty.";
char const* const no_stop_beside = "Post muss neben\nHaltestelle\nliegen!\n";

halthandle_t halt_of(karte_t const* welt, koord k)
{
	planquadrat_t const* const pl = welt->access(k);
	// Squares off the map count as squares without a stop.
	return pl ? pl->get_halt() : halthandle_t();
}

// The one stop of a footprint that owner may use; msg names the reason
// when the footprint touches a foreign or a second stop.
bool footprint_stop(karte_t const* welt, spieler_t const* owner, koord origin, koord size, halthandle_t& stop,
                    char const*& msg)
{
	// stop is also an input: a handle already bound counts as the first stop. msg is written only
	// on failure, so a caller's earlier text survives a success.
	for (sint16 y = 0; y < size.y; y++) {
		for (sint16 x = 0; x < size.x; x++) {
			halthandle_t const halt = halt_of(welt, origin + koord(x, y));
			if (!halt.is_bound()) {
				continue;
			}
			if (!spieler_t::permits_access(owner, halt->get_besitzer())) {
				msg = foreign_stop;
				return false;
			}
			if (!stop.is_bound()) {
				stop = halt;
			}
			else if (stop != halt) {
				msg = several_stops;
				return false;
			}
		}
	}
	return true;
}

// Stop tiles of owner's own stops on the four sides of a candidate
// footprint, and those of them carrying a stop building of the way type.
struct side_counts_t
{
	enum { top, bottom, left, right };
	// A tile counted in matching is counted in tiles too, so matching never exceeds tiles.
	int tiles[4] = { 0, 0, 0, 0 };
	int matching[4] = { 0, 0, 0, 0 };
};

void count_side_square(karte_t const* welt, spieler_t const* owner, koord k, uint32 extra, int side,
                       side_counts_t& counts, halthandle_t& stop)
{
	planquadrat_t const* const pl = welt->access(k);
	if (!pl || !pl->get_halt().is_bound() || pl->get_halt()->get_besitzer() != owner) {
		return;
	}
	stop = pl->get_halt();
	// All levels of the square are looked at, so a bridge or tunnel stop counts as well as one on
	// the surface.
	for (uint8 i = 0; i < pl->get_boden_count(); i++) {
		grund_t const* const gr = pl->get_boden_bei(i);
		if (!gr->is_halt()) {
			continue;
		}
		counts.tiles[side]++;
		gebaeude_t const* const gb = gr->find<gebaeude_t>();
		if (gr->hat_wege() && gb && gb->get_tile() && gb->get_tile()->get_besch() &&
		    gb->get_tile()->get_besch()->get_extra() == extra) {
			counts.matching[side]++;
		}
	}
}

side_counts_t count_sides(karte_t const* welt, spieler_t const* owner, koord origin, sint16 b, sint16 h, uint32 extra,
                          halthandle_t& stop)
{
	side_counts_t counts;
	// Both loops run over the corners, so a corner square counts for two sides; a 1 by 1 footprint
	// sees three squares on each side.
	for (sint16 y = -1; y <= h; y++) {
		count_side_square(welt, owner, origin + koord(-1, y), extra, side_counts_t::left, counts, stop);
		count_side_square(welt, owner, origin + koord(b, y), extra, side_counts_t::right, counts, stop);
	}
	for (sint16 x = -1; x <= b; x++) {
		count_side_square(welt, owner, origin + koord(x, -1), extra, side_counts_t::top, counts, stop);
		count_side_square(welt, owner, origin + koord(x, h), extra, side_counts_t::bottom, counts, stop);
	}
	return counts;
}

void name_new_stop(halthandle_t halt, koord k, char const* type_word)
{
	char* const name = halt->generate_name(k, type_word);
	halt->set_name(name);
	free(name);
}

void show_coverage_here(karte_t const* welt, halthandle_t halt, koord k)
{
	// The coverage is marked only while the cursor rests on the given square.
	if (umgebung_t::show_station_coverage && welt->get_zeiger() && welt->get_zeiger()->get_pos().get_2d() == k) {
		halt->mark_coverage_area(true);
	}
}

}  // namespace


char const* wkz_station_t::wkz_station_building_aux(karte_t* const welt, spieler_t* const sp, bool const public_stop,
                                                    koord3d const pos, haus_besch_t const* const besch, sint8 layout)
{
	koord const k = pos.get_2d();
	grund_t const* const surface = welt->lookup_kartenboden(k);
	// These buildings stand only on the surface; a click on a bridge or tunnel level is refused
	// without a text.
	if (!surface || surface->get_hoehe() != pos.z) {
		return "";
	}
	program_log->message("wkz_station_building_aux()", "building mail office/station building on square %d,%d", k.x, k.y);
	spieler_t* const owner = public_stop ? welt->get_spieler(1) : sp;
	uint16 const climates = (uint16)besch->get_allowed_climate_bits();
	koord offset(0, 0);
	halthandle_t halt;
	// This text stays if no position is free; footprint_stop() replaces it when a stop is in the
	// way.
	char const* msg = tile_not_empty;

	if (layout == -1) {
		int best_matching = 0;
		int best_tiles = 0;
		bool found = false;
		for (int i = 0; i < 2; i++) {
			// A building of one layout is built in layout 0 whichever way it
			// faces: a turned footprint checks squares it would not cover.
			if (besch->get_groesse(i % besch->get_all_layouts()) != besch->get_groesse(i)) {
				continue;
			}
			sint16 const b = besch->get_b(i);
			sint16 const h = besch->get_h(i);
			for (int a = 3; a >= 0; a--) {
				// The clicked square k takes each corner of the footprint in turn. For 3 by 2, a =
				// 3 gives corner (0,1), so the footprint starts one row above k; a = 0 gives
				// (2,0), two columns to the left.
				koord const corner((a & 1) ? 0 : (sint16)(b - 1), (a & 2) ? (sint16)(h - 1) : 0);
				koord const origin = k - corner;
				if (!welt->is_area_free(origin, b, h, nullptr, climates)) {
					continue;
				}
				// Each position starts with a fresh handle, or a stop from a rejected footprint
				// would make the next one look like a second stop.
				halthandle_t candidate;
				if (!footprint_stop(welt, owner, origin, koord(b, h), candidate, msg)) {
					continue;
				}
				found = true;
				// The first fitting position is the fallback when no side count beats the starting
				// zeros.
				if (layout == -1) {
					layout = (sint8)i;
					offset = corner;
				}
				side_counts_t const counts = count_sides(welt, owner, origin, b, h, besch->get_extra(), halt);
				// Base layout 0 faces top (0) or bottom (2), base layout 1 left (1) or right (3).
				int const sides[2] = { i == 0 ? side_counts_t::top : side_counts_t::left,
				                       i == 0 ? side_counts_t::bottom : side_counts_t::right };
				for (int n = 0; n < 2; n++) {
					int const side = sides[n];
					// Tiles whose stop building has the same get_extra() outrank the others: the
					// count of all stop tiles decides only while no match has been found. A match
					// on the right side for i = 1 gives layout 1 + 2 * 1 = 3.
					if (counts.matching[side] > best_matching || (best_matching == 0 && counts.tiles[side] > best_tiles)) {
						best_matching = counts.matching[side];
						best_tiles = counts.tiles[side];
						layout = (sint8)(i + 2 * n);
						offset = corner;
					}
				}
			}
		}
		if (!found) {
			return msg;
		}
		// A usable stop under the chosen footprint replaces the one seen beside it.
		for (sint16 j = 0; j < besch->get_b(layout); j++) {
			for (sint16 n = 0; n < besch->get_h(layout); n++) {
				halthandle_t const there = halt_of(welt, k - offset + koord(j, n));
				if (there.is_bound() && spieler_t::permits_access(owner, there->get_besitzer())) {
					halt = there;
					break;
				}
			}
		}
		if (!halt.is_bound()) {
			return no_stop_beside;
		}
	}
	else {
		// A fixed layout is built with k as its first corner, and offset stays (0,0).
		koord const size = besch->get_groesse(layout);
		if (!welt->is_area_free(k, size.x, size.y, nullptr, climates)) {
			return tile_not_empty;
		}
		if (!footprint_stop(welt, owner, k, size, halt, msg)) {
			return msg;
		}
		if (!halt.is_bound()) {
			// The search is made for owner, so the public attempt finds stops of player 1 and not
			// those of sp.
			halt = find_nearby_halt(owner, welt, surface->get_pos(), size.x, size.y);
			if (!halt.is_bound()) {
				return no_stop_beside;
			}
		}
	}
	if (layout >= besch->get_all_layouts()) {
		// The search above can yield layouts up to 3: with 2 layouts 3 becomes 1, with a single
		// one all become 0.
		layout = (sint8)(layout % besch->get_all_layouts());
	}
	hausbauer_t::baue(welt, halt->get_besitzer(), koord3d(k - offset, pos.z), layout, besch, &halt);

	settings_t const& s = welt->get_settings();
	sint64 const level = (sint64)besch->get_level() * besch->get_b(0) * besch->get_h(0);
	sint64 cost = s.cost_multiply_post * level;
	spieler_t const* const stop_owner = halt->get_besitzer();
	// Only a stop of player 1 that sp does not own takes 60 times the upkeep off the amount.
	if (stop_owner != sp && stop_owner && stop_owner->get_player_nr() == 1) {
		cost -= (sint64)s.maintenance_building * level * 60;
	}
	if (sp) {
		sp->book_at(cost, k, spieler_t::COST_CONSTRUCTION);
	}
	halt->rebuild_station_type();
	return nullptr;
}


char const* wkz_station_t::wkz_dockbau(karte_t* const welt, spieler_t* const sp, koord3d const pos,
                                       haus_besch_t const* const besch)
{
	koord const k = pos.get_2d();
	grund_t* const surface = welt->lookup_kartenboden(k);
	if (!surface || surface->get_hoehe() != pos.z) {
		return "";
	}
	sint8 const slope = surface->get_grund_hang();
	sint16 const n = (sint16)(besch->get_h(0) - 1);
	if (!hang_t::ist_einfach(slope)) {
		return "Dock must be built on single slope!";
	}
	koord const d(slope);
	// The dock runs from the coast square k against d: with k = (5,5), d = (0,1) and n = 2 it
	// covers (5,5), (5,4) and (5,3).
	koord const last = k - d * n;

	int layout = 0;
	koord side(-1, 0);
	// at becomes the square baue() starts from, which is the coast or the far end depending on the
	// slope; side points across the dock to a possible neighbour.
	koord at = k;
	switch (slope) {
		case 12: layout = 0; side = koord(-1, 0); at = k; break;
		case 9: layout = 1; side = koord(0, -1); at = k; break;
		case 3: layout = 2; side = koord(-1, 0); at = last; break;
		default: layout = 3; side = koord(0, -1); at = last; break;
	}
	bool const joins = besch->get_all_layouts() == 16;
	if (joins) {
		// The four directions 0 to 3 become 15, 14, 7 and 6. All of them have bits 2 and 4 set, so
		// both ends count as free until a neighbouring dock is found below.
		layout = layout < 2 ? 15 - layout : 9 - layout;
	}
	// Only the squares of the line are checked: a footprint that leaves it
	// (a dock wider than one square, or one that its layout turns) would
	// cover squares nobody looked at. The joining below keeps the layout's
	// parity, and so its footprint.
	koord const line(std::abs(last.x - k.x) + 1, std::abs(last.y - k.y) + 1);
	if (besch->get_groesse(layout) != line) {
		program_log->error("wkz_dockbau()", "%s does not fit the line of its squares", besch->get_name());
		return "Illegal station tool";
	}

	halthandle_t halt;
	for (sint16 i = 0; i <= n; i++) {
		koord const p = k - d * i;
		// This comes before the ground lookup, whose result is used without a null test.
		if (!welt->is_within_limits(p)) {
			return "Zu nah am Kartenrand";
		}
		if (halthandle_t const there = halt_of(welt, p); there.is_bound()) {
			if (!spieler_t::permits_access(sp, there->get_besitzer())) {
				return foreign_stop;
			}
			if (!halt.is_bound()) {
				halt = there;
			}
			else if (halt != there) {
				return several_stops;
			}
		}
		grund_t const* const gr = welt->lookup_kartenboden(p);
		if (char const* const msg = gr->kann_alle_obj_entfernen(sp)) {
			return msg;
		}
		// The coast square must be plain ground without a way or stop, the others water without
		// building, depot or stop.
		bool const occupied = i == 0 ? gr->hat_wege() || gr->get_typ() != grund_t::boden || gr->is_halt()
		                             : !gr->ist_wasser() || gr->find<gebaeude_t>() || gr->get_depot() || gr->is_halt();
		if (occupied) {
			return tile_not_empty;
		}
	}
	// Nothing may change before a stop the dock needs is known to be possible.
	if (!halt.is_bound() && halthandle_t::is_exhausted() && !find_nearby_halt(sp, welt, surface->get_pos(), 1, 1).is_bound()) {
		// Being out of handles matters only if neither the dock's squares nor the surroundings
		// supply a stop.
		return haltestelle_t::no_free_handle;
	}
	// This is the first change to the world; the refusals above leave it untouched.
	surface->obj_loesche_alle(sp);
	program_log->message("wkz_dockbau()", "building dock from square (%d,%d) to (%d,%d)", k.x, k.y, last.x, last.y);

	// A dock beside loses the end bit towards this one, and this one its own.
	struct neighbour_t { koord k; int own_bit; int its_bit; };
	neighbour_t const neighbours[2] = { { k + side, 4, 2 }, { k - side, 2, 4 } };
	for (neighbour_t const& nb : neighbours) {
		grund_t const* const gr = welt->lookup_kartenboden(nb.k);
		if (!gr || !gr->is_halt() || !spieler_t::permits_access(sp, gr->get_halt()->get_besitzer())) {
			continue;
		}
		gebaeude_t* const gb = gr->find<gebaeude_t>();
		haus_besch_t const* const other = gb && gb->get_tile() ? gb->get_tile()->get_besch() : nullptr;
		if (!other || other->get_utyp() != haus_besch_t::hafen) {
			continue;
		}
		if (joins) {
			// Subtracting clears the bit, as it is still set and each side has its own: with a
			// dock on both sides 15 becomes 9.
			layout -= nb.own_bit;
		}
		int const its_layout = gb->get_tile()->get_layout();
		// The neighbour's tile is swapped only if it has end bits and this one is still set; 15
		// without bit 2 becomes 13.
		if (other->get_all_layouts() == 16 && (its_layout & nb.its_bit)) {
			gb->set_tile(other->get_tile(its_layout & ~nb.its_bit, 0, 0), false);
		}
	}

	bool new_stop = false;
	if (!halt.is_bound()) {
		halt = find_nearby_halt(sp, welt, surface->get_pos(), 1, 1);
		if (!halt.is_bound()) {
			if (halt_of(welt, k).is_bound()) {
				return foreign_stop;
			}
			halt = haltestelle_t::create_halt(welt, k, sp);
			new_stop = true;
		}
	}
	hausbauer_t::baue(welt, halt->get_besitzer(), welt->lookup_kartenboden(at)->get_pos(), layout, besch, &halt);

	settings_t const& s = welt->get_settings();
	// The cost is for one square, and the loop below books it n + 1 times; for n = 2 that is three
	// bookings, upkeep part included.
	sint64 cost = s.cost_multiply_dock * besch->get_level();
	if (halt->get_besitzer() != sp) {
		cost -= (sint64)s.maintenance_building * besch->get_level() * 60;
	}
	// Each square of the dock is booked once, where it lies.
	for (sint16 i = 0; sp && i <= n; i++) {
		sp->book_at(cost, k - d * i, spieler_t::COST_CONSTRUCTION);
	}
	halt->rebuild_station_type();
	show_coverage_here(welt, halt, k);
	if (new_stop) {
		name_new_stop(halt, k, "Dock");
	}
	return nullptr;
}
