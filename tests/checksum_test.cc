/*
 * Checks the SHA1 code against known digests, then uses it as the reference for checksum_t: typed
 * input must hash like the same raw bytes fed to SHA1. A checksum has two states, open for input
 * and finished with a 20-byte digest, and the tests follow it through finishing, comparing,
 * copying, reset, a memory packet and a savegame. The helpers turn digests into upper-case hex so
 * that mismatches are readable. The last tests cover password hashes, the assertions on wrong
 * state, and the byte order and limit of memory_rw_t.
 */
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "dataobj/loadsave.h"
#include "dataobj/pwd_hash.h"
#include "utils/checksum.h"
#include "utils/memory_rw.h"
#include "utils/sha1.h"

namespace {

std::string hex_of(SHA1& sha)
{
	unsigned words[5];
	if (!sha.GetDigest(words)) {
		return "corrupted";
	}
	// Five words of 8 digits plus one terminator make 41; each group's terminator is overwritten
	// by the next group.
	char text[41];
	for (int i = 0; i < 5; i++) {
		snprintf(text + 8 * i, 9, "%08X", words[i]);
	}
	return text;
}

// Hashes the data in chunks of the given size, the last one shorter. The piece must not be 0, or
// the loop would never advance; empty data makes no AddBytes call at all.
std::string sha1_hex(std::string const& data, unsigned piece)
{
	SHA1 sha;
	for (size_t i = 0; i < data.size(); i += piece) {
		size_t const n = std::min<size_t>(piece, data.size() - i);
		sha.AddBytes((unsigned char const*)data.data() + i, (unsigned)n);
	}
	return hex_of(sha);
}

// Finishes the caller's object, so it takes no further input until a reset.
std::string digest_of(checksum_t& c)
{
	c.finalize();
	return c.get_str(20);
}

} // namespace

