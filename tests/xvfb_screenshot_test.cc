#include <gtest/gtest.h>

#include <glob.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <map>
#include <set>

#include "bauer/warenbauer.h"
#include "dataobj/autofahrplan.h"
#include "goods_fixture.h"
#include "gui/money_frame.h"
#include "kolconvoi.h"
#include "kolhalt.h"
#include "kolline.h"
#include "kollinemgmt.h"
#include "strassendepot.h"
#include "besch/grund_besch.h"
#include "besch/pak_test_support.h"
#include "bmp_reader.h"
#include "boden/grund.h"
#include "boden/wasser.h"
#include "gui/components/location_view.h"
#include "gui/ding_infowin.h"
#include "dings/zeiger.h"
#include "demoset/loaded_set.h"
#include "tiny_world.h"
#include "bauer/wegbauer.h"
#include "besch/weg_besch.h"
#include "gui/gui_frame.h"
#include "gui/map_frame.h"
#include "gui/reliefkarte.h"
#include "gui/welt_gui.h"
#include "gui/color_gui.h"
#include "dataobj/umgebung.h"
#include "gui/werkzeug_waehler.h"
#include "gui/kolwin.h"
#include "dataobj/settings.h"
#include "gui/fabrik_info.h"
#include "gui/halt_info.h"
#include "gui/depot_frame.h"
#include "gui/convoi_frame.h"
#include "bahndepot.h"
#include "bauer/vehikelbauer.h"
#include "vehicle/kolvehikel.h"
#include "gui/stadt_info.h"
#include "kolcity.h"
#include "factory_world_fixture.h"
#include "stop_world_fixture.h"
#include "kolmenu_toolbar.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "xwd_reader.h"
#include "kolgraph16.h"
#include "platform/kolsys.h"
#include "gui/factory_edit_frame.h"
#include "gui/gui_test_kit.h"
#include "gui/server_frame.h"
#include "dataobj/gameinfo.h"
#include "dataobj/loopback.h"
#include "gui/minimap_fixture.h"

// A real window on a virtual X server: the shipped font draws a line of text
// and the screenshot of the window shows it. Runs where Xvfb is installed
// and the font was built.

// The X11 client library keeps a few strings of its own until the process
// ends; the leak checker is told to leave them.
extern "C" char const* __lsan_default_suppressions()
{
	return "leak:libX11.so\n";
}

namespace {

char const* const xvfb_path = "/usr/bin/Xvfb";

class xvfb_window : public testing::Test
{
protected:
	void SetUp() override
	{
		if (access(xvfb_path, X_OK) != 0) {
			GTEST_SKIP() << "Xvfb is not installed";
		}
		if (access(KOL_SHIPPED_FONT, R_OK) != 0) {
			GTEST_SKIP() << "the shipped font was not built";
		}
		dir = std::string(testing::TempDir()) + "kol_xvfb_" + std::to_string(getpid());
		ASSERT_EQ(dr_mkdir(dir.c_str()), 0);
		ASSERT_TRUE(start_server());
		ASSERT_NE(getcwd(old_cwd, sizeof(old_cwd)), nullptr);
		ASSERT_EQ(chdir(dir.c_str()), 0);
	}

	void TearDown() override
	{
		if (server > 0) {
			// The display goes before its server does.
			kolgraph_close();
			display_free_font();
			dr_select_backend(dr_backend_kind::headless);
			unsetenv("DISPLAY");
			unsetenv("SDL_VIDEODRIVER");
			kill(server, SIGTERM);
			waitpid(server, nullptr, 0);
		}
		if (!dir.empty()) {
			EXPECT_EQ(chdir(old_cwd), 0);
			std::string const cmd = "rm -rf '" + dir + "'";
			EXPECT_EQ(system(cmd.c_str()), 0);
		}
	}

	// Starts Xvfb on a display number it chooses and tells us through a pipe.
	bool start_server()
	{
		int fds[2];
		if (pipe(fds) != 0) {
			return false;
		}
		server = fork();
		if (server == 0) {
			close(fds[0]);
			std::string const fd = std::to_string(fds[1]);
			freopen("/dev/null", "w", stderr);
			execl(xvfb_path, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x16", "-fbdir", dir.c_str(),
			      "-nolisten", "tcp", (char*)nullptr);
			_exit(127);
		}
		close(fds[1]);
		std::string number;
		pollfd p = { fds[0], POLLIN, 0 };
		char c;
		while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
			number += c;
		}
		close(fds[0]);
		if (number.empty()) {
			return false;
		}
		setenv("DISPLAY", (":" + number).c_str(), 1);
		setenv("SDL_VIDEODRIVER", "x11", 1);
		return true;
	}

	// The SDL back end on the server; false when it never took us.
	bool open_sdl()
	{
		dr_select_backend(dr_backend_kind::sdl);
		// A loaded machine may take a moment before the new server takes clients.
		for (int attempt = 0; attempt < 50; attempt++) {
			if (dr_init(true, true)) {
				return true;
			}
			usleep(100 * 1000);
		}
		return false;
	}

	// The SDL back end, a 704 x 560 screen and the shipped font; false when
	// one of them failed.
	bool open_screen_with_font()
	{
		if (!open_sdl()) {
			return false;
		}
		kolgraph_init(704, 560, false);
		testing::internal::CaptureStderr();
		bool const loaded = display_load_font(KOL_SHIPPED_FONT);
		testing::internal::GetCapturedStderr();
		return loaded;
	}

	// The pixel the X server shows at (x, y), once it has had a moment.
	uint32_t shown_at(int x, int y)
	{
		usleep(200 * 1000);
		xwd_picture_t shot;
		return shot.read(dir + "/Xvfb_screen0") ? shot.at((uint32_t)x, (uint32_t)y) : 0xFFFFFFFF;
	}

	// Reads the screenshot once per flush; shown_at takes a new one.
	uint32_t shown_at_cached(int x, int y)
	{
		if (!cached) {
			cached = std::make_unique<xwd_picture_t>();
			if (!cached->read(dir + "/Xvfb_screen0")) {
				return 0xFFFFFFFF;
			}
		}
		return cached->at((uint32_t)x, (uint32_t)y);
	}

	std::unique_ptr<xwd_picture_t> cached;
	pid_t server = -1;
	std::string dir;
	char old_cwd[4096];
};

