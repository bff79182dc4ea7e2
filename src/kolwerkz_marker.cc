// The marker, the reservation release and the transformer.

#include "kolwerkz.h"

#include "bauer/tunnelbauer.h"
#include "bauer/wegbauer.h"
#include "besch/fabrik_besch.h"
#include "besch/tunnel_besch.h"
#include "besch/weg_besch.h"
#include "boden/grund.h"
#include "boden/tunnelboden.h"
#include "boden/wege/schiene.h"
#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "dings/label.h"
#include "dings/leitung.h"
#include "dings/pillar.h"
#include "dings/pumpe.h"
#include "dings/senke.h"
#include "dings/tunnel.h"
#include "gui/labellist_frame.h"
#include "kolconvoi.h"
#include "kolfab.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/log.h"
#include "utils/cbuffer.h"
#include "vehicle/kolvehikel.h"

#include <cstdio>

namespace {

// Places labels, releases block reservations, builds transformers and opens the label list. The
// marker checks room and ownership before it adds a label to the surface square. The release tool
// finds the convoy that holds the clicked rail and frees its tiles wherever they lie, while init
// and exit switch a display flag shared by all rails. The transformer tool settles the height
// first, then looks for a factory, then prepares a tunnel square or clears bare land, and only at
// the end adds the pumpe_t or senke_t.
char const* const not_yours = "Das Feld gehoert\neinem anderen Spieler\n";
char const* const underground_station = "Cannot built this station/building\nin underground mode here.";
char const* const only_next_to_factory = "Transformer only next to factory!";

} // namespace


// ---- marker ----

char const* wkz_marker_t::get_tooltip(spieler_t const*) const
{
	karte_t const* const welt = grund_t::get_welt();
	// Without a world there are no settings to read, so the price shown is 0.
	return tooltip_with_price("Marker", welt ? welt->get_settings().cost_buy_land : 0);
}


char const* wkz_marker_t::work(karte_t* const welt, spieler_t* const sp, koord3d const pos)
{
	koord const k = pos.get_2d();
	// The limits are tested before the lookup, so a click off the map ends as a null ground and is
	// turned down below.
	grund_t* const gr = welt->is_within_limits(k) ? welt->lookup_kartenboden(k) : nullptr;
	// A full square could not hold the label, which books and writes its
	// text as it is made.
	if (!gr || gr->get_text() || !gr->has_room()) {
		return not_yours;
	}
	// A label goes on an own object, or on another's that the player may
	// use, but never on somebody else's building.
	if (ding_t const* const first = gr->first_shared_obj()) {
		spieler_t const* const owner = first->get_besitzer();
		// An own object passes whatever its type, a building included. For another owner both
		// access and type count: with access permitted, a road passes and a house does not.
		bool const allowed = owner == sp || (spieler_t::permits_access(owner, sp) && first->get_typ() != ding_t::gebaeude);
		if (!allowed) {
			return not_yours;
		}
	}
	gr->obj_add(new label_t(welt, gr->get_pos(), sp, ""));
	if (is_local_execution()) {
		if (label_t* const label = gr->find<label_t>()) {
			label->zeige_info();
		}
	}
	return "";
}


// ---- clear reservation ----

char const* wkz_clear_reservation_t::get_tooltip(spieler_t const*) const
{
	return translator::translate("Clear block reservation");
}


bool wkz_clear_reservation_t::init(karte_t* const welt, spieler_t*)
{
	if (is_local_execution()) {
		// The flag is static, one for all rails, so exit has to undo what init sets. The world is
		// marked dirty because rails anywhere on the map may now look different.
		schiene_t::reservations_visible = true;
		welt->set_dirty();
	}
	return true;
}


bool wkz_clear_reservation_t::exit(karte_t* const welt, spieler_t*)
{
	if (is_local_execution()) {
		schiene_t::reservations_visible = false;
		welt->set_dirty();
	}
	return true;
}


