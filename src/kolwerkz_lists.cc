// The windows of the list tools: cities, goods, factories and attractions.

#include "kolwerkz.h"

#include "gui/citylist_frame.h"
#include "gui/curiositylist_frame.h"
#include "gui/factorylist_frame.h"
#include "gui/goods_frame.h"

// Each of the four methods builds a new list window on the world it is given and returns it to the
// caller; the player argument stays unnamed because no window here uses it.
gui_frame_t* wkz_list_town_t::make_window(karte_t* welt, spieler_t*) { return new citylist_frame_t(welt); }

gui_frame_t* wkz_list_goods_t::make_window(karte_t* welt, spieler_t*) { return new goods_frame_t(welt); }

gui_frame_t* wkz_list_factory_t::make_window(karte_t* welt, spieler_t*) { return new factorylist_frame_t(welt); }

gui_frame_t* wkz_list_curiosity_t::make_window(karte_t* welt, spieler_t*) { return new curiositylist_frame_t(welt); }
