#include "kolworld.h"

#include "player/spieler.h"

karte_t::karte_t(settings_t const& settings_) :
	settings(settings_),
	grundwasser((sint8)settings_.get_grundwasser()),
	snowline((sint16)(settings_.get_winter_snowline() + settings_.get_grundwasser()))
{
	for (auto& sp : spieler) {
		sp = nullptr;
	}
}


karte_t::~karte_t()
{
	for (auto& sp : spieler) {
		delete sp;
		sp = nullptr;
	}
}


char const* karte_t::create_player(uint8 const nr, uint8 const type)
{
	if (nr >= MAX_PLAYER_COUNT - 1 || spieler[nr]) {
		return "Id invalid/already in use!";
	}
	switch (type) {
		case 0:
			settings.set_player_type(nr, 0);
			return nullptr;
		case 1:
			spieler[nr] = new spieler_t(this, nr);
			settings.set_player_type(nr, 1);
			return nullptr;
		default:
			return "Unknow AI type!";
	}
}
