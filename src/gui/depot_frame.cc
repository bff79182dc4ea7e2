// The depot window: construction, layout and the refresh from the depot.

#include "depot_frame.h"

#include <algorithm>

#include "../bauer/vehikelbauer.h"
#include "../besch/skin_besch.h"
#include "../besch/skinverwaltung.h"
#include "../besch/vehikel_besch.h"
#include "../besch/ware_besch.h"
#include "../dataobj/schedule.h"
#include "../dataobj/translator.h"
#include "../kolconvoi.h"
#include "../koldepot.h"
#include "../kolgraph16_images.h"
#include "../kolgraph16_text.h"
#include "../kolline.h"
#include "../kollinemgmt.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../vehicle/kolvehikel.h"
#include "../utils/log.h"
#include "components/scrollbar.h"
#include "convoy_item.h"
#include "line_item.h"

// Both switches are static, so the choice is shared by the depot windows; layout copies it into
// the check boxes.
sint32 depot_frame_t::show_all_vehicles = 1;
sint32 depot_frame_t::show_obsolete_vehicles = 0;

namespace {

// These are the texts update_data can put into the counter label. Layout measures their
// translations to find how wide the label column must be.
char const* const counter_keys[] = { "no convois", "1 convoi", "%d convois", "convoi %d of %d" };

typedef gui_scrolled_list_t::const_text_scrollitem_t text_item_t;

} // namespace


