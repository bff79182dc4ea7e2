/*
 * Implements the script-visible standard library: global functions and the methods of built-in
 * value types, as natives that read arguments from the VM stack and push at most one result. Rows
 * of name, function, parameter count and type mask become native closures, which
 * sq_register_base_functions puts in the root table and sq_make_default_delegates puts in one
 * delegate table per kind of value. Natives report failure by raising an error on the VM and
 * returning SQ_ERROR. Array methods that call script functions hold their own references, since
 * the script may change the array meanwhile. Threads run on a VM of their own but spend the
 * caller's budget.
 */
#include "sq_baselib.h"

#include "sq_array.h"
#include "sq_class.h"
#include "sq_compiler.h"
#include "sq_function.h"
#include "sq_shared_state.h"
#include "sq_string.h"
#include "sq_table.h"
#include "sq_vm.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Arguments count from 1, where 1 is the this object: with stackbase 10, arg(v, 2) is stack[11].
// The result is a reference to the live stack slot, not a copy.
sq_value_t& arg(SQVM* v, SQInteger i) { return v->stack[size_t(v->stackbase + i - 1)]; }
// Counts the this object too, so a script call with one argument gives 2.
SQInteger nargs(SQVM* v) { return v->top - v->stackbase; }
SQInteger ret(SQVM* v, const sq_value_t& val) { v->push(val); return 1; }
SQInteger ret_int(SQVM* v, SQInteger i) { return ret(v, sq_value_t::integer(i)); }
SQInteger ret_bool(SQVM* v, bool b) { return ret(v, sq_value_t::boolean(b)); }
SQInteger ret_str(SQVM* v, const char* s, SQInteger len = -1) { return ret(v, sq_value_t(v->make_string(s, len))); }
// The message goes through %s so that a percent sign in it isn't read as a format. The native must
// pass the return value on.
SQInteger fail(SQVM* v, const char* msg) { v->Raise_Error("%s", msg); return SQ_ERROR; }
sq_value_t str_value(SQVM* v, const char* s) { return sq_value_t(v->make_string(s)); }

void set_slot(SQVM* v, sq_table_t* t, const char* name, const sq_value_t& val) { t->newslot(str_value(v, name), val); }

// One row of a registration table. A positive nparams is an exact count and a negative one a
// minimum, both including the this object: -2 means this and at least one argument. Arguments past
// the end of the mask are not type-checked.
struct reg_t {
	const char* name;
	SQFUNCTION fn;
	SQInteger nparams;  // as sq_setparamscheck
	const char* mask;   // type letters, null for none
};

// Zero marks an unknown letter, which sq_parse_typemask treats as an error. The dot sets all 32
// bits, so it accepts any type.
uint32_t letter_mask(char c)
{
	switch (c) {
		case 'o': return sq_raw_type(OT_NULL);
		case 'i': return sq_raw_type(OT_INTEGER);
		case 'f': return sq_raw_type(OT_FLOAT);
		case 'n': return sq_raw_type(OT_INTEGER) | sq_raw_type(OT_FLOAT);
		case 's': return sq_raw_type(OT_STRING);
		case 't': return sq_raw_type(OT_TABLE);
		case 'a': return sq_raw_type(OT_ARRAY);
		case 'u': return sq_raw_type(OT_USERDATA);
		case 'c': return sq_raw_type(OT_CLOSURE) | sq_raw_type(OT_NATIVECLOSURE);
		case 'g': return sq_raw_type(OT_GENERATOR);
		case 'p': return sq_raw_type(OT_USERPOINTER);
		case 'v': return sq_raw_type(OT_THREAD);
		case 'x': return sq_raw_type(OT_INSTANCE);
		case 'y': return sq_raw_type(OT_CLASS);
		case 'b': return sq_raw_type(OT_BOOL);
		case 'r':
		case 'w': return sq_raw_type(OT_WEAKREF);
		case '.': return 0xFFFFFFFFu;
		default: return 0;
	}
}

} // namespace

// Parses a type mask ("tsn|p") into one bit set per argument; false when malformed.
bool sq_parse_typemask(const char* mask, std::vector<uint32_t>& out)
{
	// cur collects the bits of the argument being read and is pushed only when the next one
	// begins. For "tsn|p", s pushes the t bits, n pushes the s bits, p is merged into n, and the
	// push after the loop adds the third entry.
	out.clear();
	uint32_t cur = 0;
	bool pending_or = false;
	for (const char* p = mask; *p; p++) {
		if (*p == ' ') continue;
		if (*p == '|') {
			if (!cur) return false;
			pending_or = true;
			continue;
		}
		const uint32_t m = letter_mask(*p);
		if (!m) return false;
		if (pending_or) {
			cur |= m;
			pending_or = false;
		}
		else {
			if (cur) out.push_back(cur);
			cur = m;
		}
	}
	// A mask that ends in a bar is refused. After a false return, out may hold the arguments
	// parsed so far.
	if (pending_or) return false;
	if (cur) out.push_back(cur);
	return true;
}

