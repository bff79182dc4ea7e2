#ifndef PLAYER_SPIELER_H
#define PLAYER_SPIELER_H

#include "../dataobj/koord.h"
#include "../koltypes.h"

class karte_t;

/**
 * A player: slot number, colours and the world it belongs to. Accounts,
 * finance history and the password lock join it with the players.
 */
class spieler_t
{
public:
	// Takes the slot and chooses the colours from the world's settings.
	spieler_t(karte_t* welt, uint8 nr);
	virtual ~spieler_t() {}

	uint8 get_player_nr() const { return player_nr; }
	uint8 get_player_color1() const { return kennfarbe1; }  // colour index * 8
	uint8 get_player_color2() const { return kennfarbe2; }  // colour index * 8
	karte_t* get_welt() const { return welt; }

	// Both colours as colour index * 8.
	void set_player_color(uint8 col1, uint8 col2);

	// Whether a may use what b owns: a is none, a is b, or b is the public player.
	static bool permits_access(spieler_t const* a, spieler_t const* b)
	{
		return a == nullptr || a == b || (b != nullptr && b->player_nr == 1);
	}

	// The periodic, monthly and yearly work: nothing for a human player
	// beyond its accounts; false from the monthly work means bankrupt.
	virtual void step() {}
	virtual bool neuer_monat() { return true; }
	virtual void neues_jahr() {}

	// Cost types of the accounts.
	enum { COST_CONSTRUCTION = 0, COST_MAINTENANCE = 4, COST_CASH = 6, COST_PROFIT = 8, COST_POWERLINES = 12,
	       MAX_PLAYER_COST = 19 };

	// Books an amount of a cost type in the current year and month; the
	// account-changing types also change the cash.
	void book(sint64 amount, int type);
	// The same at a square (the floating texts join it with the players).
	void book_at(sint64 amount, koord pos, int type) { book(amount, type); (void)pos; }
	// Adds to the monthly maintenance sum; nothing for no player.
	static void change_maintenance(spieler_t* sp, sint32 change);
	// Books at a square; nothing for no player or the public player.
	static void book_unless_public(spieler_t* sp, sint64 amount, koord pos, int cost_type);
	sint64 get_maintenance() const { return maintenance; }
	sint64 get_konto() const { return konto; }
	sint64 get_construction_total() const { return finance_history_year[0][COST_CONSTRUCTION]; }  // this year
	sint64 get_finance_history_year(int year, int type) const { return finance_history_year[year][type]; }
	sint64 get_finance_history_month(int month, int type) const { return finance_history_month[month][type]; }

	char const* get_name() const;      // through the translator
	void set_name(char const* name);   // at most 255 characters kept

private:
	karte_t* welt;
	uint8 player_nr;
	uint8 kennfarbe1;
	uint8 kennfarbe2;
	sint64 maintenance = 0;  // per month
	sint64 konto = 0;        // the account
	sint64 finance_history_year[12][MAX_PLAYER_COST] = {};
	sint64 finance_history_month[12][MAX_PLAYER_COST] = {};
	char spieler_name_buf[256];  // "player %i" with the number minus one at first
};

#endif
