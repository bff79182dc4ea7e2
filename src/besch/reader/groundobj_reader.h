#ifndef BESCH_READER_GROUNDOBJ_READER_H
#define BESCH_READER_GROUNDOBJ_READER_H

#include "obj_reader.h"

class groundobj_besch_t;

// GOBJ: a kind of ground object (version 1); one that moves goes to the
// moving objects, one that stands still to the ground objects.
class groundobj_reader_t : public obj_reader_t
{
public:
	obj_besch_t* read_node(pak_cursor_t& data, obj_node_header_t const& node) override;
	char const* check_node(pak_cursor_t data, obj_node_header_t const& node) const override;
	void register_obj(obj_besch_t*& slot) override;
	bool successfully_loaded() const override;
	obj_type get_type() const override { return obj_groundobj; }
	char const* get_type_name() const override { return "groundobj"; }

private:
	static uint16 decode(pak_cursor_t& data, groundobj_besch_t& besch);
};

#endif
