// Operations on values: indexing with delegation and metamethods,
// arithmetic, comparison, conversion to text, cloning, iteration.
#include "sq_array.h"
#include "sq_class.h"
#include "sq_shared_state.h"
#include "sq_string.h"
#include "sq_table.h"
#include "sq_vm.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <string>

// Carries out the operations a script applies to values, choosing the behaviour from the operand's
// type tag. Reads and writes try the object's own storage and its delegates first, and the
// indexing metamethods only after a miss. Deletion, conversion to text and type queries ask the
// metamethod first. Most operations return false on failure, with the error left in the VM's
// lasterror, and hand their result back through a reference parameter. Metamethods are found by
// get_meta and mostly run through call_meta, so script code can run in the middle of many of these
// operations.
const char* sq_type_name(uint32_t type)
{
	switch (type) {
		case OT_NULL: return "null";
		case OT_INTEGER: return "integer";
		case OT_FLOAT: return "float";
		case OT_BOOL: return "bool";
		case OT_STRING: return "string";
		case OT_TABLE: return "table";
		case OT_ARRAY: return "array";
		case OT_USERDATA: return "userdata";
		case OT_CLOSURE:
		case OT_NATIVECLOSURE: return "function";
		case OT_GENERATOR: return "generator";
		case OT_USERPOINTER: return "userpointer";
		case OT_THREAD: return "thread";
		case OT_FUNCPROTO: return "function";
		case OT_CLASS: return "class";
		case OT_INSTANCE: return "instance";
		case OT_WEAKREF: return "weakref";
		case OT_OUTER: return "outer";
		default: return "unknown";
	}
}

void sq_format_integer(char* buf, size_t size, SQInteger i) { snprintf(buf, size, "%d", int(i)); }
// Six significant digits as printf's %g in the C locale, whatever locale the
// program has set: script texts must be the same on every machine.
void sq_format_float(char* buf, size_t size, SQFloat f)
{
	if (f != f) {
		// the sign of a NaN differs between machines
		snprintf(buf, size, "nan");
		return;
	}
	// to_chars ignores the locale and writes no terminator, so one byte is held back for the zero
	// added below. If the text does not fit, the buffer ends up as an empty string. size must be
	// at least 1.
	const std::to_chars_result r = std::to_chars(buf, buf + size - 1, double(f), std::chars_format::general, 6);
	*(r.ec == std::errc() ? r.ptr : buf) = 0;
}

// Returns false when no number is found, and then leaves out and end untouched. On success end
// points just past the number, so the caller can check for trailing characters.
bool sq_parse_float(const char* s, SQFloat& out, const char** end)
{
	const char* p = s;
	while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') p++;
	const bool neg = *p == '-';
	// from_chars does not accept a leading plus, so the sign is consumed here and put back once
	// the magnitude is known.
	if (*p == '+' || *p == '-') p++;
	float f = 0;
	const std::from_chars_result r = std::from_chars(p, p + strlen(p), f);
	if (r.ec == std::errc::invalid_argument) return false;
	if (r.ec == std::errc::result_out_of_range) {
		// from_chars leaves f alone: saturate as strtof does
		bool tiny = false;
		for (const char* q = p; q < r.ptr; q++) {
			if (*q == 'e' || *q == 'E') { tiny = q[1] == '-'; break; }
		}
		f = tiny ? 0.0f : HUGE_VALF;
	}
	// Applying the sign last also covers saturated values: "-1e50" is too large for a float,
	// becomes infinity above and leaves here as negative infinity.
	out = neg ? -f : f;
	if (end) *end = r.ptr;
	return true;
}

const sq_value_t& SQVM::default_delegate(uint32_t type) const
{
	// The result is a reference, so the value for types without a default delegate has to outlive
	// the call.
	static const sq_value_t none;
	switch (type) {
		case OT_TABLE: return shared->table_delegate;
		case OT_ARRAY: return shared->array_delegate;
		case OT_STRING: return shared->string_delegate;
		case OT_INTEGER: case OT_FLOAT: case OT_BOOL: return shared->number_delegate;
		case OT_CLOSURE: case OT_NATIVECLOSURE: return shared->closure_delegate;
		case OT_GENERATOR: return shared->generator_delegate;
		case OT_THREAD: return shared->thread_delegate;
		case OT_CLASS: return shared->class_delegate;
		case OT_INSTANCE: return shared->instance_delegate;
		case OT_WEAKREF: return shared->weakref_delegate;
		default: return none;
	}
}

