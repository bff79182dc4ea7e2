// The depot window's vehicle lists, their marks and tabs, the convoy's
// figures and the information on the vehicle under the pointer.

#include "depot_frame.h"

#include <algorithm>
#include <cstring>

#include "../bauer/vehikelbauer.h"
#include "../bauer/warenbauer.h"
#include "../besch/skin_besch.h"
#include "../besch/skinverwaltung.h"
#include "../besch/vehikel_besch.h"
#include "../besch/ware_besch.h"
#include "../boden/grund.h"
#include "../boden/wege/weg.h"
#include "../dataobj/settings.h"
#include "../dataobj/translator.h"
#include "../kolconvoi.h"
#include "../koldepot.h"
#include "../kolgraph16.h"
#include "../kolgraph16_prims.h"
#include "../kolgraph16_text.h"
#include "../kolworld.h"
#include "../utils/kolstring.h"
#include "../utils/log.h"
#include "../vehicle/kolvehikel.h"

namespace {

// Goods are compared by address with the two that warenbauer_t holds, and a vehicle without a good
// counts as neither. list_descriptor() uses the answer to choose between the passenger lists and
// the rest.
bool carries_passengers_or_mail(vehikel_besch_t const* besch)
{
	ware_besch_t const* const ware = besch->get_ware();
	return ware && (ware == warenbauer_t::passenger_goods || ware == warenbauer_t::mail_goods);
}

// A vehicle without a good gets 2, which keeps it out of the passenger (0) and mail (1) sums of
// the convoy figures and below the "catg > 2" test of the goods filter.
uint8 catg_index_of(vehikel_besch_t const* besch)
{
	ware_besch_t const* const ware = besch->get_ware();
	return ware ? ware->get_catg_index() : (uint8)2;
}

// The largest integer whose square is at most n.
uint32 isqrt(uint32 n)
{
	// Binary digit method: bit walks down the powers of four, and root collects one binary digit
	// of the result per step. For n = 50 bit starts at 16; the remainders are 34, 14 and 1, root
	// goes 16, 12, 7, and 7 is returned. Only shifts, additions and subtractions are used, and 0
	// gives 0.
	uint32 root = 0;
	uint32 bit = 1u << 30;
	while (bit > n) {
		bit >>= 2;
	}
	while (bit != 0) {
		if (n >= root + bit) {
			n -= root + bit;
			root = (root >> 1) + bit;
		}
		else {
			root >>= 1;
		}
		bit >>= 2;
	}
	return root;
}

// The table is indexed by the engine type's number, so its order must match the engine types of
// vehikel_besch_t, and the bound 8 must change together with the table. Numbers outside it, such
// as -1 or 8, give "unknown".
char const* engine_type_name(int type)
{
	static char const* const names[] = { "steam", "diesel", "electric", "bio", "sail", "fuel_cell", "hydrogene", "battery" };
	return type >= 0 && type < 8 ? names[type] : "unknown";
}

// A label shows one line: a translated format's closing line break is left out.
void append_one_line(cbuffer_t& line, cbuffer_t const& text)
{
	char const* const end = strchr(text.get_str(), '\n');
	line.append(text, end ? (unsigned)(end - text.get_str()) : (unsigned)strlen(text));
}

// Amounts are kept in hundredths and shown in whole units, so 12345 is formatted as 123.45. The
// reference to an array of 64 makes the compiler reject a buffer of another size.
void money_text(char (&out)[64], sint64 hundredths)
{
	money_to_string(out, (double)hundredths / 100.0, false);
}

} // namespace


// The entry stores no descriptor, only its name, which list_descriptor() takes from the descriptor
// itself. A null entry gives null, and callers test the result before they use it.
vehikel_besch_t const* depot_frame_t::descriptor_of(image_data_t const* const entry)
{
	return entry ? vehikelbauer_t::get_info(entry->name) : nullptr;
}


