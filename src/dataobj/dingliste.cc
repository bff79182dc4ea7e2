/*
 * Keeps the objects of one square in a list ordered by priority, which is also the order they are
 * drawn in. A single object sits in obj.one with capacity 1, more of them in an array at obj.some,
 * which is why many methods treat capacity 1 apart. Adding finds the place by priority, then by
 * offsets for trees and pillars or by direction for vehicles, and updates the counts of trees and
 * pool nodes; uncount takes these back on removal. When a world goes, a list held wholly in the
 * pool is counted back at once instead of being taken apart.
 */
#include "dingliste.h"

#include <algorithm>
#include <cstring>

#include "../dings/baum.h"
#include "../dings/groundobj.h"
#include "../dings/wayobj.h"
#include "../dings/zeiger.h"
#include "../gui/kolwin.h"
#include "../kolmem.h"
#include "../kolworld.h"
#include "../kolgraph16_prims.h"
#include "../tpl/slist_tpl.h"
#include "../utils/kolassert.h"
#include "../utils/log.h"
#include "../vehicle/aircraft.h"
#include "../vehicle/vehikel_basis.h"
#include "block_pool.h"

namespace {

// Sixteen pointers of 8 bytes make 128 bytes, the largest node the pool serves; longer arrays come
// from the heap.
constexpr uint8 pooled_entries = 16;

// Lower priorities come first in a list.
struct priority_table_t
{
	uint8 p[256];

	constexpr priority_table_t() : p()
	{
		// A type not named below stays at 255 and so sorts behind the named ones.
		for (int i = 0; i < 256; i++) {
			p[i] = 255;
		}
		p[ding_t::way] = 0;
		for (int t : { 12, 13, 14, 21, 22, 23, 24, 31, 29, 30 }) {
			p[t] = 1;
		}
		p[ding_t::bruecke] = 2;
		p[ding_t::tunnel] = 2;
		p[6] = 3;
		p[ding_t::gebaeude] = 3;
		p[ding_t::field] = 3;
		p[ding_t::pumpe] = 4;
		p[ding_t::senke] = 4;
		p[ding_t::raucher] = 5;
		p[ding_t::signal] = 6;
		p[ding_t::roadsign] = 6;
		p[ding_t::pillar] = 7;
		p[ding_t::wayobj] = 8;
		p[ding_t::label] = 9;
		p[ding_t::baum] = 50;
		for (int t = 64; t <= 70; t++) {
			p[t] = 100;
		}
		p[ding_t::schiff] = 100;
		p[ding_t::aircraft] = 101;
		p[ding_t::movingobj] = 101;
		p[ding_t::leitung] = 150;
		p[3] = 200;
		p[ding_t::wolke] = 200;
		p[ding_t::async_wolke] = 200;
		p[ding_t::zeiger] = 254;
	}
};

constexpr priority_table_t priorities;

constexpr uint8 PRI_WAY = 0;
constexpr uint8 PRI_PILLAR = 7;
constexpr uint8 PRI_TREE = 50;
constexpr uint8 PRI_VEHICLE = 100;

bool is_local_marker(ding_t const* d)
{
	if (d->get_typ() != ding_t::zeiger) {
		return false;
	}
	// The type test above spares the other objects this slower cast.
	zeiger_t const* const z = dynamic_cast<zeiger_t const*>(d);
	return z && z->is_local();
}

// Tells the vehicles that belong to a convoy from other moving objects. delete_object relies on
// it, as it must not delete the former.
bool is_convoy_vehicle(ding_t const* d)
{
	int const t = d->get_typ();
	return d->is_moving() && t != ding_t::fussgaenger && t != ding_t::verkehr && t != ding_t::movingobj;
}

} // namespace

uint8 dingliste_t::get_priority(int typ)
{
	return priorities.p[typ & 0xFF];
}


bool dingliste_t::tree_before(ding_t const* a, ding_t const* b)
{
	// The smaller y offset comes first, and at equal y the larger x offset. Of two trees with y
	// offsets -4 and 2, dy is 6 for the one at -4, so it leads.
	sint8 const dy = (sint8)(b->get_yoff() - a->get_yoff());
	if (dy != 0) {
		return dy > 0;
	}
	sint8 const dx = (sint8)(a->get_xoff() - b->get_xoff());
	if (dx != 0) {
		return dx > 0;
	}
	// Equal offsets may show different places, which a turn of the map
	// takes apart: the place decides, so that four turns give the list back.
	baum_t const* const ta = dynamic_cast<baum_t const*>(a);
	baum_t const* const tb = dynamic_cast<baum_t const*>(b);
	return ta && tb && ta->place_before(*tb);
}


