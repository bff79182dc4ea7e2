/*
 * Gives scripts the list of factories, a class for one factory and a class for one of its goods
 * slots. An entry from the list is built by the script class's constructor, which looks the
 * factory up by position and fills the input and output tables. Script objects hold coordinates
 * and a slot index rather than pointers, so a statistics call finds its factory or slot again
 * through the param conversions. Each class is registered only if it could be opened,
 * independently of the other two.
 */
#include "api.h"

#include "../../besch/ware_besch.h"
#include "../../kolfab.h"
#include "../../kolworld.h"
#include "api_function.h"

namespace script_api {

namespace {

SQInteger factory_list_nexti(HSQUIRRELVM vm)
{
	return list_next_index(vm, welt ? SQInteger(welt->get_fab_list().get_count()) : 0);
}

// Without a factory at the index the constructor fails, and so does this.
SQInteger factory_list_get(HSQUIRRELVM vm)
{
	uint32 const index = param<uint32>::get(vm, -1);
	fabrik_t const* const fab = welt ? welt->get_fab(index) : nullptr;
	koord const s = fab ? koord_to_script(fab->get_pos().get_2d()) : koord::invalid;
	return push_instance(vm, "factory_x", s.x, s.y);
}

// One table of production slots, keyed by goods name; first is the index
// of the list's first slot.
void push_production_table(HSQUIRRELVM vm, array_tpl<ware_production_t> const& slots, uint32 first, sint16 x, sint16 y)
{
	sq_newtable(vm);
	// If two slots carry the same goods name, the later one replaces the earlier in the table.
	for (uint32 j = 0; j < slots.get_count(); j++) {
		ware_besch_t const* const typ = slots[j].get_typ();
		char const* const name = typ ? typ->get_name() : "None";
		sq_pushstring(vm, name, -1);
		if (SQ_FAILED(push_instance(vm, "factory_production_x", x, y, name, first + j))) {
			sq_newtable(vm);
		}
		// The store counts in units of 1/1024.
		sq_pushstring(vm, "max_storage", -1);
		// The shift drops the fraction: 51200 gives 50, and 1500 gives 1.
		sq_pushinteger(vm, SQInteger(slots[j].max_amount >> 10));
		sq_set(vm, -3);
		sq_newslot(vm, -3, SQFalse);
	}
}

// The instance's x and y exist in the class; they and the two slot tables
// are written, never created.
SQInteger factory_constructor(HSQUIRRELVM vm)
{
	sint16 const x = param<sint16>::get(vm, 2);
	sint16 const y = param<sint16>::get(vm, 3);
	sq_pushstring(vm, "x", -1);
	sq_pushinteger(vm, x);
	sq_set(vm, 1);
	sq_pushstring(vm, "y", -1);
	sq_pushinteger(vm, y);
	sq_set(vm, 1);
	// One coordinate of -1 is enough to make the position invalid, and it is then not turned with
	// the map. (5, -1) therefore finds no factory instead of some turned square.
	koord const k = x == -1 || y == -1 ? koord::invalid : koord_to_world(koord(x, y));
	fabrik_t const* const fab = welt ? fabrik_t::get_fab(welt, k) : nullptr;
	if (!fab) {
		sq_throw_formatted(vm, "No factory found at (%s)", k.get_str());
		return -1;
	}
	// Outputs are numbered on from the inputs: with two inputs the first output has index 2. The
	// reading of factory_production_x in api_param.cc subtracts the same count, so both must keep
	// this order.
	uint32 const inputs = fab->get_eingang().get_count();
	sq_pushstring(vm, "input", -1);
	push_production_table(vm, fab->get_eingang(), 0, x, y);
	sq_set(vm, 1);
	sq_pushstring(vm, "output", -1);
	push_production_table(vm, fab->get_ausgang(), inputs, x, y);
	sq_set(vm, 1);
	return 0;
}

vector_tpl<sint64> const& get_factory_stat(fabrik_t* fab, sint32 index)
{
	// The one vector is reused by each call, so the reference holds only until the next call. The
	// callback copies it into a script array straight away. A missing factory or an index out of
	// range leaves it empty.
	static vector_tpl<sint64> result;
	result.clear();
	if (fab && index >= 0 && index < MAX_FAB_STAT) {
		for (int i = 0; i < 12; i++) {
			result.append(fab->get_stat_converted(i, index));
		}
	}
	return result;
}

vector_tpl<sint64> const& get_production_stat(ware_production_t const* slot, sint32 index)
{
	static vector_tpl<sint64> result;
	result.clear();
	if (slot && index >= 0 && index < MAX_FAB_GOODS_STAT) {
		for (int i = 0; i < 12; i++) {
			result.append(slot->get_stat_converted(i, index));
		}
	}
	return result;
}

// The place of a name is the index passed to get_stat_converted, so get_boost_pax reads 3. Moving
// or inserting a name shifts the figures of those behind it.
char const* const factory_stat_names[] = {
	"get_production", "get_power", "get_boost_electric", "get_boost_pax", "get_boost_mail", "get_pax_generated",
	"get_pax_departed", "get_pax_arrived", "get_mail_generated", "get_mail_departed", "get_mail_arrived",
};

// Inputs and outputs share the rows of their flow and their conversion.
struct production_stat_t {
	char const* name;
	sint32 index;
} const production_stats[] = {
	{ "get_storage", 0 }, { "get_received", 1 }, { "get_consumed", 2 }, { "get_delivered", 1 }, { "get_produced", 2 },
};

} // namespace


void export_factory(HSQUIRRELVM vm)
{
	if (SQ_SUCCEEDED(open_script_class(vm, "factory_list_x"))) {
		add_native_method(vm, &factory_list_nexti, "_nexti", 2, "x o|i");
		add_native_method(vm, &factory_list_get, "_get", 2, "xi");
		close_script_class(vm);
	}
	if (SQ_SUCCEEDED(open_script_class(vm, "factory_x", "extend_get,coord"))) {
		add_native_method(vm, &factory_constructor, "constructor", 3, "xii");
		register_method(vm, &fabrik_t::get_lieferziele, "get_consumers");
		register_method(vm, &fabrik_t::get_suppliers, "get_suppliers");
		register_method(vm, &fabrik_t::get_name, "get_name");
		for (sint32 i = 0; i < sint32(sizeof factory_stat_names / sizeof factory_stat_names[0]); i++) {
			// The index is bound to the closure and arrives after the factory, which is the
			// script's this.
			register_method_fv(vm, &get_factory_stat, factory_stat_names[i], freevariable<sint32>(i), true);
		}
		close_script_class(vm);
	}
	if (SQ_SUCCEEDED(open_script_class(vm, "factory_production_x", "extend_get"))) {
		for (production_stat_t const& stat : production_stats) {
			register_method_fv(vm, &get_production_stat, stat.name, freevariable<sint32>(stat.index), true);
		}
		close_script_class(vm);
	}
}

} // namespace script_api
