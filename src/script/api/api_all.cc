/*
 * Binds the script API to one world in a single pass.
 */
#include "api.h"

#include "api_class.h"
#include "api_param.h"

void export_all_classes(HSQUIRRELVM vm, karte_t* welt)
{
	script_api::welt = welt;
	script_api::open_type_table();
	// Stays on top until sq_poptop, because export_global_functions fills the table it finds
	// there; the exports must leave the stack balanced.
	sq_pushroottable(vm);
	script_api::export_city(vm);
	script_api::export_convoy(vm);
	script_api::export_factory(vm);
	script_api::export_goods_desc(vm);
	script_api::export_gui(vm);
	script_api::export_halt(vm);
	script_api::export_player(vm);
	script_api::export_global_functions(vm);
	script_api::export_rules(vm);
	script_api::export_schedule(vm);
	script_api::export_settings(vm);
	script_api::export_tiles(vm);
	script_api::export_world(vm);
	sq_poptop(vm);
	script_api::close_type_table();
}