ding_t** dingliste_t::alloc_array(uint8 size)
{
	kol_assert(size > 1);
	size_t const bytes = size * sizeof(ding_t*);
	void* const block = size <= pooled_entries ? block_pool_t::map_objects().take_node(bytes) : xmalloc(bytes);
	return static_cast<ding_t**>(block);
}


void dingliste_t::free_array(ding_t** array, uint8 size)
{
	kol_assert(size > 1);
	// The size alone tells the pool from the heap, so it must be the capacity the array was taken
	// with.
	if (size <= pooled_entries) {
		block_pool_t::map_objects().give_back_node(size * sizeof(ding_t*), array);
	}
	else {
		xmalloc_free(array);
	}
}


void dingliste_t::make_empty()
{
	obj.one = nullptr;
	capacity = 0;
	top = 0;
	trees = 0;
	pool_nodes = 0;
}


dingliste_t::~dingliste_t()
{
	// Only the array is freed; the objects on the list are not deleted here.
	if (capacity > 1) {
		free_array(obj.some, capacity);
	}
	make_empty();
}


// Moves the list between its three forms: empty, one object in obj.one, or an array. Lowering the
// capacity below top would drop objects from the list, so callers shrink it only to the number
// still there.
void dingliste_t::set_capacity(uint16 new_cap)
{
	if (new_cap > max_capacity) {
		new_cap = max_capacity;
	}
	if (new_cap == 0) {
		if (capacity > 1) {
			free_array(obj.some, capacity);
		}
		make_empty();
	}
	else if (new_cap == 1) {
		if (capacity > 1) {
			kol_assert(top<2);
			// The object is fetched before its array is freed, and stored in obj.one after that.
			ding_t* const d = obj.some[0];
			free_array(obj.some, capacity);
			obj.one = d;
		}
	}
	else if (capacity <= 1) {
		kol_assert(top<=1);
		ding_t** const array = alloc_array((uint8)new_cap);
		// Slots from top upwards are kept null, as the removals do too.
		std::fill(array, array + new_cap, nullptr);
		if (capacity == 1) {
			array[0] = obj.one;
		}
		obj.some = array;
	}
	else {
		ding_t** const array = alloc_array((uint8)new_cap);
		std::fill(array, array + new_cap, nullptr);
		std::copy(obj.some, obj.some + std::min<uint16>(top, new_cap), array);
		free_array(obj.some, capacity);
		obj.some = array;
	}
	capacity = (uint8)new_cap;
}


bool dingliste_t::grow_capacity()
{
	// An empty list needs no array: intern_add puts the first object into obj.one. The capacity
	// then goes from 1 to 4 and on in steps of 4 up to max_capacity.
	if (capacity == 0) {
		return true;
	}
	if (capacity == 1) {
		set_capacity(4);
		return true;
	}
	if (capacity >= max_capacity) {
		return false;
	}
	// The sum is passed in 16 bits, so that set_capacity can limit it before it is narrowed to a
	// uint8.
	set_capacity((uint16)(capacity + 4));
	return true;
}


bool dingliste_t::make_room_for(ding_t const* d)
{
	if (grow_capacity()) {
		return true;
	}
	// In a full list a shared object may push out a local marker at the end. Markers differ
	// between the copies of a network game, so they must not decide whether a shared object finds
	// room. A new marker pushes out nothing.
	if (is_local_marker(d) || top == 0 || !is_local_marker(bei((uint8)(top - 1)))) {
		return false;
	}
	remove_top()->set_flag(ding_t::off_map);
	return true;
}


void dingliste_t::shrink_capacity(uint8 new_top)
{
	// Only arrays of more than 16 entries are given up, and the new capacity is exactly what is
	// left: 3 objects get an array of 3, one goes to obj.one and none empties the list.
	if (capacity > 16 && new_top <= 4) {
		set_capacity(new_top);
	}
}


bool dingliste_t::contains(ding_t const* d) const
{
	if (capacity == 1) {
		return obj.one == d;
	}
	for (uint8 i = 0; i < top; i++) {
		if (obj.some[i] == d) {
			return true;
		}
	}
	return false;
}


