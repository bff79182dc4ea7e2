/*
 * Reads ground-object descriptors and sorts them by speed into two registries. The check of the
 * whole file decodes each node into a probe first, so read_node meets only version 1 with complete
 * data and tests neither again. After loading, both registries must report themselves complete.
 */
#include "groundobj_reader.h"

#include "../../dings/groundobj.h"
#include "../../utils/log.h"
#include "../../vehicle/movingobj.h"
#include "../groundobj_besch.h"
#include "../pakset_info.h"
#include "node_version.h"

namespace {

char const* const who = "groundobj_reader_t::read_node()";

} // namespace

uint16 groundobj_reader_t::decode(pak_cursor_t& data, groundobj_besch_t& besch)
{
	uint16 const version = node_version(decode_uint16(data));
	if (version != 1) {
		return version;
	}
	besch.allowed_climates = decode_uint16(data);
	besch.distribution_weight = decode_uint16(data);
	besch.number_of_seasons = decode_uint8(data);
	besch.trees_on_top = decode_uint8(data) != 0;
	// Scaled by 1024/80 and rounded down: 80 becomes 1024, 1 becomes 12. The log line in read_node
	// adds 511 before dividing to get the stored number back: (12 * 80 + 511) / 1024 = 1.
	besch.speed = (uint32)decode_uint16(data) * 1024 / 80;
	besch.waytype = (waytype_t)(sint16)decode_uint16(data);
	besch.preis = decode_uint32(data);
	return version;
}

char const* groundobj_reader_t::check_node(pak_cursor_t data, obj_node_header_t const&) const
{
	groundobj_besch_t probe;
	uint16 const version = decode(data, probe);
	if (version != 1) {
		program_log->error(who, "version %i not supported!", version);
		return "is of an unknown ground-object version";
	}
	return data.is_overrun() ? "is too short for a ground object" : nullptr;
}

obj_besch_t* groundobj_reader_t::read_node(pak_cursor_t& data, obj_node_header_t const&)
{
	groundobj_besch_t* const besch = new groundobj_besch_t();
	decode(data, *besch);
	program_log->message(who, "climates=$%X, seasons %i, weight=%i, speed=%i, ways=%i, cost=%d",
	                     (unsigned)besch->allowed_climates, besch->number_of_seasons, besch->distribution_weight,
	                     (int)((besch->speed * 80 + 511) / 1024), besch->waytype, (int)besch->preis);
	return besch;
}

void groundobj_reader_t::register_obj(obj_besch_t*& slot)
{
	groundobj_besch_t* const besch = static_cast<groundobj_besch_t*>(slot);
	// Checksummed first: the registry frees a descriptor that this one
	// replaces, and with it the old name text keying the checksum.
	pakset_info_t::append_besch(besch);
	// A stored speed of 1 already decodes to 12, so only a stored 0 counts as standing still.
	if (besch->get_speed() != 0) {
		movingobj_t::register_besch(besch);
	}
	else {
		groundobj_t::register_besch(besch);
	}
}

bool groundobj_reader_t::successfully_loaded() const
{
	// Asked before the return, so that both registries are queried even when one is incomplete.
	bool const static_complete = groundobj_t::alles_geladen();
	return movingobj_t::alles_geladen() && static_complete;
}
