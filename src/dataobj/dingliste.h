#ifndef DATAOBJ_DINGLISTE_H
#define DATAOBJ_DINGLISTE_H

#include "../koldings.h"
#include "../koltypes.h"
#include "block_pool.h"
#include "koord3d.h"
#include "ribi.h"

class baum_t;
class karte_t;
class loadsave_t;
class spieler_t;

/**
 * The objects on one ground, in drawing order: sorted by a fixed priority
 * per type code, with rules of their own for ways, trees, pillars and
 * vehicles. An empty list is one pointer and two bytes; one object needs no
 * array; arrays of up to 16 entries come from the node pool. At most 254
 * objects. The list deletes objects only in delete_all and check_season.
 */
class dingliste_t
{
public:
	static constexpr uint8 max_capacity = 254;

	dingliste_t() : capacity(0), top(0), trees(0), pool_nodes(0) { obj.one = nullptr; }
	~dingliste_t();  // frees the array; the objects are neither deleted nor told

	dingliste_t(dingliste_t const&) = delete;
	dingliste_t& operator=(dingliste_t const&) = delete;

	uint8 get_top() const { return top; }
	// The objects that every copy of a network game holds alike: the local
	// map pointers (zeiger_t::is_local), which one copy alone shows, always
	// lie behind them and are left out. The simulation and the tools decide
	// by this count; below it every copy has the same object at each place.
	uint8 get_shared_top() const;
	uint8 get_capacity() const { return capacity; }

	// Null at or past top. Asked at every hop for a ground's ways, so inline.
	ding_t* bei(uint8 n) const
	{
		if (n >= top) {
			return nullptr;
		}
		return capacity == 1 ? obj.one : obj.some[n];
	}
	bool contains(ding_t const* d) const;
	ding_t* find_by_type(ding_t::typ t, uint8 start) const;
	// Whether a tree is among the objects, without touching any of them.
	bool holds_tree() const { return trees != 0; }
	// Asks the memory for what a visit of every object reads, in two calls a
	// while apart: first the array (or the one object), then the array's
	// objects. Only a hint: nothing changes.
	void prefetch_head() const
	{
		if (capacity == 1) {
			prefetch_object(obj.one);
		}
		else if (capacity > 1) {
			__builtin_prefetch(obj.some);
		}
	}
	void prefetch_objects() const
	{
		for (uint8 i = 0; capacity > 1 && i < top; i++) {
			prefetch_object(obj.some[i]);
		}
	}
	ding_t* find_power_object() const;   // a power line, feed or consumer
	ding_t* find_convoy_vehicle() const; // a vehicle that belongs to a convoy

	// Inserts at the sorted place; false when the list is full.
	bool add(ding_t* d);
	bool remove(ding_t const* d);  // the array stays allocated
	ding_t* remove_top();          // null on an empty list

	// Removes and deletes everything from start on, the last first; convoy
	// vehicles only leave the tile and the map cursor stays alive. True when
	// anything was removed.
	bool delete_all(spieler_t* sp, uint8 start);
	// While the whole map goes: a list that is empty or holds trees and
	// ground objects of the map's pool only, in no array or a pooled one, is
	// emptied without a visit to any of them (with windows open, theirs are
	// closed). False, and nothing done, for any other list.
	bool drop_with_map(bool windows_open);
	// The same for a list whose memory goes with the map unvisited: the
	// list is left as it stands, so no line of it is written back.
	bool count_back_with_map(bool windows_open, block_pool_t::forget_tally_t& tally) const;
	// For such a list, the pool nodes it holds and their rounded bytes are
	// added to nodes and bytes; false, nothing added, for any other list.
	bool add_pool_share(size_t& nodes, size_t& bytes) const;
	// Null when the player may remove everything from start on, else the
	// first refusal.
	char const* check_removal(spieler_t const* sp, uint8 start) const;
	// Sorts count trees from start by the tree order.
	void sort_trees(uint8 start, uint8 count);

