// The C API over the virtual machine's stack.
#include "sq_array.h"
#include "sq_baselib.h"
#include "sq_class.h"
#include "sq_compiler.h"
#include "sq_function.h"
#include "sq_shared_state.h"
#include "sq_string.h"
#include "sq_table.h"
#include "sq_vm.h"

#include <climits>
#include <string>
#include <vector>

// Gives the host its C functions for driving a virtual machine through the machine's stack. Most
// are thin wrappers: they find a value by index, copy or pop it, and hand the work to SQVM or to
// the object itself. Positive indexes count from 1 at the running call's stack base, negative ones
// back from the top. Calls go through sq_call, which can end with the machine suspended;
// sq_wakeupvm then finishes that call from the state saved in the machine. The print functions,
// constant table, registry and memory limit sit in the shared state, so a machine and its threads
// have them in common.
bool sq_parse_typemask(const char* mask, std::vector<uint32_t>& out);

namespace {
// Gives the stack slot itself, not a copy. Values needed after a pop are therefore copied into
// locals first.
sq_value_t& at(HSQUIRRELVM v, SQInteger idx) { return v->stack_at(idx); }
} // namespace

// The shared state comes first because the machine is built on it, and init then gets the machine.
// The reference added here is the one sq_close drops. A size of zero or less gives 1024 slots.
HSQUIRRELVM sq_open(SQInteger initialstacksize)
{
	sq_shared_state_t* ss = new sq_shared_state_t();
	SQVM* v = new SQVM(ss);
	v->refs++; // the host's reference
	ss->init(v);
	v->grow_stack(initialstacksize > 0 ? initialstacksize : 1024);
	v->roottable = sq_value_t(new sq_table_t(ss));
	sq_make_default_delegates(v);
	sq_register_base_functions(v);
	return v;
}

// The thread takes the root table and error handler its friend has now; setting others on the
// friend later does not change the thread's. Unlike sq_open, this adds no reference for the host:
// the value pushed on the friend's stack holds the thread, so keep it there or take a reference
// before popping it.
HSQUIRRELVM sq_newthread(HSQUIRRELVM friendvm, SQInteger initialstacksize)
{
	SQVM* t = new SQVM(friendvm->shared);
	t->is_thread = true;
	t->grow_stack(initialstacksize > 0 ? initialstacksize : 64);
	t->roottable = friendvm->roottable;
	t->errorhandler = friendvm->errorhandler;
	friendvm->push(sq_value_t(t));
	return t;
}

// Closes the whole group, whichever of its machines is passed. The shared state is fetched first,
// since v may not outlive the steps below, and is deleted last, since the release hook and its
// pointer are read from it.
void sq_close(HSQUIRRELVM v)
{
	sq_shared_state_t* ss = v->shared;
	SQVM* root = ss->root_vm;
	root->clear();
	ss->shutdown();
	sq_release_obj_ref(root);
	if (ss->release_hook) ss->release_hook(ss->foreign, 0);
	delete ss;
}

SQInteger sq_getvmstate(HSQUIRRELVM v) { return v->state; }

void sq_setprintfunc(HSQUIRRELVM v, SQPRINTFUNCTION printfunc, SQPRINTFUNCTION errfunc)
{
	v->shared->printfunc = printfunc;
	v->shared->errorfunc = errfunc;
}
SQPRINTFUNCTION sq_getprintfunc(HSQUIRRELVM v) { return v->shared->printfunc; }
SQPRINTFUNCTION sq_geterrorfunc(HSQUIRRELVM v) { return v->shared->errorfunc; }
void sq_setforeignptr(HSQUIRRELVM v, SQUserPointer p) { v->foreign = p; }
SQUserPointer sq_getforeignptr(HSQUIRRELVM v) { return v->foreign; }

void sq_seterrorhandler(HSQUIRRELVM v)
{
	v->errorhandler = at(v, -1);
	v->pop(1);
}

