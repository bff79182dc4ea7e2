/*
 * Tests a digest for the no-password value and stores SHA-1 result words in a byte order
 * independent of the machine.
 */
#include "pwd_hash.h"

#include "../utils/sha1.h"

bool pwd_hash_t::empty() const
{
	for (uint8 const byte : hash) {
		if (byte != 0) {
			return false;
		}
	}
	return true;
}

void pwd_hash_t::set_from_sha1(SHA1& sha)
{
	unsigned words[5];
	if (!sha.GetDigest(words)) {
		return;
	}
	for (int i = 0; i < 5; i++) {
		for (int b = 0; b < 4; b++) {
			hash[i * 4 + b] = (uint8)(words[i] >> (24 - 8 * b));
		}
	}
}
