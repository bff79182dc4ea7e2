// The city tools: founding a city, growing or shrinking the nearest one,
// buying a city building, and a private car put on a road.

#include "kolwerkz.h"

#include <climits>
#include <cstdlib>

#include "bauer/hausbauer.h"
#include "besch/haus_besch.h"
#include "besch/haus_tile_besch.h"
#include "boden/grund.h"
#include "dataobj/ribi.h"
#include "dataobj/translator.h"
#include "dings/gebaeude.h"
#include "gui/reliefkarte.h"
#include "kolcity.h"
#include "kolhalt.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/log.h"
#include "vehicle/stadtauto.h"

namespace {

bool is_public(spieler_t const* sp) { return sp && sp->get_player_nr() == 1; }

char const* const not_yours = "Das Feld gehoert\neinem anderen Spieler\n";

sint32 const max_growth_per_click = 10000;

// The leading signed number of the parameter, 0 without one; a number past
// 32 bits keeps its sign (atoi would wrap a grow order into a shrink).
sint32 size_change_of(char const* p)
{
	if (!p) {
		return 0;
	}
	long long const n = strtoll(p, nullptr, 10);
	return n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : (sint32)n;
}

// A city whose town hall found no site keeps its centre on bare land.
bool is_city_centre(karte_t const* welt, koord k)
{
	for (stadt_t const* const city : welt->get_staedte()) {
		if (city->get_pos() == k) {
			return true;
		}
	}
	return false;
}

}  // namespace


char const* wkz_add_city_t::get_tooltip(spieler_t const*) const
{
	karte_t const* const welt = grund_t::get_welt();
	return tooltip_with_price("Found new city", welt ? welt->get_settings().cost_found_city : 0);
}


char const* wkz_add_city_t::work(karte_t* welt, spieler_t* sp, koord3d pos)
{
	settings_t const& s = welt->get_settings();
	// Assets and cash together must not be negative; the price may exceed the cash.
	if (!s.is_freeplay() && !is_public(sp) && sp
	    && sp->get_finance_history_month(0, spieler_t::COST_ASSETS) + sp->get_finance_history_month(0, spieler_t::COST_CASH) < 0) {
		return "Out of funds";
	}
	grund_t* const gr = welt->lookup_kartenboden(pos.get_2d());
	if (gr == nullptr) {
		return "";
	}
	if (!gr->ist_natur() || gr->ist_wasser() || gr->get_grund_hang() != 0
	    || !hausbauer_t::pick_special(0, haus_besch_t::rathaus, welt->get_timeline_year_month(), false,
	                                  welt->get_climate(gr->get_hoehe()))) {
		return "No suitable ground!";
	}
	gebaeude_t const* const gb = dynamic_cast<gebaeude_t const*>(gr->first_obj());
	if ((gb && gb->ist_rathaus()) || is_city_centre(welt, pos.get_2d())) {
		program_log->warning("wkz_add_city()", "Already a city here");
		return "Tile not empty.";
	}
	int const citizens = (int)(s.get_mittlere_einwohnerzahl() * 0.9) / 10;
	stadt_t* const city = new stadt_t(welt->get_spieler(1), pos.get_2d(), citizens);
	welt->insert_city(city);
	city->laden_abschliessen();
	city->verbinde_fabriken();
	spieler_t::book_unless_public(sp, s.cost_found_city, pos.get_2d(), spieler_t::COST_CONSTRUCTION);
	reliefkarte_t::map_changed();
	return nullptr;
}


bool wkz_change_city_size_t::init(karte_t*, spieler_t*)
{
	sint32 const n = size_change_of(get_default_param());
	// Growing shows the raise-land pointer, shrinking (and 0) the lower-land one.
	uint32 const from = n > 0 ? 2 : 3;
	if (from < werkzeug_t::general_tool.get_count() && werkzeug_t::general_tool[from]) {
		cursor_image = werkzeug_t::general_tool[from]->cursor_image;
	}
	return true;
}


char const* wkz_change_city_size_t::get_tooltip(spieler_t const*) const
{
	char const* const p = get_default_param();
	return translator::translate(size_change_of(p) < 0 ? "Shrink city" : "Grow city");
}


