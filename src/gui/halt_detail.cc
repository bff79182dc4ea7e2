/*
 * Builds the detail window of a stop as one long text with buttons and labels laid over it.
 * build_content() runs the four write functions in order; each appends rows to the text and hands
 * on y, the pixel position of the next row, so that the buttons land beside their rows. zeichnen()
 * compares the stop's state with what was last built and builds again when it differs. A button
 * carries a coordinate as its target, which action_triggered() reads as a map square, a line or a
 * convoy. rdwr() stores the stop by position and opens a fresh window for it on loading.
 */
#include "halt_detail.h"

#include <cstdint>
#include <cstring>

#include "../bauer/warenbauer.h"
#include "../besch/ware_besch.h"
#include "../boden/grund.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/translator.h"
#include "../kolconvoi.h"
#include "../kolfab.h"
#include "../kolgraph16.h"
#include "../kolhalt.h"
#include "../kolline.h"
#include "../kollinemgmt.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../tpl/vector_tpl.h"
#include "components/scrollbar.h"
#include "kolwin.h"

namespace {

// Position-button targets that are no map square.
enum : sint16 { TARGET_LINE = -1, TARGET_CONVOY = -2 };

sint16 scrollbar_thickness()
{
	scrollbar_t const probe(scrollbar_t::vertical);  // takes the thickness from the skin
	return scrollbar_t::bar_thickness;
}

// The text a name label keeps; labels only point to their text.
char* copy_of(char const* text)
{
	size_t const n = strlen(text) + 1;
	char* const copy = new char[n];
	memcpy(copy, text, n);
	return copy;
}

// The text area ends at its last whole row within 16 bits of height; rows
// past it get no buttons or labels.
bool row_shown(sint32 const y)
{
	return gui_komponente_t::row_fits(y - GUI_MARGIN_TOP, font_line_height);
}

} // namespace


halt_detail_t::halt_detail_t(halthandle_t const halt) :
	gui_frame_t("", halt->get_besitzer()),
	stop(halt),
	details_area(&details_text),
	details_pane(&details_container)
{
	update_title();
	// The text area is added once, outside build_content(), and so stays in the container when
	// clear_content() removes the buttons and labels.
	details_container.add_komponente(&details_area);
	build_content();
	details_area.set_pos(koord(GUI_MARGIN_LEFT, GUI_MARGIN_TOP));
	details_pane.set_pos(koord(0, 0));
	details_pane.set_show_scroll_x(true);
	add_komponente(&details_pane);
	sint16 const s = scrollbar_thickness();
	sint16 const width = 3 * GUI_H_SPACE + 4 * GUI_BUTTON_WIDTH + GUI_MARGIN_LEFT + GUI_MARGIN_RIGHT;
	set_fenstergroesse(koord(width, 22 * font_line_height + 22 + s));
	set_min_windowsize(koord(width, 3 * font_line_height + 22 + s));
	set_resizemode(RESIZE_BOTH);
	resize_by(koord(0, 0));
	seen_player = nullptr;  // the first drawing builds once more
}


// A placeholder for loading: no stop is bound, so drawing and button actions skip everything that
// needs one until rdwr() has read the record and opened the real window.
halt_detail_t::halt_detail_t(karte_t*) :
	gui_frame_t("", nullptr),
	details_area(&details_text),
	details_pane(&details_container)
{
}


halt_detail_t::~halt_detail_t()
{
	clear_content();
}


void halt_detail_t::clear_content()
{
	for (slist_tpl<button_t*>* const list : { &place_buttons, &line_buttons, &convoy_buttons }) {
		for (button_t* const b : *list) {
			// The container holds plain pointers, so each component leaves it before it is
			// deleted.
			details_container.remove_komponente(b);
			delete b;
		}
		list->clear();
	}
	for (slist_tpl<gui_label_t*>* const list : { &line_labels, &convoy_labels }) {
		for (gui_label_t* const l : *list) {
			details_container.remove_komponente(l);
			delete l;
		}
		list->clear();
	}
	// The names are freed after the labels, which point into them.
	for (char* const name : label_names) {
		delete[] name;
	}
	label_names.clear();
	details_text.clear();
}


