/*
 * Reads city car descriptors and hands them to the city-car registry. decode() alone knows the
 * layouts: check_node() runs it on a temporary descriptor to see whether the data suffices, and
 * read_node() runs it again on the one that is kept. A change of layout in decode() therefore
 * reaches both.
 */
#include "citycar_reader.h"

#include "../../utils/log.h"
#include "../../vehicle/stadtauto.h"
#include "../pakset_info.h"
#include "../stadtauto_besch.h"
#include "node_version.h"

uint16 citycar_reader_t::decode(pak_cursor_t& data, stadtauto_besch_t& besch)
{
	uint16 const word = decode_uint16(data);
	uint16 const version = node_version(word);
	if (version != 1 && version != 2) {
		// The old layout, also for unknown versions: the word is the weight.
		besch.gewichtung = word;
		besch.geschw = 1024;
		besch.intro_date = 1900 * 12;
		besch.retire_date = 2999 * 12;
		return 0;
	}
	besch.gewichtung = decode_uint16(data);
	uint16 const speed = decode_uint16(data);  // sixteenths of km/h
	// 80 km/h is stored as 1280 and becomes 80 * 1024 / 80 = 1024, the speed of the old layout.
	// Dividing by 16 first drops fractions of a km/h.
	besch.geschw = (uint16)(((speed / 16) * 1024) / 80);
	besch.intro_date = decode_uint16(data);
	besch.retire_date = decode_uint16(data);
	if (version == 1) {
		// Version 1 counts sixteen months to the year: 1930 * 16 + 5 = 30885 becomes 1930 * 12 + 5
		// = 23165.
		besch.intro_date = (uint16)((besch.intro_date / 16) * 12 + besch.intro_date % 16);
		besch.retire_date = (uint16)((besch.retire_date / 16) * 12 + besch.retire_date % 16);
	}
	return version;
}

char const* citycar_reader_t::check_node(pak_cursor_t data, obj_node_header_t const&) const
{
	stadtauto_besch_t probe;
	decode(data, probe);
	return data.is_overrun() ? "is too short for a city car" : nullptr;
}

obj_besch_t* citycar_reader_t::read_node(pak_cursor_t& data, obj_node_header_t const&)
{
	char const* const who = "citycar_reader_t::read_node()";
	stadtauto_besch_t* const besch = new stadtauto_besch_t();
	uint16 const version = decode(data, *besch);
	// 16 units are 16 * 80 / 1024 = 1.25 km/h. A stored 1 km/h gives 12 and is raised, while 2
	// km/h gives 25 and stays.
	if (besch->geschw < 17) {
		program_log->warning(who, "citycar must have minimum speed => changed to 1.25 km/h!");
		besch->geschw = 16;
	}
	program_log->message(who, "version=%i, weight=%i, intro=%i, retire=%i speed=%i", version, besch->gewichtung,
	                     besch->intro_date / 12, besch->retire_date / 12, (besch->geschw * 80 + 511) / 1024);
	return besch;
}

void citycar_reader_t::register_obj(obj_besch_t*& slot)
{
	stadtauto_besch_t* const besch = static_cast<stadtauto_besch_t*>(slot);
	// The node holds no direction values; every city car gets the same eight.
	static uint8 const values[8] = { 14, 14, 14, 14, 10, 10, 18, 18 };
	for (int i = 0; i < 8; i++) {
		besch->direction_values[i] = values[i];
	}
	// Checksummed first: the registry frees a descriptor that this one
	// replaces, and with it the old name text keying the checksum.
	pakset_info_t::append_besch(besch);
	stadtauto_t::register_besch(besch);
}

bool citycar_reader_t::successfully_loaded() const
{
	return stadtauto_t::alles_geladen();
}
