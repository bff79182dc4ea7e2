// The tiles of a stop: joining and leaving, the station type with enabled
// goods and capacities, coverage and the served factories.

#include "kolhalt.h"

#include "besch/fabrik_besch.h"
#include "besch/haus_besch.h"
#include "boden/grund.h"
#include "dings/gebaeude.h"
#include "kolfab.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/kolassert.h"
#include "utils/kolstring.h"
#include "utils/log.h"
#include "utils/plainstring.h"

namespace {

// The station kind one tile adds, by its building's type and way type.
uint32 kind_of_tile(grund_t const* gr, haus_besch_t const* besch)
{
	bool const pax_or_mail = (besch->get_enabled() & 3) != 0;
	// On a road, a tile that takes neither of the first two goods kinds is a loading bay, any
	// other a bus stop.
	uint32 const road_kind = pax_or_mail ? haltestelle_t::busstop : haltestelle_t::loadingbay;
	// The older building types name their station kind directly. Only generic_stop goes on to the
	// second switch, where the way type stored in extra decides.
	switch ((uint32)besch->get_utyp()) {
		case 8: return gr->hat_weg(monorail_wt) ? haltestelle_t::monorailstop : haltestelle_t::railstation;
		case 9: return haltestelle_t::busstop;
		case 10: return haltestelle_t::loadingbay;
		case 11:
		case 12: return haltestelle_t::dock;
		case 13: return haltestelle_t::airstop;
		case 14: return haltestelle_t::monorailstop;
		case haus_besch_t::generic_stop: break;
		default: return haltestelle_t::invalid;
	}
	// A second way on the tile means road and tram share it. Such a tile adds both kinds,
	// whichever of the two ways its building was made for.
	bool const two_ways = gr->has_two_ways();
	switch (besch->get_extra()) {
		case road_wt: return road_kind | (two_ways ? haltestelle_t::tramstop : 0);
		case track_wt: return haltestelle_t::railstation;
		case water_wt: return haltestelle_t::dock;
		case monorail_wt: return haltestelle_t::monorailstop;
		case maglev_wt: return haltestelle_t::maglevstop;
		case tram_wt: return haltestelle_t::tramstop | (two_ways ? road_kind : 0);
		case narrowgauge_wt: return haltestelle_t::narrowgaugestop;
		case air_wt: return haltestelle_t::airstop;
		default: return haltestelle_t::invalid;
	}
}

} // namespace


void haltestelle_t::reset_station_type()
{
	capacity[0] = capacity[1] = capacity[2] = 0;
	// Bit 8 does not come from the tiles and is kept; bits 1, 2 and 4 are collected again tile by
	// tile.
	enabled_goods &= 8;
	station_type = invalid;
}


void haltestelle_t::add_tile_to_station_type(grund_t* gr)
{
	// The first tile starts from nothing, so a caller adding a tile must come here before
	// appending it to the list.
	if (tiles.empty()) {
		reset_station_type();
	}
	gebaeude_t const* const gb = gr->find<gebaeude_t>();
	haus_tile_besch_t const* const tile = gb ? gb->get_tile() : nullptr;
	haus_besch_t const* const besch = tile ? tile->get_besch() : nullptr;
	// A building on water makes a dock even without a descriptor, but then adds neither goods nor
	// capacity.
	if (gr->ist_wasser() && gb) {
		station_type |= dock;
	}
	else if (!besch) {
		program_log->error("haltestelle_t::get_station_type()", "ground belongs to halt but no besch?");
		return;
	}
	else {
		station_type |= kind_of_tile(gr, besch);
	}
	if (!besch) {
		return;
	}
	uint8 const enables = besch->get_enabled();
	enabled_goods |= enables & 7;
	uint32 const add = (uint32)besch->get_level() * 32;
	if (!welt->get_settings().is_seperate_halt_capacities()) {
		// With shared capacities the three entries hold the same sum: tiles of level 2 and level 3
		// give 64 + 96 = 160 in each.
		capacity[0] += add;
		capacity[1] = capacity[2] = capacity[0];
		return;
	}
	for (int i = 0; i < 3; i++) {
		// Bit i stands for entry i: a tile with enables 5 adds to capacity[0] and capacity[2] but
		// not to capacity[1].
		if (enables & (1 << i)) {
			capacity[i] += add;
		}
	}
}


