// The bridge and tunnel tools: a whole bridge or tunnel from one click where
// the square decides it, else between a start and an end with a preview.

#include "kolwerkz.h"

#include <cstdlib>

#include "bauer/brueckenbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/wegbauer.h"
#include "besch/bruecke_besch.h"
#include "besch/groundobj_besch.h"
#include "besch/tunnel_besch.h"
#include "besch/weg_besch.h"
#include "boden/grund.h"
#include "boden/monorailboden.h"
#include "boden/tunnelboden.h"
#include "boden/wege/weg.h"
#include "dataobj/hang.h"
#include "dataobj/umgebung.h"
#include "dings/baum.h"
#include "dings/groundobj.h"
#include "dings/leitung.h"
#include "dings/zeiger.h"
#include "gui/kolwin.h"
#include "kolplan.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/memory_rw.h"

namespace {

// Places bridges and tunnels with two tools that share one pattern. classify_pos rates a clicked
// square, telling whether one click is enough or an end is wanted; mark_tiles draws the preview
// and its estimated cost, and perform_work hands the job to the bridge, tunnel or way builder, an
// invalid end standing for a one-click build. The bridge tool carries allowed_dirs from rating the
// start to testing the end. The tunnel tool instead leaves the course to calc_route, which serves
// both its preview and its two-click build. The description is looked up from default_param
// whenever it is needed, not stored.
sint16 sign_of(sint32 v) { return (sint16)(v > 0 ? 1 : v < 0 ? -1 : 0); }

// The direction from a to b by the signs of the difference; a single
// direction only along a row or a column.
ribi_t::ribi direction_between(koord3d const& a, koord3d const& b)
{
	// Height is ignored. From (5,5) to (9,5) the signs are (1,0), one direction; to (9,7) they are
	// (1,1), and for equal squares (0,0), so callers test the result with ist_einfach before
	// relying on a straight line.
	return ribi_from_koord(koord(sign_of(b.x - a.x), sign_of(b.y - a.y)));
}

// What clearing a bridge end costs: its trees and ground objects.
sint64 clearing_cost(karte_t const* welt, grund_t const* gr)
{
	sint64 sum = 0;
	for (uint8 i = 0; i < gr->get_top(); i++) {
		ding_t const* const d = gr->obj_bei(i);
		if (d->get_typ() == ding_t::baum) {
			// The setting is taken without its sign, so a tree raises the estimate however the
			// cost is stored.
			sum += std::abs(welt->get_settings().cost_remove_tree);
		}
		else if (d->get_typ() == ding_t::groundobj) {
			if (groundobj_besch_t const* const gb = static_cast<groundobj_t const*>(d)->get_besch()) {
				sum += gb->get_preis();
			}
		}
	}
	return sum;
}

// The marker of a bridge head: ramp on flat ground, start piece on a slope.
zeiger_t* head_marker(karte_t* welt, spieler_t* sp, grund_t* gr, bruecke_besch_t const* besch, ribi_t::ribi towards)
{
	bool const flat = gr->get_grund_hang() == 0;
	int const kind = flat ? bruecke_besch_t::get_ramp(towards) : bruecke_besch_t::get_start(towards);
	// A negative kind means no piece for this direction; it must not reach the image lookup as an
	// index, so piece 0 is drawn instead.
	bruecke_besch_t::img_t const img = (bruecke_besch_t::img_t)(kind < 0 ? 0 : kind);
	zeiger_t* const marker = new zeiger_t(welt, gr->get_pos(), sp);
	marker->set_after_bild(besch->get_vordergrund(img, 0));
	marker->set_bild(besch->get_hintergrund(img, 0));
	if (!flat) {
		// A negative offset moves the image up the screen, here by one height level, to the upper
		// edge of the slope.
		marker->set_yoff((sint8)-umgebung_t::tile_height);
	}
	// The marker now stands on the ground, but the caller must still append it to preview_markers,
	// which tracks the preview.
	gr->obj_add(marker);
	return marker;
}

// The way of a tunnel: its own, else the builder's choice for its type.
weg_besch_t const* tunnel_way(tunnel_besch_t const* besch)
{
	return besch->get_weg_besch() ? besch->get_weg_besch()
	                              : wegbauer_t::weg_search(besch->get_waytype(), besch->get_topspeed(), 0, 0);
}

} // namespace


