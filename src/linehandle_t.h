#ifndef LINEHANDLE_T_H
#define LINEHANDLE_T_H

#include "tpl/quickstone_tpl.h"

class kolline_t;

// The handle by which everything refers to a line.
typedef quickstone_tpl<kolline_t> linehandle_t;

#endif
