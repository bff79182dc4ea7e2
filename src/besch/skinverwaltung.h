#ifndef BESCH_SKINVERWALTUNG_H
#define BESCH_SKINVERWALTUNG_H

#include "../koltypes.h"
#include "../tpl/vector_tpl.h"

class skin_besch_t;
template<class T> class slist_tpl;

/**
 * The program's own pictures by role: one pointer per role, set when a skin
 * of the role's name is registered (the later one wins), null before.
 */
class skinverwaltung_t
{
public:
	enum skintyp_t { nothing = 0, menu = 1, cursor = 2, symbol = 3, misc = 4 };

	// Menu pieces and tool icon collections.
	static skin_besch_t const* menu_window_skin;    // optional
	static skin_besch_t const* menu_general_tools;
	static skin_besch_t const* menu_simple_tools;
	static skin_besch_t const* menu_dialoge_tools;
	static skin_besch_t const* menu_bar_tools;

	// Pointers of the tools.
	static skin_besch_t const* cursor_builder;
	static skin_besch_t const* cursor_general_tools;
	static skin_besch_t const* cursor_marked;

	// Symbols shown in windows.
	static skin_besch_t const* symbol_seasons;
	static skin_besch_t const* symbol_message_options;
	static skin_besch_t const* symbol_color_options;
	static skin_besch_t const* symbol_logo;
	static skin_besch_t const* symbol_new_year;
	static skin_besch_t const* symbol_new_world;
	static skin_besch_t const* symbol_flags;
	static skin_besch_t const* symbol_message;
	static skin_besch_t const* symbol_electricity;
	static skin_besch_t const* symbol_in_town;
	static skin_besch_t const* symbol_passagiere;
	static skin_besch_t const* symbol_post;
	static skin_besch_t const* symbol_waren;

	// Pictures of map objects that have no descriptor of their own.
	static skin_besch_t const* misc_power_dest;
	static skin_besch_t const* misc_power_source;
	static skin_besch_t const* misc_construction;
	static skin_besch_t const* misc_sidewalk;
	static skin_besch_t const* misc_tunnel_texture;  // the sidewalk when missing

	// Never required.
	static skin_besch_t const* optional_big_logo;
	static skin_besch_t const* optional_mouse;
	static skin_besch_t const* optional_train_stop;
	static skin_besch_t const* optional_car_stop;
	static skin_besch_t const* optional_ship_stop;
	static skin_besch_t const* optional_bus_stop;
	static skin_besch_t const* optional_air_stop;
	static skin_besch_t const* optional_monorail_stop;
	static skin_besch_t const* optional_maglev_stop;
	static skin_besch_t const* optional_narrowgauge_stop;
	static skin_besch_t const* optional_tram_stop;
	static skin_besch_t const* optional_networksym;
	static skin_besch_t const* optional_timelinesym;
	static skin_besch_t const* optional_fastforwardsym;
	static skin_besch_t const* optional_pausesym;
	static skin_besch_t const* optional_station_type;

	// Menu skins of no menu role, newest first; tool definitions name them.
	static slist_tpl<skin_besch_t const*> extra_objects;

	// Keeps a skin of kind 1 to 4 under its role; false for another kind,
	// or a cursor or symbol skin of no role.
	static bool register_besch(skintyp_t type, skin_besch_t const* besch);

	// Whether every required role of the kind is filled; a missing one ends
	// the program.
	static bool alles_geladen(skintyp_t type);

	// The newest extra menu skin whose name begins with the first length
	// characters of text; null when none does.
	static skin_besch_t const* get_extra(char const* text, int length);

	// Whether some role or the extra list holds the skin.
	static bool is_kept(skin_besch_t const* besch);
	// Every skin a role or the extra objects keep under the name.
	static void collect_named(char const* name, vector_tpl<skin_besch_t const*>& out);

	// Empties every role and the extra list and frees those skins (not
	// their pictures), for a test or a reload.
	static void clear_roles();
};

#endif
