/*
 * Turns the state of a convoy into text, a colour and windows for the player, and sends the
 * player's changes back as commands. The freight text is cached: a dirty flag decides whether it
 * is gathered again, and a new sort order sets that flag. The other texts are written afresh from
 * the current fields on every call. Changes are packed into a short command string and handed to a
 * tool instead of being made here.
 */
#include "kolconvoi.h"

#include <cinttypes>

#include "bauer/warenbauer.h"
#include "besch/vehikel_besch.h"
#include "besch/ware_besch.h"
#include "dataobj/translator.h"
#include "boden/grund.h"
#include "freight_list_sorter.h"
#include "gui/convoi_info.h"
#include "gui/depot_frame.h"
#include "gui/kolwin.h"
#include "koldepot.h"
#include "kolintr.h"
#include "kolline.h"
#include "kolmenu.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "kolware.h"
#include "player/spieler.h"
#include "utils/cbuffer.h"
#include "utils/kolstring.h"
#include "utils/log.h"
#include "vehicle/kolvehikel.h"

// The form is command, id and optional text, separated by commas: 'x' for convoy 17 with text "3"
// gives "x,17,3". Null or empty text also drops the second comma.
void convoi_t::format_command(cbuffer_t& buf, char const cmd, char const* const text) const
{
	buf.clear();
	buf.printf("%c,%u", cmd, (unsigned)self.get_id());
	if (text != nullptr && *text != 0) {
		buf.printf(",%s", text);
	}
}


void convoi_t::set_sortby(uint8 const order)
{
	sortby = order;
	freight_list_dirty = true;
}


// The caller has to pass the same buffer each time, because a clean list leaves it untouched and
// relies on the text already in it.
void convoi_t::write_freight_info(cbuffer_t& buf)
{
	if (!freight_list_dirty) {
		return;  // the text of the last call still holds
	}
	// Cleared before the gathering starts, so that a mark set while the loop below runs survives
	// for the next call.
	freight_list_dirty = false;
	uint16 const goods_count = warenbauer_t::get_waren_anzahl();
	vector_tpl<uint32> capacity(goods_count);
	for (uint16 g = 0; g < goods_count; g++) {
		capacity.append(0);
	}
	vector_tpl<ware_t> total_fracht;
	for (uint8 i = 0; i < anz_vehikel; i++) {
		vehikel_t const* const v = vehikel[i];
		ware_besch_t const* const goods = v->get_besch()->get_ware();
		if (v->get_besch()->get_zuladung() > 0 && goods != nullptr && goods != warenbauer_t::none_goods
		    && goods->get_index() < goods_count) {
			capacity[goods->get_index()] += v->get_besch()->get_zuladung();
		}
		for (ware_t const& w : v->get_fracht()) {
			bool merged = false;
			// Packets for the same destination are summed into the first one met, so the list
			// shows one entry for them across all vehicles.
			for (ware_t& t : total_fracht) {
				if (t.same_destination(w)) {
					t.add_amount(w.amount);
					merged = true;
					break;
				}
			}
			if (!merged) {
				total_fracht.append(w);
			}
		}
		INT_CHECK("convoi_t::write_freight_info");
	}
	buf.clear();
	// One capacity line per goods category, in the order of the categories.
	slist_tpl<ware_t> capacity_list;
	for (uint16 g = 0; g < goods_count; g++) {
		if (capacity[g] == 0 || g == 2) {
			continue;
		}
		ware_besch_t const* const goods = warenbauer_t::get_info(g);
		if (goods == nullptr) {
			continue;
		}
		ware_t cap(goods);
		cap.amount = 0;
		cap.add_amount(capacity[g]);
		auto it = capacity_list.begin();
		// Keeps the list sorted while it is built: with categories 0 and 2 present, category 1
		// stops at 2 and goes in before it. An equal category is added to the entry found.
		while (it != capacity_list.end() && (*it).get_catg() < cap.get_catg()) {
			++it;
		}
		if (it != capacity_list.end() && (*it).get_catg() == cap.get_catg()) {
			(*it).add_amount(cap.amount);
		}
		else {
			capacity_list.insert(it, cap);
		}
	}
	freight_list_sorter::sort_and_print(total_fracht, buf, sortby, &capacity_list, "loaded", welt());
}