TEST_F(xvfb_window, text_in_the_shipped_font_reaches_the_screenshot)
{
	ASSERT_TRUE(open_sdl());
	kolgraph_init(704, 560, false);
	ASSERT_EQ(display_get_width(), 704);
	ASSERT_EQ(display_get_height(), 560);
	testing::internal::CaptureStderr();
	bool const loaded = display_load_font(KOL_SHIPPED_FONT);
	testing::internal::GetCapturedStderr();
	ASSERT_TRUE(loaded);
	ASSERT_TRUE(is_display_init());

	uint8 const background = 0xD7, ink = 0;
	display_fillbox_wh(0, 0, 704, 560, background, true);
	display_set_unicode(1);
	int const y = 40;
	int const width = display_text_proportional_len_clip(20, y, "Kolvarion: der Zug f\xC3\xA4hrt um 12:30 ab.",
	                                                      DT_ALIGN_LEFT | DT_DIRTY, ink, -1);
	display_set_unicode(0);
	EXPECT_GT(width, 150);
	EXPECT_LT(width, 400);
	display_text_in_bevel_box(20, 100, 120, 0, 100, 0, "Abfahrt", true);
	dr_flush();

	ASSERT_TRUE(display_snapshot(0, 0, 704, 560));
	// The folder is new; the number depends on the screenshots taken before in this process.
	glob_t found;
	ASSERT_EQ(glob("screenshot/kolscr*.bmp", 0, nullptr, &found), 0);
	ASSERT_EQ(found.gl_pathc, 1u);
	std::string const name = found.gl_pathv[0];
	globfree(&found);
	bmp_picture_t shot;
	ASSERT_TRUE(shot.read(name));
	ASSERT_EQ(shot.width, 704);
	ASSERT_EQ(shot.height, 560);
	if (char const* keep = getenv("KOL_KEEP_SCREENSHOT")) {
		std::string const cmd = "cp '" + name + "' '" + keep + "'";
		EXPECT_EQ(system(cmd.c_str()), 0);
	}

	uint32_t const back = shot.at(0, 0);
	int text_pixels = 0, stray = 0;
	for (int py = 0; py < 80; py++) {
		for (int px = 0; px < 704; px++) {
			bool const in_line = py >= y && py < y + font_line_height && px >= 20 && px < 20 + width;
			bool const inked = shot.at(px, py) != back;
			text_pixels += in_line && inked;
			stray += !in_line && inked;
		}
	}
	EXPECT_GT(text_pixels, 150);
	EXPECT_EQ(stray, 0);
}



// An object's information window in a real window: its view sits in the top
// right corner inside its frame at 64 x 56 and, for a larger tile raster,
// at 96 x 84, with the window's body around it.
TEST_F(xvfb_window, an_object_window_shows_its_view_in_the_corner_for_each_raster)
{
	// The world first: it selects the headless back end for its clock.
	reader_scope_t scope;
	base_set_scope_t base(64);
	tiny_world_t w(8, 8);
	grund_besch_t::calc_water_level(w.get(), w->get_climate_table());
	for (sint16 y = 0; y < 8; y++) {
		for (sint16 x = 0; x < 8; x++) {
			w.ground(x, y)->calc_bild();
		}
	}
	zeiger_t marker(w.get(), koord3d(4, 4, w.ground(4, 4)->get_hoehe()), nullptr);
	ASSERT_TRUE(open_sdl());
	kolgraph_init(704, 560, false);
	uint8 const background = 0xD7;
	display_fillbox_wh(0, 0, 704, 560, background, true);
	// Reference patches of the frame's and the body's colours.
	display_fillbox_wh(600, 500, 8, 8, 229, true);
	display_fillbox_wh(620, 500, 8, 8, 233, true);
	display_fillbox_wh(640, 500, 8, 8, 230, true);
	struct case_t { sint16 raster; koord view; koord at; } const cases[] = {
		{ 64, koord(64, 56), koord(20, 20) }, { 96, koord(96, 84), koord(320, 20) },
	};
	sint16 const saved_raster = base_tile_raster_width;
	for (auto const& c : cases) {
		base_tile_raster_width = c.raster;
		ding_infowin_t win(&marker);
		koord const size = win.get_fenstergroesse();
		ASSERT_EQ(size.x, c.view.x + 190) << c.raster;
		win.zeichnen(c.at, size);
		dr_flush();
		int const vx = c.at.x + size.x - c.view.x - 10, vy = c.at.y + 16 + 10;
		EXPECT_EQ(shown_at(vx, vy), shown_at(604, 504)) << c.raster << ": top-left of the view's frame";
		EXPECT_EQ(shown_at(vx + c.view.x - 1, vy + c.view.y - 1), shown_at(624, 504)) << c.raster << ": bottom-right";
		EXPECT_EQ(shown_at(vx - 1, vy), shown_at(644, 504)) << c.raster << ": body left of the view";
		EXPECT_EQ(shown_at(vx + c.view.x, vy), shown_at(644, 504)) << c.raster << ": body right of the view";
		EXPECT_EQ(shown_at(vx, vy + c.view.y), shown_at(644, 504)) << c.raster << ": body below the view";
		EXPECT_EQ(shown_at(c.at.x + size.x + 2, vy), shown_at(50, 400)) << c.raster << ": outside the window";
	}
	base_tile_raster_width = saved_raster;
}

// A flush with no changed tile leaves the window as it is (a profile of
// 600,000 such flushes took minutes when each copied the whole surface);
// one changed tile shows the whole surface.
TEST_F(xvfb_window, only_a_changed_tile_flips_the_window)
{
	ASSERT_TRUE(open_sdl());
	kolgraph_init(704, 560, false);
	display_fillbox_wh(0, 0, 704, 560, 0, true);
	dr_flush();
	dr_flush();  // the tiles of the frame before are handed once more
	uint32_t const dark = shown_at(5, 5);
	ASSERT_NE(dark, 0xFFFFFFFFu);
	display_fillbox_wh(0, 0, 16, 16, 215, false);  // drawn, not marked
	dr_flush();
	EXPECT_EQ(shown_at(5, 5), dark);
	display_fillbox_wh(600, 400, 16, 16, 215, true);
	dr_flush();
	uint32_t const light = shown_at(600, 400);
	EXPECT_NE(light, dark);
	EXPECT_EQ(shown_at(5, 5), light);
}

