/*
 * Manages one script thread: its value stack, call frames, captured variables, error values and
 * generators. A call puts the function at fslot, this at fslot + 1 and the arguments after it;
 * nargs counts this, and the result replaces the function. call_value copies outside values into
 * that layout, call_at limits nesting on the C stack, and call_value_at picks the way to run each
 * callable type. Failures set lasterror and return false up the chain. Stack positions are kept as
 * indices, because growth can move the storage.
 */
#include "sq_vm.h"

#include "sq_array.h"
#include "sq_class.h"
#include "sq_shared_state.h"
#include "sq_string.h"
#include "sq_table.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>

// Free slots guaranteed to a native function above its arguments and outers.
#define SQ_MIN_NATIVE_STACK 32
// Calls made from native code (metamethods, callbacks) nest on the C stack.
#define SQ_ERROR_HANDLER_STACK (1 << 14)
#define SQ_ERROR_HANDLER_C_CALLS 20

SQVM::SQVM(sq_shared_state_t* ss) : sq_collectable_t(ss, OT_THREAD), shared(ss)
{
	stack.resize(64);
}

SQVM::~SQVM()
{
	clear();
	if (release_hook) release_hook(foreign, 0);
}

void SQVM::traverse(void (*visit)(const sq_value_t&, void*), void* ctx)
{
	// The whole stack is visited, not just the part below top, since a stale slot still counts as
	// a reference in the collector's sums.
	for (int32_t i = 0; i < int32_t(stack.size()); i++) visit(stack[size_t(i)], ctx);
	visit(roottable, ctx);
	visit(lasterror, ctx);
	visit(errorhandler, ctx);
	visit(debughook, ctx);
	visit(thread_func, ctx);
	visit(suspended_fn, ctx);
	for (const sq_callinfo_t& ci : frames) {
		// This matches the reference enter_generator took for the frame.
		if (ci.gen) visit(sq_value_t(ci.gen), ctx);
	}
}

void SQVM::clear()
{
	// Must come first: closing an outer copies its value out of the stack that is dropped below.
	close_outers(0);
	std::vector<sq_callinfo_t> old_frames;
	// Frames and stack move into locals before anything in them is released, so code reached from
	// a release finds the thread already empty.
	old_frames.swap(frames);
	for (const sq_callinfo_t& ci : old_frames) release_frame_generator(ci);
	traps.clear();
	std::vector<sq_value_t> s;
	s.swap(stack);
	top = 0;
	stackbase = 0;
	roottable = sq_value_t();
	lasterror = sq_value_t();
	errorhandler = sq_value_t();
	debughook = sq_value_t();
	thread_func = sq_value_t();
	suspended_fn = sq_value_t();
}

bool SQVM::grow_stack_slow(int32_t needed)
{
	if (needed > SQ_MAX_STACK + stack_headroom) return false;
	// Doubling keeps repeated growth cheap: from 64 slots, a need of 200 gives 256. The result is
	// then cut to the limit, which CallErrorHandler raises for a while through stack_headroom.
	size_t n = stack.size() ? stack.size() : 64;
	while (n < size_t(needed)) n *= 2;
	if (n > size_t(SQ_MAX_STACK + stack_headroom)) n = size_t(SQ_MAX_STACK + stack_headroom);
	stack.resize(n);
	return true;
}

sq_table_t* SQVM::root() const { return roottable.table(); }

sq_closure_t* SQVM::new_closure(sq_funcproto_t* p)
{
	sq_closure_t* c = new sq_closure_t(shared, p);
	// The closure refers to the root table weakly, so it does not keep that table alive.
	c->root = sq_make_weakref(roottable);
	return c;
}

sq_string_t* SQVM::make_string(const char* s, SQInteger len) { return sq_string_t::make(shared, s, len); }

