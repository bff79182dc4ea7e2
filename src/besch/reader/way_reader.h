#ifndef BESCH_READER_WAY_READER_H
#define BESCH_READER_WAY_READER_H

#include "obj_reader.h"

// WAY: a way descriptor, versions 0 (no data) to 5, for the way builder.
class way_reader_t : public obj_reader_t
{
public:
	char const* check_node(pak_cursor_t data, obj_node_header_t const& node) const override;
	obj_besch_t* read_node(pak_cursor_t& data, obj_node_header_t const& node) override;
	void register_obj(obj_besch_t*& slot) override;
	bool successfully_loaded() const override;
	obj_type get_type() const override { return obj_way; }
	char const* get_type_name() const override { return "way"; }
};

#endif
