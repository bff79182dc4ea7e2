/*
 * Edits display options that live in static members of umgebung_t, so the settings pointer given
 * to init and read goes unused and the values apply to the whole program, not to one world. The
 * init method fills the rows from those members, and read stores the rows back into them. Nothing
 * here listens for changes, so edited values reach umgebung_t only when read is called.
 */
#include "settings_display_stats.h"

#include "../dataobj/umgebung.h"
#include "components/gui_numberinput.h"

settings_display_stats_t::settings_display_stats_t() : settings_stats_t(this) {}


void settings_display_stats_t::init(settings_t const*)
{
	start_page();
	add_number_row("frames_per_second", (sint32)umgebung_t::fps, 10, 25, 0, false);
	// POWER2 takes the place of a fixed step width here, and both bounds, 2 and 256, are
	// themselves powers of two.
	add_number_row("simple_drawing_tile_size", umgebung_t::simple_drawing_tile_size, 2, 256, gui_numberinput_t::POWER2, false);
	add_check_row("simple_drawing_fast_forward", umgebung_t::simple_drawing_fast_forward);
	add_number_row("water_animation_ms", (sint32)umgebung_t::water_animation_ms, 0, 1000, 25, false);
	add_gap();
	add_check_row("window_buttons_right", umgebung_t::window_buttons_right);
	add_check_row("window_frame_active", umgebung_t::window_frame_active);
	add_number_row("front_window_bar_color", umgebung_t::front_window_bar_color, 0, 6, 0, false);
	add_number_row("front_window_text_color", umgebung_t::front_window_text_color, 208, 240, 0, false);
	add_number_row("bottom_window_bar_color", umgebung_t::bottom_window_bar_color, 0, 6, 0, false);
	add_number_row("bottom_window_text_color", umgebung_t::bottom_window_text_color, 208, 240, 0, false);
	add_gap();
	add_check_row("show_tooltips", umgebung_t::show_tooltips);
	add_number_row("tooltip_background_color", umgebung_t::tooltip_background_color, 0, 255, 1, false);
	add_number_row("tooltip_text_color", umgebung_t::tooltip_text_color, 0, 255, 1, false);
	add_number_row("tooltip_delay", (sint32)umgebung_t::tooltip_delay, 0, 10000, 0, false);
	add_number_row("tooltip_duration", (sint32)umgebung_t::tooltip_duration, 0, 30000, 0, false);
	add_gap();
	add_number_row("cursor_overlay_color", umgebung_t::cursor_overlay_color, 0, 255, 0, false);
	add_check_row("left_to_right_graphs", umgebung_t::left_to_right_graphs);
	finish_page();
}


void settings_display_stats_t::read(settings_t*)
{
	// The reader has no keys to match, so the sequence of number and check calls below must mirror
	// the rows added in init. Swapping two calls, or adding a row on one side only, would put
	// values into the wrong options. The gaps have no counterpart here.
	reader_t rows(*this);
	rows.number(umgebung_t::fps);
	rows.number(umgebung_t::simple_drawing_tile_size);
	rows.check(umgebung_t::simple_drawing_fast_forward);
	rows.number(umgebung_t::water_animation_ms);
	rows.check(umgebung_t::window_buttons_right);
	rows.check(umgebung_t::window_frame_active);
	rows.number(umgebung_t::front_window_bar_color);
	rows.number(umgebung_t::front_window_text_color);
	rows.number(umgebung_t::bottom_window_bar_color);
	rows.number(umgebung_t::bottom_window_text_color);
	rows.check(umgebung_t::show_tooltips);
	rows.number(umgebung_t::tooltip_background_color);
	rows.number(umgebung_t::tooltip_text_color);
	rows.number(umgebung_t::tooltip_delay);
	rows.number(umgebung_t::tooltip_duration);
	rows.number(umgebung_t::cursor_overlay_color);
	rows.check(umgebung_t::left_to_right_graphs);
}
