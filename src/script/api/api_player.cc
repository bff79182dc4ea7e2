#include "api.h"

#include <cstdio>

#include "../../kolwerkz.h"
#include "../../kolworld.h"
#include "../../player/spieler.h"
#include "api_function.h"

namespace script_api {

namespace {

// Money in whole units, counts as they are.
vector_tpl<sint64> const& get_player_stat(spieler_t* sp, sint32 index)
{
	static vector_tpl<sint64> result;
	result.clear();
	if (sp && index >= 0 && index < spieler_t::MAX_PLAYER_COST) {
		for (int i = 0; i < 12; i++) {
			result.append(sp->get_finance_history_month_converted(i, index));
		}
	}
	return result;
}

// The amount is taken in the accounts' own unit. A script runs only on the
// server of a network game: there the booking travels as the public
// player's scripted player command, which every copy carries out at one
// step; money booked on the server alone would part the copies.
void_t player_book_cash(spieler_t* sp, sint64 amount)
{
	if (!sp) {
		return void_t();
	}
	werkzeug_t* const tool = changes_by_command() && welt ? tool_of(wkz_change_player_t::tool_id) : nullptr;
	if (!tool) {
		sp->book(amount, spieler_t::COST_INCOME);
		return void_t();
	}
	static char param_text[48];
	snprintf(param_text, sizeof param_text, "$,%u,%lld", (unsigned)sp->get_player_nr(), (long long)amount);
	select_for_script(tool, param_text);
	return void_t();
}

bool player_is_active(spieler_t* sp)
{
	return sp != nullptr;
}

// Cost type 17 (scenario completion) has no getter.
struct player_stat_t {
	char const* name;
	sint32 type;
} const player_stats[] = {
	{ "get_construction", spieler_t::COST_CONSTRUCTION },
	{ "get_vehicle_maint", spieler_t::COST_VEHICLE_RUN },
	{ "get_new_vehicles", spieler_t::COST_NEW_VEHICLE },
	{ "get_income", spieler_t::COST_INCOME },
	{ "get_maintenance", spieler_t::COST_MAINTENANCE },
	{ "get_assets", spieler_t::COST_ASSETS },
	{ "get_cash", spieler_t::COST_CASH },
	{ "get_net_wealth", spieler_t::COST_NETWEALTH },
	{ "get_profit", spieler_t::COST_PROFIT },
	{ "get_operating_profit", spieler_t::COST_OPERATING_PROFIT },
	{ "get_margin", spieler_t::COST_MARGIN },
	{ "get_transported", spieler_t::COST_TRANSPORTED },
	{ "get_powerline", spieler_t::COST_POWERLINES },
	{ "get_transported_pax", spieler_t::COST_TRANSPORTED_PAX },
	{ "get_transported_mail", spieler_t::COST_TRANSPORTED_MAIL },
	{ "get_transported_goods", spieler_t::COST_TRANSPORTED_GOODS },
	{ "get_convoys", spieler_t::COST_ALL_CONVOIS },
	{ "get_way_tolls", spieler_t::COST_WAY_TOLLS },
};

} // namespace


void export_player(HSQUIRRELVM vm)
{
	if (SQ_FAILED(open_script_class(vm, "player_x", "extend_get"))) {
		return;
	}
	register_method(vm, &spieler_t::get_headquarter_level, "get_headquarter_level");
	register_method(vm, &spieler_t::get_headquarter_pos, "get_headquarter_pos");
	register_method(vm, &spieler_t::get_name, "get_name");
	for (player_stat_t const& stat : player_stats) {
		register_method_fv(vm, &get_player_stat, stat.name, freevariable<sint32>(stat.type), true);
	}
	register_method(vm, &player_book_cash, "book_cash", true);
	register_method(vm, &player_is_active, "is_active", true);
	close_script_class(vm);
}

} // namespace script_api
