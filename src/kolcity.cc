/*
 * Founds, loads, saves, turns and dismantles a city, and keeps the weighted lists from which its
 * buildings and travel destinations are drawn. The building list is the base: the limits of the
 * city and the margin around them are derived from it, so they are rebuilt or widened whenever the
 * list changes. Loading takes two steps: rdwr reads the record and checks its figures, and
 * laden_abschliessen later completes what needs the map, its buildings and factories. The world
 * pointer is shared by all cities and must be set before anything else here runs.
 */
#include "kolcity.h"

#include "gui/kolwin.h"
#include "gui/stadt_info.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "bauer/hausbauer.h"
#include "besch/haus_besch.h"
#include "besch/haus_tile_besch.h"
#include "boden/grund.h"
#include "dataobj/loadsave.h"
#include "dataobj/translator.h"
#include "dings/gebaeude.h"
#include "kolfab.h"
#include "koltools.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/kolassert.h"
#include "utils/log.h"

karte_t* stadt_t::welt = nullptr;


stadt_t::stadt_t(spieler_t* const sp, koord const p, int const number_of_citizens) :
	buildings(16),
	owner(sp),
	pos(p),
	linksoben(p),
	rechtsunten(p)
{
	welt = grund_t::get_welt();  // the world whose map the city stands on
	kol_assert(welt->is_within_limits(pos));
	program_log->message("stadt_t::stadt_t()", "Welt %p", (void*)welt);

	// Draw names from a copy, dropping each one another city holds.
	vector_tpl<char*> candidates(translator::get_city_name_list());
	// This name stays when every name of the list is taken or the list is empty.
	char const* chosen = "kolcity";
	while (!candidates.empty()) {
		uint32 const i = random_number(candidates.get_count());
		if (!name_in_use(welt->get_staedte(), candidates[i])) {
			chosen = candidates[i];
			break;
		}
		// The last name fills the gap of the refused one, so the list shrinks with each draw and
		// the loop ends.
		candidates[i] = candidates.back();
		candidates.pop_back();
	}
	program_log->message("stadt_t::stadt_t()", "founding new city named '%s'", chosen);
	name = chosen;

	check_bau_rathaus(true);
	growth_points = 0;
	citygrowth = true;
	// Must come before init_history, which copies the number of inhabitants into every row.
	change_size(number_of_citizens);
	init_history();
	city_history_year[0][HIST_CITICENS] = get_einwohner();
	city_history_month[0][HIST_CITICENS] = get_einwohner();
}


// The coordinates are placeholders until rdwr reads them. The world is set first because rdwr asks
// it for the owner and the map limits. The city is not complete until laden_abschliessen has run.
stadt_t::stadt_t(karte_t* const w, loadsave_t* const file) :
	buildings(16),
	owner(nullptr),
	pos(koord(0, 0)),
	linksoben(koord(0, 0)),
	rechtsunten(koord(0, 0))
{
	welt = w;
	rdwr(file);
}


stadt_t::~stadt_t()
{
	// Its window goes with it, without sending a name typed there.
	if (stadt_info_t* const win = dynamic_cast<stadt_info_t*>(win_find_magic(win_magic_of(this)))) {
		// The window must let go of the city before it closes, as closing could otherwise still
		// reach the city being destroyed.
		win->forget_city();
		win_close(win);
	}
	if (welt->get_size().x <= 1) {
		return;  // the world is being dismantled
	}
	if (grund_t* const gr = welt->lookup_kartenboden(pos)) {
		gr->set_text(nullptr);
	}
	if (welt->is_tearing_down()) {
		// The whole map follows: the buildings go with their squares.
		for (gebaeude_t* const gb : buildings) {
			gb->set_stadt(nullptr);
		}
		buildings.clear();
		return;
	}
	while (!buildings.empty()) {
		gebaeude_t* const gb = buildings.front();
		buildings.remove_at(0);
		// Each building square may be listed only once; a second entry would be left pointing at a
		// removed building.
		kol_assert(gb!=NULL && !buildings.is_contained(gb));
		if (gb->get_tile()->get_besch()->get_utyp() == haus_besch_t::firmensitz) {
			// A company headquarters outlives the city and passes to the nearest other one. The
			// search can still return this city, and the headquarters then belongs to none.
			stadt_t* const nearest = welt->find_nearest_city(gb->get_pos().get_2d());
			gb->set_stadt(nearest != this ? nearest : nullptr);
			if (gb->get_stadt()) {
				gb->get_stadt()->buildings.append(gb, (uint32)gb->get_passagier_level());
			}
			continue;
		}
		// The link is cut first, so the removal meets a building without a city and cannot turn
		// back to this half-dismantled one.
		gb->set_stadt(nullptr);
		hausbauer_t::remove_building(welt, welt->get_spieler(1), gb);
	}
}


