// Every window the menus and the query tool open, over a small world with a
// town, two stops, a lorry on a line, a mine and its plant and a depot, fed a
// few hundred random events of a fixed seed (clicks on what it drew and
// anywhere, double clicks, drags, wheel turns, keys and text, resizes to the
// smallest and a very large size, moves off the screen), drawn after each and
// closed. Run under the sanitizer build, a crash, a sanitizer report or a
// window left broken shows as a failure of the seed.
#include "play_world.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bauer/fabrikbauer.h"
#include "dataobj/schedule.h"
#include "dataobj/settings.h"
#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "gui/convoi_detail.h"
#include "gui/convoi_info.h"
#include "gui/depot_frame.h"
#include "gui/halt_detail.h"
#include "gui/line_management_gui.h"
#include "koldepot.h"
#include "kolfab.h"
#include "kolline.h"
#include "kollinemgmt.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"
#include "platform/sys_raw_event.h"
#include "kolgraph16_draw.h"
#include "kolgraph16_images.h"
#include "kolgraph16_prims.h"
#include "file_dialog_folder.h"

namespace {

// Selections that would leave the test's world or the machine: quitting,
// loading another game, a year's run, a screenshot and the server list.
class fuzz_tool_filter_t : public tool_command_sink_t
{
public:
	fuzz_tool_filter_t() : previous(tool_command_sink) { tool_command_sink = this; }
	~fuzz_tool_filter_t() override { tool_command_sink = previous; }
	fuzz_tool_filter_t(fuzz_tool_filter_t const&) = delete;
	fuzz_tool_filter_t& operator=(fuzz_tool_filter_t const&) = delete;

	bool tool_selected(werkzeug_t* tool, spieler_t*) override
	{
		uint16 const id = tool->get_id();
		return id == wkz_quit_t::tool_id || id == wkz_load_t::tool_id || id == wkz_step_year_t::tool_id
		    || id == wkz_screenshot_t::tool_id || id == wkz_server_t::tool_id;
	}

private:
	tool_command_sink_t* previous;
};

class window_fuzz : public play_test_t
{
protected:
	void SetUp() override
	{
		play_test_t::SetUp();
		if (HasFatalFailure()) {
			return;
		}
		folder = std::make_unique<file_dialog_folder_t>();
		saved_defaults = umgebung_t::default_settings;
		saved_language = translator::get_language();
		saved_underground = grund_t::underground_mode;
		saved_level = grund_t::underground_level;
		saved_grid = grund_t::show_grid;
		saved_normal = display_normal;
		saved_color = display_color;
		saved_blend = display_blend;
		saved_tile_width = current_tile_width;
		saved_zoom = get_zoom_factor();
		ASSERT_NO_FATAL_FAILURE(lay_world());
	}

	void TearDown() override
	{
		filter.reset();
		play_test_t::TearDown();
		folder.reset();
		// The option windows change the run's options; the tests after
		// these start from the usual ones.
		umgebung_t::default_settings = saved_defaults;
		umgebung_t::network_game = false;
		umgebung_t::init();
		grund_t::underground_mode = saved_underground;
		grund_t::underground_level = saved_level;
		grund_t::show_grid = saved_grid;
		// A world view in a window leaves its unzoomed drawing forms installed.
		display_normal = saved_normal;
		display_color = saved_color;
		display_blend = saved_blend;
		// The zoom keys change the main view's zoom for the run.
		set_zoom_factor(saved_zoom);
		current_tile_width = saved_tile_width;
		if (saved_language >= 0) {
			translator::set_language(saved_language);
		}
	}

	fabrik_t* place(char const* kind, koord k)
	{
		fabrik_besch_t const* const besch = fabrikbauer_t::get_fabesch(kind);
		if (!besch) {
			ADD_FAILURE() << kind;
			return nullptr;
		}
		fabrik_t* const fab = new fabrik_t(welt, koord3d(k, 0), welt->get_spieler(1), besch, -1);
		fab->build(0, false, false);
		welt->insert_factory(fab);
		return fab;
	}

