#ifndef BESCH_READER_GOOD_READER_H
#define BESCH_READER_GOOD_READER_H

#include "obj_reader.h"

class ware_besch_t;

// GOOD: a kind of freight, versions 0 to 3; handed to the goods registry and
// a target of references by name.
class good_reader_t : public obj_reader_t
{
public:
	obj_besch_t* read_node(pak_cursor_t& data, obj_node_header_t const& node) override;
	char const* check_node(pak_cursor_t data, obj_node_header_t const& node) const override;
	void register_obj(obj_besch_t*& slot) override;
	bool successfully_loaded() const override;
	obj_type get_type() const override { return obj_good; }
	char const* get_type_name() const override { return "good"; }

private:
	// Decodes the fields into besch; the version read (0 for the old layout).
	static uint16 decode(pak_cursor_t& data, ware_besch_t& besch);
};

#endif