// Finds a metamethod by name. For tables and userdata the search starts at the delegate, so a _get
// stored in the table itself is an ordinary slot and not a metamethod. Instances and classes ask
// their class. Other types have none, which is why arrays and strings never reach a metamethod
// through this lookup.
bool SQVM::get_meta(const sq_value_t& obj, sq_string_t* name, sq_value_t& out)
{
	switch (obj.type) {
		case OT_TABLE: {
			sq_value_t key(name);
			for (sq_table_t* d = obj.table()->delegate; d; d = d->delegate) {
				if (d->get(key, out)) return true;
			}
			return false;
		}
		case OT_USERDATA: {
			sq_value_t key(name);
			for (sq_table_t* d = obj.userdata()->delegate; d; d = d->delegate) {
				if (d->get(key, out)) return true;
			}
			return false;
		}
		case OT_INSTANCE: return obj.instance()->cls->get_meta(name, out);
		case OT_CLASS: return obj.cls()->get_meta(name, out);
		default: return false;
	}
}

// Lookup through the object, its delegates and its type's default delegate,
// without the _get metamethod; has_meta tells whether the object could have one.
bool SQVM::get_delegated(const sq_value_t& obj, const sq_value_t& key, sq_value_t& out, int& has_meta)
{
	has_meta = 0;
	switch (obj.type) {
		case OT_TABLE: {
			for (sq_table_t* t = obj.table(); t; t = t->delegate) {
				if (t->get(key, out)) return true;
			}
			// Set only after the whole chain has missed, since the callers look at it only when
			// this function returns false.
			has_meta = 1;
			break;
		}
		case OT_ARRAY:
			if (key.is_numeric()) {
				const SQInteger idx = key.to_int();
				sq_array_t* a = obj.array();
				// A numeric index outside the array ends the lookup at once. Non-numeric keys skip
				// this block and reach the array's default delegate, which is how names such as
				// methods are found.
				if (idx < 0 || idx >= a->size()) return false;
				sq_value_t tmp;
				// An element that is a weak reference is resolved, so the script gets the object
				// it refers to. The result is copied to out while tmp is still alive.
				out = sq_deref_weak(a->v[size_t(idx)], tmp);
				return true;
			}
			break;
		case OT_STRING:
			if (key.is_numeric()) {
				const SQInteger idx = key.to_int();
				sq_string_t* s = obj.str();
				if (idx < 0 || idx >= s->len) return false;
				// The cast to uint8_t keeps the result within 0 to 255 where char is signed: the
				// byte 0xE9 gives 233, not -23.
				out = sq_value_t::integer(SQInteger(uint8_t(s->c_str()[idx])));
				return true;
			}
			break;
		case OT_INSTANCE:
			if (obj.instance()->get(key, out)) return true;
			has_meta = 1;
			break;
		case OT_CLASS:
			if (obj.cls()->get(key, out)) return true;
			break;
		case OT_USERDATA:
			for (sq_table_t* t = obj.userdata()->delegate; t; t = t->delegate) {
				if (t->get(key, out)) return true;
			}
			has_meta = 1;
			// Userdata returns here and does not consult a default delegate.
			return false;
		default:
			break;
	}
	const sq_value_t& dd = default_delegate(obj.type);
	if (dd.type == OT_TABLE && dd.table()->get(key, out)) return true;
	return false;
}

// Full read of obj[key]: plain lookup first, then _get, then an error. With report false a plain
// miss returns false without raising anything, so the caller can try something else.
bool SQVM::get(const sq_value_t& obj, const sq_value_t& key, sq_value_t& out, bool report)
{
	int has_meta;
	if (get_delegated(obj, key, out, has_meta)) return true;
	if (has_meta) {
		sq_value_t m;
		if (get_meta(obj, shared->names.get, m)) {
			sq_value_t a[1] = {key};
			if (call_meta(m, obj, a, 1, out)) return true;
			// _get throws null to say "not found"
			if (lasterror.type != OT_NULL) return false;
		}
	}
	if (report) {
		if (obj.type == OT_ARRAY && key.is_numeric()) return Raise_IdxError(key);
		// Types that hold no slots get the "trying to index" message only for non-string keys. A
		// string key on them, as in a misspelt method name on an integer, is reported as a missing
		// index instead.
		if (obj.type != OT_TABLE && obj.type != OT_INSTANCE && obj.type != OT_CLASS && obj.type != OT_ARRAY &&
			obj.type != OT_STRING && obj.type != OT_USERDATA && key.type != OT_STRING) {
			return Raise_Error("trying to index a '%s'", sq_type_name(obj.type));
		}
		return Raise_IdxError(key);
	}
	return false;
}

