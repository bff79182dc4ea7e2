/*
 * Keeps the registry of way object descriptors and the objects, such as overhead wires, that stand
 * on ways. A new wire comes in through extend_wayobj, which links it with its neighbours;
 * laden_abschliessen then applies electrification, speed limit and upkeep, and the destructor
 * undoes them. calc_bild derives slope and diagonal state from the ground and the neighbours, and
 * get_bild and get_after_bild read the result. Objects that calc_bild finds without a way are
 * deleted at once, or at the end of the running image pass when one is active.
 */
#include "wayobj.h"
#include "../dataobj/scenario.h"

#include <cstring>

#include "../besch/besch_registry.h"
#include "../besch/tunnel_besch.h"
#include "../besch/way_obj_besch.h"
#include "../besch/weg_besch.h"
#include "../boden/grund.h"
#include "../boden/wege/weg.h"
#include "../dataobj/hang.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/translator.h"
#include "../dataobj/xml_tag.h"
#include "../kolwerkz.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/log.h"
#include "bruecke.h"
#include "tunnel.h"

namespace {

stringhashtable_tpl<way_obj_besch_t const*>& wayobj_table()
{
	// Built on first use, so a registration made during static initialisation already finds a
	// table.
	static stringhashtable_tpl<way_obj_besch_t const*> table;
	return table;
}

} // namespace

bool wayobj_t::register_besch(way_obj_besch_t const* besch)
{
	// Compared before the old descriptor is dropped, because its name could not be read
	// afterwards.
	if (default_wire && !strcmp(default_wire->get_name(), besch->get_name())) {
		default_wire = nullptr;  // freed below; alles_geladen chooses again
	}
	wkz_wayobj_t::remembered_wayobj = nullptr;  // it may be the one freed here
	drop_overlaid_besch(wayobj_table(), besch, "wayobj_t::register_besch()");
	give_builder<wkz_wayobj_t>(besch, true);
	wayobj_table().put(besch->get_name(), besch);
	program_log->message("wayobj_t::register_besch()", "%s", besch->get_name());
	return true;
}

bool wayobj_t::alles_geladen()
{
	if (wayobj_table().empty()) {
		program_log->warning("wayobj_t::alles_geladen()", "No obj found - may crash when loading catenary.");
	}
	default_wire = nullptr;
	for (auto const& entry : wayobj_table()) {
		way_obj_besch_t const* const besch = entry.value;
		// The fastest overhead line for track wins; among equally fast ones the first met stays.
		// rdwr falls back on it for old records and unknown wire names.
		if (besch->get_own_wtyp() == overheadlines_wt && besch->get_wtyp() == track_wt &&
		    (!default_wire || default_wire->get_topspeed() < besch->get_topspeed())) {
			default_wire = besch;
		}
	}
	return true;
}

way_obj_besch_t const* wayobj_t::find_besch(char const* name)
{
	return wayobj_table().get(name);
}

way_obj_besch_t const* wayobj_t::wayobj_search(waytype_t wtyp, waytype_t own, uint16 year_month)
{
	return first_available_besch(wayobj_table(), year_month, [=](way_obj_besch_t const* besch) {
		return besch->get_wtyp() == wtyp && besch->get_own_wtyp() == own;
	});
}

void wayobj_t::clear_besch()
{
	default_wire = nullptr;
	wkz_wayobj_t::remembered_wayobj = nullptr;
	free_all_besch(wayobj_table());
}

// ---- the object on the map ----

wayobj_t::wayobj_t(karte_t* welt, koord3d pos, spieler_t* sp, ribi_t::ribi dir, way_obj_besch_t const* besch) :
	ding_no_info_t(welt, pos),
	besch(besch),
	diagonal(false),
	hang(0),
	dir(dir)
{
	set_besitzer(sp);
}


