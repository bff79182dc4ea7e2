// Compiles script source into a function prototype in one pass.
#ifndef SQ_COMPILER_H
#define SQ_COMPILER_H

#include "sq_object.h"

#include <string>

struct sq_compile_result_t {
	sq_value_t proto;     // the compiled top level, on success
	std::string message;  // the error, on failure
	SQInteger line = 0;
	SQInteger column = 0;
};

// Compiles; constants and enums are read from and declared into the VM's
// const table. False on a compile error (see result).
bool sq_compile_source(SQVM* v, const char* src, SQInteger len, const char* sourcename, sq_compile_result_t& result);

#endif