ding_t* dingliste_t::find_by_type(ding_t::typ t, uint8 start) const
{
	if (t == ding_t::baum && trees == 0) {
		return nullptr;  // the common case of the animals' moves: no object touched
	}
	if (capacity == 1) {
		return top && obj.one->get_typ() == t ? obj.one : nullptr;
	}
	for (uint8 i = start; i < top; i++) {
		if (obj.some[i]->get_typ() == t) {
			return obj.some[i];
		}
	}
	return nullptr;
}


ding_t* dingliste_t::find_power_object() const
{
	for (uint8 i = 0; i < top; i++) {
		ding_t* const d = bei(i);
		int const t = d->get_typ();
		if (t == ding_t::leitung || t == ding_t::pumpe || t == ding_t::senke) {
			return d;
		}
	}
	return nullptr;
}


ding_t* dingliste_t::find_convoy_vehicle() const
{
	// With capacity 1 there is an object in obj.one, since removing it sets the capacity to 0.
	// Alone on a square, only a ship or an aircraft is reported.
	if (capacity == 1) {
		int const t = obj.one->get_typ();
		return t == ding_t::schiff || t == ding_t::aircraft ? obj.one : nullptr;
	}
	for (uint8 i = 0; i < top; i++) {
		int const t = obj.some[i]->get_typ();
		// Relies on the vehicle types being numbered in one run from automobil to aircraft.
		if (t >= ding_t::automobil && t <= ding_t::aircraft) {
			return obj.some[i];
		}
	}
	return nullptr;
}


// Needs an array with a free slot, and leaves the counts of trees and pool nodes to the caller.
// Shifting starts at the top so that no entry is overwritten before it is moved.
void dingliste_t::intern_insert_at(ding_t* d, uint8 pos)
{
	for (uint8 i = top; i > pos; i--) {
		obj.some[i] = obj.some[i - 1];
	}
	obj.some[pos] = d;
	top++;
}


uint8 dingliste_t::get_shared_top() const
{
	uint8 n = top;
	// Local markers stand at the end of the list, so the search from the top can stop at the first
	// shared object.
	while (n > 0 && is_local_marker(bei((uint8)(n - 1)))) {
		n--;
	}
	return n;
}


bool dingliste_t::intern_add_moving(ding_t* d)
{
	// A vehicle goes before the local map pointers, so that it has the same
	// place in every copy of a network game.
	uint8 const shared = get_shared_top();
	// The range from s to before e will reach from the first moving object to the last; s still
	// equal to shared afterwards means there is none.
	uint8 s = shared;
	uint8 e = shared;
	for (uint8 i = 0; i < shared; i++) {
		if (obj.some[i]->is_moving()) {
			if (s == shared) {
				s = i;
			}
			e = (uint8)(i + 1);
		}
	}
	if (s == shared) {
		intern_insert_at(d, shared);
		return true;
	}
	uint8 const dir = ding_cast<vehikel_basis_t>(d)->get_fahrtrichtung();
	// Before the first vehicle in [s, e) whose direction matches, else at e.
	auto before_first = [&](auto matches) {
		for (uint8 i = s; i < e; i++) {
			vehikel_basis_t const* const v = ding_cast<vehikel_basis_t>(obj.some[i]);
			if (v && matches(v->get_fahrtrichtung())) {
				return i;
			}
		}
		return e;
	};
	uint8 at = e;
	ding_t const* const first = obj.some[0];
	if (s > 0 && first->get_typ() == ding_t::way && first->get_waytype() == road_wt) {
		// Directions 0 and 2 fall in group_e, 1 and 3 in group_n, 4 and 6 in group_s; 5, 7 and
		// those from 8 up take the last branch.
		bool const group_e = dir < 4 && (dir & 0xF9) == 0;
		bool const group_n = dir < 4 && !group_e;
		bool const group_s = dir == 4 || dir == 6;
		auto const has_ns = [](uint8 o) { return (o & 12) != 0; };
		// The place decides which vehicle is drawn over which, and so it depends on the side of
		// driving. On the right, a new vehicle with direction 2 goes before the first one that has
		// bit 1 or 2 set: among vehicles with directions 4 and 2 it lands between them.
		if (!ding_t::get_welt()->get_settings().is_drive_left()) {
			if (group_e) {
				at = before_first([](uint8 o) { return (o & 3) != 0; });
			}
			else if (group_n) {
				at = e;
			}
			else if (group_s) {
				at = s;
			}
			else {
				at = before_first([](uint8 o) { return (o & 12) == 0; });
			}
		}
		else {
			if (group_e) {
				at = s;
			}
			else if (group_n || group_s) {
				at = before_first(has_ns);
			}
			else {
				at = e;
			}
		}
	}
	else {
		// Off the roads two groups are enough: directions 0, 2, 4 and 6 go before the other moving
		// objects, the rest behind them.
		at = (dir & ~6) == 0 ? s : e;
	}
	intern_insert_at(d, at);
	return true;
}