namespace {

sq_native_closure_t* make_native(SQVM* v, const reg_t& r)
{
	sq_native_closure_t* nc = new sq_native_closure_t(v->shared, r.fn);
	nc->name = str_value(v, r.name);
	nc->nparamscheck = r.nparams;
	if (r.mask) sq_parse_typemask(r.mask, nc->typecheck);
	return nc;
}

void register_all(SQVM* v, sq_table_t* t, const reg_t* regs)
{
	// The loop ends at the row with a null name, so each table of rows needs that row last.
	for (const reg_t* r = regs; r->name; r++) set_slot(v, t, r->name, sq_value_t(make_native(v, *r)));
}

// --- global functions ---

SQInteger base_print(HSQUIRRELVM v)
{
	sq_value_t s;
	if (!v->tostring(arg(v, 2), s)) return SQ_ERROR;
	// Script text is passed as data for %s, so percent signs in it print as they are. With no
	// print function set, the text is dropped.
	if (v->shared->printfunc) v->shared->printfunc(v, "%s", s.str()->c_str());
	return 0;
}

SQInteger base_error(HSQUIRRELVM v)
{
	sq_value_t s;
	if (!v->tostring(arg(v, 2), s)) return SQ_ERROR;
	if (v->shared->errorfunc) v->shared->errorfunc(v, "%s", s.str()->c_str());
	return 0;
}

SQInteger base_type(HSQUIRRELVM v) { return ret_str(v, sq_type_name(arg(v, 2).type)); }

SQInteger base_array(HSQUIRRELVM v)
{
	const SQInteger n = arg(v, 2).to_int();
	if (n < 0) return fail(v, "the size of an array cannot be negative");
	if (n > SQ_MAX_ARRAY_SIZE) return fail(v, "array too big");
	sq_array_t* a = new sq_array_t(v->shared, n);
	sq_value_t av(a);
	if (nargs(v) > 2) {
		// Each element is a copy of the same value, so array(3, t) holds three references to one
		// table t, not three tables.
		for (sq_value_t& x : a->v) x = arg(v, 3);
	}
	return ret(v, av);
}

SQInteger base_seterrorhandler(HSQUIRRELVM v) { v->errorhandler = arg(v, 2); return 0; }
SQInteger base_setdebughook(HSQUIRRELVM v) { v->debughook = arg(v, 2); v->native_debughook = nullptr; return 0; }
SQInteger base_enabledebuginfo(HSQUIRRELVM v) { v->shared->debuginfo = !arg(v, 2).is_null() && !sq_is_false(arg(v, 2)); return 0; }
SQInteger base_getroottable(HSQUIRRELVM v) { return ret(v, v->roottable); }
SQInteger base_setroottable(HSQUIRRELVM v)
{
	// The old table is copied first because it is the result, and the assignment below overwrites
	// the slot it came from.
	sq_value_t old = v->roottable;
	if (arg(v, 2).type != OT_TABLE) return fail(v, "wrong type");
	v->roottable = arg(v, 2);
	return ret(v, old);
}
SQInteger base_getconsttable(HSQUIRRELVM v) { return ret(v, v->shared->const_table); }
SQInteger base_setconsttable(HSQUIRRELVM v)
{
	sq_value_t old = v->shared->const_table;
	if (arg(v, 2).type != OT_TABLE) return fail(v, "wrong type");
	v->shared->const_table = arg(v, 2);
	return ret(v, old);
}

SQInteger base_assert(HSQUIRRELVM v)
{
	if (sq_is_false(arg(v, 2))) return fail(v, "assertion failed");
	return 0;
}

SQInteger base_compilestring(HSQUIRRELVM v)
{
	sq_string_t* src = arg(v, 2).str();
	const char* name = nargs(v) > 2 && arg(v, 3).type == OT_STRING ? arg(v, 3).str()->c_str() : "unnamedbuffer";
	sq_compile_result_t res;
	if (!sq_compile_source(v, src->c_str(), src->len, name, res)) {
		// The host's callback gets the position of the error, while the script's exception carries
		// only the message text.
		if (v->shared->compiler_error) v->shared->compiler_error(v, res.message.c_str(), name, res.line, res.column);
		v->Raise_Error("%s", res.message.c_str());
		return SQ_ERROR;
	}
	return ret(v, sq_value_t(v->new_closure(res.proto.proto())));
}

SQInteger base_collectgarbage(HSQUIRRELVM v) { return ret_int(v, v->shared->collect_garbage()); }
SQInteger base_resurrectunreachable(HSQUIRRELVM v) { v->shared->collect_garbage(); return ret(v, sq_value_t()); }

// The frame of a stack level as the script sees it: 0 is the running native itself.
const sq_callinfo_t* level_frame(SQVM* v, SQInteger level)
{
	// With 5 frames, level 0 is frames[4], level 4 is frames[0], and level 5 gives null.
	if (level < 0 || size_t(level) >= v->frames.size()) return nullptr;
	return &v->frames[v->frames.size() - 1 - size_t(level)];
}

// Returns null for a level that doesn't exist, so a script can walk up the stack until it gets
// null. v may be another thread's VM, as in th_getstackinfos.
sq_value_t stack_infos(SQVM* v, SQInteger level)
{
	const sq_callinfo_t* ci = level_frame(v, level);
	if (!ci) return sq_value_t();
	sq_table_t* t = new sq_table_t(v->shared);
	sq_value_t tv(t);
	SQStackInfos si;
	sq_frame_infos(v, level, &si);
	set_slot(v, t, "func", str_value(v, si.funcname ? si.funcname : "unknown"));
	set_slot(v, t, "src", str_value(v, si.source ? si.source : "NATIVE"));
	set_slot(v, t, "line", sq_value_t::integer(si.line));
	sq_table_t* locals = new sq_table_t(v->shared);
	sq_value_t lv(locals);
	if (ci->closure) {
		const sq_funcproto_t* p = ci->closure->proto;
		// ip has already moved past the instruction being run, so that instruction's index is one
		// less.
		const int32_t pc = int32_t(ci->ip - p->code.data()) - 1;
		for (const sq_local_info_t& l : p->locals) {
			// A local is live from start_pc up to but not including end_pc, and a negative end_pc
			// leaves the range open. With start 3 and end 8, pc 7 lists it and pc 8 doesn't.
			if (l.start_pc > pc || (l.end_pc >= 0 && l.end_pc <= pc)) continue;
			if (l.name.str()->c_str()[0] == '@') continue;
			locals->newslot(l.name, v->stack[size_t(ci->base + l.reg)]);
		}
	}
	set_slot(v, t, "locals", lv);
	return tv;
}

SQInteger base_getstackinfos(HSQUIRRELVM v)
{
	// level 0 is this native itself, 1 the function that called it
	const SQInteger level = arg(v, 2).to_int();
	return ret(v, level < 0 ? sq_value_t() : stack_infos(v, level));
}

SQInteger base_newthread(HSQUIRRELVM v)
{
	// The thread is a VM of its own on the same shared state, with the creator's root table and
	// error handler. The function is only stored: nothing runs until th_call.
	SQVM* t = new SQVM(v->shared);
	sq_value_t tv(t);
	t->is_thread = true;
	t->roottable = v->roottable;
	t->errorhandler = v->errorhandler;
	t->thread_func = arg(v, 2);
	return ret(v, tv);
}

SQInteger base_suspend(HSQUIRRELVM v)
{
	// The value to hand out goes on the stack, null if none was given, and the special return code
	// replaces the usual count of results.
	if (nargs(v) < 2) v->push(sq_value_t());
	else v->push(arg(v, 2));
	return SQ_SUSPEND_CODE;
}

SQInteger base_callee(HSQUIRRELVM v)
{
	if (v->frames.size() < 2) return fail(v, "no closure in the calls stack");
	// The last frame is callee itself, so the function that called it is one below; hence the need
	// for two frames.
	const sq_callinfo_t& ci = v->frames[v->frames.size() - 2];
	if (ci.closure) return ret(v, sq_value_t(ci.closure));
	return ret(v, sq_value_t(ci.native));
}

const reg_t base_funcs[] = {
	{"print", base_print, 2, nullptr},
	{"error", base_error, 2, nullptr},
	{"type", base_type, 2, nullptr},
	{"array", base_array, -2, ".n"},
	{"seterrorhandler", base_seterrorhandler, 2, ".c|o"},
	{"setdebughook", base_setdebughook, 2, ".c|o"},
	{"enabledebuginfo", base_enabledebuginfo, 2, nullptr},
	{"getroottable", base_getroottable, 1, nullptr},
	{"setroottable", base_setroottable, 2, nullptr},
	{"getconsttable", base_getconsttable, 1, nullptr},
	{"setconsttable", base_setconsttable, 2, nullptr},
	{"assert", base_assert, 2, nullptr},
	{"compilestring", base_compilestring, -2, ".ss"},
	{"collectgarbage", base_collectgarbage, 1, nullptr},
	{"resurrectunreachable", base_resurrectunreachable, 1, nullptr},
	{"getstackinfos", base_getstackinfos, 2, ".n"},
	{"newthread", base_newthread, 2, ".c"},
	{"suspend", base_suspend, -1, nullptr},
	{"callee", base_callee, 1, nullptr},
	{nullptr, nullptr, 0, nullptr},
};

// --- shared by several delegates ---

SQInteger d_weakref(HSQUIRRELVM v) { return ret(v, sq_make_weakref(arg(v, 1))); }
SQInteger d_tostring(HSQUIRRELVM v)
{
	sq_value_t s;
	if (!v->tostring(arg(v, 1), s)) return SQ_ERROR;
	return ret(v, s);
}
// A string's length comes from its len field, not from a search for a zero byte.
SQInteger d_len(HSQUIRRELVM v)
{
	const sq_value_t& o = arg(v, 1);
	switch (o.type) {
		case OT_STRING: return ret_int(v, o.str()->len);
		case OT_ARRAY: return ret_int(v, o.array()->size());
		case OT_TABLE: return ret_int(v, o.table()->count());
		default: return fail(v, "the object has no length");
	}
}

// Returns false without raising an error when the key isn't there; d_rawget turns that into the
// script's error.
bool raw_get(SQVM* v, const sq_value_t& o, const sq_value_t& key, sq_value_t& out)
{
	switch (o.type) {
		case OT_TABLE: return o.table()->get(key, out);
		case OT_CLASS: return o.cls()->get(key, out);
		case OT_INSTANCE: return o.instance()->get(key, out);
		case OT_ARRAY:
			if (key.is_numeric() && key.to_int() >= 0 && key.to_int() < o.array()->size()) {
				sq_value_t tmp;
				// tmp is storage for the target when the element is a weak reference, so it must
				// live until the copy into out is done.
				out = sq_deref_weak(o.array()->v[size_t(key.to_int())], tmp);
				return true;
			}
			return false;
		default: (void)v; return false;
	}
}

SQInteger d_rawget(HSQUIRRELVM v)
{
	sq_value_t out;
	if (!raw_get(v, arg(v, 1), arg(v, 2), out)) return fail(v, "the index doesn't exist");
	return ret(v, out);
}

SQInteger d_rawset(HSQUIRRELVM v)
{
	sq_value_t o = arg(v, 1), k = arg(v, 2), val = arg(v, 3);
	switch (o.type) {
		case OT_TABLE:
			if (k.type == OT_NULL) return fail(v, "null key");
			if (!o.table()->newslot(k, val)) return fail(v, "table too big");
			return 0;
		case OT_CLASS:
			if (!v->newmember(o, k, val, sq_value_t(), false, true)) return SQ_ERROR;
			return 0;
		case OT_INSTANCE: {
			// An instance's members are fixed by its class, so a key the class lacks is an index
			// error, not a new slot.
			const int r = o.instance()->set(k, val);
			if (r <= 0) {
				v->Raise_IdxError(k);
				return SQ_ERROR;
			}
			return 0;
		}
		default: return fail(v, "rawset not supported");
	}
}

SQInteger d_rawin(HSQUIRRELVM v)
{
	const sq_value_t& o = arg(v, 1);
	switch (o.type) {
		// Presence is tested by the pointer, not the value, so a slot that holds null still
		// counts. An instance is looked up through its class, whose member table names the fields.
		case OT_TABLE: return ret_bool(v, o.table()->find(arg(v, 2)) != nullptr);
		case OT_CLASS: return ret_bool(v, o.cls()->members->find(arg(v, 2)) != nullptr);
		case OT_INSTANCE: return ret_bool(v, o.instance()->cls->members->find(arg(v, 2)) != nullptr);
		default: return ret_bool(v, false);
	}
}

// --- numbers and bools ---

SQInteger n_tofloat(HSQUIRRELVM v) { return ret(v, sq_value_t::floating(arg(v, 1).type == OT_BOOL ? SQFloat(arg(v, 1).u.i) : arg(v, 1).to_float())); }
SQInteger n_tointeger(HSQUIRRELVM v) { return ret_int(v, arg(v, 1).type == OT_BOOL ? arg(v, 1).u.i : arg(v, 1).to_int()); }
SQInteger n_tochar(HSQUIRRELVM v)
{
	// Keeps only the low 8 bits: 321 gives character 65, an A. The length 1 is passed below
	// because c has no terminator.
	const char c = char(arg(v, 1).to_int());
	return ret_str(v, &c, 1);
}

const reg_t number_funcs[] = {
	{"tofloat", n_tofloat, 1, "n|b"},
	{"tostring", d_tostring, 1, nullptr},
	{"tointeger", n_tointeger, 1, "n|b"},
	{"tochar", n_tochar, 1, "n|b"},
	{"weakref", d_weakref, 1, nullptr},
	{nullptr, nullptr, 0, nullptr},
};

// --- strings ---

SQInteger s_tointeger(HSQUIRRELVM v)
{
	sq_string_t* s = arg(v, 1).str();
	int b = 10;
	if (nargs(v) > 1) b = int(arg(v, 2).to_int());
	// base 0 takes the base from the text's prefix, as C's conversion does
	if (b != 0 && (b < 2 || b > 36)) return fail(v, "invalid base");
	errno = 0;
	char* end = nullptr;
	const long long r = strtoll(s->c_str(), &end, b);
	SQFloat f;
	if (end == s->c_str()) {
		// a float text converts by truncation
		if (!sq_parse_float(s->c_str(), f, nullptr)) return fail(v, "cannot convert the string");
		return ret_int(v, sq_float_to_int(f));
	}
	// Integer parsing stops at the point or exponent, so "1e3" would give 1; reading it as a float
	// gives 1000. This is limited to base 10, because e is a digit in bases from 15 up.
	if (b == 10 && (*end == '.' || *end == 'e' || *end == 'E') && sq_parse_float(s->c_str(), f, nullptr)) return ret_int(v, sq_float_to_int(f));
	// Wider values keep their low 32 bits: "4294967297" gives 1. Text after the number is ignored.
	return ret_int(v, SQInteger(uint32_t(uint64_t(r))));
}

SQInteger s_tofloat(HSQUIRRELVM v)
{
	sq_string_t* s = arg(v, 1).str();
	SQFloat f;
	if (!sq_parse_float(s->c_str(), f, nullptr)) return fail(v, "cannot convert the string");
	return ret(v, sq_value_t::floating(f));
}

// Resolves slice bounds (negative counts from the end); false when invalid.
// The bounds of slice, negative ones counted from the end; null when they
// are fine, else the error: an end before the start is reported first.
const char* slice_bounds(SQVM* v, SQInteger len, SQInteger& start, SQInteger& end)
{
	// For length 10, slice(-3) becomes 7 to 10 and slice(2, -1) becomes 2 to 9. A missing or null
	// end means the full length.
	start = arg(v, 2).to_int();
	end = nargs(v) > 2 && !arg(v, 3).is_null() ? arg(v, 3).to_int() : len;
	if (start < 0) start += len;
	if (end < 0) end += len;
	if (end < start) return "wrong indexes";
	// After both tests 0 <= start <= end <= len holds, and callers use the bounds for pointers and
	// iterators without testing again. Equal bounds give an empty slice.
	if (start < 0 || end > len) return "slice out of range";
	return nullptr;
}

SQInteger s_slice(HSQUIRRELVM v)
{
	sq_string_t* s = arg(v, 1).str();
	SQInteger a, b;
	if (const char* why = slice_bounds(v, s->len, a, b)) return fail(v, why);
	return ret_str(v, s->c_str() + a, b - a);
}

// Knuth-Morris-Pratt: a search stays linear in both lengths, where a naive one
// lets a script spend length times length steps in one instruction.
SQInteger find_bytes(const char* hay, SQInteger n, const char* pat, SQInteger m, SQInteger start)
{
	if (m == 0) return start;
	// fail[i] is the length of the longest proper prefix of the pattern that also ends at i:
	// "abab" gives 0, 0, 1, 2. The name hides the error helper of the same name inside this
	// function.
	std::vector<SQInteger> fail(size_t(m), 0);
	for (SQInteger i = 1, k = 0; i < m; i++) {
		while (k > 0 && pat[i] != pat[k]) k = fail[size_t(k - 1)];
		if (pat[i] == pat[k]) k++;
		fail[size_t(i)] = k;
	}
	// k is the number of pattern bytes matched so far. On a mismatch k falls back through the
	// table and i never moves back. Looking for "abab" in "abaabab", the mismatch at i = 3 drops k
	// from 3 to 1 to 0; the match then ends at i = 6, and 6 - 4 + 1 gives 3.
	for (SQInteger i = start, k = 0; i < n; i++) {
		while (k > 0 && hay[i] != pat[k]) k = fail[size_t(k - 1)];
		if (hay[i] == pat[k]) k++;
		if (k == m) return i - m + 1;
	}
	return -1;
}

SQInteger s_find(HSQUIRRELVM v)
{
	sq_string_t* s = arg(v, 1).str();
	sq_string_t* sub = arg(v, 2).str();
	SQInteger start = nargs(v) > 2 ? arg(v, 3).to_int() : 0;
	// A start equal to the length is allowed, though only an empty text can match there. A start
	// outside the string gives null, as for no match, rather than an error.
	if (start < 0 || start > s->len) return ret(v, sq_value_t());
	const SQInteger at = find_bytes(s->c_str(), s->len, sub->c_str(), sub->len, start);
	if (at < 0) return ret(v, sq_value_t());
	return ret_int(v, at);
}

SQInteger s_case(HSQUIRRELVM v, bool upper)
{
	sq_string_t* s = arg(v, 1).str();
	std::string r(s->c_str(), size_t(s->len));
	for (char& c : r) {
		// Only ASCII letters change, whatever the locale; their cases are 32 apart, and other
		// bytes pass through as they are.
		if (upper && c >= 'a' && c <= 'z') c = char(c - 32);
		if (!upper && c >= 'A' && c <= 'Z') c = char(c + 32);
	}
	return ret_str(v, r.data(), SQInteger(r.size()));
}
SQInteger s_tolower(HSQUIRRELVM v) { return s_case(v, false); }
SQInteger s_toupper(HSQUIRRELVM v) { return s_case(v, true); }

const reg_t string_funcs[] = {
	{"len", d_len, 1, nullptr},
	{"tointeger", s_tointeger, -1, "sn"},
	{"tofloat", s_tofloat, 1, "s"},
	{"tostring", d_tostring, 1, nullptr},
	{"slice", s_slice, -2, "snn|o"},
	{"find", s_find, -2, "ssn"},
	{"tolower", s_tolower, 1, "s"},
	{"toupper", s_toupper, 1, "s"},
	{"weakref", d_weakref, 1, nullptr},
	{nullptr, nullptr, 0, nullptr},
};

// --- tables ---

SQInteger t_rawdelete(HSQUIRRELVM v)
{
	sq_value_t out;
	arg(v, 1).table()->remove(arg(v, 2), &out);
	return ret(v, out);
}
SQInteger t_clear(HSQUIRRELVM v)
{
	// Registered for both tables and arrays; the masks t and a leave no third type to handle.
	if (arg(v, 1).type == OT_TABLE) arg(v, 1).table()->clear_slots();
	else arg(v, 1).array()->clear();
	return 0;
}
SQInteger t_setdelegate(HSQUIRRELVM v)
{
	sq_table_t* t = arg(v, 1).table();
	const sq_value_t& d = arg(v, 2);
	if (d.type == OT_TABLE) {
		// Follows the new delegate's own chain. If a already delegates to b, b.setdelegate(a)
		// visits a, then b, finds the target and fails. Refusing loops is also what lets this walk
		// end.
		for (sq_table_t* p = d.table(); p; p = p->delegate) {
			if (p == t) return fail(v, "delegate cycle detected");
		}
		t->set_delegate(d.table());
	}
	else {
		t->set_delegate(nullptr);
	}
	return ret(v, arg(v, 1));
}
SQInteger t_getdelegate(HSQUIRRELVM v)
{
	sq_table_t* d = arg(v, 1).table()->delegate;
	return ret(v, d ? sq_value_t(d) : sq_value_t());
}

const reg_t table_funcs[] = {
	{"len", d_len, 1, "t"},
	{"rawget", d_rawget, 2, "t"},
	{"rawset", d_rawset, 3, "t"},
	{"rawdelete", t_rawdelete, 2, "t"},
	{"rawin", d_rawin, 2, "t"},
	{"weakref", d_weakref, 1, nullptr},
	{"tostring", d_tostring, 1, nullptr},
	{"clear", t_clear, 1, "t"},
	{"setdelegate", t_setdelegate, 2, "tt|o"},
	{"getdelegate", t_getdelegate, 1, "t"},
	{nullptr, nullptr, 0, nullptr},
};

// --- arrays ---

sq_array_t* self_array(SQVM* v) { return arg(v, 1).array(); }

SQInteger a_append(HSQUIRRELVM v)
{
	sq_array_t* a = self_array(v);
	if (a->size() >= SQ_MAX_ARRAY_SIZE) return fail(v, "array too big");
	a->v.push_back(arg(v, 2));
	return 0;
}
SQInteger a_extend(HSQUIRRELVM v)
{
	sq_value_t other = arg(v, 2);
	sq_array_t* a = self_array(v);
	// Extending an array with itself doubles it: without the limit a few
	// dozen instructions exhaust the memory.
	if (a->size() + other.array()->size() > SQ_MAX_ARRAY_SIZE) return fail(v, "array too big");
	// The copy is needed when an array extends itself: pushing to a vector while looping over it
	// would invalidate the loop's iterators.
	sq_value_vector_t copy = other.array()->v;
	for (sq_value_t& x : copy) a->v.push_back(x);
	return 0;
}
SQInteger a_pop(HSQUIRRELVM v)
{
	sq_array_t* a = self_array(v);
	if (a->v.empty()) return fail(v, "empty array");
	sq_value_t x = static_cast<sq_value_t&&>(a->v.back());
	a->v.pop_back();
	return ret(v, x);
}
SQInteger a_top(HSQUIRRELVM v)
{
	sq_array_t* a = self_array(v);
	if (a->v.empty()) return fail(v, "top() on a empty array");
	return ret(v, a->v.back());
}
SQInteger a_insert(HSQUIRRELVM v)
{
	sq_array_t* a = self_array(v);
	const SQInteger idx = arg(v, 2).to_int();
	// An index equal to the size is allowed and appends, while a_remove needs an existing element.
	if (idx < 0 || idx > a->size()) return fail(v, "index out of range");
	if (a->size() >= SQ_MAX_ARRAY_SIZE) return fail(v, "array too big");
	a->v.insert(a->v.begin() + idx, arg(v, 3));
	return 0;
}
SQInteger a_remove(HSQUIRRELVM v)
{
	sq_array_t* a = self_array(v);
	const SQInteger idx = arg(v, 2).to_int();
	if (idx < 0 || idx >= a->size()) return fail(v, "idx out of range");
	sq_value_t x = a->v[size_t(idx)];
	a->v.erase(a->v.begin() + idx);
	return ret(v, x);
}
SQInteger a_resize(HSQUIRRELVM v)
{
	sq_array_t* a = self_array(v);
	const SQInteger n = arg(v, 2).to_int();
	if (n < 0) return fail(v, "negative size");
	if (n > SQ_MAX_ARRAY_SIZE) return fail(v, "array too big");
	sq_value_t fill = nargs(v) > 2 ? arg(v, 3) : sq_value_t();
	const size_t old = a->v.size();
	a->v.resize(size_t(n));
	// Only elements past the old size are filled: growing 2 to 4 sets indexes 2 and 3, and
	// shrinking skips the loop.
	for (size_t i = old; i < size_t(n); i++) a->v[i] = fill;
	return 0;
}
SQInteger a_reverse(HSQUIRRELVM v)
{
	sq_value_vector_t& x = self_array(v)->v;
	// j is one past the right-hand element, so an empty array needs no size minus one, which would
	// wrap around. With 5 elements, 0 and 4 are swapped, then 1 and 3, and the middle one stays.
	for (size_t i = 0, j = x.size(); i + 1 < j; i++, j--) std::swap(x[i], x[j - 1]);
	return 0;
}
SQInteger a_slice(HSQUIRRELVM v)
{
	sq_array_t* a = self_array(v);
	SQInteger s, e;
	if (const char* why = slice_bounds(v, a->size(), s, e)) return fail(v, why);
	sq_array_t* r = new sq_array_t(v->shared, 0);
	sq_value_t rv(r);
	r->v.assign(a->v.begin() + s, a->v.begin() + e);
	return ret(v, rv);
}

// Calls fn with the root table as this and the given arguments.
bool call_fn(SQVM* v, const sq_value_t& fn, const sq_value_t* args, int32_t n, sq_value_t& out)
{
	// Room for this and two arguments, so n must not exceed 2.
	sq_value_t a[3];
	a[0] = v->roottable;
	for (int32_t i = 0; i < n; i++) a[i + 1] = args[i];
	return v->call_value(fn, a, n + 1, out, true);
}

// Stable merge sort on a copy; the array changes only when sorting succeeds.
bool sort_less_equal(SQVM* v, const sq_value_t& fn, const sq_value_t& a, const sq_value_t& b, bool& le)
{
	SQInteger c;
	if (fn.type == OT_NULL) {
		if (!v->compare(a, b, c)) return false;
	}
	else {
		sq_value_t args[2] = {a, b}, out;
		if (!call_fn(v, fn, args, 2, out)) return false;
		if (!out.is_numeric()) {
			v->Raise_Error("compare func failed");
			return false;
		}
		// A float is reduced to its sign, since a cast to integer would turn -0.5 into 0 and make
		// the two values seem equal.
		c = out.type == OT_INTEGER ? out.u.i : (out.u.f < 0 ? -1 : out.u.f > 0 ? 1 : 0);
	}
	// Equal values count as in order, so the merge takes the left one first; that keeps the sort
	// stable.
	le = c <= 0;
	return true;
}

SQInteger a_sort(HSQUIRRELVM v)
{
	// The comparison function is script code and may touch the array, so the sort works on a copy
	// of the elements and holds its own references to the array and function.
	sq_value_t self = arg(v, 1);
	sq_value_t fn = nargs(v) > 1 ? arg(v, 2) : sq_value_t();
	sq_value_vector_t src = self.array()->v, tmp(src.size());
	const size_t n = src.size();
	// Merges runs bottom up, doubling their width each pass. With 5 elements, width 1 merges 0-1
	// and 2-3 and carries 4 over, width 2 merges 0-3, and width 4 merges the last one in.
	for (size_t width = 1; width < n; width *= 2) {
		for (size_t lo = 0; lo < n; lo += 2 * width) {
			// Both bounds are cut to n, so a last run without a partner has mid equal to hi and is
			// just copied.
			const size_t mid = lo + width < n ? lo + width : n;
			const size_t hi = lo + 2 * width < n ? lo + 2 * width : n;
			size_t i = lo, j = mid, k = lo;
			while (i < mid && j < hi) {
				bool le;
				if (!sort_less_equal(v, fn, src[i], src[j], le)) return SQ_ERROR;
				tmp[k++] = le ? src[i++] : src[j++];
			}
			while (i < mid) tmp[k++] = src[i++];
			while (j < hi) tmp[k++] = src[j++];
		}
		// tmp now has the merged runs; the swap makes them the input of the next pass or, at the
		// end, the result.
		src.swap(tmp);
	}
	sq_value_vector_t& dst = self.array()->v;
	// The result is stored only if the array still has its starting size. If the comparison
	// function grew or shrank it, those changes stay and the sorted copy is dropped.
	if (dst.size() == src.size()) dst.swap(src);
	return 0;
}

SQInteger a_map(HSQUIRRELVM v)
{
	sq_value_t self = arg(v, 1), fn = arg(v, 2);
	sq_array_t* r = new sq_array_t(v->shared, 0);
	sq_value_t rv(r);
	// The size is read anew each time, since the function may change the array; x is a copy for
	// the same reason.
	for (SQInteger i = 0; i < self.array()->size(); i++) {
		sq_value_t x = self.array()->v[size_t(i)], out;
		if (!call_fn(v, fn, &x, 1, out)) return SQ_ERROR;
		r->v.push_back(out);
	}
	return ret(v, rv);
}

SQInteger a_apply(HSQUIRRELVM v)
{
	sq_value_t self = arg(v, 1), fn = arg(v, 2);
	for (SQInteger i = 0; i < self.array()->size(); i++) {
		sq_value_t x = self.array()->v[size_t(i)], out;
		if (!call_fn(v, fn, &x, 1, out)) return SQ_ERROR;
		// The function may have shortened the array, so the index is tested again before the
		// write. If a later call fails, elements already replaced stay replaced.
		if (i < self.array()->size()) self.array()->v[size_t(i)] = out;
	}
	return 0;
}

SQInteger a_reduce(HSQUIRRELVM v)
{
	sq_value_t self = arg(v, 1), fn = arg(v, 2);
	if (self.array()->v.empty()) return ret(v, sq_value_t());
	// The first element is the starting value, so [1, 2, 3] with a sum goes 1, 3, 6, and a single
	// element is returned without a call.
	sq_value_t acc = self.array()->v[0];
	for (SQInteger i = 1; i < self.array()->size(); i++) {
		sq_value_t args[2] = {acc, self.array()->v[size_t(i)]}, out;
		if (!call_fn(v, fn, args, 2, out)) return SQ_ERROR;
		acc = out;
	}
	return ret(v, acc);
}

SQInteger a_filter(HSQUIRRELVM v)
{
	sq_value_t self = arg(v, 1), fn = arg(v, 2);
	sq_array_t* r = new sq_array_t(v->shared, 0);
	sq_value_t rv(r);
	for (SQInteger i = 0; i < self.array()->size(); i++) {
		sq_value_t x = self.array()->v[size_t(i)];
		// The function gets the index first and then the value, unlike map, which passes the value
		// alone.
		sq_value_t args[2] = {sq_value_t::integer(i), x}, out;
		if (!call_fn(v, fn, args, 2, out)) return SQ_ERROR;
		if (!sq_is_false(out)) r->v.push_back(x);
	}
	return ret(v, rv);
}

SQInteger a_find(HSQUIRRELVM v)
{
	sq_array_t* a = self_array(v);
	const sq_value_t& x = arg(v, 2);
	for (size_t i = 0; i < a->v.size(); i++) {
		const sq_value_t& e = a->v[i];
		// Values of different types match only as numbers, so a search for 1 finds 1.0 but not a
		// string.
		const bool eq = e.type == x.type ? sq_raw_equal(e, x) : (e.is_numeric() && x.is_numeric() && e.to_float() == x.to_float());
		if (eq) return ret_int(v, SQInteger(i));
	}
	return ret(v, sq_value_t());
}

const reg_t array_funcs[] = {
	{"len", d_len, 1, "a"},
	{"append", a_append, 2, "a"},
	{"push", a_append, 2, "a"},
	{"extend", a_extend, 2, "aa"},
	{"pop", a_pop, 1, "a"},
	{"top", a_top, 1, "a"},
	{"insert", a_insert, 3, "an"},
	{"remove", a_remove, 2, "an"},
	{"resize", a_resize, -2, "an"},
	{"sort", a_sort, -1, "ac"},
	{"reverse", a_reverse, 1, "a"},
	{"slice", a_slice, -2, "ann|o"},
	{"weakref", d_weakref, 1, nullptr},
	{"tostring", d_tostring, 1, nullptr},
	{"clear", t_clear, 1, "a"},
	{"map", a_map, 2, "ac"},
	{"apply", a_apply, 2, "ac"},
	{"reduce", a_reduce, 2, "ac"},
	{"filter", a_filter, 2, "ac"},
	{"find", a_find, 2, "a."},
	{nullptr, nullptr, 0, nullptr},
};

// --- functions ---

SQInteger f_call_common(HSQUIRRELVM v, bool raise)
{
	const SQInteger n = nargs(v);
	std::vector<sq_value_t> a;
	// Argument 1 is the function itself, so the values passed on start at 2, and the first of them
	// is this for the callee: f.call(env, 5) passes env and 5. With none given, the root table
	// serves as this.
	for (SQInteger i = 2; i <= n; i++) a.push_back(arg(v, i));
	if (a.empty()) a.push_back(v->roottable);
	sq_value_t fn = arg(v, 1), out;
	if (!v->call_value(fn, a.data(), int32_t(a.size()), out, raise)) return SQ_ERROR;
	return ret(v, out);
}
SQInteger f_call(HSQUIRRELVM v) { return f_call_common(v, true); }
SQInteger f_pcall(HSQUIRRELVM v) { return f_call_common(v, false); }

SQInteger f_acall_common(HSQUIRRELVM v, bool raise)
{
	sq_value_t arr = arg(v, 2), fn = arg(v, 1), out;
	// The first element is the this object, hence the test for an empty array. The arguments are a
	// copy, so the callee can change the array while it runs.
	sq_value_vector_t a = arr.array()->v;
	if (a.empty()) return fail(v, "the array must contain the this object");
	if (!v->call_value(fn, a.data(), int32_t(a.size()), out, raise)) return SQ_ERROR;
	return ret(v, out);
}
SQInteger f_acall(HSQUIRRELVM v) { return f_acall_common(v, true); }
SQInteger f_pacall(HSQUIRRELVM v) { return f_acall_common(v, false); }

SQInteger f_bindenv(HSQUIRRELVM v)
{
	const sq_value_t& env = arg(v, 2);
	if (env.type != OT_TABLE && env.type != OT_INSTANCE && env.type != OT_CLASS) return fail(v, "invalid environment");
	// The binding is a weak reference, so it doesn't keep the environment alive. It is set on a
	// clone, and the function that was passed stays as it was.
	sq_value_t w = sq_make_weakref(env);
	if (arg(v, 1).type == OT_CLOSURE) {
		sq_closure_t* c = arg(v, 1).closure()->clone_closure();
		c->env = w;
		return ret(v, sq_value_t(c));
	}
	sq_native_closure_t* c = arg(v, 1).native()->clone_native();
	c->env = w;
	return ret(v, sq_value_t(c));
}

SQInteger f_setroot(HSQUIRRELVM v)
{
	if (arg(v, 1).type != OT_CLOSURE) return fail(v, "native closures have no root");
	arg(v, 1).closure()->root = sq_make_weakref(arg(v, 2));
	return 0;
}
SQInteger f_getroot(HSQUIRRELVM v)
{
	// Without a weak reference in root the function has no root of its own, and the VM's current
	// one is the answer, as it is for native closures.
	if (arg(v, 1).type == OT_CLOSURE && arg(v, 1).closure()->root.type == OT_WEAKREF) return ret(v, arg(v, 1).closure()->root.weakref()->get());
	return ret(v, v->roottable);
}

SQInteger f_getinfos(HSQUIRRELVM v)
{
	sq_table_t* t = new sq_table_t(v->shared);
	sq_value_t tv(t);
	if (arg(v, 1).type == OT_CLOSURE) {
		sq_funcproto_t* p = arg(v, 1).closure()->proto;
		set_slot(v, t, "native", sq_value_t::boolean(false));
		set_slot(v, t, "name", p->name);
		set_slot(v, t, "src", p->source);
		sq_array_t* params = new sq_array_t(v->shared, 0);
		sq_value_t pv(params);
		params->v.push_back(sq_value_t(v->shared->names.this_));
		for (const sq_value_t& n : p->param_names) params->v.push_back(n);
		if (p->varargs) params->v.push_back(sq_value_t(v->shared->names.vargv));
		set_slot(v, t, "parameters", pv);
		sq_array_t* defs = new sq_array_t(v->shared, 0);
		sq_value_t dv(defs);
		const std::vector<sq_value_t>& defaults = arg(v, 1).closure()->defaults;
		defs->v.assign(defaults.begin(), defaults.end());
		set_slot(v, t, "defparams", dv);
		set_slot(v, t, "varargs", sq_value_t::integer(p->varargs ? 1 : 0));
	}
	else {
		sq_native_closure_t* n = arg(v, 1).native();
		set_slot(v, t, "native", sq_value_t::boolean(true));
		set_slot(v, t, "name", n->name);
		set_slot(v, t, "paramscheck", sq_value_t::integer(n->nparamscheck));
		sq_array_t* tc = new sq_array_t(v->shared, 0);
		sq_value_t tcv(tc);
		// These are the bit sets made by sq_parse_typemask, one integer per argument, not the mask
		// letters.
		for (uint32_t m : n->typecheck) tc->v.push_back(sq_value_t::integer(SQInteger(m)));
		set_slot(v, t, "typecheck", tcv);
	}
	return ret(v, tv);
}

const reg_t closure_funcs[] = {
	{"call", f_call, -1, "c"},
	{"pcall", f_pcall, -1, "c"},
	{"acall", f_acall, 2, "ca"},
	{"pacall", f_pacall, 2, "ca"},
	{"weakref", d_weakref, 1, nullptr},
	{"tostring", d_tostring, 1, nullptr},
	{"bindenv", f_bindenv, 2, "c"},
	{"setroot", f_setroot, 2, "ct"},
	{"getroot", f_getroot, 1, "c"},
	{"getinfos", f_getinfos, 1, "c"},
	{nullptr, nullptr, 0, nullptr},
};

// --- classes and instances ---

SQInteger c_instance(HSQUIRRELVM v) { return ret(v, sq_value_t(arg(v, 1).cls()->create_instance())); }
SQInteger c_getattributes(HSQUIRRELVM v)
{
	sq_class_t* c = arg(v, 1).cls();
	if (arg(v, 2).is_null()) return ret(v, c->attrs);
	sq_value_t* a = c->get_attrs(arg(v, 2));
	if (!a) return fail(v, "wrong index");
	return ret(v, *a);
}
SQInteger c_setattributes(HSQUIRRELVM v)
{
	sq_class_t* c = arg(v, 1).cls();
	// A null key means the class itself. a points at the slot, so the code below reads the old
	// value and stores the new one for class and member alike.
	sq_value_t* a = arg(v, 2).is_null() ? &c->attrs : c->get_attrs(arg(v, 2));
	if (!a) return fail(v, "wrong index");
	sq_value_t old = *a;
	*a = arg(v, 3);
	return ret(v, old);
}
SQInteger c_newmember_common(HSQUIRRELVM v, bool raw)
{
	// Arguments 4 and 5, the attributes and the static flag, are optional; the count -3 in
	// class_funcs ensures the class, key and value.
	sq_value_t attrs = nargs(v) > 3 ? arg(v, 4) : sq_value_t();
	const bool bstatic = nargs(v) > 4 && !sq_is_false(arg(v, 5));
	sq_value_t c = arg(v, 1), k = arg(v, 2), val = arg(v, 3);
	if (!v->newmember(c, k, val, attrs, bstatic, raw)) return SQ_ERROR;
	return 0;
}
SQInteger c_newmember(HSQUIRRELVM v) { return c_newmember_common(v, false); }
SQInteger c_rawnewmember(HSQUIRRELVM v) { return c_newmember_common(v, true); }
SQInteger c_getbase(HSQUIRRELVM v)
{
	sq_class_t* b = arg(v, 1).cls()->base;
	return ret(v, b ? sq_value_t(b) : sq_value_t());
}

const reg_t class_funcs[] = {
	{"instance", c_instance, 1, "y"},
	{"getattributes", c_getattributes, 2, "y"},
	{"setattributes", c_setattributes, 3, "y"},
	{"rawin", d_rawin, 2, "y"},
	{"weakref", d_weakref, 1, nullptr},
	{"tostring", d_tostring, 1, nullptr},
	{"rawget", d_rawget, 2, "y"},
	{"rawset", d_rawset, 3, "y"},
	{"newmember", c_newmember, -3, "y"},
	{"rawnewmember", c_rawnewmember, -3, "y"},
	{"getbase", c_getbase, 1, "y"},
	{nullptr, nullptr, 0, nullptr},
};

SQInteger i_getclass(HSQUIRRELVM v) { return ret(v, sq_value_t(arg(v, 1).instance()->cls)); }

const reg_t instance_funcs[] = {
	{"getclass", i_getclass, 1, "x"},
	{"rawin", d_rawin, 2, "x"},
	{"weakref", d_weakref, 1, nullptr},
	{"tostring", d_tostring, 1, nullptr},
	{"rawget", d_rawget, 2, "x"},
	{"rawset", d_rawset, 3, "x"},
	{nullptr, nullptr, 0, nullptr},
};

// --- generators ---

SQInteger g_getstatus(HSQUIRRELVM v)
{
	switch (arg(v, 1).generator()->state) {
		case sq_generator_t::SUSPENDED: return ret_str(v, "suspended");
		case sq_generator_t::RUNNING: return ret_str(v, "running");
		default: return ret_str(v, "dead");
	}
}

const reg_t generator_funcs[] = {
	{"getstatus", g_getstatus, 1, "g"},
	{"weakref", d_weakref, 1, nullptr},
	{"tostring", d_tostring, 1, nullptr},
	{nullptr, nullptr, 0, nullptr},
};

// --- threads ---

SQInteger thread_run_budgeted(SQVM* v, SQVM* t, bool started)
{
	bool ok;
	if (!started) {
		const SQInteger n = nargs(v);
		t->push(t->thread_func);
		// fslot is where the function lies; the this object and the arguments follow it, and targs
		// counts those without the function. On an empty stack with two arguments, fslot is 0, top
		// ends at 4 and targs is 3.
		const int32_t fslot = t->top - 1;
		t->push(t->roottable);
		for (SQInteger i = 2; i <= n; i++) t->push(arg(v, i));
		const int32_t targs = t->top - fslot - 1;
		ok = t->call_at(fslot, targs, true);
	}
	else {
		ok = t->resume_suspended(0);
	}
	if (!ok) {
		// The error is copied to the caller's VM, where the SQ_ERROR is returned. The thread goes
		// back to idle with an empty stack, so it can be called again.
		v->lasterror = t->lasterror;
		t->state = SQ_VMSTATE_IDLE;
		t->pop(t->top);
		return SQ_ERROR;
	}
	if (t->state == SQ_VMSTATE_SUSPENDED) {
		// The stack is left alone, since the thread needs it to go on. A negative suspend_slot
		// means there is no value, and the caller gets null.
		sq_value_t val = t->suspend_slot >= 0 ? t->stack[size_t(t->suspend_slot)] : sq_value_t();
		return ret(v, val);
	}
	// finished: the result sits where the function was, at the bottom
	sq_value_t val = t->stack[0];
	t->pop(t->top);
	t->state = SQ_VMSTATE_IDLE;
	return ret(v, val);
}

// Runs the thread until it returns or suspends; the value goes to the caller.
// The thread spends its caller's operations budget, so no script escapes the
// host's budget by running its work in threads, and it shares the caller's
// once-per-call error report.
SQInteger thread_run(SQVM* v, SQVM* t, bool started)
{
	// Each VM has its own counters, so they are copied in before the run and back after it. If the
	// thread leaves 700 of 1000 operations, the caller goes on with 700. Each return of
	// thread_run_budgeted comes back through here, so an error or a suspension settles the budget
	// too.
	t->sq_operations_budget = v->sq_operations_budget;
	t->sq_error_on_budget = v->sq_error_on_budget;
	t->sq_error_reported = v->sq_error_reported;
	const SQInteger r = thread_run_budgeted(v, t, started);
	v->sq_operations_budget = t->sq_operations_budget;
	v->sq_error_reported = t->sq_error_reported;
	return r;
}

SQInteger th_call(HSQUIRRELVM v)
{
	SQVM* t = arg(v, 1).thread();
	if (t->state != SQ_VMSTATE_IDLE) return fail(v, "wrong status");
	// Holds a reference, so the thread lives through the run even if its code drops the last other
	// one.
	sq_value_t keep = arg(v, 1);
	return thread_run(v, t, false);
}

SQInteger th_wakeup(HSQUIRRELVM v)
{
	SQVM* t = arg(v, 1).thread();
	if (t->state != SQ_VMSTATE_SUSPENDED) return fail(v, t->state == SQ_VMSTATE_IDLE ? "cannot wakeup a idle thread" : "cannot wakeup a running thread");
	// refused before the thread is touched: it stays suspended
	if (!t->c_call_room()) return fail(v, "stack overflow");
	sq_value_t keep = arg(v, 1);
	// The argument overwrites the suspended value in its slot and so becomes what suspend returns
	// inside the thread; without an argument that is null.
	if (t->suspend_slot >= 0) t->stack[size_t(t->suspend_slot)] = nargs(v) > 1 ? arg(v, 2) : sq_value_t();
	return thread_run(v, t, true);
}

SQInteger th_wakeupthrow(HSQUIRRELVM v)
{
	SQVM* t = arg(v, 1).thread();
	if (t->state != SQ_VMSTATE_SUSPENDED) return fail(v, "cannot wakeup a thread that is not suspended");
	if (!t->c_call_room()) return fail(v, "stack overflow");
	sq_value_t keep = arg(v, 1);
	// Errors go on to the caller unless argument 3 is given and false.
	const bool propagate = nargs(v) < 3 || !sq_is_false(arg(v, 3));
	if (t->suspend_slot >= 0) t->stack[size_t(t->suspend_slot)] = sq_value_t();
	// The error is raised on t, not on v, and the flag is set before the resume, so it is the
	// thread that throws.
	t->Raise_Value(arg(v, 2));
	t->throw_on_entry = true;
	const SQInteger r = thread_run(v, t, true);
	if (r < 0 && !propagate) return ret(v, sq_value_t());
	return r;
}

SQInteger th_getstatus(HSQUIRRELVM v)
{
	switch (arg(v, 1).thread()->state) {
		case SQ_VMSTATE_IDLE: return ret_str(v, "idle");
		case SQ_VMSTATE_RUNNING: return ret_str(v, "running");
		default: return ret_str(v, "suspended");
	}
}

SQInteger th_getstackinfos(HSQUIRRELVM v)
{
	SQVM* t = arg(v, 1).thread();
	// Level 0 is here the innermost frame of the thread, not this native, and a level outside its
	// frames gives null.
	return ret(v, stack_infos(t, arg(v, 2).to_int()));
}

const reg_t thread_funcs[] = {
	{"call", th_call, -1, "v"},
	{"wakeup", th_wakeup, -1, "v"},
	{"wakeupthrow", th_wakeupthrow, -2, "v"},
	{"getstatus", th_getstatus, 1, "v"},
	{"weakref", d_weakref, 1, nullptr},
	{"tostring", d_tostring, 1, nullptr},
	{"getstackinfos", th_getstackinfos, 2, "vn"},
	{nullptr, nullptr, 0, nullptr},
};

// --- weak references ---

SQInteger w_ref(HSQUIRRELVM v) { return ret(v, arg(v, 1).weakref()->get()); }

const reg_t weakref_funcs[] = {
	{"ref", w_ref, 1, "w"},
	{"weakref", d_weakref, 1, nullptr},
	{"tostring", d_tostring, 1, nullptr},
	{nullptr, nullptr, 0, nullptr},
};

sq_value_t make_delegate(SQVM* v, const reg_t* regs)
{
	sq_table_t* t = new sq_table_t(v->shared);
	sq_value_t tv(t);
	register_all(v, t, regs);
	return tv;
}

} // namespace

