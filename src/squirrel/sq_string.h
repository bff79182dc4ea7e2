// Interned immutable strings: equal texts are one object, so equality and
// table lookups compare pointers.
#ifndef SQ_STRING_H
#define SQ_STRING_H

#include "sq_object.h"

class sq_string_t : public sq_obj_t {
public:
	sq_shared_state_t* ss;
	sq_string_t* next = nullptr; // chain of the intern table bucket
	SQHash hash;
	SQInteger len;
	char* data() { return reinterpret_cast<char*>(this + 1); }
	const char* c_str() const { return reinterpret_cast<const char*>(this + 1); }

	// Returns the interned string of these bytes (made when new).
	static sq_string_t* make(sq_shared_state_t* ss, const char* s, SQInteger len = -1);
	void destroy() override;

private:
	sq_string_t(sq_shared_state_t* s, SQHash h, SQInteger l) : sq_obj_t(OT_STRING), ss(s), hash(h), len(l) {}
	friend class sq_string_table_t;
};

SQHash sq_hash_bytes(const char* s, SQInteger len);

// The intern table: buckets of strings chained by hash, grown as it fills.
class sq_string_table_t {
public:
	sq_string_table_t();
	~sq_string_table_t();
	sq_string_t* intern(sq_shared_state_t* ss, const char* s, SQInteger len);
	void remove(sq_string_t* s);
	SQInteger count() const { return used; }

private:
	void grow();
	sq_string_t** buckets;
	SQUnsignedInteger nbuckets;
	SQInteger used = 0;
};

#endif