// Past rows get the present inhabitants as well, so the citizens' curve starts flat instead of
// leaping up from 0. All other columns start at 0.
void stadt_t::init_history()
{
	sint32 const inhabitants = get_einwohner();
	for (auto* table : { city_history_year, city_history_month }) {
		for (int r = 0; r < MAX_CITY_HISTORY_MONTHS; r++) {
			table[r][HIST_CITICENS] = inhabitants;
			for (int c = 1; c < MAX_CITY_HISTORY; c++) {
				table[r][c] = 0;
			}
		}
	}
}


// Used on loading: a stored count of -1 would turn a divisor of count plus one into 0.
bool stadt_t::history_counts_sound() const
{
	// Only the citizens and their growth can be negative in play.
	for (auto const* table : { city_history_year, city_history_month }) {
		for (int r = 0; r < MAX_CITY_HISTORY_MONTHS; r++) {
			for (int c = HIST_BUILDING; c <= HIST_GOODS_NEEDED; c++) {
				if (table[r][c] < 0) {
					return false;
				}
			}
		}
	}
	return true;
}


void stadt_t::set_name(char const* const new_name)
{
	// Every city has a name: an empty one would come back from a savegame
	// as "kolcity", and lists and labels would show nothing.
	if (new_name == nullptr || new_name[0] == 0) {
		return;
	}
	name = new_name;
	// The label on the city's square holds the name too and has to follow it, as does an open
	// window.
	if (grund_t* const gr = welt->lookup_kartenboden(pos)) {
		gr->set_text(new_name);
	}
	if (stadt_info_t* const win = dynamic_cast<stadt_info_t*>(win_find_magic(win_magic_of(this)))) {
		win->update_data();
	}
}


void stadt_t::zeige_info()
{
	sint32 const magic = win_magic_of(this);
	if (gui_frame_t* const open = win_find_magic(magic)) {
		win_raise(open, false);
		return;
	}
	stadt_info_t* const win = new stadt_info_t(this);
	// A negative result means the window was not opened, so it is still owned here and has to be
	// deleted.
	if (win_open(win, WIN_PLAIN, magic) < 0) {
		delete win;
	}
}


bool stadt_t::name_in_use(weighted_vector_tpl<stadt_t*> const& list, char const* const name)
{
	for (stadt_t* const city : list) {
		char const* const n = city->get_name();
		if (n && strcmp(n, name) == 0) {
			return true;
		}
	}
	return false;
}


// ---- buildings and limits ----

void stadt_t::add_gebaeude_to_stadt(gebaeude_t const* const gb, bool const ordered)
{
	// Any square of a building will do: its origin and turn are looked up, and then every square
	// of it is listed as an entry of its own and linked to this city.
	if (gb == nullptr) {
		return;
	}
	haus_tile_besch_t const* const tile = gb->get_tile();
	haus_besch_t const* const besch = tile->get_besch();
	koord3d origin;
	int const turn = hausbauer_t::placement_of(welt, gb, origin);
	koord const size = hausbauer_t::extent(besch->get_groesse(tile->get_layout()), turn);
	for (sint16 y = 0; y < size.y; y++) {
		for (sint16 x = 0; x < size.x; x++) {
			grund_t* const gr = welt->lookup_kartenboden(origin.get_2d() + koord(x, y));
			gebaeude_t* const part = gr ? ding_cast<gebaeude_t>(gr->first_obj()) : nullptr;
			if (!part || !part->get_tile()) {
				continue;
			}
			if (part->get_tile()->get_besch() != besch) {
				program_log->warning("stadt_t::add_gebaeude_to_stadt()",
					"two buildings \"%s\" and \"%s\" at (%i,%i): Game will crash during deletion",
					part->get_tile()->get_besch()->get_name(), besch->get_name(), origin.x + x, origin.y + y);
				buildings.remove(part);
				if (part->get_stadt() == this) {
					part->set_stadt(nullptr);  // no tile may name a city that no longer lists it
				}
				continue;
			}
			// The added 1 lets buildings of level 0 be drawn as well, since an entry of weight 0
			// has no share in a weighted draw.
			uint32 const weight = besch->get_level() + 1u;
			if (ordered) {
				buildings.insert_ordered(part, weight, [](gebaeude_t const* a, gebaeude_t const* b) {
					// Sorts by row, then by column: (5,2) gives 131077 and comes before (0,3) with
					// 196608. The order in the list thus follows the map and not the order of the
					// calls.
					return ((sint32)a->get_pos().y << 16) + a->get_pos().x < ((sint32)b->get_pos().y << 16) + b->get_pos().x;
				});
			}
			else {
				buildings.append(part, weight);
			}
			part->set_stadt(this);
		}
	}
	// Two opposite corners are enough for a rectangle: a 2 by 3 building at (10,10) enters (10,10)
	// and (11,12).
	enlarge_limits(origin.get_2d());
	if (size != koord(1, 1)) {
		enlarge_limits(origin.get_2d() + size - koord(1, 1));
	}
}


