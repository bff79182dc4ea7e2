/*
 * Builds the settings window and moves values between its six pages, the edited record and the
 * environment. Pages are filled from the record when the window opens and after a reload, and
 * written back when it closes. The reload buttons replace the record at once, then put back what
 * must survive: the loaded object data, the network setup and, for a running world, the fields
 * that describe the world. After each change the running world is told to follow, which needs the
 * station coverage from before the change. In a network game nothing is written.
 */
#include "settings_frame.h"

#include <climits>
#include <unistd.h>

#include "../dataobj/loadsave.h"
#include "../dataobj/settings.h"
#include "../dataobj/tabfile.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../kolcity.h"
#include "../kolevent.h"
#include "../kolhalt.h"
#include "../kolworld.h"
#include "../utils/cbuffer.h"
#include "../utils/log.h"
#include "kolwin.h"

namespace {

// What a reload from the configuration files leaves in the environment:
// the running network game's setup, the log level of the command line and
// the object-data set's tile height.
struct kept_environment_t
{
	// The member initialisers copy the environment at the moment the object is created, so it has
	// to exist before umgebung_t::init() runs. A value added here also needs its line in
	// restore().
	uint8 debug_level = umgebung_t::debug_level;
	sint8 tile_height = umgebung_t::tile_height;
	sint32 server_frames_ahead = umgebung_t::server_frames_ahead;
	sint32 additional_client_frames_behind = umgebung_t::additional_client_frames_behind;
	sint32 server_frames_per_step = umgebung_t::server_frames_per_step;
	sint32 server_frames_between_checks = umgebung_t::server_frames_between_checks;
	bool pause_server_no_clients = umgebung_t::pause_server_no_clients;
	sint32 server_announce = umgebung_t::server_announce;
	sint32 server_announce_interval = umgebung_t::server_announce_interval;
	plainstring server_dns = umgebung_t::server_dns;
	plainstring server_name = umgebung_t::server_name;
	plainstring server_comments = umgebung_t::server_comments;
	plainstring server_email = umgebung_t::server_email;
	plainstring server_pakurl = umgebung_t::server_pakurl;
	plainstring server_infurl = umgebung_t::server_infurl;
	plainstring server_admin_pw = umgebung_t::server_admin_pw;
	plainstring server_list_service = umgebung_t::server_list_service;
	plainstring nickname = umgebung_t::nickname;
	vector_tpl<plainstring> listen = umgebung_t::listen;

	void restore() const
	{
		umgebung_t::debug_level = debug_level;
		umgebung_t::tile_height = tile_height;
		umgebung_t::server_frames_ahead = server_frames_ahead;
		umgebung_t::additional_client_frames_behind = additional_client_frames_behind;
		umgebung_t::server_frames_per_step = server_frames_per_step;
		umgebung_t::server_frames_between_checks = server_frames_between_checks;
		umgebung_t::pause_server_no_clients = pause_server_no_clients;
		umgebung_t::server_announce = server_announce;
		umgebung_t::server_announce_interval = server_announce_interval;
		umgebung_t::server_dns = server_dns;
		umgebung_t::server_name = server_name;
		umgebung_t::server_comments = server_comments;
		umgebung_t::server_email = server_email;
		umgebung_t::server_pakurl = server_pakurl;
		umgebung_t::server_infurl = server_infurl;
		umgebung_t::server_admin_pw = server_admin_pw;
		umgebung_t::server_list_service = server_list_service;
		umgebung_t::nickname = nickname;
		// restore() is const, so the kept list cannot be swapped itself. A copy is swapped in
		// instead, and the replaced list goes away with the local variable.
		vector_tpl<plainstring> addresses(listen);
		swap(umgebung_t::listen, addresses);
	}
};

// The object data is loaded already: a reload does not change what it needs.
void keep_object_data(settings_t& s, settings_t const& before)
{
	// Applies to each record, the defaults of new games included, unlike keep_running_world().
	s.pak_diagonal_multiplier = before.pak_diagonal_multiplier;
	s.with_private_paks = before.with_private_paks;
}

// The running world's record also describes the world itself (its size,
// rotation, file, players) and the network game's step: none of that is a
// setting a reload may replace.
void keep_running_world(settings_t& s, settings_t const& before)
{
	// Called only when the record belongs to the running world. For the defaults of new games
	// these fields may come from the files.
	s.groesse_x = before.groesse_x;
	s.groesse_y = before.groesse_y;
	s.karte_nummer = before.karte_nummer;
	s.origin_x = before.origin_x;
	s.origin_y = before.origin_y;
	s.rotation = before.rotation;
	s.filename = before.filename;
	s.heightfield = before.heightfield;
	for (int i = 0; i < settings_t::MAX_PLAYER_SLOTS; i++) {
		s.player_active[i] = before.player_active[i];
		s.player_type[i] = before.player_type[i];
	}
	s.random_counter = before.random_counter;
	s.frames_per_second = before.frames_per_second;
	s.frames_per_step = before.frames_per_step;
	s.server_frames_ahead = before.server_frames_ahead;
}

// Applies one configuration file on top of what the record already holds. A file that cannot be
// opened changes nothing, so each layer is optional.
void read_config(settings_t* const settings, char const* const path)
{
	tabfile_t file;
	if (!file.open(path)) {
		return;
	}
	// The display and the object-data set stay as they are.
	sint16 width = 0, height = 0, fullscreen = 0;
	// The parser needs places for the screen size and the object set; these locals take the values
	// and are dropped on return.
	plainstring objects;
	settings->parse_koluconf(file, width, height, fullscreen, objects);
}

// The user folder's file name, or the name itself where no user folder is known.
void user_path(cbuffer_t& path, char const* const name)
{
	// Cleared first, so a buffer already used for another path can be passed in. Nothing is put
	// between folder and name, so home_dir has to end with a separator.
	path.clear();
	path.printf("%s%s", umgebung_t::home_dir ? umgebung_t::home_dir : "", name);
}

} // namespace


