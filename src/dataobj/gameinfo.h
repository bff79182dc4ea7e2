#ifndef DATAOBJ_GAMEINFO_H
#define DATAOBJ_GAMEINFO_H

#include "../koltypes.h"
#include "../tpl/array2d_tpl.h"
#include "../utils/checksum.h"
#include "../utils/month_count.h"
#include "../utils/plainstring.h"

class karte_t;
class loadsave_t;

/**
 * What a server tells those who have not joined: map size, a 64 x 64
 * picture of the map, counts of what lives on it, the date, the players and
 * their locks, the clients, the program's revision and the object data's
 * checksum. Read from a server's bytes, so every text and count is checked.
 */
class gameinfo_t
{
public:
	enum { MAP_SIZE = 64, PLAYER_SLOTS = 16, REVISION = 6406, TEXT_BUFFER = 1024 };

	explicit gameinfo_t(karte_t const* welt);
	explicit gameinfo_t(loadsave_t* file);  // defaults, then read
	gameinfo_t& operator=(gameinfo_t const& other);
	gameinfo_t(gameinfo_t const&) = delete;

	void rdwr(loadsave_t* file);

	sint32 get_groesse_x() const { return groesse_x; }
	sint32 get_groesse_y() const { return groesse_y; }
	array2d_tpl<uint8> const& get_map() const { return map; }
	uint32 get_industries() const { return industries; }
	uint32 get_tourist_attractions() const { return tourist_attractions; }
	uint32 get_anzahl_staedte() const { return anzahl_staedte; }
	sint32 get_einwohnerzahl() const { return einwohnerzahl; }
	uint16 get_convoi_count() const { return convoi_count; }
	uint16 get_halt_count() const { return halt_count; }
	sint64 get_ratio_goods() const { return ratio_goods; }
	bool get_freeplay() const { return freeplay; }
	sint64 get_starting_money() const { return starting_money; }
	// The count goes out as 32 bits; a world before year 0 sends a negative one.
	sint16 get_current_year() const { return (sint16)year_of_month_count((sint32)current_month_count); }
	uint32 get_current_month() const { return (uint32)month_of_month_count((sint32)current_month_count); }
	uint32 get_game_engine_revision() const { return game_engine_revision; }
	char const* get_file_name() const { return file_name.c_str(); }
	char const* get_pak_name() const { return pak_name.c_str(); }
	uint8 get_player_type(uint8 slot) const { return slot < PLAYER_SLOTS ? player_type[slot] : 0; }
	uint8 get_clients() const { return clients; }
	checksum_t const& get_pakset_checksum() const { return pakset_checksum; }

private:
	gameinfo_t();
	// A text through a buffer of the given size; a longer one read fails
	// the stream (it came from a peer).
	static void rdwr_text(loadsave_t* file, plainstring& text, size_t size);

	sint32 groesse_x = 0;
	sint32 groesse_y = 0;
	array2d_tpl<uint8> map;
	uint32 industries = 0;
	uint32 tourist_attractions = 0;
	uint32 anzahl_staedte = 0;
	sint32 einwohnerzahl = 0;  // a city shrunk below its buildings counts less than none
	uint16 convoi_count = 0;
	uint16 halt_count = 0;
	sint64 ratio_pax = 0;
	sint64 ratio_mail = 0;
	sint64 ratio_goods = 0;
	bool freeplay = false;
	bool use_timeline = false;
	sint64 starting_money = 0;
	uint32 current_month_count = 0;
	sint16 bits_per_month = 0;
	plainstring language_code_names;
	plainstring spare_text;
	plainstring file_name;
	plainstring pak_name;
	uint32 game_engine_revision = REVISION;
	checksum_t pakset_checksum;
	uint8 player_type[PLAYER_SLOTS] = {};
	uint8 clients = 0;
};

#endif
