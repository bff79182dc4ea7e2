#ifndef DINGS_LEITUNG_H
#define DINGS_LEITUNG_H

class weg_besch_t;

/**
 * A power line. Only the default descriptor is here yet, chosen by the way
 * builder once the object data is loaded; the way itself joins it with the
 * ways.
 */
class leitung_t
{
public:
	inline static weg_besch_t const* default_besch = nullptr;  // null until chosen
};

#endif