void stadt_t::remove_gebaeude_from_stadt(gebaeude_t* const gb)
{
	buildings.remove(gb);
	gb->set_stadt(nullptr);
	// Limits can only shrink by a full rebuild, as enlarge_limits merely widens them while the
	// margin stays.
	recompute_limits();
}


void stadt_t::update_building_weight(gebaeude_t* const gb)
{
	// The weight is stored with the entry, so a changed level takes effect only by entering the
	// building again. It moves to the end of the list.
	buildings.remove(gb);
	buildings.append(gb, gb->get_tile()->get_besch()->get_level() + 1u);
}


// Decides whether the city gets a margin of 2 squares to grow into. Up to 9 listed squares it
// always does; beyond that, the squares per 100 of area must exceed the configured minimum. 20
// squares on an area of 99 give 2000 / 100 = 20. The added 1 keeps an area of 0 from dividing by
// zero.
bool stadt_t::density_allows_margin(uint32 const area) const
{
	uint32 const count = buildings.get_count();
	return count <= 9 || count * 100u / (area + 1u) > city_rules.minimum_building_density;
}


void stadt_t::clamp_limits()
{
	koord const last = welt->get_size() - koord(1, 1);
	linksoben.x = linksoben.x < 0 ? 0 : linksoben.x;
	linksoben.y = linksoben.y < 0 ? 0 : linksoben.y;
	rechtsunten.x = rechtsunten.x > last.x ? last.x : rechtsunten.x;
	rechtsunten.y = rechtsunten.y > last.y ? last.y : rechtsunten.y;
}


// Starts from the city's own square, so the limits contain it even without buildings. Headquarters
// are passed over; enlarge_limits_by_headquarters brings them in where they are wanted.
void stadt_t::recompute_limits()
{
	linksoben = pos;
	rechtsunten = pos;
	for (gebaeude_t* const gb : buildings) {
		if (gb->get_tile()->get_besch()->get_utyp() == haus_besch_t::firmensitz) {
			continue;
		}
		koord const k = gb->get_pos().get_2d();
		linksoben = koord(k.x < linksoben.x ? k.x : linksoben.x, k.y < linksoben.y ? k.y : linksoben.y);
		rechtsunten = koord(k.x > rechtsunten.x ? k.x : rechtsunten.x, k.y > rechtsunten.y ? k.y : rechtsunten.y);
	}
	// The product of the differences, not of the side lengths: a city one square wide has area 0.
	uint32 const area = (uint32)(rechtsunten.x - linksoben.x) * (uint32)(rechtsunten.y - linksoben.y);
	has_growth_margin = density_allows_margin(area);
	if (has_growth_margin) {
		linksoben -= koord(2, 2);
		rechtsunten += koord(2, 2);
	}
	clamp_limits();
}


void stadt_t::map_enlarged(koord const old_size)
{
	// Limits at the old edge may have been cut by clamp_limits. On a map 64 wide, a building at x
	// = 62 with margin would reach 64 but was held at 63; on the larger map it gets its full
	// margin.
	if (rechtsunten.x < old_size.x - 1 && rechtsunten.y < old_size.y - 1) {
		return;  // the old edge never bounded them
	}
	// As a load finds them: from the buildings, with the headquarters.
	recompute_limits();
	enlarge_limits_by_headquarters();
}