void haltestelle_t::rebuild_station_type()
{
	reset_station_type();
	for (tile_t const& t : tiles) {
		add_tile_to_station_type(t.grund);
	}
	// A pass of its own, because a ground on water accepts the stop only if it is a dock, and the
	// type is complete only after the first pass.
	for (tile_t const& t : tiles) {
		t.grund->set_halt(self);
	}
	// The capacity may have changed: so may the crowding.
	recalc_status_farbe();
}


void haltestelle_t::add_coverage(koord const p)
{
	change_coverage(p, true);
}


void haltestelle_t::remove_coverage(koord const p)
{
	change_coverage(p, false);
}


// Covers a square of 2 * cov + 1 on each side around p, so 25 map squares for a coverage of 2.
// Beyond the edge of the map access gives null and the square is skipped. The ground is set dirty
// so that it is drawn again.
void haltestelle_t::change_coverage(koord const p, bool const add)
{
	int const cov = welt->get_settings().get_station_coverage();
	for (int dy = -cov; dy <= cov; dy++) {
		for (int dx = -cov; dx <= cov; dx++) {
			planquadrat_t* const pl = welt->access(p.x + dx, p.y + dy);
			if (!pl) {
				continue;
			}
			if (add) {
				pl->add_to_haltlist(self);
			}
			else {
				pl->remove_from_haltlist(welt, self);
			}
			pl->get_kartenboden()->set_flag(grund_t::dirty);
		}
	}
}


// Brings the stop lists of the map squares in line with a changed coverage setting, which must
// already hold the new radius. Going from 3 to 2, only the ring at distance 3 is looked at for
// removal; going from 2 to 3, nothing is removed and the new ring is added below.
void haltestelle_t::follow_station_coverage(karte_t* const welt, int const old_radius)
{
	int const radius = welt->get_settings().get_station_coverage();
	int const reach = old_radius > radius ? old_radius : radius;
	for (halthandle_t const& h : alle_haltestellen) {
		for (tile_t const& t : h->tiles) {
			koord const p = t.grund->get_pos().get_2d();
			// Only squares beyond the new radius of this tile may leave; one
			// stays where another tile of the stop is within the new radius.
			for (int dy = -reach; dy <= reach; dy++) {
				for (int dx = -reach; dx <= reach; dx++) {
					if (dx >= -radius && dx <= radius && dy >= -radius && dy <= radius) {
						continue;
					}
					planquadrat_t* const pl = welt->access(p.x + dx, p.y + dy);
					if (pl && pl->is_in_haltlist(h)) {
						pl->remove_from_haltlist(welt, h);
						pl->get_kartenboden()->set_flag(grund_t::dirty);
					}
				}
			}
		}
		// Runs after the removals for all tiles of the stop, so a square that one tile gave up and
		// another still covers is listed in the end.
		for (tile_t const& t : h->tiles) {
			h->add_coverage(t.grund->get_pos().get_2d());
		}
		h->verbinde_fabriken();
	}
}


bool haltestelle_t::add_grund(grund_t* gr)
{
	kol_assert(gr!=NULL);
	// A ground that already belongs to the stop changes nothing; adding it twice would count its
	// capacity twice.
	if (find_tile(gr)) {
		return false;
	}
	koord const p = gr->get_pos().get_2d();
	// Before the ground takes the stop: on water only a dock is accepted.
	add_tile_to_station_type(gr);
	gr->set_halt(self);
	tiles.append(tile_t(gr));
	add_coverage(p);
	planquadrat_t* const pl = welt->access(p);
	pl->set_halt(self);
	// Needs the new tile in the list and its station type added, since both decide which factories
	// are found.
	verbinde_fabriken();
	register_services();
	if (pl->get_halt() != self || !gr->is_halt()) {
		program_log->error("haltestelle_t::add_grund()", "no ground added to (%s)", gr->get_pos().get_str());
	}
	init_pos = tiles.front().grund->get_pos().get_2d();
	welt->increment_schedule_counter();
	return true;
}