wayobj_t::wayobj_t(karte_t* welt, loadsave_t* file) :
	ding_no_info_t(welt),
	besch(nullptr),
	diagonal(false),
	hang(0),
	dir(ribi_t::none)
{
	rdwr(file);
}


wayobj_t::~wayobj_t()
{
	// Comes before the early return, so that the waiting list never holds a deleted object.
	pending_removal.remove(this);
	if (!besch || welt->is_tearing_down()) {
		return;
	}
	spieler_t::change_maintenance(get_besitzer(), -(sint32)besch->get_wartung());
	grund_t* const gr = welt->lookup(get_pos());
	if (gr && gr->obj_remove(this)) {
		// Off the ground first: the neighbours recomputed below must not find it.
		set_flag(off_map);
	}
	if (besch->get_own_wtyp() == overheadlines_wt && gr) {
		if (weg_t* const way = find_track(gr)) {
			way->set_electrify(false);
			// The way gets back the speed it has without the wire: 50 with a gehweg, else its
			// descriptor's top speed, else the present limit. A tunnel's or bridge's speed then
			// replaces that value, even if it is higher.
			sint32 speed = way->hat_gehweg() ? 50 : (way->get_besch() ? way->get_besch()->get_topspeed() : way->get_max_speed());
			if (tunnel_t const* const t = gr->ist_tunnel() ? gr->find<tunnel_t>() : nullptr) {
				if (t->get_besch()) {
					speed = t->get_besch()->get_topspeed();
				}
			}
			if (bruecke_t const* const b = gr->ist_bruecke() ? gr->find<bruecke_t>() : nullptr) {
				if (b->get_besch()) {
					speed = b->get_besch()->get_topspeed();
				}
			}
			way->set_max_speed((uint16)speed);
			if (gr->ist_uebergang()) {
				way->update_sign_flags();  // the crossing's limit stays, as a loaded game has it
			}
		}
		else {
			program_log->warning("wayobj_t::~wayobj_t()", "ground was not a way!");
		}
	}
	mark_images_dirty();
	for (ribi_t::ribi const d : ribi_t::nsew) {
		wayobj_t* const nb = (dir & d) && gr ? neighbour(gr, track_type(), d) : nullptr;
		// The neighbour loses its link back to this square: one to the north drops its south
		// direction. Its images are marked before and after, as the direction selects them.
		if (nb) {
			nb->mark_images_dirty();
			nb->set_dir(nb->get_dir() & ribi_t::get_forward(d));
			nb->mark_images_dirty();
			nb->set_flag(dirty);
		}
	}
}


waytype_t wayobj_t::get_waytype() const
{
	return besch ? besch->get_wtyp() : invalid_wt;
}


waytype_t wayobj_t::track_type() const
{
	return as_track_way(besch ? besch->get_wtyp() : invalid_wt);
}


weg_t* wayobj_t::find_track(grund_t const* gr) const
{
	return besch ? gr->get_weg(track_type()) : nullptr;
}


wayobj_t* wayobj_t::neighbour(grund_t const* gr, waytype_t wt, ribi_t::ribi d) const
{
	grund_t* to = nullptr;
	// Needs a descriptor, since besch is read below without a test. wt is the way type followed to
	// the next ground; the object sought there has this object's own way type.
	if (!gr->get_neighbour(to, wt, d)) {
		return nullptr;
	}
	return static_cast<wayobj_t*>(to->get_wayobj(besch->get_wtyp()));
}


void wayobj_t::mark_images_dirty() const
{
	mark_image_dirty(get_bild(), 0);
	mark_image_dirty(get_after_bild(), 0);
}


uint16 wayobj_t::get_bild() const
{
	if (!besch) {
		return IMG_NONE;
	}
	// A slope goes before a diagonal, and the front image follows the same order, so both halves
	// match.
	if (hang) {
		return besch->get_back_slope_image_id((sint8)hang);
	}
	return diagonal ? besch->get_back_diagonal_image_id(dir) : besch->get_back_image_id(dir);
}


