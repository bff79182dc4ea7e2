// The depot tool: a depot at the end of a way of its kind, or on open water.

#include "kolwerkz.h"

#include "bauer/hausbauer.h"
#include "besch/haus_besch.h"
#include "besch/weg_besch.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/settings.h"
#include "dataobj/translator.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/log.h"

namespace {

char const* const no_depot_here = "Cannot built depot here!";

// What a depot of a descriptor's extra value is built on, costs and is called.
struct depot_kind_t
{
	waytype_t wt;
	// A pointer to member rather than an amount, so the price is read from the world's current
	// settings at each use, as s.*kind.price. Several rail-like kinds can then share one setting.
	sint64 settings_t::*price;
	char const* tooltip;
};

// Fills kind only when it returns true. For an unknown value kind stays uninitialised, so callers
// must test the result before reading it, as the short-circuit conditions in get_tooltip and work
// do.
bool depot_kind(uint32 extra, depot_kind_t& kind)
{
	switch (extra) {
		case road_wt: kind = { road_wt, &settings_t::cost_depot_road, "Build road depot" }; return true;
		case track_wt: kind = { track_wt, &settings_t::cost_depot_rail, "Build train depot" }; return true;
		case water_wt: kind = { water_wt, &settings_t::cost_depot_ship, "Build ship depot" }; return true;
		case monorail_wt: kind = { monorail_wt, &settings_t::cost_depot_rail, "Build monorail depot" }; return true;
		case maglev_wt: kind = { maglev_wt, &settings_t::cost_depot_rail, "Build maglev depot" }; return true;
		// A tram depot stands on any track.
		case tram_wt: kind = { track_wt, &settings_t::cost_depot_rail, "Build tram depot" }; return true;
		case narrowgauge_wt: kind = { narrowgauge_wt, &settings_t::cost_depot_rail, "Build narrowgauge depot" }; return true;
		case air_wt: kind = { air_wt, &settings_t::cost_depot_air, "Build air depot" }; return true;
		default: return false;
	}
}

bool is_public(spieler_t const* sp) { return sp && sp->get_player_nr() == 1; }

}  // namespace


// Looks the name in default_param up again on each call. The result is nullptr without a
// parameter, for an unknown name and for a building that is not a depot, so every caller has to
// handle nullptr.
haus_besch_t const* wkz_depot_t::get_besch() const
{
	haus_tile_besch_t const* const tile = default_param ? hausbauer_t::get_tile_by_name(default_param, 0) : nullptr;
	haus_besch_t const* const besch = tile ? tile->get_besch() : nullptr;
	return besch && besch->get_utyp() == haus_besch_t::depot ? besch : nullptr;
}


uint16 wkz_depot_t::get_icon(spieler_t const* const sp) const
{
	haus_besch_t const* const besch = get_besch();
	if (!sp || is_public(sp) || !besch) {
		return 0xFFFF;
	}
	uint16 const month = sp->get_welt() ? sp->get_welt()->get_timeline_year_month() : 0;
	// Month 0 counts as no timeline, and everything is available. Otherwise the introduction month
	// is included and the retirement month is not: a depot retiring in the current month already
	// has no icon.
	bool const available = month == 0 || (besch->get_intro_year_month() <= month && month < besch->get_retire_year_month());
	return available ? skin_besch_t::bild_nr_of(besch->get_cursor(), 1) : (uint16)0xFFFF;
}


char const* wkz_depot_t::get_tooltip(spieler_t const* const sp) const
{
	karte_t* const welt = sp ? sp->get_welt() : grund_t::get_welt();
	haus_besch_t const* const besch = get_besch();
	depot_kind_t kind;
	if (!welt || !besch || !depot_kind(besch->get_extra(), kind)) {
		return nullptr;
	}
	settings_t const& s = welt->get_settings();
	// Upkeep grows with the building's level: at a setting of 10, a level 3 depot shows 30. The
	// cast comes before the multiplication so that the product is formed in 64 bits.
	return tooltip_with_price_maintenance(welt, kind.tooltip, s.*kind.price,
	                                      (sint64)s.maintenance_building * besch->get_level());
}


bool wkz_depot_t::init(karte_t*, spieler_t* const sp)
{
	haus_besch_t const* const besch = get_besch();
	if (is_public(sp) || !besch) {
		return false;
	}
	cursor_image = skin_besch_t::bild_nr_of(besch->get_cursor(), 0);
	return true;
}


waytype_t wkz_depot_t::get_waytype() const
{
	haus_besch_t const* const besch = get_besch();
	// This is the descriptor's raw value, not the way type from depot_kind: a tram depot answers
	// tram_wt here, while work() looks for track_wt.
	return besch ? (waytype_t)besch->get_extra() : invalid_wt;
}