int32_t SQVM::frame_line(const sq_callinfo_t& ci) const
{
	if (!ci.closure) return -1;
	const sq_funcproto_t* p = ci.closure->proto;
	// ip already points past the running instruction, hence the minus one. A frame that has not
	// started yields -1 and is treated as instruction 0.
	const int32_t pc = int32_t(ci.ip - p->code.data()) - 1;
	return p->line_of(pc < 0 ? 0 : pc);
}

// --- outers ---

sq_outer_t* SQVM::find_outer(int32_t slot)
{
	// The open list is sorted by falling slot. With slots 9 and 5 open, a search for 7 passes 9,
	// stops at 5 and inserts between them. Closures that capture the same register find the same
	// outer and so share the variable.
	sq_outer_t** pp = &open_outers;
	while (*pp && (*pp)->slot > slot) pp = &(*pp)->next_open;
	if (*pp && (*pp)->slot == slot) return *pp;
	sq_outer_t* o = new sq_outer_t(shared);
	o->vm = this;
	o->slot = slot;
	o->next_open = *pp;
	*pp = o;
	o->refs++; // the open list's reference
	return o;
}

void SQVM::close_outers_slow(int32_t from_slot)
{
	// The falling order lets the loop stop at the first slot below from_slot.
	while (open_outers && open_outers->slot >= from_slot) {
		sq_outer_t* o = open_outers;
		open_outers = o->next_open;
		// The outer takes over the value before the register is reused; from here on it no longer
		// depends on the stack.
		o->closed = stack[size_t(o->slot)];
		o->vm = nullptr;
		o->slot = -1;
		o->next_open = nullptr;
		sq_release_obj_ref(o);
	}
}

// --- errors ---

bool SQVM::Raise_ErrorV(const char* fmt, va_list args)
{
	// The first vsnprintf measures and uses up its argument list, so it works on a copy and args
	// stays fresh for the real formatting.
	va_list copy;
	va_copy(copy, args);
	const int n = vsnprintf(nullptr, 0, fmt, copy);
	va_end(copy);
	char* buf = shared->get_scratch(SQInteger(n) + 100);
	if (buf) {
		vsnprintf(buf, size_t(n) + 100, fmt, args);
		// Interning copies the text, so the scratch buffer is free again at once. The result is
		// false throughout the Raise functions, which lets a caller fail with a single return
		// statement.
		lasterror = sq_value_t(make_string(buf));
	}
	else {
		lasterror = sq_value_t(make_string("out of memory"));
	}
	return false;
}

bool SQVM::Raise_Error(const char* fmt, ...)
{
	va_list args;
	va_start(args, fmt);
	Raise_ErrorV(fmt, args);
	va_end(args);
	return false;
}

// The text is made before the failure is known, so a second failure cannot
// follow: an interned string of this text exists from the VM's start.
bool SQVM::Raise_OutOfMemory()
{
	lasterror = sq_value_t(shared->names.out_of_memory);
	return false;
}

bool SQVM::Raise_Value(const sq_value_t& v)
{
	lasterror = v;
	return false;
}

bool SQVM::Raise_IdxError(const sq_value_t& key)
{
	if (key.type == OT_STRING) return Raise_Error("the index '%.50s' does not exist", key.str()->c_str());
	sq_value_t s;
	if (key.type == OT_INTEGER || key.type == OT_FLOAT) {
		char buf[64];
		if (key.type == OT_INTEGER) sq_format_integer(buf, sizeof buf, key.u.i);
		else sq_format_float(buf, sizeof buf, key.u.f);
		return Raise_Error("the index '%s' does not exist", buf);
	}
	return Raise_Error("the index '%s' does not exist", sq_type_name(key.type));
}

// An operand of a failed comparison: strings and numbers by their value,
// anything else by its type name (never an address), at most 50 characters.
static void compare_operand_text(const sq_value_t& v, char* buf, size_t size)
{
	switch (v.type) {
		case OT_STRING: snprintf(buf, size, "%.50s", v.str()->c_str()); break;
		case OT_INTEGER: snprintf(buf, size, "%d", int(v.u.i)); break;
		case OT_FLOAT: snprintf(buf, size, "%.14g", double(v.u.f)); break;
		default: snprintf(buf, size, "%s", sq_type_name(v.type)); break;
	}
}

