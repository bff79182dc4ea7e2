#include "movingobj.h"

#include "../besch/bild_besch.h"
#include "../besch/groundobj_besch.h"
#include "../besch/reader/obj_reader.h"
#include "../boden/grund.h"
#include "../boden/wege/weg.h"
#include "../dataobj/block_pool.h"
#include "../dataobj/hang.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../dataobj/xml_tag.h"
#include "../dings/groundobj_registry.h"
#include "../koltools.h"
#include "../kolplan.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/cbuffer.h"
#include "../utils/kolstring.h"
#include "../utils/log.h"

stringhashtable_tpl<groundobj_besch_t*> movingobj_t::besch_names;
vector_tpl<groundobj_besch_t*> movingobj_t::movingobj_typen;

bool movingobj_t::register_besch(groundobj_besch_t* besch)
{
	if (groundobj_besch_t* const old = besch_names.remove(besch->get_name())) {
		program_log->warning("movingobj_t::register_besch()", "Object %s was overlaid by addon!", besch->get_name());
		obj_reader_t::delete_replaced(old);
	}
	besch_names.put(besch->get_name(), besch);
	return true;
}

bool movingobj_t::alles_geladen()
{
	if (!groundobj_registry_t::list_by_name(besch_names, movingobj_typen)) {
		program_log->message("movingobj_t", "No movingobj found - feature disabled");
	}
	return true;
}

groundobj_besch_t const* movingobj_t::random_for_climate(uint8 climate)
{
	return groundobj_registry_t::pick_by_weight(movingobj_typen, [climate](groundobj_besch_t const* besch) {
		return besch->is_allowed_climate(climate);
	});
}

void movingobj_t::clear()
{
	besch_names.clear();
	movingobj_typen.clear();
}


void* movingobj_t::operator new(size_t size)
{
	return block_pool_t::map_objects().take_node(size);
}


void movingobj_t::operator delete(void* p, size_t size)
{
	block_pool_t::map_objects().give_back_node(size, p);
}


movingobj_t::movingobj_t(karte_t* welt_, koord3d const pos, groundobj_besch_t const* besch) :
	vehikel_basis_t(welt_, pos), pending_distance(0), tiles_until_turn(0),
	descriptor_index((uint8)besch->get_index()), pos_after_next(pos.get_2d())
{
	fahrtrichtung = calc_richtung_and_steps(koord(0, 0), koord(-1, 0));
	calc_bild();
	welt->add_sync_steppable(this);
}


movingobj_t::movingobj_t(karte_t* welt_, loadsave_t* file) :
	vehikel_basis_t(welt_), pending_distance(0), tiles_until_turn(0), descriptor_index(0), pos_after_next()
{
	rdwr(file);
	if (get_besch()) {
		welt->add_sync_steppable(this);
	}
}


movingobj_t::~movingobj_t()
{
	welt->remove_sync_steppable(this);
}


waytype_t movingobj_t::get_waytype() const
{
	groundobj_besch_t const* const besch = get_besch();
	return besch ? besch->get_waytype() : ignore_wt;
}


uint8 movingobj_t::season_image() const
{
	uint8 const seasons = get_besch()->get_seasons();
	bool const snow = get_pos().z >= welt->get_snowline();
	switch (seasons) {
		case 0:
		case 1:
			return 0;
		case 2:
			return snow ? 1 : 0;
		case 3:
			return snow ? 2 : (welt->get_season() == 1 ? 1 : 0);
		default: {
			if (snow) {
				return (uint8)(seasons - 1);
			}
			// Through the year in eighths of a month.
			uint32 const m = (uint32)welt->get_last_month();  // 0 to 11, in years before 0 too
			uint32 const e = (welt->get_zeit_ms() >> (welt->get_ticks_per_world_month_shift() - 3)) & 7;
			uint32 const t = m * 8 + e + 1;
			return (uint8)(((uint32)(seasons - 1) * t - 1) / 96);
		}
	}
}


void movingobj_t::calc_bild()
{
	groundobj_besch_t const* const besch = get_besch();
	bild_besch_t const* const b = besch ? besch->get_bild(season_image(), ribi_t::get_dir(fahrtrichtung)) : nullptr;
	set_bild(b ? b->get_nummer() : IMG_NONE);
}


