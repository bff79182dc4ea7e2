#include "spieler.h"

#include <cstdio>

#include "../dataobj/settings.h"
#include "../dataobj/translator.h"
#include "../utils/kolstring.h"
#include "../kolworld.h"
#include "../utils/kolassert.h"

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


void spieler_t::book(sint64 const amount, int const type)
{
	kol_assert(type < MAX_PLAYER_COST);
	finance_history_year[0][type] += amount;
	finance_history_month[0][type] += amount;
	bool const changes_account = type <= COST_MAINTENANCE || type == COST_POWERLINES || type == 18;
	if (!changes_account) {
		return;
	}
	konto += amount;
	for (auto* row : { finance_history_year[0], finance_history_month[0] }) {
		row[COST_PROFIT] += amount;
		row[COST_CASH] = konto;
	}
}


void spieler_t::change_maintenance(spieler_t* sp, sint32 change)
{
	if (sp) {
		sp->maintenance += change;
	}
}


void spieler_t::book_unless_public(spieler_t* sp, sint64 amount, koord pos, int cost_type)
{
	if (!sp || sp->get_player_nr() == 1) {
		return;
	}
	sp->book_at(amount, pos, cost_type);
}
