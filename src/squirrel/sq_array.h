// Arrays: a growable sequence of values.
#ifndef SQ_ARRAY_H
#define SQ_ARRAY_H

#include "sq_object.h"

#include <vector>

// The vector is public, so natives edit elements directly. A negative size gives an empty array,
// and clear empties the array before the old values are released.
class sq_array_t : public sq_collectable_t {
public:
	sq_value_vector_t v;
	sq_array_t(sq_shared_state_t* s, SQInteger size) : sq_collectable_t(s, OT_ARRAY), v(size_t(size < 0 ? 0 : size)) {}
	SQInteger size() const { return SQInteger(v.size()); }
	void traverse(void (*visit)(const sq_value_t&, void*), void* ctx) override { for (const sq_value_t& x : v) visit(x, ctx); }
	void clear() override { sq_value_vector_t old; old.swap(v); }
};

#endif