// ---- the bridge tool ----

uint16 wkz_brueckenbau_t::get_icon(spieler_t const*) const
{
	return grund_t::underground_mode == grund_t::ugm_all ? 0xFFFF : icon;
}


void wkz_brueckenbau_t::rdwr_custom_data(uint8 const player_nr, memory_rw_t* const packet)
{
	two_click_werkzeug_t::rdwr_custom_data(player_nr, packet);
	// allowed_dirs follows the base data. The same routine serves reading and writing, so this
	// order must be the same on both sides of a transfer.
	packet->rdwr_byte(allowed_dirs);
}


waytype_t wkz_brueckenbau_t::get_waytype() const
{
	bruecke_besch_t const* const besch = default_param ? brueckenbauer_t::get_besch(default_param) : nullptr;
	return besch ? besch->get_waytype() : invalid_wt;
}


// Needs a default_param that names a bridge, which classify_pos checks first. Besides the rating
// it leaves the directions a bridge may take from this square in allowed_dirs, so calling it
// changes the tool.
uint8 wkz_brueckenbau_t::rate_start(karte_t*, spieler_t*, grund_t const* gr)
{
	bruecke_besch_t const* const besch = brueckenbauer_t::get_besch(default_param);
	if (!gr->ist_karten_boden()) {
		return 0;
	}
	waytype_t const wt = besch->get_waytype();
	ribi_t::ribi r = ribi_t::none;
	if (wt == powerline_wt) {
		if (gr->hat_wege()) {
			return 0;
		}
		if (leitung_t const* const lt = static_cast<leitung_t const*>(gr->get_leitung())) {
			r = lt->get_ribi();
		}
	}
	else {
		if (gr->get_leitung()) {
			return 0;
		}
		if (wt == road_wt) {
			// A road square may hold a second way if that is a tram track. The directions of both
			// are joined, so a road ending here under a tram line that runs through still counts
			// as a through way and is refused below.
			for (int i = 0; i < 2; i++) {
				weg_t const* const w = gr->get_weg_nr(i);
				if (!w) {
					continue;
				}
				bool const tram = w->is_tram();
				if (w->get_waytype() != road_wt && !tram) {
					return 0;
				}
				r |= w->get_ribi_unmasked();
			}
		}
		else if (weg_t const* const w = gr->get_weg_nr(0)) {
			// An empty square skips this branch and keeps r at none, leaving the slope alone to
			// decide.
			if (gr->has_two_ways() || w->get_waytype() != as_track_way(wt)) {
				return 0;
			}
			r = w->get_ribi_unmasked();
		}
	}
	r |= ribi_from_hang(gr->get_grund_hang());
	// Way and slope together may point one way at most. A way leading north on flat ground gives
	// north, so the bridge must leave to the south; a way running north and south has two
	// directions and is refused.
	if (r != ribi_t::none && !ribi_t::ist_einfach(r)) {
		return 0;
	}
	allowed_dirs = ribi_t::rueckwaerts(r);
	if (allowed_dirs == ribi_t::none) {
		return 0;
	}
	// With a single direction left, the builder can find the far end itself and one click is
	// enough; otherwise a second click must choose the direction.
	return (uint8)(RATE_PAIR | (ribi_t::ist_einfach(allowed_dirs) ? RATE_ALONE : 0));
}