bool SQVM::Raise_CompareError(const sq_value_t& a, const sq_value_t& b)
{
	char ta[64], tb[64];
	compare_operand_text(a, ta, sizeof ta);
	compare_operand_text(b, tb, sizeof tb);
	return Raise_Error("comparison between '%s' and '%s'", ta, tb);
}

static void typemask_text(uint32_t mask, char* out, size_t size)
{
	static const uint32_t types[] = {OT_NULL, OT_INTEGER, OT_FLOAT, OT_BOOL, OT_STRING, OT_TABLE, OT_ARRAY,
		OT_USERDATA, OT_CLOSURE, OT_NATIVECLOSURE, OT_GENERATOR, OT_USERPOINTER, OT_THREAD, OT_CLASS,
		OT_INSTANCE, OT_WEAKREF};
	out[0] = 0;
	size_t len = 0;
	for (uint32_t t : types) {
		// Joins the names of the accepted types with a bar, in the order of the array.
		if (!(mask & sq_raw_type(t))) continue;
		const int n = snprintf(out + len, size - len, "%s%s", len ? "|" : "", sq_type_name(t));
		// snprintf returns the length it wanted, so this detects a name that did not fit. The text
		// stays terminated and simply ends there.
		if (n < 0 || size_t(n) >= size - len) break;
		len += size_t(n);
	}
}

bool SQVM::Raise_ParamTypeError(int32_t n, uint32_t typemask, uint32_t type)
{
	char expected[256];
	typemask_text(typemask, expected, sizeof expected);
	// n is the index into the type checks, where 0 stands for this and 1 for the first real
	// argument.
	return Raise_Error("parameter %d has an invalid type '%s' ; expected: '%s'", int(n), sq_type_name(type), expected);
}

// The handler sees only the first error between two sq_calls: the failure a
// reported error causes further out is not reported again.
void SQVM::CallErrorHandler(const sq_value_t& error)
{
	if (sq_error_reported) return;
	if (errorhandler.type != OT_CLOSURE && errorhandler.type != OT_NATIVECLOSURE) return;
	sq_value_t args[2] = {roottable, error};
	// A copy, so a handler that installs another one is not freed while it runs.
	sq_value_t handler = errorhandler, out;
	sq_value_t saved = lasterror;
	// A stack overflow is reported from the full stack or the deepest nested
	// call: lend the handler room for both.
	const int32_t saved_headroom = stack_headroom, saved_c_headroom = shared->c_calls_headroom;
	stack_headroom = SQ_ERROR_HANDLER_STACK;
	shared->c_calls_headroom = SQ_ERROR_HANDLER_C_CALLS;
	// raise is false, so an error inside the handler does not call the handler again. lasterror is
	// put back below, because the handler's own calls may overwrite it.
	call_value(handler, args, 2, out, false);
	stack_headroom = saved_headroom;
	shared->c_calls_headroom = saved_c_headroom;
	// the room is lent, not given: the limit holds for what runs next
	if (stack.size() > size_t(SQ_MAX_STACK + stack_headroom)) stack.resize(size_t(SQ_MAX_STACK + stack_headroom));
	lasterror = saved;
	sq_error_reported = 1;
}

