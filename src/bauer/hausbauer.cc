/*
 * Keeps the building descriptors from loading to release and chooses among them. register_besch
 * puts each into besch_names; alles_geladen then files them into sorted lists by kind, and
 * neue_karte copies the monuments into the list of unbuilt ones. The lists hold bare pointers to
 * descriptors kept in besch_names, and a replacement frees the old descriptor without touching the
 * lists, so registering has to be finished before filing. The pick functions filter a list by
 * date, climate or other traits and mostly draw by weight, while fill_menu offers the builders
 * made at registration.
 */
#include "hausbauer.h"
#include "../dataobj/scenario.h"

#include <cstring>

#include "../besch/reader/obj_reader.h"
#include "../besch/spezial_obj_tpl.h"
#include "../koltools.h"
#include "../besch/intro_dates.h"
#include "../gui/werkzeug_waehler.h"
#include "../kolwerkz.h"
#include "../kolworld.h"
#include "../tpl/weighted_vector_tpl.h"
#include "../utils/log.h"

haus_besch_t const* hausbauer_t::monorail_foundation = nullptr;
stringhashtable_tpl<haus_besch_t const*> hausbauer_t::besch_names;
vector_tpl<haus_besch_t const*> hausbauer_t::residential_list;
vector_tpl<haus_besch_t const*> hausbauer_t::commercial_list;
vector_tpl<haus_besch_t const*> hausbauer_t::industrial_list;
vector_tpl<haus_besch_t const*> hausbauer_t::city_attractions;
vector_tpl<haus_besch_t const*> hausbauer_t::land_attractions;
vector_tpl<haus_besch_t const*> hausbauer_t::monuments;
vector_tpl<haus_besch_t const*> hausbauer_t::town_halls;
vector_tpl<haus_besch_t const*> hausbauer_t::headquarters_list;
vector_tpl<haus_besch_t const*> hausbauer_t::station_list;
// The one list that changes during play: neue_karte fills it, denkmal_gebaut takes a monument out,
// and waehle_denkmal draws from what is left.
vector_tpl<haus_besch_t const*> hausbauer_t::unbuilt_monuments;

namespace {

spezial_obj_tpl<haus_besch_t> const spezial_objekte[] = {
	{ &hausbauer_t::monorail_foundation, "MonorailGround" },
	{ nullptr, nullptr }
};

// Level, then name in byte order.
bool level_order(haus_besch_t const* a, haus_besch_t const* b)
{
	// pick_city_building depends on levels rising through the list.
	if (a->get_level() != b->get_level()) {
		return a->get_level() < b->get_level();
	}
	// Names are unique in besch_names, so this tie-break makes the order independent of the
	// sequence in which the hash table yields its entries.
	return strcmp(a->get_name(), b->get_name()) < 0;
}

// Headquarters level (the extra value) first.
bool headquarters_order(haus_besch_t const* a, haus_besch_t const* b)
{
	if (a->get_extra() != b->get_extra()) {
		return a->get_extra() < b->get_extra();
	}
	return level_order(a, b);
}

// The cargo served first.
bool station_order(haus_besch_t const* a, haus_besch_t const* b)
{
	if (a->get_enabled() != b->get_enabled()) {
		return a->get_enabled() < b->get_enabled();
	}
	return level_order(a, b);
}

bool is_available(haus_besch_t const* besch, uint16 time)
{
	return !besch->is_future(time) && !besch->is_retired(time);
}

bool climate_fits(haus_besch_t const* besch, int climate)
{
	// The value 8 accepts every building without asking for its climates.
	return climate == 8 || besch->is_allowed_climate(climate);
}

} // namespace

