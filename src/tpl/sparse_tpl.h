#ifndef TPL_SPARSE_TPL_H
#define TPL_SPARSE_TPL_H

#include <cstring>
#include <type_traits>

#include "../dataobj/koord.h"
#include "../koltypes.h"
#include "../utils/log.h"
#include "kolswap.h"
#include "type_name.h"

template<class T> class sparse_tpl;
template<class T> void swap(sparse_tpl<T>& a, sparse_tpl<T>& b);

/**
 * A matrix that stores only its non-zero values, in compressed rows: the
 * values of all rows in one array, row after row and by ascending column,
 * beside their columns and the index where each row starts. Writing zero
 * removes a value. The value storage doubles from 1 and holds at most 32768
 * values; setting one more is a fatal error. Setting a cell walks its row and
 * moves every later value, so it suits matrices filled bit by bit.
 */
template<class T> class sparse_tpl
{
public:
	static constexpr uint16 max_values = 32768;

	explicit sparse_tpl(koord size_) :
		size(size_), data(nullptr), col_ind(nullptr),
		row_ptr(new uint16[row_count() + 1]()), data_size(0), data_count(0)
	{}

	~sparse_tpl()
	{
		delete[] data;
		delete[] col_ind;
		delete[] row_ptr;
	}

	sparse_tpl(sparse_tpl const&) = delete;
	sparse_tpl& operator=(sparse_tpl const&) = delete;

	// Ignores positions outside the matrix.
	void set(koord pos, T value)
	{
		if (pos.x < 0 || pos.y < 0 || pos.x >= size.x || pos.y >= size.y) {
			return;
		}
		set_unsafe(pos, value);
	}

	// Coordinates of 32768 and more read as negative and are ignored.
	void set(uint16 x, uint16 y, T value) { set(koord((sint16)x, (sint16)y), value); }

	// The value of a cell; zero for one without a value or outside the matrix.
	T get(koord pos) const
	{
		if (pos.x < 0 || pos.y < 0 || pos.x >= size.x || pos.y >= size.y) {
			return T();
		}
		uint16 const i = pos_to_index(pos);
		return i < row_ptr[pos.y + 1] && col_ind[i] == pos.x ? data[i] : T();
	}

	// Writes a cell inside the matrix; zero removes its value.
	void set_unsafe(koord pos, T value)
	{
		uint16 const i = pos_to_index(pos);
		bool const present = i < row_ptr[pos.y + 1] && col_ind[i] == pos.x;
		bool const zero = value == T();
		if (present) {
			if (!zero) {
				data[i] = value;
				return;
			}
			move_data(i + 1, data_count, -1);
			shift_rows(pos.y, -1);
			data_count--;
			return;
		}
		if (zero) {
			return;
		}
		if (data_count == max_values) {
			program_log->fatal("sparse_tpl<T>::set_unsafe()", "%s: more than %u values",
				type_name_of<T>(), (unsigned)max_values);
		}
		if (data_count == data_size) {
			resize_data(data_size ? (uint16)(data_size * 2) : 1);
		}
		move_data(i, data_count, +1);
		data[i] = value;
		col_ind[i] = (uint16)pos.x;
		shift_rows(pos.y, +1);
		data_count++;
	}

	// The index-th stored value in row-major order and its position; beyond
	// the stored values the invalid position and zero.
	void get_nonzero(uint16 index, koord& pos, T& value) const
	{
		if (index >= data_count) {
			pos = koord::invalid;
			value = T();
			return;
		}
		sint32 row = 0;
		while (index >= row_ptr[row + 1]) {
			row++;
		}
		pos = koord((sint16)col_ind[index], (sint16)row);
		value = data[index];
	}

	uint16 get_data_count() const { return data_count; }
	uint16 get_data_size() const { return data_size; }  // slots of the value storage

	// Empties the matrix and frees its value storage.
	void clear()
	{
		data_count = 0;
		for (sint32 r = 0; r <= row_count(); r++) {
			row_ptr[r] = 0;
		}
		resize_data(0);
	}

	// Where the value of pos is or would be stored.
	uint16 pos_to_index(koord pos) const
	{
		uint16 const row_end = row_ptr[pos.y + 1];
		for (uint16 i = row_ptr[pos.y]; i < row_end; i++) {
			if (col_ind[i] >= (uint16)pos.x) {
				return i;
			}
		}
		return row_end;
	}

	// Moves the values (with their columns) from first up to end by offset;
	// the ranges may overlap.
	void move_data(uint16 first, uint16 end, sint8 offset)
	{
		if (offset == 0 || first >= end) {
			return;
		}
		size_t const n = (size_t)(end - first);
		std::memmove(col_ind + first + offset, col_ind + first, n * sizeof(uint16));
		if constexpr (std::is_trivially_copyable_v<T>) {
			std::memmove(data + first + offset, data + first, n * sizeof(T));
		}
		else if (offset < 0) {
			for (uint32 i = first; i < end; i++) {
				data[i + offset] = data[i];
			}
		}
		else {
			for (uint32 i = end; i-- > first;) {
				data[i + offset] = data[i];
			}
		}
	}

	// Reallocates the value storage to n slots; nothing when n is below the
	// count or equal to the current size. n = 0 frees it.
	void resize_data(uint16 n)
	{
		if (n < data_count || n == data_size) {
			return;
		}
		T* const new_data = n ? new T[n] : nullptr;
		uint16* const new_cols = n ? new uint16[n] : nullptr;
		for (uint16 i = 0; i < data_count; i++) {
			new_data[i] = data[i];
			new_cols[i] = col_ind[i];
		}
		delete[] data;
		delete[] col_ind;
		data = new_data;
		col_ind = new_cols;
		data_size = n;
	}

	friend void swap<>(sparse_tpl<T>& a, sparse_tpl<T>& b);

private:
	koord size;        // x columns, y rows
	T* data;           // stored values, data_size slots
	uint16* col_ind;   // the column of each stored value
	uint16* row_ptr;   // rows + 1 entries: row r is at row_ptr[r] .. row_ptr[r+1]-1
	uint16 data_size;
	uint16 data_count;

	sint32 row_count() const { return size.y > 0 ? size.y : 0; }

	// The bound is read once: the stores through row_ptr could alias size.
	void shift_rows(sint32 y, sint32 delta)
	{
		sint32 const last = row_count();
		uint16 const d = (uint16)delta;
		uint16* const rows = row_ptr;
		for (sint32 r = y + 1; r <= last; r++) {
			rows[r] = (uint16)(rows[r] + d);
		}
	}
};

// Exchanges all fields of two matrices; no value is copied.
template<class T> void swap(sparse_tpl<T>& a, sparse_tpl<T>& b)
{
	kol::swap(a.size, b.size);
	kol::swap(a.data, b.data);
	kol::swap(a.col_ind, b.col_ind);
	kol::swap(a.row_ptr, b.row_ptr);
	kol::swap(a.data_size, b.data_size);
	kol::swap(a.data_count, b.data_count);
}

#endif
