// The interpreter as the game's script host drives it: native closures and
// their checks, classes with native constructors and type tags, the
// operations budget per call, errors reported once with marked-up output,
// suspended machines, and the string library.
#include <gtest/gtest.h>

// The standard header names, each on its own, as host code written for the
// standard API includes them.
#include "sqstdaux.h"
#include "sqstdio.h"
#include "sqstdmath.h"
#include "sqstdstring.h"
#include "squirrel.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Filled by collect_error and emptied in SetUp. A test that counts or compares the reports of a
// later call has to clear it first, because entries from earlier calls stay.
std::vector<std::string> pieces; // every call of the error function, formatted
std::string printed;

// One call gives one entry, so tests see where the error output was split into calls as well as
// its text. A text longer than 1023 characters is cut by the buffer.
void collect_error(HSQUIRRELVM, const SQChar* fmt, ...)
{
	va_list a;
	va_start(a, fmt);
	char buf[1024];
	vsnprintf(buf, sizeof buf, fmt, a);
	va_end(a);
	pieces.push_back(buf);
}

// Script output is joined into one string, unlike the errors, so how a script divided its prints
// does not matter to a comparison.
void collect_print(HSQUIRRELVM, const SQChar* fmt, ...)
{
	va_list a;
	va_start(a, fmt);
	char buf[1024];
	vsnprintf(buf, sizeof buf, fmt, a);
	va_end(a);
	printed += buf;
}

// Compares whole pieces, not substrings: the expected text must carry the line breaks of the
// piece, as in "\n<st>Error: [boom]</st>\n".
int count_pieces(const char* s)
{
	int n = 0;
	for (const std::string& p : pieces) n += p == s;
	return n;
}

// The figures in the budget tests follow from this value: a counter left at -1 gives -1 + 100000 =
// 99999 for the next call, and 400000 is four such grants. Change them together.
const SQInteger BUDGET = 100000;

class squirrel_host_t : public ::testing::Test {
protected:
	HSQUIRRELVM v = nullptr;

	// A new machine for each test, so globals and an unspent budget do not leak from one test to
	// the next. The library puts its functions into the table on top of the stack, hence the root
	// table pushed around it. The math library is left out; its test registers it itself.
	void SetUp() override
	{
		pieces.clear();
		printed.clear();
		v = sq_open(1024);
		sqstd_seterrorhandlers(v);
		sq_setprintfunc(v, collect_print, collect_error);
		sq_pushroottable(v);
		sqstd_register_stringlib(v);
		sq_pop(v, 1);
	}
	void TearDown() override { sq_close(v); }

	// Compiles and runs a script's top level as the host does.
	bool run(const char* src, SQInteger ops = BUDGET)
	{
		// A failed compile leaves nothing on the stack, so this return has nothing to pop. The
		// last argument asks for the error to be reported, which fills pieces.
		if (SQ_FAILED(sq_compilebuffer(v, src, SQInteger(strlen(src)), "test", SQTrue))) return false;
		sq_pushroottable(v);
		// The one argument is the root table, the script's "this". The call takes it off on
		// success and on failure, and no result is asked for, so the closure alone remains for the
		// pop below.
		const bool ok = SQ_SUCCEEDED(sq_call_budgeted(v, 1, SQFalse, SQTrue, ops));
		sq_pop(v, 1);
		return ok;
	}
	// Calls a root-table function with no arguments, as the host does.
	bool call(const char* name, SQInteger ops = BUDGET)
	{
		sq_pushroottable(v);
		sq_pushstring(v, name, -1);
		// sq_get replaces the name by the value it finds, or just removes the name when there is
		// none. That is why this failure pops one value, the root table, while the normal end pops
		// two, root table and function.
		if (SQ_FAILED(sq_get(v, -2))) {
			sq_pop(v, 1);
			return false;
		}
		sq_pushroottable(v);
		const bool ok = SQ_SUCCEEDED(sq_call_budgeted(v, 1, SQFalse, SQTrue, ops));
		sq_pop(v, 2);
		return ok;
	}
	// Evaluates an expression; its value as text ("null" for null).
	std::string eval(const std::string& expr)
	{
		const std::string src = "return " + expr + ";";
		if (SQ_FAILED(sq_compilebuffer(v, src.c_str(), SQInteger(src.size()), "eval", SQTrue))) return "<compile error>";
		sq_pushroottable(v);
		// The result is kept but errors are not reported, so a failing expression adds nothing to
		// pieces and its text comes from last_error. On failure the closure is left to pop, on
		// success the closure and the result.
		if (SQ_FAILED(sq_call_budgeted(v, 1, SQTrue, SQFalse, BUDGET))) {
			sq_pop(v, 1);
			return "<error: " + last_error() + ">";
		}
		std::string out = "null";
		if (sq_gettype(v, -1) != OT_NULL) {
			// The text is pushed above the value and belongs to the machine, so it is copied into
			// out before the pop releases it.
			sq_tostring(v, -1);
			const SQChar* s = nullptr;
			sq_getstring(v, -1, &s);
			out = s;
			sq_pop(v, 1);
		}
		sq_pop(v, 2);
		return out;
	}
	// The error value is pushed, read and popped again, so the stack is as before. An error that
	// is not a string gives an empty text, because s keeps its first value.
	std::string last_error()
	{
		sq_getlasterror(v);
		const SQChar* s = "";
		sq_getstring(v, -1, &s);
		std::string out = s;
		sq_pop(v, 1);
		return out;
	}
	// nparams counts "this": 3 means two script arguments, and a negative number is a minimum, so
	// -2 means one or more. A null mask leaves the types unchecked. Registering a name again
	// replaces the function, which the loop over the mask letters relies on.
	void register_native(const char* name, SQFUNCTION fn, SQInteger nparams, const char* mask)
	{
		sq_pushroottable(v);
		sq_pushstring(v, name, -1);
		sq_newclosure(v, fn, 0);
		sq_setparamscheck(v, nparams, mask);
		sq_setnativeclosurename(v, -1, name);
		// On the stack are root table, name and closure, so -3 is the root table. The call takes
		// name and closure, and the pop after it removes the table.
		sq_newslot(v, -3, SQFalse);
		sq_pop(v, 1);
	}
};

