/*
 * Converts between the program's objects and script values, for arguments as well as results.
 * World objects reach the script as instances holding an id, a number or a position, and each read
 * looks the object up again, so one that has gone is noticed rather than followed through an old
 * pointer. Positions are turned to script coordinates on the way out and back on the way in.
 * Lookups depend on welt and give null or an unbound handle when nothing is found; many also
 * report an error to the script.
 */
#include "api_param.h"

#include <cstring>

#include "../../bauer/warenbauer.h"
#include "../../boden/grund.h"
#include "../../dataobj/scenario.h"
#include "../../dataobj/schedule.h"
#include "../../kolcity.h"
#include "../../kolconvoi.h"
#include "../../kolfab.h"
#include "../../kolhalt.h"
#include "../../kolplan.h"
#include "../../kolworld.h"
#include "../../player/spieler.h"
#include "api_class.h"

namespace script_api {

// Null until a machine is set up, hence the tests before its use in the conversions.
karte_t* welt = nullptr;


sint32 get_integer(HSQUIRRELVM vm, SQInteger index, sint32 low, sint32 high)
{
	SQInteger i = 0;
	if (SQ_FAILED(sq_getinteger(vm, index, &i))) {
		return 0;
	}
	// Saturates instead of wrapping: for a uint16, 70000 becomes 65535 and -5 becomes 0.
	return i < low ? low : i > high ? high : i;
}


char const* param<char const*>::get(HSQUIRRELVM vm, SQInteger index)
{
	char const* text = nullptr;
	if (SQ_FAILED(sq_getstring(vm, index, &text))) {
		sq_throw_formatted(vm, "Supplied string parameter is null");
		return nullptr;
	}
	return text;
}


SQInteger param<char const*>::push(HSQUIRRELVM vm, char const* text)
{
	if (!text) {
		sq_pushnull(vm);
	}
	else {
		sq_pushstring(vm, text, -1);
	}
	return 1;
}


plainstring param<plainstring>::get(HSQUIRRELVM vm, SQInteger index)
{
	char const* text = nullptr;
	switch (sq_gettype(vm, index)) {
		case OT_NULL:
			return plainstring();
		case OT_STRING:
			sq_getstring(vm, index, &text);
			return plainstring(text);
		default: {
			sq_tostring(vm, index);
			plainstring result;
			if (SQ_SUCCEEDED(sq_getstring(vm, -1, &text))) {
				result = text;
			}
			// The string form is popped only after result has taken the text, since the pop may
			// free it.
			sq_poptop(vm);
			return result;
		}
	}
}


// Rotations of the map since the scenario began are undone for scripts.
koord koord_to_script(koord k)
{
	// Without a world or a scenario the position passes through unchanged.
	scenario_t const* const scenario = welt ? welt->get_scenario() : nullptr;
	if (scenario) {
		scenario->koord_w2sq(k);
	}
	return k;
}


koord koord_to_world(koord k)
{
	scenario_t const* const scenario = welt ? welt->get_scenario() : nullptr;
	if (scenario) {
		scenario->koord_sq2w(k);
	}
	return k;
}


koord param<koord>::get(HSQUIRRELVM vm, SQInteger index)
{
	sint16 const x = get_slot<sint16>(vm, index, "x", -1);
	sint16 const y = get_slot<sint16>(vm, index, "y", -1);
	// A missing slot reads as -1, so an object lacking x or y gives the invalid position. The test
	// comes before the turning, which could make an ordinary square out of a -1.
	if (x == -1 || y == -1) {
		return koord::invalid;
	}
	return koord_to_world(koord(x, y));
}


SQInteger param<koord>::push(HSQUIRRELVM vm, koord const& k)
{
	koord const s = koord_to_script(k);
	sq_newtableex(vm, 2);
	create_slot<sint16>(vm, "x", s.x);
	create_slot<sint16>(vm, "y", s.y);
	return 1;
}


koord3d param<koord3d>::get(HSQUIRRELVM vm, SQInteger index)
{
	sq_pushstring(vm, "z", -1);
	// The key just pushed moves values addressed from the top down by one, so -1 has to become -2.
	// Indices from the bottom stay as they are.
	if (SQ_FAILED(sq_get(vm, index < 0 ? index - 1 : index))) {
		// An object with only x and y gives an invalid position as a whole; height 0 is not
		// assumed.
		return koord3d::invalid;
	}
	sint8 const z = param<sint8>::get(vm, -1);
	sq_poptop(vm);
	return koord3d(param<koord>::get(vm, index), z);
}


SQInteger param<koord3d>::push(HSQUIRRELVM vm, koord3d const& k)
{
	// Leaves its table on top of the stack, and z is added to that same table. The height does not
	// change when the map turns.
	param<koord>::push(vm, k.get_2d());
	create_slot<sint8>(vm, "z", k.z);
	return 1;
}


SQInteger param<minivec_tpl<uint8>>::push(HSQUIRRELVM vm, minivec_tpl<uint8> const& list)
{
	sq_newarray(vm, 0);
	for (uint8 i = 0; i < list.get_count(); i++) {
		sq_pushinteger(vm, list[i]);
		sq_arrayappend(vm, -2);
	}
	return 1;
}


convoi_t* param<convoi_t*>::get(HSQUIRRELVM vm, SQInteger index)
{
	uint16 const id = get_slot<uint16>(vm, index, "id", 0);
	convoihandle_t cnv;
	cnv.set_id(id);
	// The convoy may have gone since the script stored its id, so the handle is tested before it
	// is followed.
	if (!cnv.is_bound()) {
		sq_throw_formatted(vm, "Invalid convoi id %d", int(id));
		return nullptr;
	}
	return cnv.get_rep();
}


halthandle_t param<halthandle_t>::get(HSQUIRRELVM vm, SQInteger index)
{
	uint16 const id = get_slot<uint16>(vm, index, "id", 0);
	halthandle_t halt;
	halt.set_id(id);
	if (!halt.is_bound()) {
		sq_throw_formatted(vm, "Invalid halt id %d", int(id));
	}
	// After a failed lookup the unbound handle is still returned, so the functions called with it
	// must test is_bound themselves.
	return halt;
}


SQInteger param<halthandle_t>::push(HSQUIRRELVM vm, halthandle_t halt)
{
	if (!halt.is_bound()) {
		sq_pushnull(vm);
		return 1;
	}
	return push_instance(vm, "halt_x", halt.get_id());
}


haltestelle_t* param<haltestelle_t*>::get(HSQUIRRELVM vm, SQInteger index)
{
	return param<halthandle_t>::get(vm, index).get_rep();
}


// A value without a number names no player: read as the first company, a
// convoy or a city handed by mistake would remove or book for it.
spieler_t* param<spieler_t*>::get(HSQUIRRELVM vm, SQInteger index)
{
	// The default of 16 lies outside the accepted 0 to 14, so an object without nr is refused
	// below.
	uint16 const nr = get_slot<uint16>(vm, index, "nr", 16);
	if (nr > 14) {
		sq_throw_formatted(vm, "Invalid player index %d", int(nr));
		return nullptr;
	}
	return welt ? welt->get_spieler(uint8(nr)) : nullptr;
}


SQInteger param<spieler_t*>::push(HSQUIRRELVM vm, spieler_t* sp)
{
	// No player becomes a player_x with number 16, not null. Reading that object back fails with
	// an invalid player index.
	return push_instance(vm, "player_x", sp ? sint32(sp->get_player_nr()) : sint32(16));
}


stadt_t* param<stadt_t*>::get(HSQUIRRELVM vm, SQInteger index)
{
	koord const k = param<koord>::get(vm, index);
	if (!welt || !welt->is_within_limits(k)) {
		return nullptr;
	}
	// Any square on the map will do, not just the city's own position: the nearest city is taken.
	// Off the map the result is null, and no error is reported here.
	return welt->find_nearest_city(k);
}


SQInteger param<stadt_t*>::push(HSQUIRRELVM vm, stadt_t* city)
{
	if (!city) {
		sq_pushnull(vm);
		return 1;
	}
	koord const s = koord_to_script(city->get_pos());
	return push_instance(vm, "city_x", s.x, s.y);
}


fabrik_t* param<fabrik_t*>::get(HSQUIRRELVM vm, SQInteger index)
{
	koord const k = param<koord>::get(vm, index);
	fabrik_t* const fab = welt ? fabrik_t::get_fab(welt, k) : nullptr;
	if (!fab) {
		sq_throw_formatted(vm, "no factory at position (%s)", k.get_str());
	}
	return fab;
}


// Inputs first, then outputs, under one index.
ware_production_t const* param<ware_production_t const*>::get(HSQUIRRELVM vm, SQInteger index)
{
	fabrik_t const* const fab = param<fabrik_t*>::get(vm, index);
	if (!fab) {
		return nullptr;
	}
	sint16 const slot = get_slot<sint16>(vm, index, "index", -1);
	uint32 const inputs = fab->get_eingang().get_count();
	if (slot >= 0 && uint32(slot) < inputs) {
		return &fab->get_eingang()[uint32(slot)];
	}
	// With two inputs, index 2 gives output 0. A negative or missing index stays negative and so
	// fails the test below. The error message shows this reduced number, not the script's index.
	sint32 const out = slot < 0 ? slot : sint32(slot) - sint32(inputs);
	if (out >= 0 && uint32(out) < fab->get_ausgang().get_count()) {
		return &fab->get_ausgang()[uint32(out)];
	}
	sq_throw_formatted(vm, "No production slot [%d] in factory at (%s)", int(out), fab->get_pos().get_str());
	return nullptr;
}


planquadrat_t* param<planquadrat_t*>::get(HSQUIRRELVM vm, SQInteger index)
{
	koord const k = param<koord>::get(vm, index);
	planquadrat_t* const plan = welt ? welt->lookup(k) : nullptr;
	if (!plan) {
		sq_throw_formatted(vm, "Coordinate out of range (%s)", k.get_str());
	}
	return plan;
}


grund_t* param<grund_t*>::get(HSQUIRRELVM vm, SQInteger index)
{
	koord3d const k = param<koord3d>::get(vm, index);
	grund_t* gr = welt ? welt->lookup(k) : nullptr;
	if (!gr && welt) {
		// When nothing lies at the exact height, the ground of that square is taken. The script
		// gets an error only if the square itself does not exist.
		gr = welt->lookup_kartenboden(k.get_2d());
	}
	if (!gr) {
		sq_throw_formatted(vm, "Coordinate out of range (%s)", k.get_str());
	}
	return gr;
}


SQInteger param<grund_t*>::push(HSQUIRRELVM vm, grund_t* gr)
{
	if (!gr) {
		sq_pushnull(vm);
		return 1;
	}
	koord const s = koord_to_script(gr->get_pos().get_2d());
	return push_instance(vm, "tile_x", s.x, s.y, sint8(gr->get_pos().z));
}


settings_t* param<settings_t*>::get(HSQUIRRELVM, SQInteger)
{
	return welt ? &welt->get_settings() : nullptr;
}


scenario_t* param<scenario_t*>::get(HSQUIRRELVM, SQInteger)
{
	return welt ? welt->get_scenario() : nullptr;
}


ware_besch_t const* param<ware_besch_t const*>::get(HSQUIRRELVM vm, SQInteger index)
{
	SQUserPointer up = nullptr;
	// The address of the lookup function serves as the type tag of the goods class. Instances with
	// another tag are refused, so the cast below never sees a descriptor of another kind.
	SQUserPointer const tag = reinterpret_cast<SQUserPointer>(&lookup_good_desc);
	if (SQ_FAILED(sq_getinstanceup(vm, index, &up, tag))) {
		return nullptr;
	}
	return static_cast<ware_besch_t const*>(up);
}


obj_besch_std_name_t const* param<obj_besch_std_name_t const*>::get(HSQUIRRELVM vm, SQInteger index)
{
	SQUserPointer tag = nullptr;
	if (SQ_FAILED(sq_gettypetag(vm, index, &tag)) || !is_descriptor_lookup(tag)) {
		return nullptr;
	}
	SQUserPointer up = nullptr;
	// The class tag has just been matched against the known descriptor lookups, so no particular
	// tag is asked for here. That lets one read serve descriptors of different kinds.
	sq_getinstanceup(vm, index, &up, nullptr);
	return static_cast<obj_besch_std_name_t const*>(up);
}


SQInteger param<linieneintrag_t>::push(HSQUIRRELVM vm, linieneintrag_t entry)
{
	return push_instance(vm, "schedule_entry_x", entry.pos, entry.minimum_load, entry.wait_shift);
}


SQInteger param<schedule_t const*>::push(HSQUIRRELVM vm, schedule_t const* schedule)
{
	if (!schedule) {
		sq_pushnull(vm);
		return 1;
	}
	// The constructor gets the way type and the array of entries.
	if (SQ_FAILED(push_script_constructor(vm, "schedule_x"))) {
		return -1;
	}
	param<waytype_t>::push(vm, schedule->get_waytype());
	sq_newarray(vm, 0);
	for (uint8 i = 0; i < schedule->get_count(); i++) {
		// An entry that cannot be built is left out, which makes the array shorter and moves later
		// entries forward.
		if (param<linieneintrag_t>::push(vm, (*schedule)[i]) > 0) {
			sq_arrayappend(vm, -2);
		}
	}
	return finish_instance(vm, 3);
}

} // namespace script_api
