#ifndef BESCH_READER_XREF_READER_H
#define BESCH_READER_XREF_READER_H

#include "obj_reader.h"

// XREF: a reference by type and name, queued until all files are read.
class xref_reader_t : public obj_reader_t
{
public:
	static constexpr uint32 fixed_size = 5;  // type code and fatal flag before the name

	obj_besch_t* read_node(pak_cursor_t& data, obj_node_header_t const& node) override;
	char const* check_node(pak_cursor_t data, obj_node_header_t const& node) const override;
	void register_obj(obj_besch_t*& slot) override;
	obj_type get_type() const override { return obj_xref; }
	char const* get_type_name() const override { return "reference"; }
};

#endif