// The last convoy of the depot is selected at first. With three convoys icnv is 2; with none it is
// -1, which stands for a new convoy not yet built. The cast to a signed type comes before the
// subtraction, so that an empty depot gives -1.
depot_frame_t::depot_frame_t(depot_t* const dep) :
	gui_frame_t(translator::translate(dep->get_name()), dep->get_besitzer()),
	depot(dep),
	icnv((sint32)dep->convoi_count() - 1),
	lb_convois(nullptr, 240, ALIGN_LEFT),
	new_convoy_text(translator::translate("new convoi")),
	lb_serves_line("Serves Line:", 240, ALIGN_LEFT),
	lb_veh_action("Fahrzeuge:", 240, ALIGN_RIGHT),
	convoi(&convoi_pics),
	pas(&pas_vec),
	electrics(&electrics_vec),
	loks(&loks_vec),
	waggons(&waggons_vec),
	scrolly_pas(&cont_pas),
	scrolly_electrics(&cont_electrics),
	scrolly_loks(&cont_loks),
	scrolly_waggons(&cont_waggons),
	lb_filter("Filter:", 240, ALIGN_RIGHT)
{
	uint32 const max_length = depot->get_max_convoi_length();
	convoi_pics.resize(max_length);
	program_log->message("depot_frame_t::depot_frame_t()", "get_max_convoi_length()=%i", (int)max_length);

	last_selected_line = depot->get_last_selected_line();
	txt_no_schedule = translator::translate("<no schedule set>");
	txt_clear_schedule = translator::translate("<clear schedule>");
	txt_individual_schedule = translator::translate("<individual schedule>");
	txt_new_line = translator::translate("<create new line>");
	txt_promote_to_line = translator::translate("<promote to line>");
	txt_separator = translator::translate("--------------------------------");

	spieler_t* const owner = depot->get_besitzer();
	// A depot may have no owner; the window then falls back to fixed values here and offers no
	// lines.
	int const highlight = owner ? owner->get_player_color1() + 1 : 1;
	sint8 const player_nr = owner ? (sint8)owner->get_player_nr() : 0;

	add_komponente(&lb_convois);
	convoy_selector.set_highlight_color(highlight);
	convoy_selector.add_listener(this);
	add_komponente(&convoy_selector);

	line_button.init(button_t::BT_POSBUTTON, nullptr, koord(0, 0));
	line_button.set_targetpos(koord(0, 0));
	line_button.add_listener(this);
	add_komponente(&line_button);
	add_komponente(&lb_serves_line);
	line_selector.set_highlight_color(highlight);
	line_selector.set_wrapping(false);
	line_selector.set_focusable(true);
	line_selector.add_listener(this);
	add_komponente(&line_selector);
	if (owner) {
		owner->get_line_management().sort_lines_by_name();
	}

	convoi.set_player_nr(player_nr);
	convoi.add_listener(this);
	add_komponente(&convoi);

	for (gui_label_t& label : lb_info) {
		label.set_color(240);
		label.set_align(ALIGN_LEFT);
		add_komponente(&label);
	}
	add_komponente(&cont_convoi_capacity);

	// Eight units for each place of the longest convoy, less one: a maximum of 4 gives a scale of
	// 31.
	length_bar.set_scale((sint32)max_length * 8 - 1);
	length_bar.add_value(&length_values[LEN_FULL], 140);
	length_bar.add_value(&length_values[LEN_PARTLY], 155);
	length_bar.add_value(&length_values[LEN_REDUCED], 131);
	length_bar.add_value(&length_values[LEN_ROOM], 189);
	length_bar.add_value(&length_values[LEN_PREVIEW], 136);
	// Depots for ships and aircraft do not show the length bar, though its values are registered
	// all the same.
	if (depot->get_typ() != ding_t::schiffdepot && depot->get_typ() != ding_t::airdepot) {
		add_komponente(&length_bar);
	}

	bt_start.init(button_t::BT_ROUNDBOX, "Start", koord(0, 0));
	bt_start.set_tooltip_text("Start the selected vehicle(s)");
	bt_schedule.init(button_t::BT_ROUNDBOX, "Fahrplan", koord(0, 0));
	bt_schedule.set_tooltip_text("Give the selected vehicle(s) an individual schedule");
	bt_copy_convoi.init(button_t::BT_ROUNDBOX, "Copy Convoi", koord(0, 0));
	bt_copy_convoi.set_tooltip_text("Copy the selected convoi and its schedule or line");
	bt_sell.init(button_t::BT_ROUNDBOX, "verkaufen", koord(0, 0));
	bt_sell.set_tooltip_text("Sell the selected vehicle(s)");
	for (button_t* const b : { &bt_start, &bt_schedule, &bt_copy_convoi, &bt_sell }) {
		b->add_listener(this);
		add_komponente(b);
	}

	// Each row ties together the entries, the picture list, its container and its scroll pane. The
	// set-up below, the layout and the destructor walk this table, so a new kind of list needs its
	// row here.
	lists[LIST_PAS] = { &pas_vec, &pas, &cont_pas, &scrolly_pas };
	lists[LIST_ELECTRICS] = { &electrics_vec, &electrics, &cont_electrics, &scrolly_electrics };
	lists[LIST_ENGINES] = { &loks_vec, &loks, &cont_loks, &scrolly_loks };
	lists[LIST_WAGONS] = { &waggons_vec, &waggons, &cont_waggons, &scrolly_waggons };
	for (vehicle_list_t& l : lists) {
		l.list->set_player_nr(player_nr);
		l.list->add_listener(this);
		l.container->add_komponente(l.list);
		l.pane->set_size_corner(false);
		l.pane->set_scroll_discrete_y(false);
	}
	tabs.add_listener(this);
	add_komponente(&tabs);
	add_komponente(&div_tabbottom);
	add_komponente(&lb_veh_action);

	bt_veh_action.init(button_t::BT_ROUNDBOX, nullptr, koord(0, 0));
	bt_veh_action.set_tooltip_text("Choose operation executed on clicking stored/new vehicles");
	bt_veh_action.add_listener(this);
	add_komponente(&bt_veh_action);

	bt_show_all.init(button_t::BT_CHECKBOX, "Show all", koord(0, 0));
	bt_show_all.set_button_type(button_t::BT_CHECKBOX);
	bt_show_all.set_tooltip_text("Show also vehicles that do not match for current action.");
	bt_show_all.add_listener(this);
	add_komponente(&bt_show_all);
	bt_obsolete.init(button_t::BT_CHECKBOX, "Show obsolete", koord(0, 0));
	bt_obsolete.set_button_type(button_t::BT_CHECKBOX);
	bt_obsolete.set_tooltip_text("Show also vehicles no longer in production.");
	karte_t* const welt = get_welt();
	// Where the settings forbid buying obsolete vehicles the box is neither shown nor listened to;
	// layout still gives it a position.
	if (welt && welt->get_settings().get_allow_buying_obsolete_vehicles()) {
		bt_obsolete.add_listener(this);
		add_komponente(&bt_obsolete);
	}

	add_komponente(&lb_filter);
	filter_selector.set_highlight_color(highlight);
	filter_selector.add_listener(this);
	add_komponente(&filter_selector);
	add_komponente(&img_bolt);

	click_action = CLICK_APPEND;
	build_vehicle_lists();
	// A size of zero asks layout for its default. The lists are built first, because layout has
	// them compute their height.
	koord const size = layout(koord(0, 0));
	// The base method is called directly, as this class's own would run layout and update_data
	// once more.
	gui_frame_t::set_fenstergroesse(size);
	set_resizemode(RESIZE_BOTH);
	depot->clear_command_pending();
}


