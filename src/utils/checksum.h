#ifndef UTILS_CHECKSUM_H
#define UTILS_CHECKSUM_H

#include "../koltypes.h"

class SHA1;
class loadsave_t;
class memory_rw_t;

/**
 * A SHA-1 digest of a sequence of values. Values are fed most significant
 * byte first, so the digest depends on the order and width of each. Open
 * while it is fed; finished once the digest is taken, and then it accepts no
 * more input.
 */
class checksum_t
{
public:
	checksum_t();                                   // open, fresh state
	checksum_t(checksum_t const& other);            // other must be finished
	checksum_t& operator=(checksum_t const& other); // other must be finished
	~checksum_t();

	void reset();                                   // open again with a fresh state

	void input(bool data);                          // one byte, 0 or 1
	void input(uint8 data);
	void input(sint8 data);
	void input(uint16 data);                        // two bytes
	void input(sint16 data);
	void input(uint32 data);                        // four bytes
	void input(sint32 data);
	void input(char const* text);                   // its bytes; null feeds "null"

	void finalize();                                // takes the digest; nothing when finished

	bool operator==(checksum_t const& other) const; // both must be finished
	bool operator==(checksum_t& other);             // finishes both, then compares
	bool operator!=(checksum_t const& other) const { return !(*this == other); }

	void calc_checksum(checksum_t* target) const;   // feeds the 20 digest bytes into target

	// The first length bytes of the digest (at most 20) as upper-case
	// hexadecimal digits, in a 41-byte area that the next call overwrites.
	char const* get_str(int length) const;

	// The 20 digest bytes, first to last. Writing finishes the checksum
	// first; a read one is finished and has no state.
	void rdwr(loadsave_t* file);
	void rdwr(memory_rw_t* packet);

	uint8 const* get_digest() const { return message_digest; }

private:
	void add_byte(uint8 byte);

	uint8 message_digest[20];
	bool valid : 1;
	SHA1* sha;   // owned; null once finished
};

#endif
