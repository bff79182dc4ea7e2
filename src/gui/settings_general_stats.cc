/*
 * Shows general options as input rows below a list of savegame versions, and writes them back.
 * Some values belong to the settings record and others to the environment, so read() changes
 * global state even when the record is only the defaults of new games. The rows carry no link to
 * their fields: read() must take them in the order init() added them. The version list stands
 * apart from the rows and is matched by its index.
 */
#include "settings_general_stats.h"

#include <cassert>
#include <cstring>

#include "../dataobj/settings.h"
#include "../dataobj/umgebung.h"
#include "../vehicle/vehikel_basis.h"
#include "components/gui_label.h"
#include "components/gui_numberinput.h"

// An entry's index is also its index in the list on the page, and read() uses it to get the full
// text back. The display skips two characters, turning "0.112.2" into "112.2", so each entry needs
// that prefix. Too few entries would leave null pointers for strcmp().
char const* const settings_general_stats_t::savegame_versions[VERSION_COUNT] = {
	"0.99.17", "0.100.0", "0.101.0", "0.102.1", "0.102.2", "0.102.5", "0.110.0", "0.110.1",
	"0.111.0", "0.111.1", "0.111.2", "0.111.3", "0.111.4", "0.112.0", "0.112.2",
};


settings_general_stats_t::settings_general_stats_t() : settings_stats_t(this) {}


void settings_general_stats_t::init(settings_t const* const settings)
{
	start_page();

	savegame.set_pos(koord(10, 4));
	savegame.set_groesse(koord(70, 14));
	savegame.clear_elements();
	// strcmp() must not get a null pointer, so an unset version is replaced by a literal.
	char const* const current = umgebung_t::savegame_version.c_str() ? umgebung_t::savegame_version.c_str() : "";
	for (int i = 0; i < VERSION_COUNT; i++) {
		// Shown without the leading "0.".
		savegame.append_element(new gui_scrolled_list_t::const_text_scrollitem_t(savegame_versions[i] + 2, 240));
		if (strcmp(savegame_versions[i], current) == 0) {
			savegame.set_selection(i);
		}
	}
	// A rebuilt page keeps the entry chosen before; its text is shown anew.
	savegame.set_selection(savegame.get_selection());
	savegame.set_focusable(false);
	add_komponente(&savegame);
	savegame.add_listener(this);

	gui_label_t* const version_label = add_label_row("savegame version");
	// The list spans x from 10 to 80, so the label starts 6 pixels to its right, and 2 pixels
	// lower to line up with its text.
	version_label->set_pos(koord(86, (sint16)(version_label->get_pos().y + 2)));
	add_gap();
	add_check_row("drive_left", settings->is_drive_left());
	add_check_row("signals_on_left", settings->is_signals_left());
	add_gap();
	add_number_row("autosave", umgebung_t::autosave, 0, 12, 0, false);
	add_number_row("fast_forward", umgebung_t::fast_forward, 1, 1000, 0, false);
	add_gap();
	add_check_row("numbered_stations", settings->get_numbered_stations());
	add_number_row("show_names", umgebung_t::show_names, 0, 3, 0, true);
	add_gap();
	add_number_row("bits_per_month", settings->get_bits_per_month(), 16, 24, 0, false);
	add_number_row("use_timeline", settings->get_use_timeline(), 0, 3, 0, false);
	// The date rows exist only while new_world_open holds; read() repeats the test so that
	// show_month and the rows after it stay in step.
	if (new_world_open) {
		add_number_row("starting_year", settings->get_starting_year(), 0, 2999, 0, false);
		add_number_row("starting_month", settings->get_starting_month(), 0, 11, 0, false);
	}
	add_number_row("show_month", umgebung_t::show_month, 0, 7, 0, true);
	add_gap();
	add_number_row("random_grounds_probability", (sint32)umgebung_t::random_grounds_probability, 0, 2147483647,
	               gui_numberinput_t::POWER2, false);
	add_number_row("random_wildlife_probability", (sint32)umgebung_t::random_wildlife_probability, 0, 2147483647,
	               gui_numberinput_t::POWER2, false);
	add_gap();
	add_check_row("pedes_and_car_info", umgebung_t::pedes_and_car_info);
	add_check_row("tree_info", umgebung_t::tree_info);
	add_check_row("ground_info", umgebung_t::ground_info);
	add_check_row("townhall_info", umgebung_t::townhall_info);
	add_check_row("only_single_info", umgebung_t::only_single_info);
	finish_page();
}


void settings_general_stats_t::read(settings_t* const settings)
{
	int const selection = savegame.get_selection();
	// Without a valid selection the version in the environment stays, and the table is not read
	// out of bounds.
	if (selection >= 0 && selection < VERSION_COUNT) {
		umgebung_t::savegame_version = savegame_versions[selection];
	}
	reader_t rows(*this);
	// The vehicles' offsets are kept outside the record, so writing the field alone would not move
	// them to the other side.
	if (rows.check(settings->drive_left)) {
		// Vehicles' lateral offsets follow the side they drive on.
		vehikel_basis_t::set_overtaking_offsets(settings->drive_left);
	}
	rows.check(settings->signals_on_left);
	rows.number(umgebung_t::autosave);
	rows.number(umgebung_t::fast_forward);
	rows.check(settings->numbered_stations);
	rows.number(umgebung_t::show_names);
	rows.number(settings->bits_per_month);
	rows.number(settings->use_timeline);
	if (new_world_open) {
		rows.number(settings->starting_year);
		rows.number(settings->starting_month);
	}
	rows.number(umgebung_t::show_month);
	rows.number(umgebung_t::random_grounds_probability);
	rows.number(umgebung_t::random_wildlife_probability);
	rows.check(umgebung_t::pedes_and_car_info);
	rows.check(umgebung_t::tree_info);
	rows.check(umgebung_t::ground_info);
	rows.check(umgebung_t::townhall_info);
	rows.check(umgebung_t::only_single_info);
}


bool settings_general_stats_t::action_triggered(gui_action_creator_t* const komp, value_t const value)
{
	// The list is the one component this page listens to. The cast below keeps the parameter used
	// where assert() is compiled out.
	assert(komp == &savegame);
	(void)komp;
	// -1 stands for no chosen entry; the oldest version, at index 0, is selected then, so read()
	// finds a valid index.
	if (value.number == -1) {
		savegame.set_selection(0);
	}
	return true;
}
