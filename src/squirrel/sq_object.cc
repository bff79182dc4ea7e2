/*
 * Carries out the end of an object's life once its count reaches zero: it leaves the collector's
 * list, its weak reference is cleared, then it is destroyed. Weak references and user data blocks
 * are also made here.
 */
#include "sq_object.h"

#include "sq_shared_state.h"
#include "sq_vm.h"

#include <cstdlib>
#include <vector>

sq_obj_t::~sq_obj_t()
{
	if (weak) {
		weak->target = nullptr;
		weak = nullptr;
	}
}

namespace {
void destroy_now(sq_obj_t* o)
{
	// Clearing the target before destroy() keeps code run during destruction from getting a new
	// strong reference to the dying object.
	if (o->weak) {
		o->weak->target = nullptr;
		o->weak = nullptr;
	}
	o->destroy();
}
} // namespace

void sq_release_obj(sq_obj_t* o)
{
	// Freeing an object releases what it holds; a long chain would recurse
	// once per link. Past a few levels the dead objects wait in a list that
	// the outermost release works off.
	static thread_local int depth = 0;
	static thread_local std::vector<sq_obj_t*> pending;
	o->leave_collector();
	if (depth >= 32) {
		pending.push_back(o);
		return;
	}
	depth++;
	destroy_now(o);
	// Only the outermost call drains the list. Objects destroyed here may append more, which the
	// same loop picks up.
	if (depth == 1) {
		while (!pending.empty()) {
			sq_obj_t* p = pending.back();
			pending.pop_back();
			destroy_now(p);
		}
	}
	depth--;
}

SQVM* sq_value_t::thread() const { return static_cast<SQVM*>(reinterpret_cast<sq_collectable_t*>(u.o)); }

sq_collectable_t::sq_collectable_t(sq_shared_state_t* s, SQObjectType t) : sq_obj_t(t), ss(s)
{
	s->link(this);
}

sq_collectable_t::~sq_collectable_t()
{
	ss->unlink(this);
}

void sq_collectable_t::leave_collector() { ss->unlink(this); }

sq_value_t sq_make_weakref(const sq_value_t& v)
{
	if (!sq_is_refcounted(v.type)) return v;
	sq_obj_t* o = v.u.o;
	// The object's own pointer to its weak reference is not counted; the returned value holds the
	// count.
	if (!o->weak) o->weak = new sq_weakref_t(o);
	return sq_value_t(o->weak);
}

sq_userdata_t::sq_userdata_t(sq_shared_state_t* s, SQInteger sz) : sq_collectable_t(s, OT_USERDATA), size(sz)
{
	data = static_cast<unsigned char*>(calloc(1, size_t(sz > 0 ? sz : 1)));
}

sq_userdata_t::~sq_userdata_t()
{
	// The hook needs the bytes, so it runs before they are freed.
	if (hook) hook(data, size);
	free(data);
	if (delegate) sq_release_obj_ref(reinterpret_cast<sq_obj_t*>(delegate));
}

void sq_userdata_t::traverse(void (*visit)(const sq_value_t&, void*), void* ctx)
{
	if (delegate) visit(sq_value_t(reinterpret_cast<sq_obj_t*>(delegate)), ctx);
}

void sq_userdata_t::clear()
{
	if (delegate) {
		sq_obj_t* d = reinterpret_cast<sq_obj_t*>(delegate);
		delegate = nullptr;
		sq_release_obj_ref(d);
	}
}