uint16 wayobj_t::get_after_bild() const
{
	if (!besch) {
		return IMG_NONE;
	}
	if (hang) {
		return besch->get_front_slope_image_id((sint8)hang);
	}
	return diagonal ? besch->get_front_diagonal_image_id(dir) : besch->get_front_image_id(dir);
}


void wayobj_t::decide_diagonal(grund_t const* gr)
{
	struct bend_t { ribi_t::ribi bend, a_dir, b_dir, wanted, not_a, not_b; };
	// For each bend: the two neighbours it connects to, the bend one of them
	// must have, and the bends that break the zig-zag.
	static bend_t const bends[] = {
		{ 3, ribi_t::east, ribi_t::north, 12, 9, 6 },
		{ 6, ribi_t::east, ribi_t::south, 9, 12, 3 },
		{ 9, ribi_t::west, ribi_t::north, 6, 3, 12 },
		{ 12, ribi_t::west, ribi_t::south, 3, 6, 9 },
	};
	for (bend_t const& b : bends) {
		if (b.bend != dir) {
			continue;
		}
		wayobj_t const* const na = neighbour(gr, track_type(), b.a_dir);
		wayobj_t const* const nb = neighbour(gr, track_type(), b.b_dir);
		// A missing neighbour counts as 0 and matches no bend. Example: dir 3 joins north and
		// east; an east neighbour with 12 and a straight north neighbour with 5 make it diagonal,
		// but a north neighbour with 6 would prevent it.
		ribi_t::ribi const a = na ? na->get_dir() : 0;
		ribi_t::ribi const bb = nb ? nb->get_dir() : 0;
		diagonal = (a == b.wanted || bb == b.wanted) && a != b.not_a && bb != b.not_b;
	}
}


void wayobj_t::calc_bild()
{
	grund_t* const gr = welt->lookup(get_pos());
	diagonal = false;
	if (!gr) {
		return;
	}
	// Null also without a descriptor, so an object whose type was not found on loading is removed
	// here, and the code below can use besch.
	weg_t const* const way = find_track(gr);
	if (!way) {
		program_log->error("wayobj_t::calc_bild()", "without way at (%s)", get_pos().get_str());
		if (depth > 0) {
			// Deleting now would pull the object out of the list being walked.
			pending_removal.append_unique(this);
		}
		else {
			remove_without_way();
		}
		// The object may be deleted by now, so no member may be touched after this point.
		return;
	}
	set_yoff((sint8)-gr->get_weg_yoff());
	// Links the way does not have are cut off: dir 7 on a way with 5 becomes 5.
	dir = (uint8)(dir & way->get_ribi_unmasked());
	hang = (uint8)(gr->get_weg_hang() & 0x7F);
	if (hang != 0) {
		return;
	}
	if (ribi_t::ist_kurve(dir) && besch->has_diagonal_bild()) {
		decide_diagonal(gr);
	}
	// Neighbours may turn diagonal too, so they are recomputed once. The shared flag keeps them
	// from passing the call on, which would otherwise bounce between adjoining squares.
	if (diagonal && recursion == 0) {
		recursion = 1;
		for (ribi_t::ribi const d : ribi_t::nsew) {
			if (wayobj_t* const nb = neighbour(gr, track_type(), d)) {
				nb->calc_bild();
			}
		}
		recursion = 0;
	}
	// Tested last, so the neighbours have been updated even when this bend has no diagonal picture
	// and falls back to the normal one.
	if (diagonal && besch->get_back_diagonal_image_id(dir) == IMG_NONE &&
	    besch->get_front_diagonal_image_id(dir) == IMG_NONE) {
		diagonal = false;
	}
}


void wayobj_t::remove_without_way()
{
	// The ground is fetched first, because the position is gone once the object has deleted
	// itself.
	grund_t* const gr = welt->lookup(get_pos());
	entferne(get_besitzer());
	delete this;
	if (gr) {
		gr->set_flag(grund_t::dirty);
	}
}