bool dingliste_t::add(ding_t* d)
{
	return add_of_type(d, d->get_typ());
}


bool dingliste_t::add_of_type(ding_t* d, int typ)
{
	if (!intern_add(d, typ)) {
		return false;
	}
	// The mark records what was counted for this object. uncount goes by the mark and not by the
	// type, so the counts stay in step without a virtual call.
	d->counted_tree = typ == ding_t::baum;
	trees = (uint8)(trees + (d->counted_tree ? 1 : 0));
	pool_nodes = (uint8)(pool_nodes + (d->pool_node ? 1 : 0));
	return true;
}


bool dingliste_t::add_as_saved(ding_t* d, int typ)
{
	// Any order of the vehicles on a square is one adding could have made,
	// and the saved one is the running world's: a vehicle read goes behind
	// the vehicles read before it instead of where its direction sorts it.
	if (get_priority(typ) != PRI_VEHICLE || capacity < 2) {
		return add_of_type(d, typ);
	}
	// Ends up one past the last moving object, or 0 when there is none and the usual order
	// applies.
	uint8 behind_last = 0;
	for (uint8 i = 0; i < top; i++) {
		if (obj.some[i]->is_moving()) {
			behind_last = (uint8)(i + 1);
		}
	}
	if (behind_last == 0) {
		return add_of_type(d, typ);
	}
	if (top >= capacity && !grow_capacity()) {
		return false;
	}
	intern_insert_at(d, behind_last);
	d->counted_tree = false;
	return true;
}


bool dingliste_t::add_tree(ding_t* d)
{
	// The short way needs an array with a free slot and nothing but trees in it; top equal to
	// trees proves the latter.
	if (capacity < 2 || top >= capacity || top != trees) {
		return add_of_type(d, ding_t::baum);
	}
	// Among trees only, the place follows from the offsets: no object is
	// asked its type.
	uint8 i = 0;
	// At an equal place the new tree goes behind the one already there.
	while (i < top && !tree_before(d, obj.some[i])) {
		i++;
	}
	intern_insert_at(d, i);
	d->counted_tree = true;
	trees++;
	pool_nodes = (uint8)(pool_nodes + (d->pool_node ? 1 : 0));
	return true;
}


// Puts the object in its place and leaves the counts to the caller. False means that the list is
// full and the object is not on it.
bool dingliste_t::intern_add(ding_t* d, int typ)
{
	if (capacity == 0) {
		obj.one = d;
		top = 1;
		capacity = 1;
		return true;
	}
	if (top >= capacity && !make_room_for(d)) {
		if (is_local_marker(d)) {
			// On no list: its tool's deletion of it need not search the map.
			d->set_flag(ding_t::off_map);
		}
		return false;
	}
	// An array outlives its last object, so a list can be empty with a capacity above 1.
	if (top == 0) {
		obj.some[0] = d;
		top = 1;
		return true;
	}
	uint8 const p = get_priority(typ);
	if (p == PRI_VEHICLE) {
		return intern_add_moving(d);
	}
	if (typ == ding_t::zeiger && is_local_marker(d)) {
		// Behind everything, a computer player's marker too.
		intern_insert_at(d, top);
		return true;
	}
	if (p == PRI_WAY) {
		ding_t const* const first = obj.some[0];
		// Two ways on a square stand by rising way type: the new one goes behind the first only if
		// the first has the smaller type.
		bool const behind = first->get_typ() == ding_t::way && first->get_waytype() < d->get_waytype();
		intern_insert_at(d, behind ? 1 : 0);
		return true;
	}
	// Stops at the first object of the same or a higher priority, so a newcomer stands before
	// older ones of its own priority. Trees and pillars then move on by their offsets.
	uint8 i = 0;
	while (i < top && get_priority(obj.some[i]->get_typ()) < p) {
		i++;
	}
	if (i == top) {
		intern_insert_at(d, top);
		return true;
	}
	if (p == PRI_TREE) {
		while (i < top && obj.some[i]->get_typ() == ding_t::baum && !tree_before(d, obj.some[i])) {
			i++;
		}
	}
	else if (p == PRI_PILLAR) {
		// Pillars stand by falling y offset: between pillars at 0 and -16, a new one at -8 passes
		// the first and stops before the second.
		while (i < top && obj.some[i]->get_typ() == ding_t::pillar && obj.some[i]->get_yoff() >= d->get_yoff()) {
			i++;
		}
	}
	intern_insert_at(d, i);
	return true;
}