void stadt_t::enlarge_limits_by_headquarters()
{
	for (gebaeude_t const* const gb : buildings) {
		haus_tile_besch_t const* const tile = gb->get_tile();
		// A headquarters is listed once per square; its lead tile stands for the whole, so its
		// corners are entered only once.
		if (tile->get_besch()->get_utyp() != haus_besch_t::firmensitz || !gb->is_lead_tile()) {
			continue;
		}
		koord3d at;
		int const turn = hausbauer_t::placement_of(welt, gb, at);
		koord const origin = at.get_2d();
		koord const size = hausbauer_t::extent(tile->get_besch()->get_groesse(tile->get_layout()), turn);
		enlarge_limits(origin);
		if (size != koord(1, 1)) {
			enlarge_limits(origin + size - koord(1, 1));
		}
	}
}


void stadt_t::enlarge_limits(koord const k)
{
	if (has_growth_margin) {
		// Takes off the margin of 2 on both sides to get the bare area. A margin cut at the map
		// edge can make the difference negative, and abs keeps the unsigned product from becoming
		// huge.
		uint32 const area = (uint32)abs(rechtsunten.x - linksoben.x - 4) * (uint32)abs(rechtsunten.y - linksoben.y - 4);
		if (!density_allows_margin(area)) {
			// The city is too thinly built for its margin now. The rebuild reads the building
			// list, so add_gebaeude_to_stadt has to fill that list before it calls here.
			recompute_limits();
			return;
		}
	}
	else {
		uint32 const area = (uint32)(rechtsunten.x - linksoben.x) * (uint32)(rechtsunten.y - linksoben.y);
		if (density_allows_margin(area)) {
			has_growth_margin = true;
			linksoben -= koord(2, 2);
			rechtsunten += koord(2, 2);
		}
	}
	if (has_growth_margin) {
		// The square must keep 2 squares of margin: with the left limit at 10, a building at x =
		// 11 moves it to 9. Values past the map edge are cut at the end.
		if (k.x < linksoben.x + 2) {
			linksoben.x = (sint16)(k.x - 2);
		}
		if (k.y < linksoben.y + 2) {
			linksoben.y = (sint16)(k.y - 2);
		}
		if (k.x > rechtsunten.x - 2) {
			rechtsunten.x = (sint16)(k.x + 2);
		}
		if (k.y > rechtsunten.y - 2) {
			rechtsunten.y = (sint16)(k.y + 2);
		}
	}
	else {
		linksoben = koord(k.x < linksoben.x ? k.x : linksoben.x, k.y < linksoben.y ? k.y : linksoben.y);
		rechtsunten = koord(k.x > rechtsunten.x ? k.x : rechtsunten.x, k.y > rechtsunten.y ? k.y : rechtsunten.y);
	}
	clamp_limits();
}


// Draws a building square by weight, so squares of higher level come up more often. The result
// (0,0) also stands for an empty list and for an entry off the map, which is dropped without a
// second draw.
koord stadt_t::get_zufallspunkt()
{
	if (buildings.empty()) {
		return koord(0, 0);
	}
	gebaeude_t* const gb = pick_any_weighted(buildings);
	koord const k = gb->get_pos().get_2d();
	if (!welt->is_within_limits(k)) {
		program_log->warning("stadt_t::get_zufallspunkt()", "illegal building in city list of %s: %p removing!",
		                     get_name(), (void*)gb);
		buildings.remove(gb);
		return koord(0, 0);
	}
	return k;
}


// ---- record ----

