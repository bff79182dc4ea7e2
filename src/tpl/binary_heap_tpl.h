#ifndef TPL_BINARY_HEAP_TPL_H
#define TPL_BINARY_HEAP_TPL_H

#include <type_traits>

#include "../koltypes.h"
#include "../kolmem.h"
#include "../utils/kolassert.h"
#include "../utils/log.h"

/**
 * A binary min-heap in one array, the open list of the best-first searches.
 * The key of an element is its unary *, compared with <= alone: a pointer
 * element is ordered by the object it points to, a record by the key its own
 * operator* yields. Slot 0 is unused; the children of slot i are 2i and 2i+1.
 * The array starts at 4096 slots, doubles when full and survives clear(), so
 * a long-lived heap stops allocating. insert and pop are O(log n).
 */
template<class T> class binary_heap_tpl
{
	static_assert(std::is_trivially_copyable_v<T>, "elements move as plain bytes");

public:
	binary_heap_tpl() :
		nodes((T*)xmalloc(initial_capacity * sizeof(T))), count(0), capacity(initial_capacity)
	{
		program_log->message("binary_heap_tpl()", "initialized");
	}

	~binary_heap_tpl() { xmalloc_free(nodes); }

	binary_heap_tpl(binary_heap_tpl const&) = delete;
	binary_heap_tpl& operator=(binary_heap_tpl const&) = delete;

	// Adds a copy; it rises above every ancestor whose key is >= its own.
	void insert(T const item)
	{
		count++;
		if (count == capacity) {
			grow();
		}
		uint32 i = count;
		while (i > 1 && *item <= *nodes[i / 2]) {
			nodes[i] = nodes[i / 2];
			i /= 2;
		}
		nodes[i] = item;
	}

	// Removes and yields an element with the smallest key. Of two children
	// with equal keys the right one moves up; the last element sinks below
	// every child whose key is <= its own.
	T pop()
	{
		kol_assert(!empty());
		T const result = nodes[1];
		T const last = nodes[count];
		count--;
		if (count == 0) {
			return result;
		}
		// The keys along the path of smaller children grow downwards, so the
		// ones <= last form a prefix of it. Moving the whole path up and then
		// stepping back while the moved key is above last puts last exactly
		// where stopping on the way down would, with half the comparisons.
		T* const slots = nodes;  // locals: stores of pointer elements could alias the members
		uint32 const n = count;
		uint32 i = 1;
		uint32 c = 2;
		while (c < n) {
			// A branch, not a conditional add: a predicted branch lets the
			// next level's loads start early, which a memory-bound heap needs.
			if (__builtin_expect(*slots[c + 1] <= *slots[c], 0)) {
				c++;
			}
			slots[i] = slots[c];
			i = c;
			c = 2 * i;
		}
		if (c == n) {
			slots[i] = slots[c];
			i = c;
		}
		while (i > 1 && !(*slots[i / 2] <= *last)) {
			slots[i] = slots[i / 2];
			i /= 2;
		}
		nodes[i] = last;
		return result;
	}

	// The top element in its slot.
	T& front()
	{
		kol_assert(!empty());
		return nodes[1];
	}

	void clear() { count = 0; }  // keeps the array
	bool empty() const { return count == 0; }
	uint32 get_count() const { return count; }
	uint32 get_size() const { return capacity; }  // slots in the array

private:
	static constexpr uint32 initial_capacity = 4096;

	T* nodes;
	uint32 count;
	uint32 capacity;

	void grow()
	{
		// Beyond 2^31 slots the child index 2i would leave 32 bits.
		kol_assert(capacity < 0x80000000u);
		capacity *= 2;
		nodes = (T*)xmalloc_resize(nodes, (size_t)capacity * sizeof(T));
	}
};

#endif