	void lay_world()
	{
		town = found_town(koord(16, 22), 200);
		ASSERT_NE(town, nullptr);
		mine = place("Coal Mine", koord(4, 4));
		plant = place("Coal Power Plant", koord(24, 4));
		ASSERT_NE(mine, nullptr);
		ASSERT_NE(plant, nullptr);
		mine->add_lieferziel(plant->get_pos().get_2d());
		open_palette(road_tools);
		build(road_tools, "Road", { koord(3, row), koord(28, row) });
		build(road_tools, "Road", { koord(15, row), depot_at });
		build(road_tools, "TruckStop", { stop_a, stop_b });
		a = world->ground(stop_a.x, stop_a.y)->get_halt();
		ASSERT_TRUE(a.is_bound());
		build(road_tools, "BusDepot", { depot_at });
		dep = dynamic_cast<depot_t*>(world->ground(depot_at.x, depot_at.y)->get_depot());
		ASSERT_NE(dep, nullptr);
		depot_frame_t* const win = open_depot_window(dep, depot_at);
		ASSERT_NE(win, nullptr);
		click_listed(win, "CoalTruck");
		ASSERT_EQ(dep->convoi_count(), 1u);
		lorry = dep->get_convoi(0);
		ASSERT_TRUE(schedule_by_clicks(win, { stop_a, stop_b }));
		ASSERT_NE(lorry->get_schedule(), nullptr);
		line = player()->get_line_management().create_line_with_schedule(1, player(), lorry->get_schedule());
		ASSERT_TRUE(line.is_bound());
		lorry->set_line(line);
		click_component(win, win->get_start_button());
		click_listed(win, "CoalTruck");  // a second one stays in the depot
		win_close(win);
		run(20);
		welt->set_werkzeug(werkzeug_t::general_tool[0], player());
		filter = std::make_unique<fuzz_tool_filter_t>();
	}

	// Raw platform events pumped through the window layer.
	void send(sys_raw_event_t const& e)
	{
		dr_headless()->push_event(e);
		while (dr_headless()->queued_events() > 0) {
			pump_once();
		}
	}

	int rnd(int n) { return n <= 1 ? 0 : (int)(rng() % (uint32)n); }
	int between(int lo, int hi) { return lo + rnd(hi - lo + 1); }

	// A point of the window (or of the screen once it is gone), now and
	// then just outside it.
	koord point_in(gui_frame_t const* win)
	{
		koord pos(0, 0), size((sint16)display_get_width(), (sint16)display_get_height());
		if (win && win_is_shown(win)) {
			pos = win_pos_of(win);
			size = win->get_fenstergroesse();
		}
		int const slack = rnd(8) == 0 ? 12 : 0;
		return koord((sint16)between(pos.x - slack, pos.x + size.x + slack), (sint16)between(pos.y - slack, pos.y + size.y + slack));
	}

	// Where the last drawing put a text or a box inside the window: its
	// components, mostly.
	void collect_spots(gui_recorder_t const& drawn, gui_frame_t const* win)
	{
		spots.clear();
		if (!win || !win_is_shown(win)) {
			return;
		}
		koord const pos = win_pos_of(win), size = win->get_fenstergroesse();
		for (gui_recorder_t::call_t const& c : drawn.calls) {
			if (c.args.size() < 2) {
				continue;
			}
			int const x = c.args[0] + 2, y = c.args[1] + 2;
			if (x >= pos.x && y >= pos.y && x < pos.x + size.x && y < pos.y + size.y) {
				spots.push_back(koord((sint16)x, (sint16)y));
			}
		}
	}

	koord target(gui_frame_t const* win)
	{
		if (!spots.empty() && rnd(2) == 0) {
			return spots[(size_t)rnd((int)spots.size())];
		}
		return point_in(win);
	}