bool dingliste_t::remove(ding_t const* d)
{
	if (capacity == 0) {
		return false;
	}
	if (capacity == 1) {
		// The single object is compared first, as make_empty would otherwise drop one that was not
		// meant.
		if (obj.one != d) {
			return false;
		}
		make_empty();
		return true;
	}
	// Most often the last: a list emptied from the top.
	if (top > 0 && obj.some[top - 1] == d) {
		remove_top();
		return true;
	}
	for (uint8 i = 0; i < top; i++) {
		if (obj.some[i] == d) {
			for (uint8 j = i; j + 1 < top; j++) {
				obj.some[j] = obj.some[j + 1];
			}
			top--;
			obj.some[top] = nullptr;
			uncount(d);
			return true;
		}
	}
	return false;
}


// Hands the last object over without deleting it; null for an empty list. An array is kept even
// when this empties it.
ding_t* dingliste_t::remove_top()
{
	if (top == 0) {
		return nullptr;
	}
	if (capacity == 1) {
		ding_t* const d = obj.one;
		make_empty();
		return d;
	}
	top--;
	ding_t* const d = obj.some[top];
	obj.some[top] = nullptr;
	uncount(d);
	return d;
}


void dingliste_t::delete_object(ding_t* d, spieler_t* sp)
{
	if (is_convoy_vehicle(d)) {
		// Its convoy keeps it; it only leaves the tile.
		ding_cast<vehikel_basis_t>(d)->verlasse_feld();
		remove(d);
		return;
	}
	// The object leaves the list first, then cleans up after itself in entferne while it is still
	// whole. The off_map flag is set before the destructor runs, so it is there for the destructor
	// to see.
	remove(d);
	d->entferne(sp);
	d->set_flag(ding_t::off_map);
	// A map pointer is only taken off the square; deleting it is left to its tool.
	if (d->get_typ() != ding_t::zeiger) {
		delete d;
	}
}


bool dingliste_t::delete_all(spieler_t* sp, uint8 start)
{
	// Objects below start stay; false means there was nothing to delete.
	if (start >= top) {
		return false;
	}
	// Each object leaves the list before anything else happens to it, so a
	// destructor or a vehicle leaving its tile never finds it here.
	while (top > start) {
		delete_object(bei((uint8)(top - 1)), sp);
	}
	shrink_capacity(top);
	return true;
}


void dingliste_t::uncount(ding_t const* d)
{
	trees = (uint8)(trees - (d->counted_tree ? 1 : 0));
	pool_nodes = (uint8)(pool_nodes - (d->pool_node ? 1 : 0));
}


// For a list that goes with its whole world: no destructor runs, the nodes are just counted back.
// On false the list is unchanged and the caller has to take it apart in the usual way.
bool dingliste_t::drop_with_map(bool windows_open)
{
	block_pool_t::forget_tally_t tally;
	if (!count_back_with_map(windows_open, tally)) {
		return false;
	}
	block_pool_t::map_objects().forget_nodes(tally);
	make_empty();
	return true;
}