// Resolves a bare variable name. The root table comes before _get, unlike in get(), so a global
// hides whatever the object's _get would have answered, and _get runs only for names found nowhere
// else.
bool SQVM::get_var(const sq_value_t& self, const sq_value_t& key, sq_value_t& out)
{
	int has_meta;
	if (get_delegated(self, key, out, has_meta)) return true;
	if (frame_root()->get(key, out)) return true;
	if (has_meta) {
		sq_value_t m;
		if (get_meta(self, shared->names.get, m)) {
			sq_value_t a[1] = {key};
			if (call_meta(m, self, a, 1, out)) return true;
			if (lasterror.type != OT_NULL) return false;
		}
	}
	return Raise_IdxError(key);
}

// Assigns to a bare variable name: first the slots of self and its delegates, then the root table,
// and last set(), which misses the same slots again and goes on to _set or the error.
bool SQVM::set_var(const sq_value_t& self, const sq_value_t& key, const sq_value_t& val)
{
	if (self.type == OT_TABLE) {
		for (sq_table_t* t = self.table(); t; t = t->delegate) {
			if (t->set(key, val)) return true;
		}
	}
	else if (self.type == OT_INSTANCE) {
		const int r = self.instance()->set(key, val);
		if (r > 0) return true;
		// The instance's set has three results: positive for stored, negative for a method that
		// may not be replaced, and zero for no such member. Only zero lets the search continue.
		if (r < 0) return Raise_Error("cannot set the method '%s' of an instance", key.type == OT_STRING ? key.str()->c_str() : "?");
	}
	if (frame_root()->set(key, val)) return true;
	return set(self, key, val);
}

bool SQVM::set(const sq_value_t& obj, const sq_value_t& key, const sq_value_t& val)
{
	switch (obj.type) {
		case OT_TABLE: {
			for (sq_table_t* t = obj.table(); t; t = t->delegate) {
				// A slot found in a delegate is written there, so the change shows in every table
				// that shares this delegate.
				if (t->set(key, val)) return true;
			}
			break;
		}
		case OT_ARRAY: {
			if (!key.is_numeric()) return Raise_Error("indexing array with %s", sq_type_name(key.type));
			const SQInteger idx = key.to_int();
			sq_array_t* a = obj.array();
			// Assignment never grows an array: with three elements, index 2 is the last one
			// accepted and index 3 raises an index error.
			if (idx < 0 || idx >= a->size()) return Raise_IdxError(key);
			a->v[size_t(idx)] = val;
			return true;
		}
		case OT_INSTANCE: {
			const int r = obj.instance()->set(key, val);
			if (r > 0) return true;
			if (r < 0) return Raise_Error("cannot set the method '%s' of an instance", key.type == OT_STRING ? key.str()->c_str() : "?");
			break;
		}
		case OT_CLASS:
			// members change only through the new slot operator
			return Raise_Error("trying to set '%s'", sq_type_name(obj.type));
		case OT_USERDATA:
			break;
		default:
			return Raise_Error("trying to set '%s'", sq_type_name(obj.type));
	}
	sq_value_t m;
	if (get_meta(obj, shared->names.set, m)) {
		sq_value_t a[2] = {key, val}, out;
		if (call_meta(m, obj, a, 2, out)) return true;
		// A _set that throws null means "not handled" and falls through to the index error. Any
		// other error is passed on as it is.
		if (lasterror.type != OT_NULL) return false;
	}
	return Raise_IdxError(key);
}

