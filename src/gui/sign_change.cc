/*
 * Packs the sign's position, the field and the value into one comma-separated parameter and runs
 * the traffic light tool once with it.
 */
#include "sign_change.h"

#include <cstdio>

#include "../dings/roadsign.h"
#include "../kolmenu.h"
#include "../kolwerkz.h"
#include "../kolworld.h"

void send_sign_change(roadsign_t const* const sign, int const which, int const value)
{
	char param[64];
	snprintf(param, sizeof(param), "%s,%i,%i", sign->get_pos().get_str(), which, value);
	karte_t* const welt = sign->get_welt();
	run_tool_once(welt, wkz_change_traffic_light_t::tool_id, param, welt ? welt->get_active_player() : nullptr);
}
