/*
 * Sorts loaded skins into fixed roles by type and name. Each table pairs the address of a static
 * role pointer with the name that fills it and ends with a null entry; register_besch writes
 * through these addresses, and alles_geladen asks whether the roles of a type are filled. Menu
 * skins without a role go to extra_objects, where get_extra finds them. collect_named, is_kept and
 * clear_roles walk the same tables and that list, so they miss a role that has no table entry.
 */
#include "skinverwaltung.h"

#include <cstring>

#include "../tpl/slist_tpl.h"
#include "../utils/log.h"
#include "reader/obj_reader.h"
#include "skin_besch.h"
#include "spezial_obj_tpl.h"

// The roles start null and are filled through the tables below; alles_geladen may also set
// misc_tunnel_texture. A new role needs both a definition here and a table entry.
skin_besch_t const* skinverwaltung_t::menu_window_skin = nullptr;
skin_besch_t const* skinverwaltung_t::menu_general_tools = nullptr;
skin_besch_t const* skinverwaltung_t::menu_simple_tools = nullptr;
skin_besch_t const* skinverwaltung_t::menu_dialoge_tools = nullptr;
skin_besch_t const* skinverwaltung_t::menu_bar_tools = nullptr;

skin_besch_t const* skinverwaltung_t::cursor_builder = nullptr;
skin_besch_t const* skinverwaltung_t::cursor_general_tools = nullptr;
skin_besch_t const* skinverwaltung_t::cursor_marked = nullptr;

skin_besch_t const* skinverwaltung_t::symbol_seasons = nullptr;
skin_besch_t const* skinverwaltung_t::symbol_message_options = nullptr;
skin_besch_t const* skinverwaltung_t::symbol_color_options = nullptr;
skin_besch_t const* skinverwaltung_t::symbol_logo = nullptr;
skin_besch_t const* skinverwaltung_t::symbol_new_year = nullptr;
skin_besch_t const* skinverwaltung_t::symbol_new_world = nullptr;
skin_besch_t const* skinverwaltung_t::symbol_flags = nullptr;
skin_besch_t const* skinverwaltung_t::symbol_message = nullptr;
skin_besch_t const* skinverwaltung_t::symbol_electricity = nullptr;
skin_besch_t const* skinverwaltung_t::symbol_in_town = nullptr;
skin_besch_t const* skinverwaltung_t::symbol_passagiere = nullptr;
skin_besch_t const* skinverwaltung_t::symbol_post = nullptr;
skin_besch_t const* skinverwaltung_t::symbol_waren = nullptr;

skin_besch_t const* skinverwaltung_t::misc_power_dest = nullptr;
skin_besch_t const* skinverwaltung_t::misc_power_source = nullptr;
skin_besch_t const* skinverwaltung_t::misc_construction = nullptr;
skin_besch_t const* skinverwaltung_t::misc_sidewalk = nullptr;
skin_besch_t const* skinverwaltung_t::misc_tunnel_texture = nullptr;

skin_besch_t const* skinverwaltung_t::optional_big_logo = nullptr;
skin_besch_t const* skinverwaltung_t::optional_mouse = nullptr;
skin_besch_t const* skinverwaltung_t::optional_train_stop = nullptr;
skin_besch_t const* skinverwaltung_t::optional_car_stop = nullptr;
skin_besch_t const* skinverwaltung_t::optional_ship_stop = nullptr;
skin_besch_t const* skinverwaltung_t::optional_bus_stop = nullptr;
skin_besch_t const* skinverwaltung_t::optional_air_stop = nullptr;
skin_besch_t const* skinverwaltung_t::optional_monorail_stop = nullptr;
skin_besch_t const* skinverwaltung_t::optional_maglev_stop = nullptr;
skin_besch_t const* skinverwaltung_t::optional_narrowgauge_stop = nullptr;
skin_besch_t const* skinverwaltung_t::optional_tram_stop = nullptr;
skin_besch_t const* skinverwaltung_t::optional_networksym = nullptr;
skin_besch_t const* skinverwaltung_t::optional_timelinesym = nullptr;
skin_besch_t const* skinverwaltung_t::optional_fastforwardsym = nullptr;
skin_besch_t const* skinverwaltung_t::optional_pausesym = nullptr;
skin_besch_t const* skinverwaltung_t::optional_station_type = nullptr;

