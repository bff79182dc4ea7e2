/*
 * Gives scripts the list of convoys and, for a single convoy, its properties and statistics. The
 * list hands out convoy_x instances built from a handle id instead of a pointer. Both classes must
 * already be declared by the base script; if one is not there, its methods are left out.
 */
#include "api.h"

#include "../../kolconvoi.h"
#include "../../kolworld.h"
#include "../../player/spieler.h"
#include "../../vehicle/kolvehikel.h"
#include "api_function.h"

namespace script_api {

namespace {

SQInteger convoy_list_nexti(HSQUIRRELVM vm)
{
	// Without a world the count is 0, so an iteration ends at once.
	return list_next_index(vm, welt ? SQInteger(welt->convoys().get_count()) : 0);
}

// Outside the list: a convoy_x of the invalid handle 0.
SQInteger convoy_list_get(HSQUIRRELVM vm)
{
	sint32 const index = param<sint32>::get(vm, -1);
	uint16 id = 0;
	if (welt && index >= 0 && uint32(index) < welt->convoys().get_count()) {
		id = welt->convoys()[uint32(index)].get_id();
	}
	return push_instance(vm, "convoy_x", id);
}

vector_tpl<sint64> const& get_convoy_stat(convoi_t* cnv, sint32 index)
{
	// The same vector serves every call, so a result holds only until the next one. It stays empty
	// without a convoy or with an index out of range.
	static vector_tpl<sint64> result;
	result.clear();
	if (cnv && index >= 0 && index < convoi_t::MAX_CONVOI_COST) {
		// Only these three are amounts of money and get converted; the others are passed on as
		// they are.
		bool const money = index == convoi_t::CONVOI_REVENUE || index == convoi_t::CONVOI_OPERATIONS || index == convoi_t::CONVOI_PROFIT;
		for (int i = 0; i < 12; i++) {
			sint64 const v = cnv->get_finance_history(i, index);
			result.append(money ? convert_money(v) : v);
		}
	}
	return result;
}

waytype_t get_convoy_waytype(convoi_t* cnv)
{
	vehikel_t const* const v = cnv ? cnv->front() : nullptr;
	return v ? v->get_waytype() : invalid_wt;
}

// The position in this list is the index passed to get_convoy_stat, so the order must match the
// cost indices of convoi_t.
char const* const convoy_stat_names[] = {
	"get_capacity", "get_transported_goods", "get_revenue", "get_cost", "get_profit", "get_traveled_distance",
};

} // namespace


void export_convoy(HSQUIRRELVM vm)
{
	if (SQ_SUCCEEDED(open_script_class(vm, "convoy_list_x"))) {
		// Two parameters counting the instance itself; the second may be null, as on the first
		// step, or an integer.
		add_native_method(vm, &convoy_list_nexti, "_nexti", 2, "x o|i");
		add_native_method(vm, &convoy_list_get, "_get", 2, "xi");
		close_script_class(vm);
	}
	if (SQ_FAILED(open_script_class(vm, "convoy_x", "extend_get"))) {
		return;
	}
	register_method(vm, &convoi_t::needs_electrification, "needs_electrification");
	register_method(vm, &convoi_t::get_name, "get_name");
	register_method(vm, &convoi_t::get_pos, "get_pos");
	register_method(vm, &convoi_t::get_besitzer, "get_owner");
	register_method(vm, &convoi_t::get_goods_catg_index, "get_goods_catg_index");
	// The trailing true goes with plain functions that take the convoy as first parameter; the
	// member functions above do without it.
	register_method(vm, &get_convoy_waytype, "get_waytype", true);
	for (sint32 i = 0; i < sint32(sizeof convoy_stat_names / sizeof convoy_stat_names[0]); i++) {
		register_method_fv(vm, &get_convoy_stat, convoy_stat_names[i], freevariable<sint32>(i), true);
	}
	close_script_class(vm);
}

} // namespace script_api
