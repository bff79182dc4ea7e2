/*
 * Declares the reader that takes a bridge node through size check, decoding and registration.
 */
#ifndef BESCH_READER_BRIDGE_READER_H
#define BESCH_READER_BRIDGE_READER_H

#include "obj_reader.h"

// BRDG: a bridge descriptor, versions 0 to 8, for the bridge builder.
class bridge_reader_t : public obj_reader_t
{
public:
	// Takes the cursor by value, so that checking leaves the caller's reading position alone.
	char const* check_node(pak_cursor_t data, obj_node_header_t const& node) const override;
	obj_besch_t* read_node(pak_cursor_t& data, obj_node_header_t const& node) override;
	void register_obj(obj_besch_t*& slot) override;
	obj_type get_type() const override { return obj_bridge; }
	char const* get_type_name() const override { return "bridge"; }
};

#endif
