// Where a bridge may start and end, and building it: heads, span, pillars.
#include "brueckenbauer.h"
#include "../dataobj/scenario.h"

#include <cstdlib>

#include "../besch/bruecke_besch.h"
#include "../besch/weg_besch.h"
#include "../boden/brueckenboden.h"
#include "../boden/grund.h"
#include "../boden/wege/weg.h"
#include "../dataobj/crossing_logic.h"
#include "../dataobj/hang.h"
#include "../dataobj/umgebung.h"
#include "../dings/bruecke.h"
#include "../dings/leitung.h"
#include "../dings/pillar.h"
#include "../dings/pumpe.h"
#include "../dings/senke.h"
#include "../kolplan.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/log.h"

namespace {

char const* const not_empty = "Tile not empty.";

// Whether gr's object list lacks room for a bridge head: its bridge, and
// its way or line on a ground that has neither.
bool full_head(grund_t const* gr)
{
	return !gr->has_room(gr->hat_wege() || gr->find<leitung_t>() ? 1 : 2);
}

// The same, with msg set to the refusal when it lacks room.
bool full_head(grund_t const* gr, char const*& msg)
{
	if (!full_head(gr)) {
		return false;
	}
	msg = not_empty;
	return true;
}

char const* const must_start_on_way = "A bridge must start on a way!";

bool is_plain_or_elevated(grund_t const* gr)
{
	return gr->get_typ() == grund_t::boden || gr->get_typ() == grund_t::monorailboden;
}

// The directions the end search reads on a ground for a bridge's way type.
ribi_t::ribi bridge_ribi(grund_t const* gr, waytype_t wt)
{
	// A power line is an object on the ground and not a way, so its directions come from the line
	// itself; without one there are none.
	if (wt == powerline_wt) {
		leitung_t const* const lt = gr->find<leitung_t>();
		return lt ? lt->get_ribi() : ribi_t::none;
	}
	if (gr->has_two_ways()) {
		// All four directions are neither a single direction nor none, so finde_ende accepts no
		// end at the bridge's base level on such a tile.
		if (gr->ist_uebergang() || wt != road_wt) {
			return ribi_t::all;
		}
		// Both ways count together: a road leading only south beside rails running north and south
		// gives two directions, which is no loose end for a bridge.
		return (ribi_t::ribi)(gr->get_weg_nr(0)->get_ribi_unmasked() | gr->get_weg_nr(1)->get_ribi_unmasked());
	}
	return gr->get_weg_ribi_unmasked(wt);
}

// Whether the ground's way may end a bridge of b at deck level.
bool deck_end_fits(karte_t* welt, grund_t const* deck, bruecke_besch_t const* b, ribi_t::ribi d)
{
	waytype_t const wt = as_track_way(b->get_waytype());
	if (deck->get_typ() == grund_t::monorailboden) {
		return deck->hat_weg(wt);
	}
	if (deck->get_typ() != grund_t::boden) {
		return false;
	}
	// With two ways present, the one of the bridge's type must form a straight line with the
	// bridge: going north onto a north-south way fits, onto an east-west way it does not.
	if (deck->has_two_ways()) {
		weg_t const* const w = deck->get_weg(wt);
		return w && ribi_t::ist_gerade((ribi_t::ribi)(d | w->get_ribi_unmasked()));
	}
	weg_t const* const w = deck->get_weg_nr(0);
	// Bare land and a way of the same type need no crossing.
	if (!w || w->get_waytype() == wt) {
		return true;
	}
	// A way of another type can be met only as a crossing. One must exist for both speeds at the
	// current date, and that way must not itself lead on in the bridge's direction.
	sint32 const way_speed = w->get_besch() ? w->get_besch()->get_topspeed() : w->get_max_speed();
	return crossing_logic_t::get_crossing(wt, w->get_waytype(), b->get_topspeed(), way_speed,
	                                      welt->get_timeline_year_month()) &&
	       (w->get_ribi_unmasked() & d) == 0;
}

// Why the span builder cannot build from pos to end along zv; null when it can.
char const* span_refusal(karte_t* welt, koord3d pos, koord3d end, koord zv, bruecke_besch_t const* besch)
{
	// Just the four unit steps pass: (0,1) sums to 1, the diagonal (1,1) to 2. The length below
	// relies on this.
	if (!besch || abs(zv.x) + abs(zv.y) != 1) {
		return "";
	}
	koord const d = end.get_2d() - pos.get_2d();
	// Signed distance along zv. From (3,5) to (3,9) with zv (0,1) it is 4, and zv * 4 equals the
	// offset (0,4). For (4,9) it is 4 as well, but the offset (1,4) differs, so the end is off the
	// line. An end behind the start gives a negative length.
	sint32 const length = d.x * zv.x + d.y * zv.y;
	if (length < 1 || d != zv * length || (end.z != pos.z && end.z != pos.z + 1)) {
		return "";  // off the line, behind the start, or at neither level
	}
	if (!welt->is_within_limits(pos.get_2d()) || !welt->is_within_limits(end.get_2d()) ||
	    (besch->get_max_length() > 0 && length > besch->get_max_length())) {
		return "Bridge is too long for this type!\n";
	}
	grund_t const* const start = welt->lookup(pos);
	// The start has to be the ground-level tile, since a head replaces it; the end may also be a
	// ground above it.
	return start && start->ist_karten_boden() && welt->lookup(end) ? nullptr : "";
}

} // namespace

