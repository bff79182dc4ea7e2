/*
 * Decodes tree nodes of several layouts and passes the descriptors on to the checksum and the tree
 * registry. check_node and read_node share decode, so the check consumes the same bytes as the
 * later reading and no table of sizes is needed.
 */
#include "tree_reader.h"

#include "../../dings/baum.h"
#include "../../utils/log.h"
#include "../baum_besch.h"
#include "../pakset_info.h"
#include "node_version.h"

uint16 tree_reader_t::decode(pak_cursor_t& data, baum_besch_t& besch)
{
	uint16 const version = node_version(decode_uint16(data));
	// These defaults stay for versions 0 and 1, which store neither field.
	besch.allowed_climates = 0x7F;  // climates 0 to 6
	besch.number_of_seasons = 0;
	if (version == 2) {
		besch.allowed_climates = decode_uint16(data);
		besch.distribution_weight = decode_uint8(data);
		besch.number_of_seasons = decode_uint8(data);
	}
	else if (version == 1) {
		// Version 1 has a byte here that is read only to reach the weight behind it.
		decode_uint8(data);
		besch.distribution_weight = decode_uint8(data);
	}
	else {
		besch.distribution_weight = 3;
	}
	return version;
}

char const* tree_reader_t::check_node(pak_cursor_t data, obj_node_header_t const&) const
{
	// The probe is thrown away; what counts is whether filling it ran past the end of the data.
	baum_besch_t probe;
	decode(data, probe);
	return data.is_overrun() ? "is too short for a tree" : nullptr;
}

obj_besch_t* tree_reader_t::read_node(pak_cursor_t& data, obj_node_header_t const& node)
{
	baum_besch_t* const besch = new baum_besch_t();
	uint16 const version = decode(data, *besch);
	program_log->message("tree_reader_t::read_node()", "climates=$%X, seasons %i, and weight=%i (ver=%i, node.size=%i)",
	                     (unsigned)besch->allowed_climates, besch->number_of_seasons, besch->distribution_weight, version,
	                     (int)node.size);
	return besch;
}

void tree_reader_t::register_obj(obj_besch_t*& slot)
{
	baum_besch_t const* const besch = static_cast<baum_besch_t const*>(slot);
	// Checksummed first: the registry frees a descriptor that this one
	// replaces, and with it the old name text keying the checksum.
	pakset_info_t::append_besch(besch);
	baum_t::register_besch(besch);
}

bool tree_reader_t::successfully_loaded() const
{
	return baum_t::alles_geladen();
}
