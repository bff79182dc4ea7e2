#ifndef TPL_VECTOR_TPL_H
#define TPL_VECTOR_TPL_H

#include "../koltypes.h"
#include "../utils/kolassert.h"
#include "../utils/log.h"
#include "kolswap.h"
#include "type_name.h"

template<class T> class vector_tpl;
template<class T> void swap(vector_tpl<T>& a, vector_tpl<T>& b);

/**
 * A growable array: elements in one block in index order, reached by index in
 * constant time. The block doubles when full (1, 2, 4, ... from empty) and
 * never shrinks; clear and the removals keep it, so a vector that is refilled
 * stops allocating. Elements are stored by assignment and destroyed only with
 * their block. An element passed in from the vector's own block is copied
 * before the block is replaced or shifted.
 */
template<class T> class vector_tpl
{
public:
	vector_tpl() : data(nullptr), size(0), count(0) {}

	// Room for n elements (none allocated for 0).
	explicit vector_tpl(uint32 n) : data(n ? new T[n] : nullptr), size(n), count(0) {}

	// A deep copy with the source's capacity.
	vector_tpl(vector_tpl const& other) :
		data(other.size ? new T[other.size] : nullptr), size(other.size), count(other.count)
	{
		for (uint32 i = 0; i < count; i++) {
			data[i] = other.data[i];
		}
	}

	vector_tpl& operator=(vector_tpl const&) = delete;  // use swap, or copy construction

	~vector_tpl() { delete[] data; }

	// Grows the block to exactly n slots when n is larger; never shrinks.
	void resize(uint32 n)
	{
		if (size >= n) {
			return;
		}
		T* const block = new T[n];
		// count never exceeds size < n; saying so keeps the optimiser from
		// warning about a copy past the new block.
		uint32 const kept = count < n ? count : n;
		for (uint32 i = 0; i < kept; i++) {
			block[i] = data[i];
		}
		delete[] data;
		data = block;
		size = n;
	}

	// Stores elem behind the last element. Constant on average.
	void append(T const& elem)
	{
		if (count == size) {
			T const copy(elem);  // elem may live in the block that grow() frees
			grow();
			data[count++] = copy;
			return;
		}
		data[count++] = elem;
	}

	// Appends unless an equal element is present; false then. Linear.
	bool append_unique(T const& elem)
	{
		if (is_contained(elem)) {
			return false;
		}
		append(elem);
		return true;
	}

	// Stores elem at pos and moves the later elements up; appends for pos >= count.
	void insert_at(uint32 pos, T const& elem)
	{
		if (pos >= count) {
			append(elem);
			return;
		}
		T const copy(elem);  // the shift (and growth) may overwrite an own element
		if (count == size) {
			grow();
		}
		for (uint32 i = count; i > pos; i--) {
			data[i] = data[i - 1];
		}
		data[pos] = copy;
		count++;
	}

	// Inserts behind every element that elem does not order before, so equal
	// elements keep their insertion order. ordering(new, stored) is true when
	// the new one goes first. O(log n) calls of the ordering.
	template<class O> void insert_ordered(T const& elem, O ordering)
	{
		insert_at(ordered_position(elem, ordering, nullptr), elem);
	}

	// As insert_ordered, but yields the stored element that a probe finds == elem
	// and inserts nothing then; null after inserting.
	template<class O> T* insert_unique_ordered(T const& elem, O ordering)
	{
		T* found = nullptr;
		uint32 const pos = ordered_position(elem, ordering, &found);
		if (found) {
			return found;
		}
		insert_at(pos, elem);
		return nullptr;
	}

	// Assigns elem to slot pos, growing until it fits. The slots between the
	// old count and pos become default values.
	void store_at(uint32 pos, T const& elem)
	{
		if (pos < count) {
			data[pos] = elem;
			return;
		}
		kol_assert(pos < 0x80000000u);
		T const copy(elem);
		if (pos >= size) {
			uint32 n = size ? size * 2 : 1;
			while (pos >= n) {
				n *= 2;
			}
			resize(n);
		}
		for (uint32 i = count; i < pos; i++) {
			data[i] = T();
		}
		data[pos] = copy;
		count = pos + 1;
	}

	// Removes the element at pos; the later ones move down, keeping their order.
	bool remove_at(uint32 pos)
	{
		kol_assert(pos<count);
		for (uint32 i = pos; i + 1 < count; i++) {
			data[i] = data[i + 1];
		}
		count--;
		return true;
	}

	// Removes the first element == elem; false when there is none. Linear.
	bool remove(T const& elem)
	{
		for (uint32 i = 0; i < count; i++) {
			if (data[i] == elem) {
				return remove_at(i);
			}
		}
		return false;
	}

	// Removes the last element; it stays readable in its slot until overwritten.
	T& pop_back()
	{
		kol_assert(count>0);
		return data[--count];
	}

	void clear() { count = 0; }  // keeps the block

	T& operator[](uint32 i)
	{
		if (__builtin_expect(i >= count, 0)) {
			out_of_bounds(i);
		}
		return data[i];
	}

	T const& operator[](uint32 i) const
	{
		if (__builtin_expect(i >= count, 0)) {
			out_of_bounds(i);
		}
		return data[i];
	}

	// Unchecked for callers; an empty vector yields a default value rather
	// than anything outside its block.
	T const& front() const { return count ? data[0] : nothing(); }
	T const& back() const { return count ? data[count - 1] : nothing(); }

	T* begin() { return data; }
	T* end() { return data + count; }
	T const* begin() const { return data; }
	T const* end() const { return data + count; }

	uint32 get_count() const { return count; }
	uint32 get_size() const { return size; }
	bool empty() const { return count == 0; }

	bool is_contained(T const& elem) const
	{
		for (uint32 i = 0; i < count; i++) {
			if (data[i] == elem) {
				return true;
			}
		}
		return false;
	}

	// Position of the first element == elem; it must be present.
	uint32 index_of(T const& elem) const
	{
		for (uint32 i = 0; i < count; i++) {
			if (data[i] == elem) {
				return i;
			}
		}
		kol_assert(false);
	}

	friend void swap<>(vector_tpl<T>& a, vector_tpl<T>& b);

private:
	T* data;
	uint32 size;   // slots in the block
	uint32 count;  // elements in slots 0..count-1

	void grow()
	{
		kol_assert(size < 0x80000000u);
		resize(size ? size * 2 : 1);
	}

	// Binary search for the insertion position; with found given, stops at a
	// probed element == elem.
	template<class O> uint32 ordered_position(T const& elem, O& ordering, T** found)
	{
		sint32 lo = -1;
		sint32 hi = (sint32)count;
		while (hi - lo > 1) {
			sint32 const mid = (sint32)(((uint32)lo + (uint32)hi) / 2);
			if (found && data[mid] == elem) {
				*found = &data[mid];
				return (uint32)mid;
			}
			if (ordering(elem, data[mid])) {
				hi = mid;
			}
			else {
				lo = mid;
			}
		}
		return (uint32)hi;
	}

	[[noreturn, gnu::cold, gnu::noinline]] void out_of_bounds(uint32 i) const
	{
		program_log->fatal("vector_tpl<T>::[]", "%s: index out of bounds: %i not in 0..%d",
			type_name_of<T>(), (int)i, (int)(count - 1));
	}

	static T const& nothing()
	{
		static T const value{};
		return value;
	}
};

// Exchanges the blocks and counts of two vectors; no element is copied.
template<class T> void swap(vector_tpl<T>& a, vector_tpl<T>& b)
{
	kol::swap(a.data, b.data);
	kol::swap(a.size, b.size);
	kol::swap(a.count, b.count);
}

// Deletes the objects that a vector of owned pointers points to (nulls are
// skipped), then empties it; the block stays.
template<class T> void clear_ptr_vector(vector_tpl<T*>& v)
{
	for (T* p : v) {
		delete p;
	}
	v.clear();
}

#endif
