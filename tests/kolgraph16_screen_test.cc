#include <gtest/gtest.h>

#include <glob.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "bmp_reader.h"
#include "font_fixture.h"
#include "gui/news_sink.h"
#include "kolgraph16.h"
#include "kolgraph16_state.h"
#include "kolwerkz.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"

namespace {

// The renderer on the headless back end, in a working folder of its own.
class screen_test : public testing::Test
{
protected:
	void SetUp() override
	{
		dir = std::string(testing::TempDir()) + "kol_screen_" + std::to_string(getpid());
		ASSERT_EQ(dr_mkdir(dir.c_str()), 0);
		ASSERT_NE(getcwd(old_cwd, sizeof(old_cwd)), nullptr);
		ASSERT_EQ(chdir(dir.c_str()), 0);
		dr_select_backend(dr_backend_kind::headless);
		ASSERT_TRUE(dr_init(true, true));
		// Screenshots of earlier tests in this process have moved the counter on.
		display_restart_screenshot_numbering();
	}

	void TearDown() override
	{
		kolgraph_close();
		display_free_font();
		ASSERT_EQ(chdir(old_cwd), 0);
		std::string const cmd = "rm -rf '" + dir + "'";
		ASSERT_EQ(system(cmd.c_str()), 0);
	}

	static void touch(char const* name) { fclose(fopen(name, "wb")); }
	static bool exists(char const* name) { return access(name, F_OK) == 0; }