// --- native closures ---

// Returns its arguments and free variables, all as one text.
SQInteger describe_stack(HSQUIRRELVM v)
{
	std::string out;
	// Index 1 is "this", so the arguments start at 2. The bound is read again on each pass, and
	// sq_tostring pushes a value: without the pop in the loop the top would keep moving away from
	// i.
	for (SQInteger i = 2; i <= sq_gettop(v); i++) {
		sq_tostring(v, i);
		const SQChar* s = "";
		sq_getstring(v, -1, &s);
		out += std::string(out.empty() ? "" : ",") + s;
		sq_pop(v, 1);
	}
	sq_pushstring(v, out.c_str(), -1);
	return 1;
}

// Free variables are popped from the top: the value pushed last comes first.
TEST_F(squirrel_host_t, free_variables_follow_the_arguments_last_pushed_first)
{
	sq_pushroottable(v);
	sq_pushstring(v, "f", -1);
	sq_pushinteger(v, 3);
	sq_pushinteger(v, 4);
	// Takes the two integers off the stack as free variables, which leaves root table, name and
	// closure, so that -3 below still means the root table.
	sq_newclosure(v, describe_stack, 2);
	// At least one parameter, "this", so that f() and f(5) are both accepted.
	sq_setparamscheck(v, -1, nullptr);
	sq_newslot(v, -3, SQFalse);
	sq_pop(v, 1);
	EXPECT_EQ(eval("f(5)"), "5,4,3");
	EXPECT_EQ(eval("f()"), "4,3");
}

// Stands in where just the parameter check matters: a call that passes the check evaluates to
// "null", one that fails it gives the error text.
SQInteger return_zero(HSQUIRRELVM) { return 0; }

TEST_F(squirrel_host_t, parameter_checks_take_counts_letters_and_alternatives)
{
	// The mask has one entry per position, starting with "this", and a bar joins alternatives
	// within an entry. ".i|fs" reads as anything, then integer or float, then string, which makes
	// the three positions counted.
	register_native("exact", return_zero, 3, ".i|fs");
	register_native("at_least", return_zero, -2, ".n");
	// a longer mask than the count: only the arguments given are checked
	register_native("longer", return_zero, 1, "t|x|yi");
	EXPECT_EQ(eval("exact(1, \"a\")"), "null");
	EXPECT_EQ(eval("exact(1.5, \"a\")"), "null");
	EXPECT_EQ(eval("exact(1)"), "<error: wrong number of parameters>");
	EXPECT_EQ(eval("exact(1, \"a\", 3)"), "<error: wrong number of parameters>");
	// Errors number the parameters from "this" as 0, so the first script argument is parameter 1.
	// The longer.call([]) case below passes an array as "this" and is reported as parameter 0.
	EXPECT_EQ(eval("exact(\"a\", \"a\")"), "<error: parameter 1 has an invalid type 'string' ; expected: 'integer|float'>");
	EXPECT_EQ(eval("at_least()"), "<error: wrong number of parameters>");
	EXPECT_EQ(eval("at_least(1, null, 3)"), "null");
	EXPECT_EQ(eval("longer()"), "null");
	EXPECT_EQ(eval("longer.call([])"), "<error: parameter 0 has an invalid type 'array' ; expected: 'table|class|instance'>");

	// each letter accepts its own types and refuses a value of another type
	ASSERT_TRUE(run("class K {} ; function gen() { yield 1; }"));
	// accepted and refused are script expressions put between the brackets of check(...). A null
	// refused means that there is nothing to refuse, as for a dot, which takes any type.
	struct letter_case_t {
		const char* mask;
		const char* accepted;
		const char* refused;
	};
	const letter_case_t cases[] = {
		{".o", "null", "0"},
		{".i", "1", "1.0"},
		{".f", "1.0", "1"},
		{".n", "1.0", "\"1\""},
		{".s", "\"s\"", "null"},
		{".t", "{}", "[]"},
		{".a", "[]", "{}"},
		{".c", "print", "K"},
		{".c", "function() {}", "null"},
		{".x", "K()", "K"},
		{".y", "K", "K()"},
		{".b", "true", "1"},
		{".g", "gen()", "gen"},
		{".v", "newthread(gen)", "gen"},
		{".r", "K.weakref()", "K"},
		{".u", "ud", "up"},
		{".p", "up", "ud"},
		{"..", "null", nullptr},
		{".s|o", "null", "1"},
	};
	sq_pushroottable(v);
	sq_pushstring(v, "ud", -1);
	sq_newuserdata(v, 4);
	sq_newslot(v, -3, SQFalse);
	sq_pushstring(v, "up", -1);
	// Any pointer would do, since the checks look at the type and not at what it points to.
	sq_pushuserpointer(v, this);
	sq_newslot(v, -3, SQFalse);
	sq_pop(v, 1);
	for (const letter_case_t& c : cases) {
		SCOPED_TRACE(c.mask);
		register_native("check", return_zero, 2, c.mask);
		EXPECT_EQ(eval(std::string("check(") + c.accepted + ")"), "null");
		if (c.refused) {
			// rfind from position 0 can match only at the start, so this compares the beginning
			// and leaves out the list of expected types, which differs from mask to mask.
			EXPECT_EQ(eval(std::string("check(") + c.refused + ")").rfind("<error: parameter 1 has an invalid type", 0), 0u);
		}
	}
	// a malformed mask is refused when it is set
	sq_newclosure(v, return_zero, 0);
	// 'q' is no type letter, and in the next mask the bar has no alternative after it. Both
	// failures leave the closure on the stack for the one pop that follows.
	EXPECT_TRUE(SQ_FAILED(sq_setparamscheck(v, 2, ".q")));
	EXPECT_TRUE(SQ_FAILED(sq_setparamscheck(v, 2, ".i|")));
	sq_pop(v, 1);
}

