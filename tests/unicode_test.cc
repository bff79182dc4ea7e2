#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "utils/unicode.h"

TEST(unicode, decode)
{
	struct row_t { char const* bytes; utf16 code; uint32 used; };
	row_t const rows[] = {
		{ "A", 0x41, 1 },
		{ "\xC3\xA4", 0xE4, 2 },
		{ "\xE2\x82\xAC", 0x20AC, 3 },
		{ "\xC3" "A", 0xC3, 1 },     // missing continuation
		{ "\x80", 0x80, 1 },         // stray continuation
		{ "\xE2\x82", 0xE2, 1 },     // cut three-byte character
		{ "\xE2", 0xE2, 1 },         // cut at the terminator
		{ "\xF0\x9F\x98\x80", 0xF0, 1 },
		{ "\xFF", 0xFF, 1 },
	};
	for (row_t const& r : rows) {
		uint32 len = 10;
		EXPECT_EQ(utf8_decode_char((utf8 const*)r.bytes, len), r.code) << r.bytes;
		EXPECT_EQ(len, 10 + r.used) << r.bytes;
	}
}

TEST(unicode, encode_round_trip)
{
	for (unsigned c = 1; c <= 0xFFFF; c++) {
		utf8 buf[4] = {};
		size_t const n = utf8_encode_char((utf16)c, buf);
		EXPECT_EQ(n, c < 0x80 ? 1u : c < 0x800 ? 2u : 3u);
		uint32 len = 0;
		ASSERT_EQ(utf8_decode_char(buf, len), c);
		ASSERT_EQ(len, n);
	}
	utf8 buf[4];
	ASSERT_EQ(utf8_encode_char(0xE4, buf), 2u);
	EXPECT_EQ(memcmp(buf, "\xC3\xA4", 2), 0);
	ASSERT_EQ(utf8_encode_char(0x20AC, buf), 3u);
	EXPECT_EQ(memcmp(buf, "\xE2\x82\xAC", 3), 0);
}

TEST(unicode, stepping)
{
	utf8 const* text = (utf8 const*)"a\xC3\xA4\xE2\x82\xAC" "b";
	EXPECT_EQ(utf8_get_next_char(text, 0), 1u);
	EXPECT_EQ(utf8_get_next_char(text, 1), 3u);
	EXPECT_EQ(utf8_get_next_char(text, 3), 6u);
	EXPECT_EQ(utf8_get_next_char(text, 6), 7u);
	EXPECT_EQ(utf8_get_prev_char(text, 7), 6u);
	EXPECT_EQ(utf8_get_prev_char(text, 6), 3u);
	EXPECT_EQ(utf8_get_prev_char(text, 3), 1u);
	EXPECT_EQ(utf8_get_prev_char(text, 1), 0u);
	EXPECT_EQ(utf8_get_prev_char(text, 0), 0u);
}

// The longest start of a text that fits into a room ends where a character
// starts; a text that fits keeps its length.
TEST(unicode, fitting_lengths_end_where_a_character_starts)
{
	utf8 const* text = (utf8 const*)"a\xC3\xA4\xE2\x82\xAC" "b";
	struct { size_t room, length; } const rows[] = {
		{ 0, 0 }, { 1, 1 }, { 2, 1 }, { 3, 3 }, { 4, 3 }, { 5, 3 }, { 6, 6 }, { 7, 7 }, { 100, 7 },
	};
	for (auto const& r : rows) {
		EXPECT_EQ(utf8_fitting_length(text, r.room), r.length) << r.room;
	}
	EXPECT_EQ(utf8_fitting_length((utf8 const*)"", 0), 0u);
}

// A text that ends inside a sequence, in a block of exactly its size, so that
// AddressSanitizer reports any read behind the terminator.
TEST(unicode, cut_sequences_stay_inside_the_text)
{
	struct row_t { char const* bytes; size_t characters; };
	row_t const rows[] = {
		{ "a\xC3", 2 },           // first byte of a two-byte character
		{ "a\xE2", 2 },           // of a three-byte character
		{ "a\xE2\x82", 2 },       // two bytes of three: one broken character
		{ "a\xF0", 2 },           // of a four-byte character
		{ "\xF0\x9F\x98", 1 },
	};
	for (row_t const& r : rows) {
		size_t const size = strlen(r.bytes) + 1;
		std::unique_ptr<utf8[]> const text(new utf8[size]);
		memcpy(text.get(), r.bytes, size);
		size_t pos = 0, characters = 0;
		while (text[pos] != 0) {
			uint32 used = 0;
			utf8_decode_char(text.get() + pos, used);
			EXPECT_LE(pos + used, size - 1) << r.bytes;
			pos = utf8_get_next_char(text.get(), pos);
			characters++;
		}
		EXPECT_EQ(characters, r.characters) << r.bytes;
		EXPECT_EQ(pos, size - 1) << r.bytes;
		EXPECT_EQ(utf8_get_next_char(text.get(), pos), pos) << "the terminator stays put: " << r.bytes;
		uint32 used = 0;
		EXPECT_EQ(utf8_decode_char(text.get() + pos, used), 0) << r.bytes;
		EXPECT_EQ(utf8_get_prev_char(text.get(), pos), r.characters == 1 ? 0u : 1u) << r.bytes;
	}
}

TEST(unicode, latin2)
{
	EXPECT_EQ(unicode_to_latin2(0x0141), 0xA3);
	EXPECT_EQ(unicode_to_latin2(0x0161), 0xB9);
	EXPECT_EQ(unicode_to_latin2(0x00A0), 0xA0);
	EXPECT_EQ(unicode_to_latin2(0x02D9), 0xFF);
	EXPECT_EQ(unicode_to_latin2(0x20AC), 0);
	EXPECT_EQ(unicode_to_latin2('A'), 0);
}
