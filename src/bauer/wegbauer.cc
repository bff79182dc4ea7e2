/*
 * Keeps the registry of way descriptors, one table by name that the static functions share, and
 * sets up the object that builds a route. Descriptors enter through register_besch; once they are
 * in, alles_geladen picks the way classes' defaults with weg_search. The lookups, the monthly news
 * and the menu then read the same table. clear_besch empties it and resets the defaults, since
 * these are plain pointers to the freed descriptors. On the object, route_fuer must set the kind
 * and descriptors before a route is estimated or built.
 */
#include "wegbauer.h"
#include "../dataobj/scenario.h"

#include "../besch/besch_registry.h"
#include "../besch/weg_besch.h"
#include "../boden/wege/kanal.h"
#include "../boden/wege/maglev.h"
#include "../boden/wege/monorail.h"
#include "../boden/wege/narrowgauge.h"
#include "../boden/wege/runway.h"
#include "../boden/wege/schiene.h"
#include "../boden/wege/strasse.h"
#include "../dings/leitung.h"
#include "../besch/bruecke_besch.h"
#include "../besch/tunnel_besch.h"
#include "../dataobj/translator.h"
#include "../kolmesg.h"
#include "../kolwerkz.h"
#include "../kolworld.h"
#include "../utils/cbuffer.h"
#include "../utils/log.h"

#include <cstring>

namespace {

// As a local static the table is constructed on the first call, so it is ready however early a
// descriptor is registered.
stringhashtable_tpl<weg_besch_t const*>& way_table()
{
	static stringhashtable_tpl<weg_besch_t const*> table;
	return table;
}

// The default of a way kind: a search at its speed for system type 0, then,
// when the kind has one and nothing was found, at speed 1 for the second.
weg_besch_t const* default_of(waytype_t wtyp, sint32 speed, int second_styp)
{
	// Month 0 leaves the timeline out, so a default may be a way the current month does not offer.
	// A second_styp of 255 matches any system type.
	weg_besch_t const* const besch = wegbauer_t::weg_search(wtyp, speed, 0, 0);
	if (besch || second_styp < 0) {
		return besch;
	}
	return wegbauer_t::weg_search(wtyp, 1, 0, (uint8)second_styp);
}

} // namespace

wegbauer_t::wegbauer_t(karte_t* welt_, spieler_t* sp_) :
	next_gr(32), sp(sp_), build_type(road), besch(nullptr), bruecke_besch(nullptr), tunnel_besch(nullptr),
	keep_existing_ways(false), keep_existing_faster_ways(false), keep_city_roads(false), build_sidewalk(false),
	welt(welt_), maximum(2000)
{
}


void wegbauer_t::route_fuer(build_type_t const build_type_, weg_besch_t const* besch_,
                            tunnel_besch_t const* tunnel_besch_, bruecke_besch_t const* bruecke_besch_)
{
	char const* const who = "wegbauer_t::route_fuer()";
	build_type = build_type_;
	besch = besch_;
	tunnel_besch = tunnel_besch_;
	bruecke_besch = bruecke_besch_;
	// Underground routes keep this descriptor below, so calc_costs and build_tunnel_grounds use
	// tunnel_besch without a null test.
	if ((build_type & underground_flag) && !tunnel_besch) {
		program_log->fatal(who, "needs a tunnel description for an underground route!");
	}
	if (!sp) {
		// Without a player no bridge or tunnel is built along the way; an
		// underground route is a tunnel itself and keeps its descriptor.
		bruecke_besch = nullptr;
		if (!(build_type & underground_flag)) {
			tunnel_besch = nullptr;
		}
	}
	program_log->message(who, "setting way type to %d, besch=%s, bruecke_besch=%s, tunnel_besch=%s", (int)build_type,
	                     besch ? besch->get_name() : "NULL", bruecke_besch ? bruecke_besch->get_name() : "NULL",
	                     tunnel_besch ? tunnel_besch->get_name() : "NULL");
}