bool sq_frame_infos(SQVM* v, SQInteger level, SQStackInfos* si)
{
	// A level that doesn't exist leaves si untouched, so callers must test the result or, as
	// stack_infos does, the level beforehand.
	if (level < 0 || size_t(level) >= v->frames.size()) return false;
	const sq_callinfo_t& ci = v->frames[v->frames.size() - 1 - size_t(level)];
	// Defaults for what the frame can't tell: a function without a name keeps a null funcname, and
	// a native keeps line -1.
	si->funcname = nullptr;
	si->source = nullptr;
	si->line = -1;
	if (ci.closure) {
		const sq_funcproto_t* p = ci.closure->proto;
		// The pointers are borrowed from the function's strings, so they hold only while those
		// strings live.
		if (p->name.type == OT_STRING) si->funcname = p->name.str()->c_str();
		if (p->source.type == OT_STRING) si->source = p->source.str()->c_str();
		si->line = v->frame_line(ci);
	}
	else if (ci.native) {
		si->source = "NATIVE";
		if (ci.native->name.type == OT_STRING) si->funcname = ci.native->name.str()->c_str();
	}
	return true;
}

void sq_register_base_functions(SQVM* v)
{
	// The root table must already exist, since functions and constants go straight into it. The
	// size constants count bytes.
	sq_table_t* root = v->root();
	register_all(v, root, base_funcs);
	set_slot(v, root, "_version_", str_value(v, SQUIRREL_VERSION));
	set_slot(v, root, "_versionnumber_", sq_value_t::integer(SQUIRREL_VERSION_NUMBER));
	set_slot(v, root, "_charsize_", sq_value_t::integer(1));
	set_slot(v, root, "_intsize_", sq_value_t::integer(4));
	set_slot(v, root, "_floatsize_", sq_value_t::integer(4));
}

void sq_make_default_delegates(SQVM* v)
{
	// The delegates belong to the shared state, so threads made by newthread, which use the same
	// state, get the same methods.
	sq_shared_state_t* ss = v->shared;
	ss->number_delegate = make_delegate(v, number_funcs);
	ss->string_delegate = make_delegate(v, string_funcs);
	ss->table_delegate = make_delegate(v, table_funcs);
	ss->array_delegate = make_delegate(v, array_funcs);
	ss->closure_delegate = make_delegate(v, closure_funcs);
	ss->class_delegate = make_delegate(v, class_funcs);
	ss->instance_delegate = make_delegate(v, instance_funcs);
	ss->generator_delegate = make_delegate(v, generator_funcs);
	ss->thread_delegate = make_delegate(v, thread_funcs);
	ss->weakref_delegate = make_delegate(v, weakref_funcs);
}
