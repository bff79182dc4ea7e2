#ifndef TPL_WEIGHTED_VECTOR_TPL_H
#define TPL_WEIGHTED_VECTOR_TPL_H

#include <cstddef>
#include <iterator>

#include "../koltypes.h"
#include "../utils/log.h"
#include "kolswap.h"

template<class T> class weighted_vector_tpl;
template<class T> void swap(weighted_vector_tpl<T>& a, weighted_vector_tpl<T>& b);

/**
 * An array whose elements carry weights, for random choices in proportion to
 * them: at_weight(w) is the element whose interval contains w, found by
 * binary search over the stored interval starts (the sums of the weights
 * before each element). Insertion and removal shift the later elements and are
 * linear. The total stays below 2^32-1, since weight_at past the end answers
 * total + 1; reaching it is a fatal error. The blocks double when full and
 * are kept by clear().
 */
template<class T> class weighted_vector_tpl
{
public:
	static constexpr uint32 weight_limit = 0xFFFFFFFFu;  // the total stays below it

	class const_iterator
	{
	public:
		typedef std::forward_iterator_tag iterator_category;
		typedef T value_type;
		typedef ptrdiff_t difference_type;
		typedef T const* pointer;
		typedef T const& reference;

		explicit const_iterator(T const* p) : node(p) {}
		T const& operator*() const { return *node; }
		const_iterator& operator++()
		{
			node++;
			return *this;
		}
		bool operator==(const_iterator const& other) const { return node == other.node; }
		bool operator!=(const_iterator const& other) const { return node != other.node; }

	private:
		T const* node;
	};

	weighted_vector_tpl() : elements(nullptr), starts(nullptr), size(0), count(0), sum_weight(0) {}
	explicit weighted_vector_tpl(uint32 n) :
		elements(n ? new T[n] : nullptr), starts(n ? new uint32[n] : nullptr), size(n), count(0), sum_weight(0)
	{}
	~weighted_vector_tpl()
	{
		delete[] elements;
		delete[] starts;
	}

	weighted_vector_tpl(weighted_vector_tpl const&) = delete;
	weighted_vector_tpl& operator=(weighted_vector_tpl const&) = delete;

	void clear()
	{
		count = 0;
		sum_weight = 0;
	}

	bool empty() const { return count == 0; }
	uint32 get_count() const { return count; }
	uint32 get_sum_weight() const { return sum_weight; }

	T& front() { return elements[0]; }  // not on an empty vector

	T& operator[](uint32 i)
	{
		if (__builtin_expect(i >= count, 0)) {
			out_of_bounds(i);
		}
		return elements[i];
	}

	T const& operator[](uint32 i) const
	{
		if (__builtin_expect(i >= count, 0)) {
			out_of_bounds(i);
		}
		return elements[i];
	}

	// The start of element i's interval; past the end, the total + 1.
	uint32 weight_at(uint32 i) const { return i < count ? starts[i] : sum_weight + 1; }

	// The element whose interval contains w: the last one whose start is <= w.
	// Weight-0 elements own no interval; w == total gives the last element.
	T const& at_weight(uint32 w) const
	{
		if (count == 0) {
			program_log->fatal("weighted_vector_tpl<T>::at_weight()", "no element: the vector is empty");
		}
		if (w > sum_weight) {
			program_log->fatal("weighted_vector_tpl<T>::at_weight()", "weight out of bounds: %i not in 0..%d",
				(int)w, (int)sum_weight);
		}
		uint32 lo = 0;  // start(lo) <= w always holds: start(0) is 0
		uint32 hi = count;
		while (hi - lo > 1) {
			uint32 const mid = lo + (hi - lo) / 2;
			if (starts[mid] <= w) {
				lo = mid;
			}
			else {
				hi = mid;
			}
		}
		return elements[lo];
	}

	bool is_contained(T const& elem) const
	{
		for (uint32 i = 0; i < count; i++) {
			if (elements[i] == elem) {
				return true;
			}
		}
		return false;
	}

	// Position of the first element equal to elem; fatal when there is none.
	uint32 index_of(T const& elem) const
	{
		for (uint32 i = 0; i < count; i++) {
			if (elements[i] == elem) {
				return i;
			}
		}
		program_log->fatal("weighted_vector_tpl<T>::index_of()", "not contained");
	}

	// Grows the blocks to n elements; never shrinks.
	void resize(uint32 n)
	{
		if (n <= size) {
			return;
		}
		T* const block = new T[n];
		uint32* const block_starts = new uint32[n];
		for (uint32 i = 0; i < count; i++) {
			block[i] = elements[i];
			block_starts[i] = starts[i];
		}
		delete[] elements;
		delete[] starts;
		elements = block;
		starts = block_starts;
		size = n;
	}

	bool append(T const& elem, uint32 weight)
	{
		check_total(weight, "weighted_vector_tpl<T>::append()");
		T const copy(elem);  // elem may live in the block that grow() frees
		grow();
		elements[count] = copy;
		starts[count] = sum_weight;
		count++;
		sum_weight += weight;
		return true;
	}

	// Puts elem at pos, moving the later elements up; pos >= count appends.
	bool insert_at(uint32 pos, T const& elem, uint32 weight)
	{
		if (pos >= count) {
			return append(elem, weight);
		}
		check_total(weight, "weighted_vector_tpl<T>::insert_at()");
		T const copy(elem);
		grow();
		for (uint32 i = count; i > pos; i--) {
			elements[i] = elements[i - 1];
			starts[i] = starts[i - 1] + weight;
		}
		elements[pos] = copy;
		count++;
		sum_weight += weight;
		return true;
	}

	// Inserts behind every element that does not order after elem;
	// ordering(new, stored) is true when the new one goes first.
	template<class O> void insert_ordered(T const& elem, uint32 weight, O ordering)
	{
		T const copy(elem);
		grow();
		insert_at(ordered_position(copy, ordering, nullptr), copy, weight);
	}

	// As insert_ordered, but a probed element == elem is returned instead of
	// inserting; null after inserting.
	template<class O> T* insert_unique_ordered(T const& elem, uint32 weight, O ordering)
	{
		T const copy(elem);
		grow();
		T* found = nullptr;
		uint32 const pos = ordered_position(copy, ordering, &found);
		if (found) {
			return found;
		}
		insert_at(pos, copy, weight);
		return nullptr;
	}

	// Removes the element at pos, keeping the order; false when pos holds none.
	bool remove_at(uint32 pos)
	{
		if (pos >= count) {
			return false;
		}
		uint32 const weight = (pos + 1 < count ? starts[pos + 1] : sum_weight) - starts[pos];
		for (uint32 i = pos; i + 1 < count; i++) {
			elements[i] = elements[i + 1];
			starts[i] = starts[i + 1] - weight;
		}
		count--;
		sum_weight -= weight;
		return true;
	}

	bool remove(T const& elem)
	{
		for (uint32 i = 0; i < count; i++) {
			if (elements[i] == elem) {
				return remove_at(i);
			}
		}
		return false;
	}

	// Recomputes every interval from f(element), in index order.
	template<class F> void update_weights(F f)
	{
		uint64 sum = 0;
		for (uint32 i = 0; i < count; i++) {
			starts[i] = (uint32)sum;
			sint32 const w = f(elements[i]);
			if (w < 0 || sum + (uint32)w >= weight_limit) {
				program_log->fatal("weighted_vector_tpl<T>::update_weights()",
					"weight %d of element %u leaves the total range", (int)w, (unsigned)i);
			}
			sum += (uint32)w;
		}
		sum_weight = (uint32)sum;
	}

	const_iterator begin() const { return const_iterator(elements); }
	const_iterator end() const { return const_iterator(elements + count); }

	friend void swap<>(weighted_vector_tpl<T>& a, weighted_vector_tpl<T>& b);

private:
	// Elements and their interval starts in two blocks: a weighted choice
	// searches the starts alone, a quarter of the bytes for pointers.
	T* elements;
	uint32* starts;
	uint32 size;
	uint32 count;
	uint32 sum_weight;

	void grow()
	{
		if (count == size) {
			resize(size ? size * 2 : 1);
		}
	}

	void check_total(uint32 weight, char const* who) const
	{
		if ((uint64)sum_weight + weight >= weight_limit) {
			program_log->fatal(who, "total weight %u + %u reaches the limit %u",
				(unsigned)sum_weight, (unsigned)weight, (unsigned)weight_limit);
		}
	}

	template<class O> uint32 ordered_position(T const& elem, O& ordering, T** found)
	{
		sint32 lo = -1;
		sint32 hi = (sint32)count;
		while (hi - lo > 1) {
			sint32 const mid = (sint32)(((uint32)lo + (uint32)hi) / 2);
			if (found && elements[mid] == elem) {
				*found = &elements[mid];
				return (uint32)mid;
			}
			if (ordering(elem, elements[mid])) {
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
		program_log->fatal("weighted_vector_tpl<T>::get()", "index out of bounds: %i not in 0..%d",
			(int)i, (int)(count - 1));
	}
};

// Exchanges all fields of two weighted vectors; no element is copied.
template<class T> void swap(weighted_vector_tpl<T>& a, weighted_vector_tpl<T>& b)
{
	kol::swap(a.elements, b.elements);
	kol::swap(a.starts, b.starts);
	kol::swap(a.size, b.size);
	kol::swap(a.count, b.count);
	kol::swap(a.sum_weight, b.sum_weight);
}

#endif