void sq_pushroottable(HSQUIRRELVM v) { v->push(v->roottable); }
void sq_pushconsttable(HSQUIRRELVM v) { v->push(v->shared->const_table); }
void sq_pushregistrytable(HSQUIRRELVM v) { v->push(v->shared->registry); }
// A value that is not a table is popped all the same and the old root table stays, so the stack
// shrinks by one either way.
void sq_setroottable(HSQUIRRELVM v)
{
	if (at(v, -1).type == OT_TABLE) v->roottable = at(v, -1);
	v->pop(1);
}
void sq_setconsttable(HSQUIRRELVM v)
{
	if (at(v, -1).type == OT_TABLE) v->shared->const_table = at(v, -1);
	v->pop(1);
}
SQInteger sq_getversion() { return SQUIRREL_VERSION_NUMBER; }

// Success pushes one closure, failure pushes nothing. A compile error becomes the last error in
// either case; raiseerror only decides whether the compiler error handler hears of it too.
SQRESULT sq_compilebuffer(HSQUIRRELVM v, const SQChar* s, SQInteger size, const SQChar* sourcename, SQBool raiseerror)
{
	sq_compile_result_t res;
	if (!sq_compile_source(v, s, size, sourcename, res)) {
		if (raiseerror && v->shared->compiler_error) {
			v->shared->compiler_error(v, res.message.c_str(), sourcename ? sourcename : "unnamedbuffer", res.line, res.column);
		}
		v->Raise_Error("%s", res.message.c_str());
		return SQ_ERROR;
	}
	v->push(sq_value_t(v->new_closure(res.proto.proto())));
	return SQ_OK;
}

// Collects the whole source before compiling. Only a 0 from the reader ends the text, so the
// reader must return 0 at its end.
SQRESULT sq_compile(HSQUIRRELVM v, SQLEXREADFUNC read, SQUserPointer p, const SQChar* sourcename, SQBool raiseerror)
{
	std::string src;
	for (;;) {
		const SQInteger c = read(p);
		if (c == 0) break;
		src += char(c);
	}
	return sq_compilebuffer(v, src.data(), SQInteger(src.size()), sourcename, raiseerror);
}

void sq_setcompilererrorhandler(HSQUIRRELVM v, SQCOMPILERERROR f) { v->shared->compiler_error = f; }
void sq_enabledebuginfo(HSQUIRRELVM v, SQBool enable) { v->shared->debuginfo = enable != 0; }
void sq_notifyallexceptions(HSQUIRRELVM v, SQBool enable) { v->shared->notify_all_exceptions = enable != 0; }

// Counts only the values of the running call: with stackbase 9 and top 12 the answer is 3, and the
// valid positive indexes are 1 to 3.
SQInteger sq_gettop(HSQUIRRELVM v) { return v->top - v->stackbase; }
// Shrinking pops values, growing fills up with nulls. Restoring a top saved by sq_gettop thus
// drops whatever was pushed since.
void sq_settop(HSQUIRRELVM v, SQInteger newtop)
{
	const SQInteger cur = sq_gettop(v);
	if (newtop < cur) v->pop(cur - newtop);
	else for (SQInteger i = cur; i < newtop; i++) v->push(sq_value_t());
}
void sq_pop(HSQUIRRELVM v, SQInteger n) { v->pop(n); }
void sq_poptop(HSQUIRRELVM v) { v->pop(1); }
void sq_push(HSQUIRRELVM v, SQInteger idx)
{
	sq_value_t x = at(v, idx);
	v->push(x);
}
void sq_remove(HSQUIRRELVM v, SQInteger idx)
{
	// With stackbase 10 and top 14, both index 2 and index -3 mean slot 11. Slots 12 and 13 then
	// move down by one and the last slot is popped.
	const int32_t abs = idx >= 0 ? v->stackbase + idx - 1 : v->top + idx;
	for (int32_t i = abs; i < v->top - 1; i++) v->stack[size_t(i)] = static_cast<sq_value_t&&>(v->stack[size_t(i + 1)]);
	v->pop(1);
}
SQRESULT sq_reservestack(HSQUIRRELVM v, SQInteger nsize)
{
	// nsize is the room wanted above the present top, not the total: top 14 and nsize 20 ask for
	// 34 slots.
	return v->grow_stack(v->top + nsize) ? SQ_OK : sq_throwerror(v, "stack overflow");
}
SQInteger sq_cmp(HSQUIRRELVM v)
{
	SQInteger r = 0;
	v->compare(at(v, -2), at(v, -1), r);
	return r;
}