void stadt_t::factory_set_t::rdwr(loadsave_t* const file)
{
	if (file->get_version() < 110005) {
		return;
	}
	// On loading, the file overwrites this count. The sums are not stored but added up again from
	// the entries.
	uint32 count = entries.get_count();
	file->rdwr_i32(count);
	if (file->is_loading()) {
		entries.clear();
		demand_sum = 0;
		quota_left_sum = 0;
		// Every factory square of the largest map at most; more is damage.
		if (count > 65535) {
			file->set_error("stadt_t::rdwr()", "%u factories in a city's set", count);
			return;
		}
	}
	for (uint32 i = 0; i < count && !file->is_error(); i++) {
		factory_entry_t e;
		koord k;
		if (file->is_saving()) {
			e = entries[i];
			k = e.fab->get_pos().get_2d();
		}
		k.rdwr(file);
		file->rdwr_i32(e.monthly_demand);
		file->rdwr_i32(e.quota);
		file->rdwr_i32(e.quota_left);
		if (file->is_loading()) {
			// The position stands for the factory until laden_abschliessen.
			e.fab = nullptr;
			e.stored_pos = k;
			entries.append(e);
			// The sums are 32-bit like their terms; a drawn quota must lie inside them.
			sint64 const demand = (sint64)demand_sum + e.monthly_demand;
			sint64 const quota = (sint64)quota_left_sum + e.quota_left;
			if (demand < INT32_MIN || demand > INT32_MAX || quota < INT32_MIN || quota > INT32_MAX) {
				file->set_error("stadt_t::rdwr()", "the demands of a city's factories leave 32 bits");
				return;
			}
			demand_sum = (sint32)demand;
			quota_left_sum = (sint32)quota;
		}
	}
	file->rdwr_i32(sent_this_month);
	// The share depends on the entries and is marked for a new calculation.
	share_outdated = true;
}


// Turns the stored positions into factories once these exist on the map. Entries without a
// factory, or naming one already entered, are removed.
void stadt_t::factory_set_t::resolve_factories()
{
	for (uint32 i = 0; i < entries.get_count();) {
		factory_entry_t& e = entries[i];
		if (!e.fab) {
			e.fab = fabrik_t::get_fab(stadt_t::get_welt(), e.stored_pos);
			// A factory is entered once: leaving, it takes out one entry alone.
			for (uint32 j = 0; e.fab && j < i; j++) {
				// Clearing the pointer on a match ends the loop through its condition and sends
				// the entry to the removal below.
				e.fab = entries[j].fab == e.fab ? nullptr : e.fab;
			}
		}
		if (!e.fab) {
			// The sums must match the remaining entries, so the dropped amounts leave them too.
			// The index stays, because another entry now holds this place.
			demand_sum -= e.monthly_demand;
			quota_left_sum -= e.quota_left;
			entries.remove_at(i);
			continue;
		}
		i++;
	}
	share_outdated = true;
}


