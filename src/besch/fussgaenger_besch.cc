/*
 * Only the choice weight enters the checksum, not name or images.
 */
#include "fussgaenger_besch.h"

#include "../utils/checksum.h"

void fussgaenger_besch_t::calc_checksum(checksum_t* chk) const
{
	chk->input(gewichtung);
}