SQInteger fail_with_recorded_error(HSQUIRRELVM v) { sq_throwerror(v, "recorded failure"); return -1; }

TEST_F(squirrel_host_t, native_results_negative_raises_the_recorded_error_and_zero_gives_null)
{
	register_native("bad", fail_with_recorded_error, 1, nullptr);
	register_native("nothing", return_zero, 1, nullptr);
	EXPECT_EQ(eval("nothing()"), "null");
	EXPECT_EQ(eval("bad()"), "<error: recorded failure>");
	EXPECT_EQ(eval("(function() { try { bad(); } catch (e) { return \"caught \" + e; } })()"), "caught recorded failure");
}

// --- classes, instances and type tags ---

int constructed = 0;
// A tag is known by its address; the value 0 plays no part. The casts are needed because the API
// takes a plain void pointer.
const int point_tag = 0, other_tag = 0;

// Undoes point_constructor: frees the integer and takes back the count, so constructed is 0 again
// once the instances are gone.
SQInteger release_point(SQUserPointer p, SQInteger)
{
	delete static_cast<int*>(p);
	constructed--;
	return 1;
}

// Index 1 is the new instance and 2 the first argument. The mask "xi" set with the closure has
// checked both, so the conversion is not tested here. Returning 0 does not make the call give
// null: the caller still gets the instance.
SQInteger point_constructor(HSQUIRRELVM v)
{
	SQInteger x = 0;
	sq_getinteger(v, 2, &x);
	sq_setinstanceup(v, 1, new int(int(x)));
	sq_setreleasehook(v, 1, release_point);
	constructed++;
	return 0;
}

// No parameter check is set for this method, so a wrong "this" gets as far as sq_getinstanceup.
// That call records the error, for a foreign tag or for no instance at all, and -1 raises it.
SQInteger point_get(HSQUIRRELVM v)
{
	SQUserPointer p = nullptr;
	if (SQ_FAILED(sq_getinstanceup(v, 1, &p, const_cast<int*>(&point_tag)))) return -1;
	sq_pushinteger(v, *static_cast<int*>(p));
	return 1;
}