	void random_key()
	{
		static uint32 const keys[] = { 9,   13,  27,  8,   SYS_KEY_DELETE, SYS_KEY_LEFT,     SYS_KEY_RIGHT, SYS_KEY_UP,
		                               SYS_KEY_DOWN,  SYS_KEY_HOME,   SYS_KEY_END,    SYS_KEY_PAGEUP, SYS_KEY_PAGEDOWN,
		                               'a', 'Z', '0', '7', ' ', '-', ',', '%', '"', '\\', '/' };
		static uint32 const unicode[] = { 0xE9, 0xDF, 0x20AC, 0x4E2D, 0x1F600, 0x0416, 0x7F, 0x1 };
		int const kind = rnd(10);
		if (kind < 7) {
			uint32 const k = keys[rnd((int)(sizeof(keys) / sizeof(keys[0])))];
			// Escape closes the window: rarely, so that the rest reaches it.
			if (k == 27 && rnd(6) != 0) {
				return;
			}
			key(k, rnd(4) == 0 ? (uint32)(1 + rnd(2)) : 0u);
			return;
		}
		uint32 const u = unicode[rnd((int)(sizeof(unicode) / sizeof(unicode[0])))];
		send(sys_raw_event_t::key_down(u < 256 ? u : 0, u, 0));
	}

	// The title bar dragged by the pointer to a place, off the screen too.
	void move_window(gui_frame_t* win)
	{
		if (!win || !win_is_shown(win)) {
			return;
		}
		koord const pos = win_pos_of(win);
		int const x = pos.x + 30, y = pos.y + 4;
		move_to(x, y);
		press(x, y);
		static koord const places[] = { koord(-2000, -2000), koord(3000, 3000), koord(-300, 200), koord(700, -40), koord(320, 470) };
		koord const to = places[rnd(5)];
		drag_to(to.x, to.y);
		release(to.x, to.y);
	}

	// The sizing corner dragged to the smallest or to a very large size.
	void resize_window(gui_frame_t* win)
	{
		if (!win || !win_is_shown(win)) {
			return;
		}
		koord const pos = win_pos_of(win), size = win->get_fenstergroesse();
		int const x = pos.x + size.x - 2, y = pos.y + size.y - 2;
		move_to(x, y);
		press(x, y);
		bool const small = rnd(2) == 0;
		int const tx = small ? -500 : 5000, ty = small ? -500 : 5000;
		drag_to(tx, ty);
		release(tx, ty);
	}

	void drag(gui_frame_t const* win)
	{
		koord const from = target(win);
		move_to(from.x, from.y);
		press(from.x, from.y);
		for (int i = rnd(4); i >= 0; i--) {
			koord const to = point_in(win);
			drag_to(to.x, to.y);
		}
		if (rnd(3) == 0) {
			hold((uint32)between(1, 600));
		}
		koord const end = point_in(win);
		release(end.x, end.y);
	}

	void one_event(gui_frame_t* win)
	{
		int const what = rnd(100);
		koord const at = target(win);
		if (what < 30) {
			move_to(at.x, at.y);
			click(at.x, at.y, rnd(6) == 0 ? MOUSE_RIGHT : MOUSE_LEFT);
		}
		else if (what < 38) {
			double_click(at.x, at.y);
		}
		else if (what < 46) {
			drag(win);
		}
		else if (what < 52) {
			move_to(at.x, at.y);
			click(at.x, at.y, rnd(2) ? MOUSE_WHEEL_UP : MOUSE_WHEEL_DOWN);
		}
		else if (what < 80) {
			random_key();
		}
		else if (what < 84) {
			resize_window(win);
		}
		else if (what < 88) {
			move_window(win);
		}
		else if (what < 92) {
			move_to(at.x, at.y);
		}
		else if (what < 94) {
			// The screen itself made small and large, then back.
			send(sys_raw_event_t::resize(rnd(2) ? 120 : 1900, rnd(2) ? 90 : 1400));
			redraw();
			send(sys_raw_event_t::resize(W, H));
		}
		else if (what < 96) {
			// The view switched between the ground and underground, as its
			// key does with windows open.
			grund_t::set_underground_mode(grund_t::underground_mode == grund_t::ugm_none ? grund_t::ugm_all : grund_t::ugm_none, 0);
		}
		else {
			advance(200);
			run(1);
		}
	}