// Makes a button whose target comes back to action_triggered() on a click. It returns null for a
// row beyond the text area's range; the test comes before y is narrowed to 16 bits.
button_t* halt_detail_t::add_place_button(slist_tpl<button_t*>& list, koord const target, sint32 const y)
{
	if (!row_shown(y)) {
		return nullptr;
	}
	button_t* const b = new button_t();
	b->init(button_t::BT_POSBUTTON, nullptr, koord(GUI_MARGIN_LEFT, (sint16)y));
	b->set_targetpos(target);
	b->add_listener(this);
	list.append(b);
	details_container.add_komponente(b);
	return b;
}


// The label shows a private copy of the name, so it does not depend on the line or convoy living
// on. label_names owns the copy until clear_content() frees it; a null name becomes an empty text.
gui_label_t* halt_detail_t::add_name_label(slist_tpl<gui_label_t*>& list, char const* const name,
                                           spieler_t const* const owner, sint32 const y)
{
	if (!row_shown(y)) {
		return nullptr;
	}
	char* const copy = copy_of(name ? name : "");
	label_names.append(copy);
	gui_label_t* const l = new gui_label_t(nullptr, owner ? owner->get_player_color1() : 240, ALIGN_LEFT);
	l->set_text_pointer(copy);
	l->set_pos(koord(GUI_MARGIN_LEFT + 14 + GUI_H_SPACE, (sint16)y));
	list.append(l);
	details_container.add_komponente(l);
	return l;
}


void halt_detail_t::build_content()
{
	// Leaving before clear_content() keeps the last content on display when the stop is gone.
	if (!stop.is_bound()) {
		return;
	}
	clear_content();
	sint32 y = font_line_height;
	y = write_factories(y);
	y = write_lines(y);
	y = write_convoys(y);
	write_connections(y);
	// The text is complete only now, so the area is measured here, and the container takes its
	// size for the pane to scroll over.
	details_area.recalc_size();
	details_container.set_groesse(details_area.get_groesse());
	// These record what was built, for needs_rebuild() to compare with. The active player is
	// recorded by zeichnen() instead.
	seen_reconnect_counter = haltestelle_t::get_reconnect_counter();
	seen_line_count = stop->get_serving_lines().get_count();
	seen_convoy_count = stop->get_serving_convoys().get_count();
}


sint32 halt_detail_t::write_factories(sint32 y)
{
	sint32 const lh = font_line_height;
	details_text.append(translator::translate("Fabrikanschluss"));
	details_text.append("\n");
	y += GUI_MARGIN_TOP;
	vector_tpl<ware_besch_t const*> accepted;
	slist_tpl<fabrik_t*> const& factories = stop->get_fab_list();
	if (factories.empty()) {
		details_text.append(" ");
		details_text.append(translator::translate("keine"));
		details_text.append("\n");
		y += lh;
	}
	for (fabrik_t* const fab : factories) {
		koord3d const p = fab->get_pos();
		add_place_button(place_buttons, p.get_2d(), y);
		// The leading spaces keep the name clear of the button, which starts at the same left edge
		// as the text.
		details_text.printf("   %s (%d, %d)\n", translator::translate(fab->get_name()), p.x, p.y);
		y += lh;
		for (ware_production_t const& in : fab->get_eingang()) {
			// Several factories may take the same goods; each type is kept once.
			accepted.append_unique(in.get_typ());
		}
	}

	details_text.append("\n");
	y += lh;
	details_text.append(translator::translate("Angenommene Waren"));
	details_text.append("\n");
	y += lh;
	// A stop not enabled for goods lists none, whatever its factories take.
	if (accepted.empty() || !stop->get_ware_enabled()) {
		details_text.append(" ");
		details_text.append(translator::translate("keine"));
		details_text.append("\n");
		return y + lh;
	}
	// Going through the goods table gives its order rather than the order in which the factories
	// were met.
	for (uint16 i = 0; i < warenbauer_t::get_waren_anzahl(); i++) {
		ware_besch_t const* const g = warenbauer_t::get_info(i);
		if (g && accepted.is_contained(g)) {
			details_text.append(" - ");
			details_text.append(translator::translate(g->get_name()));
			details_text.append("\n");
			y += lh;
		}
	}
	return y;
}


