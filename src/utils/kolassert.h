#ifndef UTILS_KOLASSERT_H
#define UTILS_KOLASSERT_H

#include "../koltypes.h"

// Reports "path:line: failed assertion `cond'" on standard error and aborts.
// The path is the source file relative to src/, without its extension.
KOL_NORETURN void kol_assert_fail(char const* file, unsigned line, char const* condition);

// Always active: a broken precondition must never go on silently.
#define kol_assert(cond) \
	((cond) ? (void)0 : kol_assert_fail(__FILE__, __LINE__, #cond))

#endif
