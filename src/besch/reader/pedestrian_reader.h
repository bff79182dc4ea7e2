#ifndef BESCH_READER_PEDESTRIAN_READER_H
#define BESCH_READER_PEDESTRIAN_READER_H

#include "obj_reader.h"

// PASS: a kind of pedestrian (version 0 only); handed to the pedestrian registry.
class pedestrian_reader_t : public obj_reader_t
{
public:
	obj_besch_t* read_node(pak_cursor_t& data, obj_node_header_t const& node) override;
	char const* check_node(pak_cursor_t data, obj_node_header_t const& node) const override;
	void register_obj(obj_besch_t*& slot) override;
	bool successfully_loaded() const override;
	obj_type get_type() const override { return obj_pedestrian; }
	char const* get_type_name() const override { return "pedestrian"; }
};

#endif