	void calc_images();
	// After a load, a list of trees only: each tree finishes and takes its
	// image in one visit, as none of them reads another. False, nothing
	// done, for any other list.
	// Most lists are empty or hold other things: those are answered here.
	bool finish_trees_after_loading() { return trees == top && (top == 0 || finish_tree_objects()); }
	// Empty, or trees whose places in the square are chosen already and
	// ground objects: a list whose finishing reads only its own square.
	bool finishes_on_its_own() const { return top == 0 || only_placed_trees_and_ground_objects(); }
	void check_season(long month);  // deletes what does not survive the month

	// The drawing passes of a ground, in this order.
	uint8 display_dinge_bg(sint16 xpos, sint16 ypos, uint8 start) const;
	uint8 display_dinge_vh(sint16 xpos, sint16 ypos, uint8 start, ribi_t::ribi dirs, bool ontile) const;
	void display_dinge_fg(sint16 xpos, sint16 ypos, uint8 start, bool is_global) const;
	void display_dinge_fg_simple(sint16 xpos, sint16 ypos, uint8 start, bool is_global) const;

	void dump() const;

	// The record of the list of the ground at pos. Loading adds to what the
	// list holds (the ground's ways). A code that cannot be read puts the
	// stream into its error state.
	void rdwr(karte_t* welt, loadsave_t* file, koord3d const& pos);

	// The tree order: true when a goes before b.
	static bool tree_before(ding_t const* a, ding_t const* b);
	static uint8 get_priority(int typ);

	// The object that a savegame's code stands for, read from the stream, or
	// null: for codes read and thrown away (the stream stays in step) and for
	// codes no class reads (the stream is put into its error state).
	static ding_t* create_from_savegame(karte_t* welt, loadsave_t* file, ding_t::typ typ, koord3d const& pos);
	// Whether the object goes into the list's record.
	static bool is_written(ding_t const* d, loadsave_t const* file);

	// A record from 111001 on (count and objects) of trees only, each lying
	// whole in the readable bytes at b: its length, else 0.
	static uint32 tree_list_length(uint8 const* b, uint32 readable);
	// Loads such a record as rdwr() would, from the bytes alone.
	void load_trees(karte_t* welt, uint8 const* b, uint32 readable, koord3d const& pos);

private:
	bool finish_tree_objects();  // finish_trees_after_loading for a list of trees only, not empty
	bool only_placed_trees_and_ground_objects() const;  // finishes_on_its_own for a list not empty
	// Objects are packed without alignment: the smallest may span two lines.
	static void prefetch_object(ding_t const* d)
	{
		__builtin_prefetch(d);
		__builtin_prefetch((char const*)d + sizeof(ding_t) - 1);
	}

	bool grow_capacity();
	// Room for d on a list that cannot grow: a local map pointer at the end
	// gives way (off the map; its owner keeps it) to any object that every
	// copy of a network game adds, so all copies refuse or take it alike.
	bool make_room_for(ding_t const* d);
	void set_capacity(uint16 new_cap);
	void shrink_capacity(uint8 new_top);
	void intern_insert_at(ding_t* d, uint8 pos);
	bool intern_add_moving(ding_t* d);
	bool add_of_type(ding_t* d, int typ);  // add() of an object whose type is known
	bool intern_add(ding_t* d, int typ);   // add() without the tree count
	bool add_as_saved(ding_t* d, int typ);  // add_of_type() keeping the read order of vehicles
	bool add_tree(ding_t* d);               // add_of_type() of a tree
	// A tree of an unknown kind gets a kind of the climate at its height, or
	// is deleted (null).
	static ding_t* restore_tree(karte_t* welt, baum_t* tree, koord3d const& pos);
	void delete_object(ding_t* d, spieler_t* sp);
	void uncount(ding_t const* d);  // the tree counts without d
	void make_empty();              // forgets the array, if any, and every object
	void save(loadsave_t* file, koord3d const& pos);
	void load(karte_t* welt, loadsave_t* file, koord3d const& pos);

	static ding_t** alloc_array(uint8 size);
	static void free_array(ding_t** array, uint8 size);

	union {
		ding_t* one;
		ding_t** some;
	} obj;
	uint8 capacity;  // 0 empty, 1 single object, else the array size
	uint8 top;
	uint8 trees;       // how many of the objects are trees
	uint8 pool_nodes;  // how many objects go with the map uncounted (pool_node)
};

#endif