TEST_F(squirrel_host_t, calling_a_class_runs_its_native_constructor)
{
	sq_pushroottable(v);
	sq_pushstring(v, "point", -1);
	ASSERT_TRUE(SQ_SUCCEEDED(sq_newclass(v, SQFalse)));
	sq_settypetag(v, -1, const_cast<int*>(&point_tag));
	sq_pushstring(v, "constructor", -1);
	sq_newclosure(v, point_constructor, 0);
	sq_setparamscheck(v, 2, "xi");
	sq_newslot(v, -3, SQFalse);
	sq_pushstring(v, "get", -1);
	sq_newclosure(v, point_get, 0);
	sq_newslot(v, -3, SQFalse);
	// The two calls above stored methods, with the class at -3. Now just the name "point" and the
	// class lie above the root table, so the same index stores the class itself.
	sq_newslot(v, -3, SQFalse);
	// a derived class keeps the tag of its base
	sq_pushstring(v, "point3", -1);
	sq_pushstring(v, "point", -1);
	// Root table, "point3" and "point" are on the stack, so -3 is the root table. The base class
	// takes the place of its name, and sq_newclass with SQTrue uses it up.
	sq_get(v, -3);
	ASSERT_TRUE(SQ_SUCCEEDED(sq_newclass(v, SQTrue)));
	sq_newslot(v, -3, SQFalse);
	sq_pushstring(v, "other", -1);
	sq_newclass(v, SQFalse);
	sq_settypetag(v, -1, const_cast<int*>(&other_tag));
	sq_newslot(v, -3, SQFalse);
	sq_pop(v, 1);

	EXPECT_EQ(eval("point(42).get()"), "42");
	EXPECT_EQ(eval("point3(7).get()"), "7");
	EXPECT_EQ(eval("point(1) instanceof point"), "true");
	EXPECT_EQ(eval("point.get.call(other())"), "<error: invalid type tag>");
	EXPECT_EQ(eval("point.get.call({})"), "<error: the object is not a class instance>");
	EXPECT_EQ(eval("point()"), "<error: wrong number of parameters>");

	// the host side: a class called through sq_call makes the instance
	sq_pushroottable(v);
	sq_pushstring(v, "point", -1);
	sq_get(v, -2);
	sq_pushroottable(v);
	sq_pushinteger(v, 5);
	// Two parameters: the root table in the place of "this" and the 5. The constructor finds the
	// new instance in the first place instead, and the instance is also the result left on top.
	ASSERT_TRUE(SQ_SUCCEEDED(sq_call_budgeted(v, 2, SQTrue, SQFalse, BUDGET)));
	SQUserPointer up = nullptr, tag = nullptr;
	ASSERT_TRUE(SQ_SUCCEEDED(sq_getinstanceup(v, -1, &up, const_cast<int*>(&point_tag))));
	EXPECT_EQ(*static_cast<int*>(up), 5);
	EXPECT_TRUE(SQ_SUCCEEDED(sq_gettypetag(v, -1, &tag)));
	EXPECT_EQ(tag, &point_tag);
	// With a null tag the pointer is handed out without comparing tags.
	EXPECT_TRUE(SQ_SUCCEEDED(sq_getinstanceup(v, -1, &up, nullptr)));
	sq_pop(v, 1);
	// the class stays where it was called, the root table below it
	EXPECT_TRUE(SQ_SUCCEEDED(sq_gettypetag(v, -1, &tag)));
	EXPECT_TRUE(SQ_FAILED(sq_gettypetag(v, -2, &tag)));
	EXPECT_TRUE(SQ_SUCCEEDED(sq_createinstance(v, -1)));
	EXPECT_TRUE(SQ_SUCCEEDED(sq_getinstanceup(v, -1, &up, nullptr)));
	EXPECT_EQ(up, nullptr); // no constructor ran
	// Instance, class and root table. The instance from sq_createinstance has no release hook, as
	// the constructor sets it, so it does not disturb the count checked at the end.
	sq_pop(v, 3);
	sq_pushinteger(v, 1);
	EXPECT_TRUE(SQ_FAILED(sq_gettypetag(v, -1, &tag)));
	EXPECT_EQ(last_error(), "invalid object type");
	EXPECT_TRUE(SQ_FAILED(sq_getinstanceup(v, -1, &up, nullptr)));
	EXPECT_EQ(last_error(), "the object is not a class instance");
	sq_pop(v, 1);
	sq_collectgarbage(v);
	EXPECT_EQ(constructed, 0);
}

TEST_F(squirrel_host_t, values_convert_and_handles_keep_objects_alive)
{
	sq_pushfloat(v, 3.75f);
	SQInteger i = 0;
	// The fraction is cut towards zero: 3.75 gives 3, and -3.75 below gives -3, not -4. The string
	// "7" is not converted at all, yet counts as true.
	ASSERT_TRUE(SQ_SUCCEEDED(sq_getinteger(v, -1, &i)));
	EXPECT_EQ(i, 3);
	sq_pop(v, 1);
	sq_pushfloat(v, -3.75f);
	sq_getinteger(v, -1, &i);
	EXPECT_EQ(i, -3);
	sq_pop(v, 1);
	sq_pushstring(v, "7", -1);
	EXPECT_TRUE(SQ_FAILED(sq_getinteger(v, -1, &i)));
	SQBool b = SQFalse;
	sq_tobool(v, -1, &b);
	EXPECT_TRUE(b);
	sq_pop(v, 1);

	// a table held only through a handle survives collection
	HSQOBJECT h;
	sq_resetobject(&h);
	sq_newtableex(v, 8);
	sq_pushstring(v, "a", -1);
	sq_pushinteger(v, 1);
	sq_newslot(v, -3, SQFalse);
	sq_pushstring(v, "b", -1);
	sq_pushinteger(v, 2);
	sq_newslot(v, -3, SQFalse);
	sq_getstackobj(v, -1, &h);
	// The reference must be taken before the pop. The stack holds the last other one, and without
	// this call h would point to a freed table.
	sq_addref(v, &h);
	sq_pop(v, 1);
	sq_collectgarbage(v);
	sq_pushobject(v, h);
	EXPECT_EQ(sq_getsize(v, -1), 2);
	std::string keys;
	sq_pushnull(v);
	// The null pushed before is the iterator, with the table at -2. A successful step updates it
	// and pushes key and value, so the loop pops two to bring the iterator back to the top. A
	// failed step pushes nothing, which leaves iterator and container for the last pop.
	while (SQ_SUCCEEDED(sq_next(v, -2))) {
		const SQChar* k = "";
		sq_getstring(v, -2, &k);
		sq_getinteger(v, -1, &i);
		keys += std::string(k) + "=" + std::to_string(i) + ";";
		sq_pop(v, 2);
	}
	sq_pop(v, 2);
	EXPECT_EQ(keys, "a=1;b=2;");
	EXPECT_TRUE(sq_release(v, &h));

	sq_newarray(v, 0);
	for (int n = 0; n < 3; n++) {
		sq_pushinteger(v, n * 10);
		sq_arrayappend(v, -2);
	}
	std::string vals;
	sq_pushnull(v);
	while (SQ_SUCCEEDED(sq_next(v, -2))) {
		sq_getinteger(v, -1, &i);
		vals += std::to_string(i) + ",";
		sq_pop(v, 2);
	}
	sq_pop(v, 2);
	EXPECT_EQ(vals, "0,10,20,");
}