bool SQVM::newslot(const sq_value_t& obj, const sq_value_t& key, const sq_value_t& val, bool bstatic)
{
	if (key.type == OT_NULL) return Raise_Error("null cannot be used as index");
	switch (obj.type) {
		case OT_TABLE: {
			sq_table_t* t = obj.table();
			// _newslot is asked only when the key is absent from the table itself. A key that
			// exists only in a delegate counts as absent, while an existing own slot is
			// overwritten without calling the metamethod.
			if (t->delegate && !t->find(key)) {
				sq_value_t m;
				if (get_meta(obj, shared->names.newslot, m)) {
					sq_value_t a[2] = {key, val}, out;
					return call_meta(m, obj, a, 2, out);
				}
			}
			if (!t->newslot(key, val)) return Raise_Error("table too big");
			return true;
		}
		case OT_CLASS:
			// _newmember hears only the members a class body declares
			return newmember(obj, key, val, sq_value_t(), bstatic, true);
		case OT_INSTANCE: {
			sq_value_t m;
			if (get_meta(obj, shared->names.newslot, m)) {
				sq_value_t a[2] = {key, val}, out;
				return call_meta(m, obj, a, 2, out);
			}
			return Raise_Error("class instances do not support the new slot operator");
		}
		default:
			return Raise_Error("indexing %s with %s", sq_type_name(obj.type), sq_type_name(key.type));
	}
}

// Adds a member to a class. With raw set, _newmember is bypassed and the member goes straight into
// the class. Otherwise the metamethod replaces the insertion altogether and must store the member
// itself if it wants it kept.
bool SQVM::newmember(const sq_value_t& cls, const sq_value_t& key, const sq_value_t& val, const sq_value_t& attrs, bool bstatic, bool raw)
{
	if (cls.type != OT_CLASS) return Raise_Error("new member only works with classes");
	if (key.type == OT_NULL) return Raise_Error("null cannot be used as index");
	sq_class_t* c = cls.cls();
	if (!raw) {
		sq_value_t m;
		if (c->get_meta(shared->names.newmember, m)) {
			sq_value_t a[4] = {key, val, attrs, sq_value_t::boolean(bstatic)}, out;
			// The arguments are laid out by hand for call_value: the class goes first as `this`,
			// followed by key, value, attributes and the static flag, which makes the count 5.
			sq_value_t args[5] = {cls, a[0], a[1], a[2], a[3]};
			return call_value(m, args, 5, out, false);
		}
	}
	const char* why = nullptr;
	// The class supplies the reason through why. It is passed as an argument and not as the
	// format, so a percent sign in it is printed literally.
	if (!c->newmember(key, val, attrs, bstatic, &why)) return Raise_Error("%s", why);
	return true;
}

// A _delslot metamethod takes over completely, even when the key exists, and its result becomes
// the value of the delete expression. Without one, a table removes the slot itself and a missing
// key is an error.
bool SQVM::delete_slot(const sq_value_t& obj, const sq_value_t& key, sq_value_t& out)
{
	switch (obj.type) {
		case OT_TABLE: {
			sq_value_t m;
			if (get_meta(obj, shared->names.delslot, m)) {
				sq_value_t a[1] = {key};
				return call_meta(m, obj, a, 1, out);
			}
			if (!obj.table()->remove(key, &out)) return Raise_IdxError(key);
			return true;
		}
		case OT_INSTANCE:
		case OT_USERDATA: {
			sq_value_t m;
			if (get_meta(obj, shared->names.delslot, m)) {
				sq_value_t a[1] = {key};
				return call_meta(m, obj, a, 1, out);
			}
			return Raise_Error("cannot delete a slot from %s", sq_type_name(obj.type));
		}
		case OT_CLASS:
			return Raise_Error("attempt to delete a slot from a class");
		default:
			return Raise_Error("cannot delete a slot from %s", sq_type_name(obj.type));
	}
}