// Takes one ground out of the stop and brings name, coverage, factories, type and services up to
// date. Removing the last one leaves a stop without tiles and with an invalid init_pos; deleting
// the stop is left to the caller.
bool haltestelle_t::rem_grund(grund_t* gr)
{
	tile_t const* const t = gr ? find_tile(gr) : nullptr;
	if (!t) {
		program_log->error("haltestelle_t::rem_grund()", "removed illegal ground from halt");
		return false;
	}
	// The whole name: a rename may have made it longer than any buffer.
	plainstring kept_name;
	bool name_kept = false;
	// The name hangs on the ground of the first tile. If that tile goes, the name is saved,
	// cleared there and set again once another tile is first.
	if (t->grund == tiles.front().grund && gr->get_name()) {
		kept_name = get_name();
		name_kept = true;
		set_name(nullptr);
	}
	// A copy, as t points into the list that the next line changes.
	tile_t const victim = *t;
	tiles.remove(victim);
	welt->increment_schedule_counter();
	init_pos = tiles.empty() ? koord::invalid : tiles.front().grund->get_pos().get_2d();
	if (name_kept && !tiles.empty()) {
		grund_t* const first = tiles.front().grund;
		// A label there would keep the ground's text instead of the name.
		if (ding_t* const label = first->suche_obj(ding_t::label)) {
			delete label;
		}
		set_name(kept_name);
	}

	koord const p = gr->get_pos().get_2d();
	if (planquadrat_t* const pl = welt->access(p)) {
		gr->set_halt(halthandle_t());
		bool still_here = false;
		// Several grounds can lie above each other on one map square. The square gives up the stop
		// and its coverage only when none of them belongs to it any more.
		for (uint8 i = 0; i < pl->get_boden_count(); i++) {
			still_here |= pl->get_boden_bei(i)->get_halt() == self;
		}
		if (!still_here) {
			pl->set_halt(halthandle_t());
			pl->get_kartenboden()->set_flag(grund_t::dirty);
			remove_coverage(p);
		}
	}
	verbinde_fabriken();
	rebuild_station_type();
	unregister_lost_services();
	return true;
}


// The area is given by its corner and size: with a coverage of 2, a tile at 10,10 marks 5 by 5
// squares from 8,8.
void haltestelle_t::mark_coverage_area(bool const mark) const
{
	int const cov = welt->get_settings().get_station_coverage();
	koord const size((sint16)(2 * cov + 1), (sint16)(2 * cov + 1));
	for (tile_t const& t : tiles) {
		koord3d const pos = t.grund->get_pos();
		welt->set_area_marked(koord3d((sint16)(pos.x - cov), (sint16)(pos.y - cov), pos.z), size, mark);
	}
}


// Builds the links between stop and factories anew in both directions. The old links are cut
// first, so a factory out of reach by now does not keep this stop.
void haltestelle_t::verbinde_fabriken()
{
	for (fabrik_t* const fab : fab_list) {
		fab->detach_halt(self);
	}
	fab_list.clear();
	int const cov = welt->get_settings().get_station_coverage();
	for (tile_t const& t : tiles) {
		koord const p = t.grund->get_pos().get_2d();
		koord const c((sint16)cov, (sint16)cov);
		for (fabrik_t* const fab : fabrik_t::find_factories_in_area(welt, p - c, p + c)) {
			fabrik_besch_t const* const besch = fab->get_besch();
			bool const on_water = besch && besch->get_platzierung() == fabrik_besch_t::Wasser;
			if (on_water && !(station_type & dock)) {
				continue;  // only a dock reaches a factory on the water
			}
			// The areas of neighbouring tiles overlap, so the same factory turns up repeatedly but
			// must be attached once.
			if (!fab_list.is_contained(fab)) {
				fab_list.insert(fab);
				fab->attach_halt(self);
			}
		}
	}
}


void haltestelle_t::detach_from_factories()
{
	for (fabrik_t* const fab : fab_list) {
		fab->detach_halt(self);
	}
	fab_list.clear();
}
