#ifndef KOLLINEMGMT_H
#define KOLLINEMGMT_H

#include "koltypes.h"
#include "linehandle_t.h"
#include "tpl/vector_tpl.h"

class karte_t;
class loadsave_t;
class schedule_t;
class spieler_t;

/**
 * A player's lines: the only place that makes and deletes kolline_t
 * objects. The list stays sorted by name (numbered names by their number),
 * and the whole list is one block of the player's savegame record.
 */
class kollinemgmt_t
{
public:
	enum { LINE_WINDOW_MAGIC = 108 };  // plus the player number

	explicit kollinemgmt_t(karte_t* welt);
	~kollinemgmt_t();  // deletes every line, from the last

	kollinemgmt_t(kollinemgmt_t const&) = delete;
	kollinemgmt_t& operator=(kollinemgmt_t const&) = delete;

	// A new line of sp, sorted into the list; type must be 1..8.
	linehandle_t create_line(int type, spieler_t* sp);
	// The same, holding a copy of fpl when one is given.
	linehandle_t create_line_with_schedule(int type, spieler_t* sp, schedule_t const* fpl);
	void append_line(linehandle_t line) { line_list.append(line); }
	// Removes and deletes the line (which must have no convoys); nothing for an unbound handle.
	void destroy_line(linehandle_t line);
	// The line's schedule was changed: its convoys take it over.
	void apply_line_change(linehandle_t line);

	// Opens (or raises) the player's line management window showing the line.
	void show_line_in_window(spieler_t* sp, linehandle_t line) const;

	void sort_lines_by_name();
	// Lines whose name sorts before b's, then by id; exposed for the windows' lists.
	static bool line_before(linehandle_t a, linehandle_t b);
	// The lines of one type (0: all) and those of type 0, in list order.
	void fill_line_list(int type, vector_tpl<linehandle_t>& list) const;

	uint32 get_line_count() const { return line_list.get_count(); }
	vector_tpl<linehandle_t> const& get_line_list() const { return line_list; }
	linehandle_t get_line_with_id_zero() const { return line_with_id_zero; }

	void new_month();
	void rotate90(sint16 y_size);
	void laden_abschliessen();
	// The "Linemanagement" block. A damaged block puts the stream into its
	// error state; the lines read before stay in the list.
	void rdwr(karte_t* welt, loadsave_t* file, spieler_t* sp);

private:
	bool read_lines(loadsave_t* file, spieler_t* sp);

	static karte_t* welt;

	vector_tpl<linehandle_t> line_list;
	linehandle_t line_with_id_zero;
};

#endif
