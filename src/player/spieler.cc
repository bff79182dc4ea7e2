#include "spieler.h"

#include <cstdio>

#include "../dataobj/settings.h"
#include "../dataobj/translator.h"
#include "../utils/kolstring.h"
#include "../kolworld.h"

spieler_t::spieler_t(karte_t* welt_, uint8 nr) :
	welt(welt_),
	player_nr(nr),
	kennfarbe1(0),
	kennfarbe2(0)
{
	snprintf(spieler_name_buf, sizeof(spieler_name_buf), "player %i", nr - 1);
	welt->get_settings().choose_player_colors(this);
}


char const* spieler_t::get_name() const
{
	return translator::translate(spieler_name_buf);
}


void spieler_t::set_name(char const* name)
{
	strncpy_terminated(spieler_name_buf, name, sizeof(spieler_name_buf));
}


void spieler_t::set_player_color(uint8 const col1, uint8 const col2)
{
	kennfarbe1 = col1;
	kennfarbe2 = col2;
}


void spieler_t::change_maintenance(spieler_t* sp, sint32 change)
{
	if (sp) {
		sp->maintenance += change;
	}
}


void spieler_t::book_unless_public(spieler_t* sp, sint64 amount, koord, int)
{
	if (!sp || sp->get_player_nr() == 1) {
		return;
	}
	sp->konto += amount;
	sp->construction += amount;
}
