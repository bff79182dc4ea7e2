/*
 * Holds the storage and start values of the program-wide options and moves them between memory,
 * settings.xml and the configuration files. A single routine, rdwr(), both writes and reads the
 * saved record, so the sequence of its calls is the file layout; version tests inside it keep
 * older layouts readable. read_settings_xml() works directly on the live fields and puts back
 * start values when the file proves damaged. The configuration readers then run over the same
 * fields, each later file replacing what earlier ones set, except for two values that
 * read_pak_config() takes from the object-data set alone.
 */
#include "umgebung.h"

#include <cstdio>
#include <cstring>

#include "../kolversion.h"
#include "../utils/log.h"
#include "../vehicle/vehikel_basis.h"
#include "loadsave.h"
#include "tabfile.h"
#include "xml_tag.h"

// ---- folders, files and program state ----
cbuffer_t umgebung_t::program_dir;
char const* umgebung_t::home_dir = nullptr;
plainstring umgebung_t::pak_file_path("");
settings_t umgebung_t::default_settings;
plainstring umgebung_t::savegame_version;
// reset_saved_fields() repeats this value, so a change here has to be made there as well.
plainstring umgebung_t::language_iso("en");
bool umgebung_t::quit_program = false;
bool umgebung_t::network_game = false;
bool umgebung_t::reload_for_sync = false;
sint32 umgebung_t::autosave = 0;
uint8 umgebung_t::debug_level = 0;
// A plain pointer so that it is valid before any constructor has run.
char const* umgebung_t::support_forum_address = "https://forum.kolvarion.org/";

// ---- display and view ----
sint16 umgebung_t::scroll_multiplier = 1;
// Fields without a value here are zero or false until init() runs, because static storage starts
// zeroed.
bool umgebung_t::day_night_cycle;
sint8 umgebung_t::daynight_level;
uint32 umgebung_t::water_animation_ms;
uint8 umgebung_t::show_month;
bool umgebung_t::transparent_station_coverage;
uint8 umgebung_t::show_station_coverage;
sint32 umgebung_t::show_names;
bool umgebung_t::hide_transparent;
uint8 umgebung_t::hide_buildings;
bool umgebung_t::hide_trees;
bool umgebung_t::hide_under_cursor;
uint16 umgebung_t::cursor_hide_range;
bool umgebung_t::visualize_schedule;
uint8 umgebung_t::show_vehicle_states;
uint32 umgebung_t::minimap_mode;
uint8 umgebung_t::freight_sort_mode;
bool umgebung_t::straight_way_without_control = false;
uint32 umgebung_t::random_grounds_probability;
uint32 umgebung_t::random_wildlife_probability;
sint8 umgebung_t::tile_height = 16;
sint16 umgebung_t::simple_drawing_tile_size = 24;
bool umgebung_t::simple_drawing_fast_forward = true;
uint32 umgebung_t::fps;
sint16 umgebung_t::fast_forward;

// ---- information windows, tooltips and window frames ----
bool umgebung_t::pedes_and_car_info;
bool umgebung_t::tree_info;
bool umgebung_t::ground_info;
bool umgebung_t::townhall_info;
bool umgebung_t::only_single_info;
bool umgebung_t::show_tooltips;
uint8 umgebung_t::tooltip_background_color;
uint8 umgebung_t::tooltip_text_color;
uint32 umgebung_t::tooltip_delay;
uint32 umgebung_t::tooltip_duration;
bool umgebung_t::window_buttons_right;
bool umgebung_t::window_frame_active;
// Not touched by init(); reset_saved_fields() holds a second copy of this 8, and the two must
// agree.
sint16 umgebung_t::window_snap_distance = 8;
bool umgebung_t::left_to_right_graphs;
uint8 umgebung_t::front_window_bar_color;
uint8 umgebung_t::front_window_text_color;
uint8 umgebung_t::bottom_window_bar_color;
uint8 umgebung_t::bottom_window_text_color;
uint8 umgebung_t::toolbar_max_width;
uint8 umgebung_t::toolbar_max_height;
uint8 umgebung_t::cursor_overlay_color;
koord umgebung_t::tool_icon_size(32, 32);
bool umgebung_t::hide_rail_return_ticket = true;
uint8 umgebung_t::chat_transparency = 75;
sint32 umgebung_t::message_flags[4];

// ---- sound ----
sint16 umgebung_t::sound_volume;
sint16 umgebung_t::music_volume;
bool umgebung_t::sound_off;
bool umgebung_t::music_off;
bool umgebung_t::music_shuffle;

