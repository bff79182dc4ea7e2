#ifndef BESCH_OBJ_BESCH_STD_NAME_H
#define BESCH_OBJ_BESCH_STD_NAME_H

#include "obj_besch.h"

/**
 * Base of every named descriptor: child 0 is the TEXT node of the name,
 * child 1 the TEXT node of the copyright.
 */
class obj_besch_std_name_t : public obj_besch_t
{
public:
	// The name; "" when the node has no name text, so callers never meet null.
	char const* get_name() const;

	// The copyright text; null when there is none or it is empty.
	char const* get_copyright() const;
};

#endif