bool SQVM::tostring(const sq_value_t& v, sq_value_t& out)
{
	char buf[64];
	switch (v.type) {
		case OT_STRING: out = v; return true;
		case OT_INTEGER: sq_format_integer(buf, sizeof buf, v.u.i); break;
		case OT_FLOAT: sq_format_float(buf, sizeof buf, v.u.f); break;
		case OT_BOOL: out = sq_value_t(make_string(v.u.i ? "true" : "false")); return true;
		case OT_NULL: out = sq_value_t(make_string("null")); return true;
		case OT_TABLE:
		case OT_INSTANCE:
		case OT_USERDATA: {
			sq_value_t m;
			if (get_meta(v, shared->names.tostring, m)) {
				sq_value_t res;
				if (!call_meta(m, v, nullptr, 0, res)) return false;
				if (res.type == OT_STRING) {
					out = res;
					return true;
				}
				// A _tostring that returns an object (often `this`) must not
				// send us round again: such a result gets the plain form.
				if (res.type == OT_TABLE || res.type == OT_INSTANCE || res.type == OT_USERDATA) {
					snprintf(buf, sizeof buf, "(%s : %p)", sq_type_name(res.type), res.u.p);
					break;
				}
				// Strings and objects have been dealt with above, so the result is a simpler value
				// and the recursion goes one level deep. A _tostring that returns the integer 12
				// yields "12".
				return tostring(res, out);
			}
		}
			[[fallthrough]];
		default:
			snprintf(buf, sizeof buf, "(%s : %p)", sq_type_name(v.type), v.u.p);
			break;
	}
	out = sq_value_t(make_string(buf));
	return true;
}

// The result of _typeof is handed on unchecked, so callers cannot rely on out being a string.
// Without the metamethod it is the built-in type name.
bool SQVM::type_of(const sq_value_t& v, sq_value_t& out)
{
	if (v.type == OT_TABLE || v.type == OT_INSTANCE || v.type == OT_USERDATA) {
		sq_value_t m;
		if (get_meta(v, shared->names.typeof_, m)) return call_meta(m, v, nullptr, 0, out);
	}
	out = sq_value_t(make_string(sq_type_name(v.type)));
	return true;
}

// Tries integer arithmetic, then float, then string concatenation, then the metamethod of the left
// operand. The order matters: a table added to a string is concatenated through tostring and never
// reaches _add.
bool SQVM::arith(int op, const sq_value_t& a, const sq_value_t& b, sq_value_t& out)
{
	if (a.type == OT_INTEGER && b.type == OT_INTEGER) {
		const SQInteger x = a.u.i, y = b.u.i;
		switch (op) {
			// Signed overflow is undefined in C++, so the work is done in unsigned arithmetic,
			// which wraps: 2147483647 + 1 gives -2147483648.
			case '+': out.set_integer(SQInteger(uint32_t(x) + uint32_t(y))); return true;
			case '-': out.set_integer(SQInteger(uint32_t(x) - uint32_t(y))); return true;
			case '*': out.set_integer(SQInteger(uint32_t(x) * uint32_t(y))); return true;
			case '/':
				if (y == 0) return Raise_Error("division by zero");
				// the one quotient that overflows wraps around
				out.set_integer(y == -1 ? SQInteger(0u - uint32_t(x)) : x / y);
				return true;
			case '%':
				if (y == 0) return Raise_Error("modulo by zero");
				// The smallest integer % -1 is undefined in C++ and traps on some processors. The
				// remainder by -1 is 0 for every x, so the operation is skipped.
				out.set_integer(y == -1 ? 0 : x % y);
				return true;
			default: break;
		}
	}
	if (a.is_numeric() && b.is_numeric()) {
		// One float operand is enough to make the whole operation float, so 1 + 2.5 gives 3.5.
		// There is no zero check here, since float division by zero yields an infinity or NaN and
		// not a trap.
		const SQFloat x = a.to_float(), y = b.to_float();
		switch (op) {
			case '+': out.set_float(x + y); return true;
			case '-': out.set_float(x - y); return true;
			case '*': out.set_float(x * y); return true;
			case '/': out.set_float(x / y); return true;
			case '%': out.set_float(fmodf(x, y)); return true;
			default: break;
		}
	}
	if (op == '+' && (a.type == OT_STRING || b.type == OT_STRING)) {
		sq_value_t sa, sb;
		// Either call may run a _tostring metamethod. Both finish before the shared scratch buffer
		// is taken, so script code cannot disturb a half-built result.
		if (!tostring(a, sa) || !tostring(b, sb)) return false;
		sq_string_t* x = sa.str();
		sq_string_t* y = sb.str();
		// Written as a subtraction so that the sum of the two lengths is computed only once it is
		// known to be within the limit.
		if (x->len > SQ_MAX_STRING - y->len) return Raise_Error("string too long");
		const SQInteger len = x->len + y->len;
		char* buf = shared->get_scratch(len + 1);
		if (!buf) return Raise_Error("out of memory");
		memcpy(buf, x->c_str(), size_t(x->len));
		memcpy(buf + x->len, y->c_str(), size_t(y->len));
		out = sq_value_t(make_string(buf, len));
		return true;
	}
	// Only the left operand is asked for a metamethod: table + 3 can call _add, but 3 + table goes
	// straight to the error.
	if (a.type == OT_TABLE || a.type == OT_INSTANCE || a.type == OT_USERDATA) {
		sq_string_t* name = op == '+' ? shared->names.add : op == '-' ? shared->names.sub : op == '*' ? shared->names.mul
			: op == '/' ? shared->names.div : shared->names.modulo;
		sq_value_t m;
		if (get_meta(a, name, m)) {
			sq_value_t args[1] = {b};
			return call_meta(m, a, args, 1, out);
		}
	}
	return Raise_Error("arith op %c on between '%s' and '%s'", op, sq_type_name(a.type), sq_type_name(b.type));
}