char const* wkz_clear_reservation_t::work(karte_t* const welt, spieler_t* const sp, koord3d const pos)
{
	grund_t const* const gr = welt->lookup(pos);
	if (!gr) {
		return nullptr;
	}
	// Both way slots are tried, so where two rails cross, the convoy of each is dealt with in
	// turn.
	for (int i = 0; i < 2; i++) {
		schiene_t* const rail = dynamic_cast<schiene_t*>(gr->get_weg_nr(i));
		if (!rail || !rail->is_reserved()) {
			continue;
		}
		waytype_t const wt = rail->get_waytype();
		// Kept in a handle of its own, because the scan below also reaches this rail and releases
		// it while the comparison with cnv goes on.
		convoihandle_t const cnv = rail->get_reserved_convoi();
		// Another company's train is not this player's to send elsewhere.
		if (!cnv.is_bound() || !spieler_t::permits_access(cnv->get_besitzer(), sp)) {
			continue;
		}
		// A convoy in any other state is not asked for a new route and only has tiles released.
		if (cnv->get_state() == convoi_t::DRIVING) {
			cnv->request_new_route();
		}
		vehikel_t* const front = cnv->front();
		// The scan runs over the ways of the whole world, since a reservation stretches beyond the
		// clicked square. Comparing the way type first spares the cast for ways of another kind.
		for (weg_t* const w : weg_t::get_alle_wege()) {
			schiene_t* const other = w->get_waytype() == wt ? dynamic_cast<schiene_t*>(w) : nullptr;
			if (!other || other->get_reserved_convoi() != cnv) {
				continue;
			}
			// The tiles under the convoy's own vehicles stay reserved: the
			// test looks at each released way's own ground.
			grund_t const* const under = welt->lookup(other->get_pos());
			if (front && under && under->suche_obj(front->get_typ())) {
				continue;
			}
			other->unreserve(front);
		}
	}
	return nullptr;
}


// ---- transformer ----

namespace {

bool power_lines_available(karte_t const* welt)
{
	return welt && wegbauer_t::waytype_available(powerline_wt, welt->get_timeline_year_month());
}

} // namespace


uint16 wkz_transformer_t::get_icon(spieler_t const*) const
{
	// init asks the same question, so the icon and the selection agree: while no power line is
	// available there is neither.
	return power_lines_available(grund_t::get_welt()) ? icon : 0xFFFF;
}


char const* wkz_transformer_t::get_tooltip(spieler_t const*) const
{
	karte_t const* const welt = grund_t::get_welt();
	if (!welt) {
		return nullptr;
	}
	settings_t const& s = welt->get_settings();
	uint32 const shift = welt->get_ticks_per_world_month_shift();
	// The upkeep is scaled to the length of a month, with 18 as the neutral shift: at 20 it is
	// multiplied by 4, at 16 divided by 4. Two branches are needed because shifting by a negative
	// count is undefined.
	sint64 const maintenance = shift >= 18 ? s.cost_maintain_transformer << (shift - 18)
	                                       : s.cost_maintain_transformer >> (18 - shift);
	// Both amounts change sign and are divided by 100 for display, so a stored cost of -250000 is
	// shown as 2500.
	snprintf(tool_text_buffer, sizeof(tool_text_buffer), "%s, %ld$ (%ld$)", translator::translate("Build drain"),
	         (long)(s.cost_transformer / -100), (long)(-maintenance / 100));
	return tool_text_buffer;
}


bool wkz_transformer_t::init(karte_t* const welt, spieler_t*)
{
	return power_lines_available(welt);
}


bool wkz_transformer_t::is_selected_by_active_player(karte_t const* welt)
{
	werkzeug_t const* const tool = welt ? welt->get_werkzeug(welt->get_active_player_nr()) : nullptr;
	// The ids are compared, not the pointers, so another object of the same tool counts as well.
	return tool && tool->get_id() == tool_id;
}


char const* wkz_transformer_t::validate_pos(karte_t* const welt, spieler_t*, koord3d const pos)
{
	if (grund_t::underground_mode == grund_t::ugm_all && umgebung_t::network_game) {
		return underground_station;
	}
	if (grund_t::underground_mode == grund_t::ugm_level) {
		grund_t const* const gr = welt->lookup(pos);
		grund_t const* const surface = welt->lookup_kartenboden(pos.get_2d());
		bool const on_surface = gr && gr->ist_karten_boden();
		// In the level view a square below ground is accepted only directly under the surface.
		// With underground_level 3 the surface has to lie at 4.
		if (!on_surface && (!surface || surface->get_hoehe() != grund_t::underground_level + 1)) {
			return "";
		}
	}
	return nullptr;
}


