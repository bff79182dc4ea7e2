/*
 * Chooses a tile's picture from season, height and phase, and recovers layout and position from
 * the tile's index alone. Both picture getters go through get_list and then pick.
 */
#include "haus_tile_besch.h"

#include "haus_besch.h"

bildliste2d_besch_t const* haus_tile_besch_t::get_list(int season, int which) const
{
	// The mask wraps the season: with 4 sets, season 5 uses set 1, children 2 and 3.
	int const set = seasons ? season & (seasons - 1) : 0;
	return get_child<bildliste2d_besch_t>((uint32)(2 * set + which));
}

uint16 haus_tile_besch_t::pick(bildliste2d_besch_t const* list, int row, int phase) const
{
	// The range check precedes the cast, which would otherwise turn row 65536 into row 0.
	if (!list || row < 0 || row > 0xFFFF) {
		return 0xFFFF;
	}
	if (phase > 0 && phase < phasen) {
		if (bild_besch_t const* const bild = list->get_bild((uint16)row, (uint16)phase)) {
			return bild->get_nummer();
		}
	}
	bild_besch_t const* const bild = list->get_bild((uint16)row, 0);
	return bild ? bild->get_nummer() : 0xFFFF;
}

uint16 haus_tile_besch_t::get_hintergrund(int phase, int height, int season) const
{
	return pick(get_list(season, 0), height, phase);
}

uint16 haus_tile_besch_t::get_vordergrund(int phase, int season) const
{
	return pick(get_list(season, 1), 0, phase);
}

bool haus_tile_besch_t::is_hintergrund_phases(int season) const
{
	bildliste2d_besch_t const* const list = get_list(season, 0);
	if (!list) {
		return false;
	}
	for (uint16 h = 0; h < list->get_anzahl(); h++) {
		for (int phase = 1; phase < phasen; phase++) {
			// Asks the list directly, since pick would answer a missing phase with phase 0.
			if (list->get_bild(h, (uint16)phase)) {
				return true;
			}
		}
	}
	return false;
}

int haus_tile_besch_t::get_layout() const
{
	if (!besch) {
		return 0;
	}
	koord const size = besch->get_groesse();
	return index / (size.x * size.y);
}

koord haus_tile_besch_t::get_offset() const
{
	if (!besch) {
		return koord(0, 0);
	}
	koord const size = besch->get_groesse(get_layout());
	// Reverses the index formula: in a 2 x 3 building, index 11 is layout 1 of size 3 x 2, giving
	// x = 11 % 3 = 2 and y = (11 / 3) % 2 = 1.
	return koord((sint16)(index % size.x), (sint16)((index / size.x) % size.y));
}