void SQVM::call_debughook(int type, int32_t line)
{
	// The hook may be a script function whose own lines would trigger it again; the flag stops
	// that recursion.
	if (in_debughook || (debughook.type == OT_NULL && !native_debughook)) return;
	in_debughook = true;
	const char* src = nullptr;
	const char* fname = nullptr;
	if (!frames.empty()) {
		const sq_callinfo_t& ci = frames.back();
		if (ci.closure) {
			if (ci.closure->proto->source.type == OT_STRING) src = ci.closure->proto->source.str()->c_str();
			if (ci.closure->proto->name.type == OT_STRING) fname = ci.closure->proto->name.str()->c_str();
		}
		else if (ci.native && ci.native->name.type == OT_STRING) {
			fname = ci.native->name.str()->c_str();
		}
	}
	// A native hook takes precedence over a script hook when both are set.
	if (native_debughook) {
		native_debughook(this, type, src, line, fname);
	}
	else {
		sq_value_t args[5] = {roottable, sq_value_t::integer(type), src ? sq_value_t(make_string(src)) : sq_value_t(),
			sq_value_t::integer(line), fname ? sq_value_t(make_string(fname)) : sq_value_t()};
		// The script hook may fail or raise errors internally, and neither may replace an error
		// already pending in the interrupted code.
		sq_value_t hook = debughook, out, saved = lasterror;
		call_value(hook, args, 5, out, false);
		lasterror = saved;
	}
	in_debughook = false;
}

// --- calls ---

bool SQVM::call_native(sq_native_closure_t* nc, int32_t fslot, int32_t nargs, bool& suspended)
{
	suspended = false;
	// Both counts include this: 3 demands exactly three, -2 at least two, and 0 skips the check.
	if (nc->nparamscheck > 0 && nargs != nc->nparamscheck) return Raise_Error("wrong number of parameters");
	if (nc->nparamscheck < 0 && nargs < -nc->nparamscheck) return Raise_Error("wrong number of parameters");
	const int32_t base = fslot + 1;
	const size_t nchecks = nc->typecheck.size() < size_t(nargs) ? nc->typecheck.size() : size_t(nargs);
	for (size_t i = 0; i < nchecks; i++) {
		const uint32_t mask = nc->typecheck[i];
		const uint32_t t = stack[size_t(base) + i].type;
		if (mask && !(mask & sq_raw_type(t))) return Raise_ParamTypeError(int32_t(i), mask, t);
	}
	const int32_t nouters = int32_t(nc->outers.size());
	if (!grow_stack(base + nargs + nouters + SQ_MIN_NATIVE_STACK)) return Raise_Error("stack overflow");
	// A bound environment replaces the this that the caller passed.
	if (nc->env.type == OT_WEAKREF) stack[size_t(base)] = nc->env.weakref()->get();
	// Outers follow the arguments. With fslot 10, three arguments and two outers, base is 11, the
	// arguments take 11 to 13, the outers 14 and 15, and top becomes 16.
	for (int32_t i = 0; i < nouters; i++) stack[size_t(base + nargs + i)] = nc->outers[size_t(i)];
	const int32_t saved_top = top, saved_base = stackbase;
	frames.push_back(sq_callinfo_t{nullptr, nc, nullptr, base, base + nargs + nouters, 0, nullptr});
	stackbase = base;
	top = base + nargs + nouters;
	sq_value_t keep(nc); // the native may overwrite its own slot
	SQInteger r;
	// An allocation failure must not leave through here, or the frame would stay pushed and top
	// and stackbase would keep the native's values. It becomes an ordinary script error instead.
	try {
		r = nc->fn(this);
	}
	catch (const std::bad_alloc&) {
		r = Raise_OutOfMemory() ? 0 : SQ_ERROR;
	}
	catch (const std::length_error&) {
		r = Raise_OutOfMemory() ? 0 : SQ_ERROR;
	}
	frames.pop_back();
	sq_value_t result;
	// A suspending native leaves the value to hand out on top of the stack. Otherwise a positive
	// result returns the top value and zero returns null.
	if (r == SQ_SUSPEND_CODE) {
		suspended = true;
		if (top > base) result = stack[size_t(top - 1)];
	}
	else if (r > 0 && top > base - 1) {
		result = stack[size_t(top - 1)];
	}
	// Runs to the current top, since the native may have pushed more. Clearing the slots keeps
	// leftovers from holding objects alive.
	for (int32_t i = top - 1; i >= base; i--) stack[size_t(i)].set_null();
	top = saved_top;
	stackbase = saved_base;
	if (r < 0 && r != SQ_SUSPEND_CODE) return false;
	stack[size_t(fslot)] = static_cast<sq_value_t&&>(result);
	return true;
}

