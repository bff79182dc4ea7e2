/*
 * Shows one player's convoys as a scrolling list that can be sorted and filtered. Almost
 * everything leads to rebuild_list(): it collects the owner's convoys that pass matches_filter(),
 * sorts them with convoy_before() and ends in resize_by(), which decides whether a scrollbar is
 * needed. Button presses and new filter settings call it directly, while drawing calls it when
 * world_changed() reports a difference. The scrollbar's knob offset is the index of the first
 * visible convoy, and both drawing and clicking count from it.
 */
#include "convoi_frame.h"

#include <algorithm>
#include <cstring>

#include "../bauer/warenbauer.h"
#include "../besch/vehikel_besch.h"
#include "../besch/ware_besch.h"
#include "../dataobj/translator.h"
#include "../kolconvoi.h"
#include "../kolevent.h"
#include "../kolgraph16.h"
#include "../kolline.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../vehicle/kolvehikel.h"
#include "convoi_filter_frame.h"
#include "gui_convoiinfo.h"
#include "kolwin.h"

// Another list window that is already open takes up a change of these two only at its own next
// rebuild.
convoi_frame_t::sort_mode_t convoi_frame_t::sortierung = convoi_frame_t::nach_name;
bool convoi_frame_t::reverse = false;

namespace {

using flag = convoi_filter_frame_t::filter_flag_t;

// Indexed by sort_mode_t, so the order must follow the enumerators: nach_typ is 2 and finds
// "cl_btn_sort_type".
char const* const sort_texts[convoi_frame_t::SORT_MODES] = {
	"cl_btn_sort_name", "cl_btn_sort_income", "cl_btn_sort_type", "cl_btn_sort_id"
};

constexpr sint16 ROW = gui_convoiinfo_t::ROW_HEIGHT;

// The flag a convoy's first vehicle must find set under the type filter; 0 for none.
uint32 type_flag_of(vehikel_t const* v)
{
	switch (v->get_typ()) {
		case ding_t::automobil: return flag::lkws_filter;
		case ding_t::waggon:
			// Trams and trains share one vehicle type and differ only in the waytype of their
			// description. A waggon without a description counts as a train.
			return v->get_besch() && v->get_besch()->get_waytype() == tram_wt ? flag::tram_filter : flag::zuege_filter;
		case ding_t::monorailwaggon: return flag::monorail_filter;
		case ding_t::maglevwaggon: return flag::maglev_filter;
		case ding_t::narrowgaugewaggon: return flag::narrowgauge_filter;
		case ding_t::schiff: return flag::schiffe_filter;
		case ding_t::aircraft: return flag::aircraft_filter;
		default: return 0;
	}
}

// The goods that stand for a vehicle's freight in the goods filter.
ware_besch_t const* filter_goods_of(vehikel_t const* v)
{
	// Goods of category 0 stand for themselves. For other goods the category's representative is
	// used, so that the pointer lookup in the ticked goods can match any goods of that category. A
	// vehicle without a freight type gives null.
	ware_besch_t const* const w = v->get_fracht_typ();
	return w && w->get_catg() != 0 ? warenbauer_t::get_info_by_catg(w->get_catg()) : w;
}

// The sign of a - b, also where the difference does not fit 64 bits.
int compare(sint64 a, sint64 b)
{
	// Subtracting could overflow: with a at the lowest 64-bit value and b at 1, a - b does not
	// fit, while the two comparisons still give -1.
	return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace


convoi_frame_t::convoi_frame_t(spieler_t* const player) :
	gui_frame_t(translator::translate("cl_title"), player),
	owner(player),
	list_scrollbar(scrollbar_t::vertical)
{
	sint16 const step = GUI_BUTTON_WIDTH + GUI_H_SPACE;
	koord const button_size(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT);
	sort_caption.init("cl_txt_sort", koord(GUI_MARGIN_LEFT, 2), 240, ALIGN_LEFT);
	add_komponente(&sort_caption);
	// The text stays empty here, as does that of the order button, because rebuild_list() sets
	// both from the shared sort state.
	sort_mode_button.init(button_t::BT_ROUNDBOX, "", koord(GUI_MARGIN_LEFT, 14), button_size);
	sort_mode_button.add_listener(this);
	add_komponente(&sort_mode_button);
	sort_order_button.init(button_t::BT_ROUNDBOX, "", koord(GUI_MARGIN_LEFT + step, 14), button_size);
	sort_order_button.add_listener(this);
	add_komponente(&sort_order_button);
	filter_caption.init("Filter:", koord(GUI_MARGIN_LEFT + 2 * step, 2), 240, ALIGN_LEFT);
	add_komponente(&filter_caption);
	filter_switch_button.init(button_t::BT_ROUNDBOX, "cl_btn_filter_disable", koord(GUI_MARGIN_LEFT + 2 * step, 14),
	                          button_size);
	filter_switch_button.add_listener(this);
	add_komponente(&filter_switch_button);
	filter_settings_button.init(button_t::BT_ROUNDBOX, "cl_btn_filter_settings",
	                            koord(GUI_MARGIN_LEFT + 3 * step, 14), button_size);
	filter_settings_button.add_listener(this);
	add_komponente(&filter_settings_button);
	list_scrollbar.set_visible(false);

	// Needs the buttons to be initialised, since it sets their texts. The scrollbar it works out
	// still belongs to the old window size.
	rebuild_list();
	set_fenstergroesse(koord(GUI_MARGIN_LEFT + 4 * GUI_BUTTON_WIDTH + 3 * GUI_H_SPACE + GUI_MARGIN_RIGHT,
	                         GUI_TITLEBAR_HEIGHT + 232));
	set_min_windowsize(koord(400, GUI_TITLEBAR_HEIGHT + 112));
	set_resizemode(RESIZE_BOTH);
	// Moves nothing, but works out the scrollbar again for the size set just above.
	resize_by(koord(0, 0));
}


convoi_frame_t::~convoi_frame_t()
{
	// The filter window points at this window: it never outlives it.
	close_filter_window();
}


void convoi_frame_t::close_filter_window()
{
	// The id depends only on the player, so the window found may serve another list of the same
	// player. Hence the test on get_list_window() before closing it.
	auto* const filter = dynamic_cast<convoi_filter_frame_t*>(win_find_magic(filter_magic()));
	if (filter && filter->get_list_window() == this) {
		win_close(filter);
	}
}


sint32 convoi_frame_t::filter_magic() const
{
	// Gives each player one id: player 3 gets 63, and a list without an owner shares 60 with
	// player 0.
	return FILTER_MAGIC + (owner ? owner->get_player_nr() : 0);
}


void convoi_frame_t::take_filter_settings(char const* const name, uint32 const flags,
                                          slist_tpl<ware_besch_t const*> const* const goods)
{
	// Only the pointers are kept, so the name text and the goods list must stay alive for as long
	// as this window filters by them.
	name_filter = name;
	filter_flags = flags;
	goods_filter = goods;
	// While the filter is off the settings just wait here, and switching it on rebuilds the list
	// with them.
	if (filter_active) {
		rebuild_list();
	}
}


// The groups are joined by "and": name, type, special state and goods must each let the convoy
// through. A group whose own flag is clear is skipped. Within the special states and within the
// goods a single hit is enough. The handle must be bound unless the filter is off.
bool convoi_frame_t::matches_filter(convoihandle_t const cnv) const
{
	if (!filter_active) {
		return true;
	}
	if (name_filter && !strstr(cnv->get_name(), name_filter)) {
		return false;
	}
	if (get_filter(flag::typ_filter)) {
		// A convoy without vehicles has no type to match.
		vehikel_t const* const v = cnv->front();
		if (!v) {
			return false;
		}
		uint32 const needed = type_flag_of(v);
		// A vehicle kind without a flag of its own yields 0 and passes the type filter.
		if (needed && !get_filter(needed)) {
			return false;
		}
	}
	if (get_filter(flag::spezial_filter)) {
		convoi_t::states const s = cnv->get_state();
		// Profit is counted in hundredths, so the limit of 99 takes in every convoy that has
		// earned less than one whole unit this year, losses included.
		bool const any = (get_filter(flag::noroute_filter) && s == convoi_t::NO_ROUTE)
		                 || (get_filter(flag::stucked_filter)
		                     && (s == convoi_t::WAITING_FOR_CLEARANCE_TWO_MONTHS || s == convoi_t::CAN_START_TWO_MONTHS))
		                 || (get_filter(flag::indepot_filter) && cnv->in_depot())
		                 || (get_filter(flag::noline_filter) && !cnv->get_line().is_bound())
		                 || (get_filter(flag::nofpl_filter) && cnv->get_schedule() == nullptr)
		                 || (get_filter(flag::noincome_filter) && cnv->get_jahresgewinn() <= 99)
		                 || (get_filter(flag::obsolete_filter) && cnv->has_obsolete_vehicles());
		if (!any) {
			return false;
		}
	}
	// One vehicle with ticked goods suffices. A convoy without vehicles fails here, and so does
	// every convoy while no goods list has been handed over.
	if (get_filter(flag::ware_filter)) {
		for (uint32 i = 0; i < cnv->get_vehikel_anzahl(); i++) {
			ware_besch_t const* const w = filter_goods_of(cnv->get_vehikel((uint16)i));
			if (goods_filter && goods_filter->is_contained(w)) {
				return true;
			}
		}
		return false;
	}
	return true;
}


bool convoi_frame_t::convoy_before(convoihandle_t const a, convoihandle_t const b)
{
	int c = 0;
	switch (sortierung) {
		case nach_gewinn: c = compare(a->get_jahresgewinn(), b->get_jahresgewinn()); break;
		case nach_typ:
			if (a->front() && b->front()) {
				vehikel_t const* const va = a->front();
				vehikel_t const* const vb = b->front();
				// The vehicle kind decides first, then the freight's category index, then the base
				// image; each later key counts only on a tie. No freight type counts as index 0.
				c = (int)va->get_typ() - (int)vb->get_typ();
				if (c == 0) {
					ware_besch_t const* const wa = va->get_fracht_typ();
					ware_besch_t const* const wb = vb->get_fracht_typ();
					c = (wa ? wa->get_catg_index() : 0) - (wb ? wb->get_catg_index() : 0);
				}
				if (c == 0) {
					c = (int)va->get_basis_bild() - (int)vb->get_basis_bild();
				}
			}
			break;
		case nach_id: c = (int)a.get_id() - (int)b.get_id(); break;
		default: c = strcmp(a->get_internal_name(), b->get_internal_name()); break;
	}
	// Reversing tests c > 0 instead of negating c < 0. With a negation two equal convoys would
	// each come before the other, which std::sort does not allow.
	return reverse ? c > 0 : c < 0;
}


bool convoi_frame_t::world_changed() const
{
	karte_t const* const welt = owner ? owner->get_welt() : nullptr;
	// Notices only convoys that come or go. A changed income or name does not reorder an open list
	// until something else rebuilds it.
	return welt
	       && (welt->convoys().get_count() != world_convoy_count
	           || welt->get_convoy_list_changes() != world_convoy_changes);
}


void convoi_frame_t::rebuild_list()
{
	karte_t const* const welt = owner ? owner->get_welt() : nullptr;
	convoy_list.clear();
	if (welt) {
		vector_tpl<convoihandle_t> const& all = welt->convoys();
		// Both numbers must be taken with every rebuild, or world_changed() would stay true and
		// each frame would rebuild the list.
		world_convoy_count = all.get_count();
		world_convoy_changes = welt->get_convoy_list_changes();
		convoy_list.resize(world_convoy_count);
		for (convoihandle_t const cnv : all) {
			// The bound test comes first because the other two reach through the handle.
			if (cnv.is_bound() && cnv->get_besitzer() == owner && matches_filter(cnv)) {
				convoy_list.append(cnv);
			}
		}
	}
	std::sort(convoy_list.begin(), convoy_list.end(), convoy_before);
	// set_sortierung() takes any value, so one out of range shows the name text, matching the
	// default branch of convoy_before().
	sort_mode_button.set_text(sort_texts[sortierung < SORT_MODES ? sortierung : nach_name]);
	sort_order_button.set_text(reverse ? "cl_btn_sort_desc" : "cl_btn_sort_asc");
	resize_by(koord(0, 0));
}


// Decides the scrollbar from the whole rows that fit. A window 248 high leaves 201 below ROWS_TOP,
// which is five rows of 40: five convoys need no bar, a sixth brings it.
void convoi_frame_t::resize_by(koord const delta)
{
	gui_frame_t::resize_by(delta);
	koord const window = get_fenstergroesse();
	sint16 const area_h = (sint16)(window.y - ROWS_TOP);
	sint32 const rows = area_h / ROW;
	sint32 const count = (sint32)convoy_list.get_count();
	list_scrollbar.set_visible(false);
	// The bar is taken out and added afresh on each call; scrollbar_added keeps it from being
	// added or removed twice.
	if (scrollbar_added) {
		remove_komponente(&list_scrollbar);
		scrollbar_added = false;
	}
	list_scrollbar.set_knob_size(rows, count);
	if (count <= rows) {
		// Drawing and clicking add the offset even while the bar is hidden, so a leftover offset
		// would hide the first convoys.
		list_scrollbar.set_knob_offset(0);
		return;
	}
	add_komponente(&list_scrollbar);
	scrollbar_added = true;
	list_scrollbar.set_visible(true);
	sint16 const thickness = scrollbar_t::bar_thickness;
	list_scrollbar.set_pos(koord(window.x - thickness, 30));
	list_scrollbar.set_groesse(koord(thickness, area_h - thickness));
	list_scrollbar.set_scroll_amount(1);
}


bool convoi_frame_t::infowin_event(event_t const* const ev)
{
	// Closing is not finished here: the event still goes on to the base class below.
	if (ev->event_class == EVC_WINDOW && ev->event_code == WIN_CLOSE) {
		close_filter_window();
	}
	else if (ev->event_class == EVC_PRESS && (ev->event_code == MOUSE_WHEEL_UP || ev->event_code == MOUSE_WHEEL_DOWN)) {
		return list_scrollbar.infowin_event(ev);
	}
	else if (ev->event_class == EVC_RELEASE && (ev->event_code == MOUSE_LEFT || ev->event_code == MOUSE_RIGHT)
	         && ev->pos_y >= ROWS_TOP + 1
	         && ev->pos_x < get_fenstergroesse().x - (list_scrollbar.is_visible() ? scrollbar_t::bar_thickness : 1)) {
		// A click at y 130 gives (130 - 47) / 40 = 2, and with the knob at 3 that is convoy 5.
		// Below the last row the index is too large and the base class gets the event.
		uint32 const index = (uint32)((ev->pos_y - ROWS_TOP) / ROW + list_scrollbar.get_knob_offset());
		if (index < convoy_list.get_count()) {
			gui_convoiinfo_t row(convoy_list[index]);
			return row.infowin_event(ev);
		}
	}
	return gui_frame_t::infowin_event(ev);
}


void convoi_frame_t::zeichnen(koord const pos, koord const size)
{
	// Looked up at every draw, so the button also comes up when the filter window is closed by
	// other means.
	filter_settings_button.pressed = win_find_magic(filter_magic()) != nullptr;
	gui_frame_t::zeichnen(pos, size);
	sint16 const r = list_scrollbar.is_visible() ? (sint16)(scrollbar_t::bar_thickness + 4) : (sint16)6;
	clip_dimension const saved = display_get_clip_wh();
	// Cuts off the partly visible last row and keeps the rows clear of the scrollbar.
	display_set_clip_wh(pos.x, pos.y + ROWS_TOP, size.x - r, size.y - 48);
	if (world_changed()) {
		rebuild_list();
	}
	sint16 y = ROWS_TOP;
	for (uint32 i = (uint32)list_scrollbar.get_knob_offset(); i < convoy_list.get_count() && y < size.y + ROWS_TOP;
	     i++, y += ROW) {
		// A dead handle leaves its row blank while y still advances, so the rows below stay where
		// infowin_event() expects them.
		if (convoy_list[i].is_bound()) {
			gui_convoiinfo_t row(convoy_list[i]);
			row.zeichnen(pos + koord(4, y));
		}
	}
	display_set_clip_wh(saved.x, saved.y, saved.w, saved.h);
}


bool convoi_frame_t::action_triggered(gui_action_creator_t* const sender, value_t)
{
	if (sender == &filter_switch_button) {
		filter_active = !filter_active;
		filter_switch_button.set_text(filter_active ? "cl_btn_filter_enable" : "cl_btn_filter_disable");
		rebuild_list();
	}
	else if (sender == &sort_mode_button) {
		// Steps through the modes in a circle: after nach_id, (3 + 1) % 4 leads back to nach_name.
		sortierung = (sort_mode_t)((sortierung + 1) % SORT_MODES);
		rebuild_list();
	}
	else if (sender == &sort_order_button) {
		reverse = !reverse;
		rebuild_list();
	}
	else if (sender == &filter_settings_button) {
		// Works as a toggle: an open filter window is closed, and only when there was none is a
		// new one made, starting with this list's flags.
		if (!win_close_magic(filter_magic())) {
			convoi_filter_frame_t* const filter = new convoi_filter_frame_t(owner, this, filter_flags);
			if (win_open(filter, WIN_PLAIN, filter_magic()) < 0) {
				delete filter;  // not taken
			}
		}
	}
	return true;
}
