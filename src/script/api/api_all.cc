#include "api.h"

#include "api_class.h"
#include "api_param.h"

void export_all_classes(HSQUIRRELVM vm, karte_t* welt)
{
	script_api::welt = welt;
	script_api::open_type_table();
	sq_pushroottable(vm);
	script_api::export_gui(vm);
	script_api::export_global_functions(vm);
	script_api::export_settings(vm);
	sq_poptop(vm);
	script_api::close_type_table();
}
