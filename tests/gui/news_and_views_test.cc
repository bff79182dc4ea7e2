/*
 * Checks views of a place or an object on the map, the news windows that messages open, and the
 * window records of a savegame. Drawing is judged by the calls gui_recorder_t logs or by pixels of
 * the headless screen, window handling by the count, top frame and position in the window stack.
 * The saving tests open a palette, write the stack to a temporary file, close the windows and read
 * the file back. The window stack, clipping rectangle, underground mode and tool tables are shared
 * by the whole program, so tests that change them mostly put them back or empty them at their end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "boden/grund.h"
#include "dataobj/loadsave.h"
#include "dings/zeiger.h"
#include "gui/components/ding_view.h"
#include "gui/components/location_view.h"
#include "gui/components/gui_textinput.h"
#include "gui/gui_frame.h"
#include "gui/kolwin.h"
#include "gui/kolwin_state.h"
#include "gui/news_img.h"
#include "gui/news_loc.h"
#include "gui/news_window_sink.h"
#include "gui/ticker.h"
#include "gui/werkzeug_waehler.h"
#include "kolgraph16.h"
#include "kolgraph16_prims.h"
#include "kolmenu.h"
#include "kolmenu_toolbar.h"
#include "kolmesg.h"
#include "kolworld.h"
#include "gui_test_kit.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"

namespace {

// Finds the stack entry by the frame's address and returns a pointer into win_stack itself, so
// writing through it changes the live window. Gives nullptr for a frame that is not open. Fetch it
// afresh after opening or closing windows instead of keeping it.
kolwin_t* entry_of(gui_frame_t const* frame)
{
	for (kolwin_t& w : kolwin_state::win_stack) {
		if (w.frame == frame) {
			return &w;
		}
	}
	return nullptr;
}

// The smallest frame that can be opened: filler for the stack, and a window that leaves no record
// in a savegame.
struct plain_frame_t : gui_frame_t
{
	plain_frame_t() : gui_frame_t("plain") { set_fenstergroesse(koord(60, 40)); }
};

using world_views = gui_world_test_t;

TEST_F(world_views, the_offsets_run_back_to_front_row_by_row)
{
	sint16 const r = base_tile_raster_width;
	location_view_t view(world->get(), koord3d(3, 3, 0), koord(r, (sint16)(r / 2)));
	// half = r/2: 4 columns; rows_up = (1 + 5) & ~1 = 6: rows -6 .. 4, six each.
	auto const& o = view.get_offsets();
	ASSERT_EQ(o.get_count(), 36u);
	// For an offset, x + y is the screen row and x - y the column. The first three have row -6 and
	// columns -2, 0, 2; the next three have row -5 and columns -1, 1, 3, shifted by one as the
	// tiles interlock. Twelve such rows of three, -6 to 5, make the 36, and the last offset (4, 1)
	// lies in row 5.
	koord const first[] = { koord(-4, -2), koord(-3, -3), koord(-2, -4), koord(-3, -2), koord(-2, -3), koord(-1, -4) };
	for (uint32 i = 0; i < 6; i++) {
		EXPECT_EQ(o[i], first[i]) << i;
	}
	EXPECT_EQ(o[35], koord(4, 1));
	for (uint32 i = 1; i < o.get_count(); i++) {
		// Screen rows never go up; within a row the columns go right.
		int const row = o[i].x + o[i].y, prev = o[i - 1].x + o[i - 1].y;
		EXPECT_GE(row, prev) << i;
		if (row == prev) {
			EXPECT_GT(o[i].x - o[i].y, o[i - 1].x - o[i - 1].y) << i;
		}
	}
	// A new size must compute the offsets anew. With eight rows up the first one becomes (-5, -3):
	// row -8, column -2.
	view.set_groesse(koord((sint16)(2 * r), (sint16)(2 * r)));
	EXPECT_EQ(view.get_offsets()[0], koord((sint16)((-8 - 2) / 2), (sint16)((-8 + 2) / 2)));  // rows_up 8
}

TEST_F(world_views, drawing_clicks_and_rotation)
{
	sint16 const r = base_tile_raster_width;
	location_view_t view(world->get(), koord3d(2, 3, 0), koord(r, r));
	view.set_pos(koord(10, 10));
	// Drawing narrows the clipping rectangle to the view; it has to be as before afterwards, or
	// whatever is drawn next would be cut off.
	clip_dimension const before = display_get_clip_wh();
	{
		gui_recorder_t rec;
		view.zeichnen(koord(0, 0));
		EXPECT_TRUE(rec.has("display_bevel_box_clip(10,10," + std::to_string(r) + "," + std::to_string(r) + ",229,233)"))
			<< rec.log();
	}
	clip_dimension const after = display_get_clip_wh();
	EXPECT_EQ(after.x, before.x);
	EXPECT_EQ(after.w, before.w);
	EXPECT_EQ(after.h, before.h);

	// Off the map: nothing at all, the frame included.
	location_view_t outside(world->get(), koord3d(50, 50, 0), koord(r, r));
	{
		gui_recorder_t rec;
		outside.zeichnen(koord(0, 0));
		EXPECT_TRUE(rec.calls.empty()) << rec.log();
	}
	// A left release on a view would normally move the map there. With the place off the map the
	// event is still taken, but the world position must stay.
	event_t up(EVC_RELEASE);
	up.event_code = MOUSE_LEFT;
	koord const at = world->get()->get_world_position();
	EXPECT_TRUE(outside.infowin_event(&up));
	EXPECT_EQ(world->get()->get_world_position(), at);
	event_t move(EVC_MOVE);
	EXPECT_TRUE(view.infowin_event(&move));  // every event is taken

	// The view has to turn its stored place by the same rule as koord3d::rotate90, so both get the
	// same argument and are compared.
	view.map_rotate90(8);
	koord3d rotated(2, 3, 0);
	rotated.rotate90(8);
	EXPECT_EQ(view.get_location(), rotated);
}

// A view half outside its window (the clipping rectangle) paints only the
// half inside, the underground view's background too.
TEST_F(world_views, a_view_past_the_clipping_rectangle_paints_only_inside_it)
{
	sint16 const r = base_tile_raster_width;
	location_view_t view(world->get(), koord3d(2, 3, 0), koord((sint16)(2 * r), (sint16)(2 * r)));
	view.set_pos(koord(10, 10));
	// Mode and level are static in grund_t and would leak into later tests. Only EXPECT is used
	// below, so a failed check does not return early and the restoring lines are still reached.
	uint8 const mode = grund_t::underground_mode;
	sint8 const level = grund_t::underground_level;
	for (uint8 const m : { (uint8)grund_t::ugm_none, (uint8)grund_t::ugm_all }) {
		grund_t::set_underground_mode(m, 0);
		// The screen is filled directly with one marker colour, past any clipping, so that a pixel
		// which differs later must have been painted by the view.
		uint16* const px = const_cast<uint16*>(dr_headless()->get_pixels());
		std::fill(px, px + W * H, (uint16)0x0821);
		// The view is 2r wide and high but the rectangle only r, both from (10, 10): the right and
		// lower halves of the view fall outside.
		display_set_clip_wh(10, 10, r, r);
		view.zeichnen(koord(0, 0));
		display_set_clip_wh(0, 0, W, H);
		int outside = 0;
		for (int y = 0; y < H; y++) {
			for (int x = 0; x < W; x++) {
				// Adds one for each pixel that lies outside the rectangle and has lost the marker
				// colour; a single one fails the test.
				outside += !(x >= 10 && x < 10 + r && y >= 10 && y < 10 + r) && pixel(x, y) != 0x0821;
			}
		}
		EXPECT_EQ(outside, 0) << "underground mode " << (int)m;
	}
	grund_t::underground_mode = mode;
	grund_t::underground_level = level;
}

TEST_F(world_views, an_object_view_follows_its_object)
{
	sint16 const r = base_tile_raster_width;
	zeiger_t marker(world->get(), koord3d(2, 2, 0), nullptr);
	zeiger_t other(world->get(), koord3d(5, 6, 0), nullptr);
	ding_view_t view(&marker, koord(r, (sint16)(r / 2)));
	EXPECT_EQ(view.get_offsets().get_count(), 36u);  // 5 extra rows, as a place's view
	EXPECT_EQ(view.get_location(), koord3d(2, 2, 0));
	view.set_ding(&other);
	EXPECT_EQ(view.get_location(), koord3d(5, 6, 0));

	// Far off its tile the object stays centred: drawn within the view, frame included.
	other.set_yoff(40);
	view.set_pos(koord(20, 20));
	gui_recorder_t rec;
	view.zeichnen(koord(0, 0));
	EXPECT_TRUE(rec.has("display_bevel_box_clip(20,20," + std::to_string(r) + "," + std::to_string(r / 2) + ",229,233)"))
		<< rec.log();

	// Made from the world alone, a view has no object until set_ding() gives it one, so get_ding()
	// has to cope with that state.
	ding_view_t later(world->get(), koord(r, r));
	EXPECT_EQ(later.get_ding(), nullptr);
}

class news_windows_of_messages : public gui_world_test_t
{
protected:
	// A member of the fixture, so it exists before a test makes its message_t and outlives it.
	news_window_sink_t sink;
};

TEST_F(news_windows_of_messages, the_masks_decide_ticker_list_and_window)
{
	message_t news(world->get());
	sint32 ticker, window, timed, ignore;
	news.get_flags(&ticker, &window, &timed, &ignore);
	// Each mask has one bit per message type, as 1 << message_t::warnings below shows. 0xFF7F is
	// the low sixteen bits without bit 7, 0x108 is bits 3 and 8, 0x280 is bits 7 and 9.
	EXPECT_EQ(ticker, 0xFF7F);
	EXPECT_EQ(window, 0x108);
	EXPECT_EQ(timed, 0x280);
	EXPECT_EQ(ignore, 0);
	// Without a world the defaults open no windows: both window masks are zero.
	message_t headless(nullptr);
	headless.get_flags(&ticker, &window, &timed, &ignore);
	EXPECT_EQ(window, 0);
	EXPECT_EQ(timed, 0);

	// Crowded: no ticker, a timed window.
	uint32 const before = win_count();
	news.add_msg("crowded", koord::invalid, message_t::full);
	EXPECT_TRUE(ticker_is_empty());
	ASSERT_EQ(win_count(), before + 1);
	EXPECT_NE(dynamic_cast<news_img*>(win_top_frame()), nullptr);

	// A problem with a place: a plain window with a view of it.
	news.add_msg("stuck", koord(3, 4), message_t::problems);
	EXPECT_FALSE(ticker_is_empty());
	ASSERT_EQ(win_count(), before + 2);
	news_loc* const loc = dynamic_cast<news_loc*>(win_top_frame());
	ASSERT_NE(loc, nullptr);
	EXPECT_EQ(loc->get_view().get_location().get_2d(), koord(3, 4));
	// A place off the map has no ground to show or jump to: the text alone.
	news.add_msg("far away", koord(900, 900), message_t::problems);
	ASSERT_EQ(win_count(), before + 3);
	EXPECT_NE(dynamic_cast<news_img*>(win_top_frame()), nullptr);
	EXPECT_EQ(win_top_frame()->get_weltpos(false), koord3d::invalid);
	// Brings the count back to before + 2, which the next checks build on.
	win_close(win_top_frame());

	// Another player's problem: listed and in the ticker, no window; company news opens one.
	news.add_msg("theirs", koord::invalid, message_t::problems, message_t::PLAYER_COLOUR_FLAG | 2);
	EXPECT_EQ(win_count(), before + 2);
	EXPECT_STREQ(news.get_list().front()->msg, "theirs");
	// 0x10A is 0x108 with bit 1 added. That bit lets the company message open its window although
	// it carries another player's colour, which the problem above did not.
	news.set_flags(0xFF7F, 0x10A, 0x280, 0);
	news.add_msg("bought", koord::invalid, message_t::company, message_t::PLAYER_COLOUR_FLAG | 2);
	EXPECT_EQ(win_count(), before + 3);

	// Ignored: no trace anywhere.
	news.set_flags(0xFF7F, 0x108, 0x280, 1 << message_t::warnings);
	uint32 const listed = news.get_list().get_count();
	news.add_msg("ignored", koord::invalid, message_t::warnings);
	EXPECT_EQ(news.get_list().get_count(), listed);
	EXPECT_EQ(win_count(), before + 3);
	win_close_all(true);
}

TEST_F(news_windows_of_messages, a_news_window_leaves_the_keyboard_where_it_is)
{
	struct typing_frame_t : gui_frame_t
	{
		typing_frame_t() : gui_frame_t("typing")
		{
			set_fenstergroesse(koord(140, 60));
			// The text field works on the buffer of this frame, so the typed letter can be read
			// there. The frame must therefore still be open when the buffer is checked.
			input.set_text(buffer, sizeof(buffer));
			input.set_pos(koord(10, 10));
			input.set_groesse(koord(100, 14));
			add_komponente(&input);
		}
		char buffer[32] = "";
		gui_textinput_t input;
	};
	typing_frame_t* const typing = new typing_frame_t();
	ASSERT_GE(win_open_at(100, 100, typing, WIN_PLAIN, -1), 0);
	// Frame coordinates start below the title bar, so this hits (15, 15), inside the field that
	// spans 100 by 14 from (10, 10), and gives it the focus.
	click(100 + 15, 100 + GUI_TITLEBAR_HEIGHT + 15);
	ASSERT_EQ(win_focus_component(), &typing->input);
	message_t news(world->get());
	news.add_msg("stuck", koord::invalid, message_t::problems);
	EXPECT_EQ(win_count(), 2u);
	// The news window is opened beneath the top one: two windows are in the stack, yet the typing
	// frame stays on top and gets the key.
	EXPECT_EQ(win_top_frame(), typing);
	key('a');
	EXPECT_STREQ(typing->buffer, "a");
	win_close_all(true);
}

TEST_F(news_windows_of_messages, a_full_stack_closes_the_lowest_news_window)
{
	// A plain window goes in below the news, so the test can tell "lowest news window" from
	// "lowest window".
	win_open_new(new plain_frame_t(), WIN_PLAIN, -1);
	gui_frame_t* const news = new news_img("old news");
	ASSERT_GE(win_open(news, WIN_PLAIN, -1), 0);
	while (win_count() < 64) {
		win_open_new(new plain_frame_t(), WIN_PLAIN, -1);
	}
	// The 65th window: the stack holds 64, so the news has to give way and the count stays. From
	// here on its pointer serves only for the lookup, which answers koord::invalid for a frame no
	// longer open.
	win_open_new(new plain_frame_t(), WIN_PLAIN, -1);
	EXPECT_EQ(win_count(), 64u);
	EXPECT_EQ(win_pos_of(news), koord::invalid);
	win_close_all(true);
}

// The tool tables and one toolbar with its palette, emptied again afterwards.
struct one_toolbar_t
{
	one_toolbar_t(karte_t* welt)
	{
		// The order matters: the tables must exist before general_tool[0] is used, and the toolbar
		// must be registered and filled before refresh_toolbars(), after which its palette can be
		// fetched.
		create_tool_tables();
		bar = new toolbar_t(0x8000, "", "", koord(32, 32));
		werkzeug_t::toolbar_tool.append(bar);
		bar->append(werkzeug_t::general_tool[0]);
		werkzeug_t::general_tool[0]->set_icon(7);
		refresh_toolbars(welt);
	}
	~one_toolbar_t()
	{
		// Windows go first, while the palettes they show still exist. Each palette is deleted
		// before its toolbar, since it is reached through it, and the list is cleared last so that
		// no dangling pointers remain.
		win_close_all(true);
		free_tool_tables();
		for (toolbar_t* const b : werkzeug_t::toolbar_tool) {
			delete b->get_werkzeug_waehler();
			delete b;
		}
		werkzeug_t::toolbar_tool.clear();
	}
	// Not freed through this pointer: the destructor deletes it as an entry of toolbar_tool.
	toolbar_t* bar;
};

class window_section : public gui_world_test_t
{
protected:
	std::string path(char const* name) const
	{
		// The process number keeps test processes running side by side from using the same file.
		return testing::TempDir() + "kol_windows_" + std::to_string(getpid()) + name;
	}
	// Saves the open windows, on request behind one handmade record: id, position, window type and
	// two flags, in the order the reader expects. An extra_id of 0 means no such record. A failed
	// ASSERT here leaves only this helper, not the calling test.
	void write(std::string const& file, loadsave_t::mode_t mode, uint32 extra_id = 0)
	{
		loadsave_t out;
		ASSERT_TRUE(out.wr_open(file.c_str(), mode, "windows/", "0.112.4"));
		if (extra_id) {
			out.rdwr_i32(extra_id);
			koord p(5, 50);
			p.rdwr(&out);
			uint8 t = WIN_KEEP_FRAME;
			out.rdwr_i8(t);
			bool f = false;
			out.rdwr_bool(f);
			out.rdwr_bool(f);
		}
		rdwr_all_win(&out);
		EXPECT_EQ(out.close(), nullptr);
	}
	// Returns whether the window records were accepted. The error state is asked for before
	// close(). EXPECT is used for opening because ASSERT cannot return from a function with a
	// result.
	bool read(std::string const& file)
	{
		loadsave_t in;
		EXPECT_TRUE(in.rd_open(file.c_str()));
		rdwr_all_win(&in);
		bool const ok = !in.is_error();
		in.close();
		return ok;
	}
};

TEST_F(window_section, palettes_come_back_pinned_and_rolled_up_in_binary_and_xml)
{
	for (loadsave_t::mode_t mode : { loadsave_t::binary, loadsave_t::xml }) {
		one_toolbar_t tools(world->get());
		werkzeug_waehler_t* const palette = tools.bar->get_werkzeug_waehler();
		ASSERT_NE(palette, nullptr);
		win_open_new(new plain_frame_t(), WIN_PLAIN, -1);  // saves nothing
		// WIN_KEEP_FRAME leaves the palette alive when its window closes, which is why the same
		// pointer can be expected after reading.
		ASSERT_GE(win_open_at(120, 80, palette, WIN_KEEP_FRAME, (sint32)palette->get_rdwr_id()), 0);
		entry_of(palette)->pinned = true;
		entry_of(palette)->rolled_up = true;
		std::string const file = path(mode == loadsave_t::xml ? ".xml" : ".bin");
		write(file, mode);

		win_close_all(true);
		ASSERT_EQ(win_count(), 0u);
		EXPECT_TRUE(read(file)) << mode;
		// Two windows were open when saving; only the palette comes back.
		ASSERT_EQ(win_count(), 1u);
		EXPECT_EQ(win_top_frame(), palette);
		EXPECT_EQ(win_pos_of(palette), koord(120, 80));
		ASSERT_NE(entry_of(palette), nullptr);
		EXPECT_TRUE(entry_of(palette)->pinned);
		EXPECT_TRUE(entry_of(palette)->rolled_up);
		remove(file.c_str());
	}
}

TEST_F(window_section, an_unknown_window_or_a_lost_toolbar)
{
	one_toolbar_t tools(world->get());
	std::string const file = path(".bad");
	write(file, loadsave_t::binary, 4711);
	EXPECT_FALSE(read(file));  // refused, the program goes on
	EXPECT_EQ(win_count(), 0u);

	// Cut short inside a record: refused, nothing opened.
	{
		loadsave_t out;
		ASSERT_TRUE(out.wr_open(file.c_str(), loadsave_t::binary, "windows/", "0.112.4"));
		// The file ends right after a valid id, so the reader knows the window but finds no
		// position for it.
		uint32 id = tools.bar->get_werkzeug_waehler()->get_rdwr_id();
		out.rdwr_i32(id);
		EXPECT_EQ(out.close(), nullptr);
	}
	EXPECT_FALSE(read(file));
	EXPECT_EQ(win_count(), 0u);

	// A palette of a toolbar that is gone is dropped; the next record is read.
	werkzeug_waehler_t* const palette = tools.bar->get_werkzeug_waehler();
	ASSERT_GE(win_open_at(40, 60, palette, WIN_KEEP_FRAME, (sint32)palette->get_rdwr_id()), 0);
	// Unlike 4711 above, this id costs only its own record. The palette written behind it must
	// open at its own (40, 60), not at the (5, 50) of the dropped one.
	write(file, loadsave_t::binary, 262319 + 9);
	win_close_all(true);
	EXPECT_TRUE(read(file));
	EXPECT_EQ(win_count(), 1u);
	EXPECT_EQ(win_pos_of(palette), koord(40, 60));
	remove(file.c_str());
}

// A palette belongs to its toolbar: a record that names it without the kept
// frame (a damaged or foreign savegame) must not let closing the window free it.
TEST_F(window_section, a_palette_record_without_the_kept_frame_still_keeps_the_palette)
{
	one_toolbar_t tools(world->get());
	werkzeug_waehler_t* const palette = tools.bar->get_werkzeug_waehler();
	std::string const file = path(".plain");
	{
		loadsave_t out;
		ASSERT_TRUE(out.wr_open(file.c_str(), loadsave_t::binary, "windows/", "0.112.4"));
		uint32 id = palette->get_rdwr_id();
		out.rdwr_i32(id);
		koord p(5, 50);
		p.rdwr(&out);
		// Written by hand because write() puts WIN_KEEP_FRAME into its extra record.
		uint8 t = WIN_PLAIN;
		out.rdwr_i8(t);
		bool f = false;
		out.rdwr_bool(f);
		out.rdwr_bool(f);
		// This id ends the list of windows; the file is complete, so reading it must succeed.
		uint32 end = 0xFFFFFFFFu;
		out.rdwr_i32(end);
		EXPECT_EQ(out.close(), nullptr);
	}
	EXPECT_TRUE(read(file));
	remove(file.c_str());
	ASSERT_EQ(win_top_frame(), palette);
	// If closing freed the palette, the toolbar would keep a dangling pointer and one_toolbar_t
	// would delete it a second time.
	win_close(palette);
	EXPECT_EQ(win_count(), 0u);
	ASSERT_EQ(tools.bar->get_werkzeug_waehler(), palette);
	EXPECT_EQ(palette->get_tool_count(), 1u);  // still the toolbar's, not freed
}

} // namespace


// A place's news window offers the jump to its ground, keeps it after the map
// turned, and sizes its view from the tile width with its least size.
TEST_F(news_windows_of_messages, a_place_window_follows_its_ground_through_a_rotation)
{
	karte_t* const welt = world->get();
	grund_t* const ground = welt->lookup_kartenboden(koord(2, 5));
	ASSERT_NE(ground, nullptr);
	news_loc* const window = new news_loc(welt, "Stau", koord(2, 5), 147);
	sint16 const r = base_tile_raster_width;
	// The view is one tile wide and seven eighths as high, but at least 64 by 56: a width of 128
	// gives 128 by 112, a width of 32 gives 64 by 56.
	EXPECT_EQ(window->get_view().get_groesse(), koord(std::max<sint16>(64, r), std::max<sint16>(56, (sint16)(r * 7 / 8))));
	EXPECT_EQ(window->get_weltpos(false), ground->get_pos());
	EXPECT_FALSE(window->is_weltpos());
	ASSERT_GE(win_open(window, WIN_PLAIN, -1), 0);
	welt->rotate90();
	// After a quarter turn the coordinates differ, so the ground found there is compared by its
	// address. Three more turns complete the circle.
	EXPECT_EQ(welt->lookup_kartenboden(window->get_weltpos(false).get_2d()), ground);
	welt->rotate90();
	welt->rotate90();
	welt->rotate90();
	EXPECT_EQ(window->get_weltpos(false), ground->get_pos());
}
