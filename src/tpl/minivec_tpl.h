#ifndef TPL_MINIVEC_TPL_H
#define TPL_MINIVEC_TPL_H

#include "../koltypes.h"
#include "../utils/log.h"

/**
 * A growable array for short lists: capacity and count are one byte each, so
 * it holds at most 255 elements. It grows by the step its caller gives (never
 * doubling), so the block stays no larger than needed. Elements are stored by
 * assignment and destroyed only with their block.
 */
template<class T> class minivec_tpl
{
public:
	static constexpr uint8 max_count = 255;

	minivec_tpl() : data(nullptr), size(0), count(0) {}
	explicit minivec_tpl(uint8 n) : data(n ? new T[n] : nullptr), size(n), count(0) {}
	~minivec_tpl() { delete[] data; }

	minivec_tpl(minivec_tpl const&) = delete;
	minivec_tpl& operator=(minivec_tpl const&) = delete;

	// Stores elem behind the last element; a full block grows by extend slots,
	// to 255 at most. A 256th element is the fatal size error.
	void append(T const& elem, uint8 extend = 1)
	{
		if (count == size) {
			T const copy(elem);  // elem may live in the block that resize frees
			uint32 const wanted = (uint32)count + (extend ? extend : 1);
			resize(count == max_count ? wanted : (wanted > max_count ? max_count : wanted));
			data[count++] = copy;
			return;
		}
		data[count++] = elem;
	}

	// Appends with a step of 1 unless an equal element is present; false then.
	bool append_unique(T const& elem)
	{
		if (is_contained(elem)) {
			return false;
		}
		append(elem, 1);
		return true;
	}

	// Stores elem at pos and moves the later elements up; pos == count appends.
	void insert_at(uint8 pos, T const& elem)
	{
		if (pos > count) {
			program_log->fatal("minivec_tpl<T>::append()", "cannot insert at %i! Only %i elements.", pos, count);
		}
		if (pos == count) {
			append(elem, 1);
			return;
		}
		T const copy(elem);
		if (count == size) {
			resize((uint32)count + 1);
		}
		for (uint8 i = count; i > pos; i--) {
			data[i] = data[i - 1];
		}
		data[pos] = copy;
		count++;
	}

	// Removes the element at pos, keeping the order of the rest; false when
	// pos holds none.
	bool remove_at(uint8 pos)
	{
		if (pos >= count) {
			return false;
		}
		for (uint8 i = pos; i + 1 < count; i++) {
			data[i] = data[i + 1];
		}
		count--;
		return true;
	}

	// Removes the first element equal to elem.
	void remove(T const& elem)
	{
		for (uint8 i = 0; i < count; i++) {
			if (data[i] == elem) {
				remove_at(i);
				return;
			}
		}
	}

	bool is_contained(T const& elem) const
	{
		for (uint8 i = 0; i < count; i++) {
			if (data[i] == elem) {
				return true;
			}
		}
		return false;
	}

	T& operator[](uint8 i)
	{
		if (__builtin_expect(i >= count, 0)) {
			out_of_bounds(i);
		}
		return data[i];
	}

	T const& operator[](uint8 i) const
	{
		if (__builtin_expect(i >= count, 0)) {
			out_of_bounds(i);
		}
		return data[i];
	}

	T& back() { return data[count - 1]; }  // not on an empty vector
	T const& back() const { return data[count - 1]; }

	// Grows the block to n slots (255 at most); never shrinks.
	void resize(uint32 n)
	{
		if (n > max_count) {
			program_log->fatal("minivec_tpl<T>::resize()", "new size %u too large (>255).", n);
		}
		if (n <= size) {
			return;
		}
		T* const block = new T[n];
		for (uint8 i = 0; i < count; i++) {
			block[i] = data[i];
		}
		delete[] data;
		data = block;
		size = (uint8)n;
	}

	uint8 get_count() const { return count; }
	bool empty() const { return count == 0; }
	void clear() { count = 0; }  // keeps the block

	T* begin() { return data; }
	T* end() { return data + count; }
	T const* begin() const { return data; }
	T const* end() const { return data + count; }

private:
	T* data;
	uint8 size;   // slots in the block
	uint8 count;  // elements in slots 0..count-1

	[[noreturn, gnu::cold, gnu::noinline]] void out_of_bounds(uint8 i) const
	{
		program_log->fatal("minivec_tpl<T>::[]", "index out of bounds: %i not in 0..%d", i, count - 1);
	}
};

#endif