bool dingliste_t::count_back_with_map(bool windows_open, block_pool_t::forget_tally_t& tally) const
{
	// Fails when an object lies outside the pool, as top then exceeds pool_nodes, or when the
	// array came from the heap. The test comes before any window is closed or anything is tallied.
	if (top != pool_nodes || capacity > pooled_entries) {
		return false;
	}
	// A single object is treated as an array of one, so the loop below serves both forms.
	ding_t* const* const all = capacity == 1 ? &obj.one : obj.some;
	if (windows_open) {
		// An object's window goes with it; its magic needs only the address.
		for (uint8 i = top; i-- > 0;) {
			win_close_magic(win_magic_of(all[i]));
		}
	}
	if (top > 0) {
		static_assert(sizeof(groundobj_t) == sizeof(baum_t), "ground objects are counted back as trees");
		tally.add(sizeof(baum_t), top);
	}
	// The array is a pool node of its own and counts with its capacity, not with top: three trees
	// in an array of 4 give three tree nodes and one node of 32 bytes with 8-byte pointers.
	if (capacity > 1) {
		tally.add(capacity * sizeof(ding_t*), 1);
	}
	return true;
}


// Adds up what count_back_with_map would tally, but as one number of nodes and their rounded
// bytes, the form that forget_counted of the pool takes. The sizes must be rounded here as the
// pool rounds them, or its live bytes would not come out even.
bool dingliste_t::add_pool_share(size_t& nodes, size_t& bytes) const
{
	if (top != pool_nodes || capacity > pooled_entries) {
		return false;
	}
	nodes += top;
	bytes += top * freelist_t::rounded_size(sizeof(baum_t));
	if (capacity > 1) {
		nodes++;
		bytes += freelist_t::rounded_size(capacity * sizeof(ding_t*));
	}
	return true;
}


char const* dingliste_t::check_removal(spieler_t const* sp, uint8 start) const
{
	// A tool's preview, even one drawn in its player's colour, stands in
	// one copy alone and never keeps a player from clearing the square.
	uint8 const shared = get_shared_top();
	for (uint8 i = start; i < shared; i++) {
		if (char const* const msg = bei(i)->ist_entfernbar(sp)) {
			return msg;
		}
	}
	return nullptr;
}


void dingliste_t::sort_trees(uint8 start, uint8 count)
{
	// A range reaching past top is left alone, and a single object needs no sorting.
	if (capacity < 2 || top < start + count) {
		return;
	}
	// Trees at one place keep their order through any number of turns.
	std::stable_sort(obj.some + start, obj.some + start + count, tree_before);
}


void dingliste_t::calc_images()
{
	if (top == 0) {
		return;  // most grounds: no pass to open and close
	}
	wayobj_t::image_pass_t const pass;  // a way object without its way leaves the list afterwards
	for (uint8 i = 0; i < top; i++) {
		bei(i)->calc_bild();
	}
}


// The casts test no type, so this may be called only for a list that holds nothing but trees.
bool dingliste_t::finish_tree_objects()
{
	if (capacity == 1) {
		static_cast<baum_t*>(obj.one)->finish_after_loading();
		return true;
	}
	for (uint8 i = 0; i < top; i++) {
		static_cast<baum_t*>(obj.some[i])->finish_after_loading();
	}
	return true;
}


bool dingliste_t::only_placed_trees_and_ground_objects() const
{
	for (uint8 i = 0; i < top; i++) {
		ding_t const* const d = bei(i);
		ding_t::typ const t = d->get_typ();
		// A tree fails as long as its x offset is still place_free; any other object fails unless
		// it is a ground object. An empty list passes.
		if (t == ding_t::baum ? d->get_xoff() == baum_t::place_free : t != ding_t::groundobj) {
			return false;
		}
	}
	return true;
}


void dingliste_t::check_season(long month)
{
	// The objects are collected first, because deleting one takes it out of the list and would
	// shift the entries under the loop.
	slist_tpl<ding_t*> to_remove;
	for (uint8 i = 0; i < top; i++) {
		ding_t* const d = bei(i);
		if (!d->check_season(month)) {
			to_remove.insert(d);
		}
	}
	// Last collected first; each destructor takes its object out of the list.
	for (ding_t* const d : to_remove) {
		delete d;
	}
}


// Draws from start up to the first moving object and returns its index, from which the vehicles
// can be drawn next; top means that nothing is left.
uint8 dingliste_t::display_dinge_bg(sint16 xpos, sint16 ypos, uint8 start) const
{
	if (start >= top) {
		return start;
	}
	if (capacity == 1) {
		if (obj.one->is_moving()) {
			return 0;
		}
		obj.one->display(xpos, ypos);
		return 1;
	}
	for (uint8 i = start; i < top; i++) {
		if (obj.some[i]->is_moving()) {
			return i;
		}
		obj.some[i]->display(xpos, ypos);
	}
	return top;
}


