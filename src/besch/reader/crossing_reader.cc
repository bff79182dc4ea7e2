/*
 * Checks, decodes and registers level crossings. A node may contain a sound name, so its length is
 * not fixed by the version, and check_node() works it out from the bytes before read_node()
 * decodes them. At registration a descriptor goes either to the crossing logic or to the unused
 * list, which keeps it until free_unused().
 */
#include "crossing_reader.h"

#include "../../dataobj/crossing_logic.h"
#include "../../utils/log.h"
#include "../kreuzung_besch.h"
#include "../pakset_info.h"
#include "../sound_besch.h"
#include "node_version.h"

namespace {

char const* const who = "crossing_reader_t::read_node()";

constexpr uint32 old_size = 4;       // version 0: two way types
// 2 for the version, 2 way types, 2 * 2 for speeds, 2 * 4 for the extra values and 1 for the sound
// make 17.
constexpr uint32 fields_size = 17;   // version 1: up to the sound byte
constexpr uint8 named_sound = 0xFE;  // a length and a sound name follow

} // namespace

char const* crossing_reader_t::check_node(pak_cursor_t data, obj_node_header_t const& node) const
{
	uint16 const version = peek_node_version(data);
	if (version == 0) {
		return node.size < old_size ? "is too short for a crossing" : nullptr;
	}
	if (node.size < fields_size) {
		return "is too short for a crossing";
	}
	uint8 const* const bytes = data.peek(node.size);
	uint32 needed = fields_size;
	if (bytes[fields_size - 1] == named_sound) {
		// A version 2 node with a five-letter sound name needs 17 + 1 + 5 + 4 = 27 bytes. If the
		// node ends before the length byte, the sum is still at least 18, so it is refused without
		// reading past its end.
		needed += 1 + (node.size > fields_size ? bytes[fields_size] : 0);
	}
	if (version >= 2) {
		needed += 4;
	}
	return node.size < needed ? "is too short for its crossing version" : nullptr;
}

obj_besch_t* crossing_reader_t::read_node(pak_cursor_t& data, obj_node_header_t const&)
{
	kreuzung_besch_t* const besch = new kreuzung_besch_t();
	uint16 const first = decode_uint16(data);
	uint16 const version = node_version(first);
	if (version == 0) {
		program_log->error(who, "Old version of crossings cannot be used!");
		besch->wegtyp1 = (uint8)first;
		besch->wegtyp2 = (uint8)decode_uint16(data);
	}
	else {
		besch->wegtyp1 = decode_uint8(data);
		besch->wegtyp2 = decode_uint8(data);
		besch->topspeed1 = decode_uint16(data);
		besch->topspeed2 = decode_uint16(data);
		besch->extra_2 = decode_uint32(data);
		besch->extra_1 = decode_uint32(data);
		uint8 const sound = decode_uint8(data);
		if (sound == named_sound) {
			// The length is a single byte, so 255 characters and the closing zero just fit.
			char name[256];
			uint8 const length = decode_uint8(data);
			data.read(name, length);
			name[length] = 0;
			besch->sound = sound_besch_t::get_sound_id(name);
			program_log->message(who, "sound %s to %i", name, besch->sound);
		}
		else if (sound <= 16) {
			besch->sound = sound_besch_t::get_compatible_sound_id((sint8)sound);
			program_log->message(who, "old sound %i to %i", sound, besch->sound);
		}
		else {
			besch->sound = (sint8)sound;  // the node's other numbers are signed bytes
		}
		program_log->message(who, "version=%i, w1=%d, speed1=%i, w2=%d, speed2=%d", first, besch->wegtyp1,
		                     (int)besch->topspeed1, besch->wegtyp2, (int)besch->topspeed2);
	}
	if (version >= 2) {
		besch->intro = decode_uint16(data);
		besch->retire = decode_uint16(data);
	}
	else {
		// Without stored dates the crossing gets the widest range that 16 bits allow.
		besch->intro = 0;
		besch->retire = 0xFFFF;
	}
	if (besch->topspeed1 != 0 && besch->topspeed2 < 1) {
		// Travel times over the crossing divide by it.
		program_log->warning(who, "speed limit %d on the second way is taken as 1 km/h", (int)besch->topspeed2);
		besch->topspeed2 = 1;
	}
	return besch;
}

void crossing_reader_t::register_obj(obj_besch_t*& slot)
{
	kreuzung_besch_t* const besch = static_cast<kreuzung_besch_t*>(slot);
	// Checksummed first: the crossing logic frees a descriptor that this one
	// replaces, and with it the old name text keying the checksum.
	pakset_info_t::append_besch(besch);
	// A descriptor whose first speed is 0 is not even offered to the crossing logic. In both cases
	// the unused list becomes responsible for freeing it.
	if (besch->get_maxspeed(0) == 0 || !crossing_logic_t::register_besch(besch)) {
		unused.append(besch);
	}
	slot = nullptr;
}

void crossing_reader_t::free_unused()
{
	// The names of these descriptors key checksums, so this may run only when those are given up
	// too. Clearing the list afterwards prevents a second deletion.
	for (kreuzung_besch_t* const besch : unused) {
		delete_replaced(besch);
	}
	unused.clear();
}
