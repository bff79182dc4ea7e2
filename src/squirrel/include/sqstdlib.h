// The standard libraries a host may register in a virtual machine: string
// functions and regular expressions, mathematics, the error handlers with
// their marked-up output, and loading script files the host names.
#ifndef SQSTDLIB_H
#define SQSTDLIB_H

#include "squirrel.h"

// Registers the functions into the table on top of the stack.
SQRESULT sqstd_register_stringlib(HSQUIRRELVM v);
SQRESULT sqstd_register_mathlib(HSQUIRRELVM v);

// Formats like the script function format(): the format string at
// nformatstringidx, its arguments after it. The text lives in the VM's
// scratch buffer until its next use.
SQRESULT sqstd_format(HSQUIRRELVM v, SQInteger nformatstringidx, SQInteger* outlen, SQChar** output);

// Regular expressions of the string library.
struct SQRex;
struct SQRexMatch {
	const SQChar* begin;
	SQInteger len;
};
SQRex* sqstd_rex_compile(const SQChar* pattern, const SQChar** error);
void sqstd_rex_free(SQRex* exp);
SQBool sqstd_rex_match(SQRex* exp, const SQChar* text);
SQBool sqstd_rex_search(SQRex* exp, const SQChar* text, const SQChar** out_begin, const SQChar** out_end);
SQBool sqstd_rex_searchrange(SQRex* exp, const SQChar* text_begin, const SQChar* text_end, const SQChar** out_begin, const SQChar** out_end);
SQInteger sqstd_rex_getsubexpcount(SQRex* exp);
SQBool sqstd_rex_getsubexp(SQRex* exp, SQInteger n, SQRexMatch* subexp);

// Installs the runtime and compiler error handlers; both write through the
// VM's error function, each report framed by "<error>" and "</error>".
void sqstd_seterrorhandlers(HSQUIRRELVM v);
// Writes the call stack, each level followed by its locals.
void sqstd_printcallstack(HSQUIRRELVM v);

// Compiles the file the host names and pushes the closure.
SQRESULT sqstd_loadfile(HSQUIRRELVM v, const SQChar* filename, SQBool printerror);
// Loads the file and runs it with the value on top of the stack as this,
// which stays; pushes the result when asked.
SQRESULT sqstd_dofile(HSQUIRRELVM v, const SQChar* filename, SQBool retval, SQBool printerror);

#endif
