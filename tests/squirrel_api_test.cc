// The interpreter seen from a host: calls through the stack, native
// functions, error handlers and the operations budget.
#include <gtest/gtest.h>

#include "squirrel.h"

#include <climits>
#include <cstring>
#include <new>
#include <string>

namespace {

std::string printed;
std::string errors;
int handler_calls = 0;
std::string compile_message;
SQInteger compile_line = 0;

void print_fn(HSQUIRRELVM, const SQChar* fmt, ...)
{
	char buf[512];
	va_list a;
	va_start(a, fmt);
	vsnprintf(buf, sizeof buf, fmt, a);
	va_end(a);
	printed += buf;
}

SQInteger error_handler(HSQUIRRELVM v)
{
	handler_calls++;
	const SQChar* s = nullptr;
	if (SQ_SUCCEEDED(sq_getstring(v, 2, &s))) errors += s;
	return 0;
}

void compile_error(HSQUIRRELVM, const SQChar* desc, const SQChar*, SQInteger line, SQInteger)
{
	compile_message = desc;
	compile_line = line;
}

class squirrel_api_t : public ::testing::Test {
protected:
	HSQUIRRELVM v = nullptr;
	SQInteger budget = INT_MAX;
	void SetUp() override
	{
		printed.clear();
		errors.clear();
		handler_calls = 0;
		compile_message.clear();
		v = sq_open(1024);
		sq_setprintfunc(v, print_fn, print_fn);
		sq_setcompilererrorhandler(v, compile_error);
		sq_newclosure(v, error_handler, 0);
		sq_seterrorhandler(v);
	}
	void TearDown() override { sq_close(v); }
	bool run(const char* src)
	{
		if (SQ_FAILED(sq_compilebuffer(v, src, SQInteger(strlen(src)), "test", SQTrue))) return false;
		sq_pushroottable(v);
		const bool ok = SQ_SUCCEEDED(sq_call_budgeted(v, 1, SQFalse, SQTrue, budget));
		sq_pop(v, 1);
		return ok;
	}
};

TEST_F(squirrel_api_t, host_calls_a_script_function_and_the_stack_is_restored)
{
	ASSERT_TRUE(run("function add(a, b) { return a + b; }"));
	const SQInteger top = sq_gettop(v);
	sq_pushroottable(v);
	sq_pushstring(v, "add", -1);
	ASSERT_TRUE(SQ_SUCCEEDED(sq_get(v, -2)));
	sq_pushroottable(v);
	sq_pushinteger(v, 40);
	sq_pushinteger(v, 2);
	ASSERT_TRUE(SQ_SUCCEEDED(sq_call(v, 3, SQTrue, SQTrue)));
	SQInteger r = 0;
	ASSERT_TRUE(SQ_SUCCEEDED(sq_getinteger(v, -1, &r)));
	EXPECT_EQ(r, 42);
	// result, closure and root table remain
	EXPECT_EQ(sq_gettop(v), top + 3);
	sq_pop(v, 3);
	EXPECT_EQ(sq_gettop(v), top);
}

// A host calling a class gets a new instance on which the class's script
// constructor has run, also from inside a script's own call.
TEST_F(squirrel_api_t, host_calls_a_class_with_a_script_constructor)
{
	ASSERT_TRUE(run("class P { nr = 0; constructor(n) { nr = n * 2 } }\n"
	                "class Q { nr = 7 }"));
	const SQInteger top = sq_gettop(v);
	for (const char* name : { "P", "Q" }) {
		sq_pushroottable(v);
		sq_pushstring(v, name, -1);
		ASSERT_TRUE(SQ_SUCCEEDED(sq_get(v, -2)));
		sq_pushroottable(v);
		sq_pushinteger(v, 21);
		ASSERT_TRUE(SQ_SUCCEEDED(sq_call(v, 2, SQTrue, SQTrue))) << name;
		ASSERT_EQ(sq_gettype(v, -1), OT_INSTANCE) << name;
		sq_pushstring(v, "nr", -1);
		ASSERT_TRUE(SQ_SUCCEEDED(sq_get(v, -2)));
		SQInteger nr = 0;
		sq_getinteger(v, -1, &nr);
		EXPECT_EQ(nr, name[0] == 'P' ? 42 : 7) << name;
		sq_settop(v, top);
	}
}

SQInteger scaled(HSQUIRRELVM v)
{
	// argument 2 from the script, the free variable after it
	SQInteger a = 0, k = 0;
	sq_getinteger(v, 2, &a);
	sq_getinteger(v, 3, &k);
	sq_pushinteger(v, a * k);
	return 1;
}

TEST_F(squirrel_api_t, native_closures_get_free_variables_and_checked_arguments)
{
	sq_pushroottable(v);
	sq_pushstring(v, "scaled", -1);
	sq_pushinteger(v, 3);
	sq_newclosure(v, scaled, 1);
	ASSERT_TRUE(SQ_SUCCEEDED(sq_setparamscheck(v, 2, ".i")));
	ASSERT_TRUE(SQ_SUCCEEDED(sq_setnativeclosurename(v, -1, "scaled")));
	ASSERT_TRUE(SQ_SUCCEEDED(sq_newslot(v, -3, SQFalse)));
	sq_pop(v, 1);
	ASSERT_TRUE(run("print(scaled(14));"
		"try { scaled(); } catch (e) { print(\" \" + e); }"
		"try { scaled(\"x\"); } catch (e) { print(\" \" + e); }"));
	EXPECT_EQ(printed, "42 wrong number of parameters parameter 1 has an invalid type 'string' ; expected: 'integer'");
}

SQInteger failing_native(HSQUIRRELVM v) { return sq_throwerror(v, "native failure"); }

TEST_F(squirrel_api_t, runtime_errors_reach_the_handler_once_and_compile_errors_name_the_line)
{
	sq_pushroottable(v);
	sq_pushstring(v, "fail", -1);
	sq_newclosure(v, failing_native, 0);
	sq_newslot(v, -3, SQFalse);
	sq_pop(v, 1);
	EXPECT_FALSE(run("function a() { fail(); }\nfunction b() { a(); }\nb();"));
	EXPECT_EQ(handler_calls, 1);
	EXPECT_EQ(errors, "native failure");
	// a caught error does not reach the handler
	EXPECT_TRUE(run("try { fail(); } catch (e) {}"));
	EXPECT_EQ(handler_calls, 1);
	EXPECT_FALSE(run("local a = 1;\nlocal b = ;"));
	EXPECT_EQ(compile_message, "expression expected");
	EXPECT_EQ(compile_line, 2);
}

// The handler of an overflow runs where the stack is full: it still reports.
TEST_F(squirrel_api_t, stack_overflow_reaches_the_handler)
{
	const char* cases[] = {
		"function f(n) { return 1 + f(n + 1); } f(0);",
		"function f(...) { return 1 + f(vargv.len(), 1, 2, 3); } f(0);",
		"local t = {}.setdelegate({ _get = function(k) { return this[k + \"x\"]; } }); t.a;",
		"function g(a = 0, b = 0) { return [1].map(g); } g();",
	};
	for (const char* src : cases) {
		handler_calls = 0;
		errors.clear();
		EXPECT_FALSE(run(src)) << src;
		EXPECT_EQ(handler_calls, 1) << src;
		EXPECT_EQ(errors, "stack overflow") << src;
	}
}

// A source with 100000 distinct names and literals compiles (each one a
// constant of its own) and runs; a compiler that searched its constants one
// by one would take minutes here.
TEST_F(squirrel_api_t, many_distinct_names_and_literals_compile)
{
	std::string src = "t <- {};\n";
	for (int i = 0; i < 50000; i++) src += "t.k" + std::to_string(i) + " <- \"v" + std::to_string(i) + "\";\n";
	src += "print(t.len() + \" \" + t.k0 + \" \" + t.k49999);";
	ASSERT_TRUE(run(src.c_str()));
	EXPECT_EQ(printed, "50000 v0 v49999");
}

SQInteger throwing_native(HSQUIRRELVM) { throw std::bad_alloc(); }

// An allocation that fails inside the VM, here in a native, is a script
// error the script can catch, never an abort.
TEST_F(squirrel_api_t, allocation_failure_is_a_script_error)
{
	sq_pushroottable(v);
	sq_pushstring(v, "allocate", -1);
	sq_newclosure(v, throwing_native, 0);
	sq_newslot(v, -3, SQFalse);
	sq_pop(v, 1);
	EXPECT_TRUE(run("try { allocate(); } catch (e) { print(e); }"));
	EXPECT_EQ(printed, "out of memory");
	const SQInteger top = sq_gettop(v);
	EXPECT_FALSE(run("local a = [1, 2]; a.map(@(x) allocate());"));
	EXPECT_EQ(errors, "out of memory");
	EXPECT_EQ(sq_gettop(v), top);
	EXPECT_TRUE(run("print(\" still running\");"));
	EXPECT_EQ(printed, "out of memory still running");
}

// Calls a closure held in the registry with a plain sq_call, as host code
// written for the plain API does from inside a native.
SQInteger plain_call_of_work(HSQUIRRELVM v)
{
	sq_pushroottable(v);
	sq_pushstring(v, "work", -1);
	sq_get(v, -2);
	sq_pushroottable(v);
	if (SQ_FAILED(sq_call(v, 1, SQTrue, SQTrue))) return SQ_ERROR;
	return 1;
}

TEST_F(squirrel_api_t, budget_raises_an_error_and_applies_only_to_budgeted_calls)
{
	// a fresh machine: a plain call runs to completion and spends nothing
	const char* src = "local n = 0; for (local i = 0; i < 300000; i++) n++; return n;";
	for (int round = 0; round < 2; round++) {
		ASSERT_TRUE(SQ_SUCCEEDED(sq_compilebuffer(v, src, SQInteger(strlen(src)), "test", SQTrue)));
		sq_pushroottable(v);
		ASSERT_TRUE(SQ_SUCCEEDED(sq_call(v, 1, SQTrue, SQTrue))) << round;
		SQInteger n = 0;
		sq_getinteger(v, -1, &n);
		EXPECT_EQ(n, 300000);
		EXPECT_EQ(sq_getvmstate(v), SQ_VMSTATE_IDLE);
		EXPECT_EQ(sq_getoperationsbudget(v), 0);
		sq_pop(v, 2);
	}
	EXPECT_EQ(handler_calls, 0);

	// the first budgeted call starts with its operations
	budget = 1000;
	EXPECT_FALSE(run("while (true) {}"));
	EXPECT_EQ(errors, "script took too long");
	EXPECT_EQ(sq_getoperationsbudget(v), -1);
	// a catch block cannot run on past the budget
	errors.clear();
	EXPECT_FALSE(run("local n = 0; try { while (true) n++; } catch (e) { while (true) n++; }"));
	EXPECT_LT(sq_getoperationsbudget(v), 0);

	// a plain call made inside a budgeted one spends the same budget
	sq_pushroottable(v);
	sq_pushstring(v, "plain_call_of_work", -1);
	sq_newclosure(v, plain_call_of_work, 0);
	sq_newslot(v, -3, SQFalse);
	sq_pop(v, 1);
	budget = 100000;
	ASSERT_TRUE(run("function work() { while (true) {} }"));
	errors.clear();
	EXPECT_FALSE(run("plain_call_of_work();"));
	EXPECT_EQ(errors, "script took too long");
	EXPECT_LT(sq_getoperationsbudget(v), 0);
}

} // namespace
