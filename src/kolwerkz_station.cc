// The stop tool: its parameter, icon, tooltip and checks, the stop tiles on
// ways, and the search for the stop a new stop part joins.

#include <algorithm>
#include "kolwerkz.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "bauer/hausbauer.h"
#include "besch/haus_besch.h"
#include "besch/weg_besch.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/network.h"
#include "dataobj/nwc_tool.h"
#include "dataobj/settings.h"
#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "dings/gebaeude.h"
#include "dings/zeiger.h"
#include "gui/kolwin.h"
#include "gui/station_building_select.h"
#include "kolhalt.h"
#include "kolplan.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/log.h"

namespace {

// The stop of square k when sp itself owns it.
halthandle_t own_halt_at(karte_t const* welt, koord k, spieler_t const* sp)
{
	planquadrat_t const* const pl = welt->access(k);
	// Off the map, no stop, and a stop of another player all give an unbound handle, so callers
	// need only test is_bound().
	if (!pl || !pl->get_halt().is_bound() || pl->get_halt()->get_besitzer() != sp) {
		return halthandle_t();
	}
	return pl->get_halt();
}

bool may_use(spieler_t const* sp, halthandle_t const& halt)
{
	return !halt.is_bound() || spieler_t::permits_access(sp, halt->get_besitzer());
}

// A 16-layout piece at gr takes the orientation bit 8 of the station pieces
// of 16 layouts around it, so that a platform keeps one look.
int neighbour_layout_bit(karte_t const* welt, grund_t const* gr, ribi_t::ribi ribi)
{
	// The fallback 16 keeps the divisions below from dividing by zero.
	sint8 const step = umgebung_t::tile_height ? (sint8)umgebung_t::tile_height : 16;
	// A way drawn one full step higher counts as one level up: with step 16, height 2 and offset
	// 16 give z = 3.
	sint8 const z = (sint8)(gr->get_hoehe() + gr->get_weg_yoff() / step);
	// Indexed by the direction bit of the side; -1 marks a side without a fitting piece. Index 0
	// is never written, so an empty mask in the lookups below reads -1.
	int table[16];
	for (int& t : table) {
		t = -1;
	}
	ribi_t::ribi found = 0;
	struct side_t { koord d; ribi_t::ribi bit; };
	side_t const sides[4] = { { koord(0, -1), ribi_t::north }, { koord(0, 1), ribi_t::south },
	                          { koord(1, 0), ribi_t::east }, { koord(-1, 0), ribi_t::west } };
	for (side_t const& side : sides) {
		koord const k = gr->get_pos().get_2d() + side.d;
		planquadrat_t const* const pl = welt->access(k);
		if (!pl || !pl->get_halt().is_bound()) {
			continue;
		}
		// A neighbour may lie at the same level, or one lower with its way raised by one step.
		grund_t const* other = welt->lookup(koord3d(k, z));
		if (!other) {
			grund_t const* const lower = welt->lookup(koord3d(k, (sint8)(z - 1)));
			other = lower && lower->get_weg_yoff() / step == 1 ? lower : nullptr;
		}
		gebaeude_t const* const gb = other ? other->find<gebaeude_t>() : nullptr;
		if (!gb || !gb->get_tile() || !gb->get_tile()->get_besch()) {
			continue;
		}
		haus_besch_t const* const besch = gb->get_tile()->get_besch();
		// Layouts of a building with four or fewer are 0 to 3 and cannot hold bit 8, so such
		// buildings are left out.
		if (besch->get_all_layouts() > 4 && besch->get_utyp() > haus_besch_t::hafen) {
			found |= side.bit;
			table[side.bit] = gb->get_tile()->get_layout();
		}
	}
	if (!found) {
		return 0;
	}
	// line is the whole axis of the way, also where the way ends here. The sides are tried in
	// order: those the way leads to, then the far side of a dead end, then those beside the track.
	ribi_t::ribi const line = ribi_t::doppelt(ribi);
	ribi_t::ribi const ahead = (ribi_t::ribi)(ribi & found);
	if (ribi_t::ist_einfach(ahead)) {
		return table[ahead] & 8;
	}
	if (ahead == ribi_t::north + ribi_t::south || ahead == ribi_t::east + ribi_t::west) {
		return table[ahead & 9] & 8;
	}
	ribi_t::ribi const open_end = (ribi_t::ribi)(~ribi & line & found & 15);
	if (ribi_t::ist_einfach(open_end)) {
		return table[open_end] & 8;
	}
	// Pieces across the axis belong to a parallel platform, and this one takes the opposite bit: a
	// neighbour of layout 9 gives 0, one of layout 1 gives 8.
	ribi_t::ribi const beside = (ribi_t::ribi)(~line & found & 15);
	if (table[beside & 9] != -1) {
		return ~table[beside & 9] & 8;
	}
	if (table[beside & 6] != -1) {
		return ~table[beside & 6] & 8;
	}
	return 0;
}

}  // namespace


