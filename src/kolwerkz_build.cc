// Placing buildings, factories and factory chains, and linking factories.
// The parameter is written by the builder windows: a climates flag ('1':
// any climate), a layout digit or '#' (random), then the building's name,
// or for factories the production and, after a comma, the factory's name.

#include "kolwerkz.h"

#include <cstdlib>
#include <cstring>

#include "bauer/fabrikbauer.h"
#include "bauer/hausbauer.h"
#include "besch/fabrik_besch.h"
#include "besch/haus_besch.h"
#include "besch/haus_tile_besch.h"
#include "boden/grund.h"
#include "dataobj/translator.h"
#include "dings/gebaeude.h"
#include "gui/reliefkarte.h"
#include "kolcity.h"
#include "kolfab.h"
#include "koltools.h"
#include "kolworld.h"
#include "player/spieler.h"

namespace {

bool is_empty(char const* p) { return p == nullptr || *p == 0; }

bool random_layout(char const* p) { return is_empty(p) || p[1] == '#'; }

// The parameter's layout, always one the building has.
int chosen_layout(char const* p, int n)
{
	if (n <= 0 || is_empty(p) || p[1] == 0) {
		return 0;
	}
	int const l = (p[1] - '0') % n;
	return l < 0 ? l + n : l;
}

uint16 climates_of(char const* p, haus_besch_t const* besch)
{
	return !is_empty(p) && p[0] == '1' ? 255 : (uint16)besch->get_allowed_climate_bits();
}

// The footprint the pointer shows: '#' gives the turned size of buildings of
// two layouts or more, as the windows expect.
koord marked_area(char const* p, haus_besch_t const* besch)
{
	int const n = besch->get_all_layouts() > 0 ? besch->get_all_layouts() : 1;
	int const l = p[1] ? (p[1] - '0') % n : 0;
	return besch->get_groesse(l);
}

// The factory named after the parameter's first comma; null without one.
fabrik_besch_t const* named_factory(char const* p)
{
	char const* const comma = strchr(p, ',');
	return fabrikbauer_t::get_fabesch(comma ? comma + 1 : p + strlen(p));
}

// The production the window shows is scaled to the month's length.
sint32 unscaled_production(karte_t const* welt, char const* p)
{
	sint32 const value = p[0] && p[1] ? atoi(p + 2) : 0;
	sint32 const shift = (sint32)welt->get_ticks_per_world_month_shift();
	return shift >= 18 ? value >> (shift - 18) : value << (18 - shift);
}

// Water a factory can stand in: every square on the map, at or below the
// water level, and open water, with no stop, way or building in it.
bool is_open_water(karte_t const* welt, koord pos, koord size)
{
	if (!welt->is_within_limits(pos + size - koord(1, 1)) || !welt->is_area_water(pos, size)) {
		return false;
	}
	for (sint16 y = 0; y < size.y; y++) {
		for (sint16 x = 0; x < size.x; x++) {
			grund_t const* const gr = welt->lookup_kartenboden(pos + koord(x, y));
			if (!gr || !gr->ist_wasser() || gr->is_halt() || gr->hat_wege() || gr->find<gebaeude_t>()) {
				return false;
			}
		}
	}
	return true;
}

// Whether the building fits at pos in layout l; on a random layout a
// building that is not square tries the next layout once.
bool fits(karte_t const* welt, koord pos, haus_besch_t const* besch, int& l, bool random, uint16 climates, bool water)
{
	auto free = [&](int layout) {
		koord const size = besch->get_groesse(layout);
		return water ? is_open_water(welt, pos, size) : welt->is_area_free(pos, size.x, size.y, nullptr, climates);
	};
	if (free(l)) {
		return true;
	}
	int const n = besch->get_all_layouts();
	if (random && n > 1 && besch->get_b(l) != besch->get_h(l)) {
		l = (l + 1) % n;
		return free(l);
	}
	return false;
}

enum factory_kind_t { single_factory, land_chain, city_chain };

char const* build_factory_work(karte_t* welt, spieler_t* sp, koord3d pos, char const* p, factory_kind_t kind)
{
	grund_t const* const gr = welt->lookup_kartenboden(pos.get_2d());
	if (gr == nullptr) {
		return "";
	}
	uint16 const time = welt->get_timeline_year_month();
	fabrik_besch_t const* const besch = is_empty(p)
		? fabrikbauer_t::get_random_consumer(false, 1u << welt->get_climate(gr->get_hoehe()), time)
		: named_factory(p);
	if (besch == nullptr || besch->get_haus() == nullptr) {
		return "";
	}
	haus_besch_t const* const haus = besch->get_haus();
	sint32 const prod = is_empty(p) ? -1 : unscaled_production(welt, p);
	int const n = haus->get_all_layouts() > 0 ? haus->get_all_layouts() : 1;
	bool const random = random_layout(p);
	int layout = 0;
	if (kind == single_factory) {
		layout = random ? (int)random_number((uint32)n) : chosen_layout(p, n);
	}
	else if (kind == land_chain) {
		layout = random ? (n > 1 ? (int)random_number((uint32)(n - 1)) : 0) : chosen_layout(p, n);
	}
	bool const water = besch->get_platzierung() == fabrik_besch_t::Wasser;
	// A city factory finds its own site near the city; any other factory
	// of a city chain is tested where it is clicked, as on land.
	bool const tested = kind != city_chain || besch->get_platzierung() != fabrik_besch_t::Stadt;
	if (tested && !fits(welt, gr->get_pos().get_2d(), haus, layout, random && kind != city_chain, climates_of(p, haus), water)) {
		return "No suitable ground!";
	}
	spieler_t* const owner = welt->get_spieler(1);
	// Building replaces the clicked ground: only its position is kept.
	koord3d const site = gr->get_pos();
	koord3d at = site;
	sint64 price = welt->get_settings().cost_multiply_found_industry;
	if (kind == single_factory) {
		if (fabrikbauer_t::build_factory(welt, nullptr, besch, prod, layout, at, owner) == nullptr) {
			return "No suitable ground!";
		}
	}
	else {
		int const built = fabrikbauer_t::baue_hierarchie(nullptr, besch, prod, layout, &at, owner, 10000);
		if (built <= 0) {
			return "No suitable ground!";
		}
		price *= built;
	}
	welt->set_world_position_3d(kind == single_factory ? site : at);
	spieler_t::book_unless_public(sp, price, (kind == single_factory ? site : at).get_2d(),
	                              spieler_t::COST_CONSTRUCTION);
	if (welt->get_settings().is_crossconnect_factories()) {
		for (fabrik_t* const fab : welt->get_fab_list()) {
			fab->link_all_suppliers();
		}
	}
	// A chain places buildings and roads far from the click: colour the whole map anew.
	reliefkarte_t::map_changed();
	return nullptr;
}

// The pointer marks the named factory's footprint; false for a name
// that names none.
bool factory_init(werkzeug_t* tool, char const* p)
{
	if (is_empty(p)) {
		return true;
	}
	fabrik_besch_t const* const besch = named_factory(p);
	if (besch == nullptr || besch->get_haus() == nullptr) {
		return false;
	}
	if (tool->is_local_execution()) {
		tool->cursor_area = marked_area(p, besch->get_haus());
	}
	return true;
}

}  // namespace


