/*
 * Keeps what a VM and its threads share, and frees objects that only reference cycles hold.
 * Collectable objects sit on one doubly linked list from gc_head, which link and unlink maintain
 * and collect_garbage walks several times, using gc_refs first as a trial count and then as a
 * mark. shutdown drops the shared values, collects, breaks up the survivors and gives back the
 * names the constructor took, so no name may be used after it.
 */
#include "sq_shared_state.h"

#include "sq_table.h"
#include "sq_vm.h"

#include <cstdlib>
#include <vector>

sq_shared_state_t::sq_shared_state_t()
{
	// intern adds no reference of its own, so without this count a name could be freed as soon as
	// the last script value using it went away.
	auto name = [this](const char* s) {
		sq_string_t* str = sq_string_t::make(this, s);
		str->refs++; // kept until shutdown
		return str;
	};
	names.get = name("_get");
	names.set = name("_set");
	names.newslot = name("_newslot");
	names.delslot = name("_delslot");
	names.add = name("_add");
	names.sub = name("_sub");
	names.mul = name("_mul");
	names.div = name("_div");
	names.modulo = name("_modulo");
	names.unm = name("_unm");
	names.typeof_ = name("_typeof");
	names.cmp = name("_cmp");
	names.call = name("_call");
	names.cloned = name("_cloned");
	names.nexti = name("_nexti");
	names.tostring = name("_tostring");
	names.inherited = name("_inherited");
	names.newmember = name("_newmember");
	names.constructor = name("constructor");
	names.this_ = name("this");
	names.vargv = name("vargv");
	names.out_of_memory = name("out of memory");
}

sq_shared_state_t::~sq_shared_state_t()
{
	free(scratch);
}

void sq_shared_state_t::init(SQVM* root)
{
	root_vm = root;
	const_table = sq_value_t(new sq_table_t(this));
	registry = sq_value_t(new sq_table_t(this));
}

void sq_shared_state_t::link(sq_collectable_t* o)
{
	o->gc_prev = nullptr;
	o->gc_next = gc_head;
	if (gc_head) gc_head->gc_prev = o;
	gc_head = o;
}

void sq_shared_state_t::unlink(sq_collectable_t* o)
{
	// An object without a predecessor is either the head or not on the list. In the second case
	// nothing changes, so unlinking twice does no harm.
	if (o->gc_prev) o->gc_prev->gc_next = o->gc_next;
	else if (gc_head == o) gc_head = o->gc_next;
	if (o->gc_next) o->gc_next->gc_prev = o->gc_prev;
	o->gc_prev = o->gc_next = nullptr;
}

char* sq_shared_state_t::get_scratch(SQInteger size)
{
	// The buffer only grows. If realloc fails, the old block and its size stay valid for the next
	// call.
	if (size > scratch_size) {
		char* n = static_cast<char*>(realloc(scratch, size_t(size)));
		if (!n) return nullptr;
		scratch = n;
		scratch_size = size;
	}
	return scratch;
}

namespace {
void visit_decrement(const sq_value_t& v, void*)
{
	// Strings and weak references are counted too but are not sq_collectable_t, so the switch must
	// keep them away from the cast to gc_refs.
	if (v.type & SQ_REFCOUNTED) {
		switch (v.type) {
			case OT_TABLE: case OT_ARRAY: case OT_USERDATA: case OT_CLOSURE: case OT_NATIVECLOSURE:
			case OT_GENERATOR: case OT_THREAD: case OT_CLASS: case OT_INSTANCE: case OT_OUTER:
				static_cast<sq_collectable_t*>(v.u.o)->gc_refs--;
				break;
			default: break;
		}
	}
}

struct mark_ctx_t {
	std::vector<sq_collectable_t*>* work;
};

bool is_collectable(uint32_t t)
{
	switch (t) {
		case OT_TABLE: case OT_ARRAY: case OT_USERDATA: case OT_CLOSURE: case OT_NATIVECLOSURE:
		case OT_GENERATOR: case OT_THREAD: case OT_CLASS: case OT_INSTANCE: case OT_OUTER:
			return true;
		default: return false;
	}
}

// gc_refs: > 0 externally referenced, 0 not yet known, -1 reached
void visit_mark(const sq_value_t& v, void* ctx)
{
	if (!is_collectable(v.type)) return;
	sq_collectable_t* o = static_cast<sq_collectable_t*>(v.u.o);
	if (o->gc_refs == -1) return;
	// Marked before it is queued, so an object enters the work list once and cycles end. The list
	// replaces recursion, so long chains do not deepen the C stack.
	o->gc_refs = -1;
	static_cast<mark_ctx_t*>(ctx)->work->push_back(o);
}
} // namespace

