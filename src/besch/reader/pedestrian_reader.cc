/*
 * Turns a node's leading 16-bit word into a pedestrian descriptor, then adds that descriptor to
 * the pak set checksum and the pedestrian registry.
 */
#include "pedestrian_reader.h"

#include "../../utils/log.h"
#include "../../vehicle/fussgaenger.h"
#include "../fussgaenger_besch.h"
#include "../pakset_info.h"
#include "node_version.h"

char const* pedestrian_reader_t::check_node(pak_cursor_t data, obj_node_header_t const&) const
{
	// Decoded only to test the length; data is a copy, so the caller's cursor stays put, and
	// longer data pass.
	decode_uint16(data);
	return data.is_overrun() ? "is too short for a pedestrian" : nullptr;
}

obj_besch_t* pedestrian_reader_t::read_node(pak_cursor_t& data, obj_node_header_t const&)
{
	fussgaenger_besch_t* const besch = new fussgaenger_besch_t();
	uint16 const word = decode_uint16(data);
	uint16 const version = node_version(word);
	// With the top bit clear the word is itself the weight: 0x0064 gives 100, and 32767 is the
	// largest possible. Otherwise gewichtung keeps its value from construction.
	if (!(word & 0x8000)) {
		besch->gewichtung = word;
	}
	program_log->message("pedestrian_reader_t::read_node()", "version=%i, weight=%i", version, besch->gewichtung);
	return besch;
}

void pedestrian_reader_t::register_obj(obj_besch_t*& slot)
{
	fussgaenger_besch_t* const besch = static_cast<fussgaenger_besch_t*>(slot);
	// Checksummed first: the registry frees a descriptor that this one
	// replaces, and with it the old name text keying the checksum.
	pakset_info_t::append_besch(besch);
	fussgaenger_t::register_besch(besch);
}

bool pedestrian_reader_t::successfully_loaded() const
{
	return fussgaenger_t::alles_geladen();
}