// Finds the stop that a new b by h part at pos should join, in falling priority: the stop on the
// square itself, then along the way, then left and right, then above and below. An unbound result
// can mean either no stop or a foreign one on the square, so a caller that creates a stop checks
// the square again.
halthandle_t find_nearby_halt(spieler_t* const sp, karte_t* const welt, koord3d const pos, sint16 const b, sint16 const h)
{
	koord const k = pos.get_2d();
	if (planquadrat_t const* const pl = welt->access(k)) {
		if (pl->get_halt().is_bound()) {
			halthandle_t const halt = pl->get_halt();
			spieler_t const* const owner = halt->get_besitzer();
			// The public player's stop (player 1) is accepted only here, on the square itself; the
			// neighbour searches take sp's own stops alone.
			bool const usable = owner == sp || (owner && owner->get_player_nr() == 1);
			return usable ? halt : halthandle_t();
		}
	}
	grund_t const* gr = welt->lookup(pos);
	gr = gr ? gr : welt->lookup_kartenboden(k);
	if (gr && gr->hat_wege()) {
		// Neighbours the way leads to come first, so a longer platform joins its own line rather
		// than a stop that merely lies beside it.
		ribi_t::ribi const ribi = gr->get_weg_nr(0)->get_ribi_unmasked();
		struct side_t { koord d; ribi_t::ribi bit; };
		side_t const sides[4] = { { koord(0, -1), ribi_t::north }, { koord(0, 1), ribi_t::south },
		                          { koord(1, 0), ribi_t::east }, { koord(-1, 0), ribi_t::west } };
		for (side_t const& side : sides) {
			if (ribi & side.bit) {
				if (halthandle_t const halt = own_halt_at(welt, k + side.d, sp); halt.is_bound()) {
					return halt;
				}
			}
		}
	}
	// These columns include the corners. For a 1 by 1 part they cover six squares, and the rows
	// below add the two left over, which makes all eight neighbours.
	for (sint16 j = -1; j <= h; j++) {
		for (sint16 const x : { (sint16)-1, b }) {
			if (halthandle_t const halt = own_halt_at(welt, k + koord(x, j), sp); halt.is_bound()) {
				return halt;
			}
		}
	}
	for (sint16 i = 0; i < b; i++) {
		for (sint16 const y : { (sint16)-1, h }) {
			if (halthandle_t const halt = own_halt_at(welt, k + koord(i, y), sp); halt.is_bound()) {
				return halt;
			}
		}
	}
	return halthandle_t();
}


// ---- parameter ----

sint8 wkz_station_t::parse_layout(char const* const text)
{
	// Missing text, empty text and any character that is not a digit give -1, which leaves the
	// layout to the tool.
	if (!text || !*text) {
		return -1;
	}
	unsigned value = 0;
	for (char const* c = text; *c; c++) {
		if (*c < '0' || *c > '9') {
			return -1;
		}
		// Masking at each digit keeps the value within a byte, so long numbers cannot overflow:
		// "300" becomes 44.
		value = (value * 10 + (unsigned)(*c - '0')) & 0xFF;
	}
	// Values from 128 to 255 turn negative in a sint8, and all of them end as -1; "200" is -56
	// first.
	sint8 const layout = (sint8)value;
	return layout < -1 ? (sint8)-1 : layout;
}