// The main toolbar of the demo set in a real window: every tool it lists,
// the road builders that its placeholder stands for among them, shows its
// own icon, and the builder's cell is its descriptor's cursor icon.
TEST_F(xvfb_window, the_main_toolbar_shows_the_demo_sets_tool_icons)
{
	// The world picks the headless back end: it comes before the window.
	tiny_world_t w(16, 16);
	w.add_players();
	ASSERT_TRUE(open_sdl());
	kolgraph_init(704, 560, false);
	struct tables_t
	{
		tables_t() { create_tool_tables(); }
		~tables_t()
		{
			free_tool_tables();
			for (toolbar_t* const bar : werkzeug_t::toolbar_tool) {
				delete bar->get_werkzeug_waehler();
				delete bar;
			}
			werkzeug_t::toolbar_tool.clear();
			toolbar_icon_size = koord(32, 32);
		}
	} tables;
	{
		// The descriptors and their builders go before the tables do.
		loaded_set_t set;
		std::string const demo = KOL_TEST_DATA_DIR "/pak.demo/";
		ASSERT_TRUE(obj_reader_t::load(demo.c_str(), "Loading paks ..."));
		ASSERT_TRUE(obj_reader_t::laden_abschliessen());
		werkzeug_t::read_menu(demo.c_str());
		ASSERT_GT(werkzeug_t::toolbar_tool.get_count(), 4u);
		refresh_toolbars(w.get());
		werkzeug_waehler_t* const palette = werkzeug_t::toolbar_tool[0]->get_werkzeug_waehler();
		ASSERT_NE(palette, nullptr);
		werkzeug_t* const road = wegbauer_t::get_besch("Road")->get_builder();
		ASSERT_NE(road, nullptr);
		spieler_t* const sp = w->get_active_player();
		uint32 road_cell = palette->get_tool_count();
		uint32 shown = 0;
		for (uint32 i = 0; i < palette->get_tool_count(); i++) {
			road_cell = palette->get_tool(i) == road ? i : road_cell;
			shown += palette->get_tool(i)->get_icon(sp) != 0xFFFF;
		}
		ASSERT_LT(road_cell, palette->get_tool_count()) << "the placeholder brings the road builders";
		EXPECT_GE(shown, 10u) << "tools, toolbars and builders with icons";
		// The builder's tooltip names the way with its price and speed.
		char const* const tip = road->get_tooltip(sp);
		ASSERT_NE(tip, nullptr);
		EXPECT_NE(std::string(tip).find("km/h"), std::string::npos) << tip;

		uint8 const background = 0xD7;
		display_fillbox_wh(0, 0, 704, 560, background, true);
		palette->zeichnen(koord(0, 0), palette->get_fenstergroesse());
		// The road builder's icon on its own, for comparison.
		int const ref_x = 600, ref_y = 480;
		display_color_img(road->get_icon(sp), ref_x, ref_y, 0, false, true);
		dr_flush();
		ASSERT_TRUE(display_snapshot(0, 0, 704, 560));
		glob_t found;
		ASSERT_EQ(glob("screenshot/kolscr*.bmp", 0, nullptr, &found), 0);
		ASSERT_GE(found.gl_pathc, 1u);
		std::string const name = found.gl_pathv[found.gl_pathc - 1];
		globfree(&found);
		bmp_picture_t shot;
		ASSERT_TRUE(shot.read(name));
		if (char const* keep = getenv("KOL_KEEP_TOOLBAR_SCREENSHOT")) {
			std::string const cmd = "cp '" + name + "' '" + keep + "'";
			EXPECT_EQ(system(cmd.c_str()), 0);
		}
		int const iw = toolbar_icon_size.x, ih = toolbar_icon_size.y, columns = palette->get_columns();
		auto const cell_x = [&](uint32 i) { return (int)(i % columns) * iw; };
		auto const cell_y = [&](uint32 i) { return (int)(i / columns) * ih + GUI_TITLEBAR_HEIGHT; };
		for (uint32 i = 0; i < palette->get_tool_count(); i++) {
			if (palette->get_tool(i)->get_icon(sp) == 0xFFFF) {
				continue;
			}
			std::set<uint32_t> colours;
			for (int py = 0; py < ih; py++) {
				for (int px = 0; px < iw; px++) {
					colours.insert(shot.at(cell_x(i) + px, cell_y(i) + py));
				}
			}
			EXPECT_GE(colours.size(), 2u) << "cell " << i << " shows a picture";
		}
		int differing = 0;
		for (int py = 0; py < ih; py++) {
			for (int px = 0; px < iw; px++) {
				differing += shot.at(cell_x(road_cell) + px, cell_y(road_cell) + py) != shot.at(ref_x + px, ref_y + py);
			}
		}
		EXPECT_EQ(differing, 0) << "the road cell shows the road builder's own icon";
	}
}

// A world view in a real window: the ground around its place inside its
// frame, and nothing at all for a place off the map.
TEST_F(xvfb_window, a_world_view_shows_the_ground_inside_its_frame)
{
	reader_scope_t scope;
	base_set_scope_t base(64);
	tiny_world_t w(8, 8);
	grund_besch_t::calc_water_level(w.get(), w->get_climate_table());
	for (sint16 y = 0; y < 8; y++) {
		for (sint16 x = 0; x < 8; x++) {
			w.ground(x, y)->calc_bild();
		}
	}
	ASSERT_TRUE(open_sdl());
	kolgraph_init(704, 560, false);
	uint8 const background = 0xD7;
	display_fillbox_wh(0, 0, 704, 560, background, true);
	// Reference patches of the frame's colours.
	display_fillbox_wh(600, 500, 8, 8, 229, true);
	display_fillbox_wh(620, 500, 8, 8, 233, true);
	location_view_t view(w.get(), koord3d(4, 4, w.ground(4, 4)->get_hoehe()), koord(160, 120));
	view.set_pos(koord(100, 100));
	view.zeichnen(koord(0, 0));
	location_view_t off_map(w.get(), koord3d(40, 40, 0), koord(160, 120));
	off_map.set_pos(koord(400, 100));
	off_map.zeichnen(koord(0, 0));
	dr_flush();
	uint32_t const bg = shown_at(50, 50);
	ASSERT_NE(bg, 0xFFFFFFFFu);
	EXPECT_EQ(shown_at(100, 100), shown_at(604, 504)) << "top-left frame";
	EXPECT_EQ(shown_at(259, 219), shown_at(624, 504)) << "bottom-right frame";
	int ground = 0;
	for (int y = 102; y < 218; y += 4) {
		for (int x = 102; x < 258; x += 4) {
			ground += shown_at_cached(x, y) != bg;
		}
	}
	EXPECT_GT(ground, 100) << "the ground fills much of the view";
	for (int y = 100; y < 220; y += 10) {
		for (int x = 400; x < 560; x += 10) {
			EXPECT_EQ(shown_at_cached(x, y), bg) << x << "," << y;
		}
	}
}

