#include "way_reader.h"

#include "../../bauer/wegbauer.h"
#include "../../utils/log.h"
#include "../pakset_info.h"
#include "../weg_besch.h"
#include "node_version.h"

namespace {

char const* const who = "way_reader_t::read_node()";

// The data bytes of each version; 0 for versions that do not exist.
uint32 way_data_size(uint16 version)
{
	switch (version) {
		case 1:
		case 2: return 24;
		case 3: return 25;
		case 4:
		case 5: return 26;
		default: return 0;
	}
}

} // namespace

char const* way_reader_t::check_node(pak_cursor_t data, obj_node_header_t const& node) const
{
	if (node.size == 0) {
		return nullptr;
	}
	// Ways test the low 15 bits only.
	static node_refusal_t const refusal = { who, "Invalid version %d", "is of an unknown way version",
		                                    "is too short for its way version" };
	uint16 const version = node.size >= 2 ? (uint16)(decode_uint16(data) & 0x7FFF) : 0;
	return refuse_by_layout(node.size, version, way_data_size(version), refusal);
}

obj_besch_t* way_reader_t::read_node(pak_cursor_t& data, obj_node_header_t const& node)
{
	weg_besch_t* const besch = new weg_besch_t();
	uint16 version = 0;
	if (node.size == 0) {
		besch->price = 10000;
		besch->maintenance = 800;
		besch->topspeed = 999;
		besch->max_weight = 999;
		besch->intro_date = 1900 * 12;
		besch->retire_date = 2999 * 12;
		besch->wtyp = road_wt;
	}
	else {
		version = decode_uint16(data) & 0x7FFF;
		besch->price = decode_uint32(data);
		besch->maintenance = decode_uint32(data);
		besch->topspeed = decode_sint32(data);
		besch->max_weight = decode_uint32(data);
		if (version == 1) {
			uint32 const date = decode_uint32(data);  // year * 16 + month
			besch->intro_date = (uint16)((date >> 4) * 12 + (date & 15));
			besch->retire_date = 2999 * 12;
		}
		else {
			besch->intro_date = decode_uint16(data);
			besch->retire_date = decode_uint16(data);
		}
		besch->wtyp = decode_uint8(data);
		besch->styp = decode_uint8(data);
		if (version >= 3) {
			besch->draw_as_ding = decode_uint8(data);
		}
		if (version >= 4) {
			besch->number_seasons = decode_sint8(data);
		}
	}

	// Old way types: the tram had a type of its own, the monorail a system type.
	if (besch->wtyp == tram_wt) {
		besch->wtyp = track_wt;
		besch->styp = 7;
	}
	else if (besch->styp == 5 && besch->wtyp == track_wt) {
		besch->wtyp = monorail_wt;
		besch->styp = 0;
	}
	if (version <= 2 && besch->wtyp == air_wt && besch->topspeed > 249) {
		besch->styp = 1;  // a runway
	}
	besch->front_images = version > 4;

	if (besch->topspeed < 1) {
		// Travel times divide by it.
		program_log->warning(who, "speed limit %d is taken as 1 km/h", besch->topspeed);
		besch->topspeed = 1;
	}
	program_log->message(who, "version=%d price=%d maintenance=%d topspeed=%d max_weight=%d wtype=%d styp=%d intro_year=%i",
	                     version, (int)besch->price, (int)besch->maintenance, (int)besch->topspeed,
	                     (int)besch->max_weight, besch->wtyp, besch->styp, besch->intro_date / 12);
	return besch;
}

void way_reader_t::register_obj(obj_besch_t*& slot)
{
	weg_besch_t* const besch = static_cast<weg_besch_t*>(slot);
	// The tables keyed by the name text come first: the way builder frees a
	// descriptor that this one replaces, and with it the old key text.
	add_xref_target(obj_way, besch->get_name(), besch);
	pakset_info_t::append_besch(besch);
	wegbauer_t::register_besch(besch);
	slot = nullptr;
}

bool way_reader_t::successfully_loaded() const
{
	return wegbauer_t::alles_geladen();
}