void sq_pushnull(HSQUIRRELVM v) { v->push(sq_value_t()); }
void sq_pushinteger(HSQUIRRELVM v, SQInteger n) { v->push(sq_value_t::integer(n)); }
void sq_pushfloat(HSQUIRRELVM v, SQFloat f) { v->push(sq_value_t::floating(f)); }
void sq_pushbool(HSQUIRRELVM v, SQBool b) { v->push(sq_value_t::boolean(b != 0)); }
void sq_pushstring(HSQUIRRELVM v, const SQChar* s, SQInteger len)
{
	// A null pointer becomes a null value, so exactly one value is pushed in both cases.
	if (!s) v->push(sq_value_t());
	else v->push(sq_value_t(v->make_string(s, len)));
}
void sq_pushuserpointer(HSQUIRRELVM v, SQUserPointer p) { v->push(sq_value_t::userpointer(p)); }
void sq_newtable(HSQUIRRELVM v) { v->push(sq_value_t(new sq_table_t(v->shared))); }
void sq_newarray(HSQUIRRELVM v, SQInteger size) { v->push(sq_value_t(new sq_array_t(v->shared, size))); }

void sq_newclosure(HSQUIRRELVM v, SQFUNCTION func, SQUnsignedInteger nfreevars)
{
	sq_native_closure_t* nc = new sq_native_closure_t(v->shared, func);
	// Holds the closure while the free variables are popped. After pushing a and then b, with
	// nfreevars 2, outers[0] is b and outers[1] is a.
	sq_value_t ncv(nc);
	// popped from the top: the value pushed last is free variable 0
	for (SQUnsignedInteger i = 0; i < nfreevars; i++) nc->outers.push_back(at(v, -1 - SQInteger(i)));
	v->pop(SQInteger(nfreevars));
	v->push(ncv);
}

// The closure stays on the stack. A null mask removes the type check; SQ_MATCHTYPEMASKSTRING takes
// the parameter count from the mask, so one that parses to three entries demands three parameters,
// this included.
SQRESULT sq_setparamscheck(HSQUIRRELVM v, SQInteger nparamscheck, const SQChar* typemask)
{
	sq_value_t& o = at(v, -1);
	if (o.type != OT_NATIVECLOSURE) return sq_throwerror(v, "native closure expected");
	sq_native_closure_t* nc = o.native();
	nc->typecheck.clear();
	if (typemask && !sq_parse_typemask(typemask, nc->typecheck)) return sq_throwerror(v, "invalid typemask");
	nc->nparamscheck = nparamscheck == SQ_MATCHTYPEMASKSTRING ? SQInteger(nc->typecheck.size()) : nparamscheck;
	return SQ_OK;
}

SQRESULT sq_setnativeclosurename(HSQUIRRELVM v, SQInteger idx, const SQChar* name)
{
	sq_value_t& o = at(v, idx);
	if (o.type != OT_NATIVECLOSURE) return sq_throwerror(v, "the object is not a nativeclosure");
	o.native()->name = sq_value_t(v->make_string(name));
	return SQ_OK;
}

SQObjectType sq_gettype(HSQUIRRELVM v, SQInteger idx) { return at(v, idx).type; }