void hausbauer_t::free_besch(haus_besch_t* besch)
{
	// Tiles and cursor go after the building, whose child array still names them.
	vector_tpl<obj_besch_t*> tiles;
	for (uint32 i = 0; i < besch->get_child_count(); i++) {
		obj_besch_t* const child = const_cast<obj_besch_t*>(besch->get_child<obj_besch_t>(i));
		// The pointers are gathered now because the child array cannot be read once the building
		// is deleted. Null children are passed over.
		if (child && (child->get_node_type() == obj_tile || child->get_node_type() == obj_cursor)) {
			tiles.append(child);
		}
	}
	obj_reader_t::delete_unkept_tree(besch);
	for (obj_besch_t* const tile : tiles) {
		obj_reader_t::delete_unkept_tree(tile);
	}
}

// Takes the descriptor into the registry, where the last one registered under a name wins. The old
// entry's builder is withdrawn before the old descriptor may be freed, and the new one is stored
// only after the old one is out of the table.
bool hausbauer_t::register_besch(haus_besch_t* besch)
{
	::register_besch(spezial_objekte, static_cast<haus_besch_t const*>(besch));
	char const* const name = besch->get_name();
	if (haus_besch_t const* const old = besch_names.remove(name)) {
		program_log->warning("hausbauer_t::register_besch()", "Object %s was overlaid by addon!", name);
		werkzeug_t::remove_builder(old->get_builder());
		// Matters for a factory building, which lives on below and must not keep pointing to a
		// removed builder.
		const_cast<haus_besch_t*>(old)->set_builder(nullptr);
		// A factory still refers to its building, whatever replaces it here.
		if (old->get_utyp() != haus_besch_t::fabrik) {
			free_besch(const_cast<haus_besch_t*>(old));
		}
	}
	skin_besch_t const* const cursor = besch->get_cursor();
	// Picture 1 of the cursor is the menu icon and picture 0 goes along as the cursor. Without a
	// cursor or icon no tool is made, and fill_menu later passes the building over.
	uint16 const icon = cursor ? cursor->get_bild_nr(1) : 0xFFFF;
	if (icon != 0xFFFF) {
		werkzeug_t* tool;
		if (besch->get_utyp() == haus_besch_t::depot) {
			tool = new wkz_depot_t();
		}
		else if (besch->get_utyp() == haus_besch_t::firmensitz) {
			tool = new wkz_headquarter_t();
		}
		else {
			tool = new wkz_station_t();
		}
		besch->set_builder(werkzeug_t::append_builder(tool, icon, cursor->get_bild_nr(0), besch->get_name()));
	}
	besch_names.put(besch->get_name(), besch);
	for (uint32 i = 0; i < besch->get_tile_count(); i++) {
		const_cast<haus_tile_besch_t*>(besch->get_tile((int)i))->set_besch(besch);
	}
	return true;
}