uint8 wkz_brueckenbau_t::classify_pos(karte_t* const welt, spieler_t* const sp, koord3d const& pos, char const*& error,
                                      koord3d const& start)
{
	error = nullptr;
	bruecke_besch_t const* const besch = default_param ? brueckenbauer_t::get_besch(default_param) : nullptr;
	grund_t const* const gr = welt->lookup(pos);
	if (!besch || !gr || !brueckenbauer_t::ist_ende_ok(sp, gr) || !hang_t::ist_wegbar(gr->get_grund_hang())) {
		return 0;
	}
	// The deck starts one level above the head, so a square with ground directly over it cannot be
	// an end.
	if (welt->lookup(pos + koord3d(0, 0, 1))) {
		return 0;
	}
	if (start == koord3d::invalid) {
		return rate_start(welt, sp, gr);
	}
	// The far end may lie level with the start or one level higher: from height 3, ends at 3 and 4
	// pass.
	if (pos.z != start.z && pos.z != start.z + 1) {
		return 0;
	}
	// The start arrives with the command and the world may have changed
	// since the first click: it must still suit this player, and its
	// directions are its own, not the command's.
	grund_t const* const start_gr = welt->lookup(start);
	// rate_start is called here for its side effect as well: it sets allowed_dirs anew for this
	// start, so it must run before the direction test below.
	if (!start_gr || !brueckenbauer_t::ist_ende_ok(sp, start_gr) || !hang_t::ist_wegbar(start_gr->get_grund_hang())
	    || welt->lookup(start + koord3d(0, 0, 1)) || rate_start(welt, sp, start_gr) == 0) {
		return 0;
	}
	ribi_t::ribi const d = direction_between(start, pos);
	if (!ribi_t::ist_einfach(d) || (d & allowed_dirs) == 0) {
		return 0;
	}
	char const* msg = nullptr;
	// One of the two terms is zero because d is a single direction, so the sum is the distance:
	// (10,4) to (10,9) gives 5. The end search must then arrive at exactly the clicked square,
	// height included.
	uint32 const length = (uint32)(std::abs(pos.x - start.x) + std::abs(pos.y - start.y));
	koord3d const end = brueckenbauer_t::finde_ende(welt, sp, start, koord(d), besch, msg, false, length);
	return end == pos ? RATE_PAIR : 0;
}


char const* wkz_brueckenbau_t::perform_work(karte_t* const welt, spieler_t* const sp, koord3d const& start,
                                            koord3d const& end)
{
	bruecke_besch_t const* const besch = default_param ? brueckenbauer_t::get_besch(default_param) : nullptr;
	if (!besch || !timeline_allows(welt, sp, besch)) {
		return "";
	}
	if (end == koord3d::invalid) {
		// Just the map square is passed on; the builder works out direction and far end.
		return brueckenbauer_t::baue(welt, sp, start.get_2d(), besch);
	}
	ribi_t::ribi const d = direction_between(start, end);
	weg_besch_t const* const way =
		wegbauer_t::weg_search(besch->get_waytype(), besch->get_topspeed(), welt->get_timeline_year_month(), 0);
	// The span builder refuses an end that a peer's command put off the line.
	return brueckenbauer_t::baue(welt, sp, start, end, koord(d), besch, way);
}