// The window owns the picture entries it made with new, both those of the convoy row and those of
// the four lists, and deletes them here.
depot_frame_t::~depot_frame_t()
{
	clear_ptr_vector(convoi_pics);
	for (vehicle_list_t& l : lists) {
		clear_ptr_vector(*l.entries);
	}
	descriptor_entries.clear();
}


karte_t* depot_frame_t::get_welt() const
{
	return depot->get_welt();
}


koord3d depot_frame_t::get_weltpos(bool)
{
	return depot->get_pos();
}


// Whether the view stands at the depot (the gadget shows pressed).
bool depot_frame_t::is_weltpos()
{
	karte_t* const welt = get_welt();
	// The world position alone is not enough: a view scrolled by part of a square has the same
	// position but an offset other than zero.
	return welt && welt->get_x_off() == 0 && welt->get_y_off() == 0
	       && welt->get_world_position() == welt->calc_world_position(depot->get_pos());
}


// Layout may enlarge the wanted size, so the frame gets the size it returns and not the one passed
// in.
void depot_frame_t::set_fenstergroesse(koord const size)
{
	koord const s = layout(size);
	update_data();
	gui_frame_t::set_fenstergroesse(s);
}


// Places all components for the wanted size and returns the size the window really takes. A zero
// in either direction asks for the default there, and a width below the minimum is raised. The
// rows are stacked from the top by y1 to y5, each derived from the one before, so a changed height
// moves everything beneath it.
koord depot_frame_t::layout(koord const size)
{
	sint16 const L = GUI_MARGIN_LEFT, R = GUI_MARGIN_RIGHT, T = GUI_MARGIN_TOP, B = GUI_MARGIN_BOTTOM;
	sint16 const S = GUI_H_SPACE, BW = GUI_BUTTON_WIDTH, BH = GUI_BUTTON_HEIGHT;
	sint16 const LH = (sint16)font_line_height;
	int const rw = base_tile_raster_width;

	// Picture geometry scaled from a 64-pixel raster.
	koord const grid((sint16)(depot->get_x_grid() * rw / 64 + 4), (sint16)(depot->get_y_grid() * rw / 64 + 6));
	koord const placement((sint16)(depot->get_x_placement() * rw / 64 + 2),
	                      (sint16)(depot->get_y_placement() * rw / 64 + 2));
	// Pictures in the convoy row stand closer together than in the lists. With a depot grid of 24
	// and a raster of 64, grid.x is 28 and grid_dx is 12, so the convoy's pictures follow each
	// other every 16 units.
	sint16 const grid_dx = (sint16)(depot->get_x_grid() * rw / 128);
	sint16 const placement_dx = (sint16)(depot->get_x_grid() * rw / 256);

	// Long texts and wide pictures stop at the 16 bits a size holds.
	sint16 c1 = 102;
	for (char const* const key : counter_keys) {
		c1 = std::max(c1, gui_komponente_t::width_within_16_bits(proportional_string_len_width(translator::translate(key), (size_t)-1) + 4));
	}
	int const serves_width = proportional_string_len_width(translator::translate("Serves Line:"), (size_t)-1);
	// The label column must also hold the line button with its text beside it, or the line
	// selector would cover them.
	c1 = std::max(c1, gui_komponente_t::width_within_16_bits(line_button.get_groesse().x + serves_width + 6));

	sint16 const pw = gui_komponente_t::width_within_16_bits((int)depot->get_max_convoi_length() * (grid.x - grid_dx) + 8);
	sint16 const ph = (sint16)(grid.y + 13);
	sint16 const ih = (sint16)(4 * LH + 1);
	sint16 const vh = (sint16)(9 * LH - 1);

	// The window can't be narrower than the longest convoy's row of pictures or than four buttons
	// side by side.
	sint16 const mw = std::max(gui_komponente_t::width_within_16_bits(pw + placement_dx), (sint16)(L + 3 * S + 4 * BW + R));
	sint16 const w0 = std::max(size.x, mw);
	sint16 const w = (sint16)(w0 - L - R);

	sint16 const y1 = (sint16)(T + 14 + LH);
	sint16 const y2 = (sint16)(y1 + ph);
	sint16 const y3 = (sint16)(y2 + ih);
	sint16 const y4 = (sint16)(y3 + BH);

	// Whole rows of vehicle pictures fill what the other parts leave, three by default and at
	// least one. The 43 is the 26 of the tab panel and the 17 below it. With rows 40 high and 100
	// left over, two rows fit and the panel becomes 106 high.
	sint16 const rows = size.y == 0 ? 3 : std::max(1, (size.y - (y4 + vh + B + 43)) / grid.y);
	sint16 const th = (sint16)(rows * grid.y + 26);
	sint16 const default_height = (sint16)(y4 + th + vh + B + 17);
	sint16 const min_height = (sint16)(y4 + grid.y + vh + B + 43);
	set_min_windowsize(koord(mw, min_height));
	koord result = size;
	// A width of zero lands here too, so the two tests for zero have to come afterwards and put in
	// the default values.
	if (size.x < mw) {
		result = koord(mw, std::max(size.y, min_height));
	}
	if (size.x == 0) {
		result.x = w0;
	}
	if (size.y == 0) {
		result.y = default_height;
	}

	right_column_x = (sint16)(w / 2 + L);

	lb_convois.set_pos(koord(L, (sint16)(T + 3)));
	convoy_selector.set_pos(koord((sint16)(c1 + L), T));
	convoy_selector.set_groesse(koord((sint16)(w - c1), BH));
	convoy_selector.set_max_open_size(koord((sint16)(w - c1), (sint16)(13 * LH + 18)));

	line_button.set_pos(koord(L, (sint16)(T + BH + 3)));
	lb_serves_line.set_pos(koord((sint16)(L + line_button.get_groesse().x + 2), (sint16)(T + BH + 3)));
	line_selector.set_pos(koord((sint16)(c1 + L), (sint16)(T + BH)));
	line_selector.set_groesse(koord((sint16)(w - c1), BH));
	line_selector.set_max_open_size(koord((sint16)(w - c1), (sint16)(13 * LH + 18)));

	sint16 const pictures_x = (sint16)((w0 - pw) / 2);
	convoi.set_pos(koord(pictures_x, y1));
	convoi.set_groesse(koord(pw, ph));
	convoi.set_grid(koord((sint16)(grid.x - grid_dx), grid.y));
	convoi.set_placement(koord((sint16)(placement.x - placement_dx), placement.y));
	length_bar.set_pos(koord((sint16)(pictures_x + 5), (sint16)(y1 + grid.y + 5)));
	length_bar.set_groesse(koord((sint16)(pw - 10), 4));

	lb_info[INFO_TILES].set_pos(koord(L, y2));
	cont_convoi_capacity.set_pos(koord(right_column_x, y2));
	cont_convoi_capacity.set_groesse(koord((sint16)(w0 - right_column_x), LH));
	lb_info[INFO_COST].set_pos(koord(L, (sint16)(y2 + LH)));
	lb_info[INFO_VALUE].set_pos(koord(right_column_x, (sint16)(y2 + LH)));
	lb_info[INFO_POWER].set_pos(koord(L, (sint16)(y2 + 2 * LH)));
	lb_info[INFO_WEIGHT].set_pos(koord(right_column_x, (sint16)(y2 + 2 * LH)));
	lb_info[INFO_SPEED].set_pos(koord(L, (sint16)(y2 + 3 * LH)));

	bt_start.set_pos(koord(L, y3));
	// The four buttons are cut from fractions of the full width, so rounding does not add up. For
	// w = 403 they start at 0, 101, 203 and 305 from the margin and end at 97, 199, 301 and 403,
	// with a gap of 4 between them.
	bt_start.set_groesse(koord((sint16)(w / 4 - 3), BH));
	bt_schedule.set_pos(koord((sint16)(L + w / 4 + 1), y3));
	bt_schedule.set_groesse(koord((sint16)(w / 2 - w / 4 - 3), BH));
	bt_copy_convoi.set_pos(koord((sint16)(L + w / 2 + 2), y3));
	bt_copy_convoi.set_groesse(koord((sint16)(3 * w / 4 - w / 2 - 3), BH));
	bt_sell.set_pos(koord((sint16)(L + 3 * w / 4 + 3), y3));
	bt_sell.set_groesse(koord((sint16)(w - 3 * w / 4 - 3), BH));

	tabs.set_pos(koord(0, y4));
	// The panel needs its width already here, as the lists below take theirs from it, less the
	// scroll bar.
	tabs.set_groesse(koord(w0, th));
	for (vehicle_list_t& l : lists) {
		l.list->set_grid(grid);
		l.list->set_placement(placement);
		l.list->set_pos(koord(0, 0));
		// Only the width is given; recalc_size then works out the height, and the container takes
		// over the finished size for scrolling.
		l.list->set_groesse(koord((sint16)(tabs.get_groesse().x - scrollbar_t::bar_thickness), 0));
		l.list->recalc_size();
		l.container->set_groesse(l.list->get_groesse());
		l.pane->set_scroll_amount_y(grid.y);
		l.pane->set_scroll_discrete_y(false);
		l.pane->set_size_corner(false);
	}
	// The pages follow the panel's size.
	tabs.set_groesse(koord(w0, th));

	sint16 const y5 = (sint16)(y4 + th);
	div_tabbottom.init(koord(0, y5), w0);
	lb_veh_action.set_pos(koord((sint16)(L + 3 * w / 4 - 1), (sint16)(y5 + 4)));
	bt_veh_action.set_pos(koord((sint16)(L + 3 * w / 4 + 3), (sint16)(y5 + 2)));
	bt_veh_action.set_groesse(koord((sint16)(w - 3 * w / 4 - 3), BH));

	bt_show_all.set_pos(koord(L, (sint16)(y5 + BH + 3)));
	bt_obsolete.set_pos(koord((sint16)(L + 10 + std::max((sint16)72, bt_show_all.get_groesse().x)), (sint16)(y5 + BH + 3)));
	lb_filter.set_pos(koord((sint16)(L + 3 * w / 4 - 1), (sint16)(y5 + BH + 5)));
	filter_selector.set_pos(koord((sint16)(L + 3 * w / 4 + 3), (sint16)(y5 + BH + 2)));
	filter_selector.set_groesse(koord((sint16)(w - 3 * w / 4 - 3), BH));
	filter_selector.set_max_open_size(koord((sint16)(BW + 60), (sint16)(7 * LH)));

	bt_show_all.pressed = show_all_vehicles != 0;
	bt_obsolete.pressed = show_obsolete_vehicles != 0;
	img_bolt.set_pos(koord((sint16)(result.x - img_bolt.get_groesse().x - 4), 4));
	return result;
}


