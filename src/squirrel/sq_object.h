// Values of the interpreter and the base of every heap object: reference
// counting, weak references and the list of objects the cycle collector sees.
#ifndef SQ_OBJECT_H
#define SQ_OBJECT_H

#include "sq_memory.h"
#include "squirrel.h"

#include <cstddef>
#include <cstring>
#include <vector>

class sq_obj_t;
class sq_string_t;
class sq_table_t;
class sq_array_t;
class sq_closure_t;
class sq_native_closure_t;
class sq_generator_t;
class sq_funcproto_t;
class sq_class_t;
class sq_instance_t;
class sq_weakref_t;
class sq_outer_t;
class sq_userdata_t;
class sq_shared_state_t;
class sq_collectable_t;

inline bool sq_is_refcounted(uint32_t t) { return (t & SQ_REFCOUNTED) != 0; }
inline uint32_t sq_raw_type(uint32_t t) { return t & SQ_RAWTYPE_MASK; }

// Heap object: reference count, type and the weak reference that points at
// it (made on first demand, cleared when the object dies).
class sq_obj_t {
public:
	uint32_t refs = 0;            // strong references
	SQObjectType otype;           // the value type this object is
	sq_weakref_t* weak = nullptr; // the weak reference to this object, if any

	explicit sq_obj_t(SQObjectType t) : otype(t) {}
	virtual ~sq_obj_t();
	// Objects count against the running machine's memory budget.
	static void* operator new(size_t size) { return sq_mem_alloc(size); }
	static void operator delete(void* p) { sq_mem_free(p); }
	static void* operator new(size_t, void* where) { return where; } // for objects placed in memory of their own
	static void operator delete(void*, void*) {}
	sq_obj_t(const sq_obj_t&) = delete;
	sq_obj_t& operator=(const sq_obj_t&) = delete;
	virtual void destroy() { delete this; } // called when the count drops to zero
	// Takes a dead object off the cycle collector's list at once, so that a
	// collection run from its release hook cannot free it a second time.
	virtual void leave_collector() {}
};

void sq_release_obj(sq_obj_t* o);
inline void sq_release_obj_ref(sq_obj_t* o) { if (--o->refs == 0) sq_release_obj(o); }

// Float to integer truncates and saturates at the 32-bit limits (NaN gives
// the lowest integer), as the reference machine's conversion does.
inline SQInteger sq_float_to_int(SQFloat f)
{
	if (f != f) return SQInteger(INT32_MIN);
	if (f >= 2147483648.0f) return INT32_MAX;
	if (f <= -2147483648.0f) return INT32_MIN;
	return SQInteger(f);
}

// A tagged value; copying adjusts the reference count of heap objects.
struct sq_value_t {
	SQObjectType type;
	union {
		SQInteger i;
		SQFloat f;
		sq_obj_t* o;
		SQUserPointer p;
	} u;

	sq_value_t() : type(OT_NULL) { u.p = nullptr; }
	sq_value_t(const sq_value_t& v) : type(v.type), u(v.u) { if (sq_is_refcounted(type)) u.o->refs++; }
	sq_value_t(sq_value_t&& v) noexcept : type(v.type), u(v.u) { v.type = OT_NULL; v.u.p = nullptr; }
	explicit sq_value_t(sq_obj_t* o) : type(o->otype) { u.o = o; o->refs++; }
	~sq_value_t() { if (sq_is_refcounted(type)) { sq_obj_t* o = u.o; if (--o->refs == 0) sq_release_obj(o); } }

	sq_value_t& operator=(const sq_value_t& v) {
		if (sq_is_refcounted(v.type)) v.u.o->refs++;
		SQObjectType ot = type;
		sq_obj_t* oo = u.o;
		type = v.type;
		u = v.u;
		if (sq_is_refcounted(ot) && --oo->refs == 0) sq_release_obj(oo);
		return *this;
	}
	sq_value_t& operator=(sq_value_t&& v) noexcept {
		if (this != &v) {
			SQObjectType ot = type;
			sq_obj_t* oo = u.o;
			type = v.type;
			u = v.u;
			v.type = OT_NULL;
			v.u.p = nullptr;
			if (sq_is_refcounted(ot) && --oo->refs == 0) sq_release_obj(oo);
		}
		return *this;
	}
	sq_value_t& operator=(sq_obj_t* o) { sq_value_t t(o); return *this = static_cast<sq_value_t&&>(t); }

	static sq_value_t integer(SQInteger i) { sq_value_t v; v.type = OT_INTEGER; v.u.i = i; return v; }
	static sq_value_t floating(SQFloat f) { sq_value_t v; v.type = OT_FLOAT; v.u.p = nullptr; v.u.f = f; return v; }
	static sq_value_t boolean(bool b) { sq_value_t v; v.type = OT_BOOL; v.u.i = b ? 1 : 0; return v; }
	static sq_value_t userpointer(SQUserPointer p) { sq_value_t v; v.type = OT_USERPOINTER; v.u.p = p; return v; }