// Menu skins whose names are not in menu_objekte; clear_roles frees them along with the others.
slist_tpl<skin_besch_t const*> skinverwaltung_t::extra_objects;

namespace {

typedef skinverwaltung_t S;

spezial_obj_tpl<skin_besch_t> const menu_objekte[] = {
	{ &S::menu_window_skin, "WindowSkin" },  // first: the check starts behind it
	{ &S::menu_general_tools, "GeneralTools" },
	{ &S::menu_simple_tools, "SimpleTools" },
	{ &S::menu_dialoge_tools, "DialogeTools" },
	{ &S::menu_bar_tools, "BarTools" },
	{ nullptr, nullptr }
};

// "GeneralTools" stands in the menu table too; the type passed to register_besch tells the two
// apart.
spezial_obj_tpl<skin_besch_t> const cursor_objekte[] = {
	{ &S::cursor_builder, "Builder" },
	{ &S::cursor_general_tools, "GeneralTools" },
	{ &S::cursor_marked, "Marked" },
	{ nullptr, nullptr }
};

spezial_obj_tpl<skin_besch_t> const symbol_objekte[] = {
	{ &S::symbol_seasons, "Seasons" },
	{ &S::symbol_message_options, "MessageOptions" },
	{ &S::symbol_color_options, "ColorOptions" },
	{ &S::symbol_logo, "Logo" },
	{ &S::symbol_new_year, "NewYear" },
	{ &S::symbol_new_world, "NewWorld" },
	{ &S::symbol_flags, "Flags" },
	{ &S::symbol_message, "Message" },
	{ &S::symbol_electricity, "Electricity" },
	{ &S::symbol_in_town, "InTown" },
	{ &S::symbol_passagiere, "Passagiere" },
	{ &S::symbol_post, "Post" },
	{ &S::symbol_waren, "Waren" },
	{ nullptr, nullptr }
};

spezial_obj_tpl<skin_besch_t> const misc_objekte[] = {
	{ &S::misc_power_dest, "PowerDest" },
	{ &S::misc_power_source, "PowerSource" },
	{ &S::misc_construction, "Construction" },
	{ &S::misc_sidewalk, "Sidewalk" },
	{ &S::misc_tunnel_texture, "TunnelTexture" },
	{ nullptr, nullptr }
};

// Tried for cursors and symbols after their own tables. alles_geladen does not look here, so these
// roles may stay null.
spezial_obj_tpl<skin_besch_t> const fakultative_objekte[] = {
	{ &S::optional_big_logo, "BigLogo" },
	{ &S::optional_mouse, "Mouse" },
	{ &S::optional_train_stop, "TrainStop" },
	{ &S::optional_car_stop, "CarStop" },
	{ &S::optional_ship_stop, "ShipStop" },
	{ &S::optional_bus_stop, "BusStop" },
	{ &S::optional_air_stop, "AirStop" },
	{ &S::optional_monorail_stop, "MonorailStop" },
	{ &S::optional_maglev_stop, "MaglevStop" },
	{ &S::optional_narrowgauge_stop, "NarrowgaugeStop" },
	{ &S::optional_tram_stop, "TramStop" },
	{ &S::optional_networksym, "networksym" },
	{ &S::optional_timelinesym, "timelinesym" },
	{ &S::optional_fastforwardsym, "fastforwardsym" },
	{ &S::optional_pausesym, "pausesym" },
	{ &S::optional_station_type, "station_type" },
	{ nullptr, nullptr }
};

// A new table has to be added here too, or its skins are neither found by name nor freed.
spezial_obj_tpl<skin_besch_t> const* const all_tables[] = {
	menu_objekte, cursor_objekte, symbol_objekte, misc_objekte, fakultative_objekte
};

} // namespace