// --- the budget ---

TEST_F(squirrel_host_t, budget_stops_an_endless_loop_and_carries_over)
{
	EXPECT_FALSE(run("while (true) {}"));
	EXPECT_EQ(count_pieces("\n<st>Error: [script took too long]</st>\n"), 1);
	EXPECT_EQ(count_pieces("<error>"), 1);
	EXPECT_EQ(sq_getoperationsbudget(v), -1); // the next call starts with 99999

	// a function of about 30000 instructions, twice: the rest carries over
	ASSERT_TRUE(run("function work() { for (local i = 0; i < 7500; i++) {} }"));
	const SQInteger before = sq_getoperationsbudget(v);
	ASSERT_TRUE(call("work"));
	// A call first adds its grant to the counter and then spends from it. Had the counter been
	// 99990 and the function used 30000, it would stand at 169990 afterwards, and 99990 + 100000 -
	// 169990 is 30000 again.
	const SQInteger used = before + BUDGET - sq_getoperationsbudget(v);
	EXPECT_GT(used, 25000);
	EXPECT_LT(used, 35000);
	const SQInteger after_first = sq_getoperationsbudget(v);
	ASSERT_TRUE(call("work"));
	EXPECT_EQ(sq_getoperationsbudget(v), after_first + BUDGET - used);

	// cheap calls climb to 400000 and then stop growing
	ASSERT_TRUE(run("function cheap() {}"));
	// Ten grants without a ceiling would add a million. The upper bound leaves room for one last
	// grant from just under 400000, and the call after it must lower the counter.
	for (int n = 0; n < 10; n++) ASSERT_TRUE(call("cheap"));
	EXPECT_GE(sq_getoperationsbudget(v), 400000 - 10);
	EXPECT_LT(sq_getoperationsbudget(v), 500000);
	const SQInteger top = sq_getoperationsbudget(v);
	ASSERT_TRUE(call("cheap"));
	EXPECT_LT(sq_getoperationsbudget(v), top);

	// catching the error gains nothing: the catch block fails at once
	pieces.clear();
	EXPECT_FALSE(run("local n = 0; try { while (true) n++; } catch (e) { print(\"caught\"); }", 1000));
	// Shows that the print in the catch block was not reached, and the count below that the
	// failure made a single report.
	EXPECT_EQ(printed, "");
	EXPECT_EQ(count_pieces("\n<st>Error: [script took too long]</st>\n"), 1);
}

TEST_F(squirrel_host_t, threads_spend_the_budget_of_the_call_that_runs_them)
{
	// 1000 threads of about 4000 instructions each: far beyond one call's budget
	EXPECT_FALSE(run("for (local i = 0; i < 1000; i++) newthread(function() { for (local j = 0; j < 1000; j++) {} }).call();"));
	EXPECT_EQ(count_pieces("\n<st>Error: [script took too long]</st>\n"), 1);
	// what a thread uses is taken from the caller's counter
	ASSERT_TRUE(run("function work() { newthread(function() { for (local j = 0; j < 5000; j++) {} }).call(); }"));
	const SQInteger before = sq_getoperationsbudget(v);
	ASSERT_TRUE(call("work"));
	// 5000 passes at about 4 instructions are some 20000, so a drop of more than 15000 must
	// include the thread's work. If the thread had a counter of its own, the caller's would fall
	// by a handful.
	EXPECT_LT(sq_getoperationsbudget(v), before + BUDGET - 15000);
}

// --- errors ---

SQInteger bad_convoy(HSQUIRRELVM v)
{
	// The report is made here at the throw, before a script can catch the error. The try and catch
	// case at the end of the next test therefore still counts one report.
	sq_throw_formatted(v, "Invalid convoi id %d", 17);
	return -1;
}

