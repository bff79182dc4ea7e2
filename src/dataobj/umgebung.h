#ifndef DATAOBJ_UMGEBUNG_H
#define DATAOBJ_UMGEBUNG_H

#include "../koltypes.h"
#include "koord.h"
#include "../tpl/vector_tpl.h"
#include "../utils/cbuffer.h"
#include "../utils/plainstring.h"
#include "settings.h"

class loadsave_t;

/**
 * The program-wide environment: folders, display, window, sound and network
 * options, the savegame version to write and the default game settings.
 * Static fields only; every part of the program reads them directly.
 * Filled in this order: initial values, init(), settings.xml, the
 * configuration files, the command line.
 */
class umgebung_t
{
public:
	// ---- folders, files and program state ----
	static cbuffer_t program_dir;        // the program folder, ending in a slash
	static char const* home_dir;         // the user folder; null until the main routine sets it
	static plainstring pak_file_path;    // the chosen object-data folder, ending in a slash
	static settings_t default_settings;  // the settings new worlds start from
	static plainstring savegame_version; // version text savegames are written with
	static plainstring language_iso;     // code of the chosen language
	static bool quit_program;            // the main loop and modal windows end
	static bool network_game;            // a network game runs
	static bool reload_for_sync;         // the network resynchronisation reloads the game
	static sint32 autosave;              // months between automatic saves, 0 none
	// How much the program log writes: 0 nothing but notices and fatal
	// texts, above 0 errors, above 1 warnings, above 2 messages, 4 debug lines.
	static uint8 debug_level;
	static char const* support_forum_address; // where error texts point for help

	// ---- display and view ----
	static sint16 scroll_multiplier;     // view pixels per dragged pixel, negative inverts
	static bool day_night_cycle;         // darkness follows the time of day
	static sint8 daynight_level;         // darkness added to the view
	static uint32 water_animation_ms;    // milliseconds per water animation step
	static uint8 show_month;             // how the date is shown
	static bool transparent_station_coverage;
	static uint8 show_station_coverage;
	static sint32 show_names;            // bit set of names and waiting bars drawn
	static bool hide_transparent;        // hidden objects drawn transparent
	static uint8 hide_buildings;         // 0 none, 1 city buildings, 2 all hidden
	static bool hide_trees;
	static bool hide_under_cursor;       // objects near the pointer are hidden
	static uint16 cursor_hide_range;     // radius of hide_under_cursor in squares
	static bool visualize_schedule;      // the selected convoy's schedule is marked
	static uint8 show_vehicle_states;    // which convoy tooltips are shown
	static uint32 minimap_mode;          // one bit: the minimap's colouring
	static uint8 freight_sort_mode;      // order of freight lists
	static bool straight_way_without_control;
	static uint32 random_grounds_probability;
	static uint32 random_wildlife_probability;
	static sint8 tile_height;            // pixels of one height step
	static sint16 simple_drawing_tile_size;  // below it the view draws simply
	static bool simple_drawing_fast_forward; // simple drawing in fast forward
	static uint32 fps;                   // frames per second
	static sint16 fast_forward;          // fast-forward rate

	// ---- information windows, tooltips and window frames ----
	static bool pedes_and_car_info;
	static bool tree_info;
	static bool ground_info;
	static bool townhall_info;
	static bool only_single_info;        // a click opens only one object's window
	static bool show_tooltips;
	static uint8 tooltip_background_color;
	static uint8 tooltip_text_color;
	static uint32 tooltip_delay;         // milliseconds before a tooltip shows
	static uint32 tooltip_duration;      // milliseconds it stays
	static bool window_buttons_right;
	static bool window_frame_active;
	static sint16 window_snap_distance;
	static bool left_to_right_graphs;
	static uint8 front_window_bar_color;
	static uint8 front_window_text_color;
	static uint8 bottom_window_bar_color;
	static uint8 bottom_window_text_color;
	static uint8 toolbar_max_width;      // icons, 0 no limit
	static uint8 toolbar_max_height;
	static uint8 cursor_overlay_color;
	static koord tool_icon_size;         // tool icons in pixels, set by the menu configuration
	static bool hide_rail_return_ticket;
	static uint8 chat_transparency;
	// Message kinds shown in the ticker, in a window, in a window that
	// closes itself, ignored.
	static sint32 message_flags[4];

	// ---- sound ----
	static sint16 sound_volume;
	static sint16 music_volume;
	static bool sound_off;
	static bool music_off;
	static bool music_shuffle;

	// ---- world generation ----
	enum { MAX_RIVER_TYPES = 10 };
	static plainstring river_type[MAX_RIVER_TYPES];  // way names, smallest first
	static uint8 river_type_count;
	static sint32 intercity_road_max_length;

	// ---- network play and the server list ----
	static sint32 server_frames_ahead;
	static sint32 additional_client_frames_behind;
	static sint32 server_frames_per_step;
	static sint32 server_frames_between_checks;
	static bool pause_server_no_clients;
	static sint32 server_announce;
	static sint32 server_announce_interval;  // seconds, 60 to 86400
	static plainstring server_dns;
	static plainstring server_name;
	static plainstring server_comments;
	static plainstring server_email;
	static plainstring server_pakurl;
	static plainstring server_infurl;
	static plainstring server_admin_pw;      // never logged, never saved
	static plainstring server_list_service;  // host:port of the server-list service
	static plainstring nickname;
	static vector_tpl<plainstring> listen;   // addresses the server listens on

	// Sets every field that has an initial run-time value; called at start
	// and by the settings window's reset. Folders and default settings stay.
	static void init();

	// Writes or reads the saved fields (the first record of settings.xml).
	static void rdwr(loadsave_t* file);

	// settings.xml: this record, then the default settings' record. Reading
	// a file of a newer program moves it aside to "<path>.newer" and keeps
	// the built-in values, as does a damaged file. False when nothing was
	// read or written.
	static bool read_settings_xml(char const* path);
	static bool write_settings_xml(char const* path);

	// Start-up reading of the configuration files into the default settings
	// and the environment; later files win, and the command line, applied by
	// the caller between and after the two calls, wins over all of them.
	// First the program folder's config/dizedudo.duv and the user folder's
	// dizedudo.duv, which may set the display request and the object-data
	// folder (an absent "pak_file_path" clears it).
	static void read_base_config(sint16& disp_width, sint16& disp_height, sint16& fullscreen, plainstring& pak_folder);
	// Then the object-data folder's config/dizedudo.duv and the user's file
	// again, which cannot change the display or the folder. The diagonal
	// multiplier and the tile height come from the object-data set's file, or
	// are the given built-in values when it names none. A non-zero
	// addons_option switches add-ons on (> 0) or off (< 0) after the user's
	// file; with add-ons on, the add-on set's config/dizedudo.duv in the user
	// folder is read and then the user's file a third time.
	static void read_pak_config(char const* pak_folder, uint16 builtin_diagonal_multiplier, sint8 builtin_tile_height,
	                            sint8 addons_option = 0);

	// Appends the path of a file or folder (name) of the object-data set in
	// pak_folder: a folder named from the root is taken as it stands, any
	// other lies in the program folder.
	static void append_pak_path(cbuffer_t& path, char const* pak_folder, char const* name);

private:
	static void reset_saved_fields();
	// shown_name: how the notice names the file (null: its path).
	static bool read_config_file(char const* path, sint16& disp_width, sint16& disp_height,
	                             sint16& fullscreen, plainstring& pak_folder, char const* shown_name = nullptr);
};

#endif
