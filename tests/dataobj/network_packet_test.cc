/*
 * Sends packet_t objects and hand-made bytes through a real loopback socket pair and checks what
 * arrives at the other end. The tests share one wire layout: six header bytes holding size,
 * version and id, then the body, with the size counting the header too. Bytes written raw test the
 * receiving side, while drained bytes are compared with header() plus a body to test sending. Most
 * steps need settle() between writing and reading, because delivery is not immediate.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "../besch/pak_test_support.h"
#include "dataobj/network_packet.h"
#include "loopback.h"

namespace {

void put(int s, std::string const& bytes)
{
	// A failed assertion returns from this helper only; the calling test runs on.
	ASSERT_EQ((ssize_t)bytes.size(), send(s, bytes.data(), bytes.size(), 0));
}

std::string header(uint16 size, uint16 version, uint16 id)
{
	char const h[] = {(char)(size >> 8), (char)size, (char)(version >> 8), (char)version, (char)(id >> 8), (char)id};
	// The explicit length keeps the zero bytes, at which a plain C string would end.
	return std::string(h, 6);
}

// Waits until the bytes written to the pair have arrived at the other end.
void settle()
{
	usleep(20000);
}

TEST(Packet, ArrivesInPiecesAndReadsFromItsBody)
{
	loopback_pair_t pair;
	packet_t out;
	out.set_id(9);
	uint32 value = 0xDEADBEEF;
	out.rdwr_long(value);
	out.send(pair.a, true);
	ASSERT_TRUE(out.is_ready());

	std::string wire;
	settle();
	loopback_pair_t::drain(pair.b, &wire);
	ASSERT_EQ(header(10, 1, 9) + "\xDE\xAD\xBE\xEF", wire);

	// The same bytes fed in as 1, 5, 3 and 1 bytes.
	packet_t in(pair.b);
	// The cuts hit each boundary: 1 byte splits the size field, 5 more complete the header, 3
	// leave the body one byte short and the last 1 finishes it.
	size_t const cuts[] = {1, 5, 3, 1};
	size_t at = 0;
	for (size_t n : cuts) {
		EXPECT_FALSE(in.is_ready());
		put(pair.a, wire.substr(at, n));
		at += n;
		settle();
		in.recv();
		EXPECT_FALSE(in.has_failed());
	}
	ASSERT_TRUE(in.is_ready());
	EXPECT_EQ(9, in.get_id());
	EXPECT_EQ(10, in.get_size());
	EXPECT_TRUE(in.check_version());
	uint32 got = 0;
	in.rdwr_long(got);
	EXPECT_EQ(value, got);
	in.rdwr_long(got);  // nothing behind the body
	EXPECT_TRUE(in.has_failed());
}

TEST(Packet, BadHeadersFailThePacket)
{
	struct bad_t { uint16 size, version; char const* log; };
	bad_t const cases[] = {
		{5, 1, "has wrong size (5)"},
		{8193, 1, "has wrong size (8193)"},
		{0, 1, "has wrong size (0)"},
		{6, 2, nullptr},
	};
	for (bad_t const& c : cases) {
		log_capture_t log;
		loopback_pair_t pair;
		// The 16 extra bytes make sure that no case fails merely for want of a body.
		put(pair.a, header(c.size, c.version, 3) + std::string(16, 'x'));
		settle();
		packet_t in(pair.b);
		in.recv();
		in.recv();
		EXPECT_TRUE(in.has_failed()) << c.size << "/" << c.version;
		EXPECT_FALSE(in.is_ready());
		if (c.log) {
			EXPECT_TRUE(log.contains(c.log)) << log.text();
		}
	}
	// Largest and smallest sizes are fine.
	for (uint16 size : {6, 8192}) {
		loopback_pair_t pair;
		put(pair.a, header(size, 1, 3) + std::string(size - 6, 'y'));
		packet_t in(pair.b);
		// A large packet may need several reads, so this polls up to 50 times, about a second in
		// all.
		for (int i = 0; i < 50 && !in.is_ready() && !in.has_failed(); i++) {
			settle();
			in.recv();
		}
		EXPECT_TRUE(in.is_ready()) << size;
	}
}

TEST(Packet, ClosedConnectionOrNoSocketFails)
{
	EXPECT_TRUE(packet_t(INVALID_SOCKET).has_failed());
	loopback_pair_t pair;
	put(pair.a, header(20, 1, 3));
	close(pair.a);
	pair.a = -1;
	settle();
	packet_t in(pair.b);
	in.recv();  // the header comes, the body never will
	EXPECT_TRUE(in.has_failed());
	EXPECT_FALSE(in.is_ready());
}

TEST(Packet, OverflowedPacketIsNeverSent)
{
	loopback_pair_t pair;
	packet_t out;
	// With the 6 header bytes this makes 8196, 4 over the largest size of 8192.
	std::string big(8190, 'z');
	out.rdwr(big.data(), (uint32)big.size());
	EXPECT_TRUE(out.has_failed());
	out.send(pair.a, true);
	EXPECT_FALSE(out.is_ready());
	settle();
	EXPECT_EQ(0u, loopback_pair_t::drain(pair.b));
}

TEST(Packet, FullSocketSendsInStepsWithTheHeaderOnce)
{
	loopback_pair_t pair;
	// The filling bytes leave the socket first, so the packet starts at offset junk in what is
	// drained.
	size_t const junk = loopback_pair_t::fill(pair.a);
	packet_t out;
	out.set_id(4);
	std::string body(8000, 'q');
	body[0] = 'S';
	body.back() = 'E';
	out.rdwr(body.data(), (uint32)body.size());

	out.send(pair.a, false);  // returns at once on the full socket
	EXPECT_FALSE(out.is_ready());
	EXPECT_FALSE(out.has_failed());

	packet_t copy(out);  // its own progress, the same bytes
	std::string wire;
	// Each drain makes room for the next part; without it the socket would stay full.
	for (int i = 0; i < 200 && !out.is_ready(); i++) {
		loopback_pair_t::drain(pair.b, &wire);
		out.send(pair.a, false);
	}
	ASSERT_TRUE(out.is_ready());
	// Ready means handed to the socket, so the last bytes may still be on their way.
	for (int i = 0; i < 50 && wire.size() < junk + 8006; i++) {
		settle();
		loopback_pair_t::drain(pair.b, &wire);
	}
	ASSERT_EQ(junk + 8006, wire.size());
	EXPECT_EQ(header(8006, 1, 4) + body, wire.substr(junk));

	copy.send(pair.a, true);
	EXPECT_TRUE(copy.is_ready());
	std::string again;
	for (int i = 0; i < 50 && again.size() < 8006; i++) {
		settle();
		loopback_pair_t::drain(pair.b, &again);
	}
	EXPECT_EQ(wire.substr(junk), again);
}

TEST(Packet, CopyOfASentPacketKeepsItsBody)
{
	loopback_pair_t pair;
	packet_t out;
	out.set_id(7);
	uint16 v = 0x1234;
	out.rdwr_short(v);
	out.send(pair.a, true);
	// Copied after sending is complete, yet the copy must send all 8 bytes again.
	packet_t copy(out);
	copy.send(pair.a, true);
	std::string wire;
	settle();
	loopback_pair_t::drain(pair.b, &wire);
	std::string const one = header(8, 1, 7) + "\x12\x34";
	EXPECT_EQ(one + one, wire);
}

} // namespace
