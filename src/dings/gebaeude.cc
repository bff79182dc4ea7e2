#include "gebaeude.h"

gebaeude_t::gebaeude_t(karte_t* welt, koord3d pos, spieler_t* sp, haus_tile_besch_t const* tile_) :
	ding_t(welt, pos), tile(tile_), fab(nullptr)
{
	set_besitzer(sp);
}