bool movingobj_t::check_season(long)
{
	uint16 const old = get_bild();
	calc_bild();
	if (get_bild() != old) {
		mark_image_dirty(get_bild(), 0);
	}
	return true;
}


void movingobj_t::entferne(spieler_t* sp)
{
	groundobj_besch_t const* const besch = get_besch();
	if (besch) {
		spieler_t::book_unless_public(sp, -(sint64)besch->get_preis(), get_pos().get_2d(), spieler_t::COST_CONSTRUCTION);
	}
	mark_image_dirty(get_bild(), 0);
	welt->remove_sync_steppable(this);
}


void movingobj_t::info(cbuffer_t& buf) const
{
	vehikel_basis_t::info(buf);
	groundobj_besch_t const* const besch = get_besch();
	if (!besch) {
		return;
	}
	buf.append(translator::translate(besch->get_name()));
	char const* const author = besch->get_copyright();
	if (author && author[0]) {
		buf.append("\n");
		buf.printf(translator::translate("Constructed by %s"), author);
	}
	buf.append("\n");
	buf.append(translator::translate("cost for removal"));
	char money[128];
	money_to_string(money, besch->get_preis() / 100.0, false);
	buf.append(money);
}


void movingobj_t::zeige_info()
{
	if (umgebung_t::tree_info) {
		vehikel_basis_t::zeige_info();
	}
}


namespace {

// Whether the kind may walk on the ground; both not null. Asked for four
// squares at every hop, so the kind comes from the caller.
inline bool kind_may_walk(groundobj_besch_t const* const besch, grund_t const* const gr)
{
	// Land kinds that keep off trees: most squares around one in the woods
	// are closed by their trees, which the ground knows without a call.
	waytype_t const wt = besch->get_waytype();
	if ((wt == ignore_wt || wt == road_wt) && !besch->can_built_trees_here() && gr->has_tree()) {
		return false;
	}
	if (!besch->is_allowed_climate(ding_t::get_welt()->get_climate(gr->get_hoehe()))) {
		return false;
	}
	bool const walkable = hang_t::ist_wegbar(gr->get_grund_hang());
	switch (wt) {
		case road_wt: {
			if (gr->get_typ() != grund_t::boden || !walkable) {
				return false;
			}
			if (gr->hat_wege()) {
				weg_t const* const road = gr->get_weg(road_wt);
				if (!road || gr->has_two_ways() || road->hat_gehweg()) {
					return false;
				}
			}
			break;
		}
		case air_wt:
			return gr->get_typ() == grund_t::boden || gr->get_typ() == grund_t::wasser;
		case water_wt:
			return gr->get_typ() == grund_t::wasser || gr->hat_weg(water_wt);
		case ignore_wt:
			if (!gr->ist_natur() || !walkable) {
				return false;
			}
			break;
		default:
			return true;
	}
	return besch->can_built_trees_here() || !gr->has_tree();
}

} // namespace


bool movingobj_t::ist_befahrbar(grund_t const* gr) const
{
	groundobj_besch_t const* const besch = get_besch();
	return gr && besch && kind_may_walk(besch, gr);
}


bool movingobj_t::hop_check()
{
	koord const d(fahrtrichtung);
	pos_after_next = ribi_t::ist_einfach(fahrtrichtung) ? pos_next.get_2d() + d : get_pos().get_2d() + d;
	koord const next = pos_next.get_2d();
	groundobj_besch_t const* const besch = get_besch();
	planquadrat_t const* squares[4];
	welt->squares_around(next, squares);
	// Mostly the way ahead is closed (a clearing in the woods): the grounds
	// for a turn are asked for before the one ahead is judged, so that all
	// their loads from memory overlap instead of following one another.
	grund_t const* around[4];
	for (int i = 0; i < 4; i++) {
		around[i] = squares[i] ? squares[i]->get_kartenboden() : nullptr;
		__builtin_prefetch(around[i]);
	}
	if (tiles_until_turn != 0) {
		grund_t const* const ahead = welt->lookup_kartenboden(pos_after_next);
		if (ahead && besch && kind_may_walk(besch, ahead)) {
			tiles_until_turn--;
			return true;
		}
	}
	uint32 const kmh = besch ? (besch->get_speed() * 80 + 511) >> 10 : 0;
	tiles_until_turn = (sint16)random_number(kmh / 3);
	koord candidates[4];
	uint32 count = 0;
	for (grund_t const* const gr : around) {
		if (gr && besch && gr->get_pos() != get_pos() && kind_may_walk(besch, gr)) {
			candidates[count++] = gr->get_pos().get_2d();
		}
	}
	// Boxed in: back to where it stands now.
	pos_after_next = count ? candidates[random_number(count)] : get_pos().get_2d();
	return true;
}


