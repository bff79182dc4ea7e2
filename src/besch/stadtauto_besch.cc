/*
 * Feeds a city car's choice weight, speed and dates into a checksum.
 */
#include "stadtauto_besch.h"

#include "../utils/checksum.h"

void stadtauto_besch_t::calc_checksum(checksum_t* chk) const
{
	chk->input(gewichtung);
	chk->input(geschw);
	chk->input(intro_date);
	chk->input(retire_date);
}
