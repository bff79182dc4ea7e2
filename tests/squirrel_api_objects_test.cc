// The interpreter's C API for objects seen from a host: release hooks,
// classes and instances, delegates, arrays, slots, closures and the debug
// hook, each against what the API reference says of it.
#include <gtest/gtest.h>

#include "squirrel.h"

#include <cstring>
#include <string>

namespace {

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

SQInteger error_handler(HSQUIRRELVM v)
{
	const SQChar* s = nullptr;
	if (SQ_SUCCEEDED(sq_getstring(v, 2, &s))) errors += s;
	return 0;
}

class squirrel_objects_t : public ::testing::Test {
protected:
	HSQUIRRELVM v = nullptr;
	void SetUp() override
	{
		printed.clear();
		errors.clear();
		v = sq_open(1024);
		sq_setprintfunc(v, print_fn, print_fn);
		sq_newclosure(v, error_handler, 0);
		sq_seterrorhandler(v);
	}
	void TearDown() override
	{
		if (v) sq_close(v);
	}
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
		ASSERT_TRUE(SQ_SUCCEEDED(sq_get(v, -2))) << name;
		sq_remove(v, -2);
	}
};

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
	static int data = 0;
	for (const char* name : {"a", "b"}) {
		push_global(name);
		sq_setinstanceup(v, -1, &data);
		sq_setreleasehook(v, -1, collecting_hook);
		sq_pop(v, 1);
	}
	ASSERT_TRUE(run("a = null; b = null;"));
	EXPECT_EQ(hook_runs, 2);
	sq_collectgarbage(v);
	EXPECT_EQ(hook_runs, 3);
	sq_close(v);
	v = nullptr;
	EXPECT_EQ(hook_runs, 3);
}

} // namespace
