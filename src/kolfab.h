#ifndef KOLFAB_H
#define KOLFAB_H

#include "dataobj/koord.h"
#include "dataobj/koord3d.h"
#include "koltypes.h"
#include "utils/plainstring.h"

class karte_t;

/**
 * A factory. Only its position, its name and the lookup of the factory on a
 * square are here yet; production, supply and saving join them with the
 * factories.
 */
class fabrik_t
{
public:
	explicit fabrik_t(koord3d pos) : pos(pos) {}

	// The factory whose building stands on the square, or none.
	static fabrik_t* get_fab(karte_t const* welt, koord pos);

	koord3d get_pos() const { return pos; }  // the origin square
	char const* get_name() const { return name.c_str() ? name.c_str() : ""; }
	void set_name(char const* text) { name = text; }

private:
	koord3d pos;
	plainstring name;
};

#endif