	// Events for the window, drawn after each; the windows it opened are
	// closed with it.
	void fuzz(gui_frame_t* win, uint32 seed, int events)
	{
		// KOL_FUZZ_SEED shifts every seed, to search further by hand.
		char const* const shift = getenv("KOL_FUZZ_SEED");
		seed += shift ? (uint32)strtoul(shift, nullptr, 10) : 0u;
		rng.seed(seed);
		spots.clear();
		if (getenv("KOL_FUZZ_VERBOSE")) {
			printf("fuzz %u: %s\n", seed, win && win->get_name() ? win->get_name() : "(none)");
		}
		for (int i = 0; i < events; i++) {
			SCOPED_TRACE("event " + std::to_string(i));
			one_event(win);
			// Where the window draws moves only with its layout: looked up
			// now and then, as the recording is slow.
			if (i % 4 == 0) {
				gui_recorder_t drawn;
				redraw();
				collect_spots(drawn, win);
			}
			else {
				redraw();
			}
			check_sane();
			if (i % 16 == 0) {
				check_draws_inside(win);
			}
			if (HasFailure()) {
				return;
			}
		}
		close_all();
	}

	void check_sane()
	{
		ASSERT_LT(win_count(), 60u) << "windows pile up";
		ASSERT_EQ(display_get_width(), W) << "the screen's size was not taken back";
	}

	// The window drawn alone over a marked screen leaves every pixel
	// outside its rectangle as it was.
	void check_draws_inside(gui_frame_t* win)
	{
		if (!win || !win_is_shown(win)) {
			return;
		}
		headless_backend_t* const b = dr_headless();
		uint16* const px = const_cast<uint16*>(b->get_pixels());
		int const w = b->get_width(), h = display_get_height();
		uint16 const mark = 0x0821;
		std::fill(px, px + (size_t)w * (size_t)b->get_height(), mark);
		clip_dimension const saved = display_get_clip_wh();
		display_set_clip_wh(0, 0, w, h);
		koord const pos = win_pos_of(win), size = win->get_fenstergroesse();
		win->zeichnen(pos, size);
		display_set_clip_wh(saved.x, saved.y, saved.w, saved.h);
		for (int y = 0; y < h; y++) {
			for (int x = 0; x < w; x++) {
				bool const inside = x >= pos.x && y >= pos.y && x < pos.x + size.x && y < pos.y + size.y;
				if (!inside && px[y * w + x] != mark) {
					FAIL() << win->get_name() << " at " << pos.get_str() << " size " << size.get_str() << " drew at (" << x << "," << y << ")";
				}
			}
		}
		redraw();
	}

	void close_all()
	{
		win_close_all(true);
		grund_t::set_underground_mode(grund_t::ugm_none, 0);
		pump_once();
		redraw();
		welt->set_werkzeug(werkzeug_t::general_tool[0], player());
	}

	// The remover's work on the square, under the open windows; its
	// refusal, or null.
	char const* remove_at(koord k, spieler_t* sp = nullptr)
	{
		sp = sp ? sp : player();
		werkzeug_t* const remover = werkzeug_t::general_tool[1];
		remover->init(welt, sp);
		char const* const err = remover->work(welt, sp, world->ground(k.x, k.y)->get_pos());
		pump_once();
		return err;
	}

	// The windows a square's query opens.
	void query(koord k)
	{
		welt->set_werkzeug(werkzeug_t::general_tool[0], player());
		koord const p = aim(k);
		size_t const from = dispatched.size();
		move_to(p.x, p.y);
		click(p.x, p.y);
		to_world(from);
	}

