/*
 * Lets the player choose which stops the stop list shows. The choices live in static state of
 * halt_list_frame_t; this window stores none of its own, but changes that state, asks the main
 * frame to rebuild its list and reads the state back at the next draw. Plain checkboxes, column
 * buttons and the name field report through action_triggered, whereas the goods checkboxes call
 * ware_item_triggered directly. The constructor creates the components and resize_by gives the two
 * goods columns their final places.
 */
#include "halt_list_filter_frame.h"

#include <algorithm>

#include "../bauer/warenbauer.h"
#include "../besch/ware_besch.h"
#include "../dataobj/translator.h"
#include "../kolevent.h"
#include "halt_list_frame.h"

namespace {

struct filter_box_t
{
	char const* key;
	halt_list_frame_t::filter_flag_t flag;
	koord pos;  // rows 1 and 2 are placed by the layout
};

constexpr sint16 H = GUI_BUTTON_HEIGHT;

// The index is shared with filter_buttons. Entries 1 and 2 must remain the heads of the two goods
// columns, because resize_by picks them by number.
filter_box_t const filter_boxes[halt_list_filter_frame_t::FILTER_BUTTONS] = {
	{ "hlf_chk_name_filter", halt_list_frame_t::name_filter, koord(4, 2) },
	{ "hlf_chk_waren_annahme", halt_list_frame_t::ware_an_filter, koord(0, 2) },
	{ "hlf_chk_waren_abgabe", halt_list_frame_t::ware_ab_filter, koord(0, 2) },
	{ "hlf_chk_type_filter", halt_list_frame_t::typ_filter, koord(4, 2 * H + 4) },
	{ "hlf_chk_frachthof", halt_list_frame_t::frachthof_filter, koord(9, 3 * H + 4) },
	{ "hlf_chk_bushalt", halt_list_frame_t::bushalt_filter, koord(9, 4 * H + 4) },
	{ "hlf_chk_bahnhof", halt_list_frame_t::bahnhof_filter, koord(9, 5 * H + 4) },
	{ "hlf_chk_tramstop", halt_list_frame_t::tramstop_filter, koord(9, 6 * H + 4) },
	{ "hlf_chk_anleger", halt_list_frame_t::anleger_filter, koord(9, 7 * H + 4) },
	{ "hlf_chk_airport", halt_list_frame_t::airport_filter, koord(9, 8 * H + 4) },
	{ "hlf_chk_monorailstop", halt_list_frame_t::monorailstop_filter, koord(9, 9 * H + 4) },
	{ "hlf_chk_maglevstop", halt_list_frame_t::maglevstop_filter, koord(9, 10 * H + 4) },
	{ "hlf_chk_narrowgaugestop", halt_list_frame_t::narrowgaugestop_filter, koord(9, 11 * H + 4) },
	{ "hlf_chk_spezial_filter", halt_list_frame_t::spezial_filter, koord(4, 12 * H + 8) },
	{ "hlf_chk_overflow", halt_list_frame_t::overflow_filter, koord(9, 13 * H + 8) },
	{ "hlf_chk_keine_verb", halt_list_frame_t::keine_verb_filter, koord(9, 14 * H + 8) },
};

} // namespace


// The filter is changed on releasing the left button, and the event still goes on to the button
// afterwards. Whatever the button makes of its pressed state does not matter, as zeichnen sets it
// again.
bool halt_list_filter_frame_t::ware_item_t::infowin_event(event_t const* const ev)
{
	if (ev->event_class == EVC_RELEASE && ev->event_code == MOUSE_LEFT) {
		parent->ware_item_triggered(ware_ab, ware_an);
	}
	return button_t::infowin_event(ev);
}


void halt_list_filter_frame_t::ware_item_t::zeichnen(koord const offset)
{
	// Exactly one of the two goods pointers is set, and it decides which of the two filters the
	// box reflects.
	pressed = ware_ab ? parent->get_ware_filter_ab(ware_ab) : parent->get_ware_filter_an(ware_an);
	button_t::zeichnen(offset);
}