// The same calls read and write, so their order and the version checks define the record. A step
// that does not fit the version would shift everything read after it.
void stadt_t::rdwr(loadsave_t* const file)
{
	uint32 const version = file->get_version();
	file->rdwr_str(name);
	pos.rdwr(file);
	for (koord* const corner : { &linksoben, &rechtsunten }) {
		// The file holds the corners as 32-bit values. On loading they only go into the log
		// message, as the limits are then worked out anew.
		sint32 x = corner->x, y = corner->y;
		file->rdwr_i32(x);
		file->rdwr_i32(y);
		*corner = koord((sint16)x, (sint16)y);
	}
	sint32 owner_n = file->is_saving() ? welt->sp2num(owner) : 0;
	file->rdwr_i32(owner_n);
	if (file->is_loading()) {
		owner = welt->get_spieler((uint8)owner_n);
	}
	file->rdwr_i32(citizens);
	file->rdwr_i32(jobs);
	file->rdwr_i32(homes);
	if (file->is_loading()) {
		// Play never lets the citizens fall below 0, and the inhabitants
		// (2 x citizens - jobs - homes) / 2 are a 32-bit figure.
		sint64 const twice = 2 * (sint64)citizens - jobs - homes;
		if (citizens < 0 || twice < INT32_MIN || twice > INT32_MAX) {
			file->set_error("stadt_t::rdwr()", "city with %i citizens, %i jobs and %i homes refused", citizens, jobs, homes);
			citizens = jobs = homes = 0;
		}
	}
	if (version <= 99017) {
		// Older records hold two more values here, read only to get past them.
		sint32 reserved = 0;
		file->rdwr_i32(reserved);
		file->rdwr_i32(reserved);
	}

	// Columns an older record lacks keep these zeros. Comes after the citizens, jobs and homes,
	// from which get_einwohner gets its number.
	if (file->is_loading()) {
		for (auto* table : { city_history_year, city_history_month }) {
			memset(table, 0, sizeof(sint64) * MAX_CITY_HISTORY_MONTHS * MAX_CITY_HISTORY);
			table[0][HIST_CITICENS] = get_einwohner();
		}
	}
	if (version <= 85999) {
		program_log->message("stadt_t::rdwr()", "is old version: No history!");
	}
	else if (version <= 99015) {
		for (auto* table : { city_history_year, city_history_month }) {
			for (int r = 0; r < MAX_CITY_HISTORY_MONTHS; r++) {
				for (int c : { HIST_CITICENS, HIST_GROWTH, HIST_PAS_TRANSPORTED, HIST_PAS_GENERATED }) {
					file->rdwr_i64(table[r][c]);
				}
			}
		}
		for (int i = 0; i < 4; i++) {
			sint32 reserved = 0;
			file->rdwr_i32(reserved);
		}
	}
	else {
		for (auto* table : { city_history_year, city_history_month }) {
			for (int r = 0; r < MAX_CITY_HISTORY_MONTHS; r++) {
				for (int c = 0; c < MAX_CITY_HISTORY; c++) {
					file->rdwr_i64(table[r][c]);
				}
			}
		}
		file->rdwr_i32(chart_curves);
	}
	if (file->is_loading() && !history_counts_sound()) {
		// Growth and traffic divide by these counts plus one.
		file->set_error("stadt_t::rdwr()", "city statistics counting below 0 refused");
		init_history();
	}
	if (version > 99014 && version <= 99015) {
		sint32 reserved = 0;
		file->rdwr_i32(reserved);
		file->rdwr_i32(reserved);
	}
	if (version > 102001) {
		file->rdwr_bool(citygrowth);
	}
	else if (file->is_loading()) {
		citygrowth = true;
	}
	if (version > 102002) {
		townhall_road.rdwr(file);
	}
	else if (file->is_loading()) {
		// The invalid mark makes laden_abschliessen find the road square from the town hall.
		townhall_road = koord::invalid;
	}
	target_factories_pax.rdwr(file);
	target_factories_mail.rdwr(file);

	if (file->is_loading()) {
		if (!welt->is_within_limits(pos)) {
			// The city's square must be on the map: its label and town hall stand there.
			file->set_error("stadt_t::rdwr()", "city at (%i,%i) outside the map", pos.x, pos.y);
			// recompute_limits starts from this position, so it has to lie on the map before the
			// call below.
			pos = koord(0, 0);
		}
		program_log->message("stadt_t::rdwr()", "borders (%i,%i) -> (%i,%i)", linksoben.x, linksoben.y, rechtsunten.x,
		                     rechtsunten.y);
		recompute_limits();
	}
}


// Runs after the map, the buildings and the factories are loaded, because it looks up the town
// hall and the factories and measures the building list.
void stadt_t::laden_abschliessen()
{
	next_passenger_building = 0;
	passenger_time = 0;
	growth_time = 0;
	if (!name.c_str() || name.c_str()[0] == 0) {
		set_name("kolcity");
	}
	if (buildings.empty()) {
		grow();
	}
	pax_destinations_old.clear();
	pax_destinations_new.clear();
	pax_destinations_new_change = 0;
	// The more squares are built, the shorter the interval: 100 give 524288 / 401 = 1307. From
	// 131072 squares on the division gives 0, which is raised to 1.
	passenger_interval = 524288u / (buildings.get_count() * 4u + 1u);
	passenger_interval = passenger_interval ? passenger_interval : 1;

	if (townhall_road == koord::invalid) {
		grund_t const* const gr = welt->lookup_kartenboden(pos);
		gebaeude_t const* const gb = gr ? ding_cast<gebaeude_t>(gr->first_obj()) : nullptr;
		if (gb && gb->ist_rathaus()) {
			int const layout = gb->get_tile()->get_layout();
			koord const size = gb->get_tile()->get_besch()->get_groesse(layout);
			// The layout tells which side the road square lies on. The default puts it just below:
			// a hall of 2 by 3 at (10,10) gives (10,13).
			switch (layout) {
				case 2: townhall_road = pos + koord(0, -1); break;
				case 3: townhall_road = pos + koord(-1, 0); break;
				case 1: townhall_road = pos + koord(size.x, 0); break;
				default: townhall_road = pos + koord(0, size.y); break;
			}
		}
	}
	recompute_limits();
	// Must follow recompute_limits, which starts afresh and leaves the headquarters out.
	enlarge_limits_by_headquarters();
	passenger_time = 0;
	growth_time = 0;
	target_factories_pax.resolve_factories();
	target_factories_mail.resolve_factories();
}