sint32 halt_detail_t::write_lines(sint32 y)
{
	sint32 const lh = font_line_height;
	details_text.append("\n");
	y += lh;
	details_text.append(translator::translate("Lines serving this stop"));
	details_text.append("\n");
	y += lh;
	vector_tpl<linehandle_t> const& lines = stop->get_serving_lines();
	if (lines.empty()) {
		details_text.append(" ");
		details_text.append(translator::translate("keine"));
		details_text.append("\n");
		return y + lh;
	}
	spieler_t const* const active = welt_of_stop() ? welt_of_stop()->get_active_player() : nullptr;
	for (uint32 j = 0; j < lines.get_count(); j++) {
		linehandle_t const line = lines[j];
		// A dead handle still takes up an empty row, so the text and y stay in step.
		if (!line.is_bound()) {
			details_text.append("\n");
			y += lh;
			continue;
		}
		// Only lines of the active player get a button, which is why a change of player calls for
		// a rebuild. The target holds the list index: the third line becomes (-1, 2).
		if (line->get_besitzer() == active) {
			add_place_button(line_buttons, koord(TARGET_LINE, (sint16)j), y);
		}
		add_name_label(line_labels, line->get_name(), line->get_besitzer(), y);
		details_text.append("\n");
		y += lh;
	}
	return y;
}


sint32 halt_detail_t::write_convoys(sint32 y)
{
	sint32 const lh = font_line_height;
	details_text.append("\n");
	y += lh;
	details_text.append(translator::translate("Lineless convoys serving this stop"));
	details_text.append("\n");
	y += lh;
	vector_tpl<convoihandle_t> const& convoys = stop->get_serving_convoys();
	if (convoys.empty()) {
		details_text.append(" ");
		details_text.append(translator::translate("keine"));
		details_text.append("\n");
		return y + lh;
	}
	for (uint32 k = 0; k < convoys.get_count(); k++) {
		convoihandle_t const cnv = convoys[k];
		if (cnv.is_bound()) {
			// Unlike lines, convoys get a button whoever owns them. The second convoy in the list
			// becomes (-2, 1).
			add_place_button(convoy_buttons, koord(TARGET_CONVOY, (sint16)k), y);
			add_name_label(convoy_labels, cnv->get_name(), cnv->get_besitzer(), y);
		}
		details_text.append("\n");
		y += lh;
	}
	return y;
}


sint32 halt_detail_t::write_connections(sint32 y)
{
	sint32 const lh = font_line_height;
	details_text.append("\n");
	y += lh;
	details_text.append(translator::translate("Direkt erreichbare Haltestellen"));
	details_text.append("\n");
	y += lh;
	bool any = false;
	for (uint8 c = 0; c < warenbauer_t::get_max_catg_index(); c++) {
		vector_tpl<haltestelle_t::connection_t> const& connections = stop->get_connections(c);
		if (connections.empty()) {
			continue;
		}
		any = true;
		details_text.append("\n");
		y += lh;
		// One member stands for the whole category and supplies the heading; in category 0 the
		// goods' own name is used.
		ware_besch_t const* const first = warenbauer_t::get_info_by_catg_index(c);
		char const* const name = first->get_catg() != 0 ? first->get_catg_name() : first->get_name();
		details_text.printf(" \xB7%s:\n", translator::translate(name));
		y += lh;
		for (haltestelle_t::connection_t const& conn : connections) {
			if (conn.halt.is_bound()) {
				details_text.printf("   %s <%u>", conn.halt->get_name(), (unsigned)conn.weight);
				// The target is a real map square here, so a click moves the view to the other
				// stop.
				add_place_button(place_buttons, conn.halt->get_first_tile_pos(), y);
			}
			details_text.append("\n");
			y += lh;
		}
	}
	if (!any) {
		// Nothing is placed below this row, so y is not advanced for it.
		details_text.printf(" %s\n", translator::translate("keine"));
	}
	return y;
}


karte_t* halt_detail_t::welt_of_stop()
{
	return haltestelle_t::get_welt();
}


// Cheap enough to run with every frame. The stop must be bound, which zeichnen() tests first. The
// two counts notice lines and convoys that join or leave; the player decides which line buttons
// exist.
bool halt_detail_t::needs_rebuild() const
{
	karte_t const* const welt = haltestelle_t::get_welt();
	return haltestelle_t::get_reconnect_counter() != seen_reconnect_counter
	       || (welt && welt->get_active_player() != seen_player)
	       || stop->get_serving_lines().get_count() != seen_line_count
	       || stop->get_serving_convoys().get_count() != seen_convoy_count;
}


void halt_detail_t::update_title()
{
	if (!stop.is_bound()) {
		return;
	}
	title_text.clear();
	title_text.append(stop->get_name());
	// The frame keeps just the pointer, so the text has to live in a member of the window.
	set_name(title_text.get_str());
	set_dirty();
}