halt_list_filter_frame_t::halt_list_filter_frame_t(spieler_t* const player, halt_list_frame_t* const main) :
	gui_frame_t(translator::translate("hlf_title"), player),
	main_frame(main),
	ab_scroll_pane(&ab_container),
	an_scroll_pane(&an_container)
{
	for (int i = 0; i < FILTER_BUTTONS; i++) {
		filter_box_t const& f = filter_boxes[i];
		button_t& b = filter_buttons[i];
		b.init(button_t::BT_CHECKBOX, f.key, f.pos);
		b.add_listener(this);
		b.text_colour = f.flag < 64 ? 215 : 240;
		add_komponente(&b);
	}
	// The field edits the list frame's own filter text, limited to 30 bytes, so a new text needs
	// no copying back.
	name_filter_input.set_text(halt_list_frame_t::access_name_filter(), 30);
	name_filter_input.set_pos(koord(5, 14));
	name_filter_input.set_groesse(koord(100, 14));
	name_filter_input.add_listener(this);
	add_komponente(&name_filter_input);

	button_t* an_buttons[3] = { &an_all_button, &an_none_button, &an_invert_button };
	make_column(an_container, an_scroll_pane, an_buttons, 125, an_items, false);
	button_t* ab_buttons[3] = { &ab_all_button, &ab_none_button, &ab_invert_button };
	make_column(ab_container, ab_scroll_pane, ab_buttons, 265, ab_items, true);

	set_fenstergroesse(koord(488, 15 * H + 16 + 18));
	set_min_windowsize(koord(395, 15 * H + 16 + 6));
	set_resizemode(RESIZE_BOTH);
	// Needed even without a change of size: it runs this class's layout, which replaces the
	// provisional positions given in make_column.
	resize_by(koord(0, 0));
}


// Fills one column with three buttons and a scrolled checkbox for each kind of goods. The items
// are allocated here, belong to the given list and are freed by the destructor.
void halt_list_filter_frame_t::make_column(gui_container_t& container, gui_scrollpane_t& pane, button_t* buttons[3],
                                           sint16 const x, slist_tpl<ware_item_t*>& items, bool const delivered)
{
	char const* const keys[3] = { "hlf_btn_alle", "hlf_btn_keine", "hlf_btn_invers" };
	for (int i = 0; i < 3; i++) {
		buttons[i]->init(button_t::BT_ROUNDBOX, keys[i], koord(x + 42 * i, 14), koord(41, 14));
		buttons[i]->add_listener(this);
		add_komponente(buttons[i]);
	}
	pane.set_pos(koord(x, 32));
	pane.set_scroll_amount_y(14);
	// Counts the rows really used, apart from the goods index, so that skipped goods leave no gap:
	// if one was skipped before index 3, that item gets row 2 at y 28. It also gives the
	// container's height.
	sint16 k = 0;
	for (uint16 i = 0; i < warenbauer_t::get_waren_anzahl(); i++) {
		ware_besch_t const* const w = warenbauer_t::get_info(i);
		if (!w || w == warenbauer_t::none_goods) {
			continue;
		}
		ware_item_t* const item = new ware_item_t(this, delivered ? w : nullptr, delivered ? nullptr : w);
		item->init(button_t::BT_CHECKBOX, w->get_name(), koord(5, 14 * k));
		container.add_komponente(item);
		items.append(item);
		k++;
	}
	container.set_groesse(koord(100, 14 * k));
	pane.set_groesse(koord(125, 182));
	add_komponente(&pane);
}


halt_list_filter_frame_t::~halt_list_filter_frame_t()
{
	// The main frame is told first, while this window is still whole.
	if (main_frame) {
		main_frame->filter_frame_closed();
	}
	for (slist_tpl<ware_item_t*>* const items : { &ab_items, &an_items }) {
		gui_container_t& container = items == &ab_items ? ab_container : an_container;
		for (ware_item_t* const item : *items) {
			// Taken out of the container before being deleted, so that the container, which
			// outlives this loop, keeps no pointer to a freed item.
			container.remove_komponente(item);
			delete item;
		}
		items->clear();
	}
}


// Splits the width c among three buttons without losing a pixel to rounding: 100 gives shares of
// 33, 33 and 34. Each button is 4 narrower than its share, which leaves the gaps.
void halt_list_filter_frame_t::place_column(button_t& box, button_t* buttons[3], gui_scrollpane_t& pane, sint16 const x,
                                            sint16 const c, sint16 const h)
{
	box.set_pos(koord(x, 2));
	buttons[0]->set_pos(koord(x, 14));
	buttons[0]->set_groesse(koord(c / 3 - 4, 14));
	buttons[1]->set_pos(koord(x + c / 3, 14));
	buttons[1]->set_groesse(koord((c + 1) / 3 - 4, 14));
	buttons[2]->set_pos(koord(x + c / 3 + (c + 1) / 3, 14));
	buttons[2]->set_groesse(koord((c + 2) / 3 - 4, 14));
	pane.set_pos(koord(x, 2 * 14 + 4));
	pane.set_groesse(koord(c, h));
}