bool SQVM::negate(const sq_value_t& a, sq_value_t& out)
{
	// Subtracting from unsigned zero keeps the smallest integer defined: -2147483648 negates to
	// itself.
	if (a.type == OT_INTEGER) { out.set_integer(SQInteger(0u - uint32_t(a.u.i))); return true; }
	if (a.type == OT_FLOAT) { out.set_float(-a.u.f); return true; }
	if (a.type == OT_TABLE || a.type == OT_INSTANCE || a.type == OT_USERDATA) {
		sq_value_t m;
		if (get_meta(a, shared->names.unm, m)) return call_meta(m, a, nullptr, 0, out);
	}
	return Raise_Error("attempt to negate a %s", sq_type_name(a.type));
}

// Orders two values, leaving a negative, zero or positive number in res. Returns false only when
// an error was raised, so res must not be read in that case.
bool SQVM::compare(const sq_value_t& a, const sq_value_t& b, SQInteger& res)
{
	if (a.is_numeric() && b.is_numeric()) {
		if (a.type == OT_INTEGER && b.type == OT_INTEGER) {
			res = a.u.i < b.u.i ? -1 : a.u.i > b.u.i ? 1 : 0;
		}
		else {
			const SQFloat x = a.to_float(), y = b.to_float();
			res = x < y ? -1 : x > y ? 1 : 0;
		}
		return true;
	}
	if (a.type == OT_STRING && b.type == OT_STRING) {
		const int c = strcmp(a.str()->c_str(), b.str()->c_str());
		res = c < 0 ? -1 : c > 0 ? 1 : 0;
		return true;
	}
	// null orders below everything else
	if (a.type == OT_NULL || b.type == OT_NULL) {
		res = a.type == b.type ? 0 : a.type == OT_NULL ? -1 : 1;
		return true;
	}
	// _cmp is used only between two objects of the same type. A table against an instance falls
	// through to the compare error.
	if (a.type == b.type && (a.type == OT_TABLE || a.type == OT_INSTANCE || a.type == OT_USERDATA)) {
		sq_value_t m;
		if (get_meta(a, shared->names.cmp, m)) {
			sq_value_t args[1] = {b}, out;
			if (!call_meta(m, a, args, 1, out)) return false;
			if (out.type != OT_INTEGER) return Raise_Error("_cmp must return an integer");
			// The script's number is passed on unchanged, so callers should test its sign and not
			// compare it with 1 or -1.
			res = out.u.i;
			return true;
		}
	}
	if (a.type == OT_BOOL && b.type == OT_BOOL) {
		res = a.u.i - b.u.i;
		return true;
	}
	return Raise_CompareError(a, b);
}

