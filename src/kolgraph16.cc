#include "kolgraph16.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "kolgraph16_state.h"
#include "platform/kolsys.h"

namespace {

int screenshot_number = 0;

// The surface's format: pure green shifted down to its lowest bit is 31
// in 5-5-5 and 63 in 5-6-5.
bool surface_is_rgb555()
{
	uint32 green = dr_map_rgb(0, 255, 0);
	if (green == 0) {
		return false;
	}
	while (!(green & 1)) {
		green >>= 1;
	}
	return green == 31;
}

void take_surface_geometry()
{
	int w, h;
	dr_get_surface_size(w, h);
	disp_width = w;
	disp_surface_height = h;
	disp_height = h;
}

} // namespace

bool is_display_init()
{
	return textur != nullptr && display_has_glyphs();
}

void kolgraph_init(int width, int height, bool fullscreen)
{
	// A display of no height (a desktop of unknown size) opens as 64 rows,
	// as a resize would.
	if (height <= 0) {
		height = 64;
	}
	disp_actual_width = width;
	disp_height = height;
	int const surface_width = dr_os_open(width, height, fullscreen);
	if (surface_width <= 0) {
		printf("Error  : can't open window!");
		fflush(nullptr);
		exit(-1);
	}
	textur = dr_lock_pixels();
	take_surface_geometry();
	disp_actual_width = std::min(std::max(width, 16), disp_width);

	// A missing font is not reported here: is_display_init then stays false.
	display_free_font();
	display_load_font("font/prop.fnt");

	display_alloc_dirty_tiles(disp_width, disp_surface_height);
	display_reset_player_colours();
	display_set_clip_wh(0, 0, disp_width, disp_height);

	display_forget_colour_state();
	display_day_night_shift(0);
	display_copy_day_to_all_day();
	display_select_blend_format(surface_is_rgb555());

	printf("Init done.\n");
	fflush(nullptr);
}

void kolgraph_close()
{
	dr_free_cursors();
	display_free_dirty_tiles();
	display_free_image_table();
	dr_os_close();
	textur = nullptr;
	disp_width = disp_actual_width = disp_height = disp_surface_height = 0;
	display_set_clip_wh(0, 0, 0, 0);
}

void kolgraph_resize(int w, int h)
{
	int const visible = std::max(16, w);
	if (h <= 0) {
		h = 64;
	}
	if (w == disp_width && h == disp_surface_height) {
		disp_actual_width = visible;
		return;
	}
	int const old_width = disp_width, old_height = disp_surface_height;
	// Sets the visible width; a failed resize keeps the old surface and width.
	dr_textur_resize(&textur, visible, h);
	take_surface_geometry();
	disp_actual_width = std::min(disp_actual_width, disp_width);
	if (disp_width != old_width || disp_surface_height != old_height) {
		display_alloc_dirty_tiles(disp_width, disp_surface_height);
		display_set_clip_wh(0, 0, disp_actual_width, disp_height);
	}
	display_mark_all_dirty();
}

void display_move_pointer(int x, int y)
{
	dr_warp_pointer(x, y);
}

void display_show_pointer(bool visible)
{
	dr_show_pointer(visible);
}

void display_show_busy_pointer(bool busy)
{
	dr_busy_pointer(busy);
}

int get_mouse_x()
{
	return dr_event.mx;
}

int get_mouse_y()
{
	return dr_event.my;
}

bool display_snapshot(int x, int y, int w, int h)
{
	dr_mkdir("screenshot");
	char name[64];
	while (true) {
		snprintf(name, sizeof(name), "screenshot/kolscr%02d.png", screenshot_number);
		bool taken = access(name, W_OK) == 0;
		if (!taken) {
			snprintf(name, sizeof(name), "screenshot/kolscr%02d.bmp", screenshot_number);
			taken = access(name, W_OK) == 0;
		}
		screenshot_number++;
		if (!taken) {
			break;
		}
	}
	snprintf(name, sizeof(name), "screenshot/kolscr%02d.bmp", screenshot_number - 1);
	bool const existed = access(name, F_OK) == 0;
	if (dr_save_bmp(name, x, y, w, h) < 0) {
		// A file cut short by a full disk is no picture: it goes again.
		if (!existed) {
			remove(name);
		}
		fprintf(stderr, "Error: could not save the screenshot '%s'\n", name);
		return false;
	}
	return true;
}

void display_restart_screenshot_numbering()
{
	screenshot_number = 0;
}
