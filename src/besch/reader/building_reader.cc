/*
 * Decodes building and tile nodes of several data versions and brings old records into the current
 * form. Reading settles what the node's own bytes can tell, while repair() waits for registration
 * because it needs the name and the tile children. A building that passes is checksummed and given
 * to the building builder; a refused one is freed and its slot emptied. Tiles are not registered
 * here but looked up as children of their building.
 */
#include "building_reader.h"

#include <cstring>

#include "../../bauer/hausbauer.h"
#include "../../utils/kolstring.h"
#include "../../utils/log.h"
#include "../haus_besch.h"
#include "../pakset_info.h"
#include "node_version.h"

namespace {

char const* const who = "building_reader_t::read_node()";

// What the ending of a name says about a building stored as weitere with enables 0x80; repair()
// copies the three values into the record.
struct old_stop_t
{
	char const* ending;
	haus_besch_t::utyp_t utyp;
	uint32 extra;
	uint8 enables;
};

old_stop_t const old_stops[] = {
	{ "BusStop", haus_besch_t::generic_stop, 1, 1 },
	{ "CarStop", haus_besch_t::generic_stop, 1, 4 },
	{ "TrainStop", haus_besch_t::generic_stop, 2, 5 },
	{ "ShipStop", haus_besch_t::hafen, 3, 5 },
	{ "ChannelStop", haus_besch_t::generic_stop, 3, 5 },
	{ "PostOffice", haus_besch_t::generic_extension, 0, 2 },
	{ "StationBlg", haus_besch_t::generic_extension, 0, 5 },
};

// Compared with the whole name, not with its ending; extra becomes the extra_data of the depot.
struct old_depot_t
{
	char const* name;
	uint32 extra;
};

old_depot_t const old_depots[] = {
	{ "TrainDepot", 2 }, { "TramDepot", 7 }, { "MonorailDepot", 5 }, { "CarDepot", 1 }, { "ShipDepot", 3 },
};

// The way types of the old station kinds 8 to 22; 23 to 32 have none.
uint8 const old_station_waytypes[] = { 2, 1, 1, 3, 3, 16, 5, 0, 2, 1, 1, 0, 3, 16, 5 };

} // namespace

