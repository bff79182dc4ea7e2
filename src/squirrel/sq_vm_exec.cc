// The interpreter loop.
#include "sq_array.h"
#include "sq_class.h"
#include "sq_shared_state.h"
#include "sq_string.h"
#include "sq_table.h"
#include "sq_vm.h"

#include <new>
#include <stdexcept>


namespace {
// Adding as unsigned makes overflow wrap round instead of being undefined, as it is for signed C++
// integers: 2147483647 + 1 gives -2147483648. The same holds for the two helpers below.
inline SQInteger int_add(SQInteger a, SQInteger b) { return SQInteger(uint32_t(a) + uint32_t(b)); }
inline SQInteger int_sub(SQInteger a, SQInteger b) { return SQInteger(uint32_t(a) - uint32_t(b)); }
inline SQInteger int_mul(SQInteger a, SQInteger b) { return SQInteger(uint32_t(a) * uint32_t(b)); }
} // namespace

// Kept next to the loop so that calls and returns inline.
bool SQVM::push_script_frame(sq_closure_t* c, int32_t fslot, int32_t nargs, uint8_t flags, bool& made_generator)
{
	// The callee sits in stack[fslot], and nargs counts the this value as its first argument. A
	// failed check returns before a frame is pushed, so the error is raised in the caller's frame.
	// For a generator function no frame is pushed at all; made_generator tells the caller to carry
	// on with its own.
	sq_funcproto_t* p = c->proto;
	const int32_t base = fslot + 1;
	made_generator = false;
	if (!grow_stack(base + p->stacksize + 8)) return Raise_Error("stack overflow");
	int32_t np = p->nparams;
	if (p->varargs) {
		if (nargs < np - p->ndefaults) return Raise_Error("wrong number of parameters");
		// Surplus arguments move into an array that takes the slot after the named parameters.
		// With np = 1 and nargs = 3, slots base + 1 and base + 2 go into the array, the array
		// lands in base + 1, and nargs becomes 2.
		const int32_t extra = nargs > np ? nargs - np : 0;
		sq_array_t* va = new sq_array_t(shared, extra);
		for (int32_t i = 0; i < extra; i++) va->v[size_t(i)] = static_cast<sq_value_t&&>(stack[size_t(base + np + i)]);
		for (int32_t i = nargs; i < np; i++) stack[size_t(base + i)] = c->defaults[size_t(i - (np - p->ndefaults))];
		stack[size_t(base + np)] = sq_value_t(va);
		nargs = np + 1;
	}
	else if (nargs != np) {
		if (nargs > np || nargs < np - p->ndefaults) return Raise_Error("wrong number of parameters");
		// Defaults belong to the last parameters. With np = 3, ndefaults = 1 and nargs = 2, slot
		// base + 2 gets defaults[2 - (3 - 1)], which is defaults[0].
		for (int32_t i = nargs; i < np; i++) stack[size_t(base + i)] = c->defaults[size_t(i - (np - p->ndefaults))];
		nargs = np;
	}
	// Slots past the arguments may still hold leftovers of earlier calls, and locals must start as
	// null.
	for (int32_t i = nargs; i < p->stacksize; i++) stack[size_t(base + i)].set_null();
	// A bound environment replaces whatever this the caller passed.
	if (c->env.type == OT_WEAKREF) stack[size_t(base)] = c->env.weakref()->get();
	if (p->generator) {
		// Calling a generator function runs none of its body: the prepared frame moves into the
		// generator object, which replaces the callee as the result of the call. The generator
		// also keeps the closure, whose slot is overwritten here.
		sq_generator_t* g = new sq_generator_t(shared, sq_value_t(c));
		g->frame.resize(size_t(p->stacksize));
		for (int32_t i = 0; i < p->stacksize; i++) g->frame[size_t(i)] = static_cast<sq_value_t&&>(stack[size_t(base + i)]);
		stack[size_t(fslot)] = sq_value_t(g);
		made_generator = true;
		return true;
	}
	frames.push_back(sq_callinfo_t{c, nullptr, p->code.data(), base, 0, flags, nullptr});
	top = base + p->stacksize;
	if (debughook.type != OT_NULL || native_debughook) call_debughook('c', p->lines.empty() ? 0 : p->lines[0].line);
	return true;
}

// Takes the frame record as an argument because the values are cleared while callers are still
// dismantling the frame. A script frame spans its prototype's stacksize, a native one ends at
// ci.top.
void SQVM::pop_frame_values(const sq_callinfo_t& ci)
{
	const int32_t end = ci.closure ? ci.base + ci.closure->proto->stacksize : ci.top;
	// Captured variables must be detached before their slots are nulled, or the closures that
	// share them would read null.
	close_outers(ci.base);
	for (int32_t i = ci.base; i < end && i < int32_t(stack.size()); i++) stack[size_t(i)].set_null();
}

