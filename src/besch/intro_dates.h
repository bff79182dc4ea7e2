#ifndef BESCH_INTRO_DATES_H
#define BESCH_INTRO_DATES_H

#include "../koltypes.h"

// Whether a descriptor is available in a month (year * 12 + month):
// introduced at or before it and not yet retired, compared unsigned. Month 0
// is no timeline and passes every descriptor where the caller says so; here
// it is only a month like any other.
template<class B> bool is_available_at(B const* besch, uint16 year_month)
{
	return besch->get_intro_year_month() <= year_month && year_month < besch->get_retire_year_month();
}

#endif