void stadt_t::rotate90(sint16 const y_size)
{
	pos.rotate90(y_size);
	if (townhall_road != koord::invalid) {
		townhall_road.rotate90(y_size);
	}
	linksoben.rotate90(y_size);
	rechtsunten.rotate90(y_size);
	// The quarter turn reverses the order of the corners in x but not in y, so swapping x alone
	// makes them upper left and lower right again.
	sint16 const x = linksoben.x;
	linksoben.x = rechtsunten.x;
	rechtsunten.x = x;
	best_house_site.reset(pos);
	best_road_site.reset(pos);
	for (sparse_tpl<uint8>* const map : { &pax_destinations_old, &pax_destinations_new }) {
		sparse_tpl<uint8> turned(koord(256, 256));
		for (uint16 i = 0; i < map->get_data_count(); i++) {
			koord cell;
			uint8 colour;
			map->get_nonzero(i, cell, colour);
			kol_assert(colour != 0);
			// Turns a cell of the 256 by 256 map like the world: (3,10) moves to (245,3). A second
			// map is filled because turning in place would overwrite cells not yet read.
			turned.set((uint16)(255 - cell.y), (uint16)cell.x, colour);
		}
		swap(*map, turned);
	}
	pax_destinations_new_change++;
}


// ---- destinations ----

sint32 stadt_t::distance_weight(sint32 const value, uint32 const distance) const
{
	if (value <= 0) {
		return 0;
	}
	uint32 const locality = (uint32)welt->get_locality_factor();
	uint32 const d = distance < 4 ? 4 : distance;
	// Falls with distance; the locality factor sets how fast. Value 1000 at distance 12 with
	// locality 100 gives 1 + 25600000 / 112 = 228572. The added 1 keeps a small positive value
	// from weighing nothing, and the 64-bit product does not overflow on the way.
	return (sint32)(1 + ((sint64)value * 256 * locality) / (sint64)(d + locality));
}


uint32 stadt_t::approx_distance(koord const a, koord const b)
{
	uint32 const dx = (uint32)abs(a.x - b.x);
	uint32 const dy = (uint32)abs(a.y - b.y);
	uint32 const big = dx > dy ? dx : dy;
	uint32 const small = dx > dy ? dy : dx;
	// Length of a way with diagonal steps, where 181 / 128 stands for the root of 2. For 10 by 4
	// squares it is 10 + (788 >> 7) - 4 = 12.
	return big + ((small * 181 + 64) >> 7) - small;
}


void stadt_t::add_target_city(stadt_t* const city)
{
	// The weight is fixed at this moment; later changes in inhabitants count only after
	// rebuild_target_cities. The added 1 gives a city with no inhabitants a weight too.
	target_cities.append(city,
		(uint32)distance_weight(city->get_einwohner() + 1, approx_distance(get_center(), city->get_center())));
}


void stadt_t::rebuild_target_cities()
{
	target_cities.clear();
	for (stadt_t* const city : welt->get_staedte()) {
		add_target_city(city);
	}
}


void stadt_t::add_target_attraction(gebaeude_t* const attraction)
{
	kol_assert(attraction != NULL);
	koord const where(attraction->get_pos().x, attraction->get_pos().y);
	uint32 const weight =
		(uint32)distance_weight(attraction->get_passagier_level() * 16, approx_distance(get_center(), where));
	// Large attractions of the object data could weigh the list past its
	// 32 bits, which ends the game: the last ones get the room left.
	uint32 const room = weighted_vector_tpl<gebaeude_t*>::weight_limit - 1 - target_attractions.get_sum_weight();
	target_attractions.append(attraction, weight < room ? weight : room);
}


void stadt_t::rebuild_target_attractions()
{
	target_attractions.clear();
	for (gebaeude_t* const gb : welt->get_ausflugsziele()) {
		add_target_attraction(gb);
	}
}


void stadt_t::remove_target_factory(fabrik_t* const fab)
{
	// Both sets hold plain pointers, so a factory that goes has to leave each of them.
	target_factories_pax.drop_factory(fab);
	target_factories_mail.drop_factory(fab);
}