bool depot_frame_t::is_future_or_retired(vehikel_besch_t const* const besch) const
{
	karte_t* const welt = get_welt();
	uint16 const month = welt ? welt->get_timeline_year_month() : 0;
	return besch->is_future(month) || besch->is_retired(month);
}


// Appending and selling both look at the last vehicle, inserting at the first. Null stands for no
// convoy or an empty one, and fits_reference() then asks whether the vehicle may stand at the end
// of a convoy.
vehikel_besch_t const* depot_frame_t::reference_vehicle() const
{
	convoihandle_t const cnv = selected_convoy();
	if (!cnv.is_bound() || cnv->get_vehikel_anzahl() == 0) {
		return nullptr;
	}
	vehikel_t const* const v = click_action == CLICK_INSERT ? cnv->front() : cnv->back();
	return v->get_besch();
}


// Whether the descriptor may stand next to r at the end the click adds to.
bool depot_frame_t::fits_reference(vehikel_besch_t const* const besch, vehikel_besch_t const* const r) const
{
	if (click_action == CLICK_INSERT) {
		return besch->can_lead(r) && (!r || r->can_follow(besch));
	}
	return besch->can_follow(r) && (!r || r->can_lead(besch));
}


bool depot_frame_t::stock_holds(vehikel_besch_t const* const besch) const
{
	for (vehikel_t const* const v : depot->get_vehicle_list()) {
		if (v->get_besch() == besch) {
			return true;
		}
	}
	return false;
}


// Sums the present value of each stored vehicle of this type, not of one: three wagons worth 100
// each give 300. Without a match the sum is 0, so the caller checks the entry's count first.
sint64 depot_frame_t::stock_value_of(vehikel_besch_t const* const besch) const
{
	sint64 value = 0;
	for (vehikel_t const* const v : depot->get_vehicle_list()) {
		if (v->get_besch() == besch) {
			value += v->calc_restwert();
		}
	}
	return value;
}


// descriptor_entries holds the same pointers as the lists, so both are emptied together; a map
// left filled would lead colour_list_entries() to entries that are gone.
void depot_frame_t::clear_vehicle_lists()
{
	for (vehicle_list_t& l : lists) {
		clear_ptr_vector(*l.entries);
	}
	descriptor_entries.clear();
}


// Fills the lists from the offered types or, when selling without "show all", from the stock, and
// then refreshes marks and tabs. If the depot offers no types at all, the lists keep their present
// entries and only the refresh runs.
void depot_frame_t::build_vehicle_lists()
{
	slist_tpl<vehikel_besch_t const*> const& offered = depot->get_vehicle_type();
	if (!offered.empty()) {
		clear_vehicle_lists();

		// Trams count the track's wire.
		waytype_t const wt = as_track_way(depot->get_waytype());
		karte_t* const welt = get_welt();
		grund_t const* const gr = welt ? welt->lookup(depot->get_pos()) : nullptr;
		// Without a world, ground or way the depot counts as not electrified, and electric
		// vehicles are then listed only if some are in stock.
		weg_t const* const way = gr ? gr->get_weg(wt) : nullptr;
		bool const electrified = way && way->is_electrified();
		img_bolt.set_image(electrified ? skin_besch_t::bild_nr_of(skinverwaltung_t::symbol_electricity, 0) : (uint16)0xFFFF);

		vehikel_besch_t const* const r = reference_vehicle();
		// The flag outlives the game it was set in: a game that sells no
		// retired vehicles has no check box to clear it.
		bool const show_obsolete =
			show_obsolete_vehicles && (!welt || welt->get_settings().get_allow_buying_obsolete_vehicles());
		uint16 const month = welt ? welt->get_timeline_year_month() : 0;
		if (show_all_vehicles || click_action != CLICK_SELL) {
			for (vehikel_besch_t const* const besch : offered) {
				if (!depot->offers(besch) && !stock_holds(besch)) {
					continue;  // of a way without a list of its own
				}
				// Three reasons keep a type off sale: an electric engine without a wire, a date
				// still to come, or retirement while obsolete vehicles are hidden.
				bool const not_offered = (besch->get_engine_type() == vehikel_besch_t::electric && !electrified)
					|| besch->is_future(month) || (besch->is_retired(month) && !show_obsolete);
				// Stored vehicles stay listed although their type is no longer on sale, since
				// otherwise the player could not reach them to use them in a convoy.
				if (not_offered && !stock_holds(besch)) {
					continue;
				}
				// The fit is tested against the end the click adds to, so the list has to be built
				// anew when the convoy or the click action changes.
				if (!show_all_vehicles && !fits_reference(besch, r)) {
					continue;
				}
				list_descriptor(besch);
			}
		}
		else {
			// Several stored vehicles share one entry per type. A type the goods filter turns away
			// does not enter the map, so its next vehicle is simply filtered again with the same
			// result.
			for (vehikel_t const* const v : depot->get_vehicle_list()) {
				if (!descriptor_entries.get(v->get_besch())) {
					list_descriptor(v->get_besch());
				}
			}
		}
		program_log->message("depot_frame_t::build_vehicle_lists()", "finally %i passenger vehicle, %i  engines, %i good wagons",
		                     (int)pas_vec.get_count(), (int)loks_vec.get_count(), (int)waggons_vec.get_count());
	}
	// Has to follow the filling: the tab set depends on which lists are empty, and the sizes of
	// the lists on their entries.
	update_data();
	refresh_tab_set();
}