	static constexpr uint32 road_tools = 3;
	static constexpr sint16 row = 7;
	koord const stop_a{ 5, row }, stop_b{ 25, row }, depot_at{ 15, row + 1 };
	std::unique_ptr<file_dialog_folder_t> folder;
	settings_t saved_defaults;
	int saved_language = -1;
	uint8 saved_underground = 0;
	sint8 saved_level = 0;
	bool saved_grid = false;
	display_image_proc saved_normal = nullptr;
	display_image_proc saved_color = nullptr;
	display_blend_proc saved_blend = nullptr;
	sint16 saved_tile_width = 0;
	int saved_zoom = 0;
	std::unique_ptr<fuzz_tool_filter_t> filter;
	stadt_t* town = nullptr;
	fabrik_t* mine = nullptr;
	fabrik_t* plant = nullptr;
	halthandle_t a;
	depot_t* dep = nullptr;
	convoihandle_t lorry;
	linehandle_t line;
	// The windows of the world's objects, each opened alone.
	std::vector<std::pair<char const*, std::function<void()>>> object_windows()
	{
		return {
			{ "town", [this] { if (town) query(town->get_pos()); } },
			{ "stop", [this] { if (a.is_bound()) query(stop_a); } },
			{ "mine", [this] { if (mine) query(mine->get_pos().get_2d()); } },
			{ "depot", [this] { if (dep) query(depot_at); } },
			{ "road", [this] { query(koord(10, row)); } },
			{ "lorry", [this] { if (lorry.is_bound()) lorry->open_info_window(); } },
			{ "lorry details", [this] {
				 if (lorry.is_bound()) win_open_new(new convoi_detail_t(lorry), WIN_PLAIN, convoi_detail_t::magic_of(lorry));
			 } },
			{ "schedule", [this] { if (lorry.is_bound()) lorry->open_schedule_window(true); } },
			{ "stop details", [this] {
				 if (a.is_bound()) win_open_new(new halt_detail_t(a), WIN_PLAIN, haltestelle_t::magic_halt_detail + a.get_id());
			 } },
			{ "line list", [this] { if (line.is_bound()) player()->get_line_management().show_line_in_window(player(), line); } },
			{ "line schedule", [this] {
				 if (line.is_bound()) win_open_new(new line_management_gui_t(line, player()), WIN_PLAIN, line_management_gui_t::magic_of(line));
			 } },
		};
	}

	// Every object window at once, for an object to go under them.
	void open_all_object_windows()
	{
		for (auto const& w : object_windows()) {
			uint32 const before = win_count();
			w.second();
			pump_once();
			// Out of the way of the next square's query.
			if (win_count() > before) {
				win_move_to(win_top_frame(), 0, 40);
			}
		}
		redraw();
	}

	// Events anywhere on the screen.
	void fuzz_screen(uint32 seed, int events) { fuzz(nullptr, seed, events); }

	std::mt19937 rng;
	std::vector<koord> spots;
};

// KOL_FUZZ_EVENTS sets another number, to search further by hand.
int const events_per_window = getenv("KOL_FUZZ_EVENTS") ? atoi(getenv("KOL_FUZZ_EVENTS")) : 250;

} // namespace


// Each window of the menus' dialog tools in turn.
TEST_F(window_fuzz, dialog_windows_under_random_input)
{
	for (uint32 i = 0; i < werkzeug_t::dialog_tool.get_count(); i++) {
		werkzeug_t* const tool = werkzeug_t::dialog_tool[i];
		if (!tool || tool->get_id() == wkz_load_t::tool_id || tool->get_id() == wkz_server_t::tool_id) {
			continue;
		}
		SCOPED_TRACE("dialog " + std::to_string(i));
		welt->set_werkzeug(tool, player());
		gui_frame_t* const win = win_top_frame();
		ASSERT_NO_FATAL_FAILURE(fuzz(win, 1000 + i, events_per_window));
		if (HasFailure()) {
			return;
		}
	}
}


// The windows of the town, the stop, the factory, the depot, a road, the
// lorry, its schedule and its line, each opened alone.
TEST_F(window_fuzz, object_windows_under_random_input)
{
	auto const windows = object_windows();
	for (size_t i = 0; i < windows.size(); i++) {
		SCOPED_TRACE(windows[i].first);
		uint32 const before = win_count();
		windows[i].second();
		pump_once();
		if (win_count() == before) {
			continue;  // the input before sold or removed what it shows
		}
		gui_frame_t* const win = win_top_frame();
		ASSERT_NO_FATAL_FAILURE(fuzz(win, 2000 + (uint32)i, events_per_window));
		if (HasFailure()) {
			return;
		}
	}
}


