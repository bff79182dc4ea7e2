/*
 * Decodes factories and their parts: smoke, suppliers, products, field groups and field classes. A
 * node that runs short is freed and left out, in most readers through finished(). Only the factory
 * itself goes to the factory builder. A version 1 field group contains its one field class, which
 * read_node() stores in incomplete_field_class until register_obj() puts it between the group and
 * its children. Those two calls must thus follow each other before another group is read.
 */
#include "factory_reader.h"

#include <cstring>

#include "../../bauer/fabrikbauer.h"
#include "../../utils/kolstring.h"
#include "../../utils/log.h"
#include "../fabrik_besch.h"
#include "node_version.h"

namespace {

// The first word of a node's data; 0 when it has none.
uint16 first_word(pak_cursor_t data)
{
	// The cursor is a copy, so the caller's own still stands at the start of the data.
	return decode_uint16(data);
}

// A node whose data ran short is left out, with a message naming its kind.
template<class T> obj_besch_t* finished(T* besch, pak_cursor_t const& data, char const* who, char const* kind)
{
	// Takes over the descriptor: on an overrun it is deleted and null returned, so a reader must
	// not touch it after this call.
	if (!data.is_overrun()) {
		return besch;
	}
	program_log->error(who, "a %s node is shorter than its layout; it is left out", kind);
	delete besch;
	return nullptr;
}

} // namespace

// Turns a chance p in ten-thousandths into the chance of at least one success in 256 tries, 1 - (1
// - p)^256. The sums use fixed point with 30 fractional bits. v equals 1 - f throughout, apart
// from rounding, and each of the eight rounds squares f and so doubles the number of tries. An
// input of 10, or 0.1 %, gives about 2260, or 22.6 %.
uint16 convert_factory_probability(uint16 p)
{
	if (p == 0) {
		return 0;
	}
	if (p >= 10000) {
		// Certain already; the fixed-point steps would overflow above it.
		return 10000;
	}
	uint64 const one = (uint64)1 << 30;
	uint64 v = (uint64)p * one / 10000;
	uint64 f = one - v;
	for (int i = 0; i < 8; i++) {
		// The product is formed before the shift; both factors are at most 2^30, so it fits into
		// 64 bits. This line needs the old f and has to stay before the squaring.
		v = v + (v * f >> 30);
		f = f * f >> 30;
	}
	// Adding half a unit, 2^29, before the shift rounds to the nearest ten-thousandth.
	return (uint16)((v * 10000 + ((uint64)1 << 29)) >> 30);
}

obj_besch_t* factory_reader_t::read_node(pak_cursor_t& data, obj_node_header_t const&)
{
	char const* const who = "factory_reader_t::read_node()";
	fabrik_besch_t* const besch = new fabrik_besch_t();
	uint16 const first = decode_uint16(data);
	uint16 version = node_version(first);
	// Unknown versions are read as the oldest layout.
	if (version > 3) {
		version = 0;
	}
	// Only version 3 stores these four, so factories of older versions keep the values set here.
	besch->electric_boost = 256;
	besch->electric_amount = 65535;
	besch->pax_demand = 65535;
	besch->mail_demand = 65535;
	if (version == 0) {
		// Version 0 has no version word: the word already read is the placement, and the next one
		// is skipped.
		besch->platzierung = (fabrik_besch_t::platzierung_t)first;
		decode_uint16(data);
		// Version 0 also sets the top bit, so a stored 100 becomes 32868; later versions take the
		// word as it is.
		besch->produktivitaet = (uint16)(decode_uint16(data) | 0x8000);
		besch->bereich = decode_uint16(data);
		besch->gewichtung = decode_uint16(data);
		besch->kennfarbe = (uint8)decode_uint16(data);
		besch->lieferanten = decode_uint16(data);
		besch->produkte = decode_uint16(data);
		besch->pax_level = 12;
		program_log->message(who, "version=0");
		return finished(besch, data, who, "factory");
	}
	besch->platzierung = (fabrik_besch_t::platzierung_t)decode_uint16(data);
	besch->produktivitaet = decode_uint16(data);
	besch->bereich = decode_uint16(data);
	besch->gewichtung = decode_uint16(data);
	// Version 1 uses a whole word for kennfarbe, later versions one byte each for it and fields.
	// Both take two bytes, so the words after them lie at the same place.
	if (version == 1) {
		besch->kennfarbe = (uint8)decode_uint16(data);
	}
	else {
		besch->kennfarbe = decode_uint8(data);
		besch->fields = decode_uint8(data);
	}
	besch->lieferanten = decode_uint16(data);
	besch->produkte = decode_uint16(data);
	besch->pax_level = decode_uint16(data);
	if (version == 3) {
		// Stored as a chance per single try and kept as the chance over 256 tries.
		besch->expand_probability = convert_factory_probability(decode_uint16(data));
		besch->expand_minumum = decode_uint16(data);
		besch->expand_range = decode_uint16(data);
		besch->expand_times = decode_uint16(data);
		besch->electric_boost = decode_uint16(data);
		besch->pax_boost = decode_uint16(data);
		besch->mail_boost = decode_uint16(data);
		besch->electric_amount = decode_uint16(data);
		besch->pax_demand = decode_uint16(data);
		besch->mail_demand = decode_uint16(data);
	}
	program_log->message(who, "version=%i, platz=%i, lieferanten=%i, pax=%i", version, (int)besch->platzierung,
	                     besch->lieferanten, besch->pax_level);
	return finished(besch, data, who, "factory");
}

