/*
 * Maps bytecode positions to source lines and keeps the references of closures, captured variables
 * and generators. A captured variable reads through to a VM stack slot or a generator's saved
 * frame until it is closed, and then holds the value itself. For the cycle collector, traverse
 * reports held values and clear lets them go.
 */
#include "sq_function.h"

#include "sq_class.h"
#include "sq_shared_state.h"
#include "sq_vm.h"

int32_t sq_funcproto_t::line_of(int32_t pc) const
{
	int32_t line = lines.empty() ? 0 : lines[0].line;
	for (const sq_line_info_t& l : lines) {
		// Entries must be in ascending pc order. With pc/line pairs 0/10, 4/11 and 9/12, pc 5
		// gives 11; a pc before the first entry gives the first line.
		if (l.pc > pc) break;
		line = l.line;
	}
	return line;
}

sq_value_t& sq_outer_t::value()
{
	if (vm) return vm->stack[size_t(slot)];
	if (gen) return gen->frame[size_t(gen_index)];
	return closed;
}

void sq_outer_t::traverse(void (*visit)(const sq_value_t&, void*), void* ctx)
{
	// A parked outer keeps its generator's register alive even when the
	// generator itself is unreachable.
	if (gen && size_t(gen_index) < gen->frame.size()) visit(gen->frame[size_t(gen_index)], ctx);
	visit(closed, ctx);
}

sq_closure_t::sq_closure_t(sq_shared_state_t* s, sq_funcproto_t* p) : sq_collectable_t(s, OT_CLOSURE), proto(p)
{
	proto->refs++;
}

sq_closure_t::~sq_closure_t()
{
	for (sq_outer_t* o : outers) sq_release_obj_ref(o);
	if (owner) sq_release_obj_ref(owner);
	sq_release_obj_ref(proto);
}

void sq_closure_t::set_owner(sq_class_t* c)
{
	// Counting the new class before releasing the old one keeps it alive when both are the same.
	if (c) c->refs++;
	sq_class_t* old = owner;
	owner = c;
	if (old) sq_release_obj_ref(old);
}

sq_closure_t* sq_closure_t::clone_closure() const
{
	sq_closure_t* c = new sq_closure_t(ss, proto);
	c->outers = outers;
	for (sq_outer_t* o : c->outers) o->refs++;
	c->defaults = defaults;
	c->env = env;
	c->root = root;
	c->set_owner(owner);
	c->owned = owned;
	return c;
}

void sq_closure_t::traverse(void (*visit)(const sq_value_t&, void*), void* ctx)
{
	for (sq_outer_t* o : outers) visit(sq_value_t(o), ctx);
	for (const sq_value_t& d : defaults) visit(d, ctx);
	if (owner) visit(sq_value_t(owner), ctx);
}

void sq_closure_t::clear()
{
	// Swapping the members into locals first means that code run by a release finds this closure
	// already empty.
	std::vector<sq_outer_t*> o;
	o.swap(outers);
	for (sq_outer_t* x : o) sq_release_obj_ref(x);
	std::vector<sq_value_t> d;
	d.swap(defaults);
	set_owner(nullptr);
}

sq_native_closure_t* sq_native_closure_t::clone_native() const
{
	sq_native_closure_t* c = new sq_native_closure_t(ss, fn);
	c->outers = outers;
	c->typecheck = typecheck;
	c->name = name;
	c->env = env;
	c->nparamscheck = nparamscheck;
	return c;
}

void sq_native_closure_t::traverse(void (*visit)(const sq_value_t&, void*), void* ctx)
{
	for (const sq_value_t& o : outers) visit(o, ctx);
}

void sq_native_closure_t::clear()
{
	std::vector<sq_value_t> o;
	o.swap(outers);
}

void sq_generator_t::close_outers()
{
	std::vector<sq_outer_t*> o;
	o.swap(outers);
	for (sq_outer_t* x : o) {
		// The value must be copied while gen_index still names its register; after that the outer
		// no longer depends on the frame.
		if (size_t(x->gen_index) < frame.size()) x->closed = frame[size_t(x->gen_index)];
		x->gen = nullptr;
		x->gen_index = -1;
		sq_release_obj_ref(x);
	}
}

void sq_generator_t::traverse(void (*visit)(const sq_value_t&, void*), void* ctx)
{
	visit(closure, ctx);
	for (const sq_value_t& v : frame) visit(v, ctx);
	for (sq_outer_t* o : outers) visit(sq_value_t(o), ctx);
}

void sq_generator_t::clear()
{
	// This has to come before the frame is emptied, or the outers would have no registers to copy
	// from.
	close_outers();
	std::vector<sq_value_t> f;
	f.swap(frame);
	closure = sq_value_t();
	state = DEAD;
}