TEST_F(squirrel_host_t, an_error_is_reported_once_per_call)
{
	register_native("get_convoy", bad_convoy, 1, nullptr);
	ASSERT_TRUE(run("function use() { local c = get_convoy(); return c; }\nfunction outer() { return use(); }"));
	EXPECT_FALSE(call("outer"));
	EXPECT_EQ(count_pieces("<error>"), 1);
	EXPECT_EQ(count_pieces("</error>"), 1);
	EXPECT_EQ(count_pieces("\n<st>Error: [Invalid convoi id 17]</st>\n"), 1);
	EXPECT_EQ(last_error(), "Invalid convoi id 17");
	// the next call reports again
	pieces.clear();
	EXPECT_FALSE(call("outer"));
	EXPECT_EQ(count_pieces("<error>"), 1);
	// an error caught by the script is not reported
	pieces.clear();
	EXPECT_TRUE(run("try { outer(); } catch (e) {}"));
	EXPECT_EQ(count_pieces("<error>"), 1); // the native reports at once, as asked
}

TEST_F(squirrel_host_t, call_stack_of_a_nested_failure_lists_each_level_with_its_locals)
{
	ASSERT_TRUE(run("function inner(n) {\n local s = \"txt\";\n local f = 1.5;\n throw \"boom\";\n}\n"
	                "function outer() {\n local t = {};\n inner(3);\n}"));
	EXPECT_FALSE(call("outer"));
	// One entry per call of the error function, innermost level first. Within a level "this"
	// precedes the locals; strings are quoted, and tables appear by type alone.
	const std::vector<std::string> expected = {
		"<error>",
		"\n<st>Error: [boom]</st>\n",
		"\nCALLSTACK\n",
		"<em>* FUNCTION [inner()] <br>* test",
		"* line [4]",
		"</em>\n",
		"- - LOCALS\n",
		"- - - [this] TABLE\n",
		"- - - [n] 3\n",
		"- - - [s] \"txt\"\n",
		"- - - [f] 1.5\n",
		"<em>* FUNCTION [outer()] <br>* test",
		"* line [8]",
		"</em>\n",
		"- - LOCALS\n",
		"- - - [this] TABLE\n",
		"- - - [t] TABLE\n",
		"</error>",
	};
	EXPECT_EQ(pieces, expected);
}

TEST_F(squirrel_host_t, compile_error_makes_one_report)
{
	// The script never starts, so the report has no call stack, and run returns false from its
	// compile step.
	EXPECT_FALSE(run("local a = ;"));
	const std::vector<std::string> expected = {
		"<error>",
		"test line = (1) column = (12) : error expression expected\n",
		"</error>",
	};
	EXPECT_EQ(pieces, expected);
}

TEST_F(squirrel_host_t, suspended_machine_refuses_calls_until_woken)
{
	ASSERT_TRUE(run("function f() { return 1; }"));
	const char* src = "local got = suspend(\"paused\"); print(\"resumed with \" + got); return 7;";
	ASSERT_TRUE(SQ_SUCCEEDED(sq_compilebuffer(v, src, SQInteger(strlen(src)), "test", SQTrue)));
	// Read while the compiled closure is on the stack, which explains the "top - 1" at the end:
	// waking adds the result, and the pop takes result and closure.
	const SQInteger top = sq_gettop(v);
	sq_pushroottable(v);
	// Suspending counts as success, so the state has to be asked for to tell it from a script that
	// has ended.
	ASSERT_TRUE(SQ_SUCCEEDED(sq_call_budgeted(v, 1, SQFalse, SQTrue, BUDGET)));
	EXPECT_EQ(sq_getvmstate(v), SQ_VMSTATE_SUSPENDED);
	// every call fails without reaching the error handler
	pieces.clear();
	sq_pushroottable(v);
	sq_pushstring(v, "f", -1);
	sq_get(v, -2);
	sq_pushroottable(v);
	EXPECT_TRUE(SQ_FAILED(sq_call_budgeted(v, 1, SQFalse, SQTrue, BUDGET)));
	EXPECT_EQ(last_error(), "script took to long");
	EXPECT_TRUE(pieces.empty());
	sq_pop(v, 2);
	// woken, the script goes on from where it stopped
	sq_pushinteger(v, 5);
	// The 5 pushed above becomes the value of suspend() in the script, which prints it. The second
	// flag asks for the script's own result, 7, and the last one says that no error is to be
	// thrown into it.
	ASSERT_TRUE(SQ_SUCCEEDED(sq_wakeupvm(v, SQTrue, SQTrue, SQTrue, SQFalse)));
	EXPECT_EQ(sq_getvmstate(v), SQ_VMSTATE_IDLE);
	EXPECT_EQ(printed, "resumed with 5");
	SQInteger r = 0;
	sq_getinteger(v, -1, &r);
	EXPECT_EQ(r, 7);
	sq_pop(v, 2);
	EXPECT_EQ(sq_gettop(v), top - 1);
	EXPECT_TRUE(call("f"));
}

// --- string and math libraries ---

