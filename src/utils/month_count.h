#ifndef UTILS_MONTH_COUNT_H
#define UTILS_MONTH_COUNT_H

#include "../koltypes.h"

// Dates are month counts from January of year 0. A count before year 0
// belongs to a negative year, so both parts round down: -1 is December of
// year -1, not month -1 of year 0.
inline sint32 month_of_month_count(sint32 const months)
{
	return (months % 12 + 12) % 12;
}

inline sint32 year_of_month_count(sint32 const months)
{
	return (sint32)(((sint64)months - month_of_month_count(months)) / 12);
}

#endif
