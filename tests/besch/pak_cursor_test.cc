// The field decoders and the bounded cursor they read with.
#include <gtest/gtest.h>

#include "besch/reader/pak_cursor.h"

TEST(pak_cursor, little_endian_fields)
{
	uint8 const bytes[] = { 0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFF, 0xFE, 0xFF };
	pak_cursor_t p(bytes, sizeof(bytes));
	EXPECT_EQ(decode_uint8(p), 0x01);
	EXPECT_EQ(decode_uint16(p), 0x1234);
	EXPECT_EQ(decode_uint32(p), 0x12345678u);
	EXPECT_EQ(decode_sint8(p), -1);
	EXPECT_EQ(decode_sint16(p), -2);
	EXPECT_EQ(p.get_left(), 0u);
	EXPECT_FALSE(p.is_overrun());
}

TEST(pak_cursor, reads_past_the_end_give_zero_and_mark_the_cursor)
{
	uint8 const bytes[] = { 0xAA, 0xBB, 0xCC };
	pak_cursor_t p(bytes, sizeof(bytes));
	EXPECT_EQ(decode_uint32(p), 0u);   // three bytes are not enough
	EXPECT_TRUE(p.is_overrun());
	EXPECT_EQ(p.get_left(), 0u);       // and everything after reads zero
	EXPECT_EQ(decode_uint8(p), 0);

	pak_cursor_t q(bytes, sizeof(bytes));
	uint8 out[4] = { 1, 1, 1, 1 };
	EXPECT_FALSE(q.read(out, 4));
	EXPECT_EQ(out[0], 1);              // nothing copied
	pak_cursor_t r(bytes, sizeof(bytes));
	pak_cursor_t part = r.take(2);
	EXPECT_EQ(decode_uint16(part), 0xBBAA);
	EXPECT_EQ(decode_uint8(part), 0);  // the part ends where it was cut
	EXPECT_TRUE(part.is_overrun());
	EXPECT_FALSE(r.is_overrun());
	EXPECT_EQ(decode_uint8(r), 0xCC);
	EXPECT_TRUE(r.take(1).is_overrun());
	EXPECT_EQ(r.peek(1), nullptr);
}