bool brueckenbauer_t::ist_ende_ok(spieler_t* sp, grund_t const* gr)
{
	// A tile with both a way and a power line is refused, as are crossings, because a head
	// continues one connection.
	if (!is_plain_or_elevated(gr) || gr->ist_uebergang() || (gr->hat_wege() && gr->find<leitung_t>())) {
		return false;
	}
	if (full_head(gr)) {
		return false;
	}
	// ist_entfernbar gives a reason when the player may not remove the object, so a non-null
	// result means refusal.
	if (ding_t* const first = gr->first_shared_obj(); first && first->ist_entfernbar(sp)) {
		return false;
	}
	return !gr->is_halt() && !gr->get_depot() && !gr->find<senke_t>() && !gr->find<pumpe_t>();
}


koord3d brueckenbauer_t::finde_ende(karte_t* welt, spieler_t* sp, koord3d pos, koord const zv,
                                    bruecke_besch_t const* besch, char const*& msg, bool const route_mode,
                                    uint32 const min_length)
{
	waytype_t const wt = as_track_way(besch->get_waytype());
	bool const power = wt == powerline_wt;
	ribi_t::ribi const d = ribi_from_koord(zv);
	sint8 const z = pos.z;
	uint32 const max_route_length = welt->get_settings().way_max_bridge_len;
	msg = nullptr;
	// i is the distance from the start in tiles. The loop also ends should the counter wrap to 0
	// after 65535, so it is bounded even for a type without a maximum length.
	for (uint16 i = 1; i != 0; i++) {
		pos = pos + zv;
		// Asked for each tile the walk enters, so one forbidden tile on the line stops the bridge.
		// When allowed, it also leaves msg null for the returns below.
		msg = welt->get_scenario()->is_work_allowed_here(sp, 0x100F, sint16(besch->get_waytype()), pos);
		if (msg) {
			return koord3d::invalid;
		}
		// Has to precede the ground lookup, whose result is used without a null test. A maximum
		// length of 0 means no limit.
		if ((besch->get_max_length() > 0 && i > besch->get_max_length()) || !welt->is_within_limits(pos.get_2d())) {
			msg = "Bridge is too long for this type!\n";
			return koord3d::invalid;
		}
		grund_t const* const kb = welt->lookup_kartenboden(pos.get_2d());
		// Height of the start level above the land: start level 3 over land at 1 gives 2. Land one
		// level higher than the start gives -1, which is just the deck's level and may still hold
		// an end.
		sint32 const h = z - kb->get_hoehe();
		if (besch->get_max_height() != 0 && h > besch->get_max_height()) {
			msg = "bridge is too high for its type!";
			return koord3d::invalid;
		}
		if (h < -1) {
			break;  // the land rises above the deck
		}
		// The deck runs one level above the start, so a ground at z + 1 is tried first as an end
		// without a head.
		grund_t const* const deck = welt->lookup(koord3d(pos.get_2d(), (sint8)(z + 1)));
		if (deck && deck->get_weg_hang() == 0 && i >= min_length && deck_end_fits(welt, deck, besch, d)) {
			return full_head(deck, msg) ? koord3d::invalid : deck->get_pos();
		}
		grund_t const* const base = welt->lookup(koord3d(pos.get_2d(), z));
		if (base && is_plain_or_elevated(base)) {
			ribi_t::ribi const r = bridge_ribi(base, wt);
			bool const line = base->find<leitung_t>() != nullptr;
			if (base->get_grund_hang() != 0) {
				// Too close for the caller's minimum: this return gives the invalid position with
				// msg still null, so callers with a minimum length must test the position too.
				if (i < min_length) {
					return koord3d::invalid;
				}
				if (base->is_halt()) {
					break;  // a head cannot replace a stop's tile
				}
				if (power != line) {
					msg = not_empty;
					return koord3d::invalid;
				}
				bool const fitting_way = power ? (!base->hat_wege() || line) : (!base->hat_wege() || base->hat_weg(wt));
				// Two kinds of slope serve as an end: one whose way or line leads on solely in the
				// walking direction, or one without connections that rises along zv, away from the
				// bridge.
				if ((ribi_t::ist_einfach(r) && r == d) ||
				    (r == ribi_t::none && base->get_grund_hang() == hang_from_koord(zv) && fitting_way)) {
					return full_head(base, msg) ? koord3d::invalid : pos;
				}
			}
			else if (!base->is_halt() && !base->get_depot() && base->get_typ() == grund_t::boden && i >= min_length) {
				bool const bare = !base->hat_wege() && !line;
				// Flat ground ends the bridge when its way or line leads on solely along d, or
				// lies there unconnected. Bare land does so in route mode or when a minimum length
				// was asked for, so a plain call with 0 passes over it.
				if ((route_mode && bare) || (ribi_t::ist_einfach(r) && r == d) ||
				    (r == ribi_t::none && ((!power && base->hat_weg(wt)) || (power && line) || (min_length != 0 && bare)))) {
					return full_head(base, msg) ? koord3d::invalid : pos;
				}
			}
		}
		weg_t const* const runway = kb->get_weg(air_wt);
		if (runway && runway->get_besch() && runway->get_besch()->get_styp() == 1) {
			break;
		}
		// Tiles that were no end but stand in the way: any ground at deck level, or a slope at the
		// start's level or higher. Flat ground at the start's level can be spanned, so the walk
		// goes on over it.
		if (deck || (base && (base->get_grund_hang() != 0 || base->get_weg_hang() != 0) && base->get_hoehe() >= z) ||
		    (route_mode && i > max_route_length)) {
			break;
		}
	}
	// Reached by each break above, so these cases share this one message.
	msg = must_start_on_way;
	return koord3d::invalid;
}


