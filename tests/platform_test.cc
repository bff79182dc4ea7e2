/*
 * Drives the platform layer below the renderer: opening and resizing a display, event translation,
 * the clock and the mapping of large pages. One fixture uses the headless back end, whose event
 * queue, clock, screen size and resize failures the tests control; the other sends SDL events
 * through the SDL back end on the dummy driver. Both select a back end first and then call
 * dr_init. Events arrive in the global dr_event, where fields the latest event does not set keep
 * their old values, so the order of events within a test matters.
 */
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "kolgraph16.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"

namespace {

class headless_platform : public testing::Test
{
protected:
	void SetUp() override
	{
		dr_select_backend(dr_backend_kind::headless);
		ASSERT_TRUE(dr_init(true, true));
		b = dr_headless();
		ASSERT_NE(b, nullptr);
		// Keeps events left over from an earlier test out of this one.
		b->clear_events();
	}

	void TearDown() override
	{
		// Runs after tests that never called kolgraph_init as well, so closing has to cope with
		// that.
		kolgraph_close();
	}

	headless_backend_t* b = nullptr;
};

TEST_F(headless_platform, widths_round_up_to_sixteen)
{
	// Widths go up to the next multiple of 16 and are at least 16: 700 gives 704 and 0 gives 16.
	// The height is kept as asked.
	struct { int requested, realised; } const cases[] = { { 700, 704 }, { 704, 704 }, { 1, 16 }, { 0, 16 } };
	for (auto const& c : cases) {
		EXPECT_EQ(dr_os_open(c.requested, 32, false), c.realised) << c.requested;
		int w, h;
		dr_get_surface_size(w, h);
		EXPECT_EQ(w, c.realised);
		EXPECT_EQ(h, 32);
		dr_os_close();
	}
}

TEST_F(headless_platform, zero_sized_desktop_opens_a_usable_display)
{
	b->set_screen_size(0, 0);
	int w = -1, h = -1;
	dr_screen_size(w, h);
	EXPECT_EQ(w, 0);
	EXPECT_EQ(h, 0);
	// A 0 by 0 desktop must still give a surface that can be drawn on, here 16 by 64. The fill
	// below is wider and higher than that and has to be clipped.
	kolgraph_init(w, h, false);
	EXPECT_EQ(b->get_width(), 16);
	EXPECT_EQ(b->get_height(), 64);
	display_fillbox_wh(0, 0, 100, 100, 215, true);
	dr_flush();
	EXPECT_EQ(b->get_flush_rect_count(), 4);
}

TEST_F(headless_platform, failed_resize_keeps_the_old_surface)
{
	kolgraph_init(60, 48, false);
	EXPECT_EQ(display_get_width(), 60);
	uint16 const* const before = b->get_pixels();
	b->set_fail_resize(true);
	kolgraph_resize(128, 96);
	// The old buffer stays in use after the failure, so size and clip must go on describing it.
	// With a clip of 128 by 96 the fill below would run past its end.
	EXPECT_EQ(b->get_pixels(), before);
	EXPECT_EQ(display_get_width(), 60);
	EXPECT_EQ(display_get_height(), 48);
	clip_dimension const clip = display_get_clip_wh();
	// The renderer reports the width asked for, 60, but the clip reaches the surface's realised
	// width, 64.
	EXPECT_EQ(clip.xx, 64);
	EXPECT_EQ(clip.yy, 48);
	display_fillbox_wh(0, 0, 200, 200, 215, true);  // must stay inside the old buffer
	b->set_fail_resize(false);
	kolgraph_resize(128, 96);
	EXPECT_EQ(b->get_width(), 128);
	EXPECT_EQ(display_get_width(), 128);
	EXPECT_EQ(display_get_height(), 96);
}

TEST_F(headless_platform, resize_to_the_same_size_keeps_dirty_marks)
{
	kolgraph_init(64, 48, false);
	dr_flush();
	dr_flush();
	// Nothing is left to repaint after the two flushes, and a resize to the same size must not
	// mark anything again.
	kolgraph_resize(64, 48);
	dr_flush();
	EXPECT_EQ(b->get_flush_rect_count(), 0);
	kolgraph_resize(5, 0);
	EXPECT_EQ(display_get_width(), 16);
	EXPECT_EQ(display_get_height(), 64);
	dr_flush();
	EXPECT_EQ(b->get_flush_rect_count(), 4);  // everything repainted
}

TEST_F(headless_platform, motion_bursts_collapse)
{
	for (int i = 0; i < 10; i++) {
		b->push_event(sys_raw_event_t::motion(i, 2 * i));
	}
	dr_wait_event();
	EXPECT_EQ(dr_event.type, DR_EVENT_MOTION);
	EXPECT_EQ(dr_event.code, DR_MOUSE_MOVE);
	EXPECT_EQ(dr_event.mx, 9);
	EXPECT_EQ(dr_event.my, 18);
	EXPECT_EQ(b->queued_events(), 0);

	// Polling takes the motions in front of a key press and delivers the key.
	for (int i = 0; i < 10; i++) {
		b->push_event(sys_raw_event_t::motion(100 + i, 50, SYS_MASK_RIGHT));
	}
	b->push_event(sys_raw_event_t::key_down('a', 'a'));
	b->push_event(sys_raw_event_t::key_down('b', 'b'));
	dr_poll_event();
	EXPECT_EQ(dr_event.type, DR_EVENT_KEYBOARD);
	EXPECT_EQ(dr_event.code, (uint32)'a');
	// The key comes with the position and button state of the last motion skipped, 100 + 9 = 109.
	// The second key stays queued.
	EXPECT_EQ(dr_event.mx, 109);
	EXPECT_EQ(dr_event.mb, 2u);
	EXPECT_EQ(b->queued_events(), 1);

	// A motion followed by another kind: waiting delivers the other kind.
	b->clear_events();
	b->push_event(sys_raw_event_t::motion(1, 1));
	b->push_event(sys_raw_event_t::of_kind(sys_raw_event_t::QUIT));
	dr_wait_event();
	EXPECT_EQ(dr_event.type, DR_EVENT_SYSTEM);
	EXPECT_EQ(dr_event.code, DR_SYSTEM_QUIT);

	dr_poll_event();
	EXPECT_EQ(dr_event.type, DR_EVENT_NONE);
}

TEST_F(headless_platform, buttons_and_system_events)
{
	// mb is the button state after the event, with 1 for left, 2 for right and 4 for middle, and
	// it carries over from row to row: left down gives 1, middle down 5, left up 4, right down 6.
	// Reordering the rows changes the expected values.
	struct { sys_raw_event_t ev; uint32 type, code, mb; } const cases[] = {
		{ sys_raw_event_t::button_down(SYS_BUTTON_LEFT, 3, 4), DR_EVENT_BUTTON, DR_LEFT_PRESS, 1 },
		{ sys_raw_event_t::button_down(SYS_BUTTON_MIDDLE, 3, 4), DR_EVENT_BUTTON, DR_MIDDLE_PRESS, 5 },
		{ sys_raw_event_t::button_up(SYS_BUTTON_LEFT, 3, 4), DR_EVENT_BUTTON, DR_LEFT_RELEASE, 4 },
		{ sys_raw_event_t::button_down(SYS_BUTTON_RIGHT, 3, 4), DR_EVENT_BUTTON, DR_RIGHT_PRESS, 6 },
		{ sys_raw_event_t::button_up(SYS_BUTTON_RIGHT, 3, 4), DR_EVENT_BUTTON, DR_RIGHT_RELEASE, 4 },
		{ sys_raw_event_t::button_up(SYS_BUTTON_MIDDLE, 3, 4), DR_EVENT_BUTTON, DR_MIDDLE_RELEASE, 0 },
		{ sys_raw_event_t::button_down(SYS_BUTTON_WHEELUP, 3, 4), DR_EVENT_BUTTON, DR_WHEEL_UP, 0 },
		{ sys_raw_event_t::button_down(SYS_BUTTON_WHEELDOWN, 3, 4), DR_EVENT_BUTTON, DR_WHEEL_DOWN, 0 },
		{ sys_raw_event_t::resize(800, 600), DR_EVENT_SYSTEM, DR_SYSTEM_RESIZE, 0 },
		{ sys_raw_event_t::of_kind(sys_raw_event_t::EXPOSE), DR_EVENT_SYSTEM, DR_SYSTEM_EXPOSE, 0 },
		{ sys_raw_event_t::key_up('x'), DR_EVENT_KEYBOARD, 0, 0 },
		{ sys_raw_event_t::of_kind(sys_raw_event_t::OTHER), DR_EVENT_IGNORE, 0, 0 },
	};
	for (auto const& c : cases) {
		b->push_event(c.ev);
		dr_poll_event();
		EXPECT_EQ(dr_event.type, c.type);
		EXPECT_EQ(dr_event.code, c.code);
		if (c.type == DR_EVENT_BUTTON) {
			EXPECT_EQ(dr_event.mb, c.mb);
			EXPECT_EQ(dr_event.mx, 3);
		}
	}
	EXPECT_EQ(dr_event.mx, 800);  // the resize's size stays in the record
	EXPECT_EQ(dr_event.my, 600);
}

TEST_F(headless_platform, manual_clock)
{
	b->set_time(1000);
	EXPECT_EQ(dr_time(), 1000u);
	// On the manual clock a sleep moves the time on by its length: 1000 + 250 = 1250.
	dr_sleep(250);
	EXPECT_EQ(dr_time(), 1250u);
	// The sum is 2^32 + 10, which leaves 10 in 32 bits.
	b->advance_time(0xFFFFFFFFu - 1250u + 11u);  // wraps like the platform's clock
	EXPECT_EQ(dr_time(), 10u);
	b->set_manual_clock(false);
	EXPECT_GE(dr_time() - 10u, 0u);
	// The running clock goes on from the manual time of 10 and does not jump; the test allows it
	// less than 1000 of progress.
	EXPECT_LT(dr_time() - 10u, 1000u);
}

// The key table, fed as SDL events through the SDL back end on SDL's dummy
// video driver.
class sdl_platform : public testing::Test
{
protected:
	void SetUp() override
	{
		// SDL reads this variable when its video part starts, so it has to be set before dr_init.
		setenv("SDL_VIDEODRIVER", "dummy", 1);
		dr_select_backend(dr_backend_kind::sdl);
		ASSERT_TRUE(dr_init(true, true));
		ASSERT_EQ(dr_os_open(700, 120, false), 704);
	}