	void set_integer(SQInteger i) { if (sq_is_refcounted(type)) { *this = sq_value_t(); } type = OT_INTEGER; u.p = nullptr; u.i = i; }
	void set_float(SQFloat f) { if (sq_is_refcounted(type)) { *this = sq_value_t(); } type = OT_FLOAT; u.p = nullptr; u.f = f; }
	void set_bool(bool b) { if (sq_is_refcounted(type)) { *this = sq_value_t(); } type = OT_BOOL; u.p = nullptr; u.i = b; }
	void set_null() { if (sq_is_refcounted(type)) { *this = sq_value_t(); } type = OT_NULL; u.p = nullptr; }

	bool is_null() const { return type == OT_NULL; }
	bool is_numeric() const { return type == OT_INTEGER || type == OT_FLOAT; }
	SQFloat to_float() const { return type == OT_INTEGER ? SQFloat(u.i) : u.f; }
	SQInteger to_int() const { return type == OT_INTEGER ? u.i : sq_float_to_int(u.f); }

	sq_string_t* str() const { return reinterpret_cast<sq_string_t*>(u.o); }
	sq_table_t* table() const { return reinterpret_cast<sq_table_t*>(u.o); }
	sq_array_t* array() const { return reinterpret_cast<sq_array_t*>(u.o); }
	sq_closure_t* closure() const { return reinterpret_cast<sq_closure_t*>(u.o); }
	sq_native_closure_t* native() const { return reinterpret_cast<sq_native_closure_t*>(u.o); }
	sq_generator_t* generator() const { return reinterpret_cast<sq_generator_t*>(u.o); }
	sq_funcproto_t* proto() const { return reinterpret_cast<sq_funcproto_t*>(u.o); }
	sq_class_t* cls() const { return reinterpret_cast<sq_class_t*>(u.o); }
	sq_instance_t* instance() const { return reinterpret_cast<sq_instance_t*>(u.o); }
	sq_weakref_t* weakref() const { return reinterpret_cast<sq_weakref_t*>(u.o); }
	sq_outer_t* outer() const { return reinterpret_cast<sq_outer_t*>(u.o); }
	sq_userdata_t* userdata() const { return reinterpret_cast<sq_userdata_t*>(u.o); }
	SQVM* thread() const;
};

// The values of an array, counted against the memory budget.
typedef std::vector<sq_value_t, sq_allocator_t<sq_value_t>> sq_value_vector_t;

// Truth value: null, 0, 0.0 and false are false.
inline bool sq_is_false(const sq_value_t& v)
{
	switch (v.type) {
		case OT_NULL: return true;
		case OT_INTEGER:
		case OT_BOOL: return v.u.i == 0;
		case OT_FLOAT: return v.u.f == 0.0f;
		default: return false;
	}
}

// Same type and same raw contents (table keys; numbers of different types differ).
inline bool sq_raw_equal(const sq_value_t& a, const sq_value_t& b)
{
	if (a.type != b.type) return false;
	switch (a.type) {
		case OT_NULL: return true;
		case OT_INTEGER:
		case OT_BOOL: return a.u.i == b.u.i;
		case OT_FLOAT: return a.u.f == b.u.f;
		default: return a.u.p == b.u.p;
	}
}

// Objects that may take part in reference cycles: linked into the shared
// state's list so that the cycle collector can find them.
class sq_collectable_t : public sq_obj_t {
public:
	sq_collectable_t* gc_prev = nullptr;
	sq_collectable_t* gc_next = nullptr;
	sq_shared_state_t* ss;
	int32_t gc_refs = 0; // scratch of the collector

	sq_collectable_t(sq_shared_state_t* s, SQObjectType t);
	~sq_collectable_t() override;
	// Calls visit for each value this object holds a strong reference to.
	virtual void traverse(void (*visit)(const sq_value_t&, void*), void* ctx) = 0;
	// Drops every reference this object holds (used to break cycles).
	virtual void clear() = 0;
	void leave_collector() override;
};

// Weak reference: a raw pointer that the target clears when it dies.
class sq_weakref_t : public sq_obj_t {
public:
	sq_obj_t* target;          // null once the object has died
	SQObjectType target_type;  // type of the object pointed at
	explicit sq_weakref_t(sq_obj_t* o) : sq_obj_t(OT_WEAKREF), target(o), target_type(o->otype) {}
	~sq_weakref_t() override { if (target) target->weak = nullptr; }
	sq_value_t get() const { if (!target) return sq_value_t(); return sq_value_t(target); }
};

// The weak reference of a heap object (made on demand); scalars yield themselves.
sq_value_t sq_make_weakref(const sq_value_t& v);

// A weak reference read out of a container gives the object pointed at.
inline const sq_value_t& sq_deref_weak(const sq_value_t& v, sq_value_t& tmp)
{
	if (v.type != OT_WEAKREF) return v;
	tmp = v.weakref()->get();
	return tmp;
}

// User data: a block of bytes owned by the interpreter, with a delegate.
class sq_userdata_t : public sq_collectable_t {
public:
	sq_table_t* delegate = nullptr;
	SQUserPointer typetag = nullptr;
	SQRELEASEHOOK hook = nullptr;
	SQInteger size;
	alignas(16) unsigned char* data;
	sq_userdata_t(sq_shared_state_t* s, SQInteger sz);
	~sq_userdata_t() override;
	void traverse(void (*visit)(const sq_value_t&, void*), void* ctx) override;
	void clear() override;
};

#endif
