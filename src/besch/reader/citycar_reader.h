#ifndef BESCH_READER_CITYCAR_READER_H
#define BESCH_READER_CITYCAR_READER_H

#include "obj_reader.h"

class stadtauto_besch_t;

// CCAR: a kind of city car, versions 0 to 2; handed to the city-car registry.
class citycar_reader_t : public obj_reader_t
{
public:
	obj_besch_t* read_node(pak_cursor_t& data, obj_node_header_t const& node) override;
	char const* check_node(pak_cursor_t data, obj_node_header_t const& node) const override;
	void register_obj(obj_besch_t*& slot) override;
	bool successfully_loaded() const override;
	obj_type get_type() const override { return obj_citycar; }
	char const* get_type_name() const override { return "citycar"; }

private:
	// The fields of the node's version; the version read (0 for the old layout).
	static uint16 decode(pak_cursor_t& data, stadtauto_besch_t& besch);
};

#endif
