#ifndef PLAYER_SPIELER_H
#define PLAYER_SPIELER_H

#include "../dataobj/koord.h"
#include "../dataobj/pwd_hash.h"
#include "../boden/wege/waytype.h"
#include "../convoihandle_t.h"
#include "../dataobj/koord3d.h"
#include "../kollinemgmt.h"
#include "../koltypes.h"
#include "../tpl/slist_tpl.h"
#include "../tpl/vector_tpl.h"

class ding_t;
class fabrik_t;
class gebaeude_t;
class grund_t;
class karte_t;
class loadsave_t;
class stadt_t;
class werkzeug_t;

// Hundredths to whole units, rounding halves away from zero for positive
// amounts (the division truncates toward zero).
sint64 convert_money(sint64 value);
// The sum of two amounts of money, stopping at the ends of 64 bits: a
// script, a setting or a damaged game may bring amounts near them, and a
// wrapped sum would turn riches into debt.
sint64 add_money(sint64 a, sint64 b);

/**
 * A player: slot number, colours and the world it belongs to, with its
 * accounts, finance history, password lock and undo record.
 */
class spieler_t
{
public:
	// Takes the slot and chooses the colours from the world's settings.
	spieler_t(karte_t* welt, uint8 nr);
	virtual ~spieler_t();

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

	// The periodic and yearly work: nothing for a human player.
	virtual void step() {}
	virtual void neues_jahr() {}
	// The monthly work: counts the months in debt and warns, closes the
	// month in the history, runs the lines' month and charges the
	// maintenance. False when the world must remove the player (bankrupt,
	// or idle in a network game); then nothing of the month is closed.
	virtual bool neuer_monat();
	// Liquidates the company before the world removes the player: its
	// convoys, stops and buildings go, its roads, canals, bridges and
	// tunnels become ownerless and the rest passes to the public player.
	void ai_bankrupt();

	// What a factory tells the players: 0, it goes away.
	enum notification_factory_t { notify_delete = 0 };
	virtual void notify_factory(notification_factory_t, fabrik_t const*) {}
	// A town or an attraction that goes, told before it is deleted.
	virtual void notify_city_removed(stadt_t const*) {}
	virtual void notify_attraction_removed(gebaeude_t const*) {}

	// Cost types of the accounts: 0 to 4, 12 and 18 change the cash.
	enum {
		COST_CONSTRUCTION = 0, COST_VEHICLE_RUN = 1, COST_NEW_VEHICLE = 2, COST_INCOME = 3, COST_MAINTENANCE = 4,
		COST_ASSETS = 5, COST_CASH = 6, COST_NETWEALTH = 7, COST_PROFIT = 8, COST_OPERATING_PROFIT = 9,
		COST_MARGIN = 10, COST_TRANSPORTED = 11, COST_POWERLINES = 12, COST_TRANSPORTED_PAX = 13,
		COST_TRANSPORTED_MAIL = 14, COST_TRANSPORTED_GOODS = 15, COST_ALL_CONVOIS = 16,
		COST_SCENARIO_COMPLETED = 17, COST_WAY_TOLLS = 18, MAX_PLAYER_COST = 19
	};
	enum { MAX_PLAYER_HISTORY_YEARS = 12, MAX_PLAYER_HISTORY_MONTHS = 12 };
	static bool changes_account(int type);  // whether booking the type moves the cash
	static bool is_money_type(int type);    // money, not a count or the margin
	// Whether ten times the net wealth stays below the starting money; a
	// wealth near the 64-bit limit is far above it, not a wrapped product.
	static bool is_below_a_tenth(sint64 wealth, sint64 start);

	// The player type: 1 human; computer players answer their own.
	virtual uint8 get_ai_id() const { return 1; }
	virtual void set_active(bool on) { active = on; }
	bool is_active() const { return active; }

