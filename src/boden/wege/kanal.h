#ifndef BODEN_WEGE_KANAL_H
#define BODEN_WEGE_KANAL_H

class weg_besch_t;

/**
 * A canal. Only the default descriptor is here yet, chosen by the way
 * builder once the object data is loaded; the way itself joins it with the
 * ways.
 */
class kanal_t
{
public:
	inline static weg_besch_t const* default_besch = nullptr;  // null until chosen
};

#endif
