/*
 * Shows one factory and follows it while it changes: zeichnen() fetches the texts anew at every
 * drawing and rebuilds the connection buttons when their text changes size. A window starts either
 * from a factory, or empty from the world alone, in which case rdwr() reads its record, looks the
 * factory up by position and binds to it. Until then, and after forget_factory(), there is no
 * factory, so the methods test for it before use. A typed name does not go into the factory
 * directly but out through the rename tool, and update_info() brings the factory's name back into
 * the title and the field.
 */
#include "fabrik_info.h"

#include <cstring>

#include "../besch/fabrik_besch.h"
#include "../besch/skin_besch.h"
#include "../besch/skinverwaltung.h"
#include "../boden/grund.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/translator.h"
#include "../dings/gebaeude.h"
#include "../kolcity.h"
#include "../kolfab.h"
#include "../kolgraph16_draw.h"
#include "../kolgraph16_images.h"
#include "../kolgraph16_prims.h"
#include "../kolgraph16_text.h"
#include "../kolmenu.h"
#include "../kolwerkz.h"
#include "../kolworld.h"
#include "../utils/cbuffer.h"
#include "../utils/kolstring.h"
#include "../utils/log.h"
#include "help_frame.h"
#include "kolwin.h"

namespace {

gebaeude_t const* building_at(karte_t const* welt, koord k)
{
	grund_t const* const gr = welt->lookup_kartenboden(k);
	return gr ? gr->find<gebaeude_t>() : nullptr;
}

// The factory type's details text, or null when it is not translated.
char const* details_text(fabrik_t const* fab)
{
	char key[256];
	snprintf(key, sizeof(key), "factory_%s_details", fab->get_besch()->get_name());
	char const* const text = translator::translate(key);
	// An untranslated key comes back as it is, beginning with "factory_".
	return text && *text && text[0] != 'f' ? text : nullptr;
}

int image_width(uint16 n)
{
	int x, y, w, h;
	display_get_base_image_offset(n, x, y, w, h);
	return w;
}

} // namespace


// A tile raster of 128 gives 128 x 112; at 64 and below the view stays at 64 x 56.
koord fabrik_info_t::view_size()
{
	sint16 const r = base_tile_raster_width;
	return koord(r > 64 ? r : 64, (sint16)(r * 7 / 8 > 56 ? r * 7 / 8 : 56));
}


sint16 fabrik_info_t::min_width()
{
	int const vw = view_size().x;
	int const beside = vw > (int)GUI_BUTTON_WIDTH ? vw : (int)GUI_BUTTON_WIDTH;
	return (sint16)(3 * (GUI_BUTTON_WIDTH + GUI_H_SPACE) + GUI_MARGIN_LEFT + beside + GUI_MARGIN_RIGHT);
}