TEST_F(xvfb_window, the_new_world_dialog_shows_its_landscape_preview)
{
	// The world first: it selects the headless back end for its clock.
	tiny_world_t w(8, 8);
	ASSERT_TRUE(open_screen_with_font());
	// A colour the dialog does not use.
	uint8 const background = 100;
	display_fillbox_wh(0, 0, 704, 560, background, true);
	{
		settings_t s = tiny_world_t::make_settings(256, 128);
		s.set_anzahl_staedte(16);
		welt_gui_t* const dialog = new welt_gui_t(w.get(), &s);
		ASSERT_EQ(dialog->get_preview_size(), koord(64, 32));
		koord const pos(100, 50);
		ASSERT_GE(win_open_at(pos.x, pos.y, dialog, WIN_PLAIN, welt_gui_t::MAGIC), 0);
		dialog->zeichnen(pos, dialog->get_fenstergroesse());
		// A reference patch of every colour the preview uses, and of the frame's.
		std::map<uint8, int> patch_x;
		auto patch = [&](uint8 colour) {
			if (!patch_x.count(colour)) {
				int const x = 10 + 10 * (int)patch_x.size();
				patch_x[colour] = x;
				display_fillbox_wh(x, 540, 8, 8, colour, true);
			}
		};
		patch(229);
		patch(233);
		for (sint16 j = 0; j < 32; j++) {
			for (sint16 i = 0; i < 64; i++) {
				patch(dialog->get_preview_pixel(i, j));
			}
		}
		ASSERT_LT(patch_x.size(), 60u);
		EXPECT_GT(patch_x.size(), 3u) << "a landscape, not one colour";
		dr_flush();
		ASSERT_NE(shown_at(5, 5), 0xFFFFFFFFu);
		auto shown_colour = [&](uint8 colour) { return shown_at_cached(patch_x[colour] + 4, 544); };
		int const left = pos.x + 183, top = pos.y + 16 + 8;
		EXPECT_EQ(shown_at_cached(left, top), shown_colour(229)) << "top-left of the preview frame";
		EXPECT_EQ(shown_at_cached(left + 65, top + 33), shown_colour(233)) << "bottom-right of the preview frame";
		int wrong = 0;
		for (sint16 j = 0; j < 32; j++) {
			for (sint16 i = 0; i < 64; i++) {
				wrong += shown_at_cached(left + 1 + i, top + 1 + j) != shown_colour(dialog->get_preview_pixel(i, j));
			}
		}
		EXPECT_EQ(wrong, 0);
		// The dialog itself covers its place, text and buttons included.
		int covered = 0, inked = 0;
		uint32_t const bg = shown_at_cached(5, 5);
		uint32_t const face = shown_at_cached(pos.x + 150, pos.y + 16 + 200);
		for (int y = pos.y + 16; y < pos.y + 278; y += 2) {
			for (int x = pos.x; x < pos.x + 180; x += 2) {
				covered += shown_at_cached(x, y) != bg;
				inked += shown_at_cached(x, y) != face;
			}
		}
		EXPECT_EQ(covered, 90 * 131);
		EXPECT_GT(inked, 300) << "labels and buttons";
		if (char const* keep = getenv("KOL_KEEP_SCREENSHOT")) {
			std::string const cmd = "cp '" + dir + "/Xvfb_screen0' '" + keep + "'";
			EXPECT_EQ(system(cmd.c_str()), 0);
		}
		win_reset_state();
	}
}

// The newest screenshot of the folder, read; false when there is none.
bool newest_screenshot(bmp_picture_t& shot, char const* keep_env)
{
	glob_t found;
	if (glob("screenshot/kolscr*.bmp", 0, nullptr, &found) != 0 || found.gl_pathc == 0) {
		return false;
	}
	std::string const name = found.gl_pathv[found.gl_pathc - 1];
	globfree(&found);
	if (char const* keep = getenv(keep_env)) {
		std::string const cmd = "cp '" + name + "' '" + keep + "'";
		(void)!system(cmd.c_str());
	}
	return shot.read(name);
}

// A city window and a factory window in a real window: the city's two maps
// with a destination mark in their colours beside its figures, and the
// factory's picture frame, status bar and texts.
TEST_F(xvfb_window, a_city_window_and_a_factory_window_show_their_maps_and_texts)
{
	// The world picks the headless back end: it comes before the window.
	factory_world_t w;
	fabrik_t* const mine = w.place("Coal Mine", koord(4, 4), -1, 0, false);
	stadt_t* const city = new stadt_t(w.world->player(1), koord(20, 12), 0);
	w.welt()->insert_city(city);
	city->mark_destination(koord(16, 12), 145);
	ASSERT_TRUE(open_screen_with_font());
	win_attach_world(w.welt());
	struct windows_t
	{
		~windows_t()
		{
			win_close_all(true);
			win_attach_world(nullptr);
		}
	} windows;
	uint8 const background = 0xD7;
	int const ref_x = 600, ref_y = 500;

	city->zeige_info();
	stadt_info_t* const cw = dynamic_cast<stadt_info_t*>(win_find_magic(win_magic_of(city)));
	ASSERT_NE(cw, nullptr);
	win_move_to(cw, 10, 20);
	display_fillbox_wh(0, 0, 704, 560, background, true);
	win_draw_all();
	uint8 const ground = cw->get_old_map().at(0, 0);
	display_fillbox_wh(ref_x, ref_y, 8, 8, ground, true);
	display_fillbox_wh(ref_x + 20, ref_y, 8, 8, 145, true);
	dr_flush();
	ASSERT_TRUE(display_snapshot(0, 0, 704, 560));
	bmp_picture_t shot;
	ASSERT_TRUE(newest_screenshot(shot, "KOL_KEEP_CITY_SCREENSHOT"));
	koord const m = cw->get_map_size(), second = cw->get_second_map_offset();
	int const map_x = 10 + 138, map_y = 20 + 20;
	EXPECT_EQ(shot.at(map_x, map_y), shot.at(ref_x + 2, ref_y + 2)) << "the first map's ground";
	EXPECT_EQ(shot.at(map_x + second.x + m.x - 1, map_y + second.y + m.y - 1), shot.at(ref_x + 2, ref_y + 2))
		<< "the second map's far corner";
	int const cell_x = 16 * 256 / 32 * m.x / 256, cell_y = 12 * 256 / 24 * m.y / 256;
	EXPECT_EQ(shot.at(map_x + second.x + cell_x, map_y + second.y + cell_y), shot.at(ref_x + 22, ref_y + 2))
		<< "this month's destination on the second map";
	EXPECT_NE(shot.at(map_x + cell_x, map_y + cell_y), shot.at(ref_x + 22, ref_y + 2)) << "last month had none";
	int inked = 0;
	uint32_t const body = shot.at(10 + 4, 20 + 16 + 4);
	for (int y = 20 + 16 + 14 + 6; y < 20 + 16 + 14 + 6 + 3 * 12; y++) {
		for (int x = 18; x < 10 + 130; x++) {
			inked += shot.at(x, y) != body;
		}
	}
	EXPECT_GT(inked, 100) << "the city's figures beside the maps";
	win_close(cw);

	mine->zeige_info();
	fabrik_info_t* const fw = dynamic_cast<fabrik_info_t*>(win_find_magic(win_magic_of(mine)));
	ASSERT_NE(fw, nullptr);
	win_move_to(fw, 20, 30);
	display_fillbox_wh(0, 0, 704, 560, background, true);
	win_draw_all();
	uint8 const status = fabrik_t::status_colour(mine->get_status());
	display_fillbox_wh(ref_x, ref_y, 8, 8, status, true);
	display_fillbox_wh(ref_x + 20, ref_y, 8, 8, 229, true);
	dr_flush();
	ASSERT_TRUE(display_snapshot(0, 0, 704, 560));
	ASSERT_TRUE(newest_screenshot(shot, "KOL_KEEP_FACTORY_SCREENSHOT"));
	koord const vp = fw->get_view().get_pos(), vs = fw->get_view().get_groesse();
	int const bar_x = 20 + vp.x, bar_y = 30 + 16 + vp.y + vs.y;
	EXPECT_EQ(shot.at(bar_x + vs.x / 2, bar_y + 3), shot.at(ref_x + 2, ref_y + 2)) << "the status bar";
	EXPECT_EQ(shot.at(bar_x, bar_y), shot.at(ref_x + 22, ref_y + 2)) << "its frame";
	int text = 0;
	uint32_t const fbody = shot.at(20 + 6, 30 + 16 + 40);
	for (int y = 30 + 16 + 28; y < 30 + 16 + 28 + 12; y++) {
		for (int x = 30; x < 20 + 200; x++) {
			text += shot.at(x, y) != fbody;
		}
	}
	EXPECT_GT(text, 60) << "the throughput line";
}

