#ifndef HALTHANDLE_T_H
#define HALTHANDLE_T_H

#include "tpl/quickstone_tpl.h"

class haltestelle_t;

// The handle by which everything refers to a stop.
typedef quickstone_tpl<haltestelle_t> halthandle_t;

#endif