// ---- world generation ----
plainstring umgebung_t::river_type[MAX_RIVER_TYPES];
uint8 umgebung_t::river_type_count = 0;
sint32 umgebung_t::intercity_road_max_length = 200;  // also before the defaults are read

// ---- network play and the server list ----
sint32 umgebung_t::server_frames_ahead = 4;
// Neither init() nor rdwr() touches the server_ values of this group, so resetting the options
// keeps what was configured for the server.
sint32 umgebung_t::additional_client_frames_behind = 0;
sint32 umgebung_t::server_frames_per_step = 4;
sint32 umgebung_t::server_frames_between_checks = 256;
bool umgebung_t::pause_server_no_clients = false;
sint32 umgebung_t::server_announce = 0;
sint32 umgebung_t::server_announce_interval = 900;
plainstring umgebung_t::server_dns("");
plainstring umgebung_t::server_name("");
plainstring umgebung_t::server_comments("");
plainstring umgebung_t::server_email("");
plainstring umgebung_t::server_pakurl("");
plainstring umgebung_t::server_infurl("");
plainstring umgebung_t::server_admin_pw("");
plainstring umgebung_t::server_list_service("list.kolvarion.net:80");
plainstring umgebung_t::nickname("");
vector_tpl<plainstring> umgebung_t::listen;


// Can run more than once, since reset_saved_fields() ends with it. A repeated call overwrites the
// plain values, but saved fields such as scroll_multiplier, which are not assigned here, keep
// their current value.
void umgebung_t::init()
{
	savegame_version = "0.112.4";
	debug_level = 0;
	autosave = 0;

	day_night_cycle = false;
	daynight_level = 0;
	water_animation_ms = 250;
	show_month = 3;
	transparent_station_coverage = true;
	show_station_coverage = 0;
	show_names = 3;
	hide_transparent = true;
	hide_buildings = 0;
	hide_trees = false;
	hide_under_cursor = false;
	cursor_hide_range = 5;
	visualize_schedule = true;
	show_vehicle_states = 1;
	minimap_mode = 0;
	freight_sort_mode = 1;
	random_grounds_probability = 10;
	random_wildlife_probability = 1000;
	fps = 25;
	fast_forward = 50;

	pedes_and_car_info = false;
	tree_info = true;
	ground_info = false;
	townhall_info = false;
	only_single_info = true;
	show_tooltips = true;
	tooltip_background_color = 4;
	tooltip_text_color = 240;
	tooltip_delay = 500;
	tooltip_duration = 5000;
	window_buttons_right = false;
	window_frame_active = false;
	left_to_right_graphs = false;
	front_window_bar_color = 1;
	front_window_text_color = 215;
	bottom_window_bar_color = 4;
	bottom_window_text_color = 209;
	toolbar_max_width = 0;
	toolbar_max_height = 0;
	cursor_overlay_color = 155;
	// Each number is a bit set with one bit per message kind, and a kind may stand in several
	// sets: 264 is 256 + 8, and both bits are also contained in 383.
	message_flags[0] = 383;
	message_flags[1] = 264;
	message_flags[2] = 128;
	message_flags[3] = 0;

	sound_volume = 127;
	music_volume = 127;
	sound_off = false;
	music_off = false;
	music_shuffle = true;

	river_type_count = 0;
	intercity_road_max_length = 200;

	// The list is not emptied first, so append_unique() is what keeps a second init() from
	// entering the same addresses twice. Addresses added in between stay in the list.
	listen.append_unique(plainstring("::"));
	listen.append_unique(plainstring("0.0.0.0"));
}


namespace {

// The message kind of that bit is moved into set 'to' of the message flags.
void move_message_kind(sint32 const bit, int const to)
{
	// The bit is cleared in all four sets first, so that afterwards the kind is in set 'to' and
	// nowhere else. With bit 0x20 and target 0, the start value 383 comes out unchanged, while a
	// file that had the bit in set 3 loses it there.
	for (int i = 0; i < 4; i++) {
		umgebung_t::message_flags[i] &= ~bit;
	}
	umgebung_t::message_flags[to] |= bit;
}

// Index of the highest set bit; -1 for none.
sint8 highest_bit(uint32 value)
{
	sint8 index = -1;
	// Counts the shifts until nothing is left: 6 becomes 3, 1, 0 in three rounds, which takes
	// index from -1 to 2. Zero skips the loop and gives -1.
	while (value) {
		value >>= 1;
		index++;
	}
	return index;
}

} // namespace


