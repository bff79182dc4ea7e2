#ifndef CONVOIHANDLE_T_H
#define CONVOIHANDLE_T_H

#include "tpl/quickstone_tpl.h"

class convoi_t;

// The handle by which everything refers to a convoy.
typedef quickstone_tpl<convoi_t> convoihandle_t;

#endif