	// The savegame record, with the lines. Old-format stops are refused
	// while their class cannot read them.
	virtual void rdwr(loadsave_t* file);
	// After loading: the lines finish, the display takes the colours, the assets are counted.
	virtual void laden_abschliessen();
	virtual void rotate90(sint16 y_size);

	// A tool's result for the world's active player and a local action: an
	// error text plays the error sound and shows in a timed news window,
	// success plays the tool's own sound, the empty text does nothing.
	virtual void tell_tool_result(werkzeug_t* tool, koord3d pos, char const* result, bool local);

	// The password lock: all zero is no password.
	pwd_hash_t& access_password_hash() { return pwd_hash; }
	bool is_locked() const { return locked; }
	bool is_unlock_pending() const { return unlock_pending; }
	void unlock(bool unlocked, bool pending = false) { locked = !unlocked; unlock_pending = pending; }
	// A company without a password has nothing to give: any check opens it.
	void check_unlock(pwd_hash_t const& hash) { locked = !pwd_hash.empty() && pwd_hash != hash; }

	void add_headquarter(sint16 level, koord pos) { headquarter_level = level; headquarter_pos = pos; }
	sint16 get_headquarter_level() const { return (sint16)headquarter_level; }
	koord get_headquarter_pos() const { return headquarter_pos; }
	uint16 get_player_age() const { return player_age; }

	// The undo list of the last way building: int_undo starts a new record
	// with room for max tiles (max 0 keeps the way type); tiles are recorded
	// only after the first int_undo.
	void int_undo(waytype_t wt, uint16 max);
	void record_undo_tile(koord3d pos);
	// Removes the recorded ways (or power lines) again when every tile is
	// still plain land carrying nothing but ways, lines, pillars, labels and
	// passing traffic: the summed prices of what went, 0 when nothing did.
	// Books nothing. Empties the record either way.
	sint64 undo();
	vector_tpl<koord3d> const& get_undo_tiles() const { return undo_tiles; }
	waytype_t get_last_built_waytype() const { return last_built_waytype; }

	// Books an amount of a cost type (0 to 18; any other is refused with a
	// log line) in the current year and month; the account-changing types
	// also change the cash and profit.
	void book(sint64 amount, int type);
	// The same, then floats the amount over pos when it is on screen and
	// rings for large income.
	void book_at(sint64 amount, koord pos, int type);
	// Adds to the monthly maintenance sum; nothing for no player.
	static void change_maintenance(spieler_t* sp, sint32 change);
	// Books at a square; nothing for no player or the public player.
	static void book_unless_public(spieler_t* sp, sint64 amount, koord pos, int cost_type);
	// Assets and net wealth of the current rows grow by change.
	void update_assets(sint64 change);
	void store_scenario_progress(sint32 percent);
	sint32 get_scenario_completion() const { return (sint32)finance_history_month[0][COST_SCENARIO_COMPLETED]; }

	sint64 get_maintenance() const { return maintenance; }
	sint64 get_konto() const { return konto; }
	double get_konto_als_double() const { return (double)konto / 100.0; }
	sint32 get_konto_ueberzogen() const { return konto_ueberzogen; }
	sint64 get_starting_money() const { return starting_money; }
	sint64 get_construction_total() const { return finance_history_year[0][COST_CONSTRUCTION]; }  // this year
	sint64 get_finance_history_year(int year, int type) const { return finance_history_year[year][type]; }
	sint64 get_finance_history_month(int month, int type) const { return finance_history_month[month][type]; }
	sint64 (*get_finance_history_year())[MAX_PLAYER_COST] { return finance_history_year; }
	sint64 (*get_finance_history_month())[MAX_PLAYER_COST] { return finance_history_month; }
	// For scripts: money types in whole units, counts and the margin as they are.
	sint64 get_finance_history_month_converted(int month, int type) const;

