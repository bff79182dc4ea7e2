#ifndef BAUER_VEHIKELBAUER_H
#define BAUER_VEHIKELBAUER_H

#include "../boden/wege/waytype.h"
#include "../dataobj/koord3d.h"
#include "../koltypes.h"
#include "../tpl/slist_tpl.h"
#include "../tpl/stringhashtable_tpl.h"

class vehikel_besch_t;
class ware_besch_t;

/**
 * The vehicle builder's registry: every vehicle descriptor by name and in
 * one list per way type (way types 1 to 8 their own, every other list 0),
 * and the searches that choose a descriptor by score. The tables own
 * nothing; a descriptor replaced by a later one of its name is not freed.
 */
class convoi_t;
class loadsave_t;
class spieler_t;
class vehikel_t;

class vehikelbauer_t
{
public:
	static constexpr int list_count = 9;

	// Keeps the descriptor by name and in the list of its way type; an
	// earlier one of the name leaves both. Always true.
	static bool register_besch(vehikel_besch_t const* besch);

	// Sorts every list: freight category, goods index (category 0), capacity,
	// engine type, speed, power (none last), introduction, name. Always true.
	static bool sort_lists();

	static vehikel_besch_t const* get_info(char const* name);  // null when unknown
	static slist_tpl<vehikel_besch_t const*> const& get_vehicle_list(waytype_t wt);

	// A replacement for a vehicle that the object data lacks: a wagon for
	// the freight, or else an engine; never an electric engine. Months are
	// year * 12 + month (0: no timeline), target_weight in tonnes.
	static vehikel_besch_t const* get_best_matching(waytype_t wt, uint16 month, uint32 target_weight, bool need_engine,
	                                                sint32 target_speed, ware_besch_t const* target_freight,
	                                                bool not_obsolete, vehikel_besch_t const* prev_veh, bool is_last);

	// The computer players' choice of an engine (no freight) or a wagon;
	// draws from the synchronised generator, so only inside the simulation.
	static vehikel_besch_t const* vehikel_search(waytype_t wt, uint16 month, uint32 target_weight, sint32 target_speed,
	                                             ware_besch_t const* target_freight, bool include_electric,
	                                             bool not_obsolete);

	// A new vehicle of the descriptor's kind at pos for sp (booked as its
	// purchase), in convoy cnv or in none; fatal for a way type without kind.
	static vehikel_t* baue(koord3d pos, spieler_t* sp, convoi_t* cnv, vehikel_besch_t const* vb);

	// Forgets every descriptor (nothing is freed), for a new object-data set or a test.
	// The speed bonus tables of the way type classes (road, track, water,
	// air, monorail, maglev, tram, narrow gauge), read from the object
	// data's config/speedbonus.tab and kept with the world.
	static bool speedbonus_init(char const* pak_folder);
	// The reference speed in km/h at a month counted as year * 12 + month.
	static sint32 get_speedbonus(sint32 month, waytype_t wt);
	static void rdwr_speedbonus(loadsave_t* file);
	static void clear_speedbonus();
	// A game's tables stand in for the object data's only while that game
	// runs, as the city rules do (stadt_t::take_game_rules).
	static void take_game_speedbonus();
	static void restore_own_speedbonus();

	static void clear();

private:
	static int list_index(waytype_t wt) { return wt >= 1 && wt <= 8 ? (int)wt : 0; }

	// Whether a sorts before b.
	static bool compare(vehikel_besch_t const* a, vehikel_besch_t const* b);

	// The engine score of a candidate, before its bonus.
	static sint64 engine_score(vehikel_besch_t const* d, uint32 target_weight, sint32 target_speed);

	// The freight score of candidate n against the best b: low favours n.
	static sint32 freight_score(vehikel_besch_t const* b, vehikel_besch_t const* n, uint32 target_weight, uint16 month);

	static stringhashtable_tpl<vehikel_besch_t const*> name_fahrzeuge;
	static slist_tpl<vehikel_besch_t const*> typ_fahrzeuge[list_count];
};

#endif
