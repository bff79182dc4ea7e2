/*
 * Helpers for save-file tests: they build per-test temporary paths, move whole files as raw bytes
 * and undo a file's compression, so that a test can compare content across the save modes in the
 * table at the end.
 */
#ifndef TESTS_LOADSAVE_TEST_UTIL_H
#define TESTS_LOADSAVE_TEST_UTIL_H

#include <gtest/gtest.h>

#include <bzlib.h>
#include <zlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "dataobj/loadsave.h"

namespace loadsave_test {

// A file name of the running test's own: the tests run in parallel.
inline std::string temp_path(std::string const& name)
{
	// Null outside a running test, so call this only from a test body or its fixture.
	testing::TestInfo const* const info = testing::UnitTest::GetInstance()->current_test_info();
	std::string test = std::string(info->test_suite_name()) + "_" + info->name();
	for (char& c : test) {
		// Parameterized tests have slashes in their names, which the path would take as
		// directories: suite "A/Load" with test "Works/0" becomes "A_Load_Works_0".
		if (c == '/') {
			c = '_';
		}
	}
	return std::string(testing::TempDir()) + "kol_ls_" + std::to_string(getpid()) + "_" + test + "_" + name;
}

inline std::string read_file(std::string const& path)
{
	// A file that cannot be opened yields an empty string, not an error.
	std::ifstream in(path, std::ios::binary);
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

inline void write_file(std::string const& path, std::string const& bytes)
{
	// The stream's destructor flushes and closes the file, so it can be read back right after the
	// call.
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out << bytes;
}

// The file's content after the compression of its mode is undone.
inline std::string decompressed(std::string const& path, loadsave_t::mode_t mode)
{
	std::string const raw = read_file(path);
	if (mode & loadsave_t::zipped) {
		gzFile gz = gzopen(path.c_str(), "rb");
		std::string out;
		char block[65536];
		int n;
		while ((n = gzread(gz, block, sizeof(block))) > 0) {
			out.append(block, (size_t)n);
		}
		gzclose(gz);
		return out;
	}
	if (mode & loadsave_t::bzip2) {
		// Large uniform maps compress far beyond 20:1: grow until it fits.
		std::vector<char> out(raw.size() * 20 + 65536);
		for (;;) {
			// In: the buffer's capacity; out: the bytes written. It is therefore set anew each
			// round. 1000 compressed bytes start with 85536 and retry with 342144.
			unsigned int length = (unsigned int)out.size();
			int const rc = BZ2_bzBuffToBuffDecompress(out.data(), &length, const_cast<char*>(raw.data()),
			                                          (unsigned int)raw.size(), 0, 0);
			if (rc == BZ_OUTBUFF_FULL) {
				out.resize(out.size() * 4);
				continue;
			}
			EXPECT_EQ(rc, BZ_OK);
			return std::string(out.data(), length);
		}
	}
	return raw;
}

struct mode_case_t {
	loadsave_t::mode_t mode;
	char const* name;
};

// Inline gives all test sources that include this header one shared array.
inline mode_case_t const all_modes[] = {
	{ loadsave_t::binary, "binary" },
	{ loadsave_t::xml, "xml" },
	{ loadsave_t::zipped, "zipped" },
	{ loadsave_t::xml_zipped, "xml_zipped" },
	{ loadsave_t::bzip2, "bzip2" },
	{ loadsave_t::xml_bzip2, "xml_bzip2" },
};

} // namespace loadsave_test

#endif
