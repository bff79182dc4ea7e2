// The one-tile buildings of stops and depots, whose station pieces join
// their neighbours.
#include "hausbauer.h"

#include "../airdepot.h"
#include "../bahndepot.h"
#include "../besch/haus_tile_besch.h"
#include "../boden/grund.h"
#include "../dataobj/umgebung.h"
#include "../dings/gebaeude.h"
#include "../halthandle_t.h"
#include "../kolhalt.h"
#include "../kolplan.h"
#include "../kolworld.h"
#include "../maglevdepot.h"
#include "../monoraildepot.h"
#include "../narrowgaugedepot.h"
#include "../schiffdepot.h"
#include "../strassendepot.h"
#include "../tramdepot.h"
#include "../utils/log.h"

namespace {

// Layout bits of joining station pieces: bit 0 the orientation (0 north to
// south, 1 east to west), then no piece ahead, no piece behind.
uint8 const no_forward = 2;
uint8 const no_backward = 4;

bool is_station_piece(gebaeude_t const* gb)
{
	return gb && gb->get_tile() && gb->get_tile()->get_besch() && gb->get_tile()->get_besch()->get_utyp() > 7;
}

// The ground next to p in direction d at the way's height, or one level
// lower when that ground's way rises by exactly one level.
grund_t* neighbour_ground(karte_t const* welt, koord3d p, koord d, sint8 levels)
{
	koord3d const at = p + koord3d(d, levels);
	if (grund_t* const gr = welt->lookup(at)) {
		return gr;
	}
	grund_t* const lower = welt->lookup(at - koord3d(0, 0, 1));
	return lower && lower->get_weg_yoff() == umgebung_t::tile_height ? lower : nullptr;
}

// The building of a ground; on a stop's square without one, that of the
// square's first stop ground (its last ground when none is a stop's).
gebaeude_t* piece_on(karte_t const* welt, grund_t* gr, bool search_square)
{
	gebaeude_t* const gb = gr->find<gebaeude_t>();
	if (gb || !search_square) {
		return gb;
	}
	planquadrat_t const* const pl = welt->access(gr->get_pos().get_2d());
	if (!pl || !pl->get_halt().is_bound() || pl->get_boden_count() == 0) {
		return nullptr;
	}
	grund_t* pick = pl->get_boden_bei((unsigned)(pl->get_boden_count() - 1));
	for (uint8 i = 0; i < pl->get_boden_count(); i++) {
		if (pl->get_boden_bei(i)->is_halt()) {
			pick = pl->get_boden_bei(i);
			break;
		}
	}
	return pick->find<gebaeude_t>();
}

// A neighbouring piece of the same orientation loses the end bit facing p.
void join(gebaeude_t* gb, int layout, uint8 its_end_bit)
{
	haus_tile_besch_t const* const tile = gb->get_tile();
	haus_besch_t const* const besch = tile->get_besch();
	int const its_layout = tile->get_layout();
	if (besch->get_all_layouts() <= 4 || (its_layout & 1) != (layout & 1)) {
		return;
	}
	koord const off = tile->get_offset();
	if (haus_tile_besch_t const* const joined = besch->get_tile(its_layout & ~its_end_bit, off.x, off.y)) {
		gb->set_tile(joined, false);
	}
}

gebaeude_t* make_depot(karte_t* welt, spieler_t* sp, koord3d p, haus_tile_besch_t const* tile, uint32 wt)
{
	switch (wt) {
		case road_wt: return new strassendepot_t(welt, p, sp, tile);
		case track_wt: return new bahndepot_t(welt, p, sp, tile);
		case water_wt: return new schiffdepot_t(welt, p, sp, tile);
		case monorail_wt: return new monoraildepot_t(welt, p, sp, tile);
		case maglev_wt: return new maglevdepot_t(welt, p, sp, tile);
		case tram_wt: return new tramdepot_t(welt, p, sp, tile);
		case narrowgauge_wt: return new narrowgaugedepot_t(welt, p, sp, tile);
		case air_wt: return new airdepot_t(welt, p, sp, tile);
		default: return nullptr;
	}
}

}  // namespace


gebaeude_t* hausbauer_t::neues_gebaeude(karte_t* welt, spieler_t* sp, koord3d p, int layout, haus_besch_t const* besch,
                                        void* halt)
{
	grund_t* const gr = welt->lookup(p);
	if (!gr || !besch || !gr->has_room()) {
		return nullptr;  // a full square's list would not hold the building
	}
	uint8 ends = no_forward | no_backward;
	if (besch->get_utyp() > 7 && besch->get_all_layouts() > 1) {
		sint8 const levels = umgebung_t::tile_height ? (sint8)(gr->get_weg_yoff() / umgebung_t::tile_height) : 0;
		koord const forward = layout & 1 ? koord(1, 0) : koord(0, 1);
		if (grund_t* const ahead = neighbour_ground(welt, p, forward, levels)) {
			gebaeude_t* const gb = piece_on(welt, ahead, true);
			if (is_station_piece(gb)) {
				ends &= (uint8)~no_forward;
				join(gb, layout, no_backward);
			}
		}
		if (grund_t* const behind = neighbour_ground(welt, p, koord(0, 0) - forward, levels)) {
			gebaeude_t* const gb = piece_on(welt, behind, false);
			if (is_station_piece(gb)) {
				ends &= (uint8)~no_backward;
				join(gb, layout, no_forward);
			}
		}
	}
	if (besch->get_all_layouts() > 4) {
		layout = (ends | (layout & 9)) % besch->get_all_layouts();
	}
	haus_tile_besch_t const* const tile = besch->get_tile(layout, 0, 0);
	bool const depot = besch->get_utyp() == haus_besch_t::depot;
	gebaeude_t* gb = nullptr;
	if (depot) {
		gb = make_depot(welt, sp, p, tile, besch->get_extra());
		if (!gb) {
			// Damaged object data: the depot is refused, the game goes on.
			program_log->error("hausbauer_t::neues_gebaeude()", "waytpe %i has no depots!", (int)besch->get_extra());
			return nullptr;
		}
	}
	else {
		gb = new gebaeude_t(welt, p, sp, tile);
	}
	if (ding_t* const cursor = gr->suche_obj(ding_t::zeiger)) {
		gr->obj_remove(cursor);
		cursor->set_flag(ding_t::off_map);
	}
	gr->obj_add(gb);
	if (!depot && halt && station_list.is_contained(besch)) {
		(*static_cast<halthandle_t*>(halt))->add_grund(gr);
		gr->calc_bild();
	}
	else {
		gb->calc_bild();
	}
	if (besch->ist_ausflugsziel()) {
		welt->add_attraction(gb);
	}
	return gb;
}
