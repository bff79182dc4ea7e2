#include "api.h"

#include "../../dataobj/scenario.h"
#include "../../kolmesg.h"
#include "../../kolworld.h"
#include "api_function.h"

namespace script_api {

namespace {

// A scenario message at the position, or without one for the invalid position.
void_t add_message_at(char const* text, koord pos)
{
	if (!text || !welt || !welt->get_message()) {
		return void_t();
	}
	welt->get_message()->add_msg(text, pos, message_t::scenario,
	                             uint16(message_t::PLAYER_COLOUR_FLAG | welt->get_active_player_nr()), 0xFFFF);
	return void_t();
}

} // namespace


void export_gui(HSQUIRRELVM vm)
{
	if (SQ_FAILED(open_script_class(vm, "gui"))) {
		return;
	}
	register_method(vm, &scenario_t::open_info_win, "open_info_win");
	register_method(vm, &add_message_at, "add_message_at");
	register_method_fv(vm, &add_message_at, "add_message", freevariable<koord>(koord::invalid));
	close_script_class(vm);
}

} // namespace script_api
