/*
 * Declares the reader for way objects. read_node relies on check_node for version and size and
 * raises a speed limit below 1 to 1; register_obj hands the descriptor on and clears the slot.
 */
#ifndef BESCH_READER_WAY_OBJ_READER_H
#define BESCH_READER_WAY_OBJ_READER_H

#include "obj_reader.h"

// WYOB: a way-object descriptor (version 1), for the way objects.
class way_obj_reader_t : public obj_reader_t
{
public:
	char const* check_node(pak_cursor_t data, obj_node_header_t const& node) const override;
	obj_besch_t* read_node(pak_cursor_t& data, obj_node_header_t const& node) override;
	void register_obj(obj_besch_t*& slot) override;
	bool successfully_loaded() const override;
	obj_type get_type() const override { return obj_wayobj; }
	char const* get_type_name() const override { return "way-object"; }
};

#endif
