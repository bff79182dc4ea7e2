#ifndef UTILS_SHA1_H
#define UTILS_SHA1_H

#include "../koltypes.h"

/**
 * The SHA-1 digest (FIPS 180-1) of a byte sequence fed in pieces. Messages of
 * up to 2^64 - 1 bits; feeding after the digest was taken marks the state
 * corrupted.
 */
class SHA1
{
public:
	SHA1() { Restart(); }

	void Restart();                                        // a fresh state
	void AddBytes(unsigned char const* data, unsigned length);
	void AddByte(char c);

	// False when corrupted; otherwise pads the message on its first call and
	// writes the five result words.
	bool GetDigest(unsigned* words);

	bool is_corrupted() const { return corrupted; }

	static uint32 CircularShift(int bits, uint32 word)    // left rotation, 0 < bits < 32
	{
		return (word << bits) | (word >> (32 - bits));
	}

private:
	void process_block(unsigned char const* block);
	void pad_message();

	uint32 h[5];               // chaining words
	uint32 length_low;         // message length in bits
	uint32 length_high;
	unsigned char block[64];   // partial message block
	unsigned block_index;      // bytes in block
	bool computed;             // padding applied
	bool corrupted;
};

#endif
