/*
 * Decodes freight descriptors and hands them to the goods registry, the reference table and the
 * pakset checksum. One decoder serves both passes over a file: check_node runs it on a throwaway
 * descriptor while the whole file is checked, and read_node runs it again to build the real one,
 * so the two cannot disagree on a layout. Registration comes after the node's children have been
 * read.
 */
#include "good_reader.h"

#include "../../bauer/warenbauer.h"
#include "../../utils/log.h"
#include "../pakset_info.h"
#include "../ware_besch.h"
#include "node_version.h"

uint16 good_reader_t::decode(pak_cursor_t& data, ware_besch_t& besch)
{
	uint16 const word = decode_uint16(data);
	uint16 const version = node_version(word);
	switch (version) {
	// The category takes a whole word here and is cut to its low byte; version 3 stores a single
	// byte. A first word of 0x8002 means version 2, five words or 10 bytes in all.
	case 1:
	case 2:
		besch.value = decode_uint16(data);
		besch.catg = (uint8)decode_uint16(data);
		besch.speed_bonus = decode_uint16(data);
		if (version == 2) {
			besch.weight_per_unit = decode_uint16(data);
		}
		return version;
	case 3:
		besch.value = decode_uint16(data);
		besch.catg = decode_uint8(data);
		besch.speed_bonus = decode_uint16(data);
		besch.weight_per_unit = decode_uint16(data);
		besch.color = decode_uint8(data);
		return version;
	default:
		// The old layout, also for unknown versions: the word is the value.
		besch.value = word;
		besch.catg = (uint8)decode_uint16(data);
		return 0;
	}
}

char const* good_reader_t::check_node(pak_cursor_t data, obj_node_header_t const&) const
{
	ware_besch_t probe;
	decode(data, probe);
	// The cursor came by value, so the caller's position has not moved.
	return data.is_overrun() ? "is too short for a good" : nullptr;
}

obj_besch_t* good_reader_t::read_node(pak_cursor_t& data, obj_node_header_t const&)
{
	ware_besch_t* const besch = new ware_besch_t();
	uint16 const version = decode(data, *besch);
	program_log->message("good_reader_t::read_node()", "version=%d value=%d catg=%d bonus=%d", version, besch->value,
	                     besch->catg, besch->speed_bonus);
	return besch;
}

void good_reader_t::register_obj(obj_besch_t*& slot)
{
	ware_besch_t* const besch = static_cast<ware_besch_t*>(slot);
	warenbauer_t::register_besch(besch);
	program_log->message("good_reader_t::register_obj()", "loaded good '%s'", besch->get_name());
	add_xref_target(obj_good, besch->get_name(), besch);
	pakset_info_t::append_besch(besch);
}

bool good_reader_t::successfully_loaded() const
{
	return warenbauer_t::alles_geladen();
}
