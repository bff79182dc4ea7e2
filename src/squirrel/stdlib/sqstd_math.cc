// The mathematics library. rand() draws from a generator of its own, kept
// in the closures' free variable, so results never depend on the C library
// or on other machines.
#include "sqstdmath.h"

#include <cmath>
#include <cstdint>

namespace {

// Fills the table on top of the stack with the mathematical functions and constants. The
// one-argument functions come from a macro that reads slot 2 as a float, computes in double and
// pushes the narrowed result; the parameter masks given at registration have already turned away
// non-numbers, so the readers ignore failures. srand and rand are registered apart from the table,
// because both closures carry the same user data as a free variable and share one state through
// it.
const SQInteger RAND_LIMIT = 0x7FFF;

SQFloat arg_float(HSQUIRRELVM v, SQInteger idx)
{
	SQFloat f = 0;
	sq_getfloat(v, idx, &f);
	return f;
}

SQInteger push_float(HSQUIRRELVM v, double d)
{
	sq_pushfloat(v, SQFloat(d));
	return 1;
}

#define MATH_FN1(name, expr) \
	SQInteger math_##name(HSQUIRRELVM v) { const double x = arg_float(v, 2); return push_float(v, expr); }
MATH_FN1(sqrt, std::sqrt(x))
MATH_FN1(fabs, std::fabs(x))
MATH_FN1(sin, std::sin(x))
MATH_FN1(cos, std::cos(x))
MATH_FN1(asin, std::asin(x))
MATH_FN1(acos, std::acos(x))
MATH_FN1(log, std::log(x))
MATH_FN1(log10, std::log10(x))
MATH_FN1(tan, std::tan(x))
MATH_FN1(atan, std::atan(x))
MATH_FN1(floor, std::floor(x))
MATH_FN1(ceil, std::ceil(x))
MATH_FN1(exp, std::exp(x))
#undef MATH_FN1

SQInteger math_atan2(HSQUIRRELVM v) { return push_float(v, std::atan2(double(arg_float(v, 2)), double(arg_float(v, 3)))); }
SQInteger math_pow(HSQUIRRELVM v) { return push_float(v, std::pow(double(arg_float(v, 2)), double(arg_float(v, 3)))); }

SQInteger math_abs(HSQUIRRELVM v)
{
	SQInteger i = 0;
	// A float loses its sign before its fraction: -3.7 becomes 3.7 and then 3.
	if (sq_gettype(v, 2) == OT_FLOAT) {
		// the magnitude first, so a float below the integer range saturates upwards
		SQFloat f = 0;
		sq_getfloat(v, 2, &f);
		sq_pushfloat(v, std::fabs(f));
		sq_getinteger(v, -1, &i);
		sq_pop(v, 1);
	}
	else sq_getinteger(v, 2, &i);
	// the magnitude of the lowest integer wraps to itself
	sq_pushinteger(v, i < 0 ? SQInteger(0u - uint32_t(i)) : i);
	return 1;
}

// The generator's state: the user data that is the closures' free variable.
uint32_t* rand_state(HSQUIRRELVM v)
{
	SQUserPointer p = nullptr;
	// Free variables are pushed after the arguments, so the state is on top only until the
	// function pushes something of its own.
	sq_getuserdata(v, sq_gettop(v), &p, nullptr);
	return static_cast<uint32_t*>(p);
}

SQInteger math_srand(HSQUIRRELVM v)
{
	SQInteger seed = 0;
	sq_getinteger(v, 2, &seed);
	*rand_state(v) = uint32_t(seed);
	return 0;
}

SQInteger math_rand(HSQUIRRELVM v)
{
	uint32_t& s = *rand_state(v);
	// Unsigned arithmetic wraps modulo 2^32, which the generator relies on. From the initial state
	// 1 the next state is 1103527590, whose bits 16 to 30 give 16838 as the first result.
	s = s * 1103515245u + 12345u;
	// RAND_LIMIT is a bit mask here and RAND_MAX for scripts, so it must stay one less than a
	// power of two.
	sq_pushinteger(v, SQInteger((s >> 16) & uint32_t(RAND_LIMIT)));
	return 1;
}

struct reg_t {
	const char* name;
	SQFUNCTION fn;
	SQInteger nparams;
	const char* mask;
};

const reg_t math_funcs[] = {
	{"sqrt", math_sqrt, 2, ".n"},
	{"sin", math_sin, 2, ".n"},
	{"cos", math_cos, 2, ".n"},
	{"asin", math_asin, 2, ".n"},
	{"acos", math_acos, 2, ".n"},
	{"log", math_log, 2, ".n"},
	{"log10", math_log10, 2, ".n"},
	{"tan", math_tan, 2, ".n"},
	{"atan", math_atan, 2, ".n"},
	{"atan2", math_atan2, 3, ".nn"},
	{"pow", math_pow, 3, ".nn"},
	{"floor", math_floor, 2, ".n"},
	{"ceil", math_ceil, 2, ".n"},
	{"exp", math_exp, 2, ".n"},
	{"fabs", math_fabs, 2, ".n"},
	{"abs", math_abs, 2, ".n"},
	{nullptr, nullptr, 0, nullptr},
};

} // namespace

SQRESULT sqstd_register_mathlib(HSQUIRRELVM v)
{
	for (const reg_t* f = math_funcs; f->name; f++) {
		sq_pushstring(v, f->name, -1);
		sq_newclosure(v, f->fn, 0);
		sq_setparamscheck(v, f->nparams, f->mask);
		sq_setnativeclosurename(v, -1, f->name);
		sq_newslot(v, -3, SQFalse);
	}
	// srand and rand share one state
	*static_cast<uint32_t*>(sq_newuserdata(v, sizeof(uint32_t))) = 1;
	HSQOBJECT state;
	sq_getstackobj(v, -1, &state);
	// This reference keeps the user data alive after the pop, until the closures hold it;
	// sq_release below gives it back.
	sq_addref(v, &state);
	sq_pop(v, 1);
	const struct { const char* name; SQFUNCTION fn; SQInteger n; const char* mask; } rand_funcs[] = {
		{"srand", math_srand, 2, ".n"},
		{"rand", math_rand, 1, nullptr},
	};
	for (const auto& f : rand_funcs) {
		sq_pushstring(v, f.name, -1);
		sq_pushobject(v, state);
		// Takes the state off the stack as the closure's one free variable, so the table is again
		// at -3 for sq_newslot.
		sq_newclosure(v, f.fn, 1);
		sq_setparamscheck(v, f.n, f.mask);
		sq_setnativeclosurename(v, -1, f.name);
		sq_newslot(v, -3, SQFalse);
	}
	sq_release(v, &state);
	sq_pushstring(v, "RAND_MAX", -1);
	sq_pushinteger(v, RAND_LIMIT);
	sq_newslot(v, -3, SQFalse);
	sq_pushstring(v, "PI", -1);
	sq_pushfloat(v, SQFloat(3.14159265358979323846));
	sq_newslot(v, -3, SQFalse);
	return SQ_OK;
}
