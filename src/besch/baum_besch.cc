/*
 * Maps a season and an age step to an image number for both image layouts, and feeds the climates
 * and the weight to the checksum.
 */
#include "baum_besch.h"

#include "../utils/checksum.h"

uint8 baum_besch_t::get_seasons() const
{
	if (number_of_seasons) {
		return number_of_seasons;
	}
	bildliste2d_besch_t const* const bilder = get_bilder();
	return bilder ? (uint8)(bilder->get_anzahl() / 5) : 0;
}

uint16 baum_besch_t::get_bild_nr(int season, int age) const
{
	bildliste2d_besch_t const* const bilder = get_bilder();
	if (!bilder || season < 0 || age < 0) {
		return 0xFFFF;
	}
	// Without seasons given, season 2 and age 3 read list 13, picture 0; with them, list 3,
	// picture 2.
	int const list = number_of_seasons == 0 ? age + season * 5 : age;
	int const picture = number_of_seasons == 0 ? 0 : season;
	// Tested before the casts, which would wrap 65536 to 0.
	if (list > 0xFFFF || picture > 0xFFFF) {
		return 0xFFFF;
	}
	bild_besch_t const* const bild = bilder->get_bild((uint16)list, (uint16)picture);
	return bild ? bild->get_nummer() : 0xFFFF;
}

void baum_besch_t::calc_checksum(checksum_t* chk) const
{
	chk->input((uint8)allowed_climates);
	chk->input(distribution_weight);
}