void halt_detail_t::set_fenstergroesse(koord const size)
{
	gui_frame_t::set_fenstergroesse(size);
	// The pane's size is taken from the frame after the base class has applied the minimum, not
	// from the size asked for.
	details_pane.set_groesse(get_client_windowsize() - details_pane.get_pos());
}


void halt_detail_t::zeichnen(koord const pos, koord const size)
{
	if (stop.is_bound() && strcmp(get_name(), stop->get_name()) != 0) {
		update_title();
	}
	// The content is replaced before the base class draws, so that no component is deleted while
	// the container is drawing.
	if (stop.is_bound() && needs_rebuild()) {
		build_content();
		karte_t const* const welt = haltestelle_t::get_welt();
		seen_player = welt ? welt->get_active_player() : nullptr;
	}
	gui_frame_t::zeichnen(pos, size);
}


bool halt_detail_t::action_triggered(gui_action_creator_t*, value_t const value)
{
	// The pointer values 0 and 1 carry no coordinate and must not be followed.
	if (value.pointer == nullptr || reinterpret_cast<uintptr_t>(value.pointer) == 1 || !stop.is_bound()) {
		return true;
	}
	koord const target = *static_cast<koord const*>(value.pointer);
	karte_t* const welt = haltestelle_t::get_welt();
	if (!welt) {
		return true;
	}
	if (target.x >= 0) {
		// The target has no height of its own, so the square's highest corner supplies it.
		koord3d const p(target, welt->highest_corner_hgt(target));
		welt->set_world_position_3d(p);
	}
	else if (target.x == TARGET_LINE) {
		vector_tpl<linehandle_t> const& lines = stop->get_serving_lines();
		// The index dates from the last build and the list may have changed since, so range,
		// handle and owner are all tested again before use.
		if (target.y >= 0 && (uint32)target.y < lines.get_count() && lines[(uint32)target.y].is_bound()
		    && lines[(uint32)target.y]->get_besitzer() == welt->get_active_player()) {
			spieler_t* const owner = lines[(uint32)target.y]->get_besitzer();
			owner->get_line_management().show_line_in_window(owner, lines[(uint32)target.y]);
			welt->set_dirty();
		}
	}
	else if (target.x == TARGET_CONVOY) {
		vector_tpl<convoihandle_t> const& convoys = stop->get_serving_convoys();
		if (target.y >= 0 && (uint32)target.y < convoys.get_count() && convoys[(uint32)target.y].is_bound()) {
			convoys[(uint32)target.y]->open_info_window();
		}
	}
	return true;
}


void halt_detail_t::rdwr(loadsave_t* const file)
{
	// Saving and loading share the calls below, so their order is the layout of the record. On
	// loading, the values read replace those set here.
	koord3d stop_pos = stop.is_bound() ? stop->get_first_tile_pos3d() : koord3d::invalid;
	koord size = get_fenstergroesse();
	sint32 scroll_x = details_pane.get_scroll_offset_x();
	sint32 scroll_y = details_pane.get_scroll_offset_y();
	stop_pos.rdwr(file);
	size.rdwr(file);
	file->rdwr_i32(scroll_x);
	file->rdwr_i32(scroll_y);
	if (file->is_saving()) {
		return;
	}
	if (file->is_error()) {
		win_close(this);  // a record cut short restores nothing, not even this placeholder
		return;
	}
	karte_t* const welt = haltestelle_t::get_welt();
	// The stop is found again through the ground at the stored position. If there is no world,
	// ground or stop there, no new window opens and the placeholder just closes.
	grund_t const* const gr = welt ? welt->lookup(stop_pos) : nullptr;
	halthandle_t const halt = gr ? gr->get_halt() : halthandle_t();
	if (halt.is_bound()) {
		// The new window takes over the placeholder's place on the screen, which has to be read
		// while the placeholder is still open.
		koord const at = win_pos_of(this);
		halt_detail_t* const w = new halt_detail_t(halt);
		// A negative result means the window was not opened, so it is deleted here.
		if (win_open_at(at.x, at.y, w, WIN_PLAIN, haltestelle_t::magic_halt_detail + halt.get_id()) < 0) {
			delete w;
		}
		else {
			// The size comes first, since it also sizes the pane in which the scroll offsets are
			// then restored.
			w->set_fenstergroesse(size);
			w->details_pane.set_scroll_offsets(scroll_x, scroll_y);
		}
	}
	// Nothing may touch this window after it is closed.
	win_close(this);
}