void factory_reader_t::register_obj(obj_besch_t*& slot)
{
	fabrik_besch_t* const besch = static_cast<fabrik_besch_t*>(slot);
	if (!besch->get_haus()) {
		// Its size, name and placement all come from the building.
		program_log->error("factory_reader_t::register_obj()", "a factory without its building is left out");
		delete_unkept_tree(slot);
		slot = nullptr;
		return;
	}
	char const* const name = besch->get_name();
	// The node has no flag for this, so the name decides. "Kohlekraftwerk" qualifies, but a bare
	// "Power Plant" has just 11 characters and does not.
	besch->electricity_producer = strlen(name) > 11 && (has_suffix(name, "kraftwerk") || has_suffix(name, "Power Plant"));
	fabrikbauer_t::register_besch(besch);
	// The factory builder may free it once everything is loaded: no parent
	// may point to it then.
	slot = nullptr;
}

bool factory_reader_t::successfully_loaded() const
{
	return fabrikbauer_t::alles_geladen();
}

obj_besch_t* factory_smoke_reader_t::read_node(pak_cursor_t& data, obj_node_header_t const& node)
{
	rauch_besch_t* const besch = new rauch_besch_t();
	// Smoke nodes have no version word: their ten bytes are five signed words, so offsets may be
	// negative.
	besch->pos_off.x = decode_sint16(data);
	besch->pos_off.y = decode_sint16(data);
	besch->xy_off.x = decode_sint16(data);
	besch->xy_off.y = decode_sint16(data);
	besch->zeitmaske = decode_sint16(data);
	program_log->message("factory_smoke_reader_t::read_node()", "zeitmaske=%d (size %i)", besch->zeitmaske, (int)node.size);
	return finished(besch, data, "factory_smoke_reader_t::read_node()", "factory smoke");
}

obj_besch_t* factory_supplier_reader_t::read_node(pak_cursor_t& data, obj_node_header_t const&)
{
	fabrik_lieferant_besch_t* const besch = new fabrik_lieferant_besch_t();
	uint16 const first = decode_uint16(data);
	// Version 1 holds no values; every other version is read as version 0.
	if (node_version(first) != 1) {
		// Without a version word, the first word is the capacity itself.
		besch->kapazitaet = first;
		besch->anzahl = decode_uint16(data);
		besch->verbrauch = decode_uint16(data);
	}
	program_log->message("factory_supplier_reader_t::read_node()", "capacity=%d anzahl=%d, verbrauch=%d", besch->kapazitaet,
	                     besch->anzahl, besch->verbrauch);
	return finished(besch, data, "factory_supplier_reader_t::read_node()", "factory supplier");
}

obj_besch_t* factory_product_reader_t::read_node(pak_cursor_t& data, obj_node_header_t const&)
{
	fabrik_produkt_besch_t* const besch = new fabrik_produkt_besch_t();
	uint16 const first = decode_uint16(data);
	uint16 const version = node_version(first) == 1 ? 1 : 0;
	if (version == 1) {
		besch->kapazitaet = decode_uint16(data);
		besch->faktor = decode_uint16(data);
	}
	else {
		// The oldest layout, also used for unknown versions: the first word is the capacity, the
		// second is skipped, and no factor is stored.
		decode_uint16(data);
		besch->kapazitaet = first;
		besch->faktor = 256;
	}
	program_log->message("factory_product_reader_t::read_node()", "version=%d capacity=%d factor=%x", version, besch->kapazitaet,
	                     besch->faktor);
	return finished(besch, data, "factory_product_reader_t::read_node()", "factory product");
}