bool SQVM::clone(const sq_value_t& v, sq_value_t& out)
{
	switch (v.type) {
		case OT_TABLE: {
			out = sq_value_t(v.table()->clone_table());
			sq_value_t m;
			// _cloned runs with the copy as `this` and the original as its argument, so it can
			// adjust the copy after the slots are in place. Its return value is dropped, but an
			// error makes the clone fail.
			if (get_meta(out, shared->names.cloned, m)) {
				sq_value_t a[1] = {v}, r;
				if (!call_meta(m, out, a, 1, r)) return false;
			}
			return true;
		}
		case OT_ARRAY: {
			sq_array_t* a = new sq_array_t(shared, 0);
			// The copy is shallow: the new array has its own element list, but a table inside it
			// is still the same table as in the original.
			a->v = v.array()->v;
			out = sq_value_t(a);
			return true;
		}
		case OT_INSTANCE: {
			out = sq_value_t(v.instance()->clone_instance());
			sq_value_t m;
			if (get_meta(out, shared->names.cloned, m)) {
				sq_value_t a[1] = {v}, r;
				if (!call_meta(m, out, a, 1, r)) return false;
			}
			return true;
		}
		case OT_CLOSURE:
		case OT_NATIVECLOSURE:
		case OT_CLASS:
		case OT_GENERATOR:
		case OT_THREAD:
		case OT_USERDATA:
			return Raise_Error("cannot clone %s", sq_type_name(v.type));
		// Simple values and strings are their own clone.
		default:
			out = v;
			return true;
	}
}

// The answer goes into res. The return value is true in every branch, as no metamethod is called
// and no error is raised.
bool SQVM::in(const sq_value_t& key, const sq_value_t& obj, bool& res)
{
	sq_value_t out;
	switch (obj.type) {
		case OT_TABLE:
			// the table's own slots, not its delegates'
			res = obj.table()->find(key) != nullptr;
			return true;
		case OT_ARRAY:
			// Tests whether the index exists, not whether a value is contained: for the array [5,
			// 6], key 1 is in it and key 5 is not.
			res = key.is_numeric() && key.to_int() >= 0 && key.to_int() < obj.array()->size();
			return true;
		case OT_INSTANCE:
			res = obj.instance()->cls->members->find(key) != nullptr;
			return true;
		case OT_CLASS:
			res = obj.cls()->members->find(key) != nullptr;
			return true;
		case OT_STRING:
			res = key.is_numeric() && key.to_int() >= 0 && key.to_int() < obj.str()->len;
			return true;
		case OT_USERDATA: {
			int has_meta;
			// Userdata has no slots of its own, so the delegates are searched. The value found is
			// discarded.
			res = get_delegated(obj, key, out, has_meta);
			return true;
		}
		default:
			res = false;
			return true;
	}
}

sq_value_t SQVM::make_class(const sq_value_t& base, const sq_value_t& attrs, bool& ok)
{
	// Stays false until the very end, so each early return reports failure. Callers must check ok
	// before using the returned class.
	ok = false;
	sq_class_t* b = nullptr;
	if (base.type != OT_NULL) {
		if (base.type != OT_CLASS) {
			Raise_Error("trying to inherit from a %s", sq_type_name(base.type));
			return sq_value_t();
		}
		b = base.cls();
	}
	sq_value_t c(new sq_class_t(shared, b));
	// Attributes are stored before _inherited runs, so the hook sees them on the new class as well
	// as in its argument.
	c.cls()->attrs = attrs;
	if (b) {
		sq_value_t m;
		// The hook is looked up in the base but called with the new class as `this`. An error in
		// it discards the new class.
		if (b->get_meta(shared->names.inherited, m)) {
			sq_value_t a[1] = {attrs}, out;
			if (!call_meta(m, c, a, 1, out)) return sq_value_t();
		}
	}
	ok = true;
	return c;
}