// Returns whether the skin was accepted. Menu and misc skins are accepted even under unknown
// names, cursors and symbols only under a name from a table. The leading :: reaches the table
// functions, which the members of the same name would otherwise hide.
bool skinverwaltung_t::register_besch(skintyp_t type, skin_besch_t const* besch)
{
	switch (type) {
		case nothing:
			return true;
		case menu:
			if (!::register_besch(menu_objekte, besch)) {
				extra_objects.insert(besch);
				program_log->message("skinverwaltung_t::register_besch()", "Extra object %s added.", besch->get_name());
			}
			return true;
		case cursor:
			return ::register_besch(cursor_objekte, besch) || ::register_besch(fakultative_objekte, besch);
		case symbol:
			return ::register_besch(symbol_objekte, besch) || ::register_besch(fakultative_objekte, besch);
		case misc:
			// An unknown misc skin is accepted but stored nowhere here, so it does not count as
			// kept.
			if (!::register_besch(misc_objekte, besch)) {
				program_log->warning("skinverwaltung_t::register_besch()",
				                     "Spurious object '%s' loaded (will not be referenced anyway)!", besch->get_name());
			}
			return true;
	}
	return false;
}

bool skinverwaltung_t::alles_geladen(skintyp_t type)
{
	switch (type) {
		case nothing:
			return true;
		case menu:
			return ::alles_geladen(menu_objekte + 1);  // "WindowSkin" may be missing
		case cursor:
			return ::alles_geladen(cursor_objekte);
		case symbol:
			return ::alles_geladen(symbol_objekte);
		case misc:
			// Has to come before the check, so that a missing texture is covered by the sidewalk.
			// Both roles then share one skin; without a sidewalk both stay null.
			if (!misc_tunnel_texture) {
				misc_tunnel_texture = misc_sidewalk;
			}
			return ::alles_geladen(misc_objekte);
	}
	return false;
}

// Compares at most the first length characters, so "Foo" with length 3 also finds a skin named
// "FooBar", and length 0 finds the first in the list. The text needs no zero byte behind those
// characters.
skin_besch_t const* skinverwaltung_t::get_extra(char const* text, int length)
{
	// A negative length would turn into a huge size_t below.
	if (!text || length < 0) {
		return nullptr;
	}
	for (skin_besch_t const* const besch : extra_objects) {
		if (strncmp(besch->get_name(), text, (size_t)length) == 0) {
			return besch;
		}
	}
	return nullptr;
}

// Whole names are compared across all types, so "GeneralTools" can give both a menu and a cursor
// skin. Finds go behind what out already holds, and a skin already in it, such as one filling two
// roles, is not added again.
void skinverwaltung_t::collect_named(char const* name, vector_tpl<skin_besch_t const*>& out)
{
	auto add = [&](skin_besch_t const* b) {
		if (b && strcmp(b->get_name(), name) == 0 && !out.is_contained(b)) {
			out.append(b);
		}
	};
	for (spezial_obj_tpl<skin_besch_t> const* table : all_tables) {
		for (; table->name; table++) {
			add(*table->besch);
		}
	}
	for (skin_besch_t const* const b : extra_objects) {
		add(b);
	}
}

// Compares the pointer, not the name: a second skin of the same name does not count as kept.
bool skinverwaltung_t::is_kept(skin_besch_t const* besch)
{
	for (spezial_obj_tpl<skin_besch_t> const* table : all_tables) {
		for (; table->name; table++) {
			if (*table->besch == besch) {
				return true;
			}
		}
	}
	return extra_objects.is_contained(besch);
}

// Collects the skins, then empties the list and the roles, and frees only at the end, so that no
// pointer kept here outlives its skin.
void skinverwaltung_t::clear_roles()
{
	// Holds each skin once, since one that fills two roles must not be freed twice.
	slist_tpl<skin_besch_t const*> skins;
	for (skin_besch_t const* const besch : extra_objects) {
		skins.append_unique(besch);
	}
	extra_objects.clear();
	for (spezial_obj_tpl<skin_besch_t> const* table : all_tables) {
		for (; table->name; table++) {
			if (*table->besch) {
				skins.append_unique(*table->besch);
			}
			*table->besch = nullptr;
		}
	}
	for (skin_besch_t const* const besch : skins) {
		obj_reader_t::delete_unkept_tree(const_cast<skin_besch_t*>(besch));
	}
}
