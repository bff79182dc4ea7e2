/*
 * Gives scripts the class for a stop: its name and owner, which goods it accepts, its connections
 * and its statistics. The script object carries the stop's id, from which the handle is made anew
 * for each call. The handle may come back unbound, so the plain functions here test it before use.
 */
#include "api.h"

#include "../../besch/ware_besch.h"
#include "../../kolhalt.h"
#include "api_function.h"

namespace script_api {

namespace {

// 0 also when either stop or the goods are missing.
sint8 halt_is_connected(halthandle_t halt, halthandle_t other, ware_besch_t const* goods)
{
	if (!goods || !halt.is_bound() || !other.is_bound()) {
		return 0;
	}
	// Connections are asked per goods category, so two goods of one category get the same answer.
	return halt->is_connected(other, goods->get_catg_index());
}

vector_tpl<sint64> const& get_halt_stat(halthandle_t halt, sint32 index)
{
	static vector_tpl<sint64> result;
	result.clear();
	if (halt.is_bound() && index >= 0 && index < haltestelle_t::MAX_HALT_COST) {
		for (int i = 0; i < 12; i++) {
			result.append(halt->get_finance_history(i, index));
		}
	}
	return result;
}

// The place in this array is the column of the finance history: get_waiting reads 2.
char const* const halt_stat_names[] = {
	"get_arrived", "get_departed", "get_waiting", "get_happy", "get_unhappy", "get_noroute", "get_convoys", "get_walked",
};

} // namespace


void export_halt(HSQUIRRELVM vm)
{
	if (SQ_FAILED(open_script_class(vm, "halt_x", "extend_get"))) {
		return;
	}
	register_method(vm, &haltestelle_t::get_name, "get_name");
	register_method(vm, &haltestelle_t::get_besitzer, "get_owner");
	register_method(vm, &halt_is_connected, "is_connected", true);
	// The cast picks the overload of is_enabled that takes a goods descriptor.
	register_method(vm, static_cast<bool (haltestelle_t::*)(ware_besch_t const*) const>(&haltestelle_t::is_enabled),
	                "accepts_good");
	for (sint32 i = 0; i < sint32(sizeof halt_stat_names / sizeof halt_stat_names[0]); i++) {
		register_method_fv(vm, &get_halt_stat, halt_stat_names[i], freevariable<sint32>(i), true);
	}
	close_script_class(vm);
}

} // namespace script_api
