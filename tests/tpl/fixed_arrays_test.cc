/*
 * Checks three fixed-size containers: the one-dimensional array, the row-by-row grid and the
 * sparse matrix. The behaviour tests drive a container through its public calls and compare the
 * contents with worked-out values, and for the sparse matrix the reserved size too. The grid
 * assignment test also swaps the global program log and debug level for its own and puts the log
 * pointer back before its local log dies. The death test expects bad indices and an overfull
 * matrix to end the process with an exact message built by fatal_text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>
#include <unistd.h>

#include "dataobj/umgebung.h"
#include "death_text.h"
#include "tpl/array2d_tpl.h"
#include "tpl/array_tpl.h"
#include "tpl/sparse_tpl.h"
#include "tpl/vector_tpl.h"
#include "utils/log.h"

namespace {

// One stored value with its position. The equality operator lets whole vectors of entries be
// compared with an expected list in one check.
struct sparse_entry_t
{
	koord pos;
	unsigned char value;
	bool operator==(sparse_entry_t const& o) const { return pos == o.pos && value == o.value; }
};

// Reads the stored values by their running index, so the result has storage order: by row, then by
// column within the row. A comparison with a literal list therefore checks the sorting as well as
// the values.
std::vector<sparse_entry_t> entries(sparse_tpl<unsigned char> const& m)
{
	std::vector<sparse_entry_t> out;
	for (uint16 i = 0; i < m.get_data_count(); i++) {
		sparse_entry_t e;
		m.get_nonzero(i, e.pos, e.value);
		out.push_back(e);
	}
	return out;
}

} // namespace

TEST(array_tpl, lengthens_only_on_request)
{
	int marker = 0;
	array_tpl<int*> vehicles(3, nullptr);
	EXPECT_EQ(vehicles.get_count(), 3u);
	for (int* p : vehicles) {
		EXPECT_EQ(p, nullptr);
	}
	// The fill value goes only into the slots that are added, 3 and 4; slot 2 keeps its null
	// pointer.
	vehicles.resize(5, &marker);
	EXPECT_EQ(vehicles.get_count(), 5u);
	EXPECT_EQ(vehicles[2], nullptr);
	EXPECT_EQ(vehicles[3], &marker);
	EXPECT_EQ(vehicles[4], &marker);
	// A smaller size is ignored, so no element is lost and the count stays 5.
	vehicles.resize(2);
	EXPECT_EQ(vehicles.get_count(), 5u);

	array_tpl<vector_tpl<int>> groups(4);
	groups[3].append(7);  // element vectors own their blocks, freed with the array
	EXPECT_EQ(groups[3][0], 7);
	EXPECT_TRUE(groups[0].empty());

	array_tpl<unsigned char> empty;
	EXPECT_TRUE(empty.empty());
	EXPECT_EQ(empty.begin(), empty.end());
	empty.resize(2, 9);
	EXPECT_EQ(empty[1], 9);
}

TEST(array2d_tpl, row_by_row_storage)
{
	array2d_tpl<int> grid(4, 3);
	EXPECT_EQ(grid.to_array()[0], 0);  // fresh storage is zero
	// Storage runs row by row, so with width 4 the cell (1,2) lies at 1 + 2 * 4 = 9.
	grid.at(1, 2) = 5;
	EXPECT_EQ(grid.to_array()[9], 5);
	EXPECT_EQ(grid.at(koord(1, 2)), 5);
	grid.init(3);
	EXPECT_EQ(grid.at(3, 2), 3);

	// Same element count: storage kept; another count: contents lost.
	array2d_tpl<int> r(4, 6);
	for (uint32 i = 0; i < 24; i++) {
		r.to_array()[i] = (int)i;
	}
	// 4 * 6 and 6 * 4 are both 24 cells, so the numbers stay and only the row length changes:
	// (1,1) now lies at 1 + 1 * 6 = 7. The later 5 by 5 grid needs 25 cells and starts again from
	// zeroes.
	r.resize(6, 4);
	EXPECT_EQ(r.get_width(), 6u);
	EXPECT_EQ(r.get_height(), 4u);
	EXPECT_EQ(r.at(1, 1), 7);
	r.resize(5, 5);
	EXPECT_EQ(r.at(4, 4), 0);

	array2d_tpl<vector_tpl<koord>> places(2, 2);
	places.at(1, 1).append(koord(3, 4));
	EXPECT_EQ(places.at(koord(1, 1))[0], koord(3, 4));
}

TEST(array2d_tpl, assignment_copies_and_reports_size_changes)
{
	umgebung_t::debug_level = 1;  // errors only
	array2d_tpl<int> source(4, 6);
	source.init(2);
	source.at(3, 5) = 8;

	array2d_tpl<int> other(4, 8);
	// The process id keeps the log files of tests running at the same time apart.
	std::string const path = std::string(testing::TempDir()) + "kol_array2d_" + std::to_string(getpid()) + ".log";
	{
		// The log lives only in this block, so it is destroyed before the file is read back below.
		log_t log(path.c_str(), true, false, false, nullptr);
		log_t* const saved = program_log;
		program_log = &log;
		// 24 cells replace 32: the target takes the source's size, and the change is logged as an
		// error.
		other = source;
		array2d_tpl<int> empty(0, 0);
		empty = source;  // nothing to report for an empty target
		EXPECT_EQ(empty.at(3, 5), 8);
		// Assigning a grid to itself through a second name must neither lose the contents nor log
		// anything.
		array2d_tpl<int> const& same = other;
		other = same;
		// The global pointer must leave the local log before the block ends, or it would dangle.
		program_log = saved;
	}
	std::ifstream in(path);
	std::string const text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	umgebung_t::debug_level = 0;
	EXPECT_EQ(text.find("ERROR: array2d_tpl<T>::=():\tsource has different size!"), 0u) << text;
	// The text first occurs at index 28, after the prefix and the tab. A search from 40 skips that
	// hit and finds only a second report.
	EXPECT_EQ(text.find("source has different size!", 40), std::string::npos);  // only once
	EXPECT_EQ(other.get_height(), 6u);
	EXPECT_EQ(other.at(3, 5), 8);
	EXPECT_EQ(other.at(0, 0), 2);
	// A later change to the source must not show in the copy, which proves that the two do not
	// share storage.
	source.at(0, 0) = 1;
	EXPECT_EQ(other.at(0, 0), 2);
}

TEST(sparse_tpl, set_and_remove_keep_rows_compressed)
{
	sparse_tpl<unsigned char> m(koord(10, 10));
	EXPECT_EQ(m.get_data_count(), 0);
	EXPECT_EQ(m.get_data_size(), 0);

	// The steps build on each other, so their order matters. Each row names a position, the value
	// to set, all entries expected afterwards and the reserved size. That size doubles when full
	// (1, 2, 4, 8) and does not shrink on removal. Setting 0 removes an entry, or does nothing
	// where none is stored, and positions outside the 10 by 10 matrix are ignored.
	struct step_t { koord pos; unsigned char value; std::vector<sparse_entry_t> expected; uint16 size; };
	step_t const steps[] = {
		{ koord(3, 2), 7, { { koord(3, 2), 7 } }, 1 },
		{ koord(1, 2), 5, { { koord(1, 2), 5 }, { koord(3, 2), 7 } }, 2 },
		{ koord(0, 0), 9, { { koord(0, 0), 9 }, { koord(1, 2), 5 }, { koord(3, 2), 7 } }, 4 },
		{ koord(9, 9), 1, { { koord(0, 0), 9 }, { koord(1, 2), 5 }, { koord(3, 2), 7 }, { koord(9, 9), 1 } }, 4 },
		{ koord(3, 2), 6, { { koord(0, 0), 9 }, { koord(1, 2), 5 }, { koord(3, 2), 6 }, { koord(9, 9), 1 } }, 4 },
		{ koord(1, 2), 0, { { koord(0, 0), 9 }, { koord(3, 2), 6 }, { koord(9, 9), 1 } }, 4 },
		{ koord(5, 5), 0, { { koord(0, 0), 9 }, { koord(3, 2), 6 }, { koord(9, 9), 1 } }, 4 },
		{ koord(10, 0), 1, { { koord(0, 0), 9 }, { koord(3, 2), 6 }, { koord(9, 9), 1 } }, 4 },
		{ koord(-1, 0), 1, { { koord(0, 0), 9 }, { koord(3, 2), 6 }, { koord(9, 9), 1 } }, 4 },
		{ koord(0, 10), 1, { { koord(0, 0), 9 }, { koord(3, 2), 6 }, { koord(9, 9), 1 } }, 4 },
		{ koord(4, 2), 3, { { koord(0, 0), 9 }, { koord(3, 2), 6 }, { koord(4, 2), 3 }, { koord(9, 9), 1 } }, 4 },
		{ koord(2, 1), 4, { { koord(0, 0), 9 }, { koord(2, 1), 4 }, { koord(3, 2), 6 }, { koord(4, 2), 3 }, { koord(9, 9), 1 } }, 8 },
		{ koord(0, 0), 0, { { koord(2, 1), 4 }, { koord(3, 2), 6 }, { koord(4, 2), 3 }, { koord(9, 9), 1 } }, 8 },
	};
	for (step_t const& s : steps) {
		m.set(s.pos, s.value);
		EXPECT_EQ(entries(m), s.expected) << s.pos.x << "," << s.pos.y;
		EXPECT_EQ(m.get_data_size(), s.size) << s.pos.x << "," << s.pos.y;
	}

	koord pos;
	unsigned char value = 1;
	// An index equal to the count is past the last entry: it yields the invalid position and 0,
	// overwriting the 1 set above.
	m.get_nonzero(m.get_data_count(), pos, value);
	EXPECT_EQ(pos, koord::invalid);
	EXPECT_EQ(value, 0);

	m.set((uint16)40000, (uint16)1, 5);  // reads as negative: ignored
	m.set((uint16)3, (uint16)3, 5);
	EXPECT_EQ(m.get_data_count(), 5);

	m.clear();
	EXPECT_EQ(m.get_data_count(), 0);
	EXPECT_EQ(m.get_data_size(), 0);
	m.set(koord(1, 1), 2);
	EXPECT_EQ(m.get_data_size(), 1);
	EXPECT_EQ(entries(m), (std::vector<sparse_entry_t>{ { koord(1, 1), 2 } }));

	sparse_tpl<unsigned char> other(koord(2, 2));
	swap(m, other);
	EXPECT_EQ(m.get_data_count(), 0);
	EXPECT_EQ(entries(other), (std::vector<sparse_entry_t>{ { koord(1, 1), 2 } }));
	// (9,9) fits only the 10 by 10 size that came with the swap; in the former 2 by 2 matrix it
	// would have been ignored.
	other.set(koord(9, 9), 1);  // the size moved along
	EXPECT_EQ(other.get_data_count(), 2);
}

TEST(sparse_tpl, holds_32768_values)
{
	sparse_tpl<unsigned char> m(koord(256, 256));
	// Fills rows 0 to 127 completely, 128 * 256 = 32768 values, the most that the matrix accepts.
	for (uint32 i = 0; i < 32768; i++) {
		m.set(koord((sint16)(i % 256), (sint16)(i / 256)), 1);
	}
	EXPECT_EQ(m.get_data_count(), 32768);
	EXPECT_EQ(m.get_data_size(), 32768);
	m.set(koord(0, 0), 2);  // replacing needs no room
	m.set(koord(5, 5), 0);
	m.set(koord(0, 200), 3);  // the freed slot takes a new value
	koord pos;
	unsigned char value;
	// Row 200 lies below all filled rows, so the new value is the last entry, at index 32767.
	m.get_nonzero(32767, pos, value);
	EXPECT_EQ(pos, koord(0, 200));
	EXPECT_EQ(value, 3);
}

TEST(fixed_arrays_death, index_errors_are_fatal)
{
	// In this style the child process runs the test again from its start up to the death
	// statement, so the setup before each check is repeated there.
	testing::FLAGS_gtest_death_test_style = "threadsafe";
	array_tpl<unsigned char> bytes(4);
	EXPECT_DEATH(bytes[4], fatal_text("array_tpl<T>::[]", "index out of bounds: 4 not in 0..3, T=unsigned char"));
	array_tpl<int> empty;
	// The upper bound is printed as count minus one, which gives -1 for an empty array.
	EXPECT_DEATH(empty[0], fatal_text("array_tpl<T>::[]", "index out of bounds: 0 not in 0..-1, T=int"));

	array2d_tpl<int> grid(3, 2);
	EXPECT_EQ(&grid.at(2, 1), grid.to_array() + 5);
	std::string const who = "array2d_tpl<T>::at()";
	// (3,0) would land on storage index 3, a real cell of the next row, so only a check of each
	// axis can catch it.
	EXPECT_DEATH(grid.at(3, 0), fatal_text(who, "index out of bounds: (3,0) not in (0..2, 0..1)"));
	EXPECT_DEATH(grid.at(0, 2), fatal_text(who, "index out of bounds: (0,2) not in (0..2, 0..1)"));
	EXPECT_DEATH(grid.at(koord(-1, 0)), fatal_text(who, "index out of bounds: (-1,0) not in (0..2, 0..1)"));

	sparse_tpl<unsigned char> m(koord(256, 256));
	for (uint32 i = 0; i < 32768; i++) {
		m.set(koord((sint16)(i % 256), (sint16)(i / 256)), 1);
	}
	// (0,255) is still empty, so this would be value 32769; replacing a stored value would be
	// allowed.
	EXPECT_DEATH(m.set(koord(0, 255), 1), fatal_text("sparse_tpl<T>::set_unsafe()", "unsigned char: more than 32768 values"));
}