void wkz_brueckenbau_t::mark_tiles(karte_t* const welt, spieler_t* const sp, koord3d const& start, koord3d const& end)
{
	bruecke_besch_t const* const besch = default_param ? brueckenbauer_t::get_besch(default_param) : nullptr;
	grund_t* const start_gr = welt->lookup(start);
	ribi_t::ribi const d = direction_between(start, end);
	if (!besch || !start_gr || !ribi_t::ist_einfach(d)) {
		return;
	}
	bool const power = besch->get_waytype() == powerline_wt;
	koord const zv(d);
	sint64 costs = 0;

	zeiger_t* marker = head_marker(welt, sp, start_gr, besch, d);
	// Trees and ground objects are not charged for a power line, at this end or at the other.
	if (!power) {
		costs += clearing_cost(welt, start_gr);
	}
	preview_markers.append(marker);
	marker->mark_image_dirty(marker->get_bild(), 0);

	// The deck begins one square past the start and one level up, so a start at height 3 puts the
	// span at height 4.
	koord3d pos = start + zv + koord3d(0, 0, 1);
	bruecke_besch_t::img_t const segment = bruecke_besch_t::get_segment(d);
	// The heads are drawn separately, so the span stops short of the end column. The map limit
	// also ends the loop if the end is never met.
	while (pos.get_2d() != end.get_2d() && welt->is_within_limits(pos.get_2d())) {
		grund_t* gr = welt->lookup(pos);
		if (!gr) {
			// A marker needs ground to stand on, so a temporary one is put in the empty air.
			gr = new monorailboden_t(welt, pos, 0);
			if (!welt->access(pos.get_2d())->boden_hinzufuegen(gr)) {
				delete gr;
				// The square was not accepted, so the unused ground is deleted. The position must
				// still advance, or the loop would repeat this square for ever.
				pos = pos + zv;
				continue;
			}
		}
		marker = new zeiger_t(welt, pos, sp);
		marker->set_after_bild(besch->get_vordergrund(segment, 0));
		marker->set_bild(besch->get_hintergrund(segment, 0));
		gr->obj_add(marker);
		preview_markers.append(marker);
		marker->mark_image_dirty(marker->get_bild(), 0);
		pos = pos + zv;
	}
	// The distance counts one head and the squares between: 5 for (10,4) to (10,9). A second head,
	// added below, makes it 6 pieces.
	costs += (sint64)besch->get_preis() * (std::abs(end.x - start.x) + std::abs(end.y - start.y));

	grund_t* const end_gr = welt->lookup(end);
	if (end_gr && end_gr->ist_karten_boden() && end.z == start.z) {
		// The far head faces back towards the start.
		marker = head_marker(welt, sp, end_gr, besch, ribi_t::rueckwaerts(d));
		costs += besch->get_preis();
		preview_markers.append(marker);
		marker->mark_image_dirty(marker->get_bild(), 0);
	}
	else if (end_gr) {
		// Here the span meets the end without a second head, so the end square needs an ordinary
		// way, charged if it has none yet.
		bool const has_way = power ? end_gr->get_leitung() != nullptr : end_gr->hat_weg(as_track_way(besch->get_waytype()));
		if (!has_way) {
			weg_besch_t const* const way =
				wegbauer_t::weg_search(besch->get_waytype(), besch->get_topspeed(), welt->get_timeline_year_month(), 0);
			costs += way ? way->get_preis() : 0;
		}
	}
	if (!power && end_gr) {
		costs += clearing_cost(welt, end_gr);
	}
	win_set_fixed_tooltip(tooltip_with_price("Building costs estimates", costs));
}


// ---- the tunnel tool ----

waytype_t wkz_tunnelbau_t::get_waytype() const
{
	tunnel_besch_t const* const besch = default_param ? tunnelbauer_t::get_besch(default_param) : nullptr;
	return besch ? besch->get_waytype() : invalid_wt;
}


char const* wkz_tunnelbau_t::validate_pos(karte_t* const welt, spieler_t* const sp, koord3d const pos)
{
	// The full underground view shows what the surface would hide.
	if (grund_t::underground_mode == grund_t::ugm_all) {
		return nullptr;
	}
	return two_click_werkzeug_t::validate_pos(welt, sp, pos);
}


uint8 wkz_tunnelbau_t::classify_pos(karte_t* const welt, spieler_t* const sp, koord3d const& pos, char const*& error,
                                    koord3d const& start)
{
	// With a start set, any square is accepted as the end; what can be built is left to the route
	// search.
	if (start != koord3d::invalid) {
		error = nullptr;
		return RATE_PAIR;
	}
	tunnel_besch_t const* const besch = default_param ? tunnelbauer_t::get_besch(default_param) : nullptr;
	grund_t const* const gr = welt->lookup(pos);
	if (!gr || !besch) {
		error = "No suitable ground!";
		return 0;
	}
	// A square without a way passes; an existing way must match the tunnel's track type and be
	// open to this player.
	if (weg_t const* const w = gr->get_weg_nr(0)) {
		if (w->get_waytype() != as_track_way(besch->get_waytype())) {
			error = "No suitable ground!";
			return 0;
		}
		if (!wegbauer_t::check_owner(sp, w->get_besitzer())) {
			error = "Das Feld gehoert\neinem anderen Spieler\n";
			return 0;
		}
	}
	error = nullptr;
	// From inside a tunnel the player extends it to a chosen end, while elsewhere one click starts
	// a whole tunnel.
	return gr->ist_tunnel() ? RATE_PAIR : RATE_ALONE;
}


