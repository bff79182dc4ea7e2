// A game played through its windows and the map, as a player plays it: the
// demo object data, its tool bars, a flat world attached to the window
// manager, and the player's input pumped the way the game's loop pumps it
// (the windows first, the world with what they leave).
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bauer/vehikelbauer.h"
#include "besch/reader/obj_reader.h"
#include "boden/grund.h"
#include "dataobj/umgebung.h"
#include "dings/zeiger.h"
#include "gui/depot_frame.h"
#include "gui/fahrplan_gui.h"
#include "gui/kolwin.h"
#include "kolgraph16.h"
#include "gui/werkzeug_waehler.h"
#include "gui_test_kit.h"
#include "kolcity.h"
#include "kolconvoi.h"
#include "koldepot.h"
#include "kolhalt.h"
#include "kolline.h"
#include "kolmenu.h"
#include "kolmenu_toolbar.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "../demoset/loaded_set.h"
#include "../tiny_world.h"

class play_test_t : public gui_test_t
{
protected:
	static constexpr char const* demo = KOL_TEST_DATA_DIR "/pak.demo/";

	void SetUp() override
	{
		gui_test_t::SetUp();
		// The query tool opens every window of a square, as these games
		// count on, whatever an earlier test of the run left set.
		umgebung_t::only_single_info = false;
		create_tool_tables();
		set = std::make_unique<loaded_set_t>();
		ASSERT_TRUE(obj_reader_t::load(demo, "Loading paks ..."));
		ASSERT_TRUE(obj_reader_t::laden_abschliessen());
		ASSERT_TRUE(stadt_t::cityrules_init(demo));
		halthandle_t::init(1024);
		convoihandle_t::init(256);
		linehandle_t::init(256);
		world = std::make_unique<tiny_world_t>(side, side, 0);
		world->add_players();
		welt = world->get();
		// As a world made in the game has: the city road and the speed bonus.
		welt->update_timeline_state();
		welt->set_zeiger(new zeiger_t(welt, koord3d::invalid, nullptr));
		welt->get_zeiger()->set_yoff(4);
		welt->set_view_ij_offset(koord(0, 0));
		win_attach_world(welt);
		werkzeug_t::read_menu(demo);
		refresh_toolbars(welt);
		ASSERT_GT(werkzeug_t::toolbar_tool.get_count(), 0u);
		welt->set_werkzeug(werkzeug_t::general_tool[0], player());
	}

	void TearDown() override
	{
		reset_gui_state();
		if (welt) {
			welt->set_werkzeug(werkzeug_t::general_tool[0], player());
		}
		world.reset();
		stadt_t::rules().clear();
		for (toolbar_t* const bar : werkzeug_t::toolbar_tool) {
			delete bar->get_werkzeug_waehler();
			delete bar;
		}
		werkzeug_t::toolbar_tool.clear();
		// The object data's builders leave the tool tables before the tables go.
		set.reset();
		free_tool_tables();
		gui_test_t::TearDown();
	}

	spieler_t* player() const { return welt->get_spieler(0); }

	// What the windows left of the input since index from goes to the world,
	// as the game's loop hands it on.
	void to_world(size_t from)
	{
		for (size_t i = from; i < dispatched.size(); i++) {
			if (dispatched[i].consumed) {
				continue;
			}
			event_t const& ev = dispatched[i].ev;
			if ((ev.event_class == EVC_DRAG && ev.event_code == MOUSE_LEFT) || (ev.event_class == EVC_MOVE && ev.buttons == 0)
			    || ev.event_class == EVC_RELEASE) {
				welt->move_cursor(ev);
			}
			welt->interactive_event(ev);
		}
	}

	// A click as the player makes it: the pointer goes there first.
	void play_click(int x, int y, uint32 button = MOUSE_LEFT)
	{
		size_t const from = dispatched.size();
		move_to(x, y);
		click(x, y, button);
		to_world(from);
	}

	void play_key(uint32 code)
	{
		size_t const from = dispatched.size();
		key(code);
		to_world(from);
	}

	// The view scrolled so that the square stands near (480, 368), a place of
	// the map that no window of these games covers, at any zoom; the pixel
	// over its middle.
	koord aim(koord k)
	{
		int const r = tile_raster_width, q = r / 4;
		int const across = (480 - r / 2) / (r / 2), down = (368 - r / 2) / q - 1;
		welt->set_world_position(k - koord((sint16)((down + across) / 2), (sint16)((down - across) / 2)), 0, 0);
		koord const rel = k - welt->get_world_position() - welt->get_view_ij_offset();
		int const odd = ((display_get_width() / r) & 1) ? q : 0;
		int const h = welt->lookup_kartenboden(k)->get_disp_height() * umgebung_t::tile_height * r / 64;
		return koord((sint16)(2 * q * (rel.x - rel.y) + r / 2 + welt->get_x_off()),
		             (sint16)(q * (rel.x + rel.y + 1) + r / 2 + welt->get_y_off() + odd - h + q / 2));
	}

	// A click on a square of the map; whether the pointer was over it.
	bool click_square(koord k)
	{
		koord const p = aim(k);
		play_click(p.x, p.y);
		return welt->get_zeiger()->get_pos().get_2d() == k;
	}