// Takes booleans and converts floats. Like the getters below, a failure leaves the output
// unwritten and sets no last error, so the caller must look at the result.
SQRESULT sq_getinteger(HSQUIRRELVM v, SQInteger idx, SQInteger* i)
{
	const sq_value_t& o = at(v, idx);
	if (o.type == OT_BOOL) { *i = o.u.i; return SQ_OK; }
	if (!o.is_numeric()) return SQ_ERROR;
	*i = o.to_int();
	return SQ_OK;
}
// Integers are converted, but booleans are refused here, unlike in sq_getinteger.
SQRESULT sq_getfloat(HSQUIRRELVM v, SQInteger idx, SQFloat* f)
{
	const sq_value_t& o = at(v, idx);
	if (!o.is_numeric()) return SQ_ERROR;
	*f = o.to_float();
	return SQ_OK;
}
SQRESULT sq_getbool(HSQUIRRELVM v, SQInteger idx, SQBool* b)
{
	const sq_value_t& o = at(v, idx);
	if (o.type != OT_BOOL) return SQ_ERROR;
	*b = SQBool(o.u.i);
	return SQ_OK;
}
// The pointer leads into the string object and is good only while something still refers to that
// string; copy the text before popping the last reference.
SQRESULT sq_getstring(HSQUIRRELVM v, SQInteger idx, const SQChar** c)
{
	const sq_value_t& o = at(v, idx);
	if (o.type != OT_STRING) return SQ_ERROR;
	*c = o.str()->c_str();
	return SQ_OK;
}
SQRESULT sq_getuserpointer(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p)
{
	const sq_value_t& o = at(v, idx);
	if (o.type != OT_USERPOINTER) return SQ_ERROR;
	*p = o.u.p;
	return SQ_OK;
}
void sq_tobool(HSQUIRRELVM v, SQInteger idx, SQBool* b) { *b = sq_is_false(at(v, idx)) ? SQFalse : SQTrue; }
// The conversion may run a script's metamethod and fail. A substitute text is pushed then, so
// callers can count on one new value.
void sq_tostring(HSQUIRRELVM v, SQInteger idx)
{
	sq_value_t o = at(v, idx), s;
	if (!v->tostring(o, s)) s = sq_value_t(v->make_string("(error)"));
	v->push(s);
}
// For classes and instances this is the size of their user data, not the number of members. Types
// without a size give -1.
SQInteger sq_getsize(HSQUIRRELVM v, SQInteger idx)
{
	const sq_value_t& o = at(v, idx);
	switch (o.type) {
		case OT_STRING: return o.str()->len;
		case OT_ARRAY: return o.array()->size();
		case OT_TABLE: return o.table()->count();
		case OT_USERDATA: return o.userdata()->size;
		case OT_INSTANCE: return o.instance()->cls->udsize;
		case OT_CLASS: return o.cls()->udsize;
		default: return -1;
	}
}