void halt_list_filter_frame_t::resize_by(koord const delta)
{
	// The base class has to apply the change first, since the widths below are worked out from the
	// resulting window size.
	gui_frame_t::resize_by(delta);
	sint16 const w = get_fenstergroesse().x;
	sint16 const client_h = (sint16)(get_fenstergroesse().y - GUI_TITLEBAR_HEIGHT);
	// At a width of 488 the columns are 158, 159 and 159 wide. The second starts at 158, and the
	// third is set against the right edge at 329.
	sint16 const c1 = (sint16)(w / 3 - 4), c2 = (sint16)((w + 1) / 3 - 4), c3 = (sint16)((w + 2) / 3 - 4);
	sint16 const x2 = c1, x3 = (sint16)(w - c3);
	sint16 const list_h = (sint16)(client_h - 2 * 14 - 6);
	name_filter_input.set_groesse(koord(std::min<sint16>((sint16)(c1 - 18), 142), 14));
	button_t* an_buttons[3] = { &an_all_button, &an_none_button, &an_invert_button };
	place_column(filter_buttons[1], an_buttons, an_scroll_pane, x2, c2, list_h);
	button_t* ab_buttons[3] = { &ab_all_button, &ab_none_button, &ab_invert_button };
	place_column(filter_buttons[2], ab_buttons, ab_scroll_pane, x3, c3, list_h);
}


void halt_list_filter_frame_t::zeichnen(koord const pos, koord const size)
{
	// Read anew at each draw, so a click only has to change the filter, and changes made elsewhere
	// show as well.
	for (int i = 0; i < FILTER_BUTTONS; i++) {
		filter_buttons[i].pressed = halt_list_frame_t::get_filter(filter_boxes[i].flag);
	}
	gui_frame_t::zeichnen(pos, size);
}


bool halt_list_filter_frame_t::get_ware_filter_ab(ware_besch_t const* const w) const
{
	return halt_list_frame_t::get_ware_filter_ab(w);
}


bool halt_list_filter_frame_t::get_ware_filter_an(ware_besch_t const* const w) const
{
	return halt_list_frame_t::get_ware_filter_an(w);
}


// An item passes its goods in one argument and null in the other, so one filter changes per click.
// The value -1 is also what the invert buttons use.
void halt_list_filter_frame_t::ware_item_triggered(ware_besch_t const* const ab, ware_besch_t const* const an)
{
	if (ab) {
		halt_list_frame_t::set_ware_filter_ab(ab, -1);
	}
	if (an) {
		halt_list_frame_t::set_ware_filter_an(an, -1);
	}
	main_frame->rebuild_list();
}


bool halt_list_filter_frame_t::action_triggered(gui_action_creator_t* const sender, value_t)
{
	for (int i = 0; i < FILTER_BUTTONS; i++) {
		if (sender == &filter_buttons[i]) {
			halt_list_frame_t::filter_flag_t const f = filter_boxes[i].flag;
			halt_list_frame_t::set_filter(f, !halt_list_frame_t::get_filter(f));
			main_frame->rebuild_list();
			return true;
		}
	}
	struct
	{
		button_t const* button;
		bool delivered;
		int mode;
	} const column_buttons[] = {
		{ &ab_all_button, true, 1 },  { &ab_none_button, true, 0 },  { &ab_invert_button, true, -1 },
		{ &an_all_button, false, 1 }, { &an_none_button, false, 0 }, { &an_invert_button, false, -1 },
	};
	// Mode 1 selects all goods of the column, 0 selects none and -1 inverts the selection.
	for (auto const& c : column_buttons) {
		if (sender == c.button) {
			if (c.delivered) {
				halt_list_frame_t::set_alle_ware_filter_ab(c.mode);
			}
			else {
				halt_list_frame_t::set_alle_ware_filter_an(c.mode);
			}
			main_frame->rebuild_list();
			return true;
		}
	}
	// The typed text is already in the list frame's filter, so rebuilding the list is all that
	// remains.
	if (sender == &name_filter_input) {
		main_frame->rebuild_list();
		return true;
	}
	return false;
}