	// The icon of a tool in a palette (the main tool bar when bar is 0).
	void click_tool(uint32 bar, werkzeug_t const* tool)
	{
		werkzeug_waehler_t* const palette = werkzeug_t::toolbar_tool[bar]->get_werkzeug_waehler();
		ASSERT_NE(palette, nullptr);
		koord const origin = bar == 0 ? koord(0, -GUI_TITLEBAR_HEIGHT) : win_pos_of(palette);
		ASSERT_NE(origin, koord(-1, -1)) << "palette " << bar << " is not open";
		for (uint32 i = palette->get_first_shown(); i < palette->get_tool_count(); i++) {
			if (palette->get_tool(i) != tool) {
				continue;
			}
			koord const icon = werkzeug_t::toolbar_tool[bar]->iconsize;
			uint32 const n = i - palette->get_first_shown();
			int const x = origin.x + (int)(n % palette->get_columns()) * icon.x + icon.x / 2;
			int const y = origin.y + GUI_TITLEBAR_HEIGHT + (int)(n / palette->get_columns()) * icon.y + icon.y / 2;
			play_click(x, y);
			return;
		}
		FAIL() << "no such tool in palette " << bar;
	}

	// The tool of a palette whose default parameter is the name.
	static werkzeug_t* tool_named(uint32 bar, char const* name)
	{
		werkzeug_waehler_t const* const palette = werkzeug_t::toolbar_tool[bar]->get_werkzeug_waehler();
		for (uint32 i = 0; palette && i < palette->get_tool_count(); i++) {
			char const* const p = palette->get_tool(i)->get_default_param(nullptr);
			if (p && std::string(p) == name) {
				return palette->get_tool(i);
			}
		}
		return nullptr;
	}

	// Picks a tool of a palette and clicks the squares with it.
	void build(uint32 bar, char const* name, std::initializer_list<koord> squares)
	{
		werkzeug_t* const tool = tool_named(bar, name);
		ASSERT_NE(tool, nullptr) << name;
		click_tool(bar, tool);
		ASSERT_EQ(welt->get_werkzeug(0), tool) << name;
		for (koord const k : squares) {
			ASSERT_TRUE(click_square(k)) << name << " at " << k.get_str();
		}
	}


	// The palette of a tool bar opened from the main bar.
	void open_palette(uint32 bar) { click_tool(0, werkzeug_t::toolbar_tool[bar]); }

	// A point inside a component of a window, near its left end.
	static koord inside(gui_frame_t const* win, gui_komponente_t const& c)
	{
		return win_pos_of(win) + koord(0, GUI_TITLEBAR_HEIGHT) + c.get_pos() + koord(3, (sint16)(c.get_groesse().y / 2));
	}

	void click_component(gui_frame_t const* win, gui_komponente_t const& c)
	{
		koord const at = inside(win, c);
		play_click(at.x, at.y);
	}

	// Clicks the vehicle of that name in the depot window's lists, on the
	// tab that lists it.
	void click_listed(depot_frame_t* win, char const* name)
	{
		for (int i = 0; i < 4; i++) {
			vector_tpl<depot_frame_t::image_data_t*> const& entries = win->get_list_entries(i);
			for (uint32 j = 0; j < entries.get_count(); j++) {
				if (std::string(entries[j]->name) != name) {
					continue;
				}
				gui_tab_panel_t& tabs = win->get_tabs();
				for (int t = 0; t < tabs.get_count(); t++) {
					if (tabs.get_tab((uint8)t) == win->get_list_page(i)) {
						tabs.set_active_tab_index(t);
					}
				}
				koord const origin = win_pos_of(win) + koord(0, GUI_TITLEBAR_HEIGHT) + tabs.get_pos() + tabs.get_aktives_tab()->get_pos();
				for (int y = origin.y; y < origin.y + 300; y++) {
					for (int x = origin.x; x < origin.x + 640; x++) {
						if (win->get_list(i).image_index_at(origin, x, y) == (int)j) {
							play_click(x + 2, y + 2);
							return;
						}
					}
				}
			}
		}
		ADD_FAILURE() << name << " is not listed";
	}

	// The depot's window opened through the query tool, moved to the top
	// left out of the map's way; null when none opened.
	depot_frame_t* open_depot_window(depot_t* dep, koord at)
	{
		click_tool(0, werkzeug_t::general_tool[0]);
		EXPECT_TRUE(click_square(at));
		depot_frame_t* const win = dep->get_window();
		if (win) {
			win_move_to(win, 0, 40);
		}
		return win;
	}

	// The convoy's schedule made in the editor its depot window's button
	// opens: the stops clicked in order, the editor closed with Escape.
	// Whether the editor opened.
	bool schedule_by_clicks(depot_frame_t* win, std::vector<koord> const& stops)
	{
		click_component(win, win->get_schedule_button());
		fahrplan_gui_t* const editor = dynamic_cast<fahrplan_gui_t*>(win_top_frame());
		if (!editor) {
			ADD_FAILURE() << "no schedule editor";
			return false;
		}
		win_move_to(editor, 0, 40);
		for (koord const k : stops) {
			EXPECT_TRUE(click_square(k)) << k.get_str();
		}
		play_key(27);
		return true;
	}

	// The simulation runs for the given number of steps of 100 ms.
	void run(int steps)
	{
		welt->set_paused(false);
		for (int i = 0; i < steps; i++) {
			welt->sync_step(100, true, false);
			welt->step();
		}
	}

	// A town of the public player.
	stadt_t* found_town(koord at, sint32 citizens)
	{
		stadt_t* const s = new stadt_t(welt->get_spieler(1), at, citizens);
		welt->insert_city(s);
		return s;
	}

	static constexpr sint16 side = 32;
	std::unique_ptr<loaded_set_t> set;
	std::unique_ptr<tiny_world_t> world;
	karte_t* welt = nullptr;
};