haus_besch_t const* wkz_station_t::get_besch_and_layout(sint8& layout) const
{
	layout = -1;
	if (!default_param) {
		return nullptr;
	}
	std::string name = default_param;
	// Only the last comma separates the layout: "Name,2" gives the building Name and layout 2.
	// Without a comma the layout stays -1.
	size_t const comma = name.rfind(',');
	if (comma != std::string::npos) {
		layout = parse_layout(name.c_str() + comma + 1);
		name.resize(comma);
	}
	haus_tile_besch_t const* const tile = hausbauer_t::get_tile_by_name(name.c_str(), 0);
	haus_besch_t const* const besch = tile ? tile->get_besch() : nullptr;
	// A layout the extension building lacks, or one the chooser never offers
	// (it offers four), may come from another machine: the tool then picks one.
	bool const extension = besch && (besch->get_utyp() == haus_besch_t::generic_extension || besch->get_utyp() == 19);
	if (extension && layout >= std::min<int>(besch->get_all_layouts(), 4)) {
		layout = -1;
	}
	return besch;
}


// ---- the tool's slots ----

uint16 wkz_station_t::get_icon(spieler_t const*) const
{
	sint8 layout;
	haus_besch_t const* const besch = get_besch_and_layout(layout);
	if (!besch) {
		return icon;
	}
	bool const generic = besch->get_utyp() == haus_besch_t::generic_stop;
	// The full underground view offers just stops that may lie underground, and never airports;
	// the surface view drops the underground-only ones. A sliced view can show both, so nothing is
	// hidden there.
	if (grund_t::underground_mode == grund_t::ugm_all) {
		if (!generic || besch->get_extra() == air_wt || !besch->can_be_built_underground()) {
			return 0xFFFF;
		}
	}
	else if (grund_t::underground_mode == grund_t::ugm_none) {
		if (generic && !besch->can_be_built_aboveground()) {
			return 0xFFFF;
		}
	}
	return icon;
}


char const* wkz_station_t::get_tooltip(spieler_t const* const sp) const
{
	karte_t* const welt = sp ? sp->get_welt() : grund_t::get_welt();
	sint8 layout;
	haus_besch_t const* const besch = get_besch_and_layout(layout);
	if (!welt || !besch) {
		return nullptr;
	}
	settings_t const& s = welt->get_settings();
	uint32 level = besch->get_level();
	sint64 price = 0;
	switch ((uint32)besch->get_utyp()) {
		case haus_besch_t::generic_stop:
			switch (besch->get_extra()) {
				case 0: price = s.cost_multiply_post; break;
				case road_wt: price = s.cost_multiply_roadstop; break;
				case track_wt:
				case monorail_wt:
				case maglev_wt:
				case tram_wt:
				case narrowgauge_wt: price = s.cost_multiply_station; break;
				case water_wt: price = s.cost_multiply_dock; break;
				case air_wt: price = s.cost_multiply_airterminal; break;
				default: return translator::translate("Illegal description");
			}
			break;
		case haus_besch_t::generic_extension:
			price = s.cost_multiply_post;
			// The level of an extension counts for each square: level 2 on 3 by 2 squares gives
			// 12, and price and upkeep grow with it.
			level *= (uint32)(besch->get_b(0) * besch->get_h(0));
			break;
		case haus_besch_t::hafen:
			price = s.cost_multiply_dock;
			level *= (uint32)(besch->get_b(0) * besch->get_h(0));
			break;
		default:
			return translator::translate("Illegal description");
	}
	return tooltip_with_price_maintenance_capacity(welt, besch->get_name(), (sint64)level * price,
	                                               (sint64)s.maintenance_building * level, level, besch->get_enabled());
}