// The target is read before the pop because idx counts with key and value still on the stack: for
// table, key, value the table is -3. Key and value are gone afterwards even when the call fails.
SQRESULT sq_newslot(HSQUIRRELVM v, SQInteger idx, SQBool bstatic)
{
	sq_value_t self = at(v, idx), key = at(v, -2), val = at(v, -1);
	v->pop(2);
	return v->newslot(self, key, val, bstatic != 0) ? SQ_OK : SQ_ERROR;
}
// The key is popped in any case: success puts the value in its place, failure leaves the stack one
// shorter.
SQRESULT sq_get(HSQUIRRELVM v, SQInteger idx)
{
	sq_value_t self = at(v, idx), key = at(v, -1), out;
	v->pop(1);
	if (!v->get(self, key, out)) return SQ_ERROR;
	v->push(out);
	return SQ_OK;
}
SQRESULT sq_set(HSQUIRRELVM v, SQInteger idx)
{
	sq_value_t self = at(v, idx), key = at(v, -2), val = at(v, -1);
	v->pop(2);
	return v->set(self, key, val) ? SQ_OK : SQ_ERROR;
}
// Asks the object directly instead of going through the machine's get. An array of three elements
// answers keys 0 to 2; any other key, or a type not handled here, gives the same error. The key is
// popped either way.
SQRESULT sq_rawget(HSQUIRRELVM v, SQInteger idx)
{
	sq_value_t self = at(v, idx), key = at(v, -1), out;
	v->pop(1);
	bool found = false;
	if (self.type == OT_TABLE) found = self.table()->get(key, out);
	else if (self.type == OT_ARRAY && key.is_numeric() && key.to_int() >= 0 && key.to_int() < self.array()->size()) {
		out = self.array()->v[size_t(key.to_int())];
		found = true;
	}
	else if (self.type == OT_CLASS) found = self.cls()->get(key, out);
	else if (self.type == OT_INSTANCE) found = self.instance()->get(key, out);
	if (!found) return sq_throwerror(v, "the index doesn't exist");
	v->push(out);
	return SQ_OK;
}
// A table may gain a new slot, while an array only has existing elements overwritten and never
// grows. Classes and instances are refused, although sq_rawget reads them.
SQRESULT sq_rawset(HSQUIRRELVM v, SQInteger idx)
{
	sq_value_t self = at(v, idx), key = at(v, -2), val = at(v, -1);
	v->pop(2);
	if (self.type == OT_TABLE) return self.table()->newslot(key, val) ? SQ_OK : sq_throwerror(v, "table too big");
	if (self.type == OT_ARRAY && key.is_numeric() && key.to_int() >= 0 && key.to_int() < self.array()->size()) {
		self.array()->v[size_t(key.to_int())] = val;
		return SQ_OK;
	}
	return sq_throwerror(v, "rawset works only on array and table");
}
// On failure the value stays on the stack, unlike in sq_set, so the caller has to drop it.
SQRESULT sq_arrayappend(HSQUIRRELVM v, SQInteger idx)
{
	sq_value_t arr = at(v, idx);
	if (arr.type != OT_ARRAY) return sq_throwerror(v, "the object is not an array");
	if (arr.array()->size() >= SQ_MAX_ARRAY_SIZE) return sq_throwerror(v, "array too big");
	arr.array()->v.push_back(at(v, -1));
	v->pop(1);
	return SQ_OK;
}

namespace {

// Puts the closure back in its slot and drops everything above it, as a
// finished call leaves the stack; pushes the result when asked.
SQRESULT finish_call(HSQUIRRELVM v, int32_t fslot, const sq_value_t& fn, bool ok, bool retval)
{
	sq_value_t result;
	// The call left its result in the function's slot, so it is moved out before the function is
	// written back there.
	if (ok) result = static_cast<sq_value_t&&>(v->stack[size_t(fslot)]);
	v->stack[size_t(fslot)] = fn;
	// Cleared slots hold no references, so objects used by the call are not kept alive by
	// leftovers above the top.
	for (int32_t i = fslot + 1; i < v->top; i++) v->stack[size_t(i)].set_null();
	v->top = fslot + 1;
	if (!ok) return SQ_ERROR;
	if (retval) v->push(result);
	return SQ_OK;
}

} // namespace

