#ifndef KOLLINE_H
#define KOLLINE_H

#include "convoihandle_t.h"
#include "koltypes.h"
#include "linehandle_t.h"
#include "tpl/minivec_tpl.h"
#include "tpl/vector_tpl.h"
#include "utils/plainstring.h"

class karte_t;
class loadsave_t;
class schedule_t;
class spieler_t;

/**
 * A line: one schedule shared by several convoys of one player. The line
 * owns the master schedule; its convoys drive copies of it. While the line
 * has convoys it is registered at the stops of its schedule, so that the
 * stops know who serves them. Only the owner's line management makes and
 * deletes lines; everything else holds a linehandle_t.
 */
class kolline_t
{
public:
	// The line types are the schedule types: 1 road .. 8 narrow gauge; 0 is
	// "every type" in filters.
	enum linetype {
		line = 0, truckline = 1, trainline = 2, shipline = 3, airline = 4, monorailline = 5,
		tramline = 6, maglevline = 7, narrowgaugeline = 8, MAX_LINE_TYPE = 9
	};

	// The statistics' rows.
	enum {
		LINE_CAPACITY = 0, LINE_TRANSPORTED_GOODS = 1, LINE_CONVOIS = 2, LINE_REVENUE = 3,
		LINE_OPERATIONS = 4, LINE_PROFIT = 5, LINE_DISTANCE = 6, LINE_MAXSPEED = 7, MAX_LINE_COST = 8
	};
	enum { MAX_MONTHS = 12 };

	// State colours of the line lists.
	enum {
		COLOR_NO_CONVOYS = 215, COLOR_LOSS = 131, COLOR_NO_COSTS = 171, COLOR_OBSOLETE = 144, COLOR_FINE = 240
	};

	static bool is_valid_type(sint32 type) { return type >= truckline && type <= narrowgaugeline; }

	// A new line of sp with a new handle, named "(id) Line" in the names
	// language. Only the line management calls this.
	kolline_t(karte_t* welt, spieler_t* sp, linetype type);
	// A line read from a savegame; a record with an id binds that id. The
	// stream's error state tells of a damaged record.
	kolline_t(karte_t* welt, spieler_t* sp, linetype type, loadsave_t* file);
	~kolline_t();  // the line must have no convoys left

	kolline_t(kolline_t const&) = delete;
	kolline_t& operator=(kolline_t const&) = delete;

	// ---- accessors ----
	schedule_t* get_schedule() const { return fpl; }
	spieler_t* get_besitzer() const { return besitzer; }
	linetype get_linetype() const { return type; }
	bool get_withdraw() const { return withdraw; }
	char const* get_name() const { return name.c_str(); }
	void set_name(char const* text) { name = text ? text : ""; }
	linehandle_t get_handle() const { return self; }
	uint8 get_state_color() const { return state_color; }
	uint32 count_convoys() const { return line_convoys.get_count(); }
	convoihandle_t get_convoy(uint32 i) const { return line_convoys[i]; }
	minivec_tpl<uint8> const& get_goods_catg_index() const { return goods_catg_index; }
	sint64 const (*get_finance_history() const)[MAX_LINE_COST] { return finance_history; }
	sint64 get_finance_history(int month, int cost_type) const { return finance_history[month][cost_type]; }

	// Adds to this month of a statistic.
	void book(sint64 amount, int cost_type);  // stops at the ends of 64 bits
	// The line statistic into which a convoy statistic goes; the convoy's
	// type must be one of its seven.
	static int line_cost_of(int convoi_cost);

	// Replaces the schedule by a new empty one of the line's type.
	void create_schedule();
	// Takes fpl over; the old schedule leaves the stops and is deleted. The
	// new stops are registered by renew_stops.
	void set_schedule(schedule_t* fpl);

	// ---- convoys ----
	void add_convoy(convoihandle_t cnv);
	void remove_convoy(convoihandle_t cnv);
	void set_withdraw(bool withdraw);
	void rebuild_goods_categories();
	void validate_freight();

	// ---- stops and months ----
	void register_stops(schedule_t const* fpl);
	void unregister_stops(schedule_t const* fpl);
	void unregister_stops();
	void renew_stops();  // only a line with convoys is registered
	void update_state_color();
	void new_month();

	void laden_abschliessen();
	void rdwr(loadsave_t* file);
	// A line reference in a savegame: its id, 16 bits from 88003 on.
	static void rdwr_line_handle(loadsave_t* file, linehandle_t& line);

private:
	void init(spieler_t* sp, linetype type);
	void set_convoy_count() { finance_history[0][LINE_CONVOIS] = line_convoys.get_count(); }
	void bind_loaded_handle(loadsave_t* file);
	void rdwr_statistics(loadsave_t* file);

	static karte_t* welt;

	schedule_t* fpl = nullptr;  // owned
	spieler_t* besitzer = nullptr;
	linetype type = line;
	bool withdraw = false;
	plainstring name;
	linehandle_t self;
	uint8 state_color = COLOR_NO_CONVOYS;
	vector_tpl<convoihandle_t> line_convoys;  // in the order they joined
	minivec_tpl<uint8> goods_catg_index;      // each category once
	sint64 finance_history[MAX_MONTHS][MAX_LINE_COST] = {};
};

#endif
