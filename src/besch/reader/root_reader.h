#ifndef BESCH_READER_ROOT_READER_H
#define BESCH_READER_ROOT_READER_H

#include "obj_reader.h"

// ROOT: the top node of a file; it frees itself once its children are registered.
class root_reader_t : public obj_reader_t
{
public:
	void register_obj(obj_besch_t*& slot) override;
	obj_type get_type() const override { return obj_root; }
	char const* get_type_name() const override { return "root"; }
};

#endif