char const* factory_field_group_reader_t::check_node(pak_cursor_t data, obj_node_header_t const&) const
{
	uint16 const word = first_word(data);
	// Compares the whole word, including its top bit. A node too short for a version word yields 0
	// and is refused here too.
	if (word < 0x8001 || word > 0x8003) {
		program_log->error("factory_field_group_reader_t::read_node()", "unknown version %i", word & 0xFF);
		return "is of an unknown field group version";
	}
	return nullptr;
}

obj_besch_t* factory_field_group_reader_t::read_node(pak_cursor_t& data, obj_node_header_t const&)
{
	char const* const who = "factory_field_group_reader_t::read_node()";
	field_group_besch_t* const besch = new field_group_besch_t();
	uint16 const word = decode_uint16(data);
	if (word == 0x8003) {
		besch->probability = convert_factory_probability(decode_uint16(data));
		besch->max_fields = decode_uint16(data);
		besch->min_fields = decode_uint16(data);
		besch->start_fields = decode_uint16(data);
		besch->field_class_count = decode_uint16(data);
		program_log->message(who, "probability %i, fields: max %i, min %i, start %i, field classes: %i", besch->probability,
		                     besch->max_fields, besch->min_fields, besch->start_fields, besch->field_class_count);
		return finished(besch, data, who, "factory field");
	}
	if (word == 0x8002) {
		besch->probability = convert_factory_probability(decode_uint16(data));
		besch->max_fields = decode_uint16(data);
		besch->min_fields = decode_uint16(data);
		besch->field_class_count = decode_uint16(data);
		// Old groups plant no more than their minimum at first.
		besch->start_fields = besch->min_fields;
		program_log->message(who, "probability %i, fields: max %i, min %i, field classes: %i", besch->probability,
		                     besch->max_fields, besch->min_fields, besch->field_class_count);
		return finished(besch, data, who, "factory field");
	}
	// Version 1 (the check let no other through): one field class inside.
	field_class_besch_t* const fc = new field_class_besch_t();
	// Values of the class and of the group alternate in the data, so the order of these reads must
	// not change.
	fc->snow_image = decode_uint8(data);
	besch->probability = convert_factory_probability(decode_uint16(data));
	fc->production = decode_uint16(data);
	besch->max_fields = decode_uint16(data);
	besch->min_fields = decode_uint16(data);
	besch->start_fields = besch->min_fields;
	besch->field_class_count = 1;
	// Version 1 stores neither of these two values.
	fc->capacity = 0;
	fc->spawn_weight = 1000;
	program_log->message(who, "has_snow %i, probability %i, fields: max %i, min %i, production %i", fc->snow_image,
	                     besch->probability, besch->max_fields, besch->min_fields, fc->production);
	// The class belongs to nobody yet and must be freed here; finished() then frees the group and
	// reports the short node.
	if (data.is_overrun()) {
		delete fc;
		return finished(besch, data, who, "factory field");
	}
	delete incomplete_field_class;  // of a group that was left out
	// Held back until registration, when the group has the children that are to move below the
	// class.
	incomplete_field_class = fc;
	return besch;
}

void factory_field_group_reader_t::register_obj(obj_besch_t*& slot)
{
	// Nothing is waiting for groups of versions 2 and 3, whose field classes are nodes of their
	// own.
	if (!incomplete_field_class) {
		return;
	}
	// The group's children are the field pictures of the old format.
	push_down_children(slot, incomplete_field_class, obj_ffldclass);
	// The class now belongs to the group; if the pointer stayed, the next version 1 group would
	// delete it.
	incomplete_field_class = nullptr;
}

char const* factory_field_class_reader_t::check_node(pak_cursor_t data, obj_node_header_t const&) const
{
	uint16 const word = first_word(data);
	if (word != 0x8001) {
		program_log->error("factory_field_class_reader_t::read_node()", "unknown version %i", word & 0xFF);
		return "is of an unknown field class version";
	}
	return nullptr;
}

obj_besch_t* factory_field_class_reader_t::read_node(pak_cursor_t& data, obj_node_header_t const&)
{
	char const* const who = "factory_field_class_reader_t::read_node()";
	field_class_besch_t* const besch = new field_class_besch_t();
	// Skips the version word, which check_node() has already compared.
	decode_uint16(data);
	besch->snow_image = decode_uint8(data);
	besch->production = decode_uint16(data);
	besch->capacity = decode_uint16(data);
	besch->spawn_weight = decode_uint16(data);
	program_log->message(who, "has_snow %i, production %i, capacity %i, spawn_weight %i", besch->snow_image, besch->production,
	                     besch->capacity, besch->spawn_weight);
	return finished(besch, data, who, "factory field class");
}
