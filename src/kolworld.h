#ifndef KOLWORLD_H
#define KOLWORLD_H

#include "dataobj/settings.h"
#include "koltypes.h"

class spieler_t;

/**
 * The world. Only its settings, its player slots, its water level and its
 * snowline are here yet; the map, the steps and saving join them with the
 * world and simulation loop.
 */
class karte_t
{
public:
	enum { MAX_PLAYER_COUNT = 16 };

	explicit karte_t(settings_t const& settings);
	~karte_t();

	karte_t(karte_t const&) = delete;
	karte_t& operator=(karte_t const&) = delete;

	settings_t& get_settings() { return settings; }
	settings_t const& get_settings() const { return settings; }

	sint8 get_grundwasser() const { return grundwasser; }  // the water level
	sint16 get_snowline() const { return snowline; }       // grounds from this height show snow

	// The player in that slot (taken modulo 16), or none.
	spieler_t* get_spieler(uint8 nr) const { return spieler[nr % MAX_PLAYER_COUNT]; }

	// Creates a player of that type in an empty slot 0 to 14 and records
	// the type; an error text, or none on success. Only human players
	// (type 1) and empty slots (type 0) exist yet.
	char const* create_player(uint8 nr, uint8 type);

private:
	settings_t settings;
	spieler_t* spieler[MAX_PLAYER_COUNT];
	sint8 grundwasser;  // from the settings until world creation sets it
	sint16 snowline;    // the settings' winter snowline above the water level
};

#endif