bool wkz_build_haus_t::init(karte_t*, spieler_t*)
{
	char const* const p = get_default_param();
	if (is_local_execution() && !is_empty(p) && p[1]) {
		haus_tile_besch_t const* const tile = hausbauer_t::get_tile_by_name(p + 2, 0);
		if (tile && tile->get_besch()) {
			cursor_area = marked_area(p, tile->get_besch());
		}
	}
	return true;
}


char const* wkz_build_haus_t::get_tooltip(spieler_t const*) const { return translator::translate("Built random attraction"); }


char const* wkz_build_haus_t::work(karte_t* welt, spieler_t* sp, koord3d pos)
{
	grund_t const* const gr = welt->lookup_kartenboden(pos.get_2d());
	if (gr == nullptr) {
		return "";
	}
	char const* const p = get_default_param();
	haus_besch_t const* besch = nullptr;
	if (is_empty(p)) {
		besch = hausbauer_t::waehle_sehenswuerdigkeit(welt->get_timeline_year_month(), false, welt->get_climate(gr->get_hoehe()));
	}
	else if (p[1]) {
		haus_tile_besch_t const* const tile = hausbauer_t::get_tile_by_name(p + 2, 0);
		besch = tile ? tile->get_besch() : nullptr;
	}
	if (besch == nullptr) {
		return "";
	}
	int const n = besch->get_all_layouts() > 0 ? besch->get_all_layouts() : 1;
	bool const random = random_layout(p);
	int layout = random ? (int)random_number((uint32)n) : chosen_layout(p, n);
	koord const size = besch->get_groesse(layout);
	if (!fits(welt, gr->get_pos().get_2d(), besch, layout, random, climates_of(p, besch), false)) {
		return "No suitable ground!";
	}
	spieler_t* const owner = besch->get_typ() == haus_besch_t::unbekannt ? welt->get_spieler(1) : nullptr;
	gebaeude_t* const gb = hausbauer_t::baue(welt, owner, gr->get_pos(), layout, besch);
	if (gb == nullptr) {
		return "No suitable ground!";
	}
	if (besch->get_utyp() != haus_besch_t::sehenswuerdigkeit_stadt && besch->get_utyp() != haus_besch_t::sehenswuerdigkeit) {
		if (stadt_t* const city = welt->find_nearest_city(pos.get_2d())) {
			city->add_gebaeude_to_stadt(gb, false);
		}
	}
	sint64 const price = welt->get_settings().cost_multiply_remove_haus * besch->get_level() * size.x * size.y;
	spieler_t::book_unless_public(sp, price, pos.get_2d(), spieler_t::COST_CONSTRUCTION);
	return nullptr;
}