char const* wkz_change_city_size_t::work(karte_t* welt, spieler_t*, koord3d pos)
{
	stadt_t* const city = welt->find_nearest_city(pos.get_2d());
	if (city == nullptr) {
		return "";
	}
	sint32 const n = size_change_of(get_default_param());
	// Growing takes time for every citizen and the parameter may come from
	// another machine: one click grows by a bounded number.
	city->change_size(n > max_growth_per_click ? max_growth_per_click : n);
	// A scenario's change is the script's direct change of the size, carried
	// to every copy of a network game: the same scenario alone leaves the
	// destination lists as they are, and so does it here.
	if (is_scripted()) {
		return nullptr;
	}
	// Every destination list weighs the city by its new size.
	for (stadt_t* const c : welt->get_staedte()) {
		c->remove_target_city(city);
		c->add_target_city(city);
	}
	return nullptr;
}


char const* wkz_buy_house_t::get_tooltip(spieler_t const*) const { return translator::translate("Haus kaufen"); }


char const* wkz_buy_house_t::work(karte_t* welt, spieler_t* sp, koord3d pos)
{
	if (sp == nullptr || is_public(sp)) {
		return "";
	}
	grund_t const* const gr = welt->lookup_kartenboden(pos.get_2d());
	if (gr == nullptr || gr->hat_wege() || gr->get_halt().is_bound()) {
		return "";
	}
	gebaeude_t const* const gb = gr->find<gebaeude_t>();
	if (gb == nullptr || gb->get_tile() == nullptr || gb->get_tile()->get_besch() == nullptr
	    || gb->get_tile()->get_besch()->get_typ() == haus_besch_t::unbekannt
	    || !spieler_t::permits_access(gb->get_besitzer(), sp)) {
		return not_yours;
	}
	if (gb->get_besitzer() == sp) {
		return "";
	}
	haus_besch_t const* const besch = gb->get_tile()->get_besch();
	koord const size = besch->get_groesse(gb->get_tile()->get_layout());
	spieler_t* const former = gb->get_besitzer();
	koord3d const origin = gr->get_pos();
	// The rectangle starts at the clicked square; tiles already the buyer's are skipped.
	for (sint16 y = 0; y < size.y; y++) {
		for (sint16 x = 0; x < size.x; x++) {
			grund_t const* const there = welt->lookup(origin + koord3d(x, y, 0));
			gebaeude_t* const part = there ? there->find<gebaeude_t>() : nullptr;
			if (part == nullptr || part->get_tile() == nullptr || part->get_tile()->get_besch() != besch
			    || part->get_besitzer() == sp || !spieler_t::permits_access(part->get_besitzer(), sp)) {
				continue;
			}
			sint32 const c = part->get_maintenance();
			spieler_t::change_maintenance(former, -c);
			spieler_t::change_maintenance(sp, c);
			part->set_besitzer(sp);
			sp->book_at(-c, origin.get_2d() + koord(x, y), spieler_t::COST_CONSTRUCTION);
		}
	}
	return nullptr;
}


char const* wkz_add_citycar_t::get_tooltip(spieler_t const*) const
{
	return translator::translate("Add random citycar");
}


char const* wkz_add_citycar_t::work(karte_t* welt, spieler_t* sp, koord3d pos)
{
	if (stadtauto_t::list_empty()) {
		return "";
	}
	// Only a road the player may remove: an own, public or unowned one.
	grund_t* const gr = lookup_way_ground(sp, welt, pos, road_wt);
	// A car needs a road on which it can go on both ways, and a free one; not
	// a level crossing, which would not know of a car appearing on it; nor
	// a full square, whose list would not hold it.
	if (!gr || !ribi_t::is_twoway(gr->get_weg_ribi_unmasked(road_wt)) || gr->ist_uebergang() ||
	    gr->find<stadtauto_t>() || !gr->has_room()) {
		return "";
	}
	stadtauto_t* const car = new stadtauto_t(welt, gr->get_pos());
	gr->obj_add(car);
	welt->add_sync_steppable(car);
	return nullptr;
}
