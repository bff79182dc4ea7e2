// The interpreter's C API for objects seen from a host: release hooks,
// classes and instances, delegates, arrays, slots, closures and the debug
// hook, each against what the API reference says of it.
#include <gtest/gtest.h>

#include "squirrel.h"

#include <cstring>
#include <string>

namespace {

// Both strings are only appended to. SetUp empties them, and a test that checks a second output in
// full has to clear them itself first.
std::string printed;
std::string errors;

void print_fn(HSQUIRRELVM, const SQChar* fmt, ...)
{
	char buf[512];
	va_list a;
	va_start(a, fmt);
	vsnprintf(buf, sizeof buf, fmt, a);
	va_end(a);
	printed += buf;
}

// Index 1 holds the handler's this and index 2 the thrown value. Only string values are recorded,
// and a second call would show as doubled text.
SQInteger error_handler(HSQUIRRELVM v)
{
	const SQChar* s = nullptr;
	if (SQ_SUCCEEDED(sq_getstring(v, 2, &s))) errors += s;
	return 0;
}

// Gives each test a machine of its own whose prints and uncaught errors land in printed and
// errors. Tests work directly on the machine's stack, where -1 is the top, so each index depends
// on what was pushed before it.
class squirrel_objects_t : public ::testing::Test {
protected:
	HSQUIRRELVM v = nullptr;
	void SetUp() override
	{
		printed.clear();
		errors.clear();
		v = sq_open(1024);
		sq_setprintfunc(v, print_fn, print_fn);
		// sq_newclosure leaves the closure on the stack and sq_seterrorhandler takes it off again,
		// so a test starts with nothing extra there.
		sq_newclosure(v, error_handler, 0);
		sq_seterrorhandler(v);
	}
	void TearDown() override
	{
		// A test that closes the machine itself sets v to null, which keeps it from being closed
		// twice.
		if (v) sq_close(v);
	}
	// Compiles and runs a source text, returning false for a compile error as well as for an
	// uncaught runtime error. Compiling pushes a closure; the call takes off its one argument, the
	// root table used as this, and the last pop takes the closure, so the stack is level whether
	// the call succeeds or not.
	bool run(const char* src)
	{
		if (SQ_FAILED(sq_compilebuffer(v, src, SQInteger(strlen(src)), "test", SQTrue))) return false;
		sq_pushroottable(v);
		const bool ok = SQ_SUCCEEDED(sq_call(v, 1, SQFalse, SQTrue));
		sq_pop(v, 1);
		return ok;
	}
	// Pushes the root table's slot `name`.
	void push_global(const char* name)
	{
		sq_pushroottable(v);
		sq_pushstring(v, name, -1);
		// The key is replaced by the value. The failed assertion leaves only this helper, not the
		// test that called it.
		ASSERT_TRUE(SQ_SUCCEEDED(sq_get(v, -2))) << name;
		// Takes out the root table from under the value, so the net effect is one push.
		sq_remove(v, -2);
	}
};

// A release hook is given a user pointer and a size but no machine, so the machine to collect on
// is kept here.
HSQUIRRELVM hook_vm = nullptr;
int hook_runs = 0;
SQInteger collecting_hook(SQUserPointer, SQInteger)
{
	hook_runs++;
	sq_collectgarbage(hook_vm);
	return 1;
}

// A release hook may run a collection: the dying object is no longer the
// collector's, so it is released once (a second free shows under ASan).
TEST_F(squirrel_objects_t, a_release_hook_that_collects_garbage_runs_once)
{
	hook_vm = v;
	hook_runs = 0;
	sq_newuserdata(v, 16);
	sq_setreleasehook(v, -1, collecting_hook);
	sq_pop(v, 1);
	EXPECT_EQ(hook_runs, 1);

	// an instance, freed by its count and then one freed from a cycle
	ASSERT_TRUE(run("class C { other = null; } a <- C(); b <- C(); b.other = b;"));
	// The hook ignores this pointer; static storage keeps it valid for as long as the instances
	// may hold it.
	static int data = 0;
	for (const char* name : {"a", "b"}) {
		push_global(name);
		sq_setinstanceup(v, -1, &data);
		sq_setreleasehook(v, -1, collecting_hook);
		sq_pop(v, 1);
	}
	// Only a dies here, bringing the count to 2. The instance b refers to itself through other, so
	// its reference count stays above zero until the collection below brings the count to 3.
	ASSERT_TRUE(run("a = null; b = null;"));
	EXPECT_EQ(hook_runs, 2);
	sq_collectgarbage(v);
	EXPECT_EQ(hook_runs, 3);
	// Closed inside the test so that the count can be read afterwards: hooks that have already run
	// must not run again at shutdown.
	sq_close(v);
	v = nullptr;
	EXPECT_EQ(hook_runs, 3);
}


// Copies the text before the pop, since the pointer belongs to the string on the stack. An error
// that is not a string gives an empty result.
std::string last_error(HSQUIRRELVM v)
{
	sq_getlasterror(v);
	const SQChar* s = nullptr;
	std::string out = SQ_SUCCEEDED(sq_getstring(v, -1, &s)) ? s : "";
	sq_pop(v, 1);
	return out;
}

TEST_F(squirrel_objects_t, arrays_are_changed_in_place_and_refuse_bad_indexes)
{
	ASSERT_TRUE(run("a <- [1, 2, 3, 4];"));
	push_global("a");
	const SQInteger top = sq_gettop(v);
	// The steps take [1,2,3,4] to [1,2,3], then [9,1,2,3], [9,2,3] and at last [3,2,9]. The array
	// stays on top throughout, except that the inserted 9 sits above it for one call and is
	// consumed by it.
	EXPECT_TRUE(SQ_SUCCEEDED(sq_arraypop(v, -1)));
	sq_pushinteger(v, 9);
	EXPECT_TRUE(SQ_SUCCEEDED(sq_arrayinsert(v, -2, 0)));
	EXPECT_TRUE(SQ_SUCCEEDED(sq_arrayremove(v, -1, 1)));
	EXPECT_TRUE(SQ_SUCCEEDED(sq_arrayreverse(v, -1)));
	EXPECT_EQ(sq_gettop(v), top);
	ASSERT_TRUE(run("print(a.reduce(@(x, y) x + \",\" + y));"));
	EXPECT_EQ(printed, "3,2,9");
	EXPECT_TRUE(SQ_SUCCEEDED(sq_arrayresize(v, -1, 5)));
	EXPECT_EQ(sq_getsize(v, -1), 5);

	// One failing call and the error text it must leave. The operations are lambdas without
	// captures, so they convert to plain function pointers, and each has to leave the stack as it
	// found it because all cases share the array on top.
	struct bad_t {
		SQRESULT (*op)(HSQUIRRELVM);
		const char* error;
	};
	// The array has five elements by now, so index 5 is the first one past the end.
	const bad_t cases[] = {
		{[](HSQUIRRELVM w) { return sq_arrayremove(w, -1, 5); }, "index out of range"},
		{[](HSQUIRRELVM w) { return sq_arrayremove(w, -1, -1); }, "index out of range"},
		{[](HSQUIRRELVM w) { sq_pushnull(w); const SQRESULT r = sq_arrayinsert(w, -2, 7); if (SQ_FAILED(r)) sq_pop(w, 1); return r; }, "index out of range"},
		{[](HSQUIRRELVM w) { return sq_arrayresize(w, -1, -1); }, "negative size"},
		{[](HSQUIRRELVM w) { sq_newtable(w); const SQRESULT r = sq_arraypop(w, -1); sq_pop(w, 1); return r; }, "the object is not an array"},
		{[](HSQUIRRELVM w) { sq_newarray(w, 0); const SQRESULT r = sq_arraypop(w, -1); sq_pop(w, 1); return r; }, "empty array"},
		{[](HSQUIRRELVM w) { sq_pushinteger(w, 1); const SQRESULT r = sq_clear(w, -1); sq_pop(w, 1); return r; }, "clear only works on table and array"},
	};
	for (const bad_t& c : cases) {
		EXPECT_TRUE(SQ_FAILED(c.op(v))) << c.error;
		EXPECT_EQ(last_error(v), c.error);
		EXPECT_EQ(sq_gettop(v), top);
	}
	// None of the refused calls may have changed the array.
	EXPECT_EQ(sq_getsize(v, -1), 5);
	EXPECT_TRUE(SQ_SUCCEEDED(sq_clear(v, -1)));
	EXPECT_EQ(sq_getsize(v, -1), 0);
}

TEST_F(squirrel_objects_t, slots_are_deleted_through_the_delegate_or_raw)
{
	// The metamethod writes to ::log because its this is the table d, not the root table.
	ASSERT_TRUE(run("log <- \"\"; t <- { a = 1, b = 2 }; d <- { x = 5 }.setdelegate({ _delslot = function(k) { ::log += k; } });"));
	push_global("t");
	sq_pushstring(v, "a", -1);
	// SQTrue asks for the deleted value, which takes the place of the key on the stack. With
	// SQFalse the key is just removed.
	ASSERT_TRUE(SQ_SUCCEEDED(sq_deleteslot(v, -2, SQTrue)));
	SQInteger i = 0;
	sq_getinteger(v, -1, &i);
	EXPECT_EQ(i, 1);
	sq_pop(v, 1);
	// a missing slot is no error
	sq_pushstring(v, "zz", -1);
	EXPECT_TRUE(SQ_SUCCEEDED(sq_deleteslot(v, -2, SQFalse)));
	sq_pushstring(v, "b", -1);
	EXPECT_TRUE(SQ_SUCCEEDED(sq_rawdeleteslot(v, -2, SQFalse)));
	EXPECT_EQ(sq_getsize(v, -1), 0);
	sq_pushnull(v);
	EXPECT_TRUE(SQ_FAILED(sq_deleteslot(v, -2, SQFalse)));
	sq_pop(v, 1);

	push_global("d");
	sq_pushstring(v, "x", -1);
	// The delegate's _delslot takes over this deletion and only logs the key. The raw deletion
	// that follows goes past the delegate and removes the slot, so log ends as one "x" and not
	// two.
	EXPECT_TRUE(SQ_SUCCEEDED(sq_deleteslot(v, -2, SQFalse)));
	sq_pushstring(v, "x", -1);
	EXPECT_TRUE(SQ_SUCCEEDED(sq_rawdeleteslot(v, -2, SQFalse)));
	EXPECT_EQ(sq_getsize(v, -1), 0);
	sq_pop(v, 1);
	ASSERT_TRUE(run("print(log);"));
	EXPECT_EQ(printed, "x");
}

TEST_F(squirrel_objects_t, delegates_of_tables_and_user_data)
{
	ASSERT_TRUE(run("parent <- { hello = \"hi\" }; child <- {};"));
	push_global("child");
	push_global("parent");
	// Takes the delegate off the stack and leaves child on top.
	ASSERT_TRUE(SQ_SUCCEEDED(sq_setdelegate(v, -2)));
	ASSERT_TRUE(run("print(child.hello);"));
	EXPECT_EQ(printed, "hi");
	ASSERT_TRUE(SQ_SUCCEEDED(sq_getdelegate(v, -1)));
	HSQOBJECT got, parent;
	sq_getstackobj(v, -1, &got);
	sq_pop(v, 1);
	push_global("parent");
	sq_getstackobj(v, -1, &parent);
	// a cycle is refused
	push_global("child");
	EXPECT_TRUE(SQ_FAILED(sq_setdelegate(v, -2)));
	// The refused delegate is still on the stack, so two pops take it and parent, leaving child
	// for the next step.
	sq_pop(v, 2);
	// Compares object identity: the delegate read back is the very table that was set, not an
	// equal copy.
	EXPECT_EQ(got._unVal.pObject, parent._unVal.pObject);
	// A null delegate removes the current one, after which hello can no longer be found through
	// child.
	sq_pushnull(v);
	ASSERT_TRUE(SQ_SUCCEEDED(sq_setdelegate(v, -2)));
	EXPECT_FALSE(run("print(child.hello);"));
	sq_pop(v, 1);

	sq_newuserdata(v, 4);
	push_global("parent");
	ASSERT_TRUE(SQ_SUCCEEDED(sq_setdelegate(v, -2)));
	ASSERT_TRUE(SQ_SUCCEEDED(sq_getdelegate(v, -1)));
	EXPECT_EQ(sq_gettype(v, -1), OT_TABLE);
	sq_pop(v, 2);
	sq_newarray(v, 0);
	push_global("parent");
	EXPECT_TRUE(SQ_FAILED(sq_setdelegate(v, -2)));
	EXPECT_EQ(last_error(v), "invalid type");
}

TEST_F(squirrel_objects_t, classes_instances_and_attributes)
{
	ASSERT_TRUE(run("class A </ tag = 1 /> { </ kind = \"field\" /> x = 1; } class B extends A {} b <- B(); other <- {};"));
	HSQOBJECT a, b, got;
	push_global("A");
	sq_getstackobj(v, -1, &a);
	push_global("B");
	sq_getstackobj(v, -1, &b);
	ASSERT_TRUE(SQ_SUCCEEDED(sq_getbase(v, -1)));
	sq_getstackobj(v, -1, &got);
	EXPECT_EQ(got._unVal.pObject, a._unVal.pObject);
	sq_pop(v, 1);
	// A now lies below B at -2, and a class without a base gives null instead of an error.
	ASSERT_TRUE(SQ_SUCCEEDED(sq_getbase(v, -2)));
	EXPECT_EQ(sq_gettype(v, -1), OT_NULL);
	sq_pop(v, 1);
	push_global("b");
	ASSERT_TRUE(SQ_SUCCEEDED(sq_getclass(v, -1)));
	sq_getstackobj(v, -1, &got);
	EXPECT_EQ(got._unVal.pObject, b._unVal.pObject);
	// instanceof: b against B (on top), then against A
	EXPECT_TRUE(sq_instanceof(v));
	sq_pop(v, 1);
	push_global("A");
	EXPECT_TRUE(sq_instanceof(v));
	sq_pop(v, 1);
	push_global("other");
	EXPECT_FALSE(sq_instanceof(v));
	EXPECT_TRUE(SQ_FAILED(sq_getclass(v, -1)));
	sq_pop(v, 2);

	// attributes: the class's own with a null key, a member's by name
	const SQInteger top = sq_gettop(v);
	sq_pushnull(v);
	// The index is counted with the key already pushed: A, B, key makes A -3. Setting needs -4
	// because a value lies on top as well. In both cases the result replaces what was pushed.
	ASSERT_TRUE(SQ_SUCCEEDED(sq_getattributes(v, -3)));
	EXPECT_EQ(sq_gettype(v, -1), OT_TABLE);
	sq_pop(v, 1);
	sq_pushstring(v, "x", -1);
	sq_pushinteger(v, 42);
	ASSERT_TRUE(SQ_SUCCEEDED(sq_setattributes(v, -4)));
	EXPECT_EQ(sq_gettype(v, -1), OT_TABLE); // the old attributes
	sq_pop(v, 1);
	sq_pushstring(v, "x", -1);
	ASSERT_TRUE(SQ_SUCCEEDED(sq_getattributes(v, -3)));
	SQInteger i = 0;
	sq_getinteger(v, -1, &i);
	EXPECT_EQ(i, 42);
	sq_pop(v, 1);
	sq_pushstring(v, "nothing", -1);
	EXPECT_TRUE(SQ_FAILED(sq_getattributes(v, -3)));
	// A failed lookup leaves its key behind, so it is popped by hand; the stack check below
	// confirms the balance.
	sq_pop(v, 1);
	EXPECT_EQ(sq_gettop(v), top);

	// user data space reserved in each instance
	sq_newclass(v, SQFalse);
	ASSERT_TRUE(SQ_SUCCEEDED(sq_setclassudsize(v, -1, 24)));
	ASSERT_TRUE(SQ_SUCCEEDED(sq_createinstance(v, -1)));
	SQUserPointer up = nullptr;
	// The pointer was never set by the test, so a non-null one comes from the 24 bytes reserved
	// through the class.
	ASSERT_TRUE(SQ_SUCCEEDED(sq_getinstanceup(v, -1, &up, nullptr)));
	EXPECT_NE(up, nullptr);
	EXPECT_TRUE(SQ_FAILED(sq_setclassudsize(v, -2, 8))); // an instance exists
}

TEST_F(squirrel_objects_t, clones_types_and_weak_references)
{
	ASSERT_TRUE(run("t <- { a = 1 }; typed <- {}.setdelegate({ _typeof = @() \"special\" });"));
	push_global("t");
	ASSERT_TRUE(SQ_SUCCEEDED(sq_clone(v, -1)));
	HSQOBJECT orig, copy;
	sq_getstackobj(v, -2, &orig);
	sq_getstackobj(v, -1, &copy);
	EXPECT_NE(orig._unVal.pObject, copy._unVal.pObject);
	EXPECT_EQ(sq_getsize(v, -1), 1);
	sq_pop(v, 1);

	const SQChar* s = nullptr;
	ASSERT_TRUE(SQ_SUCCEEDED(sq_typeof(v, -1)));
	sq_getstring(v, -1, &s);
	EXPECT_STREQ(s, "table");
	sq_pop(v, 1);
	push_global("typed");
	// The delegate's _typeof decides the answer here, where the plain table above gives its
	// built-in type name.
	ASSERT_TRUE(SQ_SUCCEEDED(sq_typeof(v, -1)));
	sq_getstring(v, -1, &s);
	EXPECT_STREQ(s, "special");
	sq_pop(v, 2);

	sq_weakref(v, -1);
	EXPECT_EQ(sq_gettype(v, -1), OT_WEAKREF);
	ASSERT_TRUE(SQ_SUCCEEDED(sq_getweakrefval(v, -1)));
	EXPECT_EQ(sq_gettype(v, -1), OT_TABLE);
	sq_pop(v, 1);
	// Removes t from under the weak reference. Together with clearing the global this drops the
	// last strong reference; with the stack copy left in place the table would survive.
	sq_remove(v, -2);
	ASSERT_TRUE(run("t = null;"));
	ASSERT_TRUE(SQ_SUCCEEDED(sq_getweakrefval(v, -1)));
	EXPECT_EQ(sq_gettype(v, -1), OT_NULL);
	sq_pop(v, 2);
	sq_pushinteger(v, 7);
	// Integers are not reference counted, so the value itself is pushed in place of a weak
	// reference, and asking for its target fails.
	sq_weakref(v, -1);
	EXPECT_EQ(sq_gettype(v, -1), OT_INTEGER);
	EXPECT_TRUE(SQ_FAILED(sq_getweakrefval(v, -1)));
	sq_pop(v, 2);

	// a value moves between a machine and its thread
	HSQUIRRELVM t = sq_newthread(v, 64);
	sq_pushstring(v, "moved", -1);
	sq_move(t, v, -1);
	sq_getstring(t, -1, &s);
	EXPECT_STREQ(s, "moved");
	HSQUIRRELVM got = nullptr;
	// The thread is at -2 because sq_move copies: the string is still on top of v.
	ASSERT_TRUE(SQ_SUCCEEDED(sq_getthread(v, -2, &got)));
	EXPECT_EQ(got, t);
}

// Level 0 is this native itself and level 1 the function that called it, so a script function
// calling it gets its own name.
SQInteger function_name(HSQUIRRELVM v)
{
	SQFunctionInfo fi;
	if (SQ_FAILED(sq_getfunctioninfo(v, 1, &fi))) return SQ_ERROR;
	sq_pushstring(v, fi.name, -1);
	return 1;
}

TEST_F(squirrel_objects_t, closures_free_variables_environments_and_generators)
{
	ASSERT_TRUE(run("local k = 10; add <- function(a, b) { return a + b + k; }; "
		"who <- function() { return this.name; }; env <- { name = \"env\" }; "
		"function gen() { yield 1; yield 2; }"));
	push_global("add");
	SQUnsignedInteger nparams = 0, nfree = 0;
	ASSERT_TRUE(SQ_SUCCEEDED(sq_getclosureinfo(v, -1, &nparams, &nfree)));
	// The hidden this counts as a parameter, so a and b make three. The only free variable is k.
	EXPECT_EQ(nparams, 3u);
	EXPECT_EQ(nfree, 1u);
	// Returns the name and pushes the value. For an index out of range it returns null and pushes
	// nothing, which is why add is at -2 once 100 has been pushed.
	EXPECT_STREQ(sq_getfreevariable(v, -1, 0), "k");
	SQInteger i = 0;
	sq_getinteger(v, -1, &i);
	EXPECT_EQ(i, 10);
	sq_pop(v, 1);
	EXPECT_EQ(sq_getfreevariable(v, -1, 1), nullptr);
	sq_pushinteger(v, 100);
	ASSERT_TRUE(SQ_SUCCEEDED(sq_setfreevariable(v, -2, 0)));
	sq_pop(v, 1);
	ASSERT_TRUE(run("print(add(1, 2));"));
	EXPECT_EQ(printed, "103");

	push_global("who");
	push_global("env");
	// Leaves the original closure alone and pushes a bound copy in place of env. The root table
	// passed as this to the call below is ignored in favour of env, and the three pops take the
	// result, the copy and the original.
	ASSERT_TRUE(SQ_SUCCEEDED(sq_bindenv(v, -2)));
	sq_pushroottable(v);
	ASSERT_TRUE(SQ_SUCCEEDED(sq_call(v, 1, SQTrue, SQTrue)));
	const SQChar* s = nullptr;
	sq_getstring(v, -1, &s);
	EXPECT_STREQ(s, "env");
	sq_pop(v, 3);
	sq_pushinteger(v, 1);
	push_global("env");
	EXPECT_TRUE(SQ_FAILED(sq_bindenv(v, -2))); // not a closure
	sq_pop(v, 2);

	sq_newclosure(v, function_name, 0);
	EXPECT_TRUE(SQ_SUCCEEDED(sq_getclosureinfo(v, -1, &nparams, &nfree)));
	sq_pushroottable(v);
	sq_pushstring(v, "function_name", -1);
	// The stack is closure, root table, name, so -3 copies the closure to the top as the slot's
	// value.
	sq_push(v, -3);
	sq_newslot(v, -3, SQFalse);
	sq_pop(v, 2);
	printed.clear();
	ASSERT_TRUE(run("function caller() { return function_name(); } print(caller());"));
	EXPECT_EQ(printed, "caller");

	ASSERT_TRUE(run("g <- gen();"));
	push_global("g");
	for (SQInteger expect : {1, 2}) {
		// Each resume pushes the yielded value and leaves the generator below it, ready for the
		// next round.
		ASSERT_TRUE(SQ_SUCCEEDED(sq_resume(v, SQTrue, SQTrue)));
		sq_getinteger(v, -1, &i);
		EXPECT_EQ(i, expect);
		sq_pop(v, 1);
	}
	sq_pushinteger(v, 3);
	EXPECT_TRUE(SQ_FAILED(sq_resume(v, SQTrue, SQFalse)));
}

std::string hook_events;
// Type 'c' marks a call. The name can be null, so it is tested before being added to a string.
void native_hook(HSQUIRRELVM, SQInteger type, const SQChar*, SQInteger, const SQChar* fname)
{
	if (type == 'c' && fname) hook_events += std::string("call ") + fname + ";";
}

TEST_F(squirrel_objects_t, debug_hooks_replace_each_other)
{
	ASSERT_TRUE(run("calls <- 0; function traced() { return 1; } "
		"hook <- function(type, src, line, name) { if (type == 'c' && name == \"traced\") ::calls++; };"));
	push_global("hook");
	// Takes the closure off the stack. From here two calls of traced raise calls to 2, and the
	// name test in the hook keeps other calls out of the count.
	sq_setdebughook(v);
	ASSERT_TRUE(run("traced(); traced();"));
	hook_events.clear();
	// Replaces the script hook, so the next call of traced is recorded in hook_events and not in
	// calls.
	sq_setnativedebughook(v, native_hook);
	ASSERT_TRUE(run("traced();"));
	// Searched for, not compared whole, so other calls reported during the same run do not matter.
	EXPECT_NE(hook_events.find("call traced;"), std::string::npos);
	// A null closure turns hooks off, the native one included: the last call adds no event and
	// calls is still 2.
	sq_pushnull(v);
	sq_setdebughook(v);
	hook_events.clear();
	ASSERT_TRUE(run("traced(); print(calls);"));
	EXPECT_EQ(hook_events, "");
	EXPECT_EQ(printed, "2");
}

// Past the host's limit an allocation is a script error the script can
// catch; the machine runs on, and freed memory is given back.
TEST_F(squirrel_objects_t, a_memory_limit_makes_allocation_a_catchable_error)
{
	ASSERT_TRUE(run("keep <- [];"));
	// Measured after keep exists, so the limit of 1 MiB applies to growth from this point on.
	const SQInteger before = sq_getmemoryused(v);
	sq_setmemorylimit(v, before + (1 << 20));
	// Each source grows without end in a different way: an array of new strings, a table, one
	// string that doubles, and many small nested objects.
	const char* growers[] = {
		"local a = []; while (true) a.append(a.len() + \"\");",
		"local t = {}; for (local i = 0; ; i++) t[i] <- i;",
		"local s = \"x\"; while (true) s += s;",
		"local l = []; while (true) l.append({ x = [1, 2, 3] });",
	};
	for (const char* src : growers) {
		printed.clear();
		errors.clear();
		const std::string caught = std::string("try { ") + src + " } catch (e) { print(e); }";
		EXPECT_TRUE(run(caught.c_str())) << src;
		EXPECT_EQ(printed, "out of memory") << src;
		EXPECT_LE(sq_getmemoryused(v), before + (1 << 20));
		// uncaught, it reaches the host as a failed call with the same error
		EXPECT_FALSE(run(src)) << src;
		EXPECT_EQ(errors, "out of memory") << src;
		// What the script built hung on its locals and must be gone when the run ends, so less
		// than half the allowance may remain in use.
		EXPECT_LT(sq_getmemoryused(v), before + (1 << 19)) << src;
	}
	printed.clear();
	EXPECT_TRUE(run("keep.append(\"still running\"); print(keep[0]);"));
	EXPECT_EQ(printed, "still running");
	// Zero means no limit; taken as zero bytes it would make the array below fail.
	sq_setmemorylimit(v, 0);
	EXPECT_TRUE(run("local a = array(100000, 0);"));
}

// Pushes the running closure and then its name. Returning 1 makes the top value, the name, the
// result.
SQInteger callee_name(HSQUIRRELVM v)
{
	if (SQ_FAILED(sq_getcallee(v))) return SQ_ERROR;
	if (SQ_FAILED(sq_getclosurename(v, -1))) return SQ_ERROR;
	return 1;
}

int released_machines = 0;
// Adds the number behind the pointer, so the total tells which hooks ran and how often: 1 and 10
// give 11 only when each runs once.
SQInteger count_release(SQUserPointer p, SQInteger)
{
	released_machines += *static_cast<int*>(p);
	return 1;
}

TEST_F(squirrel_objects_t, members_by_handle_names_roots_hooks_and_unreachable_objects)
{
	ASSERT_TRUE(run("class P { x = 1; function f() { return 2; } } p <- P(); t <- {};"));
	HSQMEMBERHANDLE hx, hf;
	push_global("P");
	sq_pushstring(v, "x", -1);
	ASSERT_TRUE(SQ_SUCCEEDED(sq_getmemberhandle(v, -2, &hx)));
	sq_pushstring(v, "f", -1);
	ASSERT_TRUE(SQ_SUCCEEDED(sq_getmemberhandle(v, -2, &hf)));
	sq_pushstring(v, "nothing", -1);
	// This failing lookup is given hx too, and the later reads count on the handle being
	// unchanged. They also count on the key being gone, since P must lie directly under p at -2.
	EXPECT_TRUE(SQ_FAILED(sq_getmemberhandle(v, -2, &hx)));
	// a handle of the class reaches the instance's own field
	push_global("p");
	sq_pushinteger(v, 41);
	ASSERT_TRUE(SQ_SUCCEEDED(sq_setbyhandle(v, -2, &hx)));
	ASSERT_TRUE(SQ_SUCCEEDED(sq_getbyhandle(v, -1, &hx)));
	SQInteger i = 0;
	sq_getinteger(v, -1, &i);
	EXPECT_EQ(i, 41);
	sq_pop(v, 1);
	ASSERT_TRUE(SQ_SUCCEEDED(sq_getbyhandle(v, -2, &hx)));
	sq_getinteger(v, -1, &i);
	EXPECT_EQ(i, 1); // the class keeps its default
	sq_pop(v, 1);
	ASSERT_TRUE(SQ_SUCCEEDED(sq_getbyhandle(v, -1, &hf)));
	EXPECT_EQ(sq_gettype(v, -1), OT_CLOSURE);
	ASSERT_TRUE(SQ_SUCCEEDED(sq_getclosurename(v, -1)));
	const SQChar* s = nullptr;
	sq_getstring(v, -1, &s);
	EXPECT_STREQ(s, "f");
	// Takes the name, the closure, p and P.
	sq_pop(v, 4);

	// a member added with its attributes (to a class without instances yet)
	ASSERT_TRUE(run("class Q {}"));
	push_global("Q");
	sq_pushstring(v, "y", -1);
	sq_pushinteger(v, 5);
	sq_newtable(v);
	// Takes key, value and attributes off the stack, in the order they were pushed, leaving Q on
	// top.
	ASSERT_TRUE(SQ_SUCCEEDED(sq_newmember(v, -4, SQFalse)));
	sq_pushstring(v, "y", -1);
	ASSERT_TRUE(SQ_SUCCEEDED(sq_getattributes(v, -2)));
	EXPECT_EQ(sq_gettype(v, -1), OT_TABLE);
	sq_pop(v, 2);

	// a native asking for the running closure gets itself
	sq_pushroottable(v);
	sq_pushstring(v, "callee_name", -1);
	sq_newclosure(v, callee_name, 0);
	sq_setnativeclosurename(v, -1, "callee_name");
	sq_newslot(v, -3, SQFalse);
	sq_pop(v, 1);
	ASSERT_TRUE(run("print(callee_name());"));
	EXPECT_EQ(printed, "callee_name");

	// a closure's root table
	ASSERT_TRUE(run("function g() { return ::marker; } other <- { marker = \"other root\" }; marker <- \"main root\";"));
	push_global("g");
	push_global("other");
	ASSERT_TRUE(SQ_SUCCEEDED(sq_setclosureroot(v, -2)));
	ASSERT_TRUE(SQ_SUCCEEDED(sq_getclosureroot(v, -1)));
	// The table other has a single slot, which tells it apart from the main root table.
	EXPECT_EQ(sq_getsize(v, -1), 1);
	sq_pop(v, 2);
	printed.clear();
	// Though called from code whose root has its own marker, g looks ::marker up in the root it
	// was given.
	ASSERT_TRUE(run("print(g());"));
	EXPECT_EQ(printed, "other root");

	// hashes agree for equal keys; hooks read back
	sq_pushstring(v, "key", -1);
	sq_pushstring(v, "key", -1);
	EXPECT_EQ(sq_gethash(v, -1), sq_gethash(v, -2));
	sq_pop(v, 2);
	sq_newuserdata(v, 4);
	EXPECT_EQ(sq_getreleasehook(v, -1), nullptr);
	sq_setreleasehook(v, -1, count_release);
	EXPECT_EQ(sq_getreleasehook(v, -1), count_release);
	// Taken off before the pop: freeing the user data would otherwise run count_release on bytes
	// that were never filled in.
	sq_setreleasehook(v, -1, nullptr);
	sq_pop(v, 1);

	// objects kept alive by a cycle only come back in an array
	ASSERT_TRUE(run("local a = {}, b = { a = a }; a.b <- b;"));
	ASSERT_TRUE(SQ_SUCCEEDED(sq_resurrectunreachable(v)));
	EXPECT_EQ(sq_gettype(v, -1), OT_ARRAY);
	EXPECT_EQ(sq_getsize(v, -1), 2);
	sq_pop(v, 1); // unreachable again, and freed by the next collection
	EXPECT_EQ(sq_collectgarbage(v), 2);
	ASSERT_TRUE(SQ_SUCCEEDED(sq_resurrectunreachable(v)));
	// With nothing unreachable left the result is null, not an empty array.
	EXPECT_EQ(sq_gettype(v, -1), OT_NULL);
	sq_pop(v, 1);

	// the machine's and the group's release hooks, with their pointers
	static int one = 1, ten = 10;
	released_machines = 0;
	sq_setforeignptr(v, &one);
	sq_setvmreleasehook(v, count_release);
	sq_setsharedforeignptr(v, &ten);
	sq_setsharedreleasehook(v, count_release);
	EXPECT_EQ(sq_getvmreleasehook(v), count_release);
	EXPECT_EQ(sq_getsharedreleasehook(v), count_release);
	EXPECT_EQ(sq_getsharedforeignptr(v), &ten);
	// Closing the only machine also ends its group, so both hooks run here. The pointer is cleared
	// to keep TearDown from closing again.
	sq_close(v);
	v = nullptr;
	EXPECT_EQ(released_machines, 11);
}

} // namespace