bool wkz_build_industries_land_t::init(karte_t*, spieler_t*) { return factory_init(this, get_default_param()); }

char const* wkz_build_industries_land_t::get_tooltip(spieler_t const*) const
{
	return translator::translate("Build land consumer");
}

char const* wkz_build_industries_land_t::work(karte_t* welt, spieler_t* sp, koord3d pos)
{
	return build_factory_work(welt, sp, pos, get_default_param(), land_chain);
}


bool wkz_build_industries_city_t::init(karte_t*, spieler_t*) { return factory_init(this, get_default_param()); }

char const* wkz_build_industries_city_t::get_tooltip(spieler_t const*) const
{
	return translator::translate("Build city market");
}

char const* wkz_build_industries_city_t::work(karte_t* welt, spieler_t* sp, koord3d pos)
{
	return build_factory_work(welt, sp, pos, get_default_param(), city_chain);
}


bool wkz_build_factory_t::init(karte_t*, spieler_t*) { return factory_init(this, get_default_param()); }

char const* wkz_build_factory_t::get_tooltip(spieler_t const*) const { return translator::translate("Build city market"); }

char const* wkz_build_factory_t::work(karte_t* welt, spieler_t* sp, koord3d pos)
{
	return build_factory_work(welt, sp, pos, get_default_param(), single_factory);
}


char const* wkz_link_factory_t::get_tooltip(spieler_t const*) const { return translator::translate("Connect factory"); }


uint8 wkz_link_factory_t::classify_pos(karte_t* welt, spieler_t*, koord3d const& pos, char const*& error, koord3d const&)
{
	if (fabrik_t::get_fab(welt, pos.get_2d())) {
		return 2;
	}
	error = "";
	return 0;
}


char const* wkz_link_factory_t::perform_work(karte_t* welt, spieler_t*, koord3d const& start, koord3d const& end)
{
	fabrik_t* const a = fabrik_t::get_fab(welt, start.get_2d());
	fabrik_t* const b = fabrik_t::get_fab(welt, end.get_2d());
	if (a == nullptr || b == nullptr || a == b) {
		return "";
	}
	if (is_ctrl_pressed()) {
		koord const pa = a->get_pos().get_2d();
		koord const pb = b->get_pos().get_2d();
		b->remove_supplier(pa);
		b->remove_lieferziel(pa);
		a->remove_supplier(pb);
		a->remove_lieferziel(pb);
		return nullptr;
	}
	return b->add_supplier_factory(a) || a->add_supplier_factory(b) ? nullptr : "";
}
