/*
 * Finds the child list and the place in it for each picture of a way. Every query first asks
 * image_list_base_index for the flat list that fits snow and front, steps to the slope or diagonal
 * list beside it, and reads the number through get_list_bild_nr, where a missing list or a
 * negative index ends as 0xFFFF.
 */
#include "weg_besch.h"

#include "../dataobj/hang.h"
#include "../utils/checksum.h"
#include "skin_besch.h"

namespace {

// The junction number of a direction mask among the switch pictures; -1 none.
int junction_of(uint8 ribi)
{
	// Junctions are the masks with three or four of the four direction bits set: 7 is binary 0111,
	// 15 has all.
	switch (ribi) {
		case 7: return 0;
		case 11: return 1;
		case 13: return 2;
		case 14: return 3;
		case 15: return 4;
		default: return -1;
	}
}

} // namespace

skin_besch_t const* weg_besch_t::get_cursor() const
{
	return skin_besch_t::cursor_child(this, 5);
}

int weg_besch_t::image_list_base_index(bool const snow, bool const front) const
{
	// Without seasons the front lists start at 6, right after the cursor. With seasons the snow
	// lists take 6 to 8, so the front lists move to 9 and their snow lists to 12.
	if (number_seasons == 0 || !snow) {
		if (front && front_images) {
			return number_seasons == 0 ? 6 : 9;
		}
		return 2;
	}
	return front && front_images ? 12 : 6;
}

uint16 weg_besch_t::get_list_bild_nr(int const child, int const index) const
{
	bildliste_besch_t const* const list = get_list(child);
	return list && index >= 0 && index <= 0xFFFF ? list->get_bild_nr((uint16)index) : 0xFFFF;
}

uint16 weg_besch_t::get_bild_nr(uint8 const ribi, uint8 const snow, bool const front) const
{
	if (front && !front_images) {
		return 0xFFFF;
	}
	return get_list_bild_nr(image_list_base_index(snow, front), ribi);
}

uint16 weg_besch_t::get_bild_nr_switch(uint8 const ribi, uint8 const snow, bool const switch_position,
                                       bool const front) const
{
	if (front && !front_images) {
		return 0xFFFF;
	}
	int const base = image_list_base_index(snow, front);
	bildliste_besch_t const* const list = get_list(base);
	// Sixteen pictures serve masks 0 to 15; only a longer list has junction pictures behind them.
	if (!list || list->get_anzahl() <= 16) {
		return get_list_bild_nr(base, ribi);
	}
	int const junction = junction_of(ribi);
	// Five junction pictures follow per switch position: mask 13 with the switch set reads place
	// 16 + 5 + 2 = 23.
	return junction < 0 ? 0xFFFF : get_list_bild_nr(base, 16 + 5 * (switch_position ? 1 : 0) + junction);
}

uint16 weg_besch_t::get_hang_bild_nr(sint8 const slope, uint8 const snow, bool const front) const
{
	if ((front && !front_images) || slope < 0 || slope > 15 || !hang_t::ist_einfach(slope)) {
		return 0xFFFF;
	}
	return get_list_bild_nr(image_list_base_index(snow, front) + 1, slope / 3 - 1);
}

uint16 weg_besch_t::get_diagonal_bild_nr(uint8 const ribi, uint8 const snow, bool const front) const
{
	if (front && !front_images) {
		return 0xFFFF;
	}
	// Mask 9 reads place 9 / 3 - 1 = 2; a mask below 3 gives -1 and so no picture.
	return get_list_bild_nr(image_list_base_index(snow, front) + 2, ribi / 3 - 1);
}

bool weg_besch_t::has_switch_bild() const
{
	bildliste_besch_t const* const back = get_list(image_list_base_index(false, false));
	bildliste_besch_t const* const fore = front_images ? get_list(image_list_base_index(false, true)) : nullptr;
	return (back && back->get_anzahl() > 16) || (fore && fore->get_anzahl() > 16);
}

bool weg_besch_t::has_diagonal_bild() const
{
	return get_list_bild_nr(image_list_base_index(false, false) + 2, 0) != 0xFFFF ||
	       (front_images && get_list_bild_nr(image_list_base_index(false, true) + 2, 0) != 0xFFFF);
}

void weg_besch_t::calc_checksum(checksum_t* const chk) const
{
	chk->input(price);
	chk->input(maintenance);
	chk->input(topspeed);
	chk->input(max_weight);
	chk->input(intro_date);
	chk->input(retire_date);
	chk->input(wtyp);
	chk->input(styp);
}
