#ifndef BESCH_READER_GROUND_READER_H
#define BESCH_READER_GROUND_READER_H

#include "obj_reader.h"

// GRND: a ground texture, read raw; it fills one of the eleven slots of
// grund_besch_t or is dropped.
class ground_reader_t : public obj_reader_t
{
public:
	void register_obj(obj_besch_t*& slot) override;
	bool successfully_loaded() const override;
	obj_type get_type() const override { return obj_ground; }
	char const* get_type_name() const override { return "ground"; }
};

#endif