// Applies the goods filter, then files a new entry under one of the four lists and in the map.
// Callers must not pass a type that is already listed, as it would appear twice while the map
// holds only one of its entries.
void depot_frame_t::list_descriptor(vehikel_besch_t const* const besch)
{
	karte_t* const welt = get_welt();
	sint32 const filter = depot->filter_choice;
	// Vehicles without capacity, such as plain locomotives, pass every filter. Choice 0 filters
	// nothing, 1 keeps the categories of goods in use, and from 2 on the choice is a place in the
	// list of used goods plus 2: choice 3 means used[1].
	if (besch->get_zuladung() > 0 && filter > 0 && welt) {
		vector_tpl<ware_besch_t const*> const& used = welt->get_used_goods_list();
		uint8 const catg = catg_index_of(besch);
		// Categories 0 to 2 pass without a search; only the higher ones must occur among the goods
		// in use.
		if (filter == 1 && catg > 2) {
			bool relevant = false;
			for (ware_besch_t const* const ware : used) {
				relevant |= ware && ware->get_catg_index() == catg;
			}
			if (!relevant) {
				return;
			}
		}
		else if (filter >= 2 && (uint32)(filter - 2) < used.get_count()) {
			ware_besch_t const* const chosen = used[(uint32)(filter - 2)];
			if (chosen && chosen->get_catg_index() != catg) {
				return;
			}
		}
	}
	// Count and marks are only starting values; colour_list_entries() sets them from the stock and
	// the click action.
	image_data_t* const entry = new image_data_t{ besch->get_name(), besch->get_basis_bild(), 0, MARK_NONE, MARK_NONE };
	int list = LIST_WAGONS;
	// Passengers and mail are tested first, so a powered railcar goes to the passenger lists and
	// not to the engines. Of the others, those with power or without capacity count as engines,
	// and an unpowered vehicle with capacity is a wagon.
	if (carries_passengers_or_mail(besch)) {
		list = besch->get_engine_type() == vehikel_besch_t::electric ? LIST_ELECTRICS : LIST_PAS;
	}
	else if (besch->get_leistung() > 0 || besch->get_zuladung() == 0) {
		list = LIST_ENGINES;
	}
	lists[list].entries->append(entry);
	descriptor_entries.put(besch, entry);
}


