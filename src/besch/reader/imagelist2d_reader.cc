/*
 * Reads a list of picture lists, holding its count to the number of child nodes, because the
 * loader sizes the child array by the node header.
 */
#include "imagelist2d_reader.h"

#include "../../utils/log.h"
#include "../bildliste2d_besch.h"

char const* imagelist2d_reader_t::check_node(pak_cursor_t, obj_node_header_t const& node) const
{
	return node.size < 2 ? "holds no count" : nullptr;
}

obj_besch_t* imagelist2d_reader_t::read_node(pak_cursor_t& data, obj_node_header_t const& node)
{
	bildliste2d_besch_t* const besch = new bildliste2d_besch_t();
	uint16 const count = decode_uint16(data);
	// Lists past the children would read past the child array.
	besch->anzahl = count <= node.children ? count : node.children;
	// A count of 5 with 3 children gives 3 and a warning; 2 with 4 children stays 2, silently.
	if (count != besch->anzahl) {
		program_log->warning("imagelist2d_reader_t::read_node()", "a list of %u lists has only %u children; %u are used",
		                     count, node.children, besch->anzahl);
	}
	program_log->message("imagelist2d_reader_t::read_node()", "count=%u", besch->anzahl);
	return besch;
}
