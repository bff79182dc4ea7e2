#ifndef HALTHANDLE_T_H
#define HALTHANDLE_T_H

#include "tpl/quickstone_tpl.h"
#include "tpl/vector_tpl.h"

class haltestelle_t;

// The handle by which everything refers to a stop.
typedef quickstone_tpl<haltestelle_t> halthandle_t;

// Whether h names one of the stops marked in gone, a flag by stop id (the
// stops going at once); id 0, no stop, is never marked.
inline bool is_gone_halt(vector_tpl<bool> const& gone, halthandle_t const& h)
{
	uint16 const id = h.get_id();
	return id != 0 && id < gone.get_count() && gone[id];
}

#endif
