#ifndef DATAOBJ_SCHEDULE_H
#define DATAOBJ_SCHEDULE_H

#include "../boden/wege/waytype.h"
#include "../koltypes.h"
#include "../halthandle_t.h"
#include "../tpl/minivec_tpl.h"
#include "../tpl/vector_tpl.h"
#include "linieneintrag.h"

class cbuffer_t;
class grund_t;
class karte_t;
class loadsave_t;
class spieler_t;

/**
 * The timetable of a convoy or a line: a cyclic list of entries and the
 * index of the entry driven to now. One kind per way type decides which
 * grounds may be entered. Schedules travel as text inside tool parameters,
 * so over the network: the reader trusts nothing of it.
 */
class schedule_t
{
public:
	static constexpr uint8 max_entries = 254;  // what append, insert, the text and the record admit

	// The schedule types; also the line types. 0 stands for all in filters.
	enum fahrplan_type {
		fahrplan = 0, autofahrplan = 1, zugfahrplan = 2, schifffahrplan = 3, airfahrplan = 4,
		monorailfahrplan = 5, tramfahrplan = 6, maglevfahrplan = 7, narrowgaugefahrplan = 8
	};

	schedule_t() : abgeschlossen(false), aktuell(0) {}
	virtual ~schedule_t() = default;

	schedule_t(schedule_t const&) = delete;
	schedule_t& operator=(schedule_t const&) = delete;

	virtual char const* fehlermeldung() const = 0;          // key of the refusal of a ground
	virtual uint8 get_type() const = 0;                     // 1 road .. 8 narrow gauge
	virtual waytype_t get_waytype() const = 0;
	virtual bool is_stop_allowed(grund_t const* gr) const;  // whether an entry may name this ground
	virtual schedule_t* copy() const = 0;                   // a new schedule of this kind, same content

	uint8 get_count() const { return eintrag.get_count(); }
	bool empty() const { return eintrag.empty(); }
	linieneintrag_t const& operator[](uint8 i) const { return eintrag[i]; }
	// Entry i now leads to pos; nothing for an index beyond the entries.
	void set_entry_pos(uint8 i, koord3d pos)
	{
		if (i < eintrag.get_count()) {
			eintrag[i].pos = pos;
		}
	}

	// The loading and waiting limits of entry i; nothing for an index beyond the entries.
	void set_entry_load(uint8 i, uint8 minimum_load)
	{
		if (i < eintrag.get_count()) {
			eintrag[i].minimum_load = minimum_load;
		}
	}
	void set_entry_wait(uint8 i, sint8 wait_shift)
	{
		if (i < eintrag.get_count()) {
			eintrag[i].wait_shift = wait_shift;
		}
	}

	uint8 get_aktuell() const { return aktuell; }
	// The entry at the current index, or an entry at koord3d::invalid when
	// the index names none.
	linieneintrag_t const& get_current_eintrag() const;

	bool ist_abgeschlossen() const { return abgeschlossen; }
	void eingabe_beginnen() { abgeschlossen = false; }
	void eingabe_abschliessen() { abgeschlossen = true; }

	void set_aktuell(uint8 n) { aktuell = n; make_aktuell_valid(); }
	void make_aktuell_valid();  // into 0..count-1, 0 when empty
	void advance();             // to the next entry, cyclic

	// Adds an entry for the ground at the end (append) or before the current
	// one (insert); refused with a timed news when the schedule is full or
	// the ground may not be entered.
	bool append(grund_t const* gr, uint8 minimum_load = 0, sint8 wait_shift = 0);
	bool insert(grund_t const* gr, uint8 minimum_load = 0, sint8 wait_shift = 0);

	bool remove_current_entry();    // false when the current index names no entry
	void remove_repeated_entries(); // also entries at koord3d::invalid
	void append_reverse_stops();    // P,Q,R becomes P,Q,R,Q for 2..126 entries

	void copy_to(schedule_t const* src);  // this one becomes a copy of src (not null)
	void rotate90(sint16 y_size);

	// The same entries in the same order once entries on depots are left out.
	bool equals_ignoring_depots(karte_t const* welt, schedule_t const* other) const;

	// Whether both call at the same stops that sp may use, in any order.
	bool serves_same_halts(karte_t const* welt, schedule_t const* other, spieler_t const* sp) const;

	// The text form "aktuell|type|x,y,z,load,shift|...". Reading refuses a
	// text of another kind, a malformed or incomplete one, more than 254
	// entries, and positions off the world's map; a refused text leaves the
	// schedule as it was.
	void sprintf_schedule(cbuffer_t& buf) const;
	bool sscanf_schedule(karte_t const* welt, char const* text);

	// A damaged record puts the stream into its error state and leaves the
	// schedule empty.
	void rdwr(loadsave_t* file);

protected:
	// A new schedule of the kind K holding a copy of s.
	template<class K> static schedule_t* copy_of(K const* s)
	{
		K* const c = new K();
		c->copy_to(s);
		return c;
	}

	// The record, then without repeated entries when loading.
	void read_from(loadsave_t* file);

	// Appends without any check, growing the storage by step places.
	void append_entry(linieneintrag_t const& entry, uint8 step) { eintrag.append(entry, step); }

private:
	// The usable stops of the entries, by ascending id, each once.
	void collect_halts(karte_t const* welt, spieler_t const* sp, vector_tpl<halthandle_t>& halts) const;

	// Null when an entry may be added for the ground, else the refusal.
	char const* refusal_for(grund_t const* gr) const;
	void clear_entries();

	minivec_tpl<linieneintrag_t> eintrag;
	bool abgeschlossen;
	uint8 aktuell;
};

#endif
