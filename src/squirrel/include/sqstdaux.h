// The error handlers and the call-stack dump.
#ifndef SQSTDAUX_H
#define SQSTDAUX_H

#include "squirrel.h"

// Installs the runtime and compiler error handlers; both write through the
// VM's error function, each report framed by "<error>" and "</error>".
void sqstd_seterrorhandlers(HSQUIRRELVM v);
// Writes the call stack, each level followed by its locals.
void sqstd_printcallstack(HSQUIRRELVM v);

#endif
