#include "kolhalt.h"

#include "boden/grund.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/log.h"
#include "utils/kolassert.h"

koord haltestelle_t::get_nearest_tile_pos(koord p) const
{
	koord best = koord::invalid;
	uint32 best_distance = 0xFFFFFFFFu;
	for (tile_t const& t : tiles) {
		koord const k = t.grund->get_pos().get_2d();
		uint32 const d = koord_distance(k, p);
		if (d < best_distance) {
			best_distance = d;
			best = k;
		}
	}
	return best;
}


koord3d haltestelle_t::get_first_tile_pos3d() const
{
	if (tiles.empty()) {
		return koord3d::invalid;
	}
	kol_assert(tiles.front().grund->get_pos().get_2d() == init_pos);
	return tiles.front().grund->get_pos();
}


koord haltestelle_t::get_first_tile_pos() const
{
	return get_first_tile_pos3d().get_2d();
}


char const* haltestelle_t::get_name() const
{
	if (tiles.empty()) {
		return "Unnamed";
	}
	grund_t const* const gr = tiles.front().grund;
	char const* const text = gr ? gr->get_text() : nullptr;
	return text ? text : "Unknown";
}


namespace {

// The first covering dock owned by sp; unbound when none.
halthandle_t covering_dock(planquadrat_t const* plan, spieler_t const* sp)
{
	for (uint8 i = 0; i < plan->get_haltlist_count(); i++) {
		halthandle_t const h = plan->get_haltlist()[i];
		if (h.is_bound() && h->get_besitzer() == sp && (h->get_station_type() & haltestelle_t::dock)) {
			return h;
		}
	}
	return halthandle_t();
}

} // namespace


halthandle_t haltestelle_t::lookup_halt_at(karte_t const* welt, koord3d pos, spieler_t const* sp)
{
	grund_t const* const gr = welt->lookup(pos);
	if (!gr) {
		return halthandle_t();
	}
	halthandle_t const own = gr->get_halt();
	if (own.is_bound() && spieler_t::permits_access(sp, own->get_besitzer())) {
		return own;
	}
	if (!gr->ist_wasser()) {
		return halthandle_t();
	}
	planquadrat_t const* const plan = welt->lookup(pos.get_2d());
	halthandle_t const dock = covering_dock(plan, sp);
	return dock.is_bound() ? dock : covering_dock(plan, welt->get_spieler(1));
}


bool haltestelle_t::rem_grund(grund_t* gr)
{
	if (!tiles.is_contained(tile_t(gr))) {
		return false;
	}
	tiles.remove(tile_t(gr));
	init_pos = tiles.empty() ? koord::invalid : tiles.front().grund->get_pos().get_2d();
	return true;
}


bool haltestelle_t::remove(karte_t* welt, spieler_t*, koord3d pos)
{
	grund_t* const gr = welt->lookup(pos);
	halthandle_t const halt = gr ? gr->get_halt() : halthandle_t();
	if (!halt.is_bound()) {
		program_log->error("haltestelle_t::remove()", "no stop at %s", pos.get_str());
		return false;
	}
	halt->rem_grund(gr);
	gr->set_halt(halthandle_t());
	return true;
}
