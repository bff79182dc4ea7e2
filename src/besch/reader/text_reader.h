/*
 * Declares the reader for text nodes, whose read_node copies node.size bytes without looking at
 * them and so depends on check_node for the closing zero.
 */
#ifndef BESCH_READER_TEXT_READER_H
#define BESCH_READER_TEXT_READER_H

#include "obj_reader.h"

// TEXT: a zero-terminated text kept unchanged behind the record.
class text_reader_t : public obj_reader_t
{
public:
	obj_besch_t* read_node(pak_cursor_t& data, obj_node_header_t const& node) override;
	char const* check_node(pak_cursor_t data, obj_node_header_t const& node) const override;
	obj_type get_type() const override { return obj_text; }
	char const* get_type_name() const override { return "text"; }
};

#endif