// Shared by preview and building so that both follow the same rules. The callers have already
// checked that default_param names a tunnel.
void wkz_tunnelbau_t::calc_route(wegbauer_t& bauer, koord3d const& start, koord3d const& end) const
{
	tunnel_besch_t const* const besch = tunnelbauer_t::get_besch(default_param);
	wegbauer_t::build_type_t const type = (wegbauer_t::build_type_t)besch->get_waytype() | wegbauer_t::underground_flag;
	bauer.route_fuer(type, tunnel_way(besch), besch, nullptr);
	// Holding ctrl lets the new way replace existing faster ones.
	bauer.set_keep_existing_faster_ways(!is_ctrl_pressed());
	bauer.calc_straight_route(start, end);
}


char const* wkz_tunnelbau_t::perform_work(karte_t* const welt, spieler_t* const sp, koord3d const& start,
                                          koord3d const& end)
{
	tunnel_besch_t const* const besch = default_param ? tunnelbauer_t::get_besch(default_param) : nullptr;
	if (!besch || !timeline_allows(welt, sp, besch)) {
		return "";
	}
	if (end == koord3d::invalid) {
		grund_t const* const kb = welt->lookup_kartenboden(start.get_2d());
		// A one-click tunnel starts at the surface: a click at height 2 below ground at height 5
		// does nothing.
		if (!kb || kb->get_hoehe() != start.z) {
			return "";
		}
		return tunnelbauer_t::baue(welt, sp, start.get_2d(), besch, !is_ctrl_pressed());
	}
	wegbauer_t bauer(welt, sp);
	calc_route(bauer, start, end);
	// Sound is silenced while the route is built, and must be switched on again straight after.
	welt->mute_sound(true);
	bauer.baue();
	welt->mute_sound(false);
	if (grund_t* const kb = welt->lookup_kartenboden(end.get_2d())) {
		// Takes away the highlight that the preview may have left on the end square.
		kb->clear_flag(grund_t::marked);
	}
	return nullptr;
}


void wkz_tunnelbau_t::mark_tiles(karte_t* const welt, spieler_t* const sp, koord3d const& start, koord3d const& end)
{
	tunnel_besch_t const* const besch = default_param ? tunnelbauer_t::get_besch(default_param) : nullptr;
	if (!besch) {
		return;
	}
	wegbauer_t bauer(welt, sp);
	calc_route(bauer, start, end);
	weg_besch_t const* const way = tunnel_way(besch);
	// Done before the early return below, so a route too short to show leaves no old highlight.
	if (grund_t* const kb = welt->lookup_kartenboden(end.get_2d())) {
		kb->clear_flag(grund_t::marked);
	}
	koord3d_vector_t const& route = bauer.get_route();
	if (route.get_count() < 2 || !way) {
		return;
	}
	win_set_fixed_tooltip(tooltip_with_price("Building costs estimates", -bauer.calc_costs()));
	waytype_t const wt = way->get_wtyp();
	for (uint32 i = 0; i < route.get_count(); i++) {
		grund_t* gr = welt->lookup(route[i]);
		if (!gr) {
			gr = new tunnelboden_t(welt, route[i], 0);
			if (!welt->access(route[i].get_2d())->boden_hinzufuegen(gr)) {
				delete gr;
				continue;
			}
		}
		// New directions are joined to those already there, so a route leaving a north-south way
		// to the east previews as a junction.
		ribi_t::ribi const dirs = (ribi_t::ribi)(gr->get_weg_ribi_unmasked(wt) | route.get_ribi(i));
		uint16 image;
		// A slope has its own image and takes precedence. The diagonal is tried next, on the
		// joined directions, so a bend that meets an existing way as a junction gets the plain
		// image; power lines do not use diagonals.
		if (gr->get_weg_hang() != 0) {
			image = way->get_hang_bild_nr(gr->get_weg_hang(), 0);
		}
		else if (wt != powerline_wt && ribi_t::ist_kurve(dirs) && way->has_diagonal_bild()) {
			image = way->get_diagonal_bild_nr(dirs, 0);
		}
		else {
			image = way->get_bild_nr(dirs, 0);
		}
		zeiger_t* const marker = new zeiger_t(welt, route[i], sp);
		marker->set_bild(image);
		gr->obj_add(marker);
		preview_markers.append(marker);
		marker->mark_image_dirty(marker->get_bild(), 0);
	}
	// The exit square is highlighted.
	if (grund_t* const exit_gr = welt->lookup(end)) {
		exit_gr->set_flag(grund_t::marked);
	}
}