// Only the pointer to the record is kept, so the record must outlive the window. read_only is
// taken once here and does not follow a later change of umgebung_t::network_game.
settings_frame_t::settings_frame_t(settings_t* const settings) :
	gui_frame_t(translator::translate("Setting")),
	edited_settings(settings),
	general_pane(&general),
	display_pane(&display),
	economy_pane(&economy),
	routing_pane(&routing),
	costs_pane(&costs),
	climates_pane(&climates),
	read_only(umgebung_t::network_game)
{
	reload_config_button.init(button_t::BT_ROUNDBOX, "Dizedudo.duv", koord(10, 0), koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	reload_config_button.add_listener(this);
	add_komponente(&reload_config_button);
	reload_default_button.init(button_t::BT_ROUNDBOX, "Default.sve", koord(10 + GUI_BUTTON_WIDTH + GUI_H_SPACE, 0),
	                           koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	reload_default_button.add_listener(this);
	add_komponente(&reload_default_button);
	if (read_only) {
		// Every copy of a network game must keep the same settings.
		reload_config_button.disable();
		reload_default_button.disable();
	}

	init_pages();

	sint16 const half_button = GUI_BUTTON_HEIGHT / 2;
	general_pane.set_scroll_amount_y(half_button);
	economy_pane.set_scroll_amount_y(half_button);
	routing_pane.set_scroll_amount_y(half_button);
	costs_pane.set_scroll_amount_y(half_button);
	climates_pane.set_scroll_amount_y(half_button);

	// The tabs start one button height down, below the row with the two reload buttons.
	tab_panel.set_pos(koord(0, GUI_BUTTON_HEIGHT));
	tab_panel.append_tab(&general_pane, translator::translate("General"));
	tab_panel.append_tab(&display_pane, translator::translate("Helligk."));
	tab_panel.append_tab(&economy_pane, translator::translate("Economy"));
	tab_panel.append_tab(&routing_pane, translator::translate("Routing"));
	tab_panel.append_tab(&costs_pane, translator::translate("Costs"));
	tab_panel.append_tab(&climates_pane, translator::translate("Climate Control"));
	add_komponente(&tab_panel);

	set_fenstergroesse(koord(3 * GUI_H_SPACE + 4 * GUI_BUTTON_WIDTH + GUI_MARGIN_LEFT + GUI_MARGIN_RIGHT,
	                         GUI_TITLEBAR_HEIGHT + GUI_BUTTON_HEIGHT + 18 * 7 + 21));
	set_min_windowsize(koord(2 * (GUI_BUTTON_WIDTH + GUI_H_SPACE) + GUI_MARGIN_LEFT,
	                         GUI_TITLEBAR_HEIGHT + GUI_BUTTON_HEIGHT + 6 * 7 + 21));
	set_resizemode(RESIZE_BOTH);
	// A resize by nothing still runs the layout below, which gives the tab panel its first size.
	resize_by(koord(0, 0));
}


void settings_frame_t::init_pages()
{
	general.init(edited_settings);
	display.init(edited_settings);
	economy.init(edited_settings);
	routing.init(edited_settings);
	costs.init(edited_settings);
	climates.init(edited_settings);
}


// Each page must have been through init() before, as its read() goes by the rows built there.
void settings_frame_t::read_pages()
{
	general.read(edited_settings);
	display.read(edited_settings);
	routing.read(edited_settings);
	economy.read(edited_settings);
	costs.read(edited_settings);
	climates.read(edited_settings);
}


// The base class goes first, because the tab panel's size is computed from the window's new size,
// less the title bar and the button row.
void settings_frame_t::resize_by(koord const delta)
{
	gui_frame_t::resize_by(delta);
	tab_panel.set_groesse(get_fenstergroesse() - koord(0, GUI_TITLEBAR_HEIGHT + GUI_BUTTON_HEIGHT));
}


bool settings_frame_t::infowin_event(event_t const* const ev)
{
	if (ev->event_class == EVC_WINDOW && ev->event_code == WIN_CLOSE && !read_only) {
		// Taken before read_pages() overwrites the record; afterwards the old coverage could not
		// be found out.
		int const coverage = edited_settings->get_station_coverage();
		read_pages();
		follow_running_world(coverage);
	}
	return gui_frame_t::infowin_event(ev);
}


// Compares addresses, not contents: a separate record with equal values does not count. Without a
// world the answer is false.
bool settings_frame_t::edits_running_world() const
{
	karte_t* const welt = win_get_world();
	return welt && &welt->get_settings() == edited_settings;
}


// Expects the record to be changed already. The price factor is applied on each call, but the
// stops are updated only on a real difference: going from 2 to 3 passes the old 2 along, while 2
// to 2 does nothing.
void settings_frame_t::follow_running_world(int const old_coverage) const
{
	if (!edits_running_world()) {
		return;
	}
	karte_t* const welt = win_get_world();
	welt->apply_goods_price_factor();
	if (edited_settings->get_station_coverage() != old_coverage) {
		haltestelle_t::follow_station_coverage(welt, old_coverage);
	}
}


// Rebuilds record and environment in layers: built-in values, the program folder's file, the
// object set's file, then the user's file. Where several files set the same value, the one read
// last wins.
void settings_frame_t::reload_config()
{
	// Both copies must be made before the next two steps reset the environment and the record.
	settings_t const before = *edited_settings;
	kept_environment_t const environment;
	umgebung_t::init();
	*edited_settings = settings_t();

	cbuffer_t path;
	path.printf("%sconfig/dizedudo.duv", umgebung_t::program_dir.get_str());
	read_config(edited_settings, path.get_str());

	// The city rules are read where the start-up reads them, from the program folder.
	char old_folder[PATH_MAX];
	// getcwd() can fail, and then old_folder holds nothing usable; the flag keeps it from being
	// used below.
	bool const have_old_folder = getcwd(old_folder, sizeof(old_folder)) != nullptr;
	char const* const program_folder = umgebung_t::program_dir.get_str();
	if (*program_folder && chdir(program_folder) != 0) {
		program_log->warning("settings_frame_t::reload_config()", "cannot change to %s", program_folder);
	}
	stadt_t::cityrules_init(umgebung_t::pak_file_path.c_str());
	// The user folder is preferred to the folder left above. If neither is known, the process
	// stays where it is.
	char const* const back = umgebung_t::home_dir ? umgebung_t::home_dir : have_old_folder ? old_folder : nullptr;
	if (back && chdir(back) != 0) {
		program_log->warning("settings_frame_t::reload_config()", "cannot change to %s", back);
	}

	// append_pak_path() adds to the buffer, so the previous path has to go first; user_path()
	// clears it by itself.
	path.clear();
	umgebung_t::append_pak_path(path, umgebung_t::pak_file_path.c_str(), "config/dizedudo.duv");
	read_config(edited_settings, path.get_str());
	user_path(path, "dizedudo.duv");
	read_config(edited_settings, path.get_str());

	// Has to come after the last file, since each of them could set these values again.
	environment.restore();
	keep_object_data(*edited_settings, before);
	if (edits_running_world()) {
		keep_running_world(*edited_settings, before);
	}
}


void settings_frame_t::reload_default()
{
	cbuffer_t path;
	user_path(path, "default.sve");
	loadsave_t file;
	if (!file.rd_open(path.get_str())) {
		return;
	}
	// rdwr() fills the record in place, so a damaged file could leave it half replaced; this copy
	// is the way back.
	settings_t const before = *edited_settings;
	edited_settings->rdwr(&file);
	bool const damaged = file.is_error();
	// An error can show up while reading or only on closing, so both results are kept and either
	// one brings the old record back.
	char const* const error = file.close();
	if (damaged || error) {
		program_log->warning("settings_frame_t::reload_default()", "%s is damaged; the settings stay as they were",
		                     path.get_str());
		*edited_settings = before;
		return;
	}
	keep_object_data(*edited_settings, before);
	if (edits_running_world()) {
		keep_running_world(*edited_settings, before);
	}
}


bool settings_frame_t::action_triggered(gui_action_creator_t* const komp, value_t)
{
	if (read_only) {
		return true;
	}
	// Taken before a reload replaces the record, for the comparison in follow_running_world().
	int const coverage = edited_settings->get_station_coverage();
	// The pages are not read first, so inputs changed since the last init() are discarded when the
	// pages are rebuilt.
	if (komp == &reload_config_button) {
		reload_config();
		init_pages();
	}
	else if (komp == &reload_default_button) {
		reload_default();
		init_pages();
	}
	follow_running_world(coverage);
	return true;
}