char const* wkz_depot_t::work(karte_t* const welt, spieler_t* const sp, koord3d const pos)
{
	if (is_public(sp)) {
		return nullptr;
	}
	haus_besch_t const* const besch = get_besch();
	depot_kind_t kind;
	if (!besch || !depot_kind(besch->get_extra(), kind)) {
		program_log->warning("wkz_depot()", "called with unknown besch %s", besch ? besch->get_name() : default_param);
		return "Unknown depot object";
	}
	if (!timeline_allows(welt, sp, besch)) {
		return "";
	}
	char const* const msg = wkz_depot_build(welt, sp, pos, besch, kind.wt, welt->get_settings().*kind.price);
	haus_besch_t const* const foundation = hausbauer_t::monorail_foundation;
	// The foundation comes only after the depot was built; a refusal returns first, so no
	// foundation is left without its depot.
	if (msg || besch->get_extra() != monorail_wt || !foundation) {
		return msg;
	}
	// An elevated monorail depot one level over natural ground stands on a foundation.
	grund_t const* const surface = welt->lookup_kartenboden(pos.get_2d());
	// With natural ground at height 2, a depot at height 3 gets a foundation, one at height 2 or 4
	// does not.
	if (surface && pos.z == surface->get_hoehe() + 1 && surface->ist_natur()) {
		hausbauer_t::baue(welt, sp, surface->get_pos(), 0, foundation, nullptr);
	}
	return nullptr;
}


// Returns nullptr on success, otherwise the message for the player. Every refusal comes before the
// price is booked, so a failed attempt costs nothing.
char const* wkz_depot_t::wkz_depot_build(karte_t* const welt, spieler_t* const sp, koord3d const pos,
                                         haus_besch_t const* const besch, waytype_t const wt, sint64 const price)
{
	koord const k = pos.get_2d();
	if (!welt->is_within_limits(k)) {
		return "";
	}
	grund_t* gr = nullptr;
	if (wt == water_wt) {
		grund_t* const surface = welt->lookup_kartenboden(k);
		gr = surface && surface->ist_wasser() ? surface : nullptr;
	}
	// Reached with gr still null for all land kinds, and for a ship depot whose square is not open
	// water; that one then needs a way of type water_wt.
	gr = gr ? gr : lookup_way_ground(sp, welt, pos, wt);
	if (!gr || gr->has_two_ways()) {
		return no_depot_here;
	}
	if (besch->get_extra() == air_wt) {
		weg_t const* const runway = gr->get_weg(air_wt);
		if (runway && runway->get_besch() && runway->get_besch()->get_styp() != 0) {
			return no_depot_here;
		}
	}
	if (char const* const msg = gr->kann_alle_obj_entfernen(sp)) {
		return msg;
	}
	if (gr->is_halt() || gr->get_depot()) {
		return no_depot_here;
	}
	// Open water has no way to take a direction from, so south is assumed, which passes the next
	// test and gives layout 0.
	ribi_t::ribi const ribi = gr->ist_wasser() ? ribi_t::south : gr->get_weg_ribi_unmasked(wt);
	// Exactly one direction means the way ends here; a through road, a curve or an unconnected
	// piece is refused, as is a sloping way.
	if (!ribi_t::ist_einfach(ribi) || gr->get_weg_hang() != 0) {
		return no_depot_here;
	}
	// The layout follows the way's only open direction: a road that leaves the square to the east
	// gives layout 1. South is the remaining case, 0.
	int const layout = ribi == ribi_t::east ? 1 : ribi == ribi_t::west ? 3 : ribi == ribi_t::north ? 2 : 0;
	// A depot of one layout that is not square cannot be turned to face the way.
	if (!besch->has_layout(layout)) {
		return no_depot_here;
	}
	if (!hausbauer_t::neues_gebaeude(welt, sp, gr->get_pos(), layout, besch, nullptr)) {
		return no_depot_here;
	}
	if (sp) {
		sp->book_at(price, k, spieler_t::COST_CONSTRUCTION);
	}
	program_log->message("wkz_depot_build()", "built %s on square %d,%d", besch->get_name(), k.x, k.y);
	// The player who built it looks at it next.
	if (is_local_execution() && sp && sp == welt->get_active_player() && !general_tool.empty() &&
	    general_tool[0]->get_id() == wkz_abfrage_t::tool_id) {
		// Reached only on the machine where the command was given, and only if the first general
		// tool is the query tool; otherwise the depot tool stays selected.
		welt->set_werkzeug(general_tool[0], sp);
	}
	return nullptr;
}