TEST_F(squirrel_host_t, format_builds_texts_and_refuses_hostile_formats)
{
	// Width 5 with two decimals turns 3.14159 into " 3.14", hence the two spaces after abc.
	EXPECT_EQ(eval("format(\"%d %s %5.2f\", 42, \"abc\", 3.14159)"), "42 abc  3.14");
	EXPECT_EQ(eval("format(\"%s %d 0x%02X%%\", \"x:\", 123, 10)"), "x: 123 0x0A%");
	EXPECT_EQ(eval("format(\"[%-4d|%04d|%c]\", 7, 7, 65)"), "[7   |0007|A]");
	EXPECT_EQ(eval("format(\"%.3s|%e\", \"abcdef\", 1)"), "abc|1.000000e+00");
	// In C, %n would write through an argument, %p takes a pointer, and * reads the width from an
	// argument, none of which the script's values can supply. Widths are limited by their digits:
	// 999 passes in the last case.
	EXPECT_EQ(eval("format(\"%n\", 1)"), "<error: invalid format>");
	EXPECT_EQ(eval("format(\"%p\", 1)"), "<error: invalid format>");
	EXPECT_EQ(eval("format(\"%*d\", 1, 2)"), "<error: invalid format>");
	EXPECT_EQ(eval("format(\"%1000000000d\", 1)"), "<error: width format too long>");
	EXPECT_EQ(eval("format(\"%.1000000000f\", 1.0)"), "<error: precision format too long>");
	EXPECT_EQ(eval("format(\"%d %d\", 1)"), "<error: not enough paramters for the given format string>");
	EXPECT_EQ(eval("format(\"%d\", \"x\")"), "<error: integer expected for the specified format>");
	EXPECT_EQ(eval("format(\"%s\", 1)"), "<error: string expected for the specified format>");
	EXPECT_EQ(eval("format(\"%\")"), "<error: not enough paramters for the given format string>");
	EXPECT_EQ(eval("format(\"%999d\", 1).len()"), "999");
}

TEST_F(squirrel_host_t, string_functions_strip_split_and_escape)
{
	EXPECT_EQ(eval("\"[\" + strip(\"  a b \\t\\n\") + \"]\""), "[a b]");
	EXPECT_EQ(eval("\"[\" + lstrip(\"  a \") + \"]\""), "[a ]");
	EXPECT_EQ(eval("\"[\" + rstrip(\"  a \") + \"]\""), "[  a]");
	EXPECT_EQ(eval("split(\"1.2-3;4/5\", \".-/;\").len()"), "5");
	EXPECT_EQ(eval("split(\"1.2-3;4/5\", \".-/;\")[4]"), "5");
	// empty pieces stay, except one after the last separator
	const char* splits[][2] = {
		{"split(\"a,b,,c\", \",\")", "4:a|b||c"},
		{"split(\",a\", \",\")", "2:|a"},
		{"split(\"a, b;;c\", \", ;\")", "5:a||b||c"},
		{"split(\"a,\", \",\")", "1:a"},
		{"split(\"a,,\", \",\")", "2:a|"},
		{"split(\"\", \",\")", "0:"},
	};
	for (const auto& c : splits) {
		// eval takes an expression, so the loop sits in a function called on the spot. The number
		// of pieces is put in front because no piece and one empty piece would otherwise both give
		// an empty text.
		const std::string joined = std::string("(function() { local p = ") + c[0] +
			"; local s = p.len() + \":\"; foreach (i, x in p) s += (i ? \"|\" : \"\") + x; return s; })()";
		EXPECT_EQ(eval(joined), c[1]) << c[0];
	}
	EXPECT_EQ(eval("split(\"a\", \"\")"), "<error: empty separators string>");
	// The input is a, a quote, b, a line break, the character 1 and a backslash. Quote and
	// backslash get a backslash before them; the line break comes out as \x0a, not as \n.
	EXPECT_EQ(eval("escape(\"a\\\"b\\n\\x01\\\\\")"), "a\\\"b\\x0a\\x01\\\\");
	EXPECT_EQ(eval("startswith(\"kolvarion\", \"kol\") && !startswith(\"k\", \"kol\")"), "true");
	EXPECT_EQ(eval("endswith(\"kolvarion\", \"ion\") && !endswith(\"n\", \"ion\")"), "true");
}