char const* wkz_transformer_t::work(karte_t* const welt, spieler_t* const sp, koord3d pos)
{
	program_log->message("wkz_transformer_t()", "called on %d,%d", pos.x, pos.y);
	koord const k = pos.get_2d();
	grund_t* const surface = welt->lookup_kartenboden(k);
	if (!surface) {
		return "";
	}
	// In the full underground view the clicked height is replaced by the one just below the
	// surface. validate_pos refuses that view in a network game, hence the second condition.
	if (grund_t::underground_mode == grund_t::ugm_all && !umgebung_t::network_game) {
		pos = surface->get_pos() - koord3d(0, 0, 1);
	}
	// Asked where the transformer goes, the full underground view included.
	if (!welt->get_settings().get_allow_underground_transformers() && pos.z != surface->get_hoehe()) {
		return underground_station;
	}
	bool const underground = pos.z < surface->get_hoehe();
	fabrik_t* fab = nullptr;
	if (underground) {
		// Underground, the factory has to stand on this very square, one level up. With the
		// surface at 5 only height 4 qualifies; at 3 fab stays null and the tool refuses.
		if (pos.z == surface->get_hoehe() - 1) {
			fab = fabrik_t::get_fab(welt, k);
		}
	}
	else {
		fab = leitung_t::find_neighbour_factory(welt, k);
	}
	if (!fab) {
		return only_next_to_factory;
	}
	if (fab->is_transformer_connected()) {
		return "Only one transformer per factory!";
	}
	grund_t* gr = surface;
	if (underground) {
		if (surface->ist_wasser()) {
			return only_next_to_factory;
		}
		if (welt->lookup(pos)) {
			return "Tile not empty.";
		}
		// Looked up before any ground is made, because a failure after boden_hinzufuegen would
		// leave an empty tunnel square behind. Past this test the underground branch has no
		// refusal left.
		tunnel_besch_t const* const tunnel = tunnelbauer_t::find_tunnel(powerline_wt, 0, 0);
		if (!tunnel) {
			return underground_station;
		}
		gr = new tunnelboden_t(welt, pos, 0);
		welt->access(k)->boden_hinzufuegen(gr);
		gr->obj_add(new tunnel_t(welt, pos, sp, tunnel));
		spieler_t::change_maintenance(sp, (sint32)tunnel->get_wartung());
	}
	else {
		if (surface->get_grund_hang() != 0 || !surface->ist_natur()) {
			return "Transformer only on flat bare land!";
		}
		// The pillars of a bridge above stay, as they do under a building.
		slist_tpl<pillar_t*> pillars;
		pillar_t::lift_off(surface, pillars);
		char const* const refusal = surface->kann_alle_obj_entfernen(sp);
		if (!refusal) {
			surface->obj_loesche_alle(sp);
		}
		// The pillars go back before the refusal is returned, since they have been lifted off
		// already and would otherwise be lost from the square.
		pillar_t::set_down(pillars, surface);
		if (refusal) {
			return refusal;
		}
	}
	fabrik_besch_t const* const besch = fab->get_besch();
	leitung_t* transformer;
	// A factory without a description is treated as a consumer and gets a senke_t.
	if (besch && besch->is_electricity_producer()) {
		transformer = new pumpe_t(welt, gr->get_pos(), sp);
	}
	else {
		transformer = new senke_t(welt, gr->get_pos(), sp);
	}
	gr->obj_add(transformer);
	transformer->laden_abschliessen();
	if (underground && transformer->get_besch()) {
		// The tunnel pays for the line it carries, as a loaded game counts it.
		spieler_t::change_maintenance(sp, -(sint32)transformer->get_besch()->get_wartung());
	}
	return nullptr;
}


// ---- the marker list ----

gui_frame_t* wkz_list_label_t::make_window(karte_t* const welt, spieler_t*)
{
	return new labellist_frame_t(welt);
}