// Requires picture i to show vehicle i of the selected convoy. Each joint between two neighbours
// is judged from both sides: the right mark of the earlier says whether it accepts the later, the
// left mark of the later whether it accepts the earlier. The two outer marks tell whether the
// convoy may begin and end there.
void depot_frame_t::colour_convoy_pictures()
{
	convoihandle_t const cnv = selected_convoy();
	uint32 const n = convoi_pics.get_count();
	if (!cnv.is_bound() || n == 0) {
		return;
	}
	vehikel_besch_t const* const first = cnv->get_vehikel(0)->get_besch();
	convoi_pics[0]->lcolor = first->can_follow(nullptr) ? MARK_FITS : MARK_NOT_AT_END;
	for (uint32 i = 1; i < n; i++) {
		vehikel_besch_t const* const earlier = cnv->get_vehikel((uint16)(i - 1))->get_besch();
		vehikel_besch_t const* const later = cnv->get_vehikel((uint16)i)->get_besch();
		convoi_pics[i - 1]->rcolor = earlier->can_lead(later) ? MARK_FITS : MARK_NO_FIT;
		convoi_pics[i]->lcolor = later->can_follow(earlier) ? MARK_FITS : MARK_NO_FIT;
	}
	vehikel_besch_t const* const last = cnv->get_vehikel((uint16)(n - 1))->get_besch();
	convoi_pics[n - 1]->rcolor = last->can_lead(nullptr) ? MARK_FITS : MARK_NOT_AT_END;
	// Runs last and replaces only MARK_FITS, so a coupling problem stays visible on a vehicle that
	// is no longer on sale.
	for (uint32 i = 0; i < n; i++) {
		if (is_future_or_retired(cnv->get_vehikel((uint16)i)->get_besch())) {
			image_data_t* const e = convoi_pics[i];
			e->lcolor = e->lcolor == MARK_FITS ? MARK_NOT_ON_SALE : e->lcolor;
			e->rcolor = e->rcolor == MARK_FITS ? MARK_NOT_ON_SALE : e->rcolor;
		}
	}
}


// Works in two passes: the first resets each entry's count and sets its marks from the click
// action, the second counts the stock. Resetting the count first lets the method run repeatedly on
// the same entries.
void depot_frame_t::colour_list_entries()
{
	vehikel_besch_t const* const r = reference_vehicle();
	for (auto& node : descriptor_entries) {
		vehikel_besch_t const* const besch = node.key;
		image_data_t* const e = node.value;
		uint8 const c = is_future_or_retired(besch) ? MARK_NOT_ON_SALE : MARK_FITS;
		e->count = 0;
		e->lcolor = c;
		e->rcolor = c;
		if (click_action == CLICK_SELL) {
			e->lcolor = e->rcolor = MARK_NO_FIT;
		}
		else if (!fits_reference(besch, r)) {
			e->lcolor = e->rcolor = MARK_NO_FIT;
		}
		else if (click_action == CLICK_INSERT && !besch->can_follow(nullptr)) {
			e->lcolor = MARK_NOT_AT_END;
		}
		else if (click_action == CLICK_APPEND && !besch->can_lead(nullptr)) {
			e->rcolor = MARK_NOT_AT_END;
		}
	}
	for (vehikel_t const* const v : depot->get_vehicle_list()) {
		image_data_t* const e = descriptor_entries.get(v->get_besch());
		// The goods filter may have kept the type of a stored vehicle off the lists.
		if (!e) {
			continue;
		}
		e->count++;
		// When selling, all entries start as MARK_NO_FIT, and only types with at least one stored
		// vehicle are turned back to MARK_FITS here.
		if (click_action == CLICK_SELL) {
			e->lcolor = e->rcolor = MARK_FITS;
		}
	}
}