wayobj_t::image_pass_t::~image_pass_t()
{
	// Passes can be nested; only the end of the outermost one deletes.
	if (--depth > 0) {
		return;
	}
	while (!pending_removal.empty()) {
		wayobj_t* const w = pending_removal.back();
		// Taken off the list before the deletion, which searches the same list in the destructor.
		pending_removal.pop_back();
		w->remove_without_way();
	}
}


void wayobj_t::laden_abschliessen()
{
	grund_t* const gr = welt->lookup(get_pos());
	weg_t* const way = gr ? find_track(gr) : nullptr;
	// 255 is set by rdwr for records without directions; the wire then follows all directions of
	// its way.
	if (dir == 255) {
		dir = way ? way->get_ribi_unmasked() : ribi_t::all;
	}
	if (!besch) {
		return;
	}
	if (besch->get_own_wtyp() == overheadlines_wt) {
		if (way) {
			way->set_electrify(true);
			// The wire can only lower the limit: one for 100 brings a way of 160 down to 100, one
			// for 200 leaves it at 160.
			if (besch->get_topspeed() < way->get_max_speed()) {
				way->set_max_speed((uint16)besch->get_topspeed());
			}
		}
		else {
			program_log->warning("wayobj_t::laden_abschliessen()", "ground was not a way!");
		}
	}
	if (get_besitzer()) {
		spieler_t::change_maintenance(get_besitzer(), (sint32)besch->get_wartung());
	}
}


void wayobj_t::entferne(spieler_t* sp)
{
	// Books the price only; upkeep, electrification and links are dealt with by the destructor.
	if (besch) {
		spieler_t::book_unless_public(sp, -(sint64)besch->get_preis(), get_pos().get_2d(), spieler_t::COST_CONSTRUCTION);
	}
}


char const* wayobj_t::ist_entfernbar(spieler_t const* sp)
{
	return get_player_nr() == 1 ? nullptr : ding_t::ist_entfernbar(sp);
}


void wayobj_t::rotate90()
{
	ding_t::rotate90();
	dir = ribi_t::rotate90(dir);
	hang = (uint8)(hang_t::rotate90((sint8)hang) & 0x7F);
}


void wayobj_t::rdwr(loadsave_t* file)
{
	xml_tag_t t(file, "wayobj_t");
	ding_t::rdwr(file);
	if (file->get_version() < 89000) {
		if (file->is_loading()) {
			// These old records hold neither type nor directions, so the default wire is used and
			// laden_abschliessen fills in the directions.
			besch = default_wire;
			dir = 255;
		}
		return;
	}
	file->rdwr_i8(dir);
	char name[128] = "";
	if (file->is_saving() && besch) {
		// At most 127 characters are copied into the zeroed buffer, so the name stays terminated.
		strncpy(name, besch->get_name(), sizeof(name) - 1);
	}
	file->rdwr_str(name, sizeof(name));
	if (file->is_saving()) {
		return;
	}
	besch = find_besch(name);
	if (besch) {
		return;
	}
	besch = find_besch(translator::get_compat_name(name));
	// Leaving out the first letter matches the word with a capital or a small c.
	if (!besch && (strstr(name, "atenary") || strstr(name, "electri"))) {
		besch = default_wire;
	}
	if (besch) {
		program_log->warning("wayobj_t::rwdr", "wayobj %s at %d,%d replaced by %s", name, get_pos().x, get_pos().y,
		                     besch->get_name());
		return;
	}
	program_log->warning("wayobj_t::rwdr", "description %s for wayobj_t at %d,%d not found, will be removed!", name,
	                     get_pos().x, get_pos().y);
	welt->note_missing_pak(name, karte_t::MISSING_WAYOBJ);
}


