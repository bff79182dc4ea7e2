#ifndef TPL_ARRAY2D_TPL_H
#define TPL_ARRAY2D_TPL_H

#include "../dataobj/koord.h"
#include "../koltypes.h"
#include "../utils/log.h"

/**
 * A grid of width x height elements stored row by row: (x, y) is element
 * x + y * width, so neighbours in x are adjacent. Access checks both indices.
 * Fresh storage is value-initialised, so plain grids start at zero.
 */
template<class T> class array2d_tpl
{
public:
	array2d_tpl(uint32 w, uint32 h) : data(allocate(w, h)), width(w), height(h) {}
	~array2d_tpl() { delete[] data; }

	array2d_tpl(array2d_tpl const&) = delete;

	// A deep copy of the other grid, taking its dimensions; a grid of another
	// size that is not empty is reported first.
	array2d_tpl& operator=(array2d_tpl const& other)
	{
		if (this == &other) {
			return *this;
		}
		if ((width != other.width || height != other.height) && data) {
			program_log->error("array2d_tpl<T>::=()", "source has different size!");
		}
		T* const block = allocate(other.width, other.height);
		size_t const n = (size_t)other.width * other.height;
		for (size_t i = 0; i < n; i++) {
			block[i] = other.data[i];
		}
		delete[] data;
		data = block;
		width = other.width;
		height = other.height;
		return *this;
	}

	T& at(uint32 x, uint32 y)
	{
		if (x >= width || y >= height) {
			out_of_bounds(x, y);
		}
		return data[x + (size_t)y * width];
	}

	T const& at(uint32 x, uint32 y) const
	{
		if (x >= width || y >= height) {
			out_of_bounds(x, y);
		}
		return data[x + (size_t)y * width];
	}

	// Negative coordinates widen with their sign and so never reach an element.
	T& at(koord k) { return at((uint32)(sint32)k.x, (uint32)(sint32)k.y); }
	T const& at(koord k) const { return at((uint32)(sint32)k.x, (uint32)(sint32)k.y); }

	uint32 get_width() const { return width; }
	uint32 get_height() const { return height; }
	T* to_array() { return data; }  // the elements, row after row
	T const* to_array() const { return data; }

	void init(T const& value)
	{
		T const copy(value);  // value may be one of the elements
		size_t const n = (size_t)width * height;
		for (size_t i = 0; i < n; i++) {
			data[i] = copy;
		}
	}

	// Sets new dimensions. With another element count the contents are lost
	// (fresh storage); with the same count they stay in storage order.
	void resize(uint32 w, uint32 h)
	{
		if ((size_t)w * h != (size_t)width * height) {
			T* const block = allocate(w, h);
			delete[] data;
			data = block;
		}
		width = w;
		height = h;
	}

private:
	T* data;
	uint32 width;
	uint32 height;

	static T* allocate(uint32 w, uint32 h)
	{
		size_t const n = (size_t)w * h;
		return n ? new T[n]() : nullptr;
	}

	[[noreturn, gnu::cold, gnu::noinline]] void out_of_bounds(uint32 x, uint32 y) const
	{
		program_log->fatal("array2d_tpl<T>::at()", "index out of bounds: (%d,%d) not in (0..%d, 0..%d)",
			(int)x, (int)y, (int)(width - 1), (int)(height - 1));
	}
};

#endif