bool wkz_station_t::init(karte_t* const welt, spieler_t*)
{
	sint8 layout;
	haus_besch_t const* const besch = get_besch_and_layout(layout);
	if (!besch) {
		return false;
	}
	cursor_image = skin_besch_t::bild_nr_of(besch->get_cursor(), 0);
	// Window and cursor area concern only the machine where the tool was picked; the others just
	// accept the selection.
	if (!is_local_execution()) {
		return true;
	}
	if (besch->get_utyp() == haus_besch_t::generic_extension && besch->get_all_layouts() > 1) {
		if (is_ctrl_pressed() && layout == -1) {
			// The chooser selects its own stop tool with the layout chosen.
			win_close_magic(station_building_select_t::MAGIC);
			win_open_new(new station_building_select_t(welt, besch), WIN_PLAIN, station_building_select_t::MAGIC);
			return false;
		}
		// With a fixed layout the footprint starts at the clicked square, as
		// wkz_station_building_aux() builds it, so the area is not centred.
		if (layout >= 0) {
			cursor_area = koord(besch->get_b(layout), besch->get_h(layout));
			area_centered = false;
			return true;
		}
	}
	sint16 const side = (sint16)(2 * welt->get_settings().get_station_coverage() + 1);
	cursor_area = koord(side, side);
	area_centered = true;
	return true;
}


waytype_t wkz_station_t::get_waytype() const
{
	sint8 layout;
	haus_besch_t const* const besch = get_besch_and_layout(layout);
	if (!besch) {
		return invalid_wt;
	}
	if (besch->get_utyp() == haus_besch_t::hafen) {
		return water_wt;
	}
	return besch->get_utyp() == haus_besch_t::generic_stop ? (waytype_t)besch->get_extra() : invalid_wt;
}


char const* wkz_station_t::validate_pos(karte_t* const welt, spieler_t*, koord3d const pos)
{
	grund_t const* const gr = welt->lookup(pos);
	grund_t const* const surface = welt->lookup_kartenboden(pos.get_2d());
	if (!gr || !surface) {
		return "Missing ground (fatal!)";
	}
	sint8 layout;
	haus_besch_t const* const besch = get_besch_and_layout(layout);
	if (!besch) {
		// A non-null result makes work() refuse the square; the empty text does so without giving
		// a reason.
		return "";
	}
	bool const generic = besch->get_utyp() == haus_besch_t::generic_stop;
	if (surface->get_hoehe() > gr->get_hoehe()) {
		if (!generic || besch->get_extra() == air_wt || !besch->can_be_built_underground()) {
			return "Cannot built this station/building\nin underground mode here.";
		}
		return nullptr;
	}
	if (generic && !besch->can_be_built_aboveground()) {
		return "This station/building\ncan only be built underground.";
	}
	return nullptr;
}


char const* wkz_station_t::work(karte_t* const welt, spieler_t* const sp, koord3d const pos)
{
	planquadrat_t const* const pl = welt->access(pos.get_2d());
	if (!pl) {
		return "";
	}
	if (!may_use(sp, pl->get_halt())) {
		return "Das Feld gehoert\neinem anderen Spieler\n";
	}
	if (char const* const msg = wkz_station_t::validate_pos(welt, sp, pos)) {
		return msg;
	}
	sint8 layout;
	haus_besch_t const* const besch = get_besch_and_layout(layout);
	// besch cannot be null here, since validate_pos() has already refused a parameter that names
	// no building.
	if (!timeline_allows(welt, sp, besch)) {
		return "";
	}
	settings_t const& s = welt->get_settings();
	switch ((uint32)besch->get_utyp()) {
		case haus_besch_t::generic_stop:
			switch (besch->get_extra()) {
				case road_wt:
					return wkz_halt_aux(welt, sp, pos, besch, road_wt, s.cost_multiply_roadstop, "H");
				case track_wt:
				case monorail_wt:
				case maglev_wt:
				case tram_wt:
				case narrowgauge_wt:
					return wkz_halt_aux(welt, sp, pos, besch, (waytype_t)besch->get_extra(), s.cost_multiply_station, "BF");
				case water_wt:
					return wkz_halt_aux(welt, sp, pos, besch, water_wt, s.cost_multiply_dock, "Dock");
				case air_wt:
					return wkz_halt_aux(welt, sp, pos, besch, air_wt, s.cost_multiply_airterminal, "Airport");
				default:
					return nullptr;
			}
		case 19:
		case haus_besch_t::generic_extension:
			// Beside no own stop, the public player's stops are tried.
			if (!wkz_station_building_aux(welt, sp, false, pos, besch, layout)) {
				return nullptr;
			}
			// A failed first attempt has changed nothing, because its refusals come before the
			// building is placed. Its message is dropped and the result of the second attempt
			// counts.
			return wkz_station_building_aux(welt, sp, true, pos, besch, layout);
		case haus_besch_t::hafen:
			return wkz_dockbau(welt, sp, pos, besch);
		default:
			program_log->warning("wkz_station_t::work()", "tool called for illegal besch \"%s\"", default_param);
			return "Illegal station tool";
	}
}


