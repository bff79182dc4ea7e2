#include "spieler.h"

#include "../dataobj/settings.h"
#include "../kolworld.h"

spieler_t::spieler_t(karte_t* welt_, uint8 nr) :
	welt(welt_),
	player_nr(nr),
	kennfarbe1(0),
	kennfarbe2(0)
{
	welt->get_settings().choose_player_colors(this);
}


void spieler_t::set_player_color(uint8 const col1, uint8 const col2)
{
	kennfarbe1 = col1;
	kennfarbe2 = col2;
}