// The fields carry no position of their own here, so reordering, dropping or inserting a call
// without a version test shifts everything read after it. Fields that a file is too old to contain
// keep the value they had before the call.
void umgebung_t::rdwr(loadsave_t* file)
{
	xml_tag_t tag(file, "umgebung_t");
	uint32 const v = file->get_version();
	bool const loading = file->is_loading();

	file->rdwr_i16(scroll_multiplier);
	file->rdwr_bool(day_night_cycle);
	file->rdwr_i8(daynight_level);
	file->rdwr_i32(water_animation_ms);
	// Older layouts have a flag at this place that is no longer kept; it must still be read to
	// stay in step with the following fields.
	if (v <= 110006) {
		bool dummy = false;
		file->rdwr_bool(dummy);
	}
	file->rdwr_i8(show_month);
	file->rdwr_bool(transparent_station_coverage);
	file->rdwr_i8(show_station_coverage);
	file->rdwr_i32(show_names);
	file->rdwr_bool(hide_transparent);
	file->rdwr_i8(hide_buildings);
	file->rdwr_bool(hide_trees);

	for (int i = 0; i < 4; i++) {
		file->rdwr_i32(message_flags[i]);
	}
	// The sets have to be read before they are adjusted. A file old enough for this test also
	// passes the next one, so it gets both moves.
	if (loading && v <= 109999) {
		move_message_kind(0x20, 0);  // a kind that has been shown in the ticker since
	}
	if (loading && v <= 112002) {
		move_message_kind(0x400, 1);  // a kind that has been shown in a window since
	}

	file->rdwr_bool(show_tooltips);
	file->rdwr_i8(tooltip_background_color);
	file->rdwr_i8(tooltip_text_color);
	file->rdwr_i32(autosave);
	file->rdwr_i32(fps);
	file->rdwr_i16(fast_forward);

	file->rdwr_bool(pedes_and_car_info);
	file->rdwr_bool(tree_info);
	file->rdwr_bool(ground_info);
	file->rdwr_bool(townhall_info);
	file->rdwr_bool(only_single_info);
	file->rdwr_i8(freight_sort_mode);
	// The field is unsigned, so this one test catches every value outside 0..3. The replacement is
	// the same order that init() chooses.
	if (loading && freight_sort_mode > 3) {
		freight_sort_mode = 1;  // only four orders exist
	}

	if (v <= 111003) {
		// Older files kept the mode as a bit number less one.
		sint8 b = (sint8)(highest_bit(minimap_mode) - 1);
		// When saving, b holds the converted mode; when loading, it is overwritten by the file.
		// Mode 32 is bit 5, is stored as 4 and comes back as 1u << 5, which is 32. Negative
		// numbers load as 0, and the mask keeps the shift below 32, since shifting a 32-bit value
		// by 32 or more is undefined.
		file->rdwr_i8(b);
		if (loading) {
			minimap_mode = b < 0 ? 0 : 1u << ((b + 1) & 31);
		}
	}
	else {
		file->rdwr_i32(minimap_mode);
	}

	file->rdwr_bool(window_buttons_right);
	file->rdwr_bool(window_frame_active);
	// The old layout includes the log level. It goes through a copy, so that loading such a file
	// does not change the level of the present run.
	if (v <= 112000) {
		uint8 dummy = debug_level;
		file->rdwr_i8(dummy);
	}
	file->rdwr_i32(intercity_road_max_length);
	if (v <= 102002) {
		bool dummy = false;
		file->rdwr_bool(dummy);
	}
	file->rdwr_i32(random_grounds_probability);
	file->rdwr_i32(random_wildlife_probability);

	file->rdwr_str(language_iso);

	file->rdwr_i16(sound_volume);
	file->rdwr_i16(music_volume);
	file->rdwr_bool(sound_off);
	file->rdwr_bool(music_off);
	file->rdwr_bool(music_shuffle);

	// From here on, each block was added to the end of the layout for newer versions, and a file
	// may contain only some of them. Version 102002, for example, has this block but not the
	// tooltip times that follow.
	if (v > 102001) {
		file->rdwr_i8(show_vehicle_states);
		file->rdwr_bool(left_to_right_graphs);
	}
	if (v > 102002) {
		file->rdwr_i32(tooltip_delay);
		file->rdwr_i32(tooltip_duration);
		file->rdwr_i8(front_window_bar_color);
		file->rdwr_i8(front_window_text_color);
		file->rdwr_i8(bottom_window_bar_color);
		file->rdwr_i8(bottom_window_text_color);
	}
	// The flag is a placeholder: false is written and whatever is read is dropped, but it takes up
	// its place before window_snap_distance.
	if (v > 109999) {
		bool dummy = false;
		file->rdwr_bool(dummy);
		file->rdwr_i16(window_snap_distance);
	}
	if (v > 111000) {
		file->rdwr_bool(hide_under_cursor);
		file->rdwr_i16(cursor_hide_range);
	}
	if (v > 111001) {
		file->rdwr_bool(visualize_schedule);
	}
	if (v > 111002) {
		file->rdwr_str(nickname);
	}
}


