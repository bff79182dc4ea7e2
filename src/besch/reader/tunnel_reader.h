/*
 * Declares the tunnel reader: check_node refuses unknown versions and short nodes, read_node
 * decodes without further tests, and register_obj fills in values for a tunnel without a top speed
 * before handing it on.
 */
#ifndef BESCH_READER_TUNNEL_READER_H
#define BESCH_READER_TUNNEL_READER_H

#include "obj_reader.h"

// TUNL: a tunnel descriptor, versions 1 to 4, for the tunnel builder.
class tunnel_reader_t : public obj_reader_t
{
public:
	char const* check_node(pak_cursor_t data, obj_node_header_t const& node) const override;
	obj_besch_t* read_node(pak_cursor_t& data, obj_node_header_t const& node) override;
	void register_obj(obj_besch_t*& slot) override;
	obj_type get_type() const override { return obj_tunnel; }
	char const* get_type_name() const override { return "tunnel"; }
};

#endif
