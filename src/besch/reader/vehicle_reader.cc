/*
 * Decodes old and new layouts of vehicle nodes into one form of descriptor and hands it to the
 * vehicle builder. decode reads the fixed fields, then repairs what old versions lack or store in
 * other units. check_node runs it on a probe and read_node on the real descriptor, so both walk
 * the same bytes. A sound of -2 means that a file name follows the fixed fields, which both handle
 * after decode.
 */
#include "vehicle_reader.h"

#include "../../bauer/vehikelbauer.h"
#include "../../utils/log.h"
#include "../pakset_info.h"
#include "../sound_besch.h"
#include "../vehikel_besch.h"
#include "node_version.h"

namespace {

char const* const who = "vehicle_reader_t::read_node()";

// year * 16 + month to year * 12 + month.
uint16 convert_old_date(uint16 date)
{
	// 1930 * 16 + 5 = 30885 becomes 1930 * 12 + 5 = 23165.
	return (uint16)((date / 16) * 12 + date % 16);
}

} // namespace

uint16 vehicle_reader_t::decode(pak_cursor_t& data, vehikel_besch_t& besch)
{
	uint16 const word = decode_uint16(data);
	uint16 const version = node_version(word);
	if (version == 0) {
		// Version 0 has no version word: the word already read is the way type.
		besch.wt = (uint8)word;
		besch.zuladung = decode_uint16(data);
		besch.preis = decode_uint32(data);
		besch.geschw = decode_uint16(data);
		besch.gewicht = decode_uint16(data);
		besch.leistung = decode_uint16(data);
		besch.betriebskosten = decode_uint16(data);
		besch.sound = (sint8)decode_uint16(data);
		besch.vorgaenger = (uint8)decode_uint16(data);
		besch.nachfolger = (uint8)decode_uint16(data);
		// Both dates are in the old form, 1900 * 16 and 3000 * 16, because convert_old_date below
		// turns them into 22800 and 36000 months.
		besch.intro_date = 30400;
		besch.retire_date = 48000;
		besch.gear = 64;
	}
	else if (version <= 8) {
		besch.preis = decode_uint32(data);
		besch.zuladung = decode_uint16(data);
		besch.geschw = decode_uint16(data);
		besch.gewicht = decode_uint16(data);
		// This field grew from 16 to 32 bits with version 6; the wrong width would shift the
		// fields behind it.
		besch.leistung = version <= 5 ? decode_uint16(data) : decode_uint32(data);
		besch.betriebskosten = decode_uint16(data);
		besch.intro_date = decode_uint16(data);
		besch.retire_date = version >= 3 ? decode_uint16(data) : 48000;
		if (version <= 5) {
			besch.gear = decode_uint8(data);
			besch.wt = decode_uint8(data);
			besch.sound = decode_sint8(data);
			besch.vorgaenger = decode_uint8(data);
			besch.nachfolger = decode_uint8(data);
			if (version >= 2) {
				besch.engine_type = decode_uint8(data);
			}
		}
		else {
			besch.gear = decode_uint16(data);
			besch.wt = decode_uint8(data);
			besch.sound = decode_sint8(data);
			besch.engine_type = decode_uint8(data);
			// Version 7 put len in front of vorgaenger, not at the end, so the order of these
			// reads matters.
			if (version >= 7) {
				besch.len = decode_uint8(data);
			}
			besch.vorgaenger = decode_uint8(data);
			besch.nachfolger = decode_uint8(data);
			if (version == 8) {
				besch.freight_image_type = decode_uint8(data);
			}
		}
	}
	else if (version <= max_version) {
		besch.preis = decode_uint32(data);
		besch.zuladung = decode_uint16(data);
		besch.aux_value_1 = decode_uint16(data);
		besch.geschw = decode_uint16(data);
		// Version 10 widened this field for kilograms; the rest of its layout is that of version
		// 9.
		besch.gewicht = version == 9 ? decode_uint16(data) : decode_uint32(data);
		besch.axle_load = decode_uint16(data);
		besch.leistung = decode_uint32(data);
		besch.betriebskosten = decode_uint16(data);
		besch.aux_value_2 = decode_uint16(data);
		besch.intro_date = decode_uint16(data);
		besch.retire_date = decode_uint16(data);
		besch.gear = decode_uint16(data);
		besch.wt = decode_uint8(data);
		besch.sound = decode_sint8(data);
		besch.engine_type = decode_uint8(data);
		besch.len = decode_uint8(data);
		besch.vorgaenger = decode_uint8(data);
		besch.nachfolger = decode_uint8(data);
		besch.freight_image_type = decode_uint8(data);
	}
	else {
		// An unknown version leaves the descriptor as it was and skips the repairs; check_node
		// refuses the node by the number returned.
		return version;
	}

	// Has to run before convert_old_waytype, which sets the electric engine for old way type 4 and
	// would otherwise be overruled here.
	if (version < 2) {
		besch.engine_type = besch.sound == 3 ? vehikel_besch_t::steam : vehikel_besch_t::diesel;
	}
	if (version < 4) {
		convert_old_waytype(besch);
	}
	if (version < 5) {
		besch.intro_date = convert_old_date(besch.intro_date);
		besch.retire_date = convert_old_date(besch.retire_date);
	}
	if (version < 7) {
		besch.len = 8;
	}
	if (version < 9) {
		besch.aux_value_1 = 1800;
	}
	// A stored 40 becomes 40000.
	if (version < 10) {
		besch.gewicht *= 1000;  // tonnes to kilograms
	}
	return version;
}