// Only a budgeted call and the calls made inside it count their
// instructions; any other call runs to completion.
bool SQVM::Execute(int32_t root_depth)
{
	sq_budget_scope_t scope(&shared->memory);
	// The choice is made once per call, so the uncounted loop carries no budget test in its
	// instructions.
	return sq_error_on_budget ? run_loop<true>(root_depth) : run_loop<false>(root_depth);
}

// The locals cache the innermost frame. LOAD_FRAME is needed after frames.back() changes, RELOAD
// after anything that may grow the stack, and SAVE_IP before anything that may raise, call or
// suspend. Every exit must undo exec_depth++; all but suspension also put the state back.
template <bool counted>
bool SQVM::run_loop(int32_t root_depth)
{
	exec_depth++;
	const SQInteger saved_state = state;
	state = SQ_VMSTATE_RUNNING;
	sq_closure_t* cl;
	sq_funcproto_t* proto;
	const sq_value_t* K;
	const sq_instr_t* ip;
	int32_t base;
	sq_value_t* R;

// The frame is reached through a reference used only inside the macro, since pushing to frames may
// move the records. It also sets top past all the frame's registers, so values pushed later don't
// land on live locals.
#define LOAD_FRAME() \
	do { \
		sq_callinfo_t& ci_ = frames.back(); \
		cl = ci_.closure; \
		proto = cl->proto; \
		K = proto->consts.data(); \
		ip = ci_.ip; \
		base = ci_.base; \
		R = stack.data() + base; \
		top = base + proto->stacksize; \
	} while (0)
// ip is already past the current instruction, so a frame saved here continues with the next one
// when control comes back to it.
#define SAVE_IP() (frames.back().ip = ip)
// The stack is a vector, and growth moves its storage. base is an index and stays valid, while R
// and references taken through it do not.
#define RELOAD() (R = stack.data() + base)
#define THROW() goto exception

	LOAD_FRAME();
	if (throw_on_entry) [[unlikely]] {
		// woken with an error: it surfaces where the thread suspended
		throw_on_entry = false;
		// The saved frame is loaded first, so try blocks that were open at the suspension can
		// catch this error.
		goto exception;
	}
	for (;;) {
		// The decrement comes before the test: with 3 units left, three more instructions run and
		// the fourth raises the error.
		if (counted && --sq_operations_budget < 0) [[unlikely]] {
			// The counter stays below zero: a catch block cannot run on.
			frames.back().ip = ip + 1; // the report names this instruction's line
			Raise_Error("script took too long");
			THROW();
		}
		// Allocation failures from containers or new inside an instruction surface as C++
		// exceptions. The handlers after the switch turn them into script errors, which then take
		// the same path as THROW.
		try {
		// ip moves on before the switch, so jump distances count from the following instruction:
		// at index 10, a distance of -4 lands on 7.
		const sq_instr_t i = *ip++;
		switch (i.op) {
			case OP_LOADNULL:
				for (int n = 0; n < i.b; n++) R[i.a + n].set_null();
				continue;
			case OP_LOADK: R[i.a] = K[i.d]; continue;
			case OP_LOADI: R[i.a].set_integer(i.d); continue;
			case OP_LOADF: {
				// The operand's four bytes are the float's bit pattern, not an integer to convert.
				SQFloat f;
				memcpy(&f, &i.d, 4);
				R[i.a].set_float(f);
				continue;
			}
			case OP_LOADBOOL: R[i.a].set_bool(i.b != 0); continue;
			case OP_MOVE: R[i.a] = R[i.b]; continue;
			case OP_GETOUTER: {
				// value() finds the variable where it lives at present, which may be a stack slot
				// or, after a yield, the generator's saved frame.
				sq_value_t tmp = cl->outers[size_t(i.d)]->value();
				R[i.a] = static_cast<sq_value_t&&>(tmp);
				continue;
			}
			case OP_SETOUTER: cl->outers[size_t(i.d)]->value() = R[i.b]; continue;
			case OP_GETVAR: {
				const sq_value_t& self = R[0];
				if (self.type == OT_TABLE) {
					const sq_value_t* v = self.table()->find(K[i.d]);
					// Only a plain hit is served here. A miss or a stored weak reference goes to
					// the general lookup, so no weak reference is copied raw into the register.
					// OP_GET and OP_GETK follow the same rule.
					if (v && v->type != OT_WEAKREF) {
						R[i.a] = *v;
						continue;
					}
				}
				SAVE_IP();
				// self refers into the stack, which the lookup may move by calling a metamethod,
				// so a copy is passed. The key needs none: constants belong to the prototype, not
				// the stack. For the same reason the result waits in out until R has been
				// reloaded.
				sq_value_t out, s = self;
				if (!get_var(s, K[i.d], out)) THROW();
				RELOAD();
				R[i.a] = static_cast<sq_value_t&&>(out);
				continue;
			}
			case OP_SETVAR: {
				SAVE_IP();
				sq_value_t s = R[0], val = R[i.b];
				if (!set_var(s, K[i.d], val)) THROW();
				RELOAD();
				continue;
			}
			case OP_GETROOT: {
				sq_value_t out;
				// A name missing from the closure's root table is an error at once.
				if (!closure_root(cl)->get(K[i.d], out)) {
					SAVE_IP();
					Raise_IdxError(K[i.d]);
					THROW();
				}
				R[i.a] = static_cast<sq_value_t&&>(out);
				continue;
			}
			case OP_SETROOT: {
				SAVE_IP();
				sq_value_t r(closure_root(cl)), val = R[i.b];
				if (!set(r, K[i.d], val)) THROW();
				RELOAD();
				continue;
			}
			case OP_GET: {
				const sq_value_t& o = R[i.b];
				const sq_value_t& k = R[i.c];
				if (o.type == OT_ARRAY && k.type == OT_INTEGER) {
					sq_array_t* arr = o.array();
					// The cast folds both bounds into one test: index -1 becomes 4294967295, fails
					// the comparison and is left to get.
					if (uint32_t(k.u.i) < arr->v.size() && arr->v[size_t(k.u.i)].type != OT_WEAKREF) {
						R[i.a] = arr->v[size_t(k.u.i)];
						continue;
					}
				}
				else if (o.type == OT_TABLE) {
					const sq_value_t* v = o.table()->find(k);
					if (v && v->type != OT_WEAKREF) {
						R[i.a] = *v;
						continue;
					}
				}
				SAVE_IP();
				sq_value_t out, oo = o, kk = k;
				if (!get(oo, kk, out)) THROW();
				RELOAD();
				R[i.a] = static_cast<sq_value_t&&>(out);
				continue;
			}
			case OP_GETK: {
				const sq_value_t& o = R[i.b];
				if (o.type == OT_TABLE) {
					const sq_value_t* v = o.table()->find(K[i.d]);
					if (v && v->type != OT_WEAKREF) {
						R[i.a] = *v;
						continue;
					}
				}
				else if (o.type == OT_INSTANCE) {
					sq_value_t out;
					if (o.instance()->get(K[i.d], out)) {
						R[i.a] = static_cast<sq_value_t&&>(out);
						continue;
					}
				}
				SAVE_IP();
				sq_value_t out, oo = o;
				if (!get(oo, K[i.d], out)) THROW();
				RELOAD();
				R[i.a] = static_cast<sq_value_t&&>(out);
				continue;
			}
			case OP_SET: {
				const sq_value_t& o = R[i.a];
				const sq_value_t& k = R[i.b];
				if (o.type == OT_ARRAY && k.type == OT_INTEGER) {
					sq_array_t* arr = o.array();
					// Only existing elements are overwritten here; an index equal to the size does
					// not append but goes to set.
					if (uint32_t(k.u.i) < arr->v.size()) {
						arr->v[size_t(k.u.i)] = R[i.c];
						continue;
					}
				}
				else if (o.type == OT_TABLE) {
					// Assignment finds an existing slot or falls through to set; this path creates
					// no key.
					sq_value_t* v = o.table()->find(k);
					if (v) {
						*v = R[i.c];
						continue;
					}
				}
				SAVE_IP();
				sq_value_t oo = o, kk = k, val = R[i.c];
				if (!set(oo, kk, val)) THROW();
				RELOAD();
				continue;
			}
			case OP_SETK: {
				const sq_value_t& o = R[i.a];
				if (o.type == OT_TABLE) {
					sq_value_t* v = o.table()->find(K[i.d]);
					if (v) {
						*v = R[i.c];
						continue;
					}
				}
				else if (o.type == OT_INSTANCE) {
					// A positive result means the member was stored; any other sends the
					// assignment to the general set.
					if (o.instance()->set(K[i.d], R[i.c]) > 0) continue;
				}
				SAVE_IP();
				sq_value_t oo = o, val = R[i.c];
				if (!set(oo, K[i.d], val)) THROW();
				RELOAD();
				continue;
			}
			case OP_NEWSLOT: {
				SAVE_IP();
				sq_value_t o = R[i.a], k = R[i.b], val = R[i.c];
				if (!newslot(o, k, val, false)) THROW();
				RELOAD();
				continue;
			}
			case OP_NEWMEMBER: {
				SAVE_IP();
				sq_value_t o = R[i.a], k = R[i.b], val = R[i.c];
				// i.d packs two operands: the low byte names the register of the attributes, or
				// SQ_NO_REG for none, and bit 0x100 marks a static member. So 0x105 means a static
				// member with attributes in register 5.
				sq_value_t attrs = (i.d & 0xff) != SQ_NO_REG ? R[i.d & 0xff] : sq_value_t();
				if (!newmember(o, k, val, attrs, (i.d & 0x100) != 0, false)) THROW();
				RELOAD();
				continue;
			}
			case OP_DELETE: {
				SAVE_IP();
				sq_value_t o = R[i.b], k = R[i.c], out;
				if (!delete_slot(o, k, out)) THROW();
				RELOAD();
				R[i.a] = static_cast<sq_value_t&&>(out);
				continue;
			}
			case OP_ADD: {
				const sq_value_t& x = R[i.b];
				const sq_value_t& y = R[i.c];
				if (x.type == OT_INTEGER && y.type == OT_INTEGER) { R[i.a].set_integer(int_add(x.u.i, y.u.i)); continue; }
				// One float operand is enough to make the result a float: 1 + 0.5 gives 1.5.
				if (x.is_numeric() && y.is_numeric()) { R[i.a].set_float(x.to_float() + y.to_float()); continue; }
				SAVE_IP();
				sq_value_t a = x, b = y, out;
				if (!arith('+', a, b, out)) THROW();
				RELOAD();
				R[i.a] = static_cast<sq_value_t&&>(out);
				continue;
			}
			case OP_SUB: {
				const sq_value_t& x = R[i.b];
				const sq_value_t& y = R[i.c];
				if (x.type == OT_INTEGER && y.type == OT_INTEGER) { R[i.a].set_integer(int_sub(x.u.i, y.u.i)); continue; }
				if (x.is_numeric() && y.is_numeric()) { R[i.a].set_float(x.to_float() - y.to_float()); continue; }
				SAVE_IP();
				sq_value_t a = x, b = y, out;
				if (!arith('-', a, b, out)) THROW();
				RELOAD();
				R[i.a] = static_cast<sq_value_t&&>(out);
				continue;
			}
			case OP_MUL: {
				const sq_value_t& x = R[i.b];
				const sq_value_t& y = R[i.c];
				if (x.type == OT_INTEGER && y.type == OT_INTEGER) { R[i.a].set_integer(int_mul(x.u.i, y.u.i)); continue; }
				if (x.is_numeric() && y.is_numeric()) { R[i.a].set_float(x.to_float() * y.to_float()); continue; }
				SAVE_IP();
				sq_value_t a = x, b = y, out;
				if (!arith('*', a, b, out)) THROW();
				RELOAD();
				R[i.a] = static_cast<sq_value_t&&>(out);
				continue;
			}
			case OP_DIV:
			case OP_MOD: {
				const sq_value_t& x = R[i.b];
				const sq_value_t& y = R[i.c];
				// Only positive divisors are handled here. That keeps out zero, and also -1, with
				// which dividing the smallest integer overflows. Results truncate towards zero: -7
				// / 2 is -3 and -7 % 2 is -1.
				if (x.type == OT_INTEGER && y.type == OT_INTEGER && y.u.i > 0) {
					R[i.a].set_integer(i.op == OP_DIV ? x.u.i / y.u.i : x.u.i % y.u.i);
					continue;
				}
				SAVE_IP();
				sq_value_t a = R[i.b], b = R[i.c], out;
				if (!arith(i.op == OP_DIV ? '/' : '%', a, b, out)) THROW();
				RELOAD();
				R[i.a] = static_cast<sq_value_t&&>(out);
				continue;
			}
			case OP_BAND: case OP_BOR: case OP_BXOR: case OP_SHL: case OP_SHR: case OP_USHR: {
				const sq_value_t& x = R[i.b];
				const sq_value_t& y = R[i.c];
				if (x.type == OT_INTEGER && y.type == OT_INTEGER) {
					// Shift counts use their low five bits, so shifting by 33 shifts by 1 and a
					// count of 32 or more is never undefined. SHR keeps the sign while USHR fills
					// with zeros: -8 shifted right by 1 gives -4 or 2147483644.
					const uint32_t a = uint32_t(x.u.i), b = uint32_t(y.u.i);
					SQInteger r;
					switch (i.op) {
						case OP_BAND: r = SQInteger(a & b); break;
						case OP_BOR: r = SQInteger(a | b); break;
						case OP_BXOR: r = SQInteger(a ^ b); break;
						case OP_SHL: r = SQInteger(a << (b & 31)); break;
						case OP_SHR: r = x.u.i >> (b & 31); break;
						default: r = SQInteger(a >> (b & 31)); break;
					}
					R[i.a].set_integer(r);
					continue;
				}
				SAVE_IP();
				Raise_Error("bitwise op between '%s' and '%s'", sq_type_name(x.type), sq_type_name(y.type));
				THROW();
			}
			case OP_ADDI: {
				// c = 1: the source said x - d
				const sq_value_t& x = R[i.b];
				if (x.type == OT_INTEGER) { R[i.a].set_integer(i.c ? int_sub(x.u.i, i.d) : int_add(x.u.i, i.d)); continue; }
				if (x.type == OT_FLOAT) { R[i.a].set_float(i.c ? x.u.f - SQFloat(i.d) : x.u.f + SQFloat(i.d)); continue; }
				SAVE_IP();
				sq_value_t a = x, out;
				// The operator is passed as the source wrote it, so arith sees x - 1 and not x +
				// -1, which would matter to an operand that treats the two differently.
				if (!arith(i.c ? '-' : '+', a, sq_value_t::integer(i.d), out)) THROW();
				RELOAD();
				R[i.a] = static_cast<sq_value_t&&>(out);
				continue;
			}
			case OP_EQ:
			case OP_NE: {
				const sq_value_t& x = R[i.b];
				const sq_value_t& y = R[i.c];
				bool eq;
				// Equality calls no metamethod and raises no error, hence no saved ip. Numbers
				// compare across types, so 1 equals 1.0, while other values of different types are
				// simply unequal.
				if (x.type == y.type) eq = sq_raw_equal(x, y);
				else if (x.is_numeric() && y.is_numeric()) eq = x.to_float() == y.to_float();
				else eq = false;
				R[i.a].set_bool(i.op == OP_EQ ? eq : !eq);
				continue;
			}
			case OP_LT: case OP_LE: case OP_GT: case OP_GE: case OP_CMP3: {
				const sq_value_t& x = R[i.b];
				const sq_value_t& y = R[i.c];
				SQInteger c;
				if (x.type == OT_INTEGER && y.type == OT_INTEGER) {
					// Both paths reduce the comparison to the sign of c, which the switch below
					// reads for each operator; CMP3 stores it as it is.
					c = x.u.i < y.u.i ? -1 : x.u.i > y.u.i ? 1 : 0;
				}
				else {
					SAVE_IP();
					sq_value_t a = x, b = y;
					if (!compare(a, b, c)) THROW();
					RELOAD();
				}
				switch (i.op) {
					case OP_LT: R[i.a].set_bool(c < 0); break;
					case OP_LE: R[i.a].set_bool(c <= 0); break;
					case OP_GT: R[i.a].set_bool(c > 0); break;
					case OP_GE: R[i.a].set_bool(c >= 0); break;
					default: R[i.a].set_integer(c); break;
				}
				continue;
			}
			case OP_JLT: {
				const sq_value_t& x = R[i.a];
				const sq_value_t& y = R[i.b];
				SQInteger c;
				if (x.type == OT_INTEGER && y.type == OT_INTEGER) {
					c = x.u.i < y.u.i ? -1 : 0;
				}
				else {
					SAVE_IP();
					sq_value_t a = x, b = y;
					if (!compare(a, b, c)) THROW();
					RELOAD();
				}
				// The jump is taken when x is not less than y; when it is less, execution falls
				// through. With x = 3 and y = 3, c is 0 and the jump happens.
				if (c >= 0) ip += i.d;
				continue;
			}
			case OP_NOT: R[i.a].set_bool(sq_is_false(R[i.b])); continue;
			case OP_NEG: {
				const sq_value_t& x = R[i.b];
				// Negating through int_sub lets the smallest integer wrap to itself instead of
				// overflowing.
				if (x.type == OT_INTEGER) { R[i.a].set_integer(int_sub(0, x.u.i)); continue; }
				if (x.type == OT_FLOAT) { R[i.a].set_float(-x.u.f); continue; }
				SAVE_IP();
				sq_value_t a = x, out;
				if (!negate(a, out)) THROW();
				RELOAD();
				R[i.a] = static_cast<sq_value_t&&>(out);
				continue;
			}
			case OP_BNOT: {
				const sq_value_t& x = R[i.b];
				if (x.type != OT_INTEGER) {
					SAVE_IP();
					Raise_Error("attempt to perform a bitwise op on a %s", sq_type_name(x.type));
					THROW();
				}
				R[i.a].set_integer(~x.u.i);
				continue;
			}
			case OP_TYPEOF: {
				SAVE_IP();
				sq_value_t a = R[i.b], out;
				if (!type_of(a, out)) THROW();
				RELOAD();
				R[i.a] = static_cast<sq_value_t&&>(out);
				continue;
			}
			case OP_INSTANCEOF: {
				const sq_value_t& x = R[i.b];
				const sq_value_t& c = R[i.c];
				// The right operand must be a class, but the left may be anything: a value that is
				// not an instance gives false.
				if (c.type != OT_CLASS) {
					SAVE_IP();
					Raise_Error("cannot apply instanceof between a %s and a %s", sq_type_name(c.type), sq_type_name(x.type));
					THROW();
				}
				R[i.a].set_bool(x.type == OT_INSTANCE && x.instance()->instance_of(c.cls()));
				continue;
			}
			case OP_IN: {
				SAVE_IP();
				sq_value_t k = R[i.b], o = R[i.c];
				bool res;
				if (!in(k, o, res)) THROW();
				RELOAD();
				R[i.a].set_bool(res);
				continue;
			}
			case OP_CLONE: {
				SAVE_IP();
				sq_value_t a = R[i.b], out;
				if (!clone(a, out)) THROW();
				RELOAD();
				R[i.a] = static_cast<sq_value_t&&>(out);
				continue;
			}
			case OP_JMP: ip += i.d; continue;
			case OP_JZ: if (sq_is_false(R[i.a])) ip += i.d; continue;
			case OP_JNZ: if (!sq_is_false(R[i.a])) ip += i.d; continue;
			case OP_CALL:
			case OP_TAILCALL: {
				// A TAILCALL is followed by a RETURN of its result: when the
				// frame cannot be reused it simply runs as a call.
				SAVE_IP();
				// An absolute index outlives a stack that moves; the reference fn does not, so it
				// is not read again once a call has been made.
				const int32_t fslot = base + i.a;
				const int32_t nargs = i.b;
				const sq_value_t& fn = R[i.a];
				if (fn.type == OT_CLOSURE) {
					sq_closure_t* target = fn.closure();
					sq_funcproto_t* tp = target->proto;
					const uint8_t cur_flags = frames.back().flags;
					// A tail call may reuse the frame only if nothing still needs it: no
					// constructor result, no generator state, no try block opened in it. Argument
					// count and stack room are checked here too, because push_script_frame must
					// not fail once the old frame is gone; its result is therefore not tested
					// below.
					if (i.op == OP_TAILCALL && !tp->generator && !tp->varargs &&
						nargs <= tp->nparams && nargs >= tp->nparams - tp->ndefaults &&
						!(cur_flags & (sq_callinfo_t::CONSTRUCTOR | sq_callinfo_t::GENERATOR)) &&
						(traps.empty() || traps.back().frame < int32_t(frames.size()) - 1) &&
						grow_stack(base + tp->stacksize + 8)) {
						RELOAD();
						// Variables captured from this frame must be detached before the new
						// callee's values overwrite their slots.
						close_outers(base);
						// The frame's slot holds the only reference to the running
						// closure, which the move below drops: both closures live
						// until the new frame is loaded.
						sq_value_t keep(target), keep_running(cl);
						const int32_t old_stacksize = proto->stacksize;
						// The callee, this and the arguments slide down onto the old frame. With
						// base = 10, fslot = 17 and nargs = 2, slots 17 to 19 move to 9 to 11.
						// Going upwards is right because the destination lies below the source.
						for (int32_t n = 0; n <= nargs; n++) stack[size_t(base - 1 + n)] = static_cast<sq_value_t&&>(stack[size_t(fslot + n)]);
						// The new frame may be smaller than the old one, and values left beyond it
						// would keep their objects alive.
						for (int32_t n = base + nargs; n < base + old_stacksize; n++) stack[size_t(n)].set_null();
						frames.pop_back();
						bool gen;
						// The old flags carry over, so if this was the root frame, the new
						// function's return still ends this Execute. The base is unchanged too, so
						// the result lands where the first caller expects it.
						push_script_frame(target, base - 1, nargs, cur_flags, gen);
						LOAD_FRAME();
						continue;
					}
					bool gen;
					// With no ROOT flag, the callee's return continues in this same loop instead
					// of leaving it.
					if (!push_script_frame(target, fslot, nargs, 0, gen)) { RELOAD(); THROW(); }
					if (gen) {
						RELOAD();
						continue;
					}
					LOAD_FRAME();
					continue;
				}
				if (fn.type == OT_NATIVECLOSURE) {
					bool suspended;
					sq_native_closure_t* nc = fn.native();
					if (!call_native(nc, fslot, nargs, suspended)) { RELOAD(); THROW(); }
					RELOAD();
					if (suspended) {
						// Suspending means returning from this loop with its frames kept. That
						// works only when it is the sole loop and started at the bottom frame,
						// since the C++ calls between nested loops could not be resumed.
						if (root_depth != 0 || exec_depth != 1) {
							Raise_Error("cannot suspend through native calls/metamethods");
							THROW();
						}
						state = SQ_VMSTATE_SUSPENDED;
						// The frames stay as they are, with ip saved after the call, so the value
						// given on wakeup becomes the result of the call that suspended.
						suspend_slot = fslot;
						exec_depth--;
						return true;
					}
					continue;
				}
				if (fn.type == OT_CLASS) {
					bool pushed;
					// The class is held by a copy, because the call's result replaces the slot
					// that fn refers to.
					sq_value_t c = fn;
					if (!construct(c.cls(), fslot, nargs, true, pushed)) { RELOAD(); THROW(); }
					// A pushed frame means a script constructor is to run in this loop; otherwise
					// the result is already in place.
					if (pushed) {
						LOAD_FRAME();
						continue;
					}
					RELOAD();
					continue;
				}
				if (!call_at(fslot, nargs, true)) { RELOAD(); THROW(); }
				RELOAD();
				continue;
			}
			case OP_RETURN: {
				// The result is copied out first, since clearing the frame nulls its register.
				// Without an operand the function returns null.
				sq_value_t val;
				if (i.b) val = R[i.a];
				// A copy, because the record is still needed after frames.pop_back().
				sq_callinfo_t ci = frames.back();
				if (debughook.type != OT_NULL || native_debughook) {
					SAVE_IP();
					call_debughook('r', frame_line(frames.back()));
					RELOAD();
				}
				if (ci.flags & sq_callinfo_t::CONSTRUCTOR) val = stack[size_t(ci.base)];
				// A return may leave from inside try blocks. Their traps must go with the frame,
				// or a later error would jump into a function that has ended.
				const int32_t depth = int32_t(frames.size()) - 1;
				while (!traps.empty() && traps.back().frame >= depth) traps.pop_back();
				if (ci.gen) {
					ci.gen->state = sq_generator_t::DEAD;
					ci.gen->frame.clear();
				}
				pop_frame_values(ci);
				frames.pop_back();
				release_frame_generator(ci);
				// By default the result replaces the callee just below the frame: with base = 10
				// it goes to slot 9. A generator resumed by OP_RESUME names its own slot, as its
				// frame sits on top of the stack, away from the resumer's registers.
				stack[size_t(ci.ret_slot >= 0 ? ci.ret_slot : ci.base - 1)] = static_cast<sq_value_t&&>(val);
				if (ci.flags & sq_callinfo_t::ROOT) {
					top = ci.base;
					exec_depth--;
					// A loop entered from a suspended machine must not restore that state, or a
					// finished call would look as if it could still be woken.
					state = saved_state == SQ_VMSTATE_SUSPENDED ? SQ_VMSTATE_IDLE : saved_state;
					if (exec_depth == 0 && !is_thread) state = SQ_VMSTATE_IDLE;
					return true;
				}
				LOAD_FRAME();
				continue;
			}
			case OP_NEWTABLE: R[i.a] = sq_value_t(new sq_table_t(shared, i.d)); continue;
			case OP_NEWARRAY: {
				sq_array_t* a = new sq_array_t(shared, 0);
				a->v.reserve(size_t(i.d));
				R[i.a] = sq_value_t(a);
				continue;
			}
			// There is no type check: the register must hold an array, as OP_NEWARRAY leaves it.
			case OP_APPEND: R[i.a].array()->v.push_back(R[i.b]); continue;
			case OP_CLOSURE: {
				sq_funcproto_t* p = proto->protos[size_t(i.d)].proto();
				sq_closure_t* c = new_closure(p);
				// cv owns the closure while its lists are filled, so an allocation failure part
				// way releases it.
				sq_value_t cv(c);
				c->outers.reserve(p->outers.size());
				for (const sq_outer_desc_t& od : p->outers) {
					// A variable of the running function is captured from its stack slot; one from
					// further out shares the running closure's own outer, so both closures see
					// each other's writes.
					sq_outer_t* o = od.from_local ? find_outer(base + od.index) : cl->outers[size_t(od.index)];
					o->refs++;
					c->outers.push_back(o);
				}
				// Default values are fixed when the closure is made, not at each call, and keep
				// the order in which push_script_frame indexes them.
				for (int32_t n = 0; n < p->ndefaults; n++) c->defaults.push_back(R[i.b + n]);
				R[i.a] = static_cast<sq_value_t&&>(cv);
				continue;
			}
			case OP_CLASS: {
				SAVE_IP();
				sq_value_t b = i.b != SQ_NO_REG ? R[i.b] : sq_value_t();
				sq_value_t a = i.c != SQ_NO_REG ? R[i.c] : sq_value_t();
				bool ok;
				sq_value_t c = make_class(b, a, ok);
				if (!ok) { RELOAD(); THROW(); }
				RELOAD();
				R[i.a] = static_cast<sq_value_t&&>(c);
				continue;
			}
			case OP_GETBASE:
				if (cl->owner) R[i.a] = sq_value_t(cl->owner);
				else R[i.a].set_null();
				continue;
			case OP_CLOSE: close_outers(base + i.a); continue;
			case OP_LOADROOT: R[i.a] = sq_value_t(closure_root(cl)); continue;
			case OP_PUSHTRAP:
				// The trap records the frame's index, the absolute slot for the error and the
				// handler's address, counted from the next instruction. Unwinding needs all three
				// once deeper frames are gone.
				traps.push_back(sq_trap_t{int32_t(frames.size()) - 1, base + i.a, ip + i.d});
				continue;
			case OP_POPTRAP:
				// One instruction can close several nested try blocks, as when a jump leaves them
				// together.
				for (int n = 0; n < i.b && !traps.empty(); n++) traps.pop_back();
				continue;
			case OP_THROW:
				SAVE_IP();
				Raise_Value(R[i.a]);
				THROW();
			case OP_YIELD: {
				sq_callinfo_t ci = frames.back();
				if (!ci.gen) {
					SAVE_IP();
					Raise_Error("internal error: yield outside a generator");
					THROW();
				}
				sq_generator_t* g = ci.gen;
				sq_value_t val;
				if (i.b) val = R[i.a];
				g->frame.resize(size_t(proto->stacksize));
				// The registers move into the generator, so the stack above the resumer is free
				// for other calls until the next resume.
				for (int32_t n = 0; n < proto->stacksize; n++) g->frame[size_t(n)] = static_cast<sq_value_t&&>(stack[size_t(base + n)]);
				// open outers of the frame now point into the saved frame
				while (open_outers && open_outers->slot >= base) {
					sq_outer_t* o = open_outers;
					open_outers = o->next_open;
					o->gen = g;
					// The position is stored relative to base, because the generator may be
					// resumed at another stack height: slot 23 with base 20 becomes index 3. It
					// must be computed before slot is reset.
					o->gen_index = o->slot - base;
					o->vm = nullptr;
					o->slot = -1;
					o->next_open = nullptr;
					g->outers.push_back(o);
				}
				// ip is already past the yield, so the next resume goes on after it.
				g->pc = int32_t(ip - proto->code.data());
				const int32_t depth = int32_t(frames.size()) - 1;
				// Try blocks still open in the generator are at the end of traps. They move into
				// the generator with the catch register made relative to base; the frame number 0
				// is a placeholder, as the frame's depth is not known until it is resumed.
				size_t first = traps.size();
				while (first > 0 && traps[first - 1].frame >= depth) first--;
				for (size_t n = first; n < traps.size(); n++) g->traps.push_back(sq_trap_t{0, traps[n].catch_reg - base, traps[n].catch_pc});
				traps.resize(first);
				g->state = sq_generator_t::SUSPENDED;
				frames.pop_back();
				if (!(ci.flags & sq_callinfo_t::ROOT)) {
					// resumed by OP_RESUME in this loop: back to the resumer
					stack[size_t(ci.ret_slot)] = static_cast<sq_value_t&&>(val);
					release_frame_generator(ci);
					LOAD_FRAME();
					continue;
				}
				release_frame_generator(ci);
				// A generator resumed from outside this loop hands its value over just below its
				// base, and the loop ends as it would on a return.
				stack[size_t(base - 1)] = static_cast<sq_value_t&&>(val);
				top = base;
				exec_depth--;
				state = saved_state == SQ_VMSTATE_SUSPENDED ? SQ_VMSTATE_IDLE : saved_state;
				if (exec_depth == 0 && !is_thread) state = SQ_VMSTATE_IDLE;
				return true;
			}
			case OP_RESUME: {
				SAVE_IP();
				if (R[i.b].type != OT_GENERATOR) {
					Raise_Error("trying to resume a '%s',only genenerator can be resumed", sq_type_name(R[i.b].type));
					THROW();
				}
				// The generator runs in this loop, not in a nested one: a chain of
				// generators resuming each other takes no C stack, and a thread
				// may suspend inside a generator it resumed.
				sq_generator_t* g = R[i.b].generator();
				// The value goes to register a of the resuming frame, whether the generator yields
				// or returns.
				if (!enter_generator(g, sq_callinfo_t::GENERATOR, base + i.a)) { RELOAD(); THROW(); }
				LOAD_FRAME();
				continue;
			}
			case OP_FOREACH: {
				SAVE_IP();
				bool done;
				if (!foreach_next(base + i.a, done)) { RELOAD(); THROW(); }
				RELOAD();
				if (done) ip += i.d;
				continue;
			}
			case OP_LINE:
				if (debughook.type != OT_NULL || native_debughook) {
					SAVE_IP();
					call_debughook('l', i.d);
					RELOAD();
				}
				continue;
			default:
				SAVE_IP();
				Raise_Error("invalid instruction");
				THROW();
		}

		}
		catch (const std::bad_alloc&) {
			Raise_OutOfMemory();
		}
		catch (const std::length_error&) {
			Raise_OutOfMemory();
		}
	exception:
		{
			// Traps below root_depth belong to an outer Execute. This loop leaves them alone and
			// returns false, so that the error can go on from the outer call.
			if (!traps.empty() && traps.back().frame >= root_depth) {
				const sq_trap_t t = traps.back();
				// The trap is removed before its handler runs, so an error thrown in the catch
				// block goes to the next try outwards. With t.frame = 2 and five frames, the two
				// innermost are unwound.
				traps.pop_back();
				while (int32_t(frames.size()) - 1 > t.frame) unwind_frame();
				frames.back().ip = t.catch_pc;
				LOAD_FRAME();
				// The catch register is an absolute slot, and is written after unwinding has
				// cleared the inner frames.
				stack[size_t(t.catch_reg)] = lasterror;
				continue;
			}
			// The handler runs before unwinding, while the failing calls are still on the frame
			// stack. It is skipped if any try block is open in this machine, even one outside this
			// loop.
			if (raiseerror && traps.empty()) CallErrorHandler(lasterror);
			while (int32_t(frames.size()) > root_depth) unwind_frame();
			exec_depth--;
			state = saved_state == SQ_VMSTATE_SUSPENDED ? SQ_VMSTATE_IDLE : saved_state;
			if (exec_depth == 0 && !is_thread) state = SQ_VMSTATE_IDLE;
			return false;
		}
	}
}
