#ifndef BESCH_READER_CROSSING_READER_H
#define BESCH_READER_CROSSING_READER_H

#include "../../tpl/vector_tpl.h"
#include "obj_reader.h"

class kreuzung_besch_t;

// CRSS: a level-crossing descriptor, for the crossing logic.
class crossing_reader_t : public obj_reader_t
{
public:
	char const* check_node(pak_cursor_t data, obj_node_header_t const& node) const override;
	obj_besch_t* read_node(pak_cursor_t& data, obj_node_header_t const& node) override;
	void register_obj(obj_besch_t*& slot) override;
	obj_type get_type() const override { return obj_crossing; }
	char const* get_type_name() const override { return "crossing"; }

	// Frees the descriptors that no crossing list took (a new object data
	// set, or a test).
	void free_unused();

private:
	// Descriptors of old data or of way types without crossings: they still
	// key their checksums by name, so they live as long as the checksums.
	vector_tpl<kreuzung_besch_t*> unused;
};

#endif
