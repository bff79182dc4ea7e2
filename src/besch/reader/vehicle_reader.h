#ifndef BESCH_READER_VEHICLE_READER_H
#define BESCH_READER_VEHICLE_READER_H

#include "obj_reader.h"

class vehikel_besch_t;

// VHCL: a vehicle, versions 0 to 10; handed to the vehicle builder and a
// target of references by name.
class vehicle_reader_t : public obj_reader_t
{
public:
	static constexpr uint16 max_version = 10;

	obj_besch_t* read_node(pak_cursor_t& data, obj_node_header_t const& node) override;
	char const* check_node(pak_cursor_t data, obj_node_header_t const& node) const override;
	void register_obj(obj_besch_t*& slot) override;
	bool successfully_loaded() const override;
	obj_type get_type() const override { return obj_vehicle; }
	char const* get_type_name() const override { return "vehicle"; }

private:
	// The fixed fields of the node's version, repaired for old layouts;
	// the version read. Leaves the cursor at the sound file's name, if any.
	static uint16 decode(pak_cursor_t& data, vehikel_besch_t& besch);

	// Old way-type numbers (versions 0 to 3) to the present ones.
	static void convert_old_waytype(vehikel_besch_t& besch);
};

#endif
