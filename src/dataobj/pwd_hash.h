#ifndef DATAOBJ_PWD_HASH_H
#define DATAOBJ_PWD_HASH_H

#include <cstring>

#include "../koltypes.h"

class SHA1;

/**
 * A password as the 20-byte SHA-1 digest of its text; the text itself is
 * never kept. All zero is the empty hash: no password.
 */
class pwd_hash_t
{
public:
	pwd_hash_t() { clear(); }

	void clear() { memset(hash, 0, sizeof(hash)); }
	bool empty() const;

	bool operator==(pwd_hash_t const& other) const { return memcmp(hash, other.hash, sizeof(hash)) == 0; }
	bool operator!=(pwd_hash_t const& other) const { return !(*this == other); }
	bool operator==(uint8 const* bytes) const { return memcmp(hash, bytes, sizeof(hash)) == 0; }  // 20 bytes
	bool operator!=(uint8 const* bytes) const { return !(*this == bytes); }

	uint8& operator[](int i) { return hash[i]; }
	uint8 operator[](int i) const { return hash[i]; }

	// The five result words of the digest, each most significant byte first;
	// a corrupted state leaves the hash as it was.
	void set_from_sha1(SHA1& sha);

private:
	uint8 hash[20];
};

static_assert(sizeof(pwd_hash_t) == 20, "a password hash is 20 bytes on disk and on the wire");

#endif