// An unbound handle stands for the new convoy that has no vehicles yet, so callers have to test
// is_bound before they use it.
convoihandle_t depot_frame_t::selected_convoy() const
{
	return icnv < 0 ? convoihandle_t() : depot->get_convoi((uint32)icnv);
}


// A convoy that is not in this depot, or an unbound handle, leaves icnv at -1 and so selects the
// new convoy.
void depot_frame_t::select_convoi(convoihandle_t const cnv)
{
	icnv = -1;
	sint32 i = 0;
	for (convoihandle_t const c : depot->get_convoy_list()) {
		if (c == cnv) {
			icnv = i;
			break;
		}
		i++;
	}
	build_vehicle_lists();
}


// Rebuilds from the depot what can change while the window is open: the counter, the selectors,
// the convoy's pictures and the colours. Entries are thrown away and made anew, so no pointer to
// an old one may be kept across this call.
void depot_frame_t::update_data()
{
	static char const* const action_keys[] = { "anhaengen", "voranstellen", "verkaufen" };
	bt_veh_action.set_text(action_keys[click_action % 3]);

	uint32 const count = depot->convoi_count();
	txt_convois.clear();
	if (count == 0) {
		txt_convois.append(translator::translate("no convois"));
	}
	else if (icnv < 0) {
		if (count == 1) {
			txt_convois.append(translator::translate("1 convoi"));
		}
		else {
			txt_convois.printf(translator::translate("%d convois"), (int)count);
		}
	}
	else {
		// icnv counts from 0 but is shown from 1: the first of three convoys reads as 1 of 3.
		txt_convois.printf(translator::translate("convoi %d of %d"), (int)icnv + 1, (int)count);
	}
	lb_convois.set_text_pointer(txt_convois);

	convoihandle_t const cnv = selected_convoy();
	convoy_selector.clear_elements();
	convoy_selector.append_element(new text_item_t(new_convoy_text, 240));
	for (convoihandle_t const c : depot->get_convoy_list()) {
		convoy_selector.append_element(new convoy_scrollitem_t(c));
	}
	// Entry 0 is the new convoy, so each convoy of the depot stands one place further down than
	// its index.
	convoy_selector.set_selection(cnv.is_bound() ? icnv + 1 : 0);

	clear_ptr_vector(convoi_pics);
	if (cnv.is_bound() && cnv->get_vehikel_anzahl() > 0) {
		for (uint32 i = 0; i < cnv->get_vehikel_anzahl(); i++) {
			vehikel_besch_t const* const besch = cnv->get_vehikel((uint16)i)->get_besch();
			convoi_pics.append(new image_data_t{ besch->get_name(), besch->get_basis_bild(), 0, MARK_NONE, MARK_NONE });
			// The convoy may hold a vehicle the lists don't offer; it is given an entry here, so
			// that each picture in the row has one for its type.
			if (!descriptor_entries.get(besch)) {
				list_descriptor(besch);
			}
		}
		colour_convoy_pictures();
	}
	colour_list_entries();

	// The line selector: what may be done with the schedule, the line last
	// chosen here, then the owner's lines of this depot's kind.
	schedule_t const* const fpl = cnv.is_bound() ? cnv->get_schedule() : nullptr;
	// A schedule that exists but has no stops is treated like none: there is nothing to clear or
	// to promote.
	bool const own_schedule = fpl && !fpl->empty();
	line_selector.clear_elements();
	if (own_schedule) {
		line_selector.append_element(new text_item_t(cnv->get_line().is_bound() ? txt_clear_schedule : txt_individual_schedule, 240));
	}
	else {
		line_selector.append_element(new text_item_t(txt_no_schedule, 240));
	}
	bool const promote = own_schedule && !cnv->get_line().is_bound();
	line_selector.append_element(new text_item_t(promote ? txt_promote_to_line : txt_new_line, 240));
	// The depot forgets a line that is deleted; a copy kept here would not.
	last_selected_line = depot->get_last_selected_line();
	// This entry is optional, so the lines after the separator have no fixed first index; code
	// that reads the selection has to allow for it.
	if (last_selected_line.is_bound()) {
		line_selector.append_element(new line_scrollitem_t(last_selected_line));
	}
	line_selector.append_element(new text_item_t(txt_separator, 240));
	line_selector.set_selection(0);
	// Stays unbound unless the convoy's line turns up among the owner's lines below. With it
	// unbound, apply_line empties the schedule instead of assigning a line.
	selected_line = linehandle_t();
	if (spieler_t* const owner = depot->get_besitzer()) {
		vector_tpl<linehandle_t> lines;
		owner->get_line_management().fill_line_list(depot->get_line_type(), lines);
		for (linehandle_t const line : lines) {
			line_selector.append_element(new line_scrollitem_t(line));
			if (cnv.is_bound() && line == cnv->get_line()) {
				// The entry just added is the last one, so its index is the count less one. This
				// replaces the selection of entry 0 made above.
				line_selector.set_selection(line_selector.count_elements() - 1);
				selected_line = line;
			}
		}
	}

	filter_selector.clear_elements();
	filter_selector.append_element(new text_item_t(translator::translate("All"), 240));
	filter_selector.append_element(new text_item_t(translator::translate("Relevant"), 240));
	if (karte_t* const welt = get_welt()) {
		// Goods without data still take up an entry, which keeps the positions fixed: the good at
		// index 3 is entry 5, after All and Relevant.
		for (ware_besch_t const* const ware : welt->get_used_goods_list()) {
			// Object data without passengers or mail leaves their places empty.
			filter_selector.append_element(new text_item_t(ware ? translator::translate(ware->get_name()) : "", 240));
		}
	}
	// The depot remembers the choice beyond this window, so it can point past a shorter list; it
	// then falls back to Relevant.
	if (depot->filter_choice >= filter_selector.count_elements()) {
		depot->filter_choice = 1;
	}
	filter_selector.set_selection(depot->filter_choice);
}