obj_besch_t* building_reader_t::read_node(pak_cursor_t& data, obj_node_header_t const& node)
{
	haus_besch_t* const besch = new haus_besch_t();
	uint16 const first = decode_uint16(data);
	uint16 version = node_version(first);
	if (version > 7) {
		// Unknown layouts are read as the oldest one.
		version = 0;
	}
	if (version == 0) {
		// Version 0 has no version word: the word already read is the building type, and the one
		// after it is skipped.
		besch->gtyp = (haus_besch_t::gtyp_t)first;
		decode_uint16(data);
		besch->utyp = (haus_besch_t::utyp_t)decode_uint32(data);
		besch->level = (uint16)decode_uint32(data);
		besch->extra_data = decode_uint32(data);
		besch->groesse.x = decode_sint16(data);
		besch->groesse.y = decode_sint16(data);
		besch->layouts = (uint8)decode_uint32(data);
		besch->flags = decode_uint32(data);
	}
	else {
		besch->gtyp = (haus_besch_t::gtyp_t)decode_uint8(data);
		besch->utyp = (haus_besch_t::utyp_t)decode_uint8(data);
		besch->level = decode_uint16(data);
		besch->extra_data = decode_uint32(data);
		besch->groesse.x = decode_sint16(data);
		besch->groesse.y = decode_sint16(data);
		besch->layouts = decode_uint8(data);
		// These tests follow the byte order of the node, not the version numbers: the climates of
		// version 4 lie before the enables byte of version 3. Sorting them by version would shift
		// every later field.
		if (version >= 4) {
			besch->climates = decode_uint16(data);
		}
		if (version >= 3) {
			besch->enables = decode_uint8(data);
		}
		besch->flags = decode_uint8(data);
		besch->chance = decode_uint8(data);
		if (version >= 2) {
			besch->intro = decode_uint16(data);
			besch->retire = decode_uint16(data);
		}
		if (version >= 5) {
			besch->anim = decode_uint16(data);
		}
		if (version >= 7) {
			besch->underground_mode = decode_uint8(data);
		}
	}
	// Asked once after all the reads, before any decoded value is relied on.
	if (data.is_overrun()) {
		program_log->error(who, "a building of version %u needs more than its %u bytes; it is left out", version, node.size);
		delete besch;
		return nullptr;
	}
	// Tiles are found by dividing by the size: an empty building has none.
	if (besch->groesse.x < 1 || besch->groesse.y < 1) {
		program_log->error(who, "a building of size %ix%i is refused", besch->groesse.x, besch->groesse.y);
		delete besch;
		return nullptr;
	}

	// A node has at most 65535 children: a building needing more tiles can
	// never be whole, and its tile arithmetic would overflow.
	uint64 const tiles = (uint64)besch->groesse.x * (uint64)besch->groesse.y * besch->layouts;
	// 128 by 128 in 4 layouts makes 65536 tiles and is refused. Both sizes are at least 1 here, so
	// the casts to unsigned keep their values.
	if (tiles > 0xFFFF) {
		program_log->error(who, "a building of %ix%i in %i layouts has more tiles than a node can hold", besch->groesse.x,
		                   besch->groesse.y, besch->layouts);
		delete besch;
		return nullptr;
	}
	// Two other children precede the tiles, so a child beyond tiles + 2 is the cursor. A 2 by 1
	// building in 2 layouts has 4 tiles and gets the flag from 7 children on.
	if (node.children > tiles + 2) {
		besch->flags |= haus_besch_t::FLAG_HAS_CURSOR;
	}
	bool const station_kind = besch->utyp > 7 || besch->utyp == haus_besch_t::fabrik || besch->utyp == haus_besch_t::depot;
	// Only one of the two corrections applies. A version 3 factory of level 0 is set to 4 and not
	// raised again; one of level 3 takes the second branch and becomes 4 as well.
	if (version <= 3 && station_kind && besch->level == 0) {
		besch->level = 4;
		program_log->message(who, "old station building -> set level to 4");
	}
	else if (version <= 5 && (besch->utyp == haus_besch_t::fabrik || besch->utyp == haus_besch_t::depot)) {
		besch->level++;
		program_log->message(who, "old station building -> increment level by one to %i", besch->level);
	}
	// 255 marks a mode that the node did not store; repair() chooses the real one once the
	// building's type is final.
	if (version <= 6) {
		besch->underground_mode = 255;
	}
	if (besch->level == 65535) {
		besch->level = 0;
		program_log->warning(who, "level was 65535, intended was probably 0 => changed.");
	}
	program_log->message(who,
	                     "version=%d gtyp=%d utyp=%d level=%d extra_data=%d groesse.x=%d groesse.y=%d layouts=%d enables=%x "
	                     "flags=%d chance=%d climates=%X anim=%d intro=%d retire=%d",
	                     version, (int)besch->gtyp, (int)besch->utyp, besch->level, (int)besch->extra_data, besch->groesse.x,
	                     besch->groesse.y, besch->layouts, besch->enables, (int)besch->flags, besch->chance,
	                     (unsigned)besch->climates, besch->anim, besch->intro, besch->retire);
	return besch;
}