// Files each descriptor in two stages: the first switch handles the city building types and moves
// on with continue, and only unbekannt breaks out to the second switch on the subtype. The lists
// are not emptied here, so a second call without clear_besch would insert into lists already
// filled.
bool hausbauer_t::alles_geladen()
{
	for (auto const& entry : besch_names) {
		haus_besch_t const* const besch = entry.value;
		switch (besch->get_typ()) {
			case haus_besch_t::wohnung:
				residential_list.insert_ordered(besch, level_order);
				continue;
			case haus_besch_t::gewerbe:
				commercial_list.insert_ordered(besch, level_order);
				continue;
			case haus_besch_t::industrie:
				industrial_list.insert_ordered(besch, level_order);
				continue;
			case haus_besch_t::unbekannt:
				break;
			default:
				continue;  // no list, no report
		}
		switch ((uint32)besch->get_utyp()) {
			case haus_besch_t::sehenswuerdigkeit_stadt:
				city_attractions.insert_ordered(besch, level_order);
				break;
			case haus_besch_t::sehenswuerdigkeit:
				land_attractions.insert_ordered(besch, level_order);
				break;
			case haus_besch_t::denkmal:
				monuments.insert_ordered(besch, level_order);
				break;
			case haus_besch_t::rathaus:
				town_halls.insert_ordered(besch, level_order);
				break;
			case haus_besch_t::firmensitz:
				headquarters_list.insert_ordered(besch, headquarters_order);
				break;
			case haus_besch_t::hafen:
			case 19:
			case haus_besch_t::depot:
			case haus_besch_t::generic_stop:
			case haus_besch_t::generic_extension:
				station_list.insert_ordered(besch, station_order);
				break;
			// Factory buildings enter no list and raise no error; they stay reachable by name.
			case haus_besch_t::fabrik:
				break;
			// Within this subtype only the monorail foundation is known; any other name falls
			// through to the error and is left out of the lists, though it stays registered.
			case haus_besch_t::weitere:
				if (strcmp(besch->get_name(), "MonorailGround") == 0) {
					monorail_foundation = besch;
					break;
				}
				[[fallthrough]];
			default:
				program_log->error("hausbauer_t::alles_geladen()", "unknown subtype %i of \"%s\" ignored",
				                   (int)besch->get_utyp(), besch->get_name());
				break;
		}
	}
	// A missing foundation is merely logged, so users of the pointer have to expect null.
	if (!monorail_foundation) {
		program_log->warning("hausbauer_t::alles_geladen()", "Object %s not found, feature disabled", "MonorailGround");
	}
	return true;
}

void hausbauer_t::neue_karte()
{
	// Emptying first avoids duplicates and makes monuments built in an earlier world available
	// again.
	unbuilt_monuments.clear();
	for (haus_besch_t const* const besch : monuments) {
		unbuilt_monuments.append(besch);
	}
}

// The lists and the foundation pointer are cleared before anything is freed, so none of them is
// left pointing to a dead descriptor.
void hausbauer_t::clear_besch()
{
	residential_list.clear();
	commercial_list.clear();
	industrial_list.clear();
	city_attractions.clear();
	land_attractions.clear();
	monuments.clear();
	town_halls.clear();
	headquarters_list.clear();
	station_list.clear();
	unbuilt_monuments.clear();
	monorail_foundation = nullptr;
	// Taking out the first entry each time avoids walking the table while it shrinks. The builder
	// goes before its descriptor, which holds the pointer to it.
	while (!besch_names.empty()) {
		haus_besch_t* const besch = const_cast<haus_besch_t*>(besch_names.remove_first());
		werkzeug_t::remove_builder(besch->get_builder());
		free_besch(besch);
	}
}

haus_tile_besch_t const* hausbauer_t::get_tile_by_name(char const* name, uint32 index)
{
	haus_besch_t const* const besch = besch_names.get(name);
	if (!besch) {
		return nullptr;
	}
	uint32 const count = besch->get_tile_count();
	// With 4 tiles, index 5 becomes 5 % 4 = 1. The message is written first, while index still has
	// the value asked for.
	if (index >= count) {
		program_log->message("gebaeude_t::rdwr()", "%s using tile %i instead of %i", name, (int)(index % count), (int)index);
		index %= count;
	}
	return besch->get_tile((int)index);
}

vector_tpl<haus_besch_t const*> const* hausbauer_t::get_city_buildings(haus_besch_t::gtyp_t typ)
{
	switch (typ) {
		case haus_besch_t::wohnung:
			return &residential_list;
		case haus_besch_t::gewerbe:
			return &commercial_list;
		case haus_besch_t::industrie:
			return &industrial_list;
		default:
			return nullptr;
	}
}

vector_tpl<haus_besch_t const*> const* hausbauer_t::get_special_list(haus_besch_t::utyp_t utyp)
{
	switch (utyp) {
		case haus_besch_t::sehenswuerdigkeit_stadt:
			return &city_attractions;
		case haus_besch_t::sehenswuerdigkeit:
			return &land_attractions;
		case haus_besch_t::denkmal:
			return &unbuilt_monuments;
		case haus_besch_t::rathaus:
			return &town_halls;
		default:
			return nullptr;
	}
}

