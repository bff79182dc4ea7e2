// The mathematics library.
#ifndef SQSTDMATH_H
#define SQSTDMATH_H

#include "squirrel.h"

// Registers the functions and constants into the table on top of the stack.
SQRESULT sqstd_register_mathlib(HSQUIRRELVM v);

#endif