TEST_F(squirrel_host_t, regexp_matches_searches_and_captures)
{
	// match must cover the whole text: the same letters without the digits part fail in the next
	// case. The pattern's \d is escaped twice, for C++ and for the script string.
	EXPECT_EQ(eval("regexp(\"[a-z]+\\\\d*\").match(\"abc123\")"), "true");
	EXPECT_EQ(eval("regexp(\"[a-z]+\").match(\"abc123\")"), "false");
	EXPECT_EQ(eval("regexp(\"^(ab|cd)*$\").match(\"abcdab\")"), "true");
	EXPECT_EQ(eval("regexp(\"a{2,3}\").match(\"aaaa\")"), "false");
	EXPECT_EQ(eval("regexp(\"a{2,}b?\").match(\"aaaab\")"), "true");
	// end is one past the match: "Test" fills positions 4 to 7. Positions count from the start of
	// the text even when the search starts later, as the result 3 below shows.
	EXPECT_EQ(eval("(function() { local r = regexp(\"[a-zA-Z]+\").search(\"123 Test;\"); return r.begin + \",\" + r.end; })()"), "4,8");
	EXPECT_EQ(eval("regexp(\"x\").search(\"abc\")"), "null");
	EXPECT_EQ(eval("regexp(\"b\").search(\"abcb\", 2).begin"), "3");
	EXPECT_EQ(eval("regexp(\"\\\\bis\\\\b\").search(\"this is\").begin"), "5");
	// The whole match counts as one and (b) as the other; the (?:a) group is not counted.
	EXPECT_EQ(eval("regexp(\"(?:a)(b)\").subexpcount()"), "2");
	// A counted repetition whose body can match empty still meets its minimum
	// when the text is needed by what follows.
	EXPECT_EQ(eval("regexp(\"(a?){2}aa\").match(\"aa\")"), "true");
	EXPECT_EQ(eval("regexp(\"(a|b?){3,4}ab\").match(\"ab\")"), "true");
	EXPECT_EQ(eval("regexp(\"(a?){2}aaa\").match(\"aa\")"), "false");
	const char* capture =
		"(function() { local ex = regexp(@\"(\\d+) ([a-zA-Z]+)(\\p)\"); local s = \"stuff 123 Test;\"; local out = \"\";"
		" foreach (i, val in ex.capture(s)) out += \"[\" + s.slice(val.begin, val.end) + \"]\"; return out; })()";
	// Entry 0 is the whole match, followed by the groups in order, each cut out of the text by its
	// begin and end.
	EXPECT_EQ(eval(capture), "[123 Test;][123][Test][;]");
	EXPECT_EQ(eval("regexp(\"(a\")"), "<error: expected paren>");
	EXPECT_EQ(eval("regexp(\"a)\")"), "<error: unexpected ')'>");
	EXPECT_EQ(eval("regexp(\"*a\")"), "<error: nothing to repeat>");
	EXPECT_EQ(eval("regexp(\"[b-a]\")"), "<error: invalid range>");
	EXPECT_EQ(eval("regexp(\"a\").search(\"abc\", 9)"), "<error: invalid starting position>");
	// a pattern that backtracks exponentially fails instead of hanging
	EXPECT_EQ(eval("regexp(\"(a*)*b\").match(\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\")"), "<error: regexp too complex for this string>");
	// long subjects under simple repetitions need no deep recursion
	EXPECT_EQ(eval("(function() { local s = \"\"; for (local i = 0; i < 100; i++) s += format(\"%999s\", \"\");"
	               " return regexp(\".*z\").match(s + \"z\"); })()"), "true");
}

TEST_F(squirrel_host_t, math_library_gives_functions_and_constants)
{
	sq_pushroottable(v);
	// Called with the root table on top, as SetUp does for the string library.
	sqstd_register_mathlib(v);
	sq_pop(v, 1);
	EXPECT_EQ(eval("sqrt(16)"), "4");
	EXPECT_EQ(eval("abs(-3)"), "3");
	// a float far below the integer range has a large magnitude, not the lowest integer
	EXPECT_EQ(eval("abs(-1e30)"), "2147483647");
	EXPECT_EQ(eval("abs(-2.5)"), "2");
	EXPECT_EQ(eval("floor(2.7) + ceil(2.2)"), "5");
	EXPECT_EQ(eval("pow(2, 10)"), "1024");
	EXPECT_EQ(eval("PI > 3.14 && PI < 3.15"), "true");
	EXPECT_EQ(eval("(function() { srand(3); local a = rand(); srand(3); return a == rand() && a <= RAND_MAX; })()"), "true");
}

TEST_F(squirrel_host_t, files_load_only_as_the_host_names_them)
{
	// Must be a writable array, since mkstemp puts the chosen name in place of the Xs.
	char path[] = "/tmp/kol_sq_host_XXXXXX";
	const int fd = mkstemp(path);
	ASSERT_GE(fd, 0);
	// Starts with the UTF-8 byte order mark, which the loader has to skip for the script to
	// compile. The final zero is not written, hence the "- 1" below.
	const char src[] = "\xEF\xBB\xBFreturn x * 2;";
	ASSERT_EQ(write(fd, src, sizeof src - 1), ssize_t(sizeof src - 1));
	close(fd);
	ASSERT_TRUE(run("x <- 21;"));
	sq_pushroottable(v);
	// The root table pushed before is the script's "this", where it finds x: 21 * 2 = 42.
	// sqstd_loadfile further down leaves the compiled closure without running it.
	ASSERT_TRUE(SQ_SUCCEEDED(sqstd_dofile(v, path, SQTrue, SQTrue)));
	SQInteger r = 0;
	sq_getinteger(v, -1, &r);
	EXPECT_EQ(r, 42);
	sq_pop(v, 2);
	ASSERT_TRUE(SQ_SUCCEEDED(sqstd_loadfile(v, path, SQTrue)));
	EXPECT_EQ(sq_gettype(v, -1), OT_CLOSURE);
	sq_pop(v, 1);
	unlink(path);
	EXPECT_TRUE(SQ_FAILED(sqstd_loadfile(v, path, SQTrue)));
	EXPECT_EQ(last_error(), "cannot open the file");
	// A pipe in the script's place would wait for a writer for ever.
	ASSERT_EQ(mkfifo(path, 0600), 0);
	EXPECT_TRUE(SQ_FAILED(sqstd_loadfile(v, path, SQTrue)));
	EXPECT_EQ(last_error(), "cannot open the file");
	unlink(path);
	// no file access is offered to scripts
	EXPECT_EQ(eval("\"file\" in getroottable() || \"system\" in getroottable() || \"dofile\" in getroottable()"), "false");
}

} // namespace