// The saved fields that init() leaves alone go back to their initial values.
void umgebung_t::reset_saved_fields()
{
	// These values must match the static start values at the top. The call to init() also resets
	// fields that are not in the saved record, such as debug_level.
	scroll_multiplier = 1;
	window_snap_distance = 8;
	language_iso = "en";
	nickname = "";
	init();
}


namespace {

// New worlds start from this size: the new-world dialog divides by it and a
// world cannot have a side of no squares or more than a savegame may hold.
bool world_size_possible(settings_t const& s)
{
	// Both sides are tested, as either one may be a divisor: 0 x 256 is refused, 32766 x 32766 is
	// still accepted and 32767 is not.
	sint32 const w = s.get_groesse_x(), h = s.get_groesse_y();
	return w > 0 && h > 0 && w <= 32766 && h <= 32766;
}

// Volumes run 0..255: a hand-edited value outside is taken to the nearer end,
// so that the sound window's bars and the mixer see what the player can set.
void clamp_volume(sint16& volume, char const* what, char const* path)
{
	// For example, 300 becomes 255 and -5 becomes 0. Only a changed value is logged.
	sint16 const clamped = volume < 0 ? 0 : (volume > 255 ? 255 : volume);
	if (clamped != volume) {
		program_log->warning("umgebung_t::read_settings_xml()", "%s: %s %d is out of range 0..255; %d is used",
		                     path, what, volume, clamped);
		volume = clamped;
	}
}

} // namespace


bool umgebung_t::read_settings_xml(char const* path)
{
	loadsave_t file;
	if (!file.rd_open(path)) {
		return false;
	}
	// Tested before any field is read, because the layout of a later version is unknown to rdwr().
	if (file.get_version() > loadsave_t::int_version(KOL_VERSION_TEXT, 0, nullptr)) {
		// Written by a newer program: keep it for that program, use our own values.
		file.close();
		// The file is closed before it is renamed, since some platforms refuse to rename an open
		// file. A failed rename is only logged; the file is ignored either way.
		cbuffer_t newer;
		newer.printf("%s.newer", path);
		if (rename(path, newer) != 0) {
			program_log->warning("umgebung_t::read_settings_xml()", "cannot move %s aside", path);
		}
		program_log->message("umgebung_t::read_settings_xml()", "%s is newer than this program; ignored", path);
		return false;
	}

	// The copy has to be taken before reading starts, because both rdwr() calls write straight
	// into the live settings.
	settings_t const kept = default_settings;
	rdwr(&file);
	default_settings.rdwr(&file);
	// A file can be readable throughout and still hold a world size that cannot be used, so the
	// size counts as damage too.
	bool const ok = !file.is_error() && world_size_possible(default_settings);
	// Closing comes before the decision, so the file is released on both paths and an error
	// reported only at the end also counts.
	char const* const error = file.close();
	if (!ok || error) {
		program_log->error("umgebung_t::read_settings_xml()", "%s is damaged; built-in settings are used", path);
		// Both records go back together, so no mixture of file values and start values remains.
		// The settings return to the copy, the environment fields to their start values.
		default_settings = kept;
		reset_saved_fields();
		return false;
	}
	clamp_volume(sound_volume, "sound volume", path);
	clamp_volume(music_volume, "music volume", path);
	// These three start the same in every run, whatever the saved settings held.
	default_settings.set_freeplay(false);
	default_settings.set_allow_player_change(1);
	server_announce = 0;
	return true;
}


bool umgebung_t::write_settings_xml(char const* path)
{
	loadsave_t file;
	if (!file.wr_open(path, loadsave_t::xml, "settings only/", KOL_VERSION_TEXT)) {
		program_log->error("umgebung_t::write_settings_xml()", "cannot write %s", path);
		return false;
	}
	// Same order as in read_settings_xml(): the environment record first, then the default
	// settings.
	rdwr(&file);
	default_settings.rdwr(&file);
	// Success is known only after closing, so an error reported here makes the whole write fail.
	char const* const error = file.close();
	if (error) {
		program_log->error("umgebung_t::write_settings_xml()", "cannot write %s: %s", path, error);
		return false;
	}
	return true;
}


