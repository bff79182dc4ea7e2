/*
 * Hashes typed values into a 20-byte SHA-1 digest. Inputs extend the state behind sha until
 * finalize stores the digest and frees that state; reset restarts or reallocates it. Copying and
 * const comparison demand finished operands, while saving and the non-const comparison finish them
 * on the way.
 */
#include "checksum.h"

#include <cstdio>
#include <cstring>

#include "../dataobj/loadsave.h"
#include "kolassert.h"
#include "memory_rw.h"
#include "sha1.h"

checksum_t::checksum_t() :
	valid(false),
	sha(nullptr)
{
	// reset() leaves the digest bytes alone, so this gives them a defined value before the first
	// finalize.
	memset(message_digest, 0, sizeof(message_digest));
	reset();
}

// Takes over the digest but no hash state; the copy accepts input only after reset() has allocated
// one.
checksum_t::checksum_t(checksum_t const& other) :
	valid(true),
	sha(nullptr)
{
	kol_assert(other.valid);
	memcpy(message_digest, other.message_digest, sizeof(message_digest));
}

checksum_t& checksum_t::operator=(checksum_t const& other)
{
	kol_assert(other.valid);
	if (this != &other) {
		delete sha;
		sha = nullptr;
		memcpy(message_digest, other.message_digest, sizeof(message_digest));
		valid = true;
	}
	return *this;
}

checksum_t::~checksum_t()
{
	delete sha;
}

void checksum_t::reset()
{
	if (sha) {
		sha->Restart();
	}
	else {
		sha = new SHA1();
	}
	valid = false;
}

void checksum_t::add_byte(uint8 byte)
{
	kol_assert(sha);
	sha->AddBytes(&byte, 1);
}

void checksum_t::input(bool data)
{
	add_byte(data ? 1 : 0);
}

void checksum_t::input(uint8 data)
{
	add_byte(data);
}

void checksum_t::input(sint8 data)
{
	add_byte((uint8)data);
}

void checksum_t::input(uint16 data)
{
	kol_assert(sha);
	// Shifting fixes the byte order on any host: 0x1234 feeds 0x12, then 0x34.
	unsigned char const bytes[2] = { (unsigned char)(data >> 8), (unsigned char)data };
	sha->AddBytes(bytes, 2);
}

void checksum_t::input(sint16 data)
{
	input((uint16)data);
}

void checksum_t::input(uint32 data)
{
	kol_assert(sha);
	unsigned char const bytes[4] = {
		(unsigned char)(data >> 24), (unsigned char)(data >> 16), (unsigned char)(data >> 8), (unsigned char)data
	};
	sha->AddBytes(bytes, 4);
}

void checksum_t::input(sint32 data)
{
	input((uint32)data);
}

void checksum_t::input(char const* text)
{
	kol_assert(sha);
	if (!text) {
		text = "null";
	}
	// Neither terminator nor length is fed: "ab" followed by "c" hashes like "abc".
	sha->AddBytes((unsigned char const*)text, (unsigned)strlen(text));
}

void checksum_t::finalize()
{
	if (valid) {
		return;
	}
	kol_assert(sha);
	unsigned words[5];
	if (!sha->GetDigest(words)) {
		memset(words, 0, sizeof(words));  // more than 2^64 bits fed: not reachable in practice
	}
	for (int i = 0; i < 5; i++) {
		for (int b = 0; b < 4; b++) {
			// The top byte of each word comes first: 0x01020304 is stored as 1, 2, 3, 4.
			message_digest[i * 4 + b] = (uint8)(words[i] >> (24 - 8 * b));
		}
	}
	valid = true;
	delete sha;
	sha = nullptr;
}

bool checksum_t::operator==(checksum_t const& other) const
{
	kol_assert(valid && other.valid);
	return memcmp(message_digest, other.message_digest, sizeof(message_digest)) == 0;
}

bool checksum_t::operator==(checksum_t& other)
{
	finalize();
	other.finalize();
	return memcmp(message_digest, other.message_digest, sizeof(message_digest)) == 0;
}

void checksum_t::calc_checksum(checksum_t* target) const
{
	// Reads the stored digest without finishing this object, so finalize has to come first; target
	// must still be open.
	for (uint8 const byte : message_digest) {
		target->input(byte);
	}
}

char const* checksum_t::get_str(int length) const
{
	static char text[41];
	if (length > 20) {
		length = 20;
	}
	text[0] = 0;
	for (int i = 0; i < length; i++) {
		// Each write ends in a terminator that the next one overwrites; 20 bytes need 40 digits
		// plus the last terminator.
		snprintf(text + 2 * i, 3, "%2.2X", message_digest[i]);
	}
	return text;
}

void checksum_t::rdwr(loadsave_t* file)
{
	if (file->is_saving()) {
		finalize();
	}
	for (uint8& byte : message_digest) {
		file->rdwr_i8(byte);
	}
	if (file->is_loading()) {
		// The loaded digest replaces whatever was being hashed, so an open state is dropped.
		delete sha;
		sha = nullptr;
		valid = true;
	}
}

void checksum_t::rdwr(memory_rw_t* packet)
{
	if (packet->is_saving()) {
		finalize();
	}
	for (uint8& byte : message_digest) {
		packet->rdwr_byte(byte);
	}
	if (packet->is_loading()) {
		delete sha;
		sha = nullptr;
		valid = true;
	}
}
