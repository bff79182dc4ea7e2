#ifndef BESCH_SPEZIAL_OBJ_TPL_H
#define BESCH_SPEZIAL_OBJ_TPL_H

#include <cstring>
#include <typeinfo>

#include "../utils/log.h"

/**
 * A role table: the address of each role's descriptor pointer with the
 * role's name, ended by an entry whose name is null.
 */
template<class T> struct spezial_obj_tpl
{
	T const** besch;
	char const* name;
};

// Puts the descriptor into the entry of its name (the later one wins);
// false when no role has that name.
template<class T> bool register_besch(spezial_obj_tpl<T> const* table, T const* besch)
{
	char const* const name = besch->get_name();
	for (; table->name; table++) {
		if (strcmp(table->name, name) == 0) {
			if (*table->besch) {
				program_log->message("register_besch()", "Notice: obj %s already defined", table->name);
			}
			*table->besch = besch;
			return true;
		}
	}
	return false;
}

// A role without descriptor makes the object data unusable: each missing
// one is named and the data refused, so the caller can stop cleanly.
template<class T> bool alles_geladen(spezial_obj_tpl<T> const* table)
{
	bool complete = true;
	for (; table->name; table++) {
		if (!*table->besch) {
			program_log->error("alles_geladen()", "%s-object %s not found.\n*** PLEASE INSTALL PROPER BASE FILE AND CHECK PATH ***",
			                   typeid(T).name(), table->name);
			complete = false;
		}
	}
	return complete;
}

#endif
