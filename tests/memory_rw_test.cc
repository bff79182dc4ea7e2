/*
 * Moves values through memory_rw_t, whose rdwr_ calls write to a caller's memory block or read
 * from it, depending on the last constructor argument. Both directions advance one index, so a
 * reader has to make the same calls in the same order as the writer. Running past the end sets a
 * flag and stops the index at the block's size.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "utils/memory_rw.h"
#include "utils/plainstring.h"

namespace {

TEST(MemoryRw, PrimitivesAreBigEndianAndReadBack)
{
	uint8 buf[64] = {};
	sint8 c = -2;
	bool b = true;
	sint16 s = -3;
	uint32 l = 0x01020304;
	sint64 ll = 0x0102030405060708LL;
	char* text = (char*)"abc";
	plainstring ps("xy");
	{
		memory_rw_t w(buf, sizeof(buf), true);
		w.rdwr_byte(c);
		w.rdwr_bool(b);
		w.rdwr_short(s);
		w.rdwr_long(l);
		w.rdwr_longlong(ll);
		w.rdwr_str(text);
		w.rdwr_str(ps);
		// A text costs two length bytes plus its characters: 5 for "abc" and 4 for "xy", which
		// makes 25 in total.
		EXPECT_EQ(1u + 1 + 2 + 4 + 8 + 5 + 4, w.get_current_index());
		EXPECT_FALSE(w.is_overflow());
	}
	uint8 const expected[] = {0xFE, 1, 0xFF, 0xFD, 1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 0, 3, 'a', 'b', 'c', 0, 2, 'x', 'y'};
	EXPECT_EQ(0, memcmp(expected, buf, sizeof(expected)));

	// The block ends with the last value, so reading right up to the end must not count as
	// overflow.
	memory_rw_t r(buf, sizeof(expected), false);
	sint8 c2 = 0;
	bool b2 = false;
	sint16 s2 = 0;
	uint32 l2 = 0;
	sint64 ll2 = 0;
	char* text2 = nullptr;
	plainstring ps2;
	r.rdwr_byte(c2);
	r.rdwr_bool(b2);
	r.rdwr_short(s2);
	r.rdwr_long(l2);
	r.rdwr_longlong(ll2);
	r.rdwr_str(text2);
	r.rdwr_str(ps2);
	EXPECT_EQ(c, c2);
	EXPECT_TRUE(b2);
	EXPECT_EQ(s, s2);
	EXPECT_EQ(l, l2);
	EXPECT_EQ(ll, ll2);
	EXPECT_STREQ("abc", text2);
	EXPECT_STREQ("xy", ps2.c_str());
	EXPECT_FALSE(r.is_overflow());
	// The read allocated this text with new[], and the caller owns it.
	delete[] text2;
}

TEST(MemoryRw, AnyNonZeroByteIsTrueAndEmptyTextsReadAsNone)
{
	// A 7 for the bool, then two texts of length 0. The char pointer comes back null, the
	// plainstring as an empty text that is not null.
	uint8 buf[] = {7, 0, 0, 0, 0};
	memory_rw_t r(buf, sizeof(buf), false);
	bool b = false;
	char* text = new char[4]{'o', 'l', 'd', 0};  // freed by the read
	plainstring ps("old");
	r.rdwr_bool(b);
	r.rdwr_str(text);
	r.rdwr_str(ps);
	EXPECT_TRUE(b);
	EXPECT_EQ(nullptr, text);
	ASSERT_NE(nullptr, ps.c_str());
	EXPECT_STREQ("", ps.c_str());

	// No text and an empty text write the same length 0.
	uint8 out[4] = {9, 9, 9, 9};
	memory_rw_t w(out, sizeof(out), true);
	char* none = nullptr;
	plainstring empty("");
	w.rdwr_str(none);
	w.rdwr_str(empty);
	EXPECT_EQ(4u, w.get_current_index());
	EXPECT_EQ(0, out[0] | out[1] | out[2] | out[3]);
}

TEST(MemoryRw, ReadsAndWritesPastTheEndAreCutAndFlagged)
{
	uint8 buf[6] = {0, 0, 0, 0, 0xAB, 0xCD};
	memory_rw_t r(buf, sizeof(buf), false);
	// Leaves two bytes for a read of four, so the index stops at 6.
	r.set_index(4);
	uint32 l = 0;
	r.rdwr_long(l);
	EXPECT_TRUE(r.is_overflow());
	EXPECT_EQ(6u, r.get_current_index());

	// A text longer than what is left: no text, no read past the block.
	uint8 t[] = {0, 200, 'a', 'b'};
	memory_rw_t rt(t, sizeof(t), false);
	char* text = nullptr;
	rt.rdwr_str(text);
	EXPECT_TRUE(rt.is_overflow());
	ASSERT_NE(nullptr, text);
	EXPECT_STREQ("ab", text);  // what came, terminated
	delete[] text;

	uint8 small[3] = {};
	memory_rw_t w(small, sizeof(small), true);
	uint32 v = 0x11223344;
	w.rdwr_long(v);
	EXPECT_TRUE(w.is_overflow());
	EXPECT_EQ(3u, w.get_current_index());
	// The high bytes 0x11, 0x22 and 0x33 fit; 0x44 is dropped.
	EXPECT_EQ(0x33, small[2]);
}

TEST(MemoryRw, AppendCopiesWrittenBytesAndTailCopiesUnreadBytes)
{
	uint8 a[8] = {};
	memory_rw_t written(a, sizeof(a), true);
	uint16 x = 0x0102;
	written.rdwr_short(x);

	uint8 src[] = {9, 8, 7, 6};
	memory_rw_t reading(src, sizeof(src), false);
	uint8 skip = 0;
	reading.rdwr_byte(skip);

	uint8 out[8] = {};
	memory_rw_t w(out, sizeof(out), true);
	// append takes the bytes written so far, 1 and 2. append_tail takes those not yet read, 8, 7
	// and 6, and leaves the reader's index at 1.
	w.append(written);
	w.append_tail(reading);
	EXPECT_EQ(5u, w.get_current_index());
	uint8 const expected[] = {1, 2, 8, 7, 6};
	EXPECT_EQ(0, memcmp(expected, out, sizeof(expected)));
	EXPECT_EQ(1u, reading.get_current_index());
}

} // namespace