	void TearDown() override
	{
		dr_os_close();
		// The choice of back end outlives the fixture, so headless is put back for later tests.
		dr_select_backend(dr_backend_kind::headless);
	}

	static void push_key(SDLKey sym, uint16 unicode, SDLMod mod)
	{
		SDL_Event ev;
		memset(&ev, 0, sizeof(ev));
		ev.type = SDL_KEYDOWN;
		ev.key.type = SDL_KEYDOWN;
		ev.key.state = SDL_PRESSED;
		ev.key.keysym.sym = sym;
		ev.key.keysym.unicode = unicode;
		ev.key.keysym.mod = mod;
		ASSERT_EQ(SDL_PushEvent(&ev), 0);
	}
};

TEST_F(sdl_platform, key_table)
{
	// A character in unicode wins over the key symbol: keypad 8 with num lock gives '8', without
	// it 273, the same code as the up arrow. Keypad 0 and 5 have no such second meaning and give
	// 0. The function keys count up from 256, so F15 is 256 + 14 = 270.
	struct { SDLKey sym; uint16 unicode; SDLMod mod; uint32 code; } const cases[] = {
		{ SDLK_PAUSE, 0, KMOD_NONE, 16 },
		{ SDLK_DELETE, 127, KMOD_NONE, 127 },
		{ SDLK_KP0, '0', KMOD_NUM, '0' },
		{ SDLK_KP8, '8', KMOD_NUM, '8' },
		{ SDLK_KP9, '9', KMOD_NUM, '9' },
		{ SDLK_KP0, 0, KMOD_NONE, 0 },
		{ SDLK_KP1, 0, KMOD_NONE, 279 },
		{ SDLK_KP2, 0, KMOD_NONE, 274 },
		{ SDLK_KP3, 0, KMOD_NONE, '<' },
		{ SDLK_KP4, 0, KMOD_NONE, 276 },
		{ SDLK_KP5, 0, KMOD_NONE, 0 },
		{ SDLK_KP6, 0, KMOD_NONE, 275 },
		{ SDLK_KP7, 0, KMOD_NONE, 278 },
		{ SDLK_KP8, 0, KMOD_NONE, 273 },
		{ SDLK_KP9, 0, KMOD_NONE, '>' },
		{ SDLK_UP, 0, KMOD_NONE, 273 },
		{ SDLK_DOWN, 0, KMOD_NONE, 274 },
		{ SDLK_RIGHT, 0, KMOD_NONE, 275 },
		{ SDLK_LEFT, 0, KMOD_NONE, 276 },
		{ SDLK_HOME, 0, KMOD_NONE, 278 },
		{ SDLK_END, 0, KMOD_NONE, 279 },
		{ SDLK_PAGEUP, 0, KMOD_NONE, '>' },
		{ SDLK_PAGEDOWN, 0, KMOD_NONE, '<' },
		{ SDLK_F1, 0, KMOD_NONE, 256 },
		{ SDLK_F15, 0, KMOD_NONE, 270 },
		{ SDLK_a, 'A', KMOD_LSHIFT, 'A' },
		{ SDLK_a, 0, KMOD_NONE, 'a' },
		{ SDLK_LSHIFT, 0, KMOD_NONE, 0 },
		{ SDLK_WORLD_0, 0xE4, KMOD_NONE, 0xE4 },
	};
	for (auto const& c : cases) {
		push_key(c.sym, c.unicode, c.mod);
		dr_poll_event();
		EXPECT_EQ(dr_event.type, DR_EVENT_KEYBOARD) << c.sym;
		EXPECT_EQ(dr_event.code, c.code) << "key " << c.sym << " mod " << c.mod;
	}
	push_key(SDLK_a, 'A', KMOD_LSHIFT);
	dr_poll_event();
	EXPECT_EQ(dr_event.key_mod & 1u, 1u);
}

TEST_F(sdl_platform, motion_burst_and_release)
{
	for (int i = 0; i < 10; i++) {
		SDL_Event ev;
		memset(&ev, 0, sizeof(ev));
		ev.type = SDL_MOUSEMOTION;
		ev.motion.type = SDL_MOUSEMOTION;
		ev.motion.x = (Uint16)(10 + i);
		ev.motion.y = 20;
		ASSERT_EQ(SDL_PushEvent(&ev), 0);
	}
	SDL_Event up;
	memset(&up, 0, sizeof(up));
	up.type = SDL_KEYUP;
	up.key.type = SDL_KEYUP;
	up.key.keysym.sym = SDLK_a;
	ASSERT_EQ(SDL_PushEvent(&up), 0);
	dr_poll_event();
	EXPECT_EQ(dr_event.type, DR_EVENT_KEYBOARD);
	EXPECT_EQ(dr_event.code, 0u);
	// Position of the last motion, 10 + 9. The burst has been folded into the key release, so the
	// next poll finds nothing.
	EXPECT_EQ(dr_event.mx, 19);
	EXPECT_EQ(dr_event.my, 20);
	dr_poll_event();
	EXPECT_EQ(dr_event.type, DR_EVENT_NONE);
}

TEST_F(sdl_platform, renderer_on_the_dummy_driver)
{
	// SetUp has already opened a display; it is closed first because kolgraph_init opens its own.
	dr_os_close();
	kolgraph_init(700, 120, false);
	EXPECT_EQ(display_get_width(), 700);
	EXPECT_EQ(display_get_height(), 120);
	display_fillbox_wh(0, 0, 800, 200, 215, true);
	dr_flush();
	kolgraph_resize(300, 100);
	EXPECT_EQ(display_get_width(), 300);
	display_fillbox_wh(0, 0, 800, 200, 215, true);
	dr_flush();
	kolgraph_close();
	EXPECT_EQ(dr_os_open(64, 64, false), 64);  // the video subsystem comes back
}

TEST_F(sdl_platform, surface_is_drawable_and_flips)
{
	uint16* px = dr_lock_pixels();
	ASSERT_NE(px, nullptr);
	int w, h;
	dr_get_surface_size(w, h);
	EXPECT_EQ(w, 704);
	EXPECT_EQ(h, 120);
	// Writing the last pixel shows that the buffer holds the full 704 by 120.
	px[w * h - 1] = 0xFFFF;
	uint16* moved = nullptr;
	EXPECT_EQ(dr_textur_resize(&moved, 704, 120), 704);  // same size: no new mode
	EXPECT_NE(moved, nullptr);
	EXPECT_EQ(dr_textur_resize(&moved, 300, 100), 304);
	dr_get_surface_size(w, h);
	EXPECT_EQ(w, 304);
	EXPECT_EQ(h, 100);
	// A resize may move the buffer, so the new pointer is used from here on and not px.
	moved[304 * 100 - 1] = 1;
}

} // namespace


// The trimming around the boundary must leave exactly the range asked for:
// a range off the boundary, or one short at its end, breaks the pool built on it.
TEST(large_pages, mapped_ranges_lie_on_the_boundary_whole_and_zeroed)
{
	for (size_t const pages : { (size_t)1, (size_t)3 }) {
		size_t const bytes = pages * dr_large_page_size;
		auto* const p = static_cast<unsigned char*>(dr_map_large_pages(bytes));
		ASSERT_NE(p, nullptr);
		EXPECT_EQ((uintptr_t)p % dr_large_page_size, 0u);
		EXPECT_EQ(p[0], 0);
		// The first and last bytes are read and then written, because a range trimmed wrongly
		// would show at its ends.
		EXPECT_EQ(p[bytes - 1], 0);
		p[0] = 1;
		p[bytes - 1] = 2;
		EXPECT_EQ(p[0] + p[bytes - 1], 3);
		dr_unmap_large_pages(p, bytes);
	}
}
