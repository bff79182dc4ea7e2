// Arbitrary bytes as script source: the compiler, and the virtual machine on
// what compiles, under the host's operations budget, must never crash, hang
// or touch memory they do not own.
#include <cstddef>
#include <cstdint>

#include "squirrel.h"
#include "sqstdlib.h"

namespace {

void quiet(HSQUIRRELVM, SQChar const*, ...)
{
}

void quiet_compiler(HSQUIRRELVM, SQChar const*, SQChar const*, SQInteger, SQInteger)
{
}

SQInteger const BUDGET = 20000;

// Calls every function that the script left in the root table, as the host
// calls a script's callbacks.
void call_root_functions(HSQUIRRELVM v)
{
	sq_pushroottable(v);
	sq_pushnull(v);
	for (int n = 0; n < 16 && SQ_SUCCEEDED(sq_next(v, -2)); n++) {
		if (sq_gettype(v, -1) == OT_CLOSURE) {
			sq_pushroottable(v);
			sq_call_budgeted(v, 1, SQFalse, SQTrue, BUDGET);
		}
		sq_pop(v, 2);
	}
	sq_pop(v, 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
	HSQUIRRELVM const v = sq_open(1024);
	sqstd_seterrorhandlers(v);
	sq_setprintfunc(v, quiet, quiet);
	sq_setcompilererrorhandler(v, quiet_compiler);
	sq_pushroottable(v);
	sqstd_register_stringlib(v);
	sqstd_register_mathlib(v);
	sq_pop(v, 1);
	if (SQ_SUCCEEDED(sq_compilebuffer(v, reinterpret_cast<SQChar const*>(data), (SQInteger)size, "fuzz", SQTrue))) {
		sq_pushroottable(v);
		sq_call_budgeted(v, 1, SQFalse, SQTrue, BUDGET);
		sq_pop(v, 1);
		call_root_functions(v);
	}
	sq_close(v);
	return 0;
}
