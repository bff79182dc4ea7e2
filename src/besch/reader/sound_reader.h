#ifndef BESCH_READER_SOUND_READER_H
#define BESCH_READER_SOUND_READER_H

#include "obj_reader.h"

// SOUN: a sound file that may provide a system sound; registered through
// sound_besch_t and freed at once.
class sound_reader_t : public obj_reader_t
{
public:
	obj_besch_t* read_node(pak_cursor_t& data, obj_node_header_t const& node) override;
	char const* check_node(pak_cursor_t data, obj_node_header_t const& node) const override;
	void register_obj(obj_besch_t*& slot) override;
	obj_type get_type() const override { return obj_sound; }
	char const* get_type_name() const override { return "sound"; }
};

#endif
