#ifndef TPL_ARRAY_TPL_H
#define TPL_ARRAY_TPL_H

#include "../koltypes.h"
#include "../utils/log.h"
#include "type_name.h"

/**
 * An array whose length is set explicitly; every index below the length holds
 * a live element. It grows only by resize, which reallocates and copies on
 * each lengthening, and never shrinks. Access checks the index.
 */
template<class T> class array_tpl
{
public:
	array_tpl() : data(nullptr), size(0) {}
	explicit array_tpl(uint32 n) : data(n ? new T[n] : nullptr), size(n) {}

	array_tpl(uint32 n, T const& value) : data(n ? new T[n] : nullptr), size(n)
	{
		for (uint32 i = 0; i < n; i++) {
			data[i] = value;
		}
	}

	~array_tpl() { delete[] data; }

	array_tpl(array_tpl const&) = delete;
	array_tpl& operator=(array_tpl const&) = delete;

	// Lengthens to n; the new elements keep their default construction.
	void resize(uint32 n)
	{
		if (n <= size) {
			return;
		}
		T* const block = new T[n];
		for (uint32 i = 0; i < size; i++) {
			block[i] = data[i];
		}
		delete[] data;
		data = block;
		size = n;
	}

	// Lengthens to n; the new elements get the value.
	void resize(uint32 n, T const& value)
	{
		uint32 const old_size = size;
		if (n <= old_size) {
			return;
		}
		T const copy(value);  // value may be one of the elements
		resize(n);
		for (uint32 i = old_size; i < n; i++) {
			data[i] = copy;
		}
	}

	// Exchanges the elements and lengths of two arrays.
	void swap(array_tpl& other)
	{
		T* const d = data;
		data = other.data;
		other.data = d;
		uint32 const n = size;
		size = other.size;
		other.size = n;
	}

	T& operator[](uint32 i)
	{
		if (__builtin_expect(i >= size, 0)) {
			out_of_bounds(i);
		}
		return data[i];
	}

	T const& operator[](uint32 i) const
	{
		if (__builtin_expect(i >= size, 0)) {
			out_of_bounds(i);
		}
		return data[i];
	}

	uint32 get_count() const { return size; }
	bool empty() const { return size == 0; }

	T* begin() { return data; }
	T* end() { return data + size; }
	T const* begin() const { return data; }
	T const* end() const { return data + size; }

private:
	T* data;
	uint32 size;

	[[noreturn, gnu::cold, gnu::noinline]] void out_of_bounds(uint32 i) const
	{
		program_log->fatal("array_tpl<T>::[]", "index out of bounds: %d not in 0..%d, T=%s",
			(int)i, (int)(size - 1), type_name_of<T>());
	}
};

#endif
