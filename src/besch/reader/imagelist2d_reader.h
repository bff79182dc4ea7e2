#ifndef BESCH_READER_IMAGELIST2D_READER_H
#define BESCH_READER_IMAGELIST2D_READER_H

#include "obj_reader.h"

// IMG2: a list of picture lists; the data is the count, the children the lists.
class imagelist2d_reader_t : public obj_reader_t
{
public:
	obj_besch_t* read_node(pak_cursor_t& data, obj_node_header_t const& node) override;
	char const* check_node(pak_cursor_t data, obj_node_header_t const& node) const override;
	obj_type get_type() const override { return obj_imagelist2d; }
	char const* get_type_name() const override { return "imagelist2d"; }
};

#endif