// Sends the choice to the convoy as a command instead of changing it here. With a line selected,
// 'l' carries its id; otherwise 'g' carries a schedule emptied of its stops. A selection without a
// convoy does nothing.
void depot_frame_t::apply_line()
{
	convoihandle_t const cnv = selected_convoy();
	if (!cnv.is_bound()) {
		return;
	}
	cbuffer_t buf;
	if (selected_line.is_bound()) {
		buf.printf("%i", (int)selected_line.get_id());
		cnv->run_change_tool('l', buf);
		return;
	}
	// Without vehicles there is no schedule (not even an empty one of a kind)
	// to clear. A convoy without one gets its empty schedule from the command,
	// on every copy alike: made here, it would stand on this copy alone.
	schedule_t const* const own = cnv->get_schedule();
	vehikel_t* const first = cnv->front();
	if (own == nullptr && first == nullptr) {
		return;
	}
	// Work is done on a copy, so the convoy's own schedule stays as it is until the command runs.
	// If it has none, the test above has made sure that there is a first vehicle to create one of
	// the right kind.
	schedule_t* const copy = own ? own->copy() : first->create_schedule();
	// The condition does the work: it removes one entry at a time until none is left. This has to
	// happen before the schedule is written out, or the old stops would be sent.
	while (copy->remove_current_entry()) {
	}
	copy->sprintf_schedule(buf);
	// The buffer holds the schedule as text by now, so the copy is no longer needed for the
	// command.
	delete copy;
	cnv->run_change_tool('g', buf);
}
