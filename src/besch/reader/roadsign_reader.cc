/*
 * Decodes road-sign nodes of versions 1 to 3 and hands the descriptors to the road-sign registry.
 * check_node compares the node size with the layout of its version before anything is built, so
 * read_node can decode without testing for overrun. The size table and the decoding sequence
 * therefore have to change together.
 */
#include "roadsign_reader.h"

#include "../../dings/roadsign.h"
#include "../../utils/log.h"
#include "../pakset_info.h"
#include "../roadsign_besch.h"
#include "node_version.h"

namespace {

char const* const who = "roadsign_reader_t::read_node()";

// The data bytes of each version; 0 for versions that do not exist.
uint32 roadsign_data_size(uint16 version)
{
	// Version 1 is the version word, speed and flags: 2 + 2 + 1 = 5. Version 2 adds a 4-byte
	// price, making 9; version 3 adds a way type and two dates, 1 + 2 + 2, making 14.
	static uint8 const sizes[] = { 0, 5, 9, 14 };
	return version < sizeof(sizes) ? sizes[version] : 0;
}

} // namespace

char const* roadsign_reader_t::check_node(pak_cursor_t data, obj_node_header_t const& node) const
{
	static node_refusal_t const refusal = { who, "version 0 not supported. File corrupt?",
		                                    "is of an unknown road-sign version",
		                                    "is too short for its road-sign version" };
	uint16 const version = peek_node_version(data);
	return refuse_by_layout(node.size, version, roadsign_data_size(version), refusal);
}

obj_besch_t* roadsign_reader_t::read_node(pak_cursor_t& data, obj_node_header_t const&)
{
	roadsign_besch_t* const besch = new roadsign_besch_t();
	uint16 const version = node_version(decode_uint16(data));
	// Scaled in 32 bits, as the product outgrows 16: 50 becomes 640. From 5120 up the result would
	// be 65536 or more, so it is capped instead of wrapping to a low speed.
	uint32 const min_speed = (uint32)decode_uint16(data) * 1024 / 80;
	besch->min_speed = (uint16)(min_speed > 0xFFFF ? 0xFFFF : min_speed);
	besch->price = version >= 2 ? decode_uint32(data) : 50000;
	besch->flags = decode_uint8(data);
	besch->wtyp = road_wt;
	// Dates count months, with January as 0: 1900 * 12 = 22800 is logged as month 1 of 1900.
	// Versions below 3 keep these defaults.
	besch->intro = 1900 * 12;
	besch->retire = 2999 * 12;
	if (version >= 3) {
		besch->wtyp = decode_uint8(data);
		besch->intro = decode_uint16(data);
		besch->retire = decode_uint16(data);
	}
	program_log->message(who, "min_speed=%i, cost=%i, flags=%x, wtyp=%i, intro=%i%i, retire=%i,%i", besch->min_speed,
	                     (int)(besch->price / 100), besch->flags, besch->wtyp, besch->intro % 12 + 1, besch->intro / 12,
	                     besch->retire % 12 + 1, besch->retire / 12);
	return besch;
}

void roadsign_reader_t::register_obj(obj_besch_t*& slot)
{
	roadsign_besch_t* const besch = static_cast<roadsign_besch_t*>(slot);
	// Checksummed first: the registry frees a descriptor that this one
	// replaces, and with it the old name text keying the checksum.
	pakset_info_t::append_besch(besch);
	roadsign_t::register_besch(besch);
	// The registry may free this descriptor when a later one replaces it, so the parent must not
	// go on pointing to it.
	slot = nullptr;
}

bool roadsign_reader_t::successfully_loaded() const
{
	return roadsign_t::alles_geladen();
}