SQRESULT sq_call(HSQUIRRELVM v, SQInteger params, SQBool retval, SQBool raiseerror)
{
	v->sq_error_reported = 0;
	if (v->state == SQ_VMSTATE_SUSPENDED) {
		// a script left this VM suspended: it takes no calls until woken
		v->pop(int32_t(params));
		// Only the parameters were popped: the function stays, just as after a finished call.
		return sq_throwerror(v, "script took to long");
	}
	// params counts this as well. With top 23 and params 2, the function is in slot 20, this in 21
	// and the one argument in 22.
	const int32_t fslot = v->top - int32_t(params) - 1;
	if (fslot < v->stackbase) return sq_throwerror(v, "not enough values on the stack");
	const int32_t saved_base = v->stackbase;
	const int32_t depth = int32_t(v->frames.size());
	sq_value_t fn = v->stack[size_t(fslot)];
	const bool ok = v->call_at(fslot, int32_t(params), raiseerror != 0);
	v->stackbase = saved_base;
	// The suspended frames still need their stack, so nothing is tidied and no result is pushed,
	// even when one was asked for. What finish_call will need is kept for sq_wakeupvm. SQ_OK alone
	// does not mean the call is over; sq_getvmstate tells.
	if (v->state == SQ_VMSTATE_SUSPENDED) {
		v->suspended_fn = fn;
		v->suspended_fslot = fslot;
		v->suspended_depth = depth;
		return SQ_OK;
	}
	// The call may have left the top below its own arguments, and finish_call clears only up to
	// the top. With fslot 20, params 2 and top 21, slots 22 and 21 are cleared here.
	for (int32_t i = fslot + int32_t(params); i >= v->top; i--) v->stack[size_t(i)].set_null();
	return finish_call(v, fslot, fn, ok, retval != 0);
}

SQRESULT sq_call_budgeted(HSQUIRRELVM v, SQInteger params, SQBool retval, SQBool raiseerror, SQInteger operations)
{
	// Only the outermost call tops the budget up: a call made from inside one
	// (a native creating an instance, say) spends what that call has, or a
	// script could run for ever by calling such natives in a loop.
	const bool outermost = v->sq_error_on_budget == 0;
	// With operations 100000, a budget of 399999 rises to 499999, while 400000 is left alone. A
	// debt carries over: -5 becomes 99995. The sums use 64 bits so that large values cannot
	// overflow before the clamp.
	if (outermost && operations > 0 && int64_t(v->sq_operations_budget) < 4 * int64_t(operations)) {
		const int64_t topped = int64_t(v->sq_operations_budget) + operations;
		v->sq_operations_budget = topped > INT32_MAX ? INT32_MAX : int32_t(topped);
	}
	// Putting the old value back, not 0, keeps the counting on when a nested call returns into a
	// budgeted one.
	const int32_t saved = v->sq_error_on_budget;
	v->sq_error_on_budget = 1;
	const SQRESULT r = sq_call(v, params, retval, raiseerror);
	v->sq_error_on_budget = saved;
	return r;
}

SQInteger sq_getoperationsbudget(HSQUIRRELVM v) { return v->sq_operations_budget; }

SQBool sq_setcountoperations(HSQUIRRELVM v, SQBool on)
{
	const SQBool was = v->sq_error_on_budget != 0 ? SQTrue : SQFalse;
	// This is the flag sq_call_budgeted tests for its outermost call, so a budgeted call made
	// while counting is on gets no top-up. Restore the returned setting afterwards.
	v->sq_error_on_budget = on ? 1 : 0;
	return was;
}

void sq_throw_formatted(HSQUIRRELVM v, const SQChar* fmt, ...)
{
	va_list args;
	va_start(args, fmt);
	v->Raise_ErrorV(fmt, args);
	va_end(args);
	// A copy, because the handler may run code that replaces the last error.
	sq_value_t err = v->lasterror;
	v->CallErrorHandler(err);
}

SQRESULT sq_wakeupvm(HSQUIRRELVM v, SQBool resumedret, SQBool retval, SQBool raiseerror, SQBool throwerror)
{
	// Only a machine suspended inside sq_call has a saved function slot; threads are refused here.
	if (v->state != SQ_VMSTATE_SUSPENDED || v->suspended_fslot < 0 || v->is_thread) {
		return sq_throwerror(v, "cannot resume a vm that is not running any code");
	}
	if (!v->c_call_room()) return sq_throwerror(v, "stack overflow");
	sq_value_t resumed;
	if (resumedret) {
		resumed = at(v, -1);
		v->pop(1);
	}
	// The resumed value lands in the slot waiting for the suspended call's result; without
	// resumedret that is null.
	if (v->suspend_slot >= 0) v->stack[size_t(v->suspend_slot)] = resumed;
	if (throwerror) v->throw_on_entry = true;
	const int32_t fslot = v->suspended_fslot;
	const int32_t saved_base = v->stackbase;
	const bool saved_raise = v->raiseerror;
	v->raiseerror = raiseerror != 0;
	v->sq_error_reported = 0;
	const bool ok = v->resume_suspended(v->suspended_depth);
	v->raiseerror = saved_raise;
	v->stackbase = saved_base;
	// Suspended again: the saved slot, function and depth stay as they are for the next wake-up.
	if (v->state == SQ_VMSTATE_SUSPENDED) return SQ_OK;
	v->state = SQ_VMSTATE_IDLE;
	sq_value_t fn = static_cast<sq_value_t&&>(v->suspended_fn);
	// Marks that no call is pending, so another wake-up is refused until sq_call suspends again.
	v->suspended_fslot = -1;
	return finish_call(v, fslot, fn, ok, retval != 0);
}

