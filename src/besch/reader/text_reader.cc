/*
 * Checks that a text node ends in a zero byte and copies it whole into the memory behind its
 * descriptor.
 */
#include "text_reader.h"

#include "../text_besch.h"

char const* text_reader_t::check_node(pak_cursor_t data, obj_node_header_t const& node) const
{
	uint8 const* const bytes = data.peek(node.size);
	if (node.size == 0 || !bytes || bytes[node.size - 1] != 0) {
		return "holds a text without its closing zero byte";
	}
	return nullptr;
}

obj_besch_t* text_reader_t::read_node(pak_cursor_t& data, obj_node_header_t const& node)
{
	text_besch_t* const besch = new(node.size) text_besch_t();
	// besch + 1 is the first byte behind the record.
	data.read(besch + 1, node.size);
	return besch;
}
