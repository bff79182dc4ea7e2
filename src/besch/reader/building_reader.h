#ifndef BESCH_READER_BUILDING_READER_H
#define BESCH_READER_BUILDING_READER_H

#include "obj_reader.h"

class haus_besch_t;

// BUIL: a building of any kind, with its tiles; old data is repaired at
// registration and the record goes to the building builder.
class building_reader_t : public obj_reader_t
{
public:
	obj_besch_t* read_node(pak_cursor_t& data, obj_node_header_t const& node) override;
	void register_obj(obj_besch_t*& slot) override;
	bool successfully_loaded() const override;
	obj_type get_type() const override { return obj_building; }
	char const* get_type_name() const override { return "building"; }

	// The repairs of old stops, depots and station kinds, and of illegal
	// layout counts; false when the record lacks tiles and must be refused.
	static bool repair(haus_besch_t* besch);
};

// TILE: one tile of a building; it stays a child of its building.
class tile_reader_t : public obj_reader_t
{
public:
	obj_besch_t* read_node(pak_cursor_t& data, obj_node_header_t const& node) override;
	obj_type get_type() const override { return obj_tile; }
	char const* get_type_name() const override { return "tile"; }
};

#endif
