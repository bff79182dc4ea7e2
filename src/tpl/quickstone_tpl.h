#ifndef TPL_QUICKSTONE_TPL_H
#define TPL_QUICKSTONE_TPL_H

#include "../koltypes.h"
#include "../utils/kolassert.h"
#include "../utils/log.h"

/**
 * A handle: a 16-bit id into one table of object pointers per type T. An
 * object clears its slot when it is deleted, and every handle with its id
 * then reads unbound instead of pointing at freed memory. Ids are handed out
 * next-fit, so a freed id comes back only after the search wraps around; the
 * order is exact, as network checklists compare it. Id 0 is never bound.
 *
 * Ids also come from savegames and network commands: a handle whose id lies
 * at or beyond the table (set_id, or a table reset smaller) reads unbound
 * until an object is bound to that id; no access reads past the table.
 */
template<class T> class quickstone_tpl
{
public:
	static constexpr uint16 max_size = 65535;  // ids 1..65534

	// Drops every binding and gives the table n empty slots; next id 1.
	static void init(uint16 n)
	{
		delete[] data;
		data = n ? new T*[n]() : nullptr;
		size = n;
		next = 1;
	}

	static uint16 get_size() { return size; }
	static uint16 get_next_check() { return next; }  // compared between network peers

	// True only when the table is at its largest size and ids 1..65534 are taken.
	static bool is_exhausted()
	{
		if (size < max_size) {
			return false;
		}
		for (uint16 i = 1; i < max_size; i++) {
			if (!data[i]) {
				return false;
			}
		}
		return true;
	}

	// The next free id from next on, wrapping around to 1; grows when none is free.
	static uint16 find_next()
	{
		for (uint32 i = next; i < size; i++) {
			if (!data[i]) {
				next = (uint16)(i + 1);
				return (uint16)i;
			}
		}
		for (uint32 i = 1; i < size; i++) {
			if (!data[i]) {
				next = (uint16)(i + 1);
				return (uint16)i;
			}
		}
		return enlarge();
	}

	// Doubles the table (to 65535 at most) and yields the first new id.
	static uint16 enlarge()
	{
		// A table without slots (before init) would hand out id 0 or never
		// grow: binding needs init first.
		kol_assert(size>0);
		if (size == max_size) {
			program_log->fatal("quickstone<T>::find_next()", "no free index found (size=%i)", size);
		}
		uint16 const old_size = size;
		uint16 const new_size = old_size >= 0x8000 ? max_size : (uint16)(old_size * 2);
		T** const table = new T*[new_size]();
		for (uint16 i = 0; i < old_size; i++) {
			table[i] = data[i];
		}
		delete[] data;
		data = table;
		next = (uint16)(old_size + 1);
		size = new_size;
		return old_size;
	}

	quickstone_tpl() : index(0) {}

	// Binds p to the next free id; null gives the unbound handle.
	explicit quickstone_tpl(T* p) : index(0)
	{
		if (p) {
			index = find_next();
			data[index] = p;
		}
	}

	// Binds p to the id it was saved with, growing the table as needed.
	quickstone_tpl(T* p, uint16 id) : index(0)
	{
		char const* const who = "quickstone<T>::quickstone_tpl(T*,uint16)";
		if (!p) {
			if (id != 0) {
				program_log->fatal(who, "wants to assign null pointer to non-null index");
			}
			kol_assert(id==0);
			return;
		}
		if (id == 0) {
			program_log->fatal(who, "wants to assign non-null pointer to null index");
		}
		while (id >= size) {
			enlarge();
		}
		if (data[id] && data[id] != p) {
			program_log->fatal(who, "slot (%d) already taken", id);
		}
		index = id;
		data[id] = p;
	}

	// Binds p to the highest free id (lines read without an id).
	quickstone_tpl(T* p, bool) : index(0)
	{
		if (bind_from_top(p)) {
			return;
		}
		enlarge();
		if (!bind_from_top(p)) {
			program_log->fatal("quickstone_tpl(bool)", "No more handles!\nShould have already failed with enlarge!");
		}
	}

	// Clears the slot and yields what was bound; this handle and its copies
	// read unbound from now on.
	T* detach()
	{
		T* const p = get_rep();
		if (index < size) {
			data[index] = nullptr;
		}
		return p;
	}

	bool is_bound() const { return get_rep() != nullptr; }
	T* get_rep() const { return index < size ? data[index] : nullptr; }  // null when unbound
	T* operator->() const { return get_rep(); }
	T& operator*() const { return *get_rep(); }  // the handle must be bound

	uint16 get_id() const { return index; }
	void set_id(uint16 id) { index = id; }  // the table is not touched

	bool operator==(quickstone_tpl const& other) const { return index == other.index; }
	bool operator!=(quickstone_tpl const& other) const { return index != other.index; }

private:
	uint16 index;

	static inline T** data = nullptr;  // slot i: the object bound to id i
	static inline uint16 size = 0;     // slots in the table
	static inline uint16 next = 1;     // where the search for a free id starts

	bool bind_from_top(T* p)
	{
		for (uint32 i = size; i-- > 1;) {
			if (!data[i]) {
				index = (uint16)i;
				data[i] = p;
				return true;
			}
		}
		return false;
	}
};

#endif