char const* brueckenbauer_t::baue(karte_t* welt, spieler_t* sp, koord const pos, bruecke_besch_t const* besch)
{
	char const* const who = "brueckenbauer_t::baue()";
	grund_t* const gr = welt->lookup_kartenboden(pos);
	if (!gr || !besch) {
		return "";
	}
	program_log->message(who, "called on %d,%d for bridge type '%s'", pos.x, pos.y, besch->get_name());
	waytype_t const wt = as_track_way(besch->get_waytype());
	leitung_t const* const lt = gr->find<leitung_t>();
	ribi_t::ribi r;
	if (wt == powerline_wt) {
		if (gr->hat_wege()) {
			return not_empty;
		}
		r = lt ? lt->get_ribi() : ribi_t::none;
	}
	else {
		if (lt) {
			return not_empty;
		}
		// Two ways that do not cross: a road bridge takes the directions of both together, other
		// types get none and are refused below.
		if (gr->has_two_ways() && !gr->ist_uebergang()) {
			r = wt == road_wt ? (ribi_t::ribi)(gr->get_weg_nr(0)->get_ribi_unmasked() |
			                                   gr->get_weg_nr(1)->get_ribi_unmasked())
			                  : ribi_t::none;
		}
		else {
			r = gr->get_weg_ribi_unmasked(wt);
		}
	}
	if ((!lt && !gr->hat_weg(wt)) || !ist_ende_ok(sp, gr)) {
		program_log->message(who, "no way %x found", (unsigned)wt);
		return must_start_on_way;
	}
	if (gr->kann_alle_obj_entfernen(sp)) {
		return not_empty;
	}
	sint8 const slope = gr->get_grund_hang();
	if (!hang_t::ist_wegbar(slope)) {
		return "Bruecke muss an\neinfachem\nHang beginnen!\n";
	}
	// Flat ground needs a way with exactly one direction. On a slope, the way may have no
	// direction other than the one the slope gives, so a way running both up and down is refused.
	if (slope == 0 ? !ribi_t::ist_einfach(r) : (r & ~ribi_from_hang(slope)) != 0) {
		r = ribi_t::none;
	}
	if (r == ribi_t::none) {
		return must_start_on_way;
	}
	// The bridge continues opposite to the way: a way that leads south from here gets a bridge
	// going north.
	koord const zv(ribi_t::rueckwaerts(r));
	char const* msg = nullptr;
	koord3d const end = finde_ende(welt, sp, gr->get_pos(), zv, besch, msg, false, 0);
	// Testing msg is enough here: with a minimum length of 0, finde_ende sets a message whenever
	// it returns the invalid position. So end names an existing ground below.
	if (msg) {
		program_log->message(who, "end not ok");
		return msg;
	}
	grund_t* const end_gr = welt->lookup(end);
	if (end_gr->kann_alle_obj_entfernen(sp)) {
		return not_empty;
	}
	// The ways are tested one by one, and still before anything is built, so a refusal leaves the
	// map unchanged.
	for (int i = 0; i < (end_gr->has_two_ways() ? 2 : end_gr->hat_wege() ? 1 : 0); i++) {
		if (end_gr->get_weg_nr(i)->ist_entfernbar(sp)) {
			return not_empty;
		}
	}
	// Neither pointer is null: the checks above let a power bridge through only with a line and
	// any other only with a way of its type.
	weg_besch_t const* const weg_besch = wt == powerline_wt ? lt->get_besch() : gr->get_weg(wt)->get_besch();
	baue(welt, sp, gr->get_pos(), end, zv, besch, weg_besch);
	return nullptr;
}