TEST(sha1, published_vectors)
{
	struct row_t { std::string data; char const* digest; };
	row_t const rows[] = {
		{ "", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709" },
		{ "abc", "A9993E364706816ABA3E25717850C26C9CD0D89D" },
		{ "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983E441C3BD26EBAAE4AA1F95129E5E54670F1" },
		{ std::string(1000000, 'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F" },
	};
	// Every piece size gives the same digest: blocks may be split anywhere.
	for (row_t const& row : rows) {
		for (unsigned piece : { 1u, 3u, 55u, 64u, 1000u, 1u << 20 }) {
			// The million-byte row runs with two sizes only: 55, which is out of step with the
			// 64-byte blocks, and 1048576, which passes everything in one call.
			if (row.data.size() > 100000 && piece != 55 && piece != (1u << 20)) {
				continue;
			}
			EXPECT_EQ(sha1_hex(row.data, piece), row.digest) << row.data.size() << " bytes in pieces of " << piece;
		}
	}
	// Messages around the padding edge (55, 56 and 64 bytes) against their
	// byte-at-a-time digest.
	for (size_t n : { 55u, 56u, 63u, 64u, 65u, 119u, 120u }) {
		// Padding takes at least 9 bytes, a marker and an 8-byte length: 55 + 9 = 64 just fills
		// one block and 56 spills into a second; 119 and 120 do the same one block later.
		std::string const data(n, 'q');
		SHA1 sha;
		for (char c : data) {
			sha.AddByte(c);
		}
		EXPECT_EQ(hex_of(sha), sha1_hex(data, 64)) << n;
	}
}

TEST(sha1, restart_and_corruption)
{
	SHA1 sha;
	sha.AddByte('x');
	sha.Restart();
	sha.AddBytes((unsigned char const*)"abc", 3);
	sha.AddBytes(nullptr, 0);  // an empty piece, as an empty container hands it over
	EXPECT_EQ(hex_of(sha), "A9993E364706816ABA3E25717850C26C9CD0D89D");
	EXPECT_EQ(hex_of(sha), "A9993E364706816ABA3E25717850C26C9CD0D89D");  // taken twice
	sha.AddByte('d');  // after the digest: corrupted
	EXPECT_EQ(hex_of(sha), "corrupted");
	// The top bit wraps round: the shift gives 0x10 and the upper four bits come back as 0x8.
	EXPECT_EQ(SHA1::CircularShift(4, 0x80000001u), 0x00000018u);
}

TEST(checksum, input_widths)
{
	checksum_t empty;
	EXPECT_EQ(digest_of(empty), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");

	checksum_t text, bytes;
	text.input("abc");
	bytes.input((uint8)0x61);
	bytes.input((sint8)0x62);
	bytes.input((uint8)0x63);
	EXPECT_EQ(digest_of(text), "A9993E364706816ABA3E25717850C26C9CD0D89D");
	// The text was finished by digest_of, while bytes is still open; the non-const comparison
	// finishes it.
	EXPECT_TRUE(text == bytes);

	// Each row: values fed through the typed inputs against the raw bytes.
	struct row_t { void (*feed)(checksum_t&); std::string bytes; };
	// Integers go in with the most significant byte first, so -2 as sint16 is FF FE. A null text
	// counts as the four letters "null", an empty one adds nothing, not even a terminator. The
	// bool row needs an explicit length because its second byte is zero.
	row_t const rows[] = {
		{ [](checksum_t& c) { c.input((uint16)0x1234); }, "\x12\x34" },
		{ [](checksum_t& c) { c.input((sint16)-2); }, "\xFF\xFE" },
		{ [](checksum_t& c) { c.input((uint32)0x12345678); }, "\x12\x34\x56\x78" },
		{ [](checksum_t& c) { c.input((sint32)-1); }, "\xFF\xFF\xFF\xFF" },
		{ [](checksum_t& c) { c.input(true); c.input(false); }, std::string("\x01\x00", 2) },
		{ [](checksum_t& c) { c.input((char const*)nullptr); }, "null" },
		{ [](checksum_t& c) { c.input(""); c.input((uint8)7); }, "\x07" },
	};
	for (row_t const& row : rows) {
		checksum_t typed;
		row.feed(typed);
		SHA1 raw;
		raw.AddBytes((unsigned char const*)row.bytes.data(), (unsigned)row.bytes.size());
		EXPECT_EQ(digest_of(typed), hex_of(raw));
	}
}

TEST(checksum, finishing_copying_and_streams)
{
	checksum_t a, b;
	a.input((uint32)42);
	b.input((uint32)42);
	EXPECT_TRUE(a == b);  // finishes both
	// Const references pick the comparison that can't finish its operands and asserts that both
	// already are.
	checksum_t const& ca = a;
	checksum_t const& cb = b;
	EXPECT_TRUE(ca == cb);
	EXPECT_EQ(std::string(a.get_str(4)), "25F0C736");
	EXPECT_EQ(std::string(a.get_str(4)), std::string(a.get_str(20)).substr(0, 8));

	// Copying requires a finished source, which the comparison above has made of a.
	checksum_t copy(a);
	EXPECT_TRUE(copy == ca);
	checksum_t assigned;
	assigned = a;
	EXPECT_TRUE(assigned == ca);
	// Reset opens the finished copy for input again, with nothing left of the old digest.
	assigned.reset();
	assigned.input((uint32)42);
	EXPECT_TRUE(assigned == copy);

	// The digest of a digest: the 20 bytes, first to last.
	checksum_t outer, by_hand;
	a.calc_checksum(&outer);
	for (int i = 0; i < 20; i++) {
		by_hand.input(a.get_digest()[i]);
	}
	EXPECT_TRUE(outer == by_hand);

	// Sending an open checksum finishes it; the received one is equal.
	checksum_t open;
	open.input("descriptor");
	uint8 packet[32] = {};
	memory_rw_t out(packet, sizeof(packet), true);
	open.rdwr(&out);
	// Only the bare digest is written, with no length or header, so 20 of the 32 bytes are used.
	EXPECT_EQ(out.get_current_index(), 20u);
	checksum_t received;
	memory_rw_t in(packet, sizeof(packet), false);
	received.rdwr(&in);
	checksum_t const& cr = received;
	checksum_t const& co = open;
	EXPECT_TRUE(cr == co);
	EXPECT_EQ(packet[0], open.get_digest()[0]);
}

TEST(checksum, savegame_round_trip)
{
	for (loadsave_t::mode_t mode : { loadsave_t::binary, loadsave_t::xml }) {
		std::string const path = std::string(testing::TempDir()) + "checksum_savegame_round_trip_" + std::to_string(getpid()) + "_" + std::to_string((int)mode);
		checksum_t open;
		open.input("descriptor");
		{
			loadsave_t file;
			ASSERT_TRUE(file.wr_open(path.c_str(), mode, "pak/", "0.112.4"));
			open.rdwr(&file);  // finishes it
			EXPECT_EQ(file.close(), nullptr);
		}
		checksum_t loaded;
		// Leaves the target open with other content, which loading must replace completely.
		loaded.input("something else");
		{
			loadsave_t file;
			ASSERT_TRUE(file.rd_open(path.c_str()));
			loaded.rdwr(&file);
			EXPECT_FALSE(file.is_error());
		}
		// The const comparison also proves that loading leaves the checksum finished.
		checksum_t const& cl = loaded;
		checksum_t const& co = open;
		EXPECT_TRUE(cl == co) << (int)mode;
	}
}

TEST(checksum, password_hash)
{
	SHA1 sha;
	sha.AddBytes((unsigned char const*)"abc", 3);
	pwd_hash_t hash;
	EXPECT_TRUE(hash.empty());
	hash.set_from_sha1(sha);
	EXPECT_FALSE(hash.empty());
	uint8 const expected[20] = { 0xA9, 0x99, 0x3E, 0x36, 0x47, 0x06, 0x81, 0x6A, 0xBA, 0x3E,
	                             0x25, 0x71, 0x78, 0x50, 0xC2, 0x6C, 0x9C, 0xD0, 0xD8, 0x9D };
	EXPECT_TRUE(hash == expected);
	pwd_hash_t other;
	EXPECT_TRUE(other != hash);
	// Taking the digest in set_from_sha1 closed the SHA1, so one more byte spoils it.
	sha.AddByte('x');  // corrupted: the hash stays
	// A non-zero marker shows whether the failed set touched the hash.
	other[0] = 1;
	other.set_from_sha1(sha);
	EXPECT_EQ(other[0], 1);
	other.clear();
	EXPECT_TRUE(other.empty());
}

TEST(checksum_death, feeding_a_finished_checksum)
{
	testing::FLAGS_gtest_death_test_style = "threadsafe";
	checksum_t c;
	c.finalize();
	EXPECT_DEATH(c.input((uint8)1), "utils/checksum:[0-9]+: failed assertion `sha'");
	checksum_t open;
	EXPECT_DEATH(checksum_t copy(open), "failed assertion `other.valid'");
	// Without the const reference the comparison would finish the checksum instead of asserting.
	checksum_t const& co = open;
	EXPECT_DEATH((void)(co == co), "failed assertion `valid && other.valid'");
}

TEST(memory_rw, values_and_overflow)
{
	uint8 buf[8] = {};
	// The limit is one below the array size: 2 + 4 + 1 bytes fill it exactly, and buf[7] stays as
	// a guard that the refused ninth value must not change.
	memory_rw_t out(buf, 7, true);
	uint16 s = 0x1234;
	sint32 l = -2;
	bool b = true;
	out.rdwr_short(s);
	out.rdwr_long(l);
	out.rdwr_bool(b);
	EXPECT_FALSE(out.is_overflow());
	uint8 extra = 9;
	out.rdwr_byte(extra);
	EXPECT_TRUE(out.is_overflow());
	EXPECT_EQ(out.get_current_index(), 7u);
	uint8 const expected[8] = { 0x12, 0x34, 0xFF, 0xFF, 0xFF, 0xFE, 0x01, 0x00 };
	EXPECT_EQ(memcmp(buf, expected, 8), 0);

	memory_rw_t in(buf, 7, false);
	uint16 s2 = 0;
	sint32 l2 = 0;
	bool b2 = false;
	in.rdwr_short(s2);
	in.rdwr_long(l2);
	in.rdwr_bool(b2);
	EXPECT_EQ(s2, 0x1234);
	EXPECT_EQ(l2, -2);
	EXPECT_TRUE(b2);
	sint64 big = 0;
	// All 7 bytes are consumed, so reading 8 more must report the overflow.
	in.rdwr_longlong(big);
	EXPECT_TRUE(in.is_overflow());
}
