#ifndef KOLPLAN_H
#define KOLPLAN_H

#include "dataobj/block_pool.h"
#include "dataobj/koord.h"
#include "halthandle_t.h"
#include "koltypes.h"

class ding_t;
class fabrik_t;
class grund_t;
class karte_t;
class loadsave_t;

/**
 * One map square: its surface ground at index 0 and further grounds above
 * or below it in rising height, the stop whose tile it is and the stops that
 * cover it, nearest first. One ground is held without an array. The square
 * owns its grounds.
 */
class planquadrat_t
{
public:
	// The pool nodes of squares marked plain, and their rounded bytes.
	struct plain_count_t
	{
		size_t nodes = 0;
		size_t bytes = 0;
	};

	planquadrat_t();
	// Deletes the grounds, the last first. A whole map's squares are emptied
	// before the table goes: those are passed over without a call.
	~planquadrat_t()
	{
		if (data.one || haltlist) {
			release();
		}
	}

	planquadrat_t(planquadrat_t const&) = delete;
	planquadrat_t& operator=(planquadrat_t const&) = delete;

	// A map's squares are read all over at every step: their memory is
	// asked for in large pages before the squares are made.
	static void* operator new[](size_t bytes);
	static void operator delete[](void* p);
	// Empties the squares of a whole map in their order, as a map going
	// does; they stay to be deleted. The grounds lie apart from the table:
	// each is asked for some squares before its turn. The grounds of marked
	// squares are not read unless windows are open: the nodes that marked
	// counts are forgotten at once, and marked is emptied.
	static void release_all(planquadrat_t* squares, size_t count, plain_count_t& marked);
	// Debug and sanitizer builds check that a table taken again holds
	// nothing but squares as they are made; other builds trust release_all.
	static void check_emptied(planquadrat_t const* squares, size_t count);

	// ---- plain squares ----
	// A square whose one ground is plain land or water holding nothing but
	// trees and ground objects of the map's pool goes with the map by
	// counting its nodes back. A loaded square like that keeps a mark with
	// its count, so that the tear-down need not read the ground; the world
	// adds up the counts. Any change of the ground takes the mark off.
	// mark_if_plain marks the square when it is plain (after its ground is
	// finished), forget_plain takes a mark off.
	void mark_if_plain(plain_count_t& marked);
	void forget_plain(plain_count_t& marked)
	{
		if (plain_nodes != 0) {
			marked.nodes -= plain_nodes;
			marked.bytes -= plain_bytes;
			plain_nodes = 0;
			plain_bytes = 0;
		}
	}
	bool is_marked_plain() const { return plain_nodes != 0; }
	// Every mark of a map goes, as before its squares move.
	static void forget_all_plain(planquadrat_t* squares, size_t count, plain_count_t& marked);

	friend void swap(planquadrat_t& a, planquadrat_t& b);

	uint8 get_boden_count() const { return ground_size; }
	grund_t* get_kartenboden() const { return ground_size <= 1 ? data.one : data.some[0]; }
	// Below get_boden_count(); with one ground any index gives it.
	grund_t* get_boden_bei(unsigned idx) const { return ground_size <= 1 ? data.one : data.some[idx]; }
	grund_t* get_boden_in_hoehe(sint16 z) const;
	grund_t* find_ground_of_object(ding_t const* d) const;

	void kartenboden_setzen(grund_t* bd);         // bd becomes the surface ground
	void boden_ersetzen(grund_t* alt, grund_t* neu);  // neu takes alt's place and objects; alt is deleted
	// Adds a further ground. False when a ground of its height is there: the
	// square is unchanged and bd stays with the caller.
	bool boden_hinzufuegen(grund_t* bd);
	void boden_entfernen(grund_t* bd);            // takes a further ground out, not deleting it

	void check_season(long month);

	// After the world lowered or raised the square's corners: the surface
	// loses all but its ways, and turns into water below the water level
	// or into land above it.
	void after_lowering(karte_t* welt);
	void after_raising(karte_t* welt);

	halthandle_t get_halt() const { return halt; }
	void set_halt(halthandle_t h);
	halthandle_t const* get_haltlist() const { return haltlist; }
	uint8 get_haltlist_count() const { return haltlist_count; }
	// Adds a covering stop behind those not farther away (an entry of it is
	// taken out first); false when the square already lists 255 others.
	bool add_to_haltlist(halthandle_t h);
	// Drops the stop unless a square within the station coverage around
	// this one still belongs to it.
	void remove_from_haltlist(karte_t* welt, halthandle_t h);
	bool is_in_haltlist(halthandle_t h) const;

	// The square's grounds. A ground kind that cannot be read puts the
	// stream into its error state.
	void rdwr(karte_t* welt, loadsave_t* file, koord pos);

	// The object pass of the grounds from height hmin to hmax, at the screen
	// position of the square's tile: grounds below the surface, the surface
	// ground's objects (kept below the next higher ground), then the grounds
	// above it.
	void display_obj(sint16 xpos, sint16 ypos, sint16 raster_width, bool is_global, sint8 hmin, sint8 hmax) const;
	// The overlay pass: a factory's power state while the transformer tool
	// is selected, the covering stops, then every ground's own overlay.
	void display_overlay(sint16 xpos, sint16 ypos) const;

	// The colour that shows a factory's power state.
	static uint8 power_state_colour(fabrik_t const* fab);

private:
	void release();  // the grounds, the last first, and the stops' list
	void forget_own_plain();  // forget_plain with the world's count
	// The square as made: no grounds, no stops. Nothing of a ground is read
	// (they went before, or a marked square's go with the map).
	void clear();
	// Whether the marked square is plain with the nodes it was marked with.
	bool holds_marked_share() const;
	// The same while the whole map goes (see grund_t::release).
	void release(bool windows_open, block_pool_t::forget_tally_t& tally);
	// The surface after a terrain change: water below the water level when
	// lowered, land above it when raised.
	void change_surface_kind(karte_t* welt, bool lowered);
	// The text flag and every object of one ground, its ways with their
	// flags, go to another.
	static void move_text_and_objects(grund_t* from, grund_t* to);
	void display_power_state(grund_t* kb, sint16 xpos, sint16 ypos) const;
	void display_coverage(grund_t* kb, sint16 xpos, sint16 ypos) const;
	void halt_list_insert_at(halthandle_t h, uint8 pos);
	void halt_list_remove(halthandle_t h);
	// The ground of a savegame's kind code, read from the stream; null for a
	// kind that no class reads (the stream is then in its error state).
	static grund_t* create_ground(karte_t* welt, loadsave_t* file, koord pos, sint16 kind);
	// A square of land or water with at most trees, read whole from the read buffer;
	// false, nothing read, for any other or one across the block's end.
	bool take_plain_square(karte_t* welt, loadsave_t* file, koord pos);

	halthandle_t* haltlist;
	uint8 ground_size;
	uint8 haltlist_count;
	halthandle_t halt;
	uint8 plain_nodes;    // 0 unmarked; a mark counts the ground's node
	uint16 plain_bytes;
	union {
		grund_t* one;
		grund_t** some;
	} data;
};

#endif