// The steps build on each other: names and old kinds first settle utyp, the underground mode is
// then derived from it, and the tiles are checked last. The name must be readable, so the children
// have to be attached before this is called.
bool building_reader_t::repair(haus_besch_t* besch)
{
	char const* const name = besch->get_name();
	// Only a stored 0 is replaced; a building that sets its own enables keeps them.
	if (besch->utyp == haus_besch_t::fabrik && besch->enables == 0) {
		if (strcmp(name, "Oelbohrinsel") == 0) {
			besch->enables = 7;
		}
		else if (strcmp(name, "fish_swarm") == 0) {
			besch->enables = 4;
		}
	}
	// A name such as "OldBusStop" gives a generic_stop with extra_data 1 and enables 1. If no
	// ending fits, the building stays weitere and merely has its enables cleared.
	if (besch->utyp == haus_besch_t::weitere && besch->enables == 0x80) {
		besch->enables = 0;
		for (old_stop_t const& stop : old_stops) {
			if (has_suffix(name, stop.ending)) {
				besch->utyp = stop.utyp;
				besch->extra_data = stop.extra;
				besch->enables = stop.enables;
				break;
			}
		}
	}
	else if (besch->utyp == haus_besch_t::weitere) {
		// Here the ending is enough, while the depots of the table must match by their whole name.
		if (has_suffix(name, "AirDepot")) {
			besch->utyp = haus_besch_t::depot;
			besch->extra_data = 16;
		}
		for (old_depot_t const& depot : old_depots) {
			if (strcmp(name, depot.name) == 0) {
				besch->utyp = haus_besch_t::depot;
				besch->extra_data = depot.extra;
			}
		}
	}
	if (besch->utyp >= 8 && besch->utyp <= 32) {
		// Kind 13 reads entry 5 and gets way type 16. The lookup has to precede the change of utyp
		// below, which loses the old kind.
		besch->extra_data = besch->utyp <= 22 ? old_station_waytypes[besch->utyp - 8] : 0;
		if (besch->utyp != haus_besch_t::hafen) {
			besch->utyp = besch->utyp < 16 ? haus_besch_t::generic_stop : haus_besch_t::generic_extension;
		}
	}
	// 3 becomes 2, while 5, 7 or 9 becomes 4. The count only ever shrinks, so the correction never
	// asks for tiles of a further layout.
	if (besch->layouts > 2 && (besch->layouts & 1)) {
		uint8 const legal = besch->layouts == 3 ? 2 : 4;
		program_log->error("building_reader_t::register_obj", "Building %s has %i layouts (illegal) => set to %i", name,
		                   besch->layouts, legal);
		besch->layouts = legal;
	}
	// Must follow the translation of old kinds: a former kind below 16 counts as a generic_stop
	// only after it.
	if (besch->underground_mode == 255) {
		besch->underground_mode = besch->utyp == haus_besch_t::generic_stop ? 2 : 0;
	}

	// Everything that looks tiles up relies on each being there.
	if (besch->layouts == 0) {
		program_log->error("building_reader_t::register_obj", "Building %s has no layout; it is left out", name);
		return false;
	}
	for (uint32 i = 0; i < besch->get_tile_count(); i++) {
		// Children 0 and 1 are not tiles, hence the offset. The cast removes const because a wrong
		// index is corrected in place.
		haus_tile_besch_t* const tile = const_cast<haus_tile_besch_t*>(besch->get_child<haus_tile_besch_t>(2 + i));
		if (!tile) {
			program_log->error("building_reader_t::register_obj", "Building %s lacks tile %u of %u; it is left out", name, i,
			                   besch->get_tile_count());
			return false;
		}
		// A tile finds its layout and place from its index: one that names
		// another place would send lookups from a built tile off the building.
		if (tile->index != i) {
			program_log->warning("building_reader_t::register_obj", "Building %s: tile %u says it is tile %u; taken as tile %u",
			                     name, i, tile->index, i);
			// Fits into 16 bits, as read_node() refuses buildings of more than 65535 tiles.
			tile->index = (uint16)i;
		}
	}
	return true;
}

void building_reader_t::register_obj(obj_besch_t*& slot)
{
	haus_besch_t* const besch = static_cast<haus_besch_t*>(slot);
	if (!repair(besch)) {
		// Refused before the checksum or the builder has seen it, so no entry has to be taken
		// back.
		hausbauer_t::free_besch(besch);
		slot = nullptr;
		return;
	}
	// The checksum is entered first: it then is keyed by this record's name,
	// not by that of an earlier record of the name, which registering frees.
	// Factory buildings count in the checksum of their factory.
	if (besch->utyp != haus_besch_t::fabrik) {
		pakset_info_t::append_besch(besch);
	}
	hausbauer_t::register_besch(besch);
	program_log->message("building_reader_t::register_obj", "Loaded '%s'", besch->get_name());
	// Only a factory holds a building, and only a factory building stays
	// allocated when a later one of its name replaces it: any other leaves
	// its slot, so that no parent keeps it past a replacement.
	if (besch->get_utyp() != haus_besch_t::fabrik) {
		slot = nullptr;
	}
}

bool building_reader_t::successfully_loaded() const
{
	return hausbauer_t::alles_geladen();
}

obj_besch_t* tile_reader_t::read_node(pak_cursor_t& data, obj_node_header_t const& node)
{
	haus_tile_besch_t* const besch = new haus_tile_besch_t();
	uint16 const version = node_version(decode_uint16(data));
	if (version == 2) {
		besch->phasen = (uint8)decode_uint16(data);
		besch->index = decode_uint16(data);
		besch->seasons = decode_uint8(data);
	}
	else if (version == 1) {
		besch->phasen = (uint8)decode_uint16(data);
		besch->index = decode_uint16(data);
	}
	else {
		// The oldest layout, also used for unknown versions: phasen is the third word and index
		// the fourth.
		decode_uint16(data);
		besch->phasen = (uint8)decode_uint16(data);
		besch->index = decode_uint16(data);
	}
	// A tile left out here costs the whole building, since repair() refuses one that lacks a tile.
	if (data.is_overrun()) {
		program_log->error("tile_reader_t::read_node()", "a tile of version %u needs more than its %u bytes; it is left out",
		                   version, node.size);
		delete besch;
		return nullptr;
	}
	program_log->message("tile_reader_t::read_node()", "phasen=%i index=%i seasons=%i", besch->phasen, besch->index,
	                     besch->seasons);
	return besch;
}