void depot_frame_t::refresh_tab_set()
{
	// Read before the tabs are cleared, so that the player's choice can be found again among the
	// new ones by its component.
	gui_komponente_t* const active = tabs.get_aktives_tab();
	tabs.clear_tabs();
	if (!pas_vec.empty()) {
		tabs.append_tab(&scrolly_pas, translator::translate(depot->get_passenger_name()));
	}
	if (!electrics_vec.empty()) {
		tabs.append_tab(&scrolly_electrics, translator::translate(depot->get_electrics_name()));
	}
	// Wagons alone bring up the engine tab too, even if it is empty.
	if (!loks_vec.empty() || !waggons_vec.empty()) {
		tabs.append_tab(&scrolly_loks, translator::translate(depot->get_zieher_name()));
	}
	if (!waggons_vec.empty()) {
		tabs.append_tab(&scrolly_waggons, translator::translate(depot->get_haenger_name()));
	}
	// Keeps the panel from being without a tab when all lists are empty.
	if (tabs.get_count() == 0) {
		tabs.append_tab(&scrolly_pas, translator::translate(depot->get_passenger_name()));
	}
	for (int i = 0; i < tabs.get_count(); i++) {
		if (tabs.get_tab((uint8)i) == active) {
			tabs.set_active_tab_index(i);
		}
	}
	// The lists' heights follow their entries.
	for (vehicle_list_t& l : lists) {
		l.list->recalc_size();
		l.container->set_groesse(l.list->get_groesse());
	}
	tabs.set_groesse(tabs.get_groesse());
}