bool SQVM::construct(sq_class_t* cls, int32_t fslot, int32_t nargs, bool inline_frame, bool& pushed)
{
	pushed = false;
	// The local reference keeps the instance alive even if the constructor overwrites its this
	// slot.
	sq_value_t inst(cls->create_instance());
	stack[size_t(fslot + 1)] = inst;
	sq_value_t ctor = cls->constructor;
	if (ctor.type == OT_NULL) {
		// without a constructor the arguments are ignored
		stack[size_t(fslot)] = inst;
		return true;
	}
	// Inside the instruction loop the constructor only gets a frame here; pushed tells the caller
	// that it has yet to run. A generator constructor takes the nested call below instead.
	if (ctor.type == OT_CLOSURE && inline_frame && !ctor.closure()->proto->generator) {
		stack[size_t(fslot)] = ctor;
		bool gen;
		if (!push_script_frame(ctor.closure(), fslot, nargs, sq_callinfo_t::CONSTRUCTOR, gen)) return false;
		pushed = true;
		return true;
	}
	stack[size_t(fslot)] = ctor;
	if (!call_at(fslot, nargs, raiseerror)) return false;
	// Whatever the constructor returned is replaced by the instance.
	stack[size_t(fslot)] = inst;
	return true;
}

bool SQVM::call_at(int32_t fslot, int32_t nargs, bool raise)
{
	// Nested calls use the C stack, which cannot grow like the script stack, so their depth is
	// limited separately. The headroom is nonzero while the error handler runs.
	if (shared->c_calls >= SQ_MAX_C_CALLS + shared->c_calls_headroom) return Raise_Error("stack overflow");
	shared->c_calls++;
	sq_budget_scope_t scope(&shared->memory);
	const bool ok = call_at_nested(fslot, nargs, raise);
	// Reached after an allocation failure too, since call_at_nested turns those exceptions into a
	// false result.
	shared->c_calls--;
	return ok;
}

bool SQVM::call_at_nested(int32_t fslot, int32_t nargs, bool raise)
{
	const bool saved_raise = raiseerror;
	const int32_t saved_top = top;
	// A nested call can switch error reporting off but not on again: once an outer call runs with
	// it off, everything below stays silent.
	raiseerror = saved_raise && raise;
	bool ok = false;
	// Copied because the slot receives the result and the stack may move during the call.
	sq_value_t fn = stack[size_t(fslot)];
	try {
		ok = call_value_at(fn, fslot, nargs, raise);
	}
	catch (const std::bad_alloc&) {
		ok = Raise_OutOfMemory();
	}
	catch (const std::length_error&) {
		ok = Raise_OutOfMemory();
	}
	raiseerror = saved_raise;
	// top must cover the result slot: with a saved top of 10 and fslot 12 it becomes 13. A
	// suspended thread keeps its top, because its frames are still in use.
	if (state != SQ_VMSTATE_SUSPENDED) top = saved_top > fslot + 1 ? saved_top : fslot + 1;
	return ok;
}

