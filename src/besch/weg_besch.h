#ifndef BESCH_WEG_BESCH_H
#define BESCH_WEG_BESCH_H

#include "../koltypes.h"

/**
 * One kind of way: a road, a track, a canal, a runway, a power line. Only
 * its name and its dates are here yet; costs, speeds, types and images join
 * them with the pak reader of ways, and the name then comes from the
 * descriptor's name node.
 */
class weg_besch_t
{
public:
	weg_besch_t(char const* name_, uint16 intro, uint16 retire) :
		name(name_), intro_date(intro), retire_date(retire) {}

	char const* get_name() const { return name; }
	uint16 get_intro_year_month() const { return intro_date; }   // year * 12 + month
	uint16 get_retire_year_month() const { return retire_date; } // 0: none given

private:
	char const* name;    // not owned
	uint16 intro_date;   // first month of availability
	uint16 retire_date;  // first month of retirement
};

#endif
