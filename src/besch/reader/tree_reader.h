#ifndef BESCH_READER_TREE_READER_H
#define BESCH_READER_TREE_READER_H

#include "obj_reader.h"

class baum_besch_t;

// TREE: a kind of tree, versions 0 to 2 (others read as 0); handed to the tree registry.
class tree_reader_t : public obj_reader_t
{
public:
	obj_besch_t* read_node(pak_cursor_t& data, obj_node_header_t const& node) override;
	char const* check_node(pak_cursor_t data, obj_node_header_t const& node) const override;
	void register_obj(obj_besch_t*& slot) override;
	bool successfully_loaded() const override;
	obj_type get_type() const override { return obj_tree; }
	char const* get_type_name() const override { return "tree"; }

private:
	static uint16 decode(pak_cursor_t& data, baum_besch_t& besch);
};

#endif
