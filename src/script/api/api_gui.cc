#include "api.h"

#include "../../dataobj/scenario.h"
#include "../../kolgraph16_text.h"
#include "../../kolmesg.h"
#include "../../koltools.h"
#include "../../kolwerkz.h"
#include "../../kolworld.h"
#include "api_function.h"

namespace script_api {

namespace {

// A scenario message at the position, or without one for the invalid position.
// A server's script runs on the server alone: its message travels as news
// that every copy adds at one step, or the clients would never see it.
void_t add_message_at(char const* text, koord pos)
{
	if (!text || !welt || !welt->get_message()) {
		return void_t();
	}
	if (changes_by_command() && !(get_random_mode() & LOAD_RANDOM)) {
		// What a message holds of the text, so that a long one still fits
		// its command.
		char fitting[sizeof(message_t::node::msg)];
		display_copy_fitting(fitting, sizeof(fitting), text);
		wkz_add_message_t message;
		message.set_default_param(fitting);
		message.set_scenario_message(pos);
		message.flags |= werkzeug_t::WFL_SCRIPT;
		welt->set_werkzeug(&message, welt->get_spieler(1));
		return void_t();
	}
	welt->get_message()->add_msg(text, pos, message_t::scenario,
	                             uint16(message_t::PLAYER_COLOUR_FLAG | welt->get_active_player_nr()), 0xFFFF);
	return void_t();
}

// The invalid position as a script writes it, bound for the message without
// position. Pushed as a position it would be turned into the script's view
// of the map as turned at registration, which reads as a square off the map
// once the map has turned again.
struct no_position_t {
	SQInteger push(HSQUIRRELVM vm) const
	{
		sq_newtableex(vm, 2);
		create_slot<sint16>(vm, "x", -1);
		create_slot<sint16>(vm, "y", -1);
		return 1;
	}
};

} // namespace


void export_gui(HSQUIRRELVM vm)
{
	if (SQ_FAILED(open_script_class(vm, "gui"))) {
		return;
	}
	register_method(vm, &scenario_t::open_info_win, "open_info_win");
	register_method(vm, &add_message_at, "add_message_at");
	register_method_fv(vm, &add_message_at, "add_message", no_position_t());
	close_script_class(vm);
}

} // namespace script_api