void depot_frame_t::update_convoy_statistics()
{
	for (cbuffer_t& b : txt_info) {
		b.clear();
	}
	convoihandle_t const cnv = selected_convoy();
	for (int i = 0; i < LEN_VALUES; i++) {
		// The preview length belongs to paint_pointer_vehicle_info(), which sets it at each
		// painting.
		if (i != LEN_PREVIEW) {
			length_values[i] = 0;
		}
	}
	bool const shown = cnv.is_bound();
	length_bar.set_visible(shown);
	cont_convoi_capacity.set_visible(shown);
	if (!shown) {
		for (int i = 0; i < INFO_LINES; i++) {
			lb_info[i].set_text_pointer(txt_info[i]);
		}
		return;
	}
	// Leaves before the figures below, which need a first vehicle for the way type.
	if (cnv->get_vehikel_anzahl() == 0) {
		txt_info[INFO_TILES].append(translator::translate("keine Fahrzeuge"));
		cont_convoi_capacity.set_capacities(0, 0, 0);
		for (int i = 0; i < INFO_LINES; i++) {
			lb_info[i].set_text_pointer(txt_info[i]);
		}
		return;
	}

	uint32 power = 0, pax = 0, mail = 0, goods = 0;
	uint64 empty_kg = 0, heaviest_kg = 0, lightest_kg = 0;
	uint16 const goods_count = warenbauer_t::get_waren_anzahl();
	for (uint32 i = 0; i < cnv->get_vehikel_anzahl(); i++) {
		vehikel_besch_t const* const v = cnv->get_vehikel((uint16)i)->get_besch();
		// Gear counts in 64ths: 1000 kW with gear 96 add 1500. The division rounds down for each
		// vehicle separately.
		power += v->get_leistung() * v->get_gear() / 64;
		uint8 const catg = catg_index_of(v);
		// The good a wagon will carry is open, so the heaviest and the lightest of its category
		// bound the loaded weight. The minimum starts high so that the first match replaces it.
		uint32 max_weight = 0, min_weight = 100000;
		for (uint16 g = 0; g < goods_count; g++) {
			ware_besch_t const* const ware = warenbauer_t::get_info(g);
			if (ware && ware->get_catg_index() == catg) {
				max_weight = std::max(max_weight, (uint32)ware->get_weight_per_unit());
				min_weight = std::min(min_weight, (uint32)ware->get_weight_per_unit());
			}
		}
		if (min_weight > max_weight) {
			min_weight = max_weight;  // no goods of the kind: the wagon weighs itself
		}
		empty_kg += v->get_gewicht();
		heaviest_kg += v->get_gewicht() + (uint64)v->get_zuladung() * max_weight;
		lightest_kg += v->get_gewicht() + (uint64)v->get_zuladung() * min_weight;
		(catg == 0 ? pax : catg == 1 ? mail : goods) += v->get_zuladung();
	}

	uint32 const top = (uint32)convoi_t::speed_to_kmh(cnv->get_min_top_speed());
	bool const air = cnv->front()->get_besch()->get_waytype() == air_wt;
	auto speed_at = [&](uint64 kg) -> uint32 {
		if (air) {
			return top;
		}
		// Tonnes, never below one: a powered convoy under a tonne would divide by zero.
		uint64 const tonnes = std::max<uint64>(1, kg / 1000);
		// Also keeps the subtraction below from going under zero, which would wrap around in
		// unsigned arithmetic.
		if (kg / 1000 >= power) {
			return 1;
		}
		// Computes 50 * sqrt(power / tonnes - 1) in integers, with the ratio scaled by 256 twice
		// so that the root is scaled by 256 once. For power 400 and 100 t the ratio is 196608, its
		// root 443, and the result 86 km/h, unless the top speed is lower. The ratio is capped
		// before it is narrowed to 32 bits.
		uint64 const ratio = ((uint64)power * 256 / tonnes - 256) * 256;
		uint32 const v = (uint32)((uint64)isqrt((uint32)std::min<uint64>(ratio, 0xFFFFFFFFu)) * 50 / 256);
		return std::min(top, v);
	};
	uint32 const speed_empty = speed_at(empty_kg);
	uint32 const speed_fast = speed_at(lightest_kg);
	uint32 const speed_slow = speed_at(heaviest_kg);

	sint32 const k = (sint32)cnv->get_vehikel_anzahl() * 8 - 1;
	// A tile counts 16 units of length: a convoy of three vehicles with length 20 on 2 tiles has k
	// = 23 and gets 32 - 20 + 23 = 35.
	length_values[LEN_ROOM] = (sint32)cnv->get_length_in_tiles() * 16 - (sint32)cnv->get_length() + k;

	txt_info[INFO_TILES].printf("%s %i", translator::translate("Station tiles:"), (int)cnv->get_length_in_tiles());
	char const* const max_speed = translator::translate("Max. speed:");
	char const* const loaded = translator::translate("loaded");
	// Exactly one of LEN_FULL, LEN_PARTLY and LEN_REDUCED receives k in these branches, the other
	// two stay 0. The preview length relies on this when it adds all three.
	if (speed_empty == speed_slow) {
		txt_info[INFO_SPEED].printf("%s %d km/h", max_speed, (int)speed_empty);
		length_values[LEN_FULL] = k;
	}
	else if (speed_fast == speed_slow) {
		txt_info[INFO_SPEED].printf("%s %d km/h, %d km/h %s", max_speed, (int)speed_empty, (int)speed_slow, loaded);
		length_values[LEN_REDUCED] = k;
	}
	else {
		txt_info[INFO_SPEED].printf("%s %d km/h, %d-%d km/h %s", max_speed, (int)speed_empty, (int)speed_slow,
		                            (int)speed_fast, loaded);
		// Reached only if the load matters: LEN_PARTLY if the lightest goods still allow the speed
		// of the empty convoy, LEN_REDUCED if even they slow it down.
		length_values[speed_fast == speed_empty ? LEN_PARTLY : LEN_REDUCED] = k;
	}

	char money[64];
	money_text(money, cnv->calc_current_value());
	txt_info[INFO_VALUE].printf("%s %8s", translator::translate("Restwert:"), money);
	money_text(money, cnv->sum_purchase_price());
	cbuffer_t text;
	text.printf(translator::translate("Cost: %8s (%.2f$/km)\n"), money, cnv->get_total_betriebskosten() / 100.0);
	append_one_line(txt_info[INFO_COST], text);
	text.clear();
	text.printf(translator::translate("Power: %4d kW\n"), (int)cnv->get_sum_leistung());
	append_one_line(txt_info[INFO_POWER], text);
	char const* const weight = translator::translate("Weight:");
	if (empty_kg == heaviest_kg) {
		txt_info[INFO_WEIGHT].printf("%s %.1ft", weight, empty_kg / 1000.0);
	}
	else if (lightest_kg == heaviest_kg) {
		txt_info[INFO_WEIGHT].printf("%s %.1ft, %.1ft", weight, empty_kg / 1000.0, heaviest_kg / 1000.0);
	}
	else {
		txt_info[INFO_WEIGHT].printf("%s %.1ft, %.1f-%.1ft", weight, empty_kg / 1000.0, lightest_kg / 1000.0,
		                             heaviest_kg / 1000.0);
	}
	for (int i = 0; i < INFO_LINES; i++) {
		lb_info[i].set_text_pointer(txt_info[i]);
	}
	cont_convoi_capacity.set_capacities(pax, mail, goods);
}