	// The derived entries (profit, cash, net wealth, operating profit,
	// margin) of the current year and month from the others.
	void calc_finance_history();
	// The same derivation on one row of a copy, for windows that show the
	// values without changing the player (which every copy must keep alike).
	static void derive_finance_row(sint64* row, sint64 konto);
	// Assets of the current rows: the value of the player's convoys.
	void calc_assets();

	// ---- floating income texts ----
	// One amount floating over a square, rising as it ages.
	struct income_message_t
	{
		char str[34];  // the amount formatted
		koord pos;
		sint32 amount;
		sint8 alter;   // 127 when new, 5 less each drawn frame

		income_message_t(sint32 amount, koord pos);
		void format();
		static void* operator new(size_t size);
		static void operator delete(void* p, size_t size);
	};
	// A new text, or the sum with the newest one when it floats over pos
	// and has not been drawn yet.
	void add_message(koord pos, sint32 amount);
	void display_messages();
	void age_messages(long delta_t);  // delta_t is not used
	slist_tpl<income_message_t*> const& get_messages() const { return messages; }

	// Tells the player of a convoy in trouble, by the convoy's state: no
	// route (at pos) or stuck get a news, other states only the log.
	virtual void bescheid_vehikel_problem(convoihandle_t cnv, koord3d pos) const;

	kollinemgmt_t& get_line_management() { return linemgmt; }
	kollinemgmt_t const& get_line_management() const { return linemgmt; }

	char const* get_name() const;      // through the translator
	void set_name(char const* name);   // at most 255 characters kept

private:
	karte_t* welt;
	uint8 player_nr;
	uint8 kennfarbe1;
	uint8 kennfarbe2;
	sint64 maintenance = 0;  // per month
	sint64 konto = 0;        // the account, from the starting money
	sint64 finance_history_year[MAX_PLAYER_HISTORY_YEARS][MAX_PLAYER_COST] = {};
	sint64 finance_history_month[MAX_PLAYER_HISTORY_MONTHS][MAX_PLAYER_COST] = {};
	char spieler_name_buf[256];  // "player %i" with the number minus one at first
	sint64 starting_money = 0;
	sint32 konto_ueberzogen = 0;  // months in a row that ended in debt
	uint16 player_age = 0;        // months since creation
	bool active = false;
	bool locked = false;
	bool unlock_pending = false;
	pwd_hash_t pwd_hash;
	kollinemgmt_t linemgmt;  // the player's lines
	sint32 headquarter_level = 0;
	koord headquarter_pos = koord::invalid;
	slist_tpl<income_message_t*> messages;  // owned, oldest first
	vector_tpl<koord3d> undo_tiles;         // the tiles of the last way building
	waytype_t last_built_waytype = invalid_wt;

	void rdwr_finances(loadsave_t* file);

	// ---- monthly work (spieler_month.cc) ----
	// The debt rules of the month; false when the player must go.
	bool check_debt();
	void declare_bankrupt();
	void warn(char const* key, uint16 type) const;
	// Whether the types are 0 in the newest min(12, months) month rows and
	// min(12, (months - 1) / 12) year rows.
	bool history_is_zero(uint16 months, int type_a, int type_b) const;
	// The network rules for idle and abandoned companies; false when it must go.
	bool check_network_rules();
	void roll_history();
	sint64 maintenance_charge() const;

	// ---- liquidation (spieler_liquidation.cc) ----
	void remove_convoys();
	void remove_stops();
	void release_ways_on_public_stops();
	// Takes down the bridge or tunnel of a ground whose first object is the
	// company's; true when it tried, which may have changed the ground.
	bool remove_own_bridge_or_tunnel(grund_t const* gr);
	void liquidate_square(koord k);
	// Treats the ground's own objects; true when a building went, which may
	// have replaced the ground.
	bool liquidate_objects(grund_t* gr);
	// An object that cannot go passes to the public player (pub, may be null)
	// with the maintenance it costs.
	void pass_to_public(ding_t* d, spieler_t* pub, sint32 wartung);
};

#endif
