#include "kolwerkz.h"

#include <cstdio>

#include "besch/roadsign_besch.h"
#include "boden/grund.h"
#include "dings/roadsign.h"
#include "gui/kolwin.h"
#include "gui/privatesign_info.h"
#include "gui/trafficlight_info.h"
#include "kolworld.h"
#include "player/spieler.h"

// The text comes from a window and, in a network game, from other
// machines: the sign is looked up again and only its owner's allies change it.
bool wkz_change_traffic_light_t::init(karte_t* const welt, spieler_t* const sp)
{
	if (default_param == nullptr) {
		return false;
	}
	sint16 x = 0, y = 0, z = 0, which = 0, value = 0;
	if (sscanf(default_param, "%hi,%hi,%hi,%hi,%hi", &x, &y, &z, &which, &value) != 5) {
		return false;
	}
	grund_t const* const gr = welt->lookup(koord3d(x, y, (sint8)z));
	roadsign_t* const sign = gr ? gr->find<roadsign_t>() : nullptr;
	if (!sign || !sign->get_besch()) {
		return false;
	}
	roadsign_besch_t const* const besch = sign->get_besch();
	if (!(besch->is_traffic_light() || besch->is_private_way()) || !spieler_t::permits_access(sign->get_besitzer(), sp)) {
		return false;
	}
	switch (which) {
		case 0: sign->set_ticks_ow((uint8)value); break;
		case 1: sign->set_ticks_ns((uint8)value); break;
		case 2: sign->set_ticks_offset((uint8)value); break;
		default: break;
	}
	// The sign's window, whichever kind it opened.
	gui_frame_t* const window = win_find_magic(win_magic_of(sign));
	if (auto* const light = dynamic_cast<trafficlight_info_t*>(window)) {
		light->update_data();
	}
	else if (auto* const priv = dynamic_cast<privatesign_info_t*>(window)) {
		priv->update_data();
	}
	return false;
}
