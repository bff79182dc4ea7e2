#ifndef DATAOBJ_FAHRER_H
#define DATAOBJ_FAHRER_H

#include "../boden/wege/waytype.h"
#include "../koltypes.h"
#include "koord.h"
#include "ribi.h"

class grund_t;

/**
 * What a route search asks of whoever will travel the route: where it may
 * go, in which directions, at what cost, and what counts as arrived.
 */
class fahrer_t
{
public:
	virtual ~fahrer_t() {}

	virtual bool ist_befahrbar(grund_t const* gr) const = 0;     // may use this ground
	virtual ribi_t::ribi get_ribi(grund_t const* gr) const = 0;  // directions it may leave gr in
	virtual waytype_t get_waytype() const = 0;                   // air_wt for flying drivers
	// Cost of entering gr from the square from, at most max_speed km/h.
	virtual int get_kosten(grund_t const* gr, sint32 max_speed, koord from) const = 0;
	// gr is a goal; prev is the ground before it on the path, null at the start.
	virtual bool ist_ziel(grund_t const* gr, grund_t const* prev) const = 0;
};

#endif