namespace {

// The ground of a boxed-in object that hops onto its own square and is
// alone in its list there: leaving and entering would leave everything as
// it is. Null in every other case.
grund_t* ground_kept(movingobj_t const* obj)
{
	koord3d const pos = obj->get_pos();
	if (obj->get_pos_next() != pos || obj->get_flag(ding_t::off_map)) {
		return nullptr;
	}
	grund_t* const gr = ding_t::get_welt()->lookup(pos);
	if (!gr || gr->get_objlist().get_capacity() != 1 || gr->get_top() != 1 || gr->obj_bei(0) != obj ||
	    gr->ist_uebergang()) {
		return nullptr;
	}
	return gr;
}

} // namespace


grund_t* movingobj_t::hop()
{
	if (!welt->is_within_limits(pos_next.get_2d())) {
		// A damaged record, or one of a larger map, sends it off the map:
		// it turns back on its own square instead.
		program_log->warning("movingobj_t::hop()", "next square %s off the map", pos_next.get_str());
		pos_next = get_pos();
	}
	grund_t* const kept = ground_kept(this);
	if (!kept) {
		verlasse_feld();
	}
	if (pos_next.get_2d() == get_pos().get_2d()) {
		fahrtrichtung = ribi_t::rueckwaerts(fahrtrichtung);
		dx = (sint8)-dx;
		dy = (sint8)-dy;
		calc_bild();
	}
	else {
		ribi_t::ribi const old = fahrtrichtung;
		fahrtrichtung = calc_richtung_and_steps(get_pos().get_2d(), pos_after_next);
		if (fahrtrichtung != old) {
			calc_bild();
		}
	}
	set_pos(pos_next);
	grund_t* const gr = kept ? kept : betrete_feld();
	grund_t const* const after = welt->lookup_kartenboden(pos_after_next);
	pos_next = after ? after->get_pos() : get_pos();
	return gr;
}


bool movingobj_t::sync_step(long const delta_t)
{
	groundobj_besch_t const* const besch = get_besch();
	pending_distance += (uint32)delta_t * (besch ? besch->get_speed() : 0);
	pending_distance -= drive_distance(pending_distance);
	return true;
}


void movingobj_t::rotate90()
{
	vehikel_basis_t::rotate90();
	pos_after_next.rotate90((sint16)(welt->get_size().y - 1));
}


void movingobj_t::rdwr(loadsave_t* file)
{
	xml_tag_t t(file, "movingobj_t");
	vehikel_basis_t::rdwr(file);
	file->rdwr_i8(fahrtrichtung);
	if (file->is_loading()) {
		fahrtrichtung &= ribi_t::all;
		set_dx_dy(fahrtrichtung);
	}
	file->rdwr_i8(steps);
	file->rdwr_i8(steps_last);
	pos_next.rdwr(file);
	pos_after_next.rdwr(file);
	file->rdwr_i16(tiles_until_turn);
	if (file->is_saving()) {
		groundobj_besch_t const* const besch = get_besch();
		char* name = const_cast<char*>(besch ? besch->get_name() : "");
		file->rdwr_str(name);
	}
	else {
		char name[128] = "";
		file->rdwr_str(name, sizeof(name));
		groundobj_besch_t const* const besch = besch_names.get(name);
		if (!besch || movingobj_typen.empty()) {
			descriptor_index = (uint8)random_number(movingobj_typen.get_count());
		}
		else {
			descriptor_index = (uint8)besch->get_index();
		}
		recalc_height = true;
		hoff = 0;
		pending_distance = 0;
	}
	// The record holds no distance: a write must leave the wanderer as it is,
	// or a game that saves drifts from one that does not.
}
