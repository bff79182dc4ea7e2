/*
 * Computes a SHA-1 digest over data that arrives in pieces of any size. AddBytes counts the
 * message bits, hashes each full block of 64 bytes into the chaining words and keeps the remainder
 * in the block buffer. GetDigest pads that remainder once and copies the chaining words out. From
 * then on the state takes no more data until Restart.
 */
#include "sha1.h"

#include <cstring>

namespace {

uint32 load_be32(unsigned char const* p)
{
	return ((uint32)p[0] << 24) | ((uint32)p[1] << 16) | ((uint32)p[2] << 8) | (uint32)p[3];
}

} // namespace

void SHA1::Restart()
{
	h[0] = 0x67452301;
	h[1] = 0xEFCDAB89;
	h[2] = 0x98BADCFE;
	h[3] = 0x10325476;
	h[4] = 0xC3D2E1F0;
	length_low = 0;
	length_high = 0;
	block_index = 0;
	computed = false;
	corrupted = false;
}

void SHA1::AddBytes(unsigned char const* data, unsigned length)
{
	// This comes before the test for an empty piece, so even a call with length 0 after the digest
	// marks the state corrupted.
	if (computed || corrupted) {
		corrupted = true;
		return;
	}
	// Bits counted in two words; 2^64 bits or more can't be padded.
	uint32 const bits_low = length << 3;
	// The three bits that the shift by 3 pushes out: 0x20000000 bytes give a low word of 0 and a
	// high word of 1.
	uint32 const bits_high = length >> 29;
	uint32 const old_low = length_low;
	length_low += bits_low;
	// Unsigned addition wraps, so a sum below the old value means a carry.
	uint32 const carry = length_low < old_low ? 1 : 0;
	uint32 const old_high = length_high;
	length_high += bits_high + carry;
	if (length_high < old_high) {
		corrupted = true;
		return;
	}
	if (length == 0) {
		return;  // an empty piece may come without any bytes behind it
	}
	if (block_index > 0) {
		unsigned const take = length < 64 - block_index ? length : 64 - block_index;
		memcpy(block + block_index, data, take);
		block_index += take;
		data += take;
		length -= take;
		if (block_index < 64) {
			return;
		}
		process_block(block);
		block_index = 0;
	}
	// The buffer is empty here, so full blocks are hashed straight from the caller's data.
	for (; length >= 64; data += 64, length -= 64) {
		process_block(data);
	}
	memcpy(block, data, length);
	block_index = length;
}

void SHA1::AddByte(char c)
{
	unsigned char const byte = (unsigned char)c;
	AddBytes(&byte, 1);
}

bool SHA1::GetDigest(unsigned* words)
{
	if (corrupted) {
		return false;
	}
	// Padding changes the chaining words, so it must run only once; later calls return the same
	// words.
	if (!computed) {
		pad_message();
		computed = true;
	}
	for (int i = 0; i < 5; i++) {
		words[i] = h[i];
	}
	return true;
}

void SHA1::pad_message()
{
	block[block_index++] = 0x80;
	// The last 8 bytes hold the length. With 55 buffered bytes the marker makes 56 and the length
	// just fits; with 56 it makes 57 and an extra block is needed.
	if (block_index > 56) {
		memset(block + block_index, 0, 64 - block_index);
		process_block(block);
		block_index = 0;
	}
	memset(block + block_index, 0, 56 - block_index);
	uint32 const lengths[2] = { length_high, length_low };
	for (int w = 0; w < 2; w++) {
		for (int b = 0; b < 4; b++) {
			block[56 + w * 4 + b] = (unsigned char)(lengths[w] >> (24 - 8 * b));
		}
	}
	process_block(block);
	block_index = 0;
}

// Five rounds per step with the working words renamed instead of moved, and
// the message schedule kept in a ring of 16 words.
void SHA1::process_block(unsigned char const* data)
{
	uint32 w[16];
	for (int t = 0; t < 16; t++) {
		w[t] = load_be32(data + 4 * t);
	}
	// Must be called once for each t in ascending order, as each call from 16 on overwrites the
	// oldest word. Modulo 16, t + 13 is t - 3: for t = 16 the slots read are 13, 8, 2 and 0.
	auto schedule = [&w](int t) -> uint32 {
		if (t < 16) {
			return w[t];
		}
		uint32 const x = CircularShift(1, w[(t + 13) & 15] ^ w[(t + 8) & 15] ^ w[(t + 2) & 15] ^ w[t & 15]);
		w[t & 15] = x;
		return x;
	};
	uint32 a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
	// The new word is built in z and wb is rotated in place, so the next call passes the names
	// shifted by one. After five calls they line up again.
	auto step = [&schedule](int t, uint32 v, uint32& wb, uint32 x, uint32 y, uint32& z) {
		uint32 f, k;
		if (t < 20) {
			f = (wb & x) | (~wb & y);
			k = 0x5A827999;
		}
		else if (t < 40) {
			f = wb ^ x ^ y;
			k = 0x6ED9EBA1;
		}
		else if (t < 60) {
			f = (wb & x) | (wb & y) | (x & y);
			k = 0x8F1BBCDC;
		}
		else {
			f = wb ^ x ^ y;
			k = 0xCA62C1D6;
		}
		z += CircularShift(5, v) + f + k + schedule(t);
		wb = CircularShift(30, wb);
	};
	for (int t = 0; t < 80; t += 5) {
		step(t + 0, a, b, c, d, e);
		step(t + 1, e, a, b, c, d);
		step(t + 2, d, e, a, b, c);
		step(t + 3, c, d, e, a, b);
		step(t + 4, b, c, d, e, a);
	}
	h[0] += a;
	h[1] += b;
	h[2] += c;
	h[3] += d;
	h[4] += e;
}