// The object a window shows goes while its windows are open and take input.
TEST_F(window_fuzz, windows_whose_object_goes_under_random_input)
{
	struct gone_t
	{
		char const* what;
		std::function<std::vector<sint32>()> windows;  // the magics of its windows
		std::function<void()> remove;
	};
	// In an order that leaves the later cases their objects.
	std::vector<gone_t> const cases = {
		{ "the mine torn down", [this] { return std::vector<sint32>{ win_magic_of(mine) }; }, [this] {
			 koord const at = mine->get_pos().get_2d();
			 EXPECT_EQ(remove_at(at, welt->get_spieler(1)), nullptr);
			 EXPECT_EQ(fabrik_t::get_fab(welt, at), nullptr);
			 mine = nullptr;
		 } },
		{ "the town removed", [this] { return std::vector<sint32>{ win_magic_of(town) }; }, [this] {
			 welt->rem_stadt(town);
			 town = nullptr;
		 } },
		{ "the stop removed", [this] {
			 return std::vector<sint32>{ haltestelle_t::magic_halt_info + a.get_id(), haltestelle_t::magic_halt_detail + a.get_id() };
		 }, [this] {
			 EXPECT_EQ(remove_at(stop_a), nullptr);
			 EXPECT_FALSE(a.is_bound());
		 } },
		{ "the lorry sold", [this] {
			 if (!lorry.is_bound()) return std::vector<sint32>{};
			 return std::vector<sint32>{ convoi_info_t::magic_of(lorry), convoi_detail_t::magic_of(lorry) };
		 }, [this] {
			 if (lorry.is_bound()) lorry->destroy();
		 } },
		{ "the line deleted", [this] {
			 return line.is_bound() ? std::vector<sint32>{ line_management_gui_t::magic_of(line) } : std::vector<sint32>{};
		 }, [this] {
			 if (!line.is_bound()) return;
			 // Only a line without convoys goes: the input may have put
			 // the depot's second lorry on it.
			 while (line->count_convoys() > 0) {
				 convoihandle_t const cnv = line->get_convoy(0);
				 if (cnv->in_depot()) {
					 dep->break_up_convoi(cnv, true);
				 }
				 else {
					 cnv->destroy();
				 }
			 }
			 wkz_change_line_t tool;
			 std::string const param = "d," + std::to_string(line.get_id());
			 tool.set_default_param(param.c_str());
			 welt->set_werkzeug(&tool, player());
			 EXPECT_FALSE(line.is_bound());
		 } },
		{ "the depot removed", [this] { return std::vector<sint32>{}; }, [this] {
			 while (dep->convoi_count() > 0) {
				 dep->break_up_convoi(dep->get_convoi(0), true);
			 }
			 // A convoy of the depot out on the road keeps it standing.
			 if (remove_at(depot_at) == nullptr) {
				 EXPECT_EQ(world->ground(depot_at.x, depot_at.y)->get_depot(), nullptr);
				 dep = nullptr;
			 }
		 } },
	};
	for (size_t i = 0; i < cases.size(); i++) {
		SCOPED_TRACE(cases[i].what);
		open_all_object_windows();
		std::vector<sint32> const magics = cases[i].windows();
		for (sint32 const m : magics) {
			EXPECT_NE(win_find_magic(m), nullptr) << "window " << m << " did not open";
		}
		cases[i].remove();
		pump_once();
		redraw();
		pump_once();
		for (sint32 const m : magics) {
			gui_frame_t* const left = win_find_magic(m);
			EXPECT_FALSE(left && win_is_shown(left)) << left->get_name() << " stays open";
		}
		ASSERT_NO_FATAL_FAILURE(fuzz_screen(3000 + (uint32)i, events_per_window / 2));
		if (HasFailure()) {
			return;
		}
	}
}


// Seeds that once found a fault, each on a fresh world: the window opened
// by a dialog tool of that index, or (with a negative index) the object
// window of that position in the list above.
TEST_F(window_fuzz, seeds_that_showed_faults)
{
	struct case_t
	{
		int window;
		uint32 seed;
		char const* fault;
	};
	static case_t const cases[] = {
		{ 27, 71027, "a dropped list of the settings drew below the shrunk window" },
	};
	for (case_t const& c : cases) {
		SCOPED_TRACE(c.fault);
		close_all();
		if (c.window >= 0) {
			welt->set_werkzeug(werkzeug_t::dialog_tool[(uint32)c.window], player());
		}
		else {
			object_windows()[(size_t)(-c.window - 1)].second();
		}
		pump_once();
		ASSERT_NO_FATAL_FAILURE(fuzz(win_top_frame(), c.seed, events_per_window));
	}
}
