#ifndef DINGS_GEBAEUDE_H
#define DINGS_GEBAEUDE_H

#include "../koldings.h"

class fabrik_t;
class haus_tile_besch_t;

/**
 * A building tile. Only what finds a factory by its squares is here yet:
 * the tile's descriptor and the factory it belongs to; construction,
 * drawing, cities and saving join them with the objects on tiles.
 */
class gebaeude_t : public ding_t
{
public:
	static constexpr typ type_code = gebaeude;

	gebaeude_t(karte_t* welt, koord3d pos, spieler_t* sp, haus_tile_besch_t const* tile);

	typ get_typ() const override { return gebaeude; }
	uint16 get_bild() const override { return IMG_NONE; }

	haus_tile_besch_t const* get_tile() const { return tile; }

	fabrik_t* get_fabrik() const { return fab; }
	void set_fab(fabrik_t* f) { fab = f; }  // null unbinds

private:
	haus_tile_besch_t const* tile;  // null when none is set
	fabrik_t* fab;                  // the factory of this tile, or none
};

#endif
