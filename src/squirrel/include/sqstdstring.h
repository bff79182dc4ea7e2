// The string library: format, strip, split, escape, startswith, endswith
// and regular expressions.
#ifndef SQSTDSTRING_H
#define SQSTDSTRING_H

#include "squirrel.h"

// Registers the functions and the regexp class into the table on top of the stack.
SQRESULT sqstd_register_stringlib(HSQUIRRELVM v);

// Formats like the script function format(): the format string at
// nformatstringidx, its arguments after it. The text lives in the VM's
// scratch buffer until its next use.
SQRESULT sqstd_format(HSQUIRRELVM v, SQInteger nformatstringidx, SQInteger* outlen, SQChar** output);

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

#endif