void vehicle_reader_t::convert_old_waytype(vehikel_besch_t& besch)
{
	// Old type 4 becomes type 1 with an electric engine, and so ends as track_wt through the table
	// below.
	if (besch.wt == 4) {
		besch.engine_type = vehikel_besch_t::electric;
		besch.wt = 1;
	}
	// The old numbers 0 to 7; 4 and 6 name no way type any more.
	static uint8 const present[8] = { road_wt, track_wt, water_wt, air_wt, 0xFF, monorail_wt, 0xFF, tram_wt };
	// Keeps the index within the eight entries.
	if (besch.wt >= 8) {
		program_log->error(who, "old way type %i is unknown; the vehicle gets none", besch.wt);
		besch.wt = 0xFF;
		return;
	}
	besch.wt = present[besch.wt];
}

char const* vehicle_reader_t::check_node(pak_cursor_t data, obj_node_header_t const&) const
{
	vehikel_besch_t probe;
	uint16 const version = decode(data, probe);
	if (version > max_version) {
		program_log->error(who, "Do not know how to handle version=%i", version);
		return "is of an unknown vehicle version";
	}
	// The name is a length byte and that many characters without a closing zero, so a name of 5
	// characters takes 6 bytes.
	if (probe.sound == -2) {
		uint8 const length = decode_uint8(data);
		data.skip(length);
	}
	return data.is_overrun() ? "is too short for a vehicle" : nullptr;
}

obj_besch_t* vehicle_reader_t::read_node(pak_cursor_t& data, obj_node_header_t const&)
{
	vehikel_besch_t* const besch = new vehikel_besch_t();
	uint16 const version = decode(data, *besch);
	if (besch->sound == -2) {
		// A length byte is at most 255, which leaves room for the zero at name[255].
		char name[256];
		uint8 const length = decode_uint8(data);
		data.read(name, length);
		name[length] = 0;
		besch->sound = sound_besch_t::get_sound_id(name);
		program_log->message("vehicle_reader_t::register_obj()", "sound %s to %i", name, besch->sound);
	}
	else if (besch->sound >= 0 && besch->sound <= 16) {
		// Old numbers 0 to 16 are mapped to present ones; others, such as -1, stay as stored.
		sint16 const old = besch->sound;
		besch->sound = sound_besch_t::get_compatible_sound_id((sint8)old);
		program_log->message("vehicle_reader_t::register_obj()", "old sound %i to %i", old, besch->sound);
	}
	if (besch->geschw == 0) {
		// Travel times and speed ratios divide by the top speed.
		program_log->warning(who, "a vehicle without top speed gets 1 km/h");
		besch->geschw = 1;
	}
	program_log->message(who,
	                     "version=%d way=%d zuladung=%d preis=%d geschw=%d gewicht=%g axle_load=%d leistung=%d betrieb=%d "
	                     "sound=%d vor=%d nach=%d date=%d/%d gear=%d engine_type=%d len=%d",
	                     version, besch->get_waytype(), besch->zuladung, (int)besch->preis, besch->geschw,
	                     besch->gewicht / 1000.0, besch->axle_load, (int)besch->leistung, besch->betriebskosten,
	                     besch->sound, besch->vorgaenger, besch->nachfolger, besch->intro_date % 12 + 1,
	                     besch->intro_date / 12, besch->gear, (sint8)besch->engine_type, besch->len);
	return besch;
}

void vehicle_reader_t::register_obj(obj_besch_t*& slot)
{
	vehikel_besch_t* const besch = static_cast<vehikel_besch_t*>(slot);
	// The tables keyed by the name text come first: the vehicle builder frees
	// a descriptor that this one replaces, and with it the old key text.
	add_xref_target(obj_vehicle, besch->get_name(), besch);
	pakset_info_t::append_besch(besch);
	vehikelbauer_t::register_besch(besch);
}

// The answer comes from sorting the builder's lists, so asking has an effect.
bool vehicle_reader_t::successfully_loaded() const
{
	return vehikelbauer_t::sort_lists();
}
