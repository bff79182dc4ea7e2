/*
 * Turns sound nodes into descriptors, hands them to the sound registry and frees them. check_node
 * works on its own copy of the cursor and proves the layout that read_node then takes for granted,
 * so a node has to pass it first. A version 2 node may name a file, and the number got for that
 * name replaces the stored one.
 */
#include "sound_reader.h"

#include "../../utils/log.h"
#include "../sound_besch.h"

namespace {

char const* const who = "sound_reader_t::read_node()";

// The version of the first word; 0 without the versioned-layout bit.
uint16 version_of(uint16 word)
{
	// 0x8002 gives 2, while a plain 0x0002 gives 0 and is refused by check_node.
	return word & 0x8000 ? (uint16)(word & 0x7FFF) : 0;
}

} // namespace

char const* sound_reader_t::check_node(pak_cursor_t data, obj_node_header_t const& node) const
{
	uint8 const* const bytes = data.peek(node.size);
	if (node.size < 4 || !bytes) {
		return "is too short for a sound";
	}
	uint16 const version = version_of((uint16)(bytes[0] | bytes[1] << 8));
	if (version != 1 && version != 2) {
		program_log->error(who, "version %i not supported. File corrupt?", version);
		return "is of an unknown sound version";
	}
	if (version == 2) {
		if (node.size < 6) {
			return "is too short for a sound";
		}
		uint32 const length = bytes[4] | bytes[5] << 8;
		// The name starts at byte 6, so a length of 3 puts the zero byte at index 9 and needs at
		// least 10 bytes. Length 0 needs none.
		if (length > 0 && (node.size < 7 + length || bytes[6 + length] != 0)) {
			return "holds a sound file name without its closing zero byte";
		}
	}
	return nullptr;
}

obj_besch_t* sound_reader_t::read_node(pak_cursor_t& data, obj_node_header_t const& node)
{
	(void)node;
	sound_besch_t* const besch = new sound_besch_t();
	uint16 const version = version_of(decode_uint16(data));
	besch->nr = decode_sint16(data);
	if (version == 2) {
		uint16 const length = decode_uint16(data);
		if (length > 0) {
			// The check saw the zero byte behind the name.
			char const* const name = reinterpret_cast<char const*>(data.peek(length + 1u));
			besch->nr = sound_besch_t::get_sound_id(name);
		}
	}
	program_log->message(who, "version=%u nr=%i", version, besch->nr);
	return besch;
}

void sound_reader_t::register_obj(obj_besch_t*& slot)
{
	sound_besch_t* const besch = static_cast<sound_besch_t*>(slot);
	sound_besch_t::register_besch(besch);
	program_log->message(who, "sound %s registered at %i", besch->get_name(), besch->get_sound_id());
	// Nothing refers to the descriptor once its sound is known.
	delete_unkept_tree(slot);
	slot = nullptr;
}