// Gives the entry of the active tab's list under the pointer, or null outside the panel and
// between entries. The entry belongs to the list and is valid only until the lists are next
// cleared.
depot_frame_t::image_data_t const* depot_frame_t::pointed_list_entry(koord const pos) const
{
	gui_komponente_t const* const active = const_cast<gui_tab_panel_t&>(tabs).get_aktives_tab();
	int const mx = get_mouse_x(), my = get_mouse_y();
	koord const panel = pos + koord(0, GUI_TITLEBAR_HEIGHT) + tabs.get_pos();
	if (mx < panel.x || my < panel.y || mx >= panel.x + tabs.get_groesse().x || my >= panel.y + tabs.get_groesse().y) {
		return nullptr;
	}
	for (vehicle_list_t const& l : lists) {
		if (l.pane != active) {
			continue;
		}
		// Moves the origin up by the scrolled distance, so that the pointer meets the entry
		// visible there.
		koord const origin = pos + tabs.get_pos() - koord(0, (sint16)l.pane->get_scroll_offset_y());
		int const index = l.list->image_index_at(origin, mx, my - 34);
		return index >= 0 ? (*l.entries)[(uint32)index] : nullptr;
	}
	return nullptr;
}


void depot_frame_t::paint_pointer_vehicle_info(koord const pos)
{
	// The clip rectangle is shared by all drawing, so it is put back at the end; a return added in
	// between would have to restore it too.
	clip_dimension const saved = display_get_clip_wh();
	display_set_clip_wh(pos.x, pos.y, get_fenstergroesse().x, get_fenstergroesse().y);

	vehikel_besch_t const* besch = nullptr;
	// -1 means that no value is shown, while a vehicle worth 0 still gets its line.
	sint64 shown_value = -1;
	bool preview = false;
	if (image_data_t const* const entry = pointed_list_entry(pos)) {
		besch = descriptor_of(entry);
		if (besch && entry->count > 0) {
			shown_value = stock_value_of(besch);
		}
		preview = entry->lcolor != MARK_NO_FIT && click_action != CLICK_SELL;
	}
	else {
		convoihandle_t const cnv = selected_convoy();
		int const index = convoi.image_index_at(pos + koord(0, 0), get_mouse_x(), get_mouse_y() - 16);
		if (cnv.is_bound() && index >= 0 && (uint32)index < cnv->get_vehikel_anzahl()) {
			vehikel_t const* const v = cnv->get_vehikel((uint16)index);
			besch = v->get_besch();
			shown_value = v->calc_restwert();
		}
	}

	sint16 const tabs_bottom = (sint16)(tabs.get_pos().y + tabs.get_groesse().y);
	int const left = pos.x + GUI_MARGIN_LEFT;
	uint32 const stored = depot->get_vehicle_list().get_count();
	cbuffer_t buf;
	if (stored == 0) {
		buf.append(translator::translate("Keine Einzelfahrzeuge im Depot"));
	}
	else if (stored == 1) {
		buf.append(translator::translate("1 Einzelfahrzeug im Depot"));
	}
	else {
		buf.printf(translator::translate("%d Einzelfahrzeuge im Depot"), (int)stored);
	}
	display_text_proportional_len_clip(left, pos.y + 20 + tabs_bottom, buf, DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP, 240, -1);

	// Cleared at each painting, so the preview disappears as soon as the pointer leaves a fitting
	// entry.
	length_values[LEN_PREVIEW] = 0;
	if (besch) {
		karte_t* const welt = get_welt();
		int const lang = welt ? welt->get_settings().get_names_language() : -1;
		char money[64];
		buf.clear();
		buf.append(lang >= 0 ? translator::translate(besch->get_name(), lang) : translator::translate(besch->get_name()));
		if (besch->get_leistung() > 0) {
			buf.printf(" (%s)\n", translator::translate(engine_type_name(besch->get_engine_type())));
		}
		else {
			// Missing details leave an empty line, here and below, so that the other details keep
			// their rows from vehicle to vehicle.
			buf.append("\n");
		}
		money_text(money, besch->get_preis());
		buf.printf(translator::translate("Cost: %8s (%.2f$/km)\n"), money, besch->get_betriebskosten() / 100.0);
		if (besch->get_zuladung() > 0) {
			ware_besch_t const* const ware = besch->get_ware();
			char const* const kind = ware ? (ware->get_catg() != 0 ? ware->get_catg_name() : ware->get_name()) : "";
			buf.printf(translator::translate("Capacity: %d%s %s\n"), (int)besch->get_zuladung(),
			           translator::translate(ware ? ware->get_mass() : ""), translator::translate(kind));
		}
		else {
			buf.append("\n");
		}
		if (besch->get_leistung() > 0) {
			buf.printf(translator::translate("Power: %4d kW\n"), (int)besch->get_leistung());
		}
		else {
			buf.append("\n");
		}
		buf.printf("%s %4.1ft\n", translator::translate("Weight:"), besch->get_gewicht() / 1000.0);
		buf.printf("%s %3d km/h", translator::translate("Max. speed:"), (int)besch->get_geschw());
		display_multiline_text(left, pos.y + font_line_height + 35 + tabs_bottom, buf, 240);

		buf.clear();
		// Dates count months as year * 12 + month, with months from 0: 23169 is month 9 of the
		// year 1930.
		uint16 const intro = besch->get_intro_year_month();
		buf.printf("%s %s %04d\n", translator::translate("Intro. date:"), translator::get_month_name(intro % 12),
		           (int)(intro / 12));
		uint16 const retire = besch->get_retire_year_month();
		if (retire == 35988) {
			buf.append("\n");
		}
		else {
			buf.printf("%s %s %04d\n", translator::translate("Retire. date:"), translator::get_month_name(retire % 12),
			           (int)(retire / 12));
		}
		if (besch->get_leistung() > 0 && besch->get_gear() != 64) {
			buf.printf("%s %0.2f : 1\n", translator::translate("Gear:"), besch->get_gear() / 64.0);
		}
		else {
			buf.append("\n");
		}
		if (char const* const maker = besch->get_copyright()) {
			buf.printf(translator::translate("Constructed by %s"), maker);
		}
		buf.append("\n");
		if (shown_value >= 0) {
			money_text(money, shown_value);
			buf.printf("%s %8s", translator::translate("Restwert:"), money);
		}
		display_multiline_text(pos.x + right_column_x, pos.y + 2 * font_line_height + 35 + tabs_bottom, buf, 240);

		if (preview) {
			// The sum of the three is the k of the present convoy, or 0 if it has no vehicles, to
			// which the length of the pointed vehicle is added.
			length_values[LEN_PREVIEW] =
				length_values[LEN_FULL] + length_values[LEN_PARTLY] + length_values[LEN_REDUCED] + besch->get_length();
		}
	}
	display_set_clip_wh(saved.x, saved.y, saved.w, saved.h);
}