// Needs a list sorted by rising level. With levels 1, 3, 3, 5 and 2 wanted, the first 3 raises the
// target to 3, both 3s become candidates, and the 5 ends the loop. With 6 wanted nothing matches,
// and the fallback, the level 5 building, is returned.
haus_besch_t const* hausbauer_t::pick_city_building(vector_tpl<haus_besch_t const*> const& list, int level, uint16 time,
                                                     int climate)
{
	weighted_vector_tpl<haus_besch_t const*> candidates;
	haus_besch_t const* fallback = nullptr;
	for (haus_besch_t const* const besch : list) {
		if (besch->get_chance() == 0 || !is_available(besch, time)) {
			continue;
		}
		if (!climate_fits(besch, climate)) {
			continue;
		}
		// Overwritten by each fitting building, so in a sorted list it ends as the highest one. It
		// is null only if no building passed the filters.
		fallback = besch;
		if (besch->get_level() > level) {
			// Once candidates exist, a higher level means that their group is complete.
			if (!candidates.empty()) {
				break;
			}
			level = besch->get_level();
		}
		if (besch->get_level() == level) {
			candidates.append(besch, besch->get_chance());
		}
	}
	if (candidates.empty()) {
		return fallback;
	}
	if (candidates.get_count() == 1) {
		return candidates[0];
	}
	return pick_any_weighted(candidates);
}

haus_besch_t const* hausbauer_t::pick_residential(int level, uint16 time, int climate)
{
	return pick_city_building(residential_list, level, time, climate);
}

haus_besch_t const* hausbauer_t::pick_commercial(int level, uint16 time, int climate)
{
	return pick_city_building(commercial_list, level, time, climate);
}

haus_besch_t const* hausbauer_t::pick_industrial(int level, uint16 time, int climate)
{
	return pick_city_building(industrial_list, level, time, climate);
}

// Unlike pick_city_building it pays no heed to level: every building that passes the filters takes
// part, weighted by its chance.
haus_besch_t const* hausbauer_t::pick_by_chance(vector_tpl<haus_besch_t const*> const& list, uint16 time,
                                                 bool ignore_retire, int climate)
{
	weighted_vector_tpl<haus_besch_t const*> candidates;
	for (haus_besch_t const* const besch : list) {
		if (!climate_fits(besch, climate) || besch->get_chance() == 0 || besch->is_future(time)) {
			continue;
		}
		if (!ignore_retire && besch->is_retired(time)) {
			continue;
		}
		candidates.append(besch, besch->get_chance());
	}
	// Entries with chance 0 were skipped above, so an empty candidate list gives the sum 0 and the
	// result null.
	if (candidates.get_sum_weight() == 0) {
		return nullptr;
	}
	if (candidates.get_count() == 1) {
		return candidates[0];
	}
	return pick_any_weighted(candidates);
}

// Filters by an exact extra value and, unlike pick_by_chance, does not drop buildings with chance
// 0. Subtypes other than city attraction and town hall give null.
haus_besch_t const* hausbauer_t::pick_special(uint32 extra, haus_besch_t::utyp_t utyp, uint16 time, bool ignore_retire,
                                               int climate)
{
	vector_tpl<haus_besch_t const*> const* list = nullptr;
	if (utyp == haus_besch_t::sehenswuerdigkeit_stadt) {
		list = &city_attractions;
	}
	else if (utyp == haus_besch_t::rathaus) {
		list = &town_halls;
	}
	else {
		return nullptr;
	}
	weighted_vector_tpl<haus_besch_t const*> candidates;
	for (haus_besch_t const* const besch : *list) {
		if (besch->get_extra() != extra || !climate_fits(besch, climate) || besch->is_future(time)) {
			continue;
		}
		if (!ignore_retire && besch->is_retired(time)) {
			continue;
		}
		candidates.append(besch, besch->get_chance());
	}
	if (candidates.empty()) {
		return nullptr;
	}
	// A single candidate is taken even with chance 0 (the weights sum to 0).
	if (candidates.get_count() == 1) {
		return candidates[0];
	}
	return pick_any_weighted(candidates);
}