void wayobj_t::extend_wayobj(karte_t* welt, koord3d pos, spieler_t* sp, ribi_t::ribi dir, way_obj_besch_t const* besch)
{
	grund_t* const gr = welt->lookup(pos);
	waytype_t const wt = as_track_way(besch->get_wtyp());
	if (!gr || !gr->get_weg(wt)) {
		return;
	}
	ribi_t::ribi replaced_dirs = 0;  // the links the replaced object's destructor took from its neighbours
	if (wayobj_t* const existing = static_cast<wayobj_t*>(gr->get_wayobj(besch->get_wtyp()))) {
		// Only a strictly faster type replaces the present one, and only if sp has access to its
		// owner's things. Otherwise the present object just gains the new directions and nothing
		// is booked: a wire for 100 gives way to one for 160, but not to another for 100.
		bool const faster = existing->besch && existing->besch->get_topspeed() < besch->get_topspeed();
		if (!faster || !spieler_t::permits_access(sp, existing->get_besitzer())) {
			existing->set_dir(existing->get_dir() | dir);
			existing->mark_images_dirty();
			existing->set_flag(dirty);
			return;
		}
		replaced_dirs = existing->get_dir();
		dir = (ribi_t::ribi)(dir | replaced_dirs);
		gr->set_flag(grund_t::dirty);
		gr->obj_remove(existing);
		existing->set_flag(off_map);
		// Must happen before the new object is finished: this destructor switches electrification
		// off and resets the speed, and laden_abschliessen below sets both again.
		delete existing;
	}
	else if (!gr->has_room()) {
		return;  // a full square takes no new wire
	}
	wayobj_t* const w = new wayobj_t(welt, pos, sp, dir, besch);
	if (!gr->obj_add(w)) {
		w->set_flag(off_map);
		delete w;
		return;
	}
	w->laden_abschliessen();
	// Cannot delete w, because the way was checked at the start.
	w->calc_bild();
	w->mark_image_dirty(w->get_after_bild(), 0);
	w->set_flag(dirty);
	spieler_t::book_unless_public(sp, -(sint64)besch->get_preis(), pos.get_2d(), spieler_t::COST_CONSTRUCTION);
	for (ribi_t::ribi const d : ribi_t::nsew) {
		// Directions that were only asked for are left alone. The others are linked on both sides
		// if a neighbour has such an object, including those the replaced object had. With dir 1
		// and nothing replaced, north is skipped, while a wire to the east gains west and w gains
		// east.
		if ((w->get_dir() & d) && !(replaced_dirs & d)) {
			continue;
		}
		if (wayobj_t* const nb = w->neighbour(gr, wt, d)) {
			nb->set_dir(nb->get_dir() | ribi_t::rueckwaerts(d));
			nb->mark_image_dirty(nb->get_after_bild(), 0);
			w->set_dir(w->get_dir() | d);
			w->mark_image_dirty(w->get_after_bild(), 0);
		}
	}
}


void wayobj_t::fill_menu(werkzeug_waehler_t* const palette, waytype_t const wt, karte_t* const welt)
{
	if (!welt->get_scenario()->is_tool_allowed(welt->get_active_player(), 0x1012, sint16(wt))) {
		return;
	}
	auto const fits = [=](way_obj_besch_t const* b) {
		program_log->message("wayobj_t::fill_menu()", "try to add %s(%p)", b->get_name(), (void const*)b);
		return b->get_wtyp() == wt;
	};
	auto const before = [](way_obj_besch_t const* a, way_obj_besch_t const* b) {
		if (a->get_wtyp() != b->get_wtyp()) {
			return a->get_wtyp() < b->get_wtyp();
		}
		if (a->get_topspeed() != b->get_topspeed()) {
			return a->get_topspeed() < b->get_topspeed();
		}
		// The name decides between equal speeds, which keeps the menu order independent of the
		// table's order.
		return strcmp(a->get_name(), b->get_name()) < 0;
	};
	fill_palette(palette, wayobj_table(), welt->get_timeline_year_month(), fits, before);
}