// The minimap window on a 256 x 256 world in a real window: the road and the
// lake show in their minimap colours at their squares, inside the window.
TEST_F(xvfb_window, the_minimap_window_shows_a_256_world)
{
	tiny_world_t w(256, 256);
	w.add_players();
	std::vector<koord> road;
	for (sint16 x = 10; x < 200; x++) {
		road.push_back(koord(x, 100));
	}
	w.lay_road(road);
	for (sint16 y = 20; y < 60; y++) {
		for (sint16 x = 30; x < 90; x++) {
			w->access(x, y)->kartenboden_setzen(new wasser_t(w.get(), koord3d(x, y, -3)));
			w->set_grid_hgt(koord(x, y), -3);  // water takes the colour of its grid height
		}
	}
	ASSERT_TRUE(open_screen_with_font());
	uint8 const background = 0xD7;
	display_fillbox_wh(0, 0, 704, 560, background, true);
	uint8 const water = reliefkarte_t::height_colour(-3, w->get_grundwasser());
	uint8 const land = reliefkarte_t::height_colour(0, w->get_grundwasser());
	display_fillbox_wh(660, 500, 8, 8, 208, true);
	display_fillbox_wh(680, 500, 8, 8, water, true);
	display_fillbox_wh(660, 520, 8, 8, land, true);

	fresh_minimap(nullptr);
	win_attach_world(w.get());
	map_frame_t* const window = new map_frame_t(w.get());
	int const wx = 40, wy = 30;
	ASSERT_GE(win_open_at(wx, wy, window, WIN_PLAIN, 5), 0);
	window->set_legend_shown(true);
	window->set_scale_shown(true);
	window->set_fenstergroesse(koord(420, 500));
	window->resize_by(koord(0, 0));
	win_draw_all();  // the first pass computes the picture for the pane
	win_draw_all();
	dr_flush();
	ASSERT_TRUE(display_snapshot(wx, wy, 420, 500));
	glob_t found;
	ASSERT_EQ(glob("screenshot/kolscr*.bmp", 0, nullptr, &found), 0);
	ASSERT_EQ(found.gl_pathc, 1u);
	std::string const name = found.gl_pathv[0];
	globfree(&found);
	if (char const* keep = getenv("KOL_KEEP_SCREENSHOT")) {
		std::string const cmd = "cp '" + name + "' '" + keep + "'";
		EXPECT_EQ(system(cmd.c_str()), 0);
	}

	koord const map = window->get_scroll_pane().get_pos() + koord((sint16)wx, (sint16)(wy + 16));
	EXPECT_EQ(shown_at(map.x + 50, map.y + 100), shown_at(664, 504)) << "road";
	EXPECT_EQ(shown_at_cached(map.x + 199, map.y + 100), shown_at_cached(664, 504)) << "road end";
	EXPECT_EQ(shown_at_cached(map.x + 60, map.y + 40), shown_at_cached(684, 504)) << "lake";
	EXPECT_EQ(shown_at_cached(map.x + 150, map.y + 150), shown_at_cached(664, 524)) << "land";
	EXPECT_NE(shown_at_cached(map.x + 150, map.y + 150), shown_at_cached(5, 5));
	// The world beyond the window is untouched: the screen's own background.
	EXPECT_EQ(shown_at_cached(wx + 430, wy + 100), shown_at_cached(5, 5));
	win_close_all(true);
	win_attach_world(nullptr);
}

// A stop's information window in a real window: the status indicator in the
// stop's colour, the capacity and passenger lines, and the framed view.
TEST_F(xvfb_window, a_stop_window_shows_its_status_capacity_and_view)
{
	stop_world_t w;  // picks the headless back end: it comes before the window
	ASSERT_TRUE(open_screen_with_font());
	karte_t* const welt = w.world.get();
	win_attach_world(welt);
	struct windows_t
	{
		~windows_t()
		{
			win_close_all(true);
			win_attach_world(nullptr);
		}
	} windows;
	w.a->open_info_window();
	halt_info_t* const win = dynamic_cast<halt_info_t*>(win_find_magic(haltestelle_t::magic_halt_info + w.a.get_id()));
	ASSERT_NE(win, nullptr);
	int const wx = 10, wy = 20;
	win_move_to(win, wx, wy);
	int const ref_x = 600, ref_y = 500;
	display_fillbox_wh(0, 0, 704, 560, 0xD7, true);
	win_draw_all();
	display_fillbox_wh(ref_x, ref_y, 8, 8, w.a->get_status_farbe(), true);
	display_fillbox_wh(ref_x + 20, ref_y, 8, 8, 229, true);
	dr_flush();
	ASSERT_TRUE(display_snapshot(0, 0, 704, 560));
	bmp_picture_t shot;
	ASSERT_TRUE(newest_screenshot(shot, "KOL_KEEP_STOP_SCREENSHOT"));
	EXPECT_EQ(shot.at(wx + 10 + 10, wy + 38 + 2), shot.at(ref_x + 2, ref_y + 2)) << "the status indicator";
	uint32_t const body = shot.at(wx + 4, wy + 16 + 30);
	auto inked = [&](int y0, int height) {
		int n = 0;
		for (int y = y0; y < y0 + height; y++) {
			for (int x = wx + 10; x < wx + 200; x++) {
				n += shot.at(x, y) != body;
			}
		}
		return n;
	};
	EXPECT_GT(inked(wy + 50, font_line_height), 40) << "the capacity line";
	EXPECT_GT(inked(wy + font_line_height + 53, font_line_height), 40) << "the passenger line";
	koord const view = koord((sint16)wx, (sint16)(wy + 16)) + koord(win->get_fenstergroesse().x - 64 - 10, 21);
	EXPECT_EQ(shot.at(view.x, view.y), shot.at(ref_x + 22, ref_y + 2)) << "the view's frame";
}