haus_besch_t const* hausbauer_t::waehle_sehenswuerdigkeit(uint16 time, bool ignore_retire, int climate)
{
	return pick_by_chance(land_attractions, time, ignore_retire, climate);
}

haus_besch_t const* hausbauer_t::waehle_denkmal(uint16 time)
{
	// Retired monuments are left out and any climate will do. Before neue_karte has run, the list
	// is empty and the result is null.
	return pick_by_chance(unbuilt_monuments, time, false, 8);
}

haus_besch_t const* hausbauer_t::find_headquarter(int level, uint16 time)
{
	// The list is sorted by extra value, then level, then name, so among several available matches
	// the one with the lowest level is returned.
	for (haus_besch_t const* const besch : headquarters_list) {
		if (besch->get_extra() == (uint32)level && is_available(besch, time)) {
			return besch;
		}
	}
	return nullptr;
}

haus_besch_t const* hausbauer_t::pick_station_building(haus_besch_t::utyp_t utyp, uint32 waytype, uint16 time, uint8 enables)
{
	weighted_vector_tpl<haus_besch_t const*> candidates;
	for (haus_besch_t const* const besch : station_list) {
		if (besch->get_utyp() != utyp || besch->get_extra() != waytype) {
			continue;
		}
		// An enables of 0 switches this test off; otherwise one shared bit is enough. Asking for
		// 6, a building enabling 2 passes, since 2 & 6 is 2.
		if (enables && !(besch->get_enabled() & enables)) {
			continue;
		}
		if (!besch->can_be_built_aboveground() || !is_available(besch, time)) {
			continue;
		}
		// Small, low buildings are favoured; every one keeps a chance.
		sint64 const weight = 16 - (sint64)besch->get_level() * besch->get_b() * besch->get_h();
		// Level 2 on 2 by 3 squares weighs 16 - 12 = 4; level 3 on the same area gives -2 and is
		// raised to 1. The signed 64-bit value keeps such a negative result from turning into a
		// huge unsigned weight.
		candidates.append(besch, (uint32)(weight > 1 ? weight : 1));
	}
	if (candidates.empty()) {
		return nullptr;
	}
	return pick_any_weighted(candidates);
}


void hausbauer_t::fill_menu(werkzeug_waehler_t* const palette, haus_besch_t::utyp_t const utyp, waytype_t const wt,
                            karte_t* const welt)
{
	// Stations and depots are the scenario's to allow.
	bool const station = utyp == haus_besch_t::hafen || utyp == haus_besch_t::generic_stop
	                     || utyp == haus_besch_t::generic_extension;
	// Other subtypes get 0, which skips the scenario's question below.
	uint16 const asked_tool = station ? uint16(0x1013) : utyp == haus_besch_t::depot ? uint16(0x1015) : uint16(0);
	// A refusal applies to the whole subtype and way type, so the palette stays untouched.
	if (asked_tool && !welt->get_scenario()->is_tool_allowed(welt->get_active_player(), asked_tool, sint16(wt))) {
		return;
	}
	program_log->message("hausbauer_t::fill_menu()", "maximum %i", (int)station_list.get_count());
	uint16 const time = welt->get_timeline_year_month();
	for (haus_besch_t const* const besch : station_list) {
		// Buildings registered without an icon have no builder and cannot be offered. A time of 0
		// lets every building through regardless of its dates.
		if (besch->get_utyp() == utyp && besch->get_builder() && besch->get_extra() == (uint32)wt
		    && (time == 0 || is_available_at(besch, time))) {
			palette->add_tool(besch->get_builder());
		}
	}
}
