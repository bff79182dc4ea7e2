// Error handlers and the call-stack dump. Every piece of output is one call
// of the VM's error function, marked up for the host's error window.
#include "sqstdaux.h"

namespace {

// Turns a VM error into text for the host. sqstd_seterrorhandlers installs the two handlers: a
// runtime error prints its message and then the call stack, a compile error only its position and
// description. The dump walks the frames and leaves each local on top of the VM stack for
// print_local, which formats simple values itself and takes a fixed line from the type for the
// others. The handlers and the dump each fetch the error function themselves and print nothing
// when none is set.
const char* local_piece(SQObjectType t)
{
	switch (t) {
		case OT_NULL: return "- - - [%s] NULL\n";
		case OT_TABLE: return "- - - [%s] TABLE\n";
		case OT_ARRAY: return "- - - [%s] ARRAY\n";
		case OT_CLOSURE: return "- - - [%s] CLOSURE\n";
		case OT_NATIVECLOSURE: return "- - - [%s] NATIVECLOSURE\n";
		case OT_GENERATOR: return "- - - [%s] GENERATOR\n";
		case OT_USERDATA: return "- - - [%s] USERDATA\n";
		case OT_USERPOINTER: return "- - - [%s] USERPOINTER\n";
		case OT_THREAD: return "- - - [%s] THREAD\n";
		case OT_CLASS: return "- - - [%s] CLASS\n";
		case OT_INSTANCE: return "- - - [%s] INSTANCE\n";
		case OT_WEAKREF: return "- - - [%s] WEAKREF\n";
		default: return nullptr;
	}
}

// The local on top of the stack, by its type.
void print_local(HSQUIRRELVM v, SQPRINTFUNCTION pf, const SQChar* name)
{
	const SQObjectType t = sq_gettype(v, -1);
	switch (t) {
		case OT_INTEGER: {
			SQInteger i = 0;
			sq_getinteger(v, -1, &i);
			pf(v, "- - - [%s] %d\n", name, int(i));
			return;
		}
		case OT_FLOAT: {
			SQFloat f = 0;
			sq_getfloat(v, -1, &f);
			pf(v, "- - - [%s] %.14g\n", name, double(f));
			return;
		}
		case OT_BOOL: {
			SQBool b = SQFalse;
			sq_getbool(v, -1, &b);
			pf(v, "- - - [%s] %s\n", name, b ? "true" : "false");
			return;
		}
		case OT_STRING: {
			const SQChar* s = "";
			sq_getstring(v, -1, &s);
			pf(v, "- - - [%s] \"%s\"\n", name, s);
			return;
		}
		default: {
			const char* piece = local_piece(t);
			// The piece is itself the format string, so its one %s must stay the only conversion
			// in it. A type without a piece is left out of the dump.
			if (piece) pf(v, piece, name);
			return;
		}
	}
}

SQInteger runtime_error_handler(HSQUIRRELVM v)
{
	SQPRINTFUNCTION pf = sq_geterrorfunc(v);
	if (!pf) return 0;
	pf(v, "<error>");
	if (sq_gettop(v) >= 1) {
		const SQChar* msg = nullptr;
		// Slot 1 holds this and slot 2 the error value; a thrown value that is not a string is
		// reported as unknown.
		if (sq_gettop(v) >= 2 && SQ_SUCCEEDED(sq_getstring(v, 2, &msg))) pf(v, "\n<st>Error: [%s]</st>\n", msg);
		else pf(v, "\n<st>Error: [unknown]</st>\n");
		sqstd_printcallstack(v);
	}
	pf(v, "</error>");
	return 0;
}

void compiler_error_handler(HSQUIRRELVM v, const SQChar* desc, const SQChar* source, SQInteger line, SQInteger column)
{
	SQPRINTFUNCTION pf = sq_geterrorfunc(v);
	if (!pf) return;
	pf(v, "<error>");
	pf(v, "%s line = (%d) column = (%d) : error %s\n", source, int(line), int(column), desc);
	pf(v, "</error>");
}

} // namespace

void sqstd_printcallstack(HSQUIRRELVM v)
{
	SQPRINTFUNCTION pf = sq_geterrorfunc(v);
	if (!pf) return;
	pf(v, "\nCALLSTACK\n");
	SQStackInfos si;
	// Level 0 is the running function, during an error the handler itself, so the walk starts at
	// its caller and ends at the first level that sq_stackinfos refuses.
	for (SQInteger level = 1; SQ_SUCCEEDED(sq_stackinfos(v, level, &si)); level++) {
		pf(v, "<em>* FUNCTION [%s()] <br>* %s", si.funcname ? si.funcname : "unknown", si.source ? si.source : "unknown");
		if (si.line > 0) pf(v, "* line [%d]", int(si.line));
		pf(v, "</em>\n");
		pf(v, "- - LOCALS\n");
		for (SQUnsignedInteger i = 0;; i++) {
			const SQChar* name = sq_getlocal(v, SQUnsignedInteger(level), i);
			if (!name) break;
			print_local(v, pf, name);
			// sq_getlocal pushed the value besides returning its name; without this pop the stack
			// would grow by one slot per local.
			sq_pop(v, 1);
		}
	}
}

void sqstd_seterrorhandlers(HSQUIRRELVM v)
{
	sq_setcompilererrorhandler(v, compiler_error_handler);
	sq_newclosure(v, runtime_error_handler, 0);
	sq_setnativeclosurename(v, -1, "errorhandler");
	sq_seterrorhandler(v);
}