// The finances window in a real window after a month in which a bus line
// carried passengers: the revenue curve in its colour inside the chart, and
// the table's texts.
TEST_F(xvfb_window, the_finances_window_after_a_month_of_a_running_line)
{
	goods_fixture_t goods{ 0, 3 };
	tiny_world_t w(32, 16);
	convoihandle_t::init(64);
	linehandle_t::init(64);
	w.add_players();
	spieler_t* const sp = w.player(0);
	w->set_ticks_per_world_month_shift(18);
	w->get_settings().set_pay_for_total_distance_mode(0);
	std::vector<koord> road;
	for (sint16 x = 3; x <= 24; x++) {
		road.push_back(koord(x, 8));
	}
	w.lay_road(road);
	halthandle_t const a = goods_stop(w, koord(5, 8), sp);
	halthandle_t const b = goods_stop(w, koord(23, 8), sp);
	grund_t* const gr = w.ground(3, 8);
	strassendepot_t* const depot = new strassendepot_t(w.get(), gr->get_pos(), sp, nullptr);
	gr->obj_add(depot);
	autofahrplan_t* const fpl = new autofahrplan_t();
	ASSERT_TRUE(fpl->sscanf_schedule(w.get(), "0|1|5,8,0,0,0|23,8,0,0,0|"));
	fpl->eingabe_abschliessen();
	linehandle_t const line = sp->get_line_management().create_line(kolline_t::truckline, sp);
	line->set_schedule(fpl);
	convoihandle_t cnv;
	depot->append_vehicle(cnv, depot->buy_vehicle(vehikelbauer_t::get_info("Bus")), false, false);
	ASSERT_TRUE(cnv.is_bound());
	cnv->set_line(line);
	ware_t pax(warenbauer_t::passenger_goods);
	pax.amount = 40;
	pax.set_ziel(b);
	pax.set_zwischenziel(b);
	pax.set_zielpos(koord(23, 9));
	a->starte_mit_route(pax);
	ASSERT_TRUE(depot->start_convoi(cnv, true));
	sint32 const month = w->get_current_month();
	for (uint32 frame = 0; frame < 12000 && w->get_current_month() == month; frame++) {
		w->sync_step(250, true, false);
		if (frame % 4 == 3) {
			w->step();
		}
	}
	ASSERT_NE(w->get_current_month(), month) << "a month has passed";
	ASSERT_GT(sp->get_finance_history_year(0, spieler_t::COST_INCOME), 0) << "the line earned";

	ASSERT_TRUE(open_screen_with_font());
	uint8 const background = 60;  // a colour the window does not use
	display_fillbox_wh(0, 0, 704, 560, background, true);
	display_fillbox_wh(680, 540, 8, 8, 142, true);  // the revenue colour, for comparison
	money_frame_t* const window = new money_frame_t(sp);
	ASSERT_GE(win_open_at(20, 20, window, WIN_PLAIN, 28), 0);
	window->action_triggered(&window->get_row_button(0), value_t(0L));  // the revenue curve
	win_draw_all();
	dr_flush();
	ASSERT_TRUE(display_snapshot(0, 0, 704, 560));
	glob_t found;
	ASSERT_EQ(glob("screenshot/kolscr*.bmp", 0, nullptr, &found), 0);
	ASSERT_GE(found.gl_pathc, 1u);
	std::string const name = found.gl_pathv[found.gl_pathc - 1];
	globfree(&found);
	bmp_picture_t shot;
	ASSERT_TRUE(shot.read(name));
	if (char const* keep = getenv("KOL_KEEP_FINANCES_SCREENSHOT")) {
		std::string const cmd = "cp '" + name + "' '" + keep + "'";
		EXPECT_EQ(system(cmd.c_str()), 0);
	}
	uint32_t const revenue = shot.at(684, 544);
	uint32_t const outside = shot.at(5, 5);
	ASSERT_NE(revenue, outside);
	// The chart's area: the revenue line and nothing of the desktop.
	int const cx = 20 + 105, cy = 20 + GUI_TITLEBAR_HEIGHT + 181;
	int curve = 0, desktop = 0;
	for (int y = cy; y < cy + 120; y++) {
		for (int x = cx; x < cx + 455; x++) {
			curve += shot.at(x, y) == revenue;
			desktop += shot.at(x, y) == outside;
		}
	}
	EXPECT_GT(curve, 20) << "the revenue curve";
	EXPECT_EQ(desktop, 0);
	// This year's revenue stands left of x 207 in the table's first row.
	int ink = 0;
	uint32_t const body = shot.at(20 + 160, 20 + GUI_TITLEBAR_HEIGHT + 4);
	for (int y = 20 + GUI_TITLEBAR_HEIGHT + 30; y < 20 + GUI_TITLEBAR_HEIGHT + 30 + font_line_height; y++) {
		for (int x = 20 + 150; x < 20 + 230; x++) {
			ink += shot.at(x, y) != body;
		}
	}
	EXPECT_GT(ink, 20) << "the revenue figure";

	win_close_all(true);
	money_frame_t::reset_chart_masks();
	cnv->destroy();
	haltestelle_t::destroy_all(w.get());
	convoihandle_t::init(0);
}