bool SQVM::call_value_at(const sq_value_t& fn, int32_t fslot, int32_t nargs, bool raise)
{
	bool ok = false;
	switch (fn.type) {
		case OT_CLOSURE: {
			bool gen;
			if (!push_script_frame(fn.closure(), fslot, nargs, sq_callinfo_t::ROOT, gen)) break;
			// Calling a generator function does not run its body, so there is no frame to execute.
			if (gen) {
				ok = true;
				break;
			}
			// The new frame's depth is passed along as the root of this run.
			ok = Execute(int32_t(frames.size()) - 1);
			break;
		}
		case OT_NATIVECLOSURE: {
			bool suspended;
			ok = call_native(fn.native(), fslot, nargs, suspended);
			// Suspending would have to cross the C calls in between, which cannot be frozen, so it
			// becomes an error.
			if (ok && suspended) ok = Raise_Error("cannot suspend through native calls/metamethods");
			break;
		}
		case OT_CLASS: {
			// Called from outside the instruction loop, the constructor runs
			// as a call of its own, so its return ends here and the
			// instance takes its place.
			bool pushed;
			ok = construct(fn.cls(), fslot, nargs, false, pushed);
			break;
		}
		case OT_TABLE:
		case OT_INSTANCE:
		case OT_USERDATA: {
			sq_value_t m;
			if (!get_meta(fn, shared->names.call, m)) {
				Raise_Error("attempt to call '%s'", sq_type_name(fn.type));
				break;
			}
			// _call gets the object as this and the original arguments after it
			if (!grow_stack(fslot + nargs + 2)) { Raise_Error("stack overflow"); break; }
			// Shifts from the top down so nothing is overwritten before it is moved. With fslot 5
			// and two arguments, slots 6 and 7 move to 7 and 8, the object goes into 6 and the
			// metamethod into 5.
			for (int32_t i = fslot + nargs; i > fslot; i--) stack[size_t(i + 1)] = stack[size_t(i)];
			stack[size_t(fslot + 1)] = fn;
			stack[size_t(fslot)] = m;
			if (top < fslot + nargs + 2) top = fslot + nargs + 2;
			// The metamethod may itself be an object with _call; going through call_at counts each
			// such level against the nesting limit.
			ok = call_at(fslot, nargs + 1, raise);
			stack[size_t(fslot + nargs + 1)].set_null();
			break;
		}
		default:
			Raise_Error("attempt to call '%s'", sq_type_name(fn.type));
			break;
	}
	return ok;
}

bool SQVM::call_value(const sq_value_t& fn, const sq_value_t* args, int32_t nargs, sq_value_t& out, bool raise)
{
	const int32_t fslot = top;
	// fn and args must not point into the stack, as growing it may move its storage before they
	// are copied.
	if (!grow_stack(fslot + nargs + 1 + SQ_MIN_NATIVE_STACK)) return Raise_Error("stack overflow");
	const int32_t saved_top = top;
	stack[size_t(fslot)] = fn;
	for (int32_t i = 0; i < nargs; i++) stack[size_t(fslot + 1 + i)] = args[i];
	top = fslot + 1 + nargs;
	const bool ok = call_at(fslot, nargs, raise);
	if (ok) out = static_cast<sq_value_t&&>(stack[size_t(fslot)]);
	// The bound on the stack size matters because CallErrorHandler may have shrunk the stack
	// during the call.
	for (int32_t i = fslot; i < fslot + 1 + nargs && i < int32_t(stack.size()); i++) stack[size_t(i)].set_null();
	top = saved_top;
	return ok;
}

bool SQVM::call_meta(const sq_value_t& fn, const sq_value_t& self, const sq_value_t* args, int32_t nargs, sq_value_t& out)
{
	// Room for self and three arguments, so nargs must not exceed 3.
	sq_value_t a[4];
	a[0] = self;
	for (int32_t i = 0; i < nargs && i < 3; i++) a[i + 1] = args[i];
	// errors of metamethods surface where the operation was made
	return call_value(fn, a, nargs + 1, out, false);
}

bool SQVM::c_call_room() const { return shared->c_calls < SQ_MAX_C_CALLS + shared->c_calls_headroom; }

bool SQVM::resume_suspended(int32_t root_depth)
{
	// The frames are still in place from before the suspension, so nothing is pushed. The run only
	// has to count as one more nested C call.
	shared->c_calls++;
	state = SQ_VMSTATE_RUNNING;
	const bool ok = Execute(root_depth);
	shared->c_calls--;
	return ok;
}

