#include "tunnel_reader.h"

#include <cstring>

#include "../../bauer/tunnelbauer.h"
#include "../../utils/log.h"
#include "../pakset_info.h"
#include "../tunnel_besch.h"
#include "node_version.h"

namespace {

char const* const who = "tunnel_reader_t::read_node()";

// The data bytes of each version; 0 for versions that do not exist.
uint32 tunnel_data_size(uint16 version)
{
	return version >= 1 && version <= 4 ? 18u + version : 0;
}

} // namespace

char const* tunnel_reader_t::check_node(pak_cursor_t data, obj_node_header_t const& node) const
{
	static node_refusal_t const refusal = { who, "illegal version %d", "is of an unknown tunnel version",
		                                    "is too short for its tunnel version" };
	uint16 const version = peek_node_version(data);
	return refuse_by_layout(node.size, version, tunnel_data_size(version), refusal);
}

obj_besch_t* tunnel_reader_t::read_node(pak_cursor_t& data, obj_node_header_t const&)
{
	tunnel_besch_t* const besch = new tunnel_besch_t();
	uint16 const version = node_version(decode_uint16(data));
	besch->topspeed = decode_uint32(data);
	besch->price = decode_uint32(data);
	besch->maintenance = decode_uint32(data);
	besch->wtyp = decode_uint8(data);
	besch->intro = decode_uint16(data);
	besch->retire = decode_uint16(data);
	if (version >= 2) {
		besch->number_seasons = decode_uint8(data);
	}
	if (version >= 3) {
		besch->has_way = decode_uint8(data);
	}
	if (version >= 4) {
		besch->broad_portals = decode_uint8(data);
	}
	program_log->message(who, "version=%d waytype=%d price=%d topspeed=%d, intro_year=%d", version, besch->wtyp,
	                     (int)besch->price, (int)besch->topspeed, besch->intro / 12);
	return besch;
}

void tunnel_reader_t::register_obj(obj_besch_t*& slot)
{
	tunnel_besch_t* const besch = static_cast<tunnel_besch_t*>(slot);
	if (besch->topspeed == 0) {
		// Old data without fields.
		bool const road = !strcmp(besch->get_name(), "RoadTunnel");
		besch->wtyp = road ? road_wt : track_wt;
		besch->topspeed = road ? 120 : 280;
		besch->maintenance = 500;
		besch->price = 200000;
		besch->intro = 1900 * 12;
		besch->retire = 2999 * 12;
	}
	if (besch->get_topspeed() < 1) {
		// Beyond the signed range: travel times divide by it.
		program_log->warning(who, "speed limit %u is taken as 1 km/h", besch->topspeed);
		besch->topspeed = 1;
	}
	program_log->message("tunnel_reader_t::register_obj", "Loaded '%s'", besch->get_name());
	// Checksummed first: the tunnel builder frees a tunnel that this one
	// replaces, and with it the old name text keying the checksum.
	pakset_info_t::append_besch(besch);
	tunnelbauer_t::register_besch(besch);
	slot = nullptr;
}