// One step of foreach over the container in stack[reg] (state reg+1, key
// reg+2, value reg+3).
bool SQVM::foreach_next(int32_t reg, bool& done)
{
	// done and the return value are separate: true with done set ends the loop normally, while
	// false means an error was raised.
	done = false;
	// Container and state are copied out of the registers, so they stay valid while a generator or
	// metamethod runs.
	sq_value_t container = stack[size_t(reg)];
	sq_value_t state = stack[size_t(reg + 1)];
	// A state that is not yet an integer, as on the first step, starts the walk at position 0.
	SQInteger pos = state.type == OT_INTEGER ? state.u.i : 0;
	switch (container.type) {
		case OT_ARRAY: {
			sq_array_t* a = container.array();
			// The size is read again at each step, so elements appended inside the loop body are
			// visited too.
			if (pos >= a->size()) { done = true; return true; }
			sq_value_t tmp;
			stack[size_t(reg + 2)] = sq_value_t::integer(pos);
			stack[size_t(reg + 3)] = sq_deref_weak(a->v[size_t(pos)], tmp);
			stack[size_t(reg + 1)] = sq_value_t::integer(pos + 1);
			return true;
		}
		case OT_TABLE: {
			sq_table_t* t = container.table();
			const SQInteger p = t->next_pos(pos);
			if (p < 0) { done = true; return true; }
			const sq_table_t::node_t& n = t->node_at(p);
			sq_value_t tmp;
			stack[size_t(reg + 2)] = n.key;
			stack[size_t(reg + 3)] = sq_deref_weak(n.val, tmp);
			// The state is the position to search from next, not a count of items. If the used
			// nodes are 0 and 3, the state goes 0, 1, 4 while two pairs are delivered.
			stack[size_t(reg + 1)] = sq_value_t::integer(p + 1);
			return true;
		}
		case OT_STRING: {
			sq_string_t* s = container.str();
			if (pos >= s->len) { done = true; return true; }
			stack[size_t(reg + 2)] = sq_value_t::integer(pos);
			stack[size_t(reg + 3)] = sq_value_t::integer(SQInteger(uint8_t(s->c_str()[pos])));
			stack[size_t(reg + 1)] = sq_value_t::integer(pos + 1);
			return true;
		}
		case OT_CLASS: {
			sq_class_t* c = container.cls();
			const SQInteger p = c->members->next_pos(pos);
			if (p < 0) { done = true; return true; }
			const sq_table_t::node_t& n = c->members->node_at(p);
			sq_value_t key = n.key, val;
			// The member table gives only the order and the keys. The value is read through the
			// class's own get.
			c->get(key, val);
			stack[size_t(reg + 2)] = key;
			stack[size_t(reg + 3)] = val;
			stack[size_t(reg + 1)] = sq_value_t::integer(p + 1);
			return true;
		}
		case OT_GENERATOR: {
			sq_generator_t* g = container.generator();
			if (g->state == sq_generator_t::DEAD) { done = true; return true; }
			sq_value_t out;
			if (!resume_generator(g, out)) return false;
			// Checked again after resuming, because a generator that runs to its end in this step
			// has no further element to deliver. The loop then stops without touching key and
			// value.
			if (g->state == sq_generator_t::DEAD) { done = true; return true; }
			stack[size_t(reg + 2)] = sq_value_t::integer(pos);
			stack[size_t(reg + 3)] = out;
			stack[size_t(reg + 1)] = sq_value_t::integer(pos + 1);
			return true;
		}
		case OT_INSTANCE:
		case OT_USERDATA: {
			sq_value_t m;
			if (get_meta(container, shared->names.nexti, m)) {
				// the state holds the previous index (null at first)
				sq_value_t a[1] = {stack[size_t(reg + 2)]}, idx;
				// On the first step the key register may hold anything, so null is passed to ask
				// for the first index. Later steps pass the key delivered last.
				if (state.type == OT_NULL) a[0] = sq_value_t();
				if (!call_meta(m, container, a, 1, idx)) return false;
				if (idx.type == OT_NULL) { done = true; return true; }
				sq_value_t val;
				if (!get(container, idx, val)) return false;
				// Any non-null value would do here: it only marks that the iteration has begun,
				// since _nexti works from the key register.
				stack[size_t(reg + 1)] = sq_value_t::boolean(true);
				stack[size_t(reg + 2)] = idx;
				stack[size_t(reg + 3)] = val;
				return true;
			}
			if (container.type == OT_USERDATA) return Raise_Error("cannot iterate %s", sq_type_name(container.type));
			// instances without _nexti iterate their class's members
			sq_instance_t* inst = container.instance();
			const SQInteger p = inst->cls->members->next_pos(pos);
			if (p < 0) { done = true; return true; }
			sq_value_t key = inst->cls->members->node_at(p).key, val;
			// The keys come from the class, but the value is read from the instance, so each
			// object shows its own field values.
			inst->get(key, val);
			stack[size_t(reg + 2)] = key;
			stack[size_t(reg + 3)] = val;
			stack[size_t(reg + 1)] = sq_value_t::integer(p + 1);
			return true;
		}
		default:
			return Raise_Error("cannot iterate %s", sq_type_name(container.type));
	}
}