bool SQVM::resume_generator(sq_generator_t* gen, sq_value_t& out)
{
	// This path does not use call_at, so it checks and counts the nesting itself. The count rises
	// only after enter_generator succeeds, which leaves nothing to undo on failure.
	if (shared->c_calls >= SQ_MAX_C_CALLS + shared->c_calls_headroom) return Raise_Error("stack overflow");
	const int32_t fslot = top;
	const int32_t saved_top = top;
	if (!enter_generator(gen, uint8_t(sq_callinfo_t::ROOT | sq_callinfo_t::GENERATOR), -1)) return false;
	const int32_t depth = int32_t(frames.size()) - 1;
	shared->c_calls++;
	const bool ok = Execute(depth);
	shared->c_calls--;
	// enter_generator puts the frame one slot above top, which leaves slot fslot for the result.
	if (ok) out = static_cast<sq_value_t&&>(stack[size_t(fslot)]);
	stack[size_t(fslot)].set_null();
	top = saved_top;
	return ok;
}

void SQVM::release_frame_generator(const sq_callinfo_t& ci)
{
	if (ci.gen) sq_release_obj_ref(reinterpret_cast<sq_obj_t*>(ci.gen));
}

bool SQVM::enter_generator(sq_generator_t* gen, uint8_t flags, int32_t ret_slot)
{
	if (gen->state == sq_generator_t::DEAD) return Raise_Error("resuming dead generator");
	if (gen->state == sq_generator_t::RUNNING) return Raise_Error("resuming active generator");
	sq_closure_t* c = gen->closure.closure();
	// With top 20 and a saved frame of 5 values, base is 21, the values fill 21 to 25 and top
	// becomes 26; slot 20 stays free for the result.
	const int32_t base = top + 1;
	const int32_t size = int32_t(gen->frame.size());
	// Checked before anything is moved, so after a stack overflow the generator is unchanged and
	// can be resumed later.
	if (!grow_stack(base + size + 8)) return Raise_Error("stack overflow");
	for (int32_t i = 0; i < size; i++) stack[size_t(base + i)] = static_cast<sq_value_t&&>(gen->frame[size_t(i)]);
	gen->frame.clear();
	// its outers are open again, on the stack slots of the frame
	for (sq_outer_t* o : gen->outers) {
		o->gen = nullptr;
		o->vm = this;
		// gen_index is relative to the frame: index 2 with base 21 becomes slot 23. The outer is
		// then inserted in falling slot order, which find_outer and close_outers_slow depend on.
		o->slot = base + o->gen_index;
		o->gen_index = -1;
		sq_outer_t** pp = &open_outers;
		while (*pp && (*pp)->slot > o->slot) pp = &(*pp)->next_open;
		o->next_open = *pp;
		*pp = o;
	}
	gen->outers.clear();
	// The frame holds its own reference, so the generator survives even if the script drops its
	// last one while it runs. release_frame_generator gives it back.
	reinterpret_cast<sq_obj_t*>(gen)->refs++;
	frames.push_back(sq_callinfo_t{c, nullptr, c->proto->code.data() + gen->pc, base, 0, flags, gen, ret_slot});
	const int32_t depth = int32_t(frames.size()) - 1;
	// Saved traps hold registers relative to the frame, so base is added again and the frame's new
	// depth filled in. Their order is kept, which leaves the innermost try block last.
	for (const sq_trap_t& t : gen->traps) traps.push_back(sq_trap_t{depth, t.catch_reg + base, t.catch_pc});
	gen->traps.clear();
	gen->state = sq_generator_t::RUNNING;
	top = base + size;
	return true;
}

void SQVM::unwind_frame()
{
	// A copy, since it is still needed after the frame has been popped.
	sq_callinfo_t ci = frames.back();
	const int32_t depth = int32_t(frames.size()) - 1;
	while (!traps.empty() && traps.back().frame >= depth) traps.pop_back();
	// A generator left through an error cannot continue; a later resume reports it as dead.
	if (ci.gen) {
		ci.gen->state = sq_generator_t::DEAD;
		ci.gen->frame.clear();
	}
	pop_frame_values(ci);
	frames.pop_back();
	// Comes last because it may free the generator, which the steps above still use.
	release_frame_generator(ci);
}
