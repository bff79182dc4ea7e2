/*
 * Lets the user pick a graphics set, with or without add-ons, by reshaping the savegame dialogue.
 * fill_list turns the rows of the base class into set choices and sizes the window; file_action
 * and del_action both end in choose, which writes the path and the add-on setting to umgebung_t. A
 * single set without add-ons has its path filled in by fill_list already, before a button is
 * pressed.
 */
#include "pakselector.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "../dataobj/settings.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../kolgraph16.h"
#include "../utils/cbuffer.h"
#include "../utils/plain_file.h"

namespace {

// The part of the window besides the rows: title bar and the explanation.
int fixed_height()
{
	return GUI_TITLEBAR_HEIGHT + 3 * font_line_height + 35;
}

} // namespace


pakselector_t::pakselector_t() : savegame_frame_t(nullptr, true, umgebung_t::program_dir.get_str(), true)
{
	remove_komponente(&name_input);
	remove_komponente(&ok_button);
	remove_komponente(&cancel_button);
	remove_komponente(&divider);
	name_label.set_translated_text("Choose one graphics set for playing:");
	resize_by(koord(-128, 0));
}


// A folder counts as a graphics set when ground.Outside.pak can be opened in it; the content is
// not read.
bool pakselector_t::accept_file(char const* const full_path, char const*)
{
	cbuffer_t marker;
	marker.printf("%s/ground.Outside.pak", full_path);
	FILE* const f = fopen_plain(marker.get_str(), "rb");
	if (!f) {
		return false;
	}
	fclose(f);
	return true;
}


void pakselector_t::fill_list()
{
	savegame_frame_t::fill_list();
	char const* const user = umgebung_t::home_dir ? umgebung_t::home_dir : "";
	sint16 y = 0;
	for (dir_entry_t const& row : rows) {
		if (row.kind == DIRLIST_HEADER) {
			// A lone header takes up no height; with several, each one fills a row.
			if (header_count > 1) {
				y = (sint16)(y + GUI_BUTTON_HEIGHT);
			}
			continue;
		}
		char const* const name = row.action_button->get_text();
		cbuffer_t addons;
		addons.printf("%saddons/%s", user, name);
		// The delete button serves as the add-on choice here, so del_action deletes nothing and
		// chooses the set with add-ons instead.
		button_t* const addon_button = row.delete_button;
		addon_button->set_groesse(addon_button->get_groesse() + koord(150, 0));
		addon_button->set_text("Load with addons");
		addon_button->set_tooltip_text(nullptr);
		row.action_button->set_pos(row.action_button->get_pos() + koord(150, 0));
		// chdir doubles as the test for an add-on folder. Success moves the working directory,
		// which is why it is set back after the loop.
		if (chdir(addons.get_str()) != 0) {
			addon_button->set_visible(false);
			addon_button->disable();
			cbuffer_t chosen;
			chosen.printf("%s/", name);
			umgebung_t::pak_file_path = chosen.get_str();
		}
		y = (sint16)(y + GUI_BUTTON_HEIGHT);
	}
	if (chdir(umgebung_t::program_dir.get_str()) != 0) {
		// Only the add-on test moved away; the start-up works from here on.
	}
	// With two or more sets the path filled in above must not stand: one header and two sets make
	// 3 entries, more than 1 + 1. One header and one set make 2, and the path is kept.
	if (rows.get_count() > header_count + 1) {
		umgebung_t::pak_file_path = "";
	}
	koord const size = get_fenstergroesse();
	row_container.set_groesse(koord((sint16)(size.x - 1), y));
	set_fenstergroesse(koord(size.x, (sint16)(y + fixed_height())));
}


void pakselector_t::choose(char const* const full_path, bool const with_addons)
{
	// The name comes as an allocated string that this method has to free once it is copied into
	// the buffer.
	char* const name = name_part(full_path, true);
	cbuffer_t chosen;
	chosen.printf("%s/", name);
	free(name);
	umgebung_t::pak_file_path = chosen.get_str();
	umgebung_t::default_settings.set_with_private_paks(with_addons);
}


void pakselector_t::file_action(char const* const full_path)
{
	choose(full_path, false);
}


bool pakselector_t::del_action(char const* const full_path)
{
	choose(full_path, true);
	return true;
}


bool pakselector_t::action_triggered(gui_action_creator_t* const source, value_t const value)
{
	// There is no name to type here.
	if (source == &name_input) {
		return false;
	}
	return savegame_frame_t::action_triggered(source, value);
}


void pakselector_t::set_fenstergroesse(koord size)
{
	int const display_h = display_get_height();
	if (size.y > display_h - 70) {
		// The division rounds down to whole rows. For a display height of 600, a fixed part of 90
		// and rows of 14, 510 / 14 gives 36 rows, so the height becomes 504 + 90 - 70 = 524.
		size.y = (sint16)((display_h - fixed_height()) / GUI_BUTTON_HEIGHT * GUI_BUTTON_HEIGHT + fixed_height() - 70);
	}
	gui_frame_t::set_fenstergroesse(size);
	// Read back because the rows must fit the size the window really has, which may differ from
	// the one asked for.
	koord const actual = get_fenstergroesse();
	sint16 const w = actual.x, h = actual.y;
	sint16 y = 0;
	for (dir_entry_t const& row : rows) {
		if (row.kind == DIRLIST_HEADER) {
			if (header_count > 1) {
				y = (sint16)(y + GUI_BUTTON_HEIGHT);
			}
			continue;
		}
		if (!row.action_button->is_visible()) {
			continue;
		}
		row.delete_button->set_pos(koord(row.delete_button->get_pos().x, y));
		row.action_button->set_pos(koord(row.action_button->get_pos().x, y));
		row.action_button->set_groesse(koord((sint16)(w / 2 - 40), GUI_BUTTON_HEIGHT));
		row.info_label->set_pos(koord((sint16)(w / 2 - 10), (sint16)(y + 2)));
		y = (sint16)(y + GUI_BUTTON_HEIGHT);
	}
	row_container.set_groesse(koord(w, y));
	// Takes off the same sum as fixed_height, so a change to one has to be made in both.
	row_pane.set_groesse(koord(w, (sint16)(h - 3 * font_line_height - GUI_TITLEBAR_HEIGHT - 35)));
}


void pakselector_t::zeichnen(koord const pos, koord const size)
{
	// The frame is drawn first, or it would paint over the hint at the bottom.
	gui_frame_t::zeichnen(pos, size);
	display_multiline_text(pos.x + 10, pos.y + size.y - 3 * font_line_height - 4,
	                       "To avoid seeing this dialogue define a path by:\n - adding 'pak_file_path = pak/' to your dizedudo.duv\n"
	                       " - using '-objects pakxyz/' on the command line",
	                       240);
}