char const* wkz_station_t::move(karte_t* const welt, spieler_t* const sp, uint16 const buttons, koord3d const pos)
{
	// The current month's cash plus assets must not be below 0; free play and player 1 are exempt.
	if (sp && !welt->get_settings().is_freeplay() && sp->get_player_nr() != 1) {
		sint64 const worth = sp->get_finance_history_month(0, spieler_t::COST_CASH) +
		                     sp->get_finance_history_month(0, spieler_t::COST_ASSETS);
		if (worth < 0) {
			return "Out of funds";
		}
	}
	// Only a move with button state 1 builds; any other ends here after the money check.
	if (buttons != 1) {
		return nullptr;
	}
	planquadrat_t const* const pl = welt->access(pos.get_2d());
	if (!pl || !may_use(sp, pl->get_halt())) {
		return "";
	}
	if (umgebung_t::network_game) {
		// Each square of the drag is an action of its own.
		network_send_to_server(new nwc_tool_t(welt, sp, this, pos, (uint32)welt->get_steps(), welt->get_map_counter(), false));
		return nullptr;
	}
	return work(welt, sp, pos);
}


// ---- a stop tile on a way ----

char const* wkz_station_t::wkz_halt_aux(karte_t* const welt, spieler_t* const sp, koord3d const pos,
                                        haus_besch_t const* const besch, waytype_t const wt, sint64 const price,
                                        char const* const type_word)
{
	program_log->message("wkz_halt_aux()", "building %s on square %d,%d for waytype %x", besch->get_name(), pos.x, pos.y,
	                     (unsigned)wt);
	uint8 const layouts = besch->get_all_layouts();
	char const* const direction_msg = layouts == 4 ? "No terminal station here!" : "No through station here!";

	grund_t* const gr = lookup_way_ground(sp, welt, pos, wt);
	if (!gr || gr->get_weg_hang() != 0) {
		return "No suitable way on the ground!";
	}
	// A tunnel tile that is also the surface ground is a tunnel mouth, where no stop may stand.
	if (gr->ist_tunnel() && gr->ist_karten_boden()) {
		return "No suitable way on the ground!";
	}
	if (gr->get_depot()) {
		return "No suitable ground!";
	}
	// A full square holds no new stop building; an upgrade takes the old one's place.
	if (!gr->has_room() && !(gr->is_halt() && gr->find<gebaeude_t>())) {
		return "No suitable ground!";
	}
	if (wt == air_wt) {
		weg_t const* const runway = gr->get_weg(air_wt);
		if (runway && runway->get_besch() && runway->get_besch()->get_styp() != 0) {
			return "Flugzeughalt muss auf\nRunway liegen!\n";
		}
	}

	int layout = 0;
	ribi_t::ribi ribi = gr->get_weg_nr(0)->get_ribi_unmasked();
	if (layouts == 2 || layouts == 8 || layouts == 16) {
		if (gr->has_two_ways()) {
			ribi |= gr->get_weg_nr(1)->get_ribi_unmasked();
		}
		// Both ways together must form one straight line: a second way on the same axis passes, a
		// crossing is refused.
		if (!ribi_t::ist_gerade(ribi)) {
			return direction_msg;
		}
		layout = (ribi & (ribi_t::north | ribi_t::south)) ? 0 : 1;
	}
	else if (layouts == 4) {
		if (!ribi_t::ist_einfach(ribi)) {
			return direction_msg;
		}
		// A terminus is turned by the single direction its way leaves in: south 0, east 1, north
		// 2, west 3.
		layout = ribi == ribi_t::south ? 0 : ribi == ribi_t::east ? 1 : ribi == ribi_t::north ? 2 : 3;
	}
	else {
		// Damaged object data: the stop is refused, the game goes on.
		program_log->error("wkz_station_t::wkz_station_aux", "%s has wrong number of layouts (must be 2,4,8,16!)",
		                   besch->get_name());
		return "Illegal station tool";
	}
	if (layouts == 16) {
		layout |= neighbour_layout_bit(welt, gr, ribi);
	}

	halthandle_t halt = gr->get_halt();
	uint32 old_level = 0;
	bool new_stop = false;
	if (halt.is_bound()) {
		gebaeude_t* const old = gr->find<gebaeude_t>();
		haus_besch_t const* const old_besch = old && old->get_tile() ? old->get_tile()->get_besch() : nullptr;
		// Placing the same building again ends without any change or cost.
		if (old_besch == besch) {
			return nullptr;
		}
		if (old_besch) {
			old_level = old_besch->get_level();
			if (old_level >= besch->get_level() && !is_ctrl_pressed()) {
				return "Upgrade must have\na higher level";
			}
			// The old building goes only after the level check, so a refused upgrade leaves it
			// standing. With Ctrl a lower or equal level is allowed as well.
			old->entferne(nullptr);
			delete old;
		}
	}
	else {
		halt = find_nearby_halt(sp, welt, gr->get_pos(), 1, 1);
		if (!halt.is_bound()) {
			// find_nearby_halt() gives nothing for a foreign stop on the square; this check keeps
			// a second stop from being created on it.
			if (welt->access(pos.get_2d())->get_halt().is_bound()) {
				return "Das Feld gehoert\neinem anderen Spieler\n";
			}
			if (halthandle_t::is_exhausted()) {
				return haltestelle_t::no_free_handle;
			}
			halt = haltestelle_t::create_halt(welt, pos.get_2d(), sp);
			new_stop = true;
		}
	}
	// The building belongs to the owner of the stop, who may be the public player and not sp.
	hausbauer_t::neues_gebaeude(welt, halt->get_besitzer(), gr->get_pos(), layout, besch, &halt);
	halt->rebuild_station_type();
	// A joined stop keeps its name. The buffer from generate_name() belongs to this code and is
	// released with free().
	if (new_stop) {
		char* const name = halt->generate_name(pos.get_2d(), type_word);
		halt->set_name(name);
		free(name);
	}

	sint64 const level = (sint64)besch->get_level() * besch->get_b(0) * besch->get_h(0);
	// An upgrade credits half the price of the old level: level 3 over level 2 on one square comes
	// to 3 - 1 = 2 times price.
	sint64 cost = price * level - (price * (sint64)old_level) / 2;
	// On a stop of another owner, 60 times the upkeep of the level is taken off the booked amount:
	// upkeep 10 and level 2 take off 1200.
	if (halt->get_besitzer() != sp) {
		cost -= (sint64)welt->get_settings().maintenance_building * level * 60;
	}
	if (sp) {
		sp->book_at(cost, pos.get_2d(), spieler_t::COST_CONSTRUCTION);
	}
	if (umgebung_t::show_station_coverage && welt->get_zeiger() && welt->get_zeiger()->get_pos().get_2d() == pos.get_2d()) {
		halt->mark_coverage_area(true);
	}
	return nullptr;
}