void convoi_t::info(cbuffer_t& buf) const
{
	vehikel_t const* const v = front();
	if (v == nullptr) {
		return;
	}
	// The first speed is the limit of the whole convoy, the second that of the front vehicle's
	// type. Costs are kept in hundredths, so 150 prints as 1.50.
	buf.printf("\n %d/%dkm/h (%1.2f$/km)\n", speed_to_kmh(min_top_speed), (int)v->get_besch()->get_geschw(),
	           get_total_betriebskosten() / 100.0);
	buf.printf(" %s: %ikW\n", translator::translate("Leistung"), sum_leistung);
	// The sums are kilograms; the line shows tonnes.
	buf.printf(" %s: %i (%i) t\n", translator::translate("Gewicht"), (int)(sum_gewicht / 1000),
	           (int)((sum_gesamtgewicht - sum_gewicht) / 1000));
	buf.printf(" %s: ", translator::translate("Gewinn"));
	char money[64];
	money_to_string(money, jahresgewinn / 100.0, true);
	buf.append(money);
	buf.append("\n");
}


// The first matching case wins, so a convoy without a route shows that even when it also loses
// money. Profit is judged over this month and the last together: +500 and -700 count as a loss.
uint8 convoi_t::get_state_color() const
{
	if (state == INITIAL) {
		return 215;
	}
	if (state == WAITING_FOR_CLEARANCE_ONE_MONTH || state == CAN_START_ONE_MONTH || state == NO_ROUTE) {
		return 155;
	}
	// The months' profits stop at the ends of 64 bits: so does their sum.
	if (add_money(finance_history[0][CONVOI_PROFIT], finance_history[1][CONVOI_PROFIT]) < 0) {
		return 131;
	}
	bool const ran = finance_history[0][CONVOI_OPERATIONS] != 0 || finance_history[1][CONVOI_OPERATIONS] != 0;
	if (ran) {
		return has_obsolete ? 147 : 240;
	}
	return 171;  // no running costs for two months: it stood idle
}


void convoi_t::dump_text(cbuffer_t& buf) const
{
	// Appends without clearing the buffer. A missing owner prints as -1 and a missing line as 0.
	buf.printf("\nanz_vehikel = %d\nwait_lock = %d\nbesitzer_n = %d\nakt_speed = %d\nakt_speed_soll = %d\nsp_soll = %d"
	           "\nstate = %d\nstatename = %s\nalte_richtung = %d\njahresgewinn = %" PRId64 "\nname = '%s'\nline_id = '%d'"
	           "\nfpl = '%p'",
	           (int)anz_vehikel, (int)wait_lock, besitzer ? (int)besitzer->get_player_nr() : -1, (int)akt_speed,
	           (int)akt_speed_soll, (int)sp_soll, (int)state, get_state_name(state), (int)alte_richtung, jahresgewinn / 100,
	           get_name(), line.is_bound() ? (int)line.get_id() : 0, (void*)fpl);
}


void convoi_t::dump() const
{
	cbuffer_t buf;
	dump_text(buf);
	program_log->debug("convoi::dump()", "%s", buf.get_str());
}


void convoi_t::open_info_window()
{
	karte_t* const w = welt();
	// Only the active player's own convoy leads to its depot's window; any other case, also a
	// depot that is not found, falls through to the convoy's own window.
	if (in_depot() && besitzer != nullptr && w != nullptr && besitzer == w->get_active_player()) {
		grund_t const* const gr = w->lookup(home_depot);
		if (depot_t* const dep = gr ? dynamic_cast<depot_t*>(gr->get_depot()) : nullptr) {
			dep->zeige_info();
			if (depot_frame_t* const win = dep->get_window()) {
				win->select_convoi(self);
			}
			return;
		}
	}
	sint32 const magic = convoi_info_t::magic_of(self);
	// The number from magic_of identifies the convoy's window, so a second call raises the open
	// one and creates no other.
	if (gui_frame_t* const open = win_find_magic(magic)) {
		win_raise(open, false);
		return;
	}
	gui_frame_t* const info = new convoi_info_t(self);
	// A negative result means that the window was not opened, and the frame is still ours to
	// delete.
	if (win_open(info, WIN_PLAIN, magic) < 0) {
		delete info;
	}
}


void convoi_t::run_change_tool(char const cmd, char const* const text)
{
	cbuffer_t buf;
	format_command(buf, cmd, text);
	run_tool_once(welt(), wkz_change_convoi_t::tool_id, buf.get_str(), besitzer);
}
