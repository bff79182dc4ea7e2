/*
 * Gives scripts the world's date, its statistics and a way to remove a player. Small adapter
 * functions do the work on the world, and export_world binds them to one script class, where a
 * single history function serves all the statistics getters.
 */
#include "api.h"

#include "../../dataobj/scenario.h"
#include "../../kolworld.h"
#include "../../player/spieler.h"
#include "../../utils/log.h"
#include "api_function.h"

namespace script_api {

namespace {

// Asked first, so the answer says whether the removal goes ahead. Never
// while the script answers a question about a player: the asker still
// holds that player.
bool remove_player_by_script(karte_t* world, spieler_t* sp)
{
	if (!world || !sp) {
		return false;
	}
	if (scenario_t const* const scenario = world->get_scenario(); scenario && scenario->is_asking()) {
		program_log->warning("remove_player", "not while the script answers a rights check, computes a text or saves");
		return false;
	}
	// Both calls below work with the number, so sp is not touched again once the removal is
	// requested.
	uint8 const nr = sp->get_player_nr();
	if (!world->apply_player_change(karte_t::CHANGE_DELETE, nr, 0, true, false)) {
		return false;
	}
	world->request_player_change(karte_t::CHANGE_DELETE, nr, 0, true);
	return true;
}

SQInteger world_current_time(HSQUIRRELVM vm)
{
	// Months are counted through from year 0: 23165 becomes year 1930, month 5, with months
	// starting at 0. A negative count is set to 0, as the unsigned conversion would make it a huge
	// date.
	sint32 const month = welt ? welt->get_current_month() : 0;
	return push_year_month_table(vm, uint32(month < 0 ? 0 : month));
}

vector_tpl<sint64> const& world_statistic_history(karte_t* world, bool monthly, sint32 index)
{
	// The returned reference stays valid after the call, but the next statistics call overwrites
	// its contents.
	static vector_tpl<sint64> result;
	result.clear();
	// Without a world or with an index out of range the list stays empty; otherwise it has twelve
	// values.
	if (world && index >= 0 && index < karte_t::MAX_WORLD_COST) {
		for (int i = 0; i < 12; i++) {
			result.append(monthly ? world->get_finance_history_month(i, index) : world->get_finance_history_year(i, index));
		}
	}
	return result;
}

// The row number is the statistic's index in the world's history, so a row added or moved in the
// middle shifts what the later getters return. The first name is monthly, the second yearly.
char const* const world_stat_names[][2] = {
	{ "get_citizens", "get_year_citizens" },
	{ "get_growth", "get_year_growth" },
	{ "get_towns", "get_year_towns" },
	{ "get_factories", "get_year_factories" },
	{ "get_convoys", "get_year_convoys" },
	{ "get_citycars", "get_year_citycars" },
	{ "get_ratio_pax", "get_year_ratio_pax" },
	{ "get_generated_pax", "get_year_generated_pax" },
	{ "get_ratio_mail", "get_year_ratio_mail" },
	{ "get_generated_mail", "get_year_generated_mail" },
	{ "get_ratio_goods", "get_year_ratio_goods" },
	{ "get_transported_goods", "get_year_transported_goods" },
};

} // namespace


void export_world(HSQUIRRELVM vm)
{
	if (SQ_FAILED(open_script_class(vm, "world", "extend_get"))) {
		return;
	}
	register_method(vm, static_cast<bool (karte_t::*)(koord) const>(&karte_t::is_within_limits), "is_coord_valid");
	register_method(vm, &karte_t::find_nearest_city, "find_nearest_city");
	register_method(vm, &karte_t::get_season, "get_season");
	register_method(vm, &remove_player_by_script, "remove_player", true);
	add_native_method(vm, &world_current_time, "get_time", 1, ".");
	for (int monthly = 1; monthly >= 0; monthly--) {
		for (sint32 i = 0; i < sint32(sizeof world_stat_names / sizeof world_stat_names[0]); i++) {
			// The two bound values fill the last parameters, so get_year_towns calls the function
			// with false and 2.
			register_method_fv(vm, &world_statistic_history, world_stat_names[i][monthly ? 0 : 1],
			                   freevariable2<bool, sint32>(monthly != 0, i), true);
		}
	}
	close_script_class(vm);
}

} // namespace script_api