void brueckenbauer_t::baue_ende(karte_t* welt, spieler_t* sp, koord3d const pos, koord const zv,
                                bruecke_besch_t const* besch)
{
	waytype_t const wt = as_track_way(besch->get_waytype());
	grund_t* const alter_boden = welt->lookup(pos);
	ribi_t::ribi const r = ribi_from_koord(zv);
	sint8 const slope = alter_boden->get_grund_hang();
	// On flat ground the way itself climbs towards the bridge, which takes a ramp image. On a
	// slope the land does the climbing, so the way lies level and takes a start image.
	sint8 const way_slope = slope == 0 ? hang_from_koord(zv) : 0;
	brueckenboden_t* const head = new brueckenboden_t(welt, pos, slope, way_slope);
	int const kind = slope == 0 ? bruecke_besch_t::get_ramp(r) : bruecke_besch_t::get_start(r);
	// Taken over here, not by the square, so that the ways stay the head's ways
	// (the square moves the objects but not the way flags).
	head->take_obj_from(alter_boden);
	welt->access(pos.get_2d())->kartenboden_setzen(head);
	if (wt != powerline_wt) {
		weg_t* weg = head->get_weg(wt);
		if (weg) {
			head->weg_erweitern(wt, r);
		}
		else {
			weg = weg_t::alloc(wt);
			sint64 const cost = head->neuen_weg_bauen(weg, r, sp);
			// A refused way was not taken by the ground, so it is still owned here. It is marked
			// as standing on no tile, then freed, and the null pointer skips the speed limit
			// below.
			if (cost == grund_t::way_refused) {
				weg->set_flag(ding_t::off_map);
				delete weg;
				weg = nullptr;
			}
			else {
				spieler_t::book_unless_public(sp, -cost, pos.get_2d(), spieler_t::COST_CONSTRUCTION);
			}
		}
		if (weg) {
			weg->set_max_speed((uint16)besch->get_topspeed());
		}
	}
	else {
		leitung_t* lt = head->find<leitung_t>();
		if (!lt) {
			lt = new leitung_t(welt, pos, sp);
			head->obj_add(lt);
		}
		else if (lt->get_besch()) {
			spieler_t::change_maintenance(sp, -(sint32)lt->get_besch()->get_wartung());
		}
		lt->laden_abschliessen();
	}
	bruecke_t* const piece = new bruecke_t(welt, pos, sp, besch, (bruecke_besch_t::img_t)(kind < 0 ? 0 : kind));
	head->obj_add(piece);
	piece->laden_abschliessen();
	// An overhead wire on the head caps the bridge's limit, as it does on loading.
	if (weg_t* const weg = wt != powerline_wt ? head->get_weg(wt) : nullptr) {
		head->keep_way_limits(weg);
	}
	head->calc_bild();
}


