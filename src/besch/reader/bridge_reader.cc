/*
 * Measures a bridge node against its version, decodes it into a new descriptor and hands that to
 * the bridge builder. check_node() works on its own copy of the cursor, and read_node() starts
 * again at the first word. read_node() does not test for an overrun itself, so it relies on the
 * check having come first.
 */
#include "bridge_reader.h"

#include "../../bauer/brueckenbauer.h"
#include "../../utils/log.h"
#include "../bruecke_besch.h"
#include "../pakset_info.h"
#include "node_version.h"

namespace {

char const* const who = "bridge_reader_t::read_node()";

// The data bytes of each version; 0 for versions that do not exist.
uint32 bridge_data_size(uint16 version)
{
	// Indexed by version and counted with the version word: version 5 takes 2+2+4+4+1+1+1+2+2 = 19
	// bytes. A field added to read_node() must be added here too.
	static uint8 const sizes[] = { 8, 10, 13, 14, 15, 19, 20, 22, 22 };
	return version < sizeof(sizes) ? sizes[version] : 0;
}

} // namespace

char const* bridge_reader_t::check_node(pak_cursor_t data, obj_node_header_t const& node) const
{
	static node_refusal_t const refusal = { who, "Invalid version %d", "is of an unknown bridge version",
		                                    "is too short for its bridge version" };
	uint16 const version = peek_node_version(data);
	return refuse_by_layout(node.size, version, bridge_data_size(version), refusal);
}

obj_besch_t* bridge_reader_t::read_node(pak_cursor_t& data, obj_node_header_t const&)
{
	bruecke_besch_t* const besch = new bruecke_besch_t();
	// Versions 0 and 1 keep this maintenance, and those below 5 keep the dates, which count months
	// as year * 12.
	besch->maintenance = 800;
	besch->intro = 1900 * 12;
	besch->retire = 2999 * 12;

	uint16 const first = decode_uint16(data);
	uint16 const version = node_version(first);
	if (version == 0) {
		// Version 0 has no version word: the word already read is the way type, and the next one
		// is skipped.
		besch->wtyp = (uint8)first;
		decode_uint16(data);
		besch->price = decode_uint32(data);
		besch->topspeed = 999;
	}
	else if (version == 1) {
		besch->wtyp = (uint8)decode_uint16(data);
		besch->topspeed = decode_uint16(data);
		besch->price = decode_uint32(data);
	}
	else {
		besch->topspeed = decode_uint16(data);
		besch->price = decode_uint32(data);
		besch->maintenance = decode_uint32(data);
		besch->wtyp = decode_uint8(data);
		if (version >= 3) {
			besch->pillars = decode_uint8(data);
		}
		if (version >= 4) {
			besch->max_length = decode_uint8(data);
		}
		if (version >= 5) {
			besch->intro = decode_uint16(data);
			besch->retire = decode_uint16(data);
		}
		// Version 6 has the season byte alone; from version 7 on it follows two other bytes.
		if (version == 6) {
			besch->number_seasons = decode_uint8(data);
		}
		if (version >= 7) {
			besch->pillars_asymmetric = decode_uint8(data) != 0;
			besch->max_height = decode_uint8(data);
			besch->number_seasons = decode_uint8(data);
		}
	}
	if (besch->pillars != 0 && besch->max_height == 0) {
		besch->max_height = 7;
	}
	besch->first_image_child = version < 8 ? 0 : 2;
	if (besch->topspeed < 1) {
		// Travel times divide by it.
		program_log->warning(who, "speed limit %u is taken as 1 km/h", besch->topspeed);
		besch->topspeed = 1;
	}
	program_log->message(who, "version=%d waytype=%d price=%d topspeed=%d,pillars=%i,max_length=%i", version,
	                     besch->wtyp, (int)besch->price, (int)besch->topspeed, besch->pillars, besch->max_length);
	return besch;
}

void bridge_reader_t::register_obj(obj_besch_t*& slot)
{
	bruecke_besch_t* const besch = static_cast<bruecke_besch_t*>(slot);
	// Checksummed first: the bridge builder frees a bridge that this one
	// replaces, and with it the old name text keying the checksum.
	pakset_info_t::append_besch(besch);
	brueckenbauer_t::register_besch(besch);
	// The builder may free the bridge when a later one replaces it, so no parent may keep the
	// pointer.
	slot = nullptr;
}