SQInteger sq_shared_state_t::collect_garbage(std::vector<sq_value_t>* found)
{
	// Trial deletion: take every object's count, subtract the references
	// that come from other collectable objects; what is left is held from
	// outside (stacks, the host, the shared state). Everything not reachable
	// from those is kept alive by cycles only.
	for (sq_collectable_t* o = gc_head; o; o = o->gc_next) o->gc_refs = int32_t(o->refs);
	// Two tables that hold only each other start at 1 and 1 and drop to 0 and 0: garbage. If the
	// host also holds the first, it starts at 2 and keeps 1, and marking from it rescues the
	// second. A traverse that skips a counted reference makes its target look externally held; one
	// that reports an uncounted reference could get a live object cleared.
	for (sq_collectable_t* o = gc_head; o; o = o->gc_next) o->traverse(visit_decrement, nullptr);
	std::vector<sq_collectable_t*> work;
	for (sq_collectable_t* o = gc_head; o; o = o->gc_next) {
		if (o->gc_refs > 0) work.push_back(o);
	}
	mark_ctx_t ctx{&work};
	// The roots are marked up front, so visit_mark does not queue them a second time.
	for (sq_collectable_t* o : work) o->gc_refs = -1;
	while (!work.empty()) {
		sq_collectable_t* o = work.back();
		work.pop_back();
		o->traverse(visit_mark, &ctx);
	}
	std::vector<sq_collectable_t*> garbage;
	for (sq_collectable_t* o = gc_head; o; o = o->gc_next) {
		if (o->gc_refs != -1) garbage.push_back(o);
	}
	// The values in found hold references, so the objects stay alive and uncleared for the caller
	// to inspect.
	if (found) {
		for (sq_collectable_t* o : garbage) found->push_back(sq_value_t(o));
		return SQInteger(garbage.size());
	}
	// Hold them while their references are dropped, then let go.
	for (sq_collectable_t* o : garbage) o->refs++;
	// clear drops the references between the objects; without the extra count, one clear could
	// free another object still in the vector.
	for (sq_collectable_t* o : garbage) o->clear();
	for (sq_collectable_t* o : garbage) sq_release_obj_ref(o);
	return SQInteger(garbage.size());
}

void sq_shared_state_t::shutdown()
{
	const_table = sq_value_t();
	registry = sq_value_t();
	table_delegate = sq_value_t();
	array_delegate = sq_value_t();
	string_delegate = sq_value_t();
	number_delegate = sq_value_t();
	closure_delegate = sq_value_t();
	generator_delegate = sq_value_t();
	thread_delegate = sq_value_t();
	class_delegate = sq_value_t();
	instance_delegate = sq_value_t();
	weakref_delegate = sq_value_t();
	collect_garbage();
	// Whatever still lives is referenced from outside (a host that kept a
	// reference): break it up so nothing leaks.
	std::vector<sq_collectable_t*> rest;
	// Copied first, because releasing objects changes the list being walked.
	for (sq_collectable_t* o = gc_head; o; o = o->gc_next) rest.push_back(o);
	for (sq_collectable_t* o : rest) o->refs++;
	for (sq_collectable_t* o : rest) o->clear();
	for (sq_collectable_t* o : rest) sq_release_obj_ref(o);
	// One entry for each name the constructor makes. A name added to sq_names_t has to be added
	// here as well, or its reference is never given back.
	sq_string_t** all[] = {&names.get, &names.set, &names.newslot, &names.delslot, &names.add, &names.sub,
		&names.mul, &names.div, &names.modulo, &names.unm, &names.typeof_, &names.cmp, &names.call,
		&names.cloned, &names.nexti, &names.tostring, &names.inherited, &names.newmember,
		&names.constructor, &names.this_, &names.vargv, &names.out_of_memory};
	for (sq_string_t** s : all) sq_release_obj_ref(*s);
}