char const* brueckenbauer_t::baue(karte_t* welt, spieler_t* sp, koord3d const pos, koord3d const end,
                                  koord const zv, bruecke_besch_t const* besch, weg_besch_t const* weg_besch)
{
	if (char const* const refusal = span_refusal(welt, pos, end, zv, besch)) {
		program_log->warning("brueckenbauer_t::baue()", "no bridge from (%d,%d,%d) to (%d,%d,%d)", pos.x, pos.y, pos.z,
		                     end.x, end.y, end.z);
		return refusal;
	}
	program_log->message("brueckenbauer_t::baue()", "build from %s", pos.get_str());
	waytype_t const wt = as_track_way(besch->get_waytype());
	bool const power = wt == powerline_wt;
	// The first head comes before the spans because their direction is read from its way. It
	// replaces the ground at pos, hence the new lookup.
	baue_ende(welt, sp, pos, zv, besch);
	grund_t const* const start = welt->lookup(pos);
	ribi_t::ribi const span = power ? ribi_from_koord(zv) : start->get_weg_ribi_unmasked(wt);
	sint8 const z = pos.z;
	koord3d p = pos + zv;
	// Reaches the end exactly, since span_refusal has shown it to lie a whole number of steps
	// ahead. Neighbouring ends give no span at all: the loop is skipped and the heads meet.
	while (p.get_2d() != end.get_2d()) {
		brueckenboden_t* const deck = new brueckenboden_t(welt, koord3d(p.get_2d(), (sint8)(z + 1)), 0, 0);
		if (!welt->access(p.get_2d())->boden_hinzufuegen(deck)) {
			delete deck;  // the caller's end search keeps this from happening
			break;
		}
		if (!power) {
			weg_t* const weg = weg_t::alloc(wt);
			weg->set_besch(weg_besch);
			// The span's way gets both directions of the line, so it joins its neighbours on
			// either side. No cost is booked here for it.
			if (deck->neuen_weg_bauen(weg, ribi_t::doppelt(span), sp) == grund_t::way_refused) {
				weg->set_flag(ding_t::off_map);
				delete weg;
			}
		}
		else {
			leitung_t* const lt = new leitung_t(welt, deck->get_pos(), sp);
			deck->obj_add(lt);
			lt->laden_abschliessen();
		}
		bruecke_t* const piece = new bruecke_t(welt, deck->get_pos(), sp, besch, bruecke_besch_t::get_segment(span));
		deck->obj_add(piece);
		deck->calc_bild();
		piece->laden_abschliessen();

		uint8 const spacing = besch->get_pillar();
		// 0 means no pillars and 1 pillars under each span. Otherwise the map coordinate decides,
		// not the distance from the start: spacing 3 along y puts them at 9, 12 and 15, so
		// parallel bridges have theirs in line.
		if (spacing != 0 && (spacing == 1 || (p.x * zv.x + p.y * zv.y) % spacing == 0)) {
			grund_t* const below = welt->lookup_kartenboden(p.get_2d());
			// One pillar piece per level between land and deck: z 2 over land at 0 gives 3, drawn
			// at offsets of 2, 1 and 0 tile heights.
			sint32 const levels = z - below->get_hoehe() + 1;
			for (sint32 j = levels - 1; j >= 0; j--) {
				sint32 const offset = umgebung_t::tile_height * j;
				// The offset is stored in a signed byte: with a tile height of 16, level 7 gives
				// 112 and is built, level 8 gives 128 and is left out.
				if (offset <= 127) {
					below->obj_add(new pillar_t(welt, below->get_pos(), sp, besch, bruecke_besch_t::get_pillar_img(span),
					                            (sint8)offset));
				}
			}
		}
		p = p + zv;
	}

	grund_t* const end_gr = welt->lookup(end);
	ribi_t::ribi const back = ribi_from_koord(-zv);
	weg_t const* const elevated = weg_besch ? end_gr->get_weg(weg_besch->get_wtyp()) : nullptr;
	bool const elevated_way = elevated && elevated->get_besch() && elevated->get_besch()->get_styp() == 1;
	// An end that meets the bridge at the start's level needs a head of its own, facing back along
	// -zv. One at deck level, or with an elevated way, just has its way or line joined.
	if (z == end_gr->get_vmove(back) && !elevated_way) {
		baue_ende(welt, sp, koord3d(end.get_2d(), z), -zv, besch);
		return nullptr;
	}
	if (!power) {
		// An existing way of the type is only extended towards the bridge, without cost; otherwise
		// a new one is laid and paid for, including the descriptor's price if there is one.
		if (!end_gr->weg_erweitern(wt, back)) {
			weg_t* const weg = weg_t::alloc(wt);
			weg->set_besch(weg_besch);
			sint64 const cost = end_gr->neuen_weg_bauen(weg, back, sp);
			if (cost == grund_t::way_refused) {
				weg->set_flag(ding_t::off_map);
				delete weg;
			}
			else {
				sint64 const price = weg_besch ? weg_besch->get_preis() : 0;
				spieler_t::book_unless_public(sp, -(cost + price), end.get_2d(), spieler_t::COST_CONSTRUCTION);
			}
		}
		end_gr->calc_bild();
		return nullptr;
	}
	leitung_t* lt = end_gr->find<leitung_t>();
	if (!lt) {
		lt = new leitung_t(welt, end, sp);
		spieler_t::book_unless_public(sp, -(sint64)(weg_besch ? weg_besch->get_preis() : 0), end.get_2d(),
		                              spieler_t::COST_CONSTRUCTION);
		end_gr->obj_add(lt);
		lt->set_besch(weg_besch);
		lt->laden_abschliessen();
	}
	lt->connect_neighbours();
	return nullptr;
}
