// Loading script files the host names (scripts get no file access of their own).
#ifndef SQSTDIO_H
#define SQSTDIO_H

#include "squirrel.h"

// Compiles the file and pushes the closure.
SQRESULT sqstd_loadfile(HSQUIRRELVM v, const SQChar* filename, SQBool printerror);
// Loads the file and runs it with the value on top of the stack as this,
// which stays; pushes the result when asked.
SQRESULT sqstd_dofile(HSQUIRRELVM v, const SQChar* filename, SQBool retval, SQBool printerror);

#endif
