// The headquarters: each use builds the player's next stage, in place of
// the old building when it fits over it exactly, else at the click.

#include "kolwerkz.h"

#include "bauer/hausbauer.h"
#include "besch/haus_besch.h"
#include "besch/haus_tile_besch.h"
#include "boden/grund.h"
#include "dataobj/translator.h"
#include "dings/gebaeude.h"
#include "kolcity.h"
#include "kolmesg.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/cbuffer.h"
#include "utils/log.h"

namespace {

char const* const who = "wkz_headquarter()";

gebaeude_t* building_at(karte_t const* welt, koord k)
{
	grund_t const* const gr = welt->lookup_kartenboden(k);
	return gr ? gr->find<gebaeude_t>() : nullptr;
}

haus_besch_t const* besch_of(gebaeude_t const* gb)
{
	return gb && gb->get_tile() ? gb->get_tile()->get_besch() : nullptr;
}

// The player's headquarters building, or null when the recorded place holds none.
gebaeude_t* current_headquarters(karte_t const* welt, spieler_t const* sp)
{
	koord const pos = sp->get_headquarter_pos();
	if (pos == koord::invalid) {
		return nullptr;
	}
	gebaeude_t* const gb = building_at(welt, pos);
	haus_besch_t const* const besch = besch_of(gb);
	return besch && besch->get_utyp() == haus_besch_t::firmensitz && gb->get_besitzer() == sp ? gb : nullptr;
}

// The north-west square of the building, also where it lies across its layout.
koord origin_of(karte_t const* welt, gebaeude_t const* gb)
{
	koord3d origin;
	hausbauer_t::placement_of(welt, gb, origin);
	return origin.get_2d();
}

sint64 stage_area(haus_besch_t const* s) { return (sint64)s->get_level() * s->get_b(0) * s->get_h(0); }

// Whether the old building's tiles and the new stage's match, holes included.
bool same_pattern(haus_besch_t const* old_besch, int old_layout, haus_besch_t const* s, int new_layout)
{
	koord const size = s->get_groesse(new_layout);
	if (size != old_besch->get_groesse(old_layout)) {
		return false;
	}
	for (sint16 x = 0; x < size.x; x++) {
		for (sint16 y = 0; y < size.y; y++) {
			if ((old_besch->get_tile(old_layout, x, y) != nullptr) != (s->get_tile(new_layout, x, y) != nullptr)) {
				return false;
			}
		}
	}
	return true;
}

// The level a building stands on at a square: a slope is built up to its top.
sint8 building_level(grund_t const* gr) { return gr->get_grund_hang() ? (sint8)(gr->get_hoehe() + 1) : gr->get_hoehe(); }

// Free land for the stage, where the squares of the old headquarters,
// which goes first, count as free. All squares must stand on one level, as
// for any building: one built across two would keep a tile when removed.
bool site_free(karte_t const* welt, koord pos, koord size, uint16 climates, gebaeude_t const* old)
{
	grund_t const* const first = welt->lookup_kartenboden(pos);
	if (first == nullptr) {
		return false;
	}
	sint8 const level = building_level(first);
	haus_besch_t const* const old_besch = besch_of(old);
	koord const old_origin = old ? origin_of(welt, old) : koord::invalid;
	for (sint16 y = 0; y < size.y; y++) {
		for (sint16 x = 0; x < size.x; x++) {
			koord const k = pos + koord(x, y);
			grund_t const* const gr = welt->lookup_kartenboden(k);
			if (gr == nullptr || building_level(gr) != level) {
				return false;
			}
			gebaeude_t const* const gb = old ? building_at(welt, k) : nullptr;
			bool const old_part = gb && besch_of(gb) == old_besch && gb->get_besitzer() == old->get_besitzer()
			                      && origin_of(welt, gb) == old_origin;
			if (!old_part && !welt->is_area_free(k, 1, 1, nullptr, climates)) {
				return false;
			}
		}
	}
	return true;
}

}  // namespace


haus_besch_t const* wkz_headquarter_t::next_stage(karte_t const* welt, spieler_t const* sp)
{
	return sp ? hausbauer_t::find_headquarter(sp->get_headquarter_level(), welt->get_timeline_year_month()) : nullptr;
}


bool wkz_headquarter_t::init(karte_t* welt, spieler_t* sp)
{
	haus_besch_t const* const s = next_stage(welt, sp);
	if (s == nullptr) {
		return false;
	}
	if (is_local_execution()) {
		cursor_area = s->get_groesse(0);
	}
	return true;
}


char const* wkz_headquarter_t::get_tooltip(spieler_t const* sp) const
{
	karte_t* const welt = grund_t::get_welt();
	haus_besch_t const* const s = welt ? next_stage(welt, sp) : nullptr;
	if (s == nullptr) {
		return nullptr;
	}
	settings_t const& st = welt->get_settings();
	return tooltip_with_price_maintenance(welt, sp->get_headquarter_level() == 0 ? "build HQ" : "upgrade HQ",
	                                      st.cost_multiply_headquarter * stage_area(s),
	                                      st.maintenance_building * stage_area(s));
}


