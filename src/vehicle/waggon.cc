#include "waggon.h"

#include "../besch/roadsign_besch.h"
#include "../besch/vehikel_besch.h"
#include "../boden/grund.h"
#include "../boden/wege/schiene.h"
#include "../dataobj/hang.h"
#include "../dataobj/tramfahrplan.h"
#include "../dataobj/zugfahrplan.h"
#include "../dings/roadsign.h"
#include "../dings/signal.h"
#include "../kolconvoi.h"
#include "../kolworld.h"

waggon_t::waggon_t(koord3d const pos, vehikel_besch_t const* const b, spieler_t* const owner, convoi_t* const c) :
	vehikel_t(pos, b, owner)
{
	cnv = c;
}


waggon_t::~waggon_t()
{
	// A tile left reserved by a vanished vehicle would block every train.
	if (grund_t const* const gr = welt->lookup(get_pos())) {
		if (schiene_t* const sch = static_cast<schiene_t*>(gr->get_weg(get_waytype()))) {
			sch->unreserve(this);
		}
	}
}


schedule_t* waggon_t::create_schedule()
{
	if (besch && besch->get_waytype() == tram_wt) {
		return new tramfahrplan_t();
	}
	return new zugfahrplan_t();
}


roadsign_t const* waggon_t::find_own_sign(grund_t const* gr) const
{
	weg_t const* const w = gr->get_weg(get_waytype());
	if (!w || !w->has_sign()) {
		return nullptr;
	}
	roadsign_t const* const rs = gr->find<roadsign_t>();
	return rs && rs->get_besch()->get_wtyp() == get_waytype() ? rs : nullptr;
}


bool waggon_t::ist_befahrbar(grund_t const* gr) const
{
	// Every rail kind is a schiene_t.
	schiene_t const* const sch = static_cast<schiene_t const*>(gr->get_weg(get_waytype()));
	if (!sch) {
		return false;
	}
	bool const electric = cnv ? cnv->needs_electrification() : besch->get_engine_type() == vehikel_besch_t::electric;
	if ((electric && !sch->is_electrified()) || sch->get_max_speed() == 0) {
		return false;
	}
	if (ding_t const* const depot = gr->get_depot()) {
		if (depot->get_waytype() != besch->get_waytype() || depot->get_player_nr() != get_player_nr()) {
			return false;
		}
	}
	roadsign_t const* const rs = find_own_sign(gr);
	if (rs) {
		roadsign_besch_t const* const rb = rs->get_besch();
		if (rb->get_min_speed() > 0 && cnv && cnv->get_min_top_speed() < rb->get_min_speed()) {
			return false;
		}
		if (rb->is_private_way() && (rs->get_player_mask() & (1u << get_player_nr())) == 0) {
			return false;
		}
	}
	bool const choose_search = reserved_halt.is_bound() && cnv && cnv->is_waiting();
	if (choose_search && gr->get_pos() != get_pos()) {
		if (rs && (rs->get_besch()->get_flags() & roadsign_besch_t::END_OF_CHOOSE_AREA)) {
			return false;
		}
		return sch->can_reserve(cnv->self);
	}
	return true;
}


int waggon_t::get_kosten(grund_t const* gr, sint32 const max_speed, koord const from) const
{
	weg_t const* const w = gr->get_weg(get_waytype());
	if (!w) {
		return 999;
	}
	sint32 const way_speed = w->get_max_speed();
	int costs = way_speed >= max_speed ? 1 : 4 - (3 * way_speed) / max_speed;
	sint8 const slope = gr->get_weg_hang();
	if (slope != 0) {
		koord const d = from - gr->get_pos().get_2d();
		if (hang_t::is_sloping_upwards(slope, d.x, d.y)) {
			costs += 25;
		}
	}
	return costs;
}


bool waggon_t::ist_ziel(grund_t const* gr, grund_t const* prev) const
{
	schiene_t const* const sch = static_cast<schiene_t const*>(gr->get_weg(get_waytype()));
	if (!sch || !cnv || !sch->can_reserve(cnv->self)) {
		return false;
	}
	if (!prev || !reserved_halt.is_bound() || gr->get_halt() != reserved_halt) {
		return false;
	}
	ribi_t::ribi const d = ribi_from_koord(prev->get_pos().get_2d(), gr->get_pos().get_2d());
	if (sch->get_ribi_maske() & d) {
		return false;
	}
	grund_t* next = nullptr;
	if (gr->get_neighbour(next, get_waytype(), d) && next->get_halt() == reserved_halt) {
		weg_t const* const nw = next->get_weg(get_waytype());
		if (nw && (nw->get_ribi_maske() & d) == 0) {
			return false;
		}
	}
	ribi_t::ribi const back = ribi_t::rueckwaerts(d);
	grund_t const* cur = gr;
	for (uint32 i = 1; i < cnv->get_length_in_tiles(); i++) {
		weg_t const* const w = cur->get_weg(get_waytype());
		grund_t* behind = nullptr;
		if (!w || (w->get_ribi_maske() & d) || !cur->get_neighbour(behind, get_waytype(), back) ||
		    behind->get_halt() != reserved_halt) {
			return false;
		}
		cur = behind;
	}
	return true;
}


grund_t* waggon_t::betrete_feld()
{
	grund_t* const gr = vehikel_t::betrete_feld();
	if (!gr) {
		return gr;
	}
	if (schiene_t* const sch = static_cast<schiene_t*>(gr->get_weg(get_waytype()))) {
		sch->book(fracht_menge, WAY_STAT_FREIGHT);
		if (ist_erstes) {
			sch->book(1, WAY_STAT_CONVOYS);
		}
		if (cnv) {
			sch->reserve(cnv->self, fahrtrichtung);
		}
	}
	return gr;
}


void waggon_t::verlasse_feld()
{
	vehikel_t::verlasse_feld();
	if (!ist_letztes) {
		return;
	}
	grund_t const* const gr = welt->lookup(get_pos());
	schiene_t* const sch = gr ? static_cast<schiene_t*>(gr->get_weg(get_waytype())) : nullptr;
	if (!sch) {
		return;
	}
	sch->unreserve(this);
	if (sch->has_signal()) {
		if (signal_t* const sig = gr->find<signal_t>()) {
			sig->set_zustand(roadsign_t::rot);
		}
	}
}