// The depot window in a real window with the demo set's trains: the convoy
// row shows its vehicles' pictures with their fit marks, the engine tab
// shows the offered engines, and the figures stand below the row.
TEST_F(xvfb_window, the_depot_window_shows_the_demo_sets_vehicles)
{
	// The world picks the headless back end: it comes before the window.
	tiny_world_t w(16, 16);
	w.add_players();
	convoihandle_t::init(64);
	linehandle_t::init(64);
	ASSERT_TRUE(open_sdl());
	kolgraph_init(704, 560, false);
	testing::internal::CaptureStderr();
	bool const font = display_load_font(KOL_SHIPPED_FONT);
	testing::internal::GetCapturedStderr();
	ASSERT_TRUE(font);
	win_attach_world(w.get());
	{
		loaded_set_t set;
		std::string const demo = KOL_TEST_DATA_DIR "/pak.demo/";
		ASSERT_TRUE(obj_reader_t::load(demo.c_str(), "Loading paks ..."));
		ASSERT_TRUE(obj_reader_t::laden_abschliessen());
		spieler_t* const sp = w->get_active_player();
		grund_t* const gr = w.ground(4, 4);
		bahndepot_t* const depot = new bahndepot_t(w.get(), gr->get_pos(), sp, nullptr);
		gr->obj_add(depot);
		convoihandle_t cnv;
		for (char const* kind : { "SteamLoco", "Coach", "CoalWagon" }) {
			vehikel_besch_t const* const besch = vehikelbauer_t::get_info(kind);
			ASSERT_NE(besch, nullptr) << kind;
			depot->append_vehicle(cnv, depot->buy_vehicle(besch), false, false);
		}
		uint8 const background = 60;
		display_fillbox_wh(0, 0, 704, 560, background, true);
		depot->zeige_info();
		depot_frame_t* const win = depot->get_window();
		ASSERT_NE(win, nullptr);
		win_move_to(win, 20, 20);
		win->select_convoi(cnv);
		win_draw_all();
		display_fillbox_wh(680, 540, 8, 8, 140, true);  // the fit colour, for comparison
		dr_flush();
		ASSERT_TRUE(display_snapshot(0, 0, 704, 560));
		bmp_picture_t shot;
		ASSERT_TRUE(newest_screenshot(shot, "KOL_KEEP_DEPOT_SCREENSHOT"));
		uint32_t const fits = shot.at(682, 542);
		uint32_t const body = shot.at(20 + 5, 20 + GUI_TITLEBAR_HEIGHT + 60);
		gui_image_list_t const& row = win->get_convoy_pictures();
		koord const row_at = koord(20, 20 + GUI_TITLEBAR_HEIGHT) + row.get_pos();
		int marked = 0, pictured = 0;
		for (int y = row_at.y; y < row_at.y + row.get_groesse().y; y++) {
			for (int x = row_at.x; x < row_at.x + row.get_groesse().x; x++) {
				marked += shot.at(x, y) == fits;
				pictured += shot.at(x, y) != body && shot.at(x, y) != fits;
			}
		}
		EXPECT_GT(marked, 30) << "the fit marks under the three vehicles";
		EXPECT_GT(pictured, 300) << "the vehicles' pictures";
		// The offered vehicles in the active tab below the row.
		gui_tab_panel_t const& tabs = win->get_tabs();
		koord const tabs_at = koord(20, 20 + GUI_TITLEBAR_HEIGHT) + tabs.get_pos();
		int listed = 0;
		for (int y = tabs_at.y + 20; y < tabs_at.y + tabs.get_groesse().y; y++) {
			for (int x = tabs_at.x + 4; x < tabs_at.x + tabs.get_groesse().x - 12; x++) {
				listed += shot.at(x, y) != body;
			}
		}
		EXPECT_GT(listed, 300) << "pictures in the vehicle lists";
		EXPECT_STREQ(win->get_counter_text(), "convoi 1 of 1");
		// The figures' lines hold ink.
		int ink = 0;
		int const info_y = 20 + GUI_TITLEBAR_HEIGHT + row.get_pos().y + row.get_groesse().y;
		for (int y = info_y; y < info_y + 3 * font_line_height; y++) {
			for (int x = 30; x < 200; x++) {
				ink += shot.at(x, y) != body;
			}
		}
		EXPECT_GT(ink, 100) << "station tiles, cost and power";
		win_close_all(true);
		while (depot->convoi_count() > 0) {
			depot->break_up_convoi(depot->get_convoi(0), true);
		}
		delete depot;
	}
	win_attach_world(nullptr);
	convoihandle_t::init(0);
}

// The display settings window in a real window: the sample of the station
// name style in the active player's colour beside its arrow.
TEST_F(xvfb_window, the_display_window_shows_the_station_name_sample_in_the_players_colour)
{
	tiny_world_t w(8, 8);  // picks the headless back end: it comes before the window
	ASSERT_TRUE(open_screen_with_font());
	win_attach_world(w.get());
	sint32 const names = umgebung_t::show_names;
	umgebung_t::show_names = 1;  // names in style 0
	color_gui_t* const win = new color_gui_t(w.get());
	int const wx = 10, wy = 20;
	ASSERT_GE(win_open_at(wx, wy, win, 1, color_gui_t::MAGIC), 0);
	spieler_t const* const active = w->get_active_player();
	uint8 const c = active ? (uint8)(active->get_player_color1() + 4) : 155;
	display_fillbox_wh(0, 0, 704, 560, 0xD7, true);
	win_draw_all();
	display_fillbox_wh(600, 500, 8, 8, c, true);
	dr_flush();
	koord const arrow = win->get_button(color_gui_t::NAME_STYLE).get_pos();
	int const x = wx + arrow.x + 16, y = wy + 16 + arrow.y + font_line_height / 2;
	uint32_t const player = shown_at(604, 504);
	ASSERT_NE(player, 0xFFFFFFFFu);
	EXPECT_EQ(shown_at_cached(x, y), player) << "inside the box, left of the text";
	EXPECT_EQ(shown_at_cached(x, y - font_line_height / 2), player) << "the box's upper part";
	EXPECT_NE(shown_at_cached(x, y + font_line_height), player) << "below the box";
	win_close_all(true);
	win_attach_world(nullptr);
	umgebung_t::show_names = names;
}

// The factory builder's object view: a factory of 2 x 2 squares shows a
// picture in each of the four places under the list.
TEST_F(xvfb_window, the_factory_builder_shows_the_four_tiles_of_a_factory)
{
	// The world picks the headless back end: it comes before the window.
	factory_world_t w;
	ASSERT_TRUE(open_screen_with_font());
	win_attach_world(w.welt());
	struct windows_t
	{
		~windows_t()
		{
			win_close_all(true);
			win_attach_world(nullptr);
		}
	} windows;
	factory_edit_frame_t* const f = new factory_edit_frame_t(w.world->player(0), w.welt());
	ASSERT_GE(win_open_at(10, 20, f, WIN_PLAIN, factory_edit_frame_t::MAGIC), 0);
	int mine = -1;
	for (int i = 0; i < f->get_object_list().get_count(); i++) {
		if (std::string(f->get_object_list().get_element(i)->get_text()) == "Coal Mine") {
			mine = i;
		}
	}
	ASSERT_GE(mine, 0);
	f->get_object_list().set_selection(mine);
	f->action_triggered(&f->get_object_list(), value_t((long)mine));
	display_fillbox_wh(0, 0, 704, 560, 60, true);
	win_draw_all();
	dr_flush();
	ASSERT_TRUE(display_snapshot(0, 0, 704, 560));
	bmp_picture_t shot;
	ASSERT_TRUE(newest_screenshot(shot, "KOL_KEEP_BUILDER_SCREENSHOT"));
	koord const client(10, 20 + GUI_TITLEBAR_HEIGHT);
	uint32_t const body = shot.at(client.x + 3, client.y + f->get_image(0).get_pos().y - 4);
	for (int i = 0; i < 4; i++) {
		gui_image_t& image = f->get_image(i);
		ASSERT_NE(image.get_image(), 0xFFFF) << i;
		koord const at = client + image.get_pos();
		int painted = 0;
		for (int y = at.y; y < at.y + image.get_groesse().y; y++) {
			for (int x = at.x; x < at.x + image.get_groesse().x; x++) {
				painted += shot.at(x, y) != body;
			}
		}
		EXPECT_GT(painted, 50) << "tile " << i;
	}
}

} // namespace