namespace {

// Draws one vehicle and tells whether the caller may go on to the next object. On the vehicles'
// own tile an object that is no vehicle ends the run; for a neighbouring tile it is passed over.
bool local_display_dinge_vh(ding_t const* d, sint16 xpos, sint16 ypos, ribi_t::ribi dirs, bool ontile)
{
	vehikel_basis_t const* const v = ding_cast<vehikel_basis_t>(d);
	// An aircraft in flight (its shadow) is drawn only on its own tile.
	bool const in_flight = d->get_typ() == ding_t::aircraft && !static_cast<aircraft_t const*>(d)->is_on_ground();
	if (!v || (!ontile && in_flight)) {
		return !ontile;
	}
	ribi_t::ribi const dir = v->get_fahrtrichtung();
	ribi_t::ribi const back = ribi_t::rueckwaerts(dir);
	// For a neighbouring tile a vehicle is drawn only if its direction or the reverse covers all
	// of dirs: with dirs north, one heading south still counts, as its reverse is north. Aircraft
	// on the ground are drawn whatever their direction.
	if (ontile || (dir & dirs) == dirs || (back & dirs) == dirs || d->get_typ() == ding_t::aircraft) {
		int mask = (dir | back) & dirs;
		if (ontile || dirs == ribi_t::north || dirs == ribi_t::west) {
			mask |= 16;
		}
		activate_clip_lines(mask);
		d->display(xpos, ypos);
	}
	return true;
}

} // namespace

uint8 dingliste_t::display_dinge_vh(sint16 xpos, sint16 ypos, uint8 start, ribi_t::ribi dirs, bool ontile) const
{
	if (start >= top) {
		return start;
	}
	if (capacity == 1) {
		return local_display_dinge_vh(obj.one, xpos, ypos, dirs, ontile) ? 1 : 0;
	}
	uint8 i = start;
	for (; i < top; i++) {
		if (!local_display_dinge_vh(obj.some[i], xpos, ypos, dirs, ontile)) {
			break;
		}
	}
	// The vehicles each set a clip mask of their own, so a common one is set again for what is
	// drawn next.
	activate_clip_lines(15);
	return i > start ? i : (uint8)(start + 1);
}


void dingliste_t::display_dinge_fg(sint16 xpos, sint16 ypos, uint8 start, bool is_global) const
{
	if (capacity == 0) {
		return;
	}
	if (capacity == 1) {
		if (start == 0) {
			obj.one->display(xpos, ypos);
		}
		// The after-image and the flag are due even if an earlier pass has drawn the object, so
		// they do not depend on start.
		obj.one->display_after_image(xpos, ypos, is_global);
		if (is_global) {
			obj.one->clear_flag(ding_t::dirty);
		}
		return;
	}
	for (uint8 i = start; i < top; i++) {
		obj.some[i]->display(xpos, ypos);
	}
	// A second pass, so that after-images lie over all the images drawn above. It covers the whole
	// list and not just the part from start, since the objects before start need their after-image
	// and a cleared dirty flag too.
	for (uint8 i = top; i-- > 0;) {
		obj.some[i]->display_after_image(xpos, ypos, is_global);
		if (is_global) {
			obj.some[i]->clear_flag(ding_t::dirty);
		}
	}
}


void dingliste_t::display_dinge_fg_simple(sint16 xpos, sint16 ypos, uint8 start, bool is_global) const
{
	// A single object that was drawn already gets nothing more here, neither an after-image nor a
	// cleared flag; otherwise this is the full foreground pass.
	if (capacity == 1 && start != 0) {
		return;
	}
	display_dinge_fg(xpos, ypos, start, is_global);
}


void dingliste_t::dump() const
{
	char const* const who = "dingliste_t::dump()";
	if (top == 0) {
		return;  // also an emptied array
	}
	if (capacity == 1) {
		program_log->message(who, "one object '%s' owned by sp %p", obj.one->get_name(), (void*)obj.one->get_besitzer());
		return;
	}
	program_log->message(who, "%i objects", top);
	for (uint8 i = 0; i < top; i++) {
		program_log->message(obj.some[i]->get_name(), "at %i owned by sp %p", i, (void*)obj.some[i]->get_besitzer());
	}
}