SQRESULT sq_throwerror(HSQUIRRELVM v, const SQChar* err)
{
	// The text goes in as an argument, not as the format, so percent signs in it are kept
	// literally.
	v->Raise_Error("%s", err);
	return SQ_ERROR;
}
SQRESULT sq_throwobject(HSQUIRRELVM v)
{
	v->Raise_Value(at(v, -1));
	v->pop(1);
	return SQ_ERROR;
}
void sq_getlasterror(HSQUIRRELVM v) { v->push(v->lasterror); }
void sq_reseterror(HSQUIRRELVM v) { v->lasterror = sq_value_t(); }
// Suspends nothing by itself: the native must return this code to the machine.
SQRESULT sq_suspendvm(HSQUIRRELVM v)
{
	v->push(sq_value_t());
	return SQ_SUSPEND_CODE;
}

SQRESULT sq_stackinfos(HSQUIRRELVM v, SQInteger level, SQStackInfos* si)
{
	return sq_frame_infos(v, level, si) ? SQ_OK : SQ_ERROR;
}

// Level 0 is the innermost frame. The value is pushed only when a name is returned; null leaves
// the stack unchanged, as for native frames, which have no closure.
const SQChar* sq_getlocal(HSQUIRRELVM v, SQUnsignedInteger level, SQUnsignedInteger idx)
{
	if (level >= v->frames.size()) return nullptr;
	const sq_callinfo_t& ci = v->frames[v->frames.size() - 1 - level];
	if (!ci.closure) return nullptr;
	const sq_funcproto_t* p = ci.closure->proto;
	const int32_t pc = int32_t(ci.ip - p->code.data()) - 1;
	SQUnsignedInteger n = 0;
	for (const sq_local_info_t& l : p->locals) {
		// A local is visible from start_pc up to but not including end_pc, and a negative end_pc
		// sets no end. One with start 4 and end 9 is seen at 4 to 8.
		if (l.start_pc > pc || (l.end_pc >= 0 && l.end_pc <= pc)) continue;
		// Names starting with '@' are skipped before counting, so idx numbers only the remaining
		// visible locals.
		if (l.name.str()->c_str()[0] == '@') continue;
		if (n++ == idx) {
			v->push(v->stack[size_t(ci.base + l.reg)]);
			return l.name.str()->c_str();
		}
	}
	return nullptr;
}

SQInteger sq_collectgarbage(HSQUIRRELVM v) { return v->shared->collect_garbage(); }

// Zero and negative sizes both mean no limit. The limit covers the machine and its threads
// together.
void sq_setmemorylimit(HSQUIRRELVM v, SQInteger bytes) { v->shared->memory.limit = bytes > 0 ? bytes : 0; }

SQInteger sq_getmemoryused(HSQUIRRELVM v)
{
	const int64_t used = v->shared->memory.used;
	// The count is kept in 64 bits and is capped to fit the 32-bit result.
	return used > INT32_MAX ? INT32_MAX : SQInteger(used);
}

void sq_registerbaselib(HSQUIRRELVM v) { sq_register_base_functions(v); }
