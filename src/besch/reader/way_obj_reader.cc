#include "way_obj_reader.h"

#include "../../dings/wayobj.h"
#include "../../utils/log.h"
#include "../pakset_info.h"
#include "../way_obj_besch.h"
#include "node_version.h"

namespace {

char const* const who = "way_obj_reader_t::read_node()";

constexpr uint32 version_1_size = 20;

} // namespace

char const* way_obj_reader_t::check_node(pak_cursor_t data, obj_node_header_t const& node) const
{
	// Way objects test the low 15 bits only.
	static node_refusal_t const refusal = { who, "Invalid version %d", "is of an unknown way-object version",
		                                    "is too short for its way-object version" };
	uint16 const version = node.size >= 2 ? (uint16)(decode_uint16(data) & 0x7FFF) : 0;
	return refuse_by_layout(node.size, version, version == 1 ? version_1_size : 0, refusal);
}

obj_besch_t* way_obj_reader_t::read_node(pak_cursor_t& data, obj_node_header_t const&)
{
	way_obj_besch_t* const besch = new way_obj_besch_t();
	uint16 const version = decode_uint16(data) & 0x7FFF;
	besch->price = decode_uint32(data);
	besch->maintenance = decode_uint32(data);
	besch->topspeed = decode_sint32(data);
	besch->intro = decode_uint16(data);
	besch->retire = decode_uint16(data);
	besch->wtyp = decode_uint8(data);
	besch->own_wtyp = decode_uint8(data);
	if (besch->topspeed < 1) {
		// It caps the speed limit of the way below, which travel times divide by.
		program_log->warning(who, "speed limit %d is taken as 1 km/h", besch->topspeed);
		besch->topspeed = 1;
	}
	program_log->message(who, "version=%d price=%d maintenance=%d topspeed=%d wtype=%d styp=%d intro_year=%i", version,
	                     (int)besch->price, (int)besch->maintenance, (int)besch->topspeed, besch->wtyp, besch->own_wtyp,
	                     besch->intro / 12);
	return besch;
}

void way_obj_reader_t::register_obj(obj_besch_t*& slot)
{
	way_obj_besch_t* const besch = static_cast<way_obj_besch_t*>(slot);
	// Checksummed first: the registry frees a descriptor that this one
	// replaces, and with it the old name text keying the checksum.
	pakset_info_t::append_besch(besch);
	wayobj_t::register_besch(besch);
	slot = nullptr;
}

bool way_obj_reader_t::successfully_loaded() const
{
	return wayobj_t::alles_geladen();
}