	std::string dir;
	char old_cwd[4096];
};

TEST_F(screen_test, opening_loads_the_font_of_the_program_folder)
{
	kolgraph_init(64, 32, false);
	EXPECT_FALSE(is_display_init());  // no font/prop.fnt yet
	kolgraph_close();

	dr_mkdir("font");
	std::string const bdf = make_bdf(9, -2, 256, { { 'A', 3, 3, 0, 0, 4, { "E0", "A0", "E0" } } });
	FILE* f = fopen("font/prop.fnt", "wb");
	fwrite(bdf.data(), 1, bdf.size(), f);
	fclose(f);
	testing::internal::CaptureStderr();
	kolgraph_init(64, 32, false);
	testing::internal::GetCapturedStderr();
	EXPECT_TRUE(is_display_init());
	EXPECT_EQ(font_line_height, 9);
	EXPECT_EQ(font_ascent, 7);

	// A resize keeps the font.
	kolgraph_resize(100, 0);
	EXPECT_EQ(display_get_height(), 64);
	EXPECT_EQ(display_get_width(), 100);
	EXPECT_TRUE(is_display_init());
	kolgraph_resize(5, 40);
	EXPECT_EQ(display_get_width(), 16);
	EXPECT_EQ(display_get_height(), 40);
}

TEST_F(screen_test, screenshots_number_on_and_save_the_rectangle)
{
	kolgraph_init(20, 10, false);
	headless_backend_t* const b = dr_headless();
	uint16* px = const_cast<uint16*>(b->get_pixels());
	int const pitch = b->get_width();
	// Red at (3, 2), blue at (7, 4), the rest black: 5-6-5.
	std::fill(px, px + pitch * b->get_height(), 0);
	px[2 * pitch + 3] = 0xF800;
	px[4 * pitch + 7] = 0x001F;

	dr_mkdir("screenshot");
	touch("screenshot/kolscr00.png");
	touch("screenshot/kolscr01.bmp");
	ASSERT_TRUE(display_snapshot(3, 2, 5, 3));
	bmp_picture_t shot;
	ASSERT_TRUE(shot.read("screenshot/kolscr02.bmp"));
	EXPECT_EQ(shot.width, 5);
	EXPECT_EQ(shot.height, 3);
	EXPECT_EQ(shot.at(0, 0), 0xF80000u);
	EXPECT_EQ(shot.at(4, 2), 0x0000F8u);
	EXPECT_EQ(shot.at(1, 1), 0u);

	// The next one is 03; a rectangle reaching off the screen is trimmed.
	ASSERT_TRUE(display_snapshot(-4, -4, 100, 100));
	ASSERT_TRUE(shot.read("screenshot/kolscr03.bmp"));
	EXPECT_EQ(shot.width, 32);  // the surface's width
	EXPECT_EQ(shot.height, 10);
	EXPECT_EQ(shot.at(3, 2), 0xF80000u);

	EXPECT_FALSE(display_snapshot(40, 0, 5, 5));  // nothing of it on the screen
	EXPECT_FALSE(exists("screenshot/kolscr04.bmp"));
}

struct news_keys_t : news_sink_t
{
	std::vector<std::string> shown;
	news_keys_t() { news_sink_t::set(this); }
	~news_keys_t() override { news_sink_t::set(nullptr); }
	void timed_news(char const* key) override { shown.push_back(key); }
};

TEST_F(screen_test, a_failed_screenshot_reports_it)
{
	kolgraph_init(20, 10, false);
	touch("screenshot");  // a file where the folder should be
	testing::internal::CaptureStderr();
	EXPECT_FALSE(display_snapshot(0, 0, 20, 10));
	EXPECT_NE(testing::internal::GetCapturedStderr().find("could not save the screenshot"), std::string::npos);

	// The screenshot tool tells the player which way it went.
	news_keys_t news;
	wkz_screenshot_t tool;
	testing::internal::CaptureStderr();
	EXPECT_FALSE(tool.init(nullptr, nullptr));
	testing::internal::GetCapturedStderr();
	ASSERT_EQ(news.shown.size(), 1u);
	EXPECT_EQ(news.shown[0], "Kann Screenshot\nnicht speichern.\n");
	ASSERT_EQ(remove("screenshot"), 0);
	EXPECT_FALSE(tool.init(nullptr, nullptr));
	ASSERT_EQ(news.shown.size(), 2u);
	EXPECT_EQ(news.shown[1], "Screenshot\ngespeichert.\n");
}

TEST_F(screen_test, a_screenshot_cut_short_by_a_full_disk_leaves_no_file)
{
	kolgraph_init(64, 48, false);
	// A file size limit stands in for the full disk: writes past it fail.
	struct rlimit old_limit;
	ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
	void (*const old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
	struct rlimit small = old_limit;
	small.rlim_cur = 1000;
	ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
	testing::internal::CaptureStderr();
	bool const saved = display_snapshot(0, 0, 64, 48);
	std::string const err = testing::internal::GetCapturedStderr();
	setrlimit(RLIMIT_FSIZE, &old_limit);
	signal(SIGXFSZ, old_handler);
	EXPECT_FALSE(saved);
	EXPECT_NE(err.find("could not save the screenshot"), std::string::npos);
	EXPECT_FALSE(exists("screenshot/kolscr00.bmp"));

	// With room again the next number is used and the picture is whole.
	ASSERT_TRUE(display_snapshot(0, 0, 64, 48));
	bmp_picture_t shot;
	ASSERT_TRUE(shot.read("screenshot/kolscr01.bmp"));
	EXPECT_EQ(shot.width, 64);
}

} // namespace

namespace {

// The SDL back end (dummy video driver) saves only the asked rectangle too.
TEST_F(screen_test, sdl_screenshot_of_a_rectangle)
{
	setenv("SDL_VIDEODRIVER", "dummy", 1);
	dr_select_backend(dr_backend_kind::sdl);
	ASSERT_TRUE(dr_init(true, true));
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	kolgraph_init(64, 32, false);
	testing::internal::GetCapturedStderr();
	testing::internal::GetCapturedStdout();
	uint16 const marker = dr_map_rgb(255, 0, 0);
	uint16* const px = dr_lock_pixels();
	int w, h;
	dr_get_surface_size(w, h);
	std::fill(px, px + w * h, 0);
	px[5 * w + 10] = marker;
	ASSERT_TRUE(display_snapshot(8, 4, 6, 3));
	bmp_picture_t shot;
	// The number depends on the screenshots this process took before.
	glob_t found;
	ASSERT_EQ(glob("screenshot/kolscr*.bmp", 0, nullptr, &found), 0);
	ASSERT_EQ(found.gl_pathc, 1u);
	std::string const name = found.gl_pathv[0];
	globfree(&found);
	ASSERT_TRUE(shot.read(name));
	EXPECT_EQ(shot.width, 6);
	EXPECT_EQ(shot.height, 3);
	EXPECT_GE(shot.at(2, 1) >> 16, 0xF0u);       // the red pixel at (10, 5)
	EXPECT_EQ(shot.at(2, 1) & 0xFFFF, 0u);
	EXPECT_EQ(shot.at(0, 0), 0u);
	kolgraph_close();
	dr_select_backend(dr_backend_kind::headless);
	unsetenv("SDL_VIDEODRIVER");
}

} // namespace