// The convoy list in a real window: a row shows the convoy's name and profit
// texts and the pictures of its vehicles right of them.
TEST_F(xvfb_window, the_convoy_list_shows_names_and_vehicle_pictures)
{
	tiny_world_t w(16, 16);
	w.add_players();
	convoihandle_t::init(64);
	linehandle_t::init(64);
	ASSERT_TRUE(open_sdl());
	kolgraph_init(704, 560, false);
	testing::internal::CaptureStderr();
	bool const font = display_load_font(KOL_SHIPPED_FONT);
	testing::internal::GetCapturedStderr();
	ASSERT_TRUE(font);
	win_attach_world(w.get());
	{
		loaded_set_t set;
		std::string const demo = KOL_TEST_DATA_DIR "/pak.demo/";
		ASSERT_TRUE(obj_reader_t::load(demo.c_str(), "Loading paks ..."));
		ASSERT_TRUE(obj_reader_t::laden_abschliessen());
		spieler_t* const sp = w->get_active_player();
		grund_t* const gr = w.ground(4, 4);
		bahndepot_t* const depot = new bahndepot_t(w.get(), gr->get_pos(), sp, nullptr);
		gr->obj_add(depot);
		convoihandle_t cnv;
		for (char const* kind : { "SteamLoco", "Coach", "CoalWagon" }) {
			vehikel_besch_t const* const besch = vehikelbauer_t::get_info(kind);
			ASSERT_NE(besch, nullptr) << kind;
			depot->append_vehicle(cnv, depot->buy_vehicle(besch), false, false);
		}
		uint8 const background = 60;
		display_fillbox_wh(0, 0, 704, 560, background, true);
		convoi_frame_t* const list = new convoi_frame_t(sp);
		ASSERT_GE(win_open_at(20, 20, list, WIN_PLAIN, convoi_frame_t::LIST_MAGIC + sp->get_player_nr()), 0);
		ASSERT_EQ(list->get_convoy_list().get_count(), 1u);
		win_draw_all();
		dr_flush();
		ASSERT_TRUE(display_snapshot(0, 0, 704, 560));
		bmp_picture_t shot;
		ASSERT_TRUE(newest_screenshot(shot, "KOL_KEEP_CONVOY_LIST_SCREENSHOT"));
		int const row_x = 20 + 4, row_y = 20 + convoi_frame_t::ROWS_TOP;
		uint32_t const body = shot.at(row_x + 150, row_y + 60);  // below the one row
		auto ink = [&](int x0, int x1, int y0, int y1) {
			int n = 0;
			for (int y = y0; y < y1; y++) {
				for (int x = x0; x < x1; x++) {
					n += shot.at(x, y) != body;
				}
			}
			return n;
		};
		EXPECT_GT(ink(row_x + 2, row_x + 150, row_y + 2, row_y + 6 + 3 * font_line_height), 100)
		    << "name, profit and depot lines";
		EXPECT_GT(ink(row_x + 194, 20 + 400 - 6, row_y, row_y + 32), 300) << "the vehicles' pictures";
		// Tall pictures reach a few pixels into the next row's place; no second row below.
		EXPECT_EQ(ink(row_x + 194, 20 + 400 - 6, row_y + 52, row_y + 80), 0) << "no second row";
		win_close_all(true);
		while (depot->convoi_count() > 0) {
			depot->break_up_convoi(depot->get_convoi(0), true);
		}
		delete depot;
	}
	win_attach_world(nullptr);
	convoihandle_t::init(0);
}

// The network game list in a real window: the game's 64 x 64 map, land and
// a lake in their colours, inside its frame, with the figures right of it.
TEST_F(xvfb_window, the_network_game_list_shows_the_games_map_beside_its_figures)
{
	tiny_world_t w(64, 64);
	for (sint16 y = 8; y < 24; y++) {
		for (sint16 x = 16; x < 48; x++) {
			w->access(x, y)->kartenboden_setzen(new wasser_t(w.get(), koord3d(x, y, -3)));
			w->set_grid_hgt(koord(x, y), -3);
		}
	}
	gameinfo_t const info(w.get());
	uint8 const lake = info.get_map().at(30, 15), land = info.get_map().at(30, 50);
	ASSERT_NE(lake, land);
	ASSERT_TRUE(open_screen_with_font());
	display_fillbox_wh(0, 0, 704, 560, 100, true);
	uint8 const patches[] = { lake, land, 229, 233, 240 };
	for (int i = 0; i < 5; i++) {
		display_fillbox_wh(10 + 10 * i, 540, 8, 8, patches[i], true);
	}
	plainstring const kept_service = umgebung_t::server_list_service;
	umgebung_t::server_list_service = ("127.0.0.1:" + std::to_string(free_loopback_port())).c_str();
	win_attach_world(w.get());
	server_frame_t* const frame = new server_frame_t(w.get());
	koord const pos(100, 40);
	ASSERT_GE(win_open_at(pos.x, pos.y, frame, WIN_PLAIN, server_frame_t::MAGIC), 0);
	koord map;
	{
		gui_recorder_t rec;
		win_draw_all();
		std::vector<gui_recorder_t::call_t> const drawn = rec.named("display_array_wh");
		ASSERT_EQ(drawn.size(), 1u);
		map = koord((sint16)drawn[0].args[0], (sint16)drawn[0].args[1]);
	}
	dr_flush();
	ASSERT_NE(shown_at(5, 5), 0xFFFFFFFFu);
	auto patch = [&](int i) { return shown_at_cached(10 + 10 * i + 4, 544); };
	EXPECT_EQ(map.x, pos.x + 11);
	EXPECT_EQ(shown_at_cached(map.x + 30, map.y + 15), patch(0)) << "lake";
	EXPECT_EQ(shown_at_cached(map.x + 30, map.y + 50), patch(1)) << "land";
	EXPECT_EQ(shown_at_cached(map.x - 1, map.y - 1), patch(2)) << "top-left of the frame";
	EXPECT_EQ(shown_at_cached(map.x + 64, map.y + 64), patch(3)) << "bottom-right of the frame";
	int inked = 0;
	for (int y = map.y; y < map.y + 8 * font_line_height; y++) {
		for (int x = map.x + 70; x < pos.x + 300; x++) {
			inked += shown_at_cached(x, y) == patch(4);
		}
	}
	EXPECT_GT(inked, 100) << "the figures in the text colour";
	if (char const* keep = getenv("KOL_KEEP_SCREENSHOT")) {
		std::string const cmd = "cp '" + dir + "/Xvfb_screen0' '" + keep + "'";
		EXPECT_EQ(system(cmd.c_str()), 0);
	}
	win_close_all(true);
	win_attach_world(nullptr);
	umgebung_t::server_list_service = kept_service;
}
