// The interpreter seen from a host: calls through the stack, native
// functions, error handlers and the operations budget.
#include <gtest/gtest.h>

#include "squirrel.h"

#include <climits>
#include <cstring>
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

TEST_F(squirrel_api_t, budget_raises_an_error_or_suspends)
{
	// a fresh machine: the first budgeted call starts with its operations
	sq_close(v);
	SetUp();
	budget = 1000;
	EXPECT_FALSE(run("while (true) {}"));
	EXPECT_EQ(errors, "script took too long");
	EXPECT_EQ(sq_getoperationsbudget(v), -1);
	// a catch block cannot run on past the budget
	errors.clear();
	EXPECT_FALSE(run("local n = 0; try { while (true) n++; } catch (e) { while (true) n++; }"));
	EXPECT_LT(sq_getoperationsbudget(v), 0);
	// a plain call runs on what is left and suspends where it stands
	EXPECT_TRUE(run("local x = 1;"));
	const SQInteger left = sq_getoperationsbudget(v);
	ASSERT_GT(left, 0);
	const char* src = "while (true) {}";
	ASSERT_TRUE(SQ_SUCCEEDED(sq_compilebuffer(v, src, SQInteger(strlen(src)), "test", SQTrue)));
	sq_pushroottable(v);
	EXPECT_TRUE(SQ_SUCCEEDED(sq_call(v, 1, SQFalse, SQTrue)));
	EXPECT_EQ(sq_getvmstate(v), SQ_VMSTATE_SUSPENDED);
	EXPECT_EQ(sq_getoperationsbudget(v), -1);
}

} // namespace