// The order matters: content_top() reads the height of the production text, update_info() lays the
// panel out by the measured connection text, and set_fenstergroesse() sizes the scroll pane from
// its position.
fabrik_info_t::fabrik_info_t(fabrik_t* const fab, gebaeude_t const* const building) :
	gui_frame_t("", fab->get_besitzer()),
	factory(fab),
	welt(fab->get_welt()),
	chart(fab),
	view(building, view_size()),
	scroll(&connection_panel),
	production_area(&production_text),
	connection_area(&connection_text)
{
	display_copy_fitting(name_buffer, sizeof(name_buffer), fab->get_name());
	set_name(name_buffer);

	name_input.set_pos(koord(10, 10));
	name_input.set_text(name_buffer, sizeof(name_buffer));
	name_input.add_listener(this);
	add_komponente(&name_input);
	add_komponente(&view);

	production_area.set_pos(koord(10, GUI_MARGIN_TOP + GUI_BUTTON_HEIGHT + GUI_V_SPACE));
	factory->production_info_text(production_text);
	production_area.recalc_size();
	add_komponente(&production_area);

	sint16 const y0 = content_top();
	chart.set_pos(koord(0, (sint16)(y0 - 5)));
	// Four columns of 92 with gaps of 4: this button stands in the third at x 202, the details
	// button in the fourth at 298.
	chart_button.init(button_t::BT_ROUNDBOX | button_t::BT_STATE, "Chart", koord(2 * (92 + 4) + 10, y0),
	                  koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	chart_button.set_tooltip_text("Show/hide statistics");
	chart_button.add_listener(this);
	add_komponente(&chart_button);
	setup_details(y0);

	fill_texts();
	connection_area.recalc_size();
	update_info();

	scroll.set_pos(koord(0, (sint16)(y0 + GUI_BUTTON_HEIGHT + GUI_V_SPACE + 6)));
	scroll.set_bottom_margin(true);
	add_komponente(&scroll);

	int const L = font_line_height;
	set_min_windowsize(koord(min_width(), (sint16)(scroll.get_pos().y + GUI_TITLEBAR_HEIGHT + 5 * L + GUI_MARGIN_BOTTOM)));
	// High enough for the whole panel, but no higher than the screen leaves beside the toolbar and
	// a title bar.
	int const wanted = GUI_TITLEBAR_HEIGHT + scroll.get_pos().y + connection_panel.get_groesse().y + 10;
	int const room = display_get_height() - toolbar_icon_size.y - GUI_TITLEBAR_HEIGHT;
	set_fenstergroesse(koord(3 * 4 + 4 * 92 + 10 + 10, (sint16)(wanted < room ? wanted : room)));
	set_resizemode(RESIZE_BOTH);
	resize_by(koord(0, 0));
}


// Puts the components in place for a window that rdwr() will fill. The owner and several positions
// are provisional: bind() sets the factory's owner, and rdwr() places the view, the chart button
// and the scroll pane.
fabrik_info_t::fabrik_info_t(karte_t* const w) :
	gui_frame_t("", w->get_spieler(1)),
	welt(w),
	chart(nullptr),
	view(w, view_size()),
	scroll(&connection_panel),
	production_area(&production_text),
	connection_area(&connection_text)
{
	name_buffer[0] = 0;
	set_name(name_buffer);
	name_input.set_pos(koord(10, 10));
	name_input.set_text(name_buffer, sizeof(name_buffer));
	name_input.add_listener(this);
	production_area.set_pos(koord(10, 28));
	chart_button.init(button_t::BT_ROUNDBOX | button_t::BT_STATE, "Chart", koord(2 * (92 + 4) + 10, 0),
	                  koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	chart_button.set_tooltip_text("Show/hide statistics");
	chart_button.add_listener(this);
	scroll.set_bottom_margin(true);
	add_komponente(&name_input);
	add_komponente(&view);
	add_komponente(&production_area);
	add_komponente(&chart_button);
	add_komponente(&scroll);
	set_min_windowsize(koord(min_width(), (sint16)(0 + 16 + 5 * font_line_height + 10)));
	set_resizemode(RESIZE_BOTH);
}


fabrik_info_t::~fabrik_info_t()
{
	// A name typed but not confirmed is committed as the window goes.
	rename_factory();
	// The details text is kept under this window's address, which a later
	// window may be given: it would raise this text as its own.
	win_close_magic(win_magic_of(this));
	name_buffer[0] = 0;
	// The panel still refers to the buttons, so it lets go of them before their arrays are freed.
	connection_panel.remove_all_komponenten();
	delete[] consumer_buttons;
	delete[] supplier_buttons;
	delete[] city_buttons;
}


// Window, chart and panel each hold the factory and must drop it together. The window may stay
// open after this: zeichnen() stops after the frame, and the position buttons do nothing.
void fabrik_info_t::forget_factory()
{
	factory = nullptr;
	chart.forget_factory();
	connection_panel.set_factory(nullptr);
}


// The first row under the view and the production text, whichever reaches lower. The view starts
// at 28, and the 8 added to its height is the status bar that zeichnen() draws beneath it.
sint16 fabrik_info_t::content_top() const
{
	sint16 const beside = (sint16)(view.get_groesse().y + GUI_V_SPACE + 8);
	sint16 const text = production_area.get_groesse().y;
	return (sint16)(28 + (text > beside ? text : beside));
}


// Runs again in rdwr() once the restored factory is known. The position is set at each run, but
// details_shown keeps the button from being added a second time. A type without a details text
// gets no button.
void fabrik_info_t::setup_details(sint16 const y0)
{
	if (!factory || !details_text(factory)) {
		return;
	}
	details_button.init(button_t::BT_ROUNDBOX, "Details", koord(3 * (92 + 4) + 10, y0),
	                    koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	if (!details_shown) {
		details_button.add_listener(this);
		add_komponente(&details_button);
	}
	details_shown = true;
}


void fabrik_info_t::fill_texts()
{
	if (!factory) {
		return;
	}
	factory->production_info_text(production_text);
	factory->connection_info_text(connection_text);
}


// Overwrites the name field, and with it anything being typed there; a change of connections alone
// goes to rebuild_panel().
void fabrik_info_t::update_info()
{
	if (!factory) {
		return;
	}
	display_copy_fitting(name_buffer, sizeof(name_buffer), factory->get_name());
	set_name(name_buffer);
	name_input.set_text(name_buffer, sizeof(name_buffer));
	rebuild_panel();
}


// Lays the position buttons beside the lines of the connection text. The text must have been
// filled and measured before, since the panel takes its height from it.
void fabrik_info_t::rebuild_panel()
{
	if (!factory) {
		return;
	}
	connection_panel.set_factory(factory);
	connection_panel.remove_all_komponenten();
	connection_panel.set_pos(koord(0, 0));
	connection_area.set_pos(koord(GUI_MARGIN_LEFT, 0));
	connection_panel.add_komponente(&connection_area);

	int const L = font_line_height;
	sint32 y = L;
	// A list that is not empty has its heading and an empty line after it in
	// the text; its consumers and suppliers only when their factory stands,
	// so a square without one gets no button either.
	auto const rebuild = [&](button_t*& buttons, vector_tpl<koord> const& places, bool factories) {
		delete[] buttons;
		buttons = nullptr;
		if (places.empty()) {
			return;
		}
		vector_tpl<koord> targets;
		for (koord const k : places) {
			if (!factories || fabrik_t::get_fab(welt, k)) {
				targets.append(k);
			}
		}
		buttons = targets.empty() ? nullptr : new button_t[targets.get_count()];
		for (uint32 i = 0; i < targets.get_count(); i++) {
			button_t& b = buttons[i];
			b.set_button_type(button_t::BT_POSBUTTON);
			b.set_targetpos(targets[i]);
			b.add_listener(this);
			// The text ends at its last whole row within 16 bits of height:
			// a button of a later row would wrap round over the first ones.
			if (gui_komponente_t::row_fits(y, L)) {
				b.set_pos(koord(GUI_MARGIN_LEFT, (sint16)y));
				connection_panel.add_komponente(&b);
			}
			else {
				b.set_visible(false);
			}
			y += L;
		}
		y += 2 * L;
	};
	// These calls must keep the order in which the text lists the places, as y runs on from one to
	// the next.
	rebuild(consumer_buttons, factory->get_lieferziele(), true);
	rebuild(supplier_buttons, factory->get_suppliers(), true);
	vector_tpl<koord> city_places;
	for (stadt_t const* const city : factory->get_target_cities()) {
		city_places.append(city->get_pos());
	}
	rebuild(city_buttons, city_places, false);
	sint16 const width = connection_panel.get_groesse().x > connection_area.get_groesse().x + GUI_MARGIN_LEFT
	                         ? connection_panel.get_groesse().x
	                         : (sint16)(connection_area.get_groesse().x + GUI_MARGIN_LEFT);
	connection_panel.set_groesse(koord(width, connection_area.get_groesse().y));
}


// Sends a changed name to the rename tool. An empty field is no new name, and the factory may have
// gone from the world since, so it is looked for in the list before it is touched.
void fabrik_info_t::rename_factory()
{
	if (!factory || name_buffer[0] == 0 || !welt->get_fab_list().is_contained(factory)) {
		return;
	}
	// A name longer than the field is unchanged while the field holds its start.
	char shown[sizeof(name_buffer)];
	display_copy_fitting(shown, sizeof(shown), factory->get_name());
	if (strcmp(name_buffer, shown) == 0) {
		return;
	}
	cbuffer_t param;
	param.printf("f%s,%s", factory->get_pos().get_str(), name_buffer);
	run_tool_once(welt, wkz_rename_t::tool_id, param, welt->get_spieler(1));
}


koord3d fabrik_info_t::get_weltpos(bool)
{
	return factory ? factory->get_pos() : koord3d::invalid;
}


bool fabrik_info_t::is_weltpos()
{
	return factory && welt->get_x_off() == 0 && welt->get_y_off() == 0
	       && welt->get_world_position() == welt->calc_world_position(get_weltpos(false));
}


void fabrik_info_t::set_fenstergroesse(koord const size)
{
	gui_frame_t::set_fenstergroesse(size);
	// The size the frame really took, which need not be the one asked for. The field and the view
	// follow its width; the pane fills what is left below its own position.
	koord const now = get_fenstergroesse();
	name_input.set_groesse(koord((sint16)(now.x - GUI_MARGIN_LEFT - GUI_MARGIN_RIGHT), GUI_BUTTON_HEIGHT));
	view.set_pos(koord((sint16)(now.x - view.get_groesse().x - GUI_MARGIN_RIGHT), 28));
	scroll.set_groesse(get_client_windowsize() - scroll.get_pos() - koord(0, GUI_MARGIN_BOTTOM));
}


bool fabrik_info_t::action_triggered(gui_action_creator_t* const sender, value_t)
{
	if (sender == &chart_button) {
		// Opening and closing shift by the same amount with the sign turned, so the layout comes
		// back exactly: a chart 100 high moves buttons and pane by 94, then by -94. The window
		// itself is resized by the full 100.
		chart_button.pressed = !chart_button.pressed;
		sint16 const h = chart.get_groesse().y;
		sint16 d;
		if (chart_button.pressed) {
			add_komponente(&chart);
			d = (sint16)(h - 6);
		}
		else {
			remove_komponente(&chart);
			d = (sint16)(6 - h);
		}
		set_min_windowsize(get_min_windowsize() + koord(0, d));
		chart_button.set_pos(chart_button.get_pos() + koord(0, d));
		details_button.set_pos(details_button.get_pos() + koord(0, d));
		scroll.set_pos(scroll.get_pos() + koord(0, d));
		resize_by(koord(0, chart_button.pressed ? h : (sint16)-h));
		return true;
	}
	if (sender == &name_input) {
		rename_factory();
		return true;
	}
	if (sender == &details_button) {
		if (factory) {
			if (char const* const text = details_text(factory)) {
				// A help window keeps the title it had when a text brings none:
				// a details text without one is titled with the factory's name.
				cbuffer_t titled;
				if (!strstr(text, "<title>")) {
					titled.printf("<title>%s</title>", factory->get_name());
				}
				titled.append(text);
				help_frame_t* const help = new help_frame_t();
				help->set_text(titled.get_str(), true);
				win_open_new(help, WIN_PLAIN, win_magic_of(this));
			}
		}
		return true;
	}
	for (button_t const* const buttons : { consumer_buttons, supplier_buttons, city_buttons }) {
		if (!buttons || !factory) {
			continue;
		}
		uint32 const n = buttons == consumer_buttons  ? factory->get_lieferziele().get_count()
		                 : buttons == supplier_buttons ? factory->get_suppliers().get_count()
		                                               : factory->get_target_cities().get_count();
		for (uint32 i = 0; i < n; i++) {
			if (sender == &buttons[i]) {
				koord const p = buttons[i].get_targetpos();
				welt->set_world_position_3d(koord3d(p, welt->highest_corner_hgt(p)));
				return true;
			}
		}
	}
	return true;
}


void fabrik_info_t::zeichnen(koord const pos, koord const size)
{
	// Taken before the new texts come in; a difference after the frame is drawn shows that the
	// text has grown or shrunk.
	koord const area_before = connection_area.get_groesse();
	fill_texts();
	gui_frame_t::zeichnen(pos, size);
	set_dirty();
	if (!factory) {
		return;
	}
	connection_area.recalc_size();
	// Only the panel: the connections changing under a name being typed
	// must not take the typing away.
	if (connection_area.get_groesse() != area_before) {
		rebuild_panel();
	}

	koord const vp = view.get_pos(), vs = view.get_groesse();
	int const bar_x = pos.x + vp.x, bar_y = pos.y + GUI_TITLEBAR_HEIGHT + vp.y + vs.y;
	display_bevel_box_clip(bar_x, bar_y, vs.x, 8, 229, 233);
	display_fillbox_wh_clip(bar_x + 1, bar_y + 1, vs.x - 2, 6, fabrik_t::status_colour(factory->get_status()), true);

	// The throughput line is the production text's first line.
	char const* const text = production_text;
	char const* const line_end = strchr(text, '\n');
	// Starts the type's symbols 10 past the end of the first line; without a line break the whole
	// text is measured, which is what the length -1 asks for.
	int bx = proportional_string_len_width(text, line_end ? (size_t)(line_end - text) : (size_t)-1) + GUI_MARGIN_LEFT + 10;
	int ax = GUI_MARGIN_LEFT;
	fabrik_besch_t const* const besch = factory->get_besch();
	struct boost_t
	{
		skin_besch_t const* skin;
		sint32 now;
		uint16 of_type;
	};
	boost_t const boosts[] = {
		{ skinverwaltung_t::symbol_electricity, factory->get_prodfactor_electric(), besch->get_electric_boost() },
		{ skinverwaltung_t::symbol_passagiere, factory->get_prodfactor_pax(), besch->get_pax_boost() },
		{ skinverwaltung_t::symbol_post, factory->get_prodfactor_mail(), besch->get_mail_boost() },
	};
	// Two rows of symbols, for what works now and for what the type can use. A type with an
	// electric boost whose present electric factor is 0 shows the symbol beside the throughput
	// line and not in the view. A missing skin is passed over in both.
	for (boost_t const& b : boosts) {
		uint16 const image = b.skin ? b.skin->get_bild_nr(0) : 0xFFFF;
		if (image == 0xFFFF) {
			continue;
		}
		int const w = image_width(image);
		if (b.now > 0) {
			display_color_img(image, pos.x + vp.x + ax, pos.y + GUI_TITLEBAR_HEIGHT + vp.y + 4, 0, false, false);
			ax += w + 4;
		}
		if (b.of_type > 0) {
			display_color_img(image, pos.x + bx, pos.y + GUI_TITLEBAR_HEIGHT + vp.y, 0, false, false);
			bx += w + 4;
		}
	}
}


// Reads and writes the same fields in one order. They pass through local copies, so a record that
// fails does not disturb the components, except for the name: it goes straight into name_buffer
// and is replaced later by update_info().
void fabrik_info_t::rdwr(loadsave_t* const file)
{
	koord size = get_fenstergroesse();
	koord fab_pos = factory ? factory->get_pos().get_2d() : koord::invalid;
	koord view_pos = view.get_pos();
	koord view_groesse = view.get_groesse();
	koord scroll_pos = scroll.get_pos();
	sint32 scroll_x = scroll.get_scroll_offset_x();
	sint32 scroll_y = scroll.get_scroll_offset_y();
	bool chart_shown = chart_button.pressed;
	size.rdwr(file);
	fab_pos.rdwr(file);
	view_pos.rdwr(file);
	view_groesse.rdwr(file);
	scroll_pos.rdwr(file);
	file->rdwr_str(name_buffer, sizeof(name_buffer));
	file->rdwr_i32(scroll_x);
	file->rdwr_i32(scroll_y);
	file->rdwr_bool(chart_shown);
	if (file->is_saving()) {
		chart.rdwr(file);
		return;
	}
	fabrik_t* const fab = file->is_error() ? nullptr : fabrik_t::get_fab(welt, fab_pos);
	if (fab) {
		chart.set_factory(fab);
	}
	// Read whether or not it binds: the next record follows it.
	chart.rdwr(file);
	// The error is tested again because the chart's own part may have failed. Once the window is
	// closed here, nothing more is done with it.
	if (!fab || file->is_error()) {
		program_log->warning("fabrik_info_t::rdwr()", "no factory at %i,%i: its window is not restored", fab_pos.x, fab_pos.y);
		win_close(this);
		return;
	}
	if (!bind(fab)) {
		return;
	}

	// A damaged record gives no sizes beyond what a window can show.
	bool const view_ok = view_groesse.x > 0 && view_groesse.y > 0 && view_groesse.x <= 1024 && view_groesse.y <= 1024;
	view.set_groesse(view_ok ? view_groesse : view_size());
	view.set_pos(view_pos);
	view.set_ding(building_at(welt, fab_pos));

	factory->production_info_text(production_text);
	production_area.recalc_size();
	sint16 const y0 = content_top();
	chart.set_pos(koord(0, (sint16)(y0 - 5)));
	chart_button.set_pos(koord(2 * (92 + 4) + 10, y0));
	fill_texts();
	connection_area.recalc_size();
	update_info();
	bool const scroll_ok = scroll_pos.y >= 0 && scroll_pos.y <= 2048 && scroll_pos.x >= 0 && scroll_pos.x <= 1024;
	scroll.set_pos(scroll_ok ? scroll_pos : koord(0, (sint16)(y0 + 24)));
	set_min_windowsize(koord(get_min_windowsize().x,
	                         (sint16)(scroll.get_pos().y + 16 + 5 * font_line_height + 10)));
	setup_details(y0);
	if (chart_shown) {
		// The saved scroll position already contains the shift of an open chart, unlike the two
		// buttons just placed by y0. So they move here and the pane does not.
		chart_button.pressed = true;
		add_komponente(&chart);
		koord const d(0, (sint16)(chart.get_groesse().y - 6));
		chart_button.set_pos(chart_button.get_pos() + d);
		details_button.set_pos(details_button.get_pos() + d);
	}
	set_fenstergroesse(size);
	resize_by(koord(0, 0));
	scroll.set_scroll_offsets(scroll_x, scroll_y);
}


// Returns false when the window has been closed, and rdwr() must then stop.
bool fabrik_info_t::bind(fabrik_t* const fab)
{
	factory = fab;
	set_owner(fab->get_besitzer());
	// Restored under its save id, the window belongs under its factory, so
	// that the factory's rename and removal reach it; a second window of the
	// same factory is not kept.
	if (!win_set_magic(this, win_magic_of(fab)) && win_find_magic(win_magic_of(fab)) != this) {
		// name_buffer still holds the name from the record here. Without a factory the
		// destructor's rename_factory() does nothing, so that name is not sent out.
		forget_factory();
		win_close(this);
		return false;
	}
	return true;
}