bool umgebung_t::read_config_file(char const* path, sint16& disp_width, sint16& disp_height,
                                  sint16& fullscreen, plainstring& pak_folder, char const* shown_name)
{
	tabfile_t file;
	// A file that cannot be opened is no error and leaves all the arguments as they were.
	if (!file.open(path)) {
		return false;
	}
	printf("parse_koluconf() at %s: ", shown_name ? shown_name : path);
	default_settings.parse_koluconf(file, disp_width, disp_height, fullscreen, pak_folder);
	return true;
}


void umgebung_t::append_pak_path(cbuffer_t& path, char const* const pak_folder, char const* const name)
{
	// A null folder counts as an empty one, so the name is then looked for directly in the program
	// folder. "/data/set/" is used as it stands, while "set/" is put behind program_dir. No slash
	// is inserted, so the folder has to end in one.
	char const* const folder = pak_folder ? pak_folder : "";
	if (folder[0] != '/') {
		path.append(program_dir.get_str());
	}
	path.append(folder);
	path.append(name);
}


void umgebung_t::read_base_config(sint16& disp_width, sint16& disp_height, sint16& fullscreen, plainstring& pak_folder)
{
	cbuffer_t path;
	path.printf("%sconfig/dizedudo.duv", program_dir.get_str());
	// Named as the program folder sees it.
	read_config_file(path, disp_width, disp_height, fullscreen, pak_folder, "config/dizedudo.duv");
	// Read second so that the user's values replace those of the program folder. The name is
	// joined on directly, so home_dir must end in a slash.
	if (home_dir) {
		path.clear();
		path.printf("%sdizedudo.duv", home_dir);
		read_config_file(path, disp_width, disp_height, fullscreen, pak_folder);
	}
}


void umgebung_t::read_pak_config(char const* pak_folder, uint16 const builtin_diagonal_multiplier, sint8 const builtin_tile_height,
                                 sint8 const addons_option)
{
	// These take up the display request and folder that the parser hands back, so files read at
	// this stage cannot change the caller's choice.
	sint16 scratch_width = 0, scratch_height = 0, scratch_fullscreen = 0;
	plainstring scratch_folder;
	uint16 multiplier = builtin_diagonal_multiplier;
	sint8 height = builtin_tile_height;

	// Only the object-data set's own file decides these two.
	default_settings.set_pak_diagonal_multiplier(builtin_diagonal_multiplier);
	// Set before the object-data set's file is read, so that a value left over from
	// read_base_config() does not pass for one of the set's own.
	tile_height = builtin_tile_height;
	cbuffer_t path;
	append_pak_path(path, pak_folder, "config/dizedudo.duv");
	cbuffer_t shown;
	shown.printf("%sconfig/dizedudo.duv", pak_folder);
	// Both values are picked up right after this file, before later ones can alter them. With a
	// built-in height of 16, a set that says 8 and a user file that says 24, the final height is
	// 8. If the file cannot be opened, the built-in values stay.
	if (read_config_file(path, scratch_width, scratch_height, scratch_fullscreen, scratch_folder, shown.get_str())) {
		multiplier = default_settings.get_pak_diagonal_multiplier();
		height = tile_height;
	}
	if (home_dir) {
		path.clear();
		path.printf("%sdizedudo.duv", home_dir);
		read_config_file(path, scratch_width, scratch_height, scratch_fullscreen, scratch_folder);
	}
	// Zero leaves the choice to the files read so far. It must be applied before the next test,
	// which decides whether the add-on file is read.
	if (addons_option != 0) {
		default_settings.set_with_private_paks(addons_option > 0);
	}
	if (home_dir && default_settings.get_with_private_paks()) {
		path.clear();
		path.printf("%saddons/%sconfig/dizedudo.duv", home_dir, pak_folder);
		read_config_file(path, scratch_width, scratch_height, scratch_fullscreen, scratch_folder);
		// Read again because the add-on file may have replaced values that the user's own file
		// sets.
		path.clear();
		path.printf("%sdizedudo.duv", home_dir);
		read_config_file(path, scratch_width, scratch_height, scratch_fullscreen, scratch_folder);
	}
	// Puts back the two values picked up above, undoing changes by the user and add-on files, and
	// passes the multiplier on to the vehicles, which are given it separately.
	default_settings.set_pak_diagonal_multiplier(multiplier);
	vehikel_basis_t::set_diagonal_multiplier(multiplier, multiplier);
	tile_height = height;
}