char const* wkz_headquarter_t::work(karte_t* welt, spieler_t* sp, koord3d pos)
{
	program_log->message(who, "building headquarter at (%d,%d)", pos.x, pos.y);
	haus_besch_t const* const s = next_stage(welt, sp);
	if (s == nullptr) {
		program_log->message(who, "Already at maximum level!");
		return "";
	}
	sint64 const cost = welt->get_settings().cost_multiply_headquarter * stage_area(s);
	if (-cost > sp->get_finance_history_month(0, spieler_t::COST_CASH)) {
		return "Not enough money!";
	}
	grund_t* const gr = welt->is_within_limits(pos.get_2d()) ? welt->lookup_kartenboden(pos.get_2d()) : nullptr;
	if (gr == nullptr) {
		return "";
	}
	gebaeude_t* const old = current_headquarters(welt, sp);
	gebaeude_t* const clicked = gr->find<gebaeude_t>();
	gebaeude_t* hq = nullptr;
	if (old && clicked && clicked->get_besitzer() == sp && besch_of(clicked) == besch_of(old)) {
		haus_besch_t const* const old_besch = besch_of(old);
		int const old_layout = old->get_tile()->get_layout();
		int const new_layout = old_layout % (s->get_all_layouts() > 0 ? s->get_all_layouts() : 1);
		koord3d at;
		int const turn = hausbauer_t::placement_of(welt, clicked, at);
		// Tiles lying across their layout suit only a stage that lies so too.
		bool const lies_alike = turn == 0 || (!s->can_rotate() && s->get_all_layouts() <= 1);
		if (lies_alike && same_pattern(old_besch, old_layout, s, new_layout)) {
			koord const origin = at.get_2d();
			koord const size = s->get_groesse(new_layout);
			for (sint16 x = 0; x < size.x; x++) {
				for (sint16 y = 0; y < size.y; y++) {
					haus_tile_besch_t const* const t = s->get_tile(new_layout, x, y);
					gebaeude_t* const part = t ? building_at(welt, origin + hausbauer_t::tile_place(size, turn, x, y)) : nullptr;
					if (part && part->get_besitzer() == sp && besch_of(part) == old_besch) {
						// The upkeep follows the stage's level, so that a later removal
						// takes back what the tile added.
						spieler_t::change_maintenance(sp, -part->get_maintenance());
						part->set_tile(t, true);
						spieler_t::change_maintenance(sp, part->get_maintenance());
					}
				}
			}
			hq = clicked;
		}
	}
	if (hq == nullptr) {
		// The new site is tested first: a refused move keeps the old building.
		uint16 const climates = (uint16)s->get_allowed_climate_bits();
		koord const at = gr->get_pos().get_2d();
		int layout = -1;
		if (site_free(welt, at, s->get_groesse(0), climates, old)) {
			layout = 0;
		}
		else if (s->get_all_layouts() > 1 && s->get_b(0) != s->get_h(0) && site_free(welt, at, s->get_groesse(1), climates, old)) {
			layout = 1;
		}
		if (layout < 0) {
			return "No suitable ground!";
		}
		if (old) {
			sp->add_headquarter((sint16)besch_of(old)->get_extra(), koord::invalid);
			hausbauer_t::remove_building(welt, sp, old);
			init(welt, sp);
		}
		// Taking the old building down gave its squares new grounds, the
		// clicked one perhaps among them.
		grund_t const* const site = welt->lookup_kartenboden(at);
		hq = site ? hausbauer_t::baue(welt, sp, site->get_pos(), layout, s) : nullptr;
		if (hq == nullptr) {
			return "No suitable ground!";
		}
		if (stadt_t* const city = welt->find_nearest_city(at)) {
			city->add_gebaeude_to_stadt(hq, false);
		}
	}
	sp->add_headquarter((sint16)(s->get_extra() + 1), origin_of(welt, hq));
	sp->book_at(cost, pos.get_2d(), spieler_t::COST_CONSTRUCTION);
	cbuffer_t buf;
	char const* const key = "%s s\nheadquarter now\nat (%i,%i).";
	char const* const text = translator::translate(key);
	buf.printf(cbuffer_t::check_format_strings(key, text) ? text : key, sp->get_name(), pos.x, pos.y);
	if (message_t* const news = welt->get_message()) {
		news->add_msg(buf.get_str(), pos.get_2d(), message_t::company,
		              (uint16)(message_t::PLAYER_COLOUR_FLAG | sp->get_player_nr()), hq->get_tile()->get_hintergrund(0, 0, 0));
	}
	if (is_local_execution() && sp == welt->get_active_player() && !werkzeug_t::general_tool.empty()) {
		welt->set_werkzeug(werkzeug_t::general_tool[0], sp);
	}
	return nullptr;
}