void wegbauer_t::set_keep_existing_ways(bool const on)
{
	keep_existing_ways = on;
	keep_existing_faster_ways = false;
}


void wegbauer_t::set_keep_existing_faster_ways(bool const on)
{
	keep_existing_faster_ways = on;
	keep_existing_ways = false;
}


bool wegbauer_t::compare_ways(weg_besch_t const* a, weg_besch_t const* b)
{
	// Names settle what speed and date leave equal. The table is keyed by name, so two entries do
	// not tie and the menu does not depend on the order in which the table is walked.
	if (a->get_topspeed() != b->get_topspeed()) {
		return a->get_topspeed() < b->get_topspeed();
	}
	if (a->get_intro_year_month() != b->get_intro_year_month()) {
		return a->get_intro_year_month() < b->get_intro_year_month();
	}
	return strcmp(a->get_name(), b->get_name()) < 0;
}


void wegbauer_t::neuer_monat(karte_t* welt)
{
	uint16 const month = welt->get_timeline_year_month();
	message_t* const news = welt->get_message();
	// Months before the first date or after the last stand at that date:
	// none of them is the month a way kind comes or goes.
	if (month == 0 || (sint32)month != welt->get_current_month() || !news) {
		return;
	}
	auto const announce = [news](char const* key, weg_besch_t const* besch) {
		char const* const text = translator::translate(key);
		char buf[256];
		// The translation serves as the format, so it must pass check_format_strings against the
		// key; otherwise the key itself is used. Text beyond 255 characters is cut off.
		snprintf(buf, sizeof(buf), cbuffer_t::check_format_strings(key, text) ? text : key,
		         translator::translate(besch->get_name()));
		news->add_msg(buf, koord::invalid, message_t::new_vehicle, 0x4C, besch->get_bild_nr(ribi_t::north | ribi_t::south, 0));
	};
	for (auto const& entry : way_table()) {
		weg_besch_t const* const besch = entry.value;
		if (besch->get_intro_year_month() == month) {
			announce("way %s now available:\n", besch);
		}
		if (besch->get_retire_year_month() == month) {
			announce("way %s cannot longer used:\n", besch);
		}
	}
}


bool wegbauer_t::register_besch(weg_besch_t const* besch)
{
	char const* const who = "wegbauer_t::register_besch()";
	program_log->message(who, "%s", besch->get_name());
	// The tools' remembered ways may be the descriptor that goes now.
	wkz_wegebau_t::forget_remembered_ways();
	// The earlier descriptor of this name must go before put stores the new one, as afterwards the
	// table no longer leads to it.
	drop_overlaid_besch(way_table(), besch, who);
	give_builder<wkz_wegebau_t>(besch, true);
	way_table().put(besch->get_name(), besch);
	return true;
}

bool wegbauer_t::alles_geladen()
{
	// Needs a filled table. A speed of 1 in practice yields the slowest way of a kind, while road
	// and track ask for the fastest up to 50 and 80.
	strasse_t::default_besch = default_of(road_wt, 50, 0);
	schiene_t::default_besch = default_of(track_wt, 80, 0);
	monorail_t::default_besch = default_of(monorail_wt, 1, 1);
	maglev_t::default_besch = default_of(maglev_wt, 1, 1);
	narrowgauge_t::default_besch = default_of(narrowgauge_wt, 1, -1);
	kanal_t::default_besch = default_of(water_wt, 1, 255);
	runway_t::default_besch = default_of(air_wt, 1, -1);
	leitung_t::default_besch = default_of(powerline_wt, 1, -1);
	return true;
}

weg_besch_t const* wegbauer_t::get_besch(char const* name, uint16 const time)
{
	weg_besch_t const* const besch = way_table().get(name);
	if (!besch || time == 0) {
		return besch;
	}
	return is_available_at(besch, time) ? besch : nullptr;
}

