// The built-in global functions and the default delegates of the types.
#ifndef SQ_BASELIB_H
#define SQ_BASELIB_H

#include "sq_vm.h"


void sq_register_base_functions(SQVM* v);
void sq_make_default_delegates(SQVM* v);
// Reads the call-stack entry of a level (0 = innermost frame).
bool sq_frame_infos(SQVM* v, SQInteger level, SQStackInfos* si);

#endif