weg_besch_t const* wegbauer_t::weg_search(waytype_t const wtyp, sint32 const speed_limit, uint16 const time,
                                          uint8 const styp)
{
	// One pass keeps the best so far. With limit 80 and ways of 120, 50 and 70 met in that order,
	// 120 is taken first, 50 replaces it because 120 is over the limit, and 70 replaces 50 as
	// faster yet within it. With a month given, an available way displaces an unavailable one
	// whatever their speeds, and unavailable ones are then passed over. If none is available, an
	// unavailable one is still returned.
	weg_besch_t const* best = nullptr;
	bool best_allowed = false;
	for (auto const& entry : way_table()) {
		weg_besch_t const* const test = entry.value;
		bool const own_kind = test->get_wtyp() == wtyp && (test->get_styp() == styp || styp == 255);
		bool const tram = wtyp == tram_wt && test->is_tram();
		if (!has_tool_icon(test) || !(own_kind || tram)) {
			continue;
		}
		bool const test_allowed = is_available_at(test, time);
		if (time != 0 && best_allowed && !test_allowed) {
			continue;
		}
		if (!best || (best->get_topspeed() < test->get_topspeed() && test->get_topspeed() <= speed_limit) ||
		    (best->get_topspeed() > speed_limit && test->get_topspeed() < best->get_topspeed()) ||
		    (time != 0 && !best_allowed && test_allowed)) {
			best = test;
			best_allowed = test_allowed;
		}
	}
	return best;
}

bool wegbauer_t::waytype_available(waytype_t const wtyp, uint16 const time)
{
	if (time == 0) {
		return true;
	}
	for (auto const& entry : way_table()) {
		weg_besch_t const* const besch = entry.value;
		// Tool icons do not matter here: a way without one counts, though weg_search skips it.
		bool const tram = wtyp == tram_wt && besch->is_tram();
		if ((besch->get_wtyp() == wtyp || tram) && is_available_at(besch, time)) {
			return true;
		}
	}
	return false;
}

weg_besch_t const* wegbauer_t::get_latest_way(waytype_t const wtyp)
{
	weg_besch_t const* latest = nullptr;
	for (auto const& entry : way_table()) {
		weg_besch_t const* const besch = entry.value;
		if (besch->get_wtyp() == wtyp &&
		    (!latest || latest->get_retire_year_month() < besch->get_retire_year_month())) {
			latest = besch;
		}
	}
	return latest;
}

weg_besch_t const* wegbauer_t::get_earliest_way(waytype_t const wtyp)
{
	weg_besch_t const* earliest = nullptr;
	for (auto const& entry : way_table()) {
		weg_besch_t const* const besch = entry.value;
		if (besch->get_wtyp() == wtyp &&
		    (!earliest || besch->get_intro_year_month() < earliest->get_intro_year_month())) {
			earliest = besch;
		}
	}
	return earliest;
}

void wegbauer_t::clear_besch()
{
	// The remembered ways are dropped while the descriptors still exist. The defaults below stay
	// null until alles_geladen runs again.
	wkz_wegebau_t::forget_remembered_ways();
	free_all_besch(way_table());
	strasse_t::default_besch = nullptr;
	schiene_t::default_besch = nullptr;
	monorail_t::default_besch = nullptr;
	maglev_t::default_besch = nullptr;
	narrowgauge_t::default_besch = nullptr;
	kanal_t::default_besch = nullptr;
	runway_t::default_besch = nullptr;
	leitung_t::default_besch = nullptr;
}


void wegbauer_t::fill_menu(werkzeug_waehler_t* const palette, waytype_t const wt, uint8 const styp, karte_t* const welt)
{
	// Trams are asked for as a way type of their own.
	sint16 const asked = (wt == track_wt && styp == 7) ? sint16(tram_wt) : sint16(wt);
	if (!welt->get_scenario()->is_tool_allowed(welt->get_active_player(), 0x100E, asked)) {
		return;
	}
	fill_palette(palette, way_table(), welt->get_timeline_year_month(),
	             [=](weg_besch_t const* b) { return b->get_wtyp() == wt && b->get_styp() == styp; }, compare_ways);
}
