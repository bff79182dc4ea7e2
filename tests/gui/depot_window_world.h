// The depot window's world: a track along row 3 with rail depots of player
// 0, and vehicles with pictures so that their list entries take clicks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bahndepot.h"
#include "bauer/vehikelbauer.h"
#include "bauer/warenbauer.h"
#include "pakwriter/pak_goods.h"
#include "boden/grund.h"
#include "gui/depot_frame.h"
#include "gui/kolwin.h"
#include "gui_test_kit.h"
#include "koldepot.h"
#include "pakwriter/pak_pictures.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"
#include "platform/sys_raw_event.h"
#include "../vehicle/convoy_vehicle_fixture.h"

/**
 * Vehicles (track unless said): "Steamer" (500 kW, 60 t), "Tender" (only
 * behind the Steamer, so never first), "Banker" (300 kW, only a Hopper
 * behind it, so never last), "Hopper" (10 units of coal, 20 t), "Old"
 * (retired in month 2), "Future" (introduced in year 5000), "Sparky" (electric),
 * "Kite" (100 kW, half a tonne), the electric tram "Trolley", the
 * permanently coupled "Head" -> "Middle" -> "Tail", and "Stray" of a way
 * type no depot has, which the builder lists with the aircraft.
 */
struct depot_window_world_t : convoy_vehicle_world_t
{
	static pak_node_t picture(int tag)
	{
		pak_picture_t p(6, 4, pak_rgb(tag & 31, 10, 20));
		return image_node(p);
	}

	static pak_vehicle_t track_vehicle(int tag)
	{
		pak_vehicle_t v;
		v.wt = track_wt;
		v.gewicht = 10000;
		v.retire_date = 65000;  // on sale as long as a timeline runs
		for (int d = 0; d < 8; d++) {
			v.empty_images.push_back(picture(tag));
		}
		return v;
	}

	static std::vector<pak_node_t> extra()
	{
		pak_vehicle_t steamer = track_vehicle(1);
		steamer.leistung = 500;
		steamer.gewicht = 60000;
		steamer.engine_type = 0;
		pak_vehicle_t tender = track_vehicle(2);
		tender.leaders = { "Steamer" };
		pak_vehicle_t banker = track_vehicle(3);
		banker.leistung = 300;
		banker.trailers = { "Hopper" };
		pak_vehicle_t hopper = track_vehicle(4);
		hopper.zuladung = 10;
		hopper.freight = "Coal";
		hopper.gewicht = 20000;
		pak_vehicle_t old = track_vehicle(5);
		old.leistung = 100;
		old.intro_date = 1;
		old.retire_date = 2;
		pak_vehicle_t future = track_vehicle(6);
		future.leistung = 100;
		future.intro_date = 60000;
		future.retire_date = 65000;
		pak_vehicle_t sparky = track_vehicle(7);
		sparky.leistung = 800;
		sparky.engine_type = 2;
		pak_vehicle_t kite = track_vehicle(11);
		kite.leistung = 100;
		kite.gewicht = 500;
		pak_vehicle_t trolley = track_vehicle(12);
		trolley.wt = tram_wt;
		trolley.leistung = 200;
		trolley.engine_type = 2;
		pak_vehicle_t head = track_vehicle(8);
		head.leistung = 500;
		head.trailers = { "Middle" };
		pak_vehicle_t middle = track_vehicle(9);
		middle.leaders = { "Head" };
		middle.trailers = { "Tail" };
		pak_vehicle_t tail = track_vehicle(10);
		tail.leaders = { "Middle" };
		pak_vehicle_t stray = track_vehicle(13);
		stray.wt = 0xFF;
		stray.leistung = 100;
		return { vehicle_node("Steamer", steamer), vehicle_node("Tender", tender), vehicle_node("Banker", banker),
		         vehicle_node("Hopper", hopper),   vehicle_node("Old", old),       vehicle_node("Future", future),
		         vehicle_node("Sparky", sparky),   vehicle_node("Head", head),     vehicle_node("Middle", middle),
		         vehicle_node("Tail", tail),       vehicle_node("Kite", kite),
		         vehicle_node("Trolley", trolley), vehicle_node("Stray", stray),
		         good_node("Passagiere", { .unit = "Passagiere" }), good_node("Post", { .unit = "Sack" }),
		         good_node("None", {}) };
	}

	depot_window_world_t() : convoy_vehicle_world_t(16, extra())
	{
		linehandle_t::init(64);
		// With the special goods in front, Coal has a category index of its own.
		EXPECT_TRUE(warenbauer_t::alles_geladen());
		world->create_player(2, 1);
		std::vector<koord> row;
		for (sint16 x = 1; x <= 12; x++) {
			row.push_back(koord(x, 3));
		}
		lay(row, rail);
	}

	~depot_window_world_t()
	{
		for (depot_t* d : depots) {
			while (d->convoi_count() > 0) {
				d->break_up_convoi(d->get_convoi(0), true);
			}
			delete d;
		}
	}

	static vehikel_besch_t const* type(char const* name) { return vehikelbauer_t::get_info(name); }

	template<class D = bahndepot_t> D* depot(koord at, spieler_t* sp = nullptr)
	{
		grund_t* const gr = ground(at.x, at.y);
		D* const dep = new D(world.get(), gr->get_pos(), sp ? sp : player(), nullptr);
		gr->obj_add(dep);
		depots.push_back(dep);
		return dep;
	}

	// A convoy standing in the depot, of vehicles bought there.
	static convoihandle_t assemble(depot_t* dep, std::vector<char const*> const& kinds)
	{
		convoihandle_t cnv;
		for (char const* k : kinds) {
			dep->append_vehicle(cnv, dep->buy_vehicle(type(k)), false, false);
		}
		return cnv;
	}

	std::vector<depot_t*> depots;
};

// The GUI test kit's screen with the depot world attached to the windows.
class depot_window_test_t : public gui_test_t
{
protected:
	void SetUp() override
	{
		gui_test_t::SetUp();
		w = std::make_unique<depot_window_world_t>();
		win_attach_world(w->world.get());
		dep = w->depot(koord(6, 3));
	}

	void TearDown() override
	{
		reset_gui_state();
		depot_frame_t::show_all_vehicles = 1;
		depot_frame_t::show_obsolete_vehicles = 0;
		w.reset();
		gui_test_t::TearDown();
	}

	// Opens the depot's window at the top left corner of the screen.
	depot_frame_t* open(depot_t* d = nullptr)
	{
		d = d ? d : dep;
		d->zeige_info();
		depot_frame_t* const win = d->get_window();
		if (win) {
			win_move_to(win, 0, 0);
		}
		return win;
	}

	// The screen point of a list's entry, found through the list's own hit test.
	static koord screen_point(gui_image_list_t const& list, koord origin, int index)
	{
		for (int y = origin.y; y < origin.y + 300; y++) {
			for (int x = origin.x; x < origin.x + 640; x++) {
				if (list.image_index_at(origin, x, y) == index) {
					return koord((sint16)(x + 2), (sint16)(y + 2));
				}
			}
		}
		return koord::invalid;
	}

	// Clicks a listed vehicle of the active tab.
	void click_listed(depot_frame_t* win, char const* name)
	{
		for (int i = 0; i < 4; i++) {
			vector_tpl<depot_frame_t::image_data_t*> const& entries = win->get_list_entries(i);
			for (uint32 j = 0; j < entries.get_count(); j++) {
				if (std::string(entries[j]->name) != name) {
					continue;
				}
				show_tab_of(win, i);
				gui_komponente_t* const page = win->get_tabs().get_aktives_tab();
				koord const origin = win_pos_of(win) + koord(0, 16) + win->get_tabs().get_pos() + page->get_pos();
				koord const at = screen_point(win->get_list(i), origin, (int)j);
				ASSERT_NE(at, koord::invalid) << name;
				click(at.x, at.y);
				return;
			}
		}
		ADD_FAILURE() << name << " is not listed";
	}

	void show_tab_of(depot_frame_t* win, int list)
	{
		gui_tab_panel_t& tabs = win->get_tabs();
		for (int t = 0; t < tabs.get_count(); t++) {
			if (tabs.get_tab((uint8)t) == pane_of(win, list)) {
				tabs.set_active_tab_index(t);
			}
		}
	}

	// The scroll pane around list i: the list's container's parent page.
	static gui_komponente_t* pane_of(depot_frame_t* win, int list)
	{
		gui_tab_panel_t& tabs = win->get_tabs();
		for (int t = 0; t < tabs.get_count(); t++) {
			gui_komponente_t* const page = tabs.get_tab((uint8)t);
			if (win->get_list_page(list) == page) {
				return page;
			}
		}
		return nullptr;
	}

	// A left click with shift and ctrl as given (SYS_MOD_*).
	void click_with(koord at, uint32 mod)
	{
		for (sys_raw_event_t ev : { sys_raw_event_t::button_down(SYS_BUTTON_LEFT, at.x, at.y),
		                            sys_raw_event_t::button_up(SYS_BUTTON_LEFT, at.x, at.y) }) {
			ev.mod = mod;
			dr_headless()->push_event(ev);
			while (dr_headless()->queued_events() > 0) {
				pump_once();
			}
		}
	}

	// Clicks picture i of the convoy row.
	void click_picture(depot_frame_t* win, int index, bool twice = false)
	{
		koord const origin = win_pos_of(win) + koord(0, 16);
		koord const at = screen_point(win->get_convoy_pictures(), origin, index);
		ASSERT_NE(at, koord::invalid);
		click(at.x, at.y);
		if (twice) {
			click(at.x, at.y);
			pump_once();  // the double click comes with the next poll
		}
	}

	// A point inside a component of the window, near its left end.
	static koord inside(depot_frame_t* win, gui_komponente_t const& c)
	{
		return win_pos_of(win) + koord(0, 16) + c.get_pos() + koord(3, (sint16)(c.get_groesse().y / 2));
	}

	void click_component(depot_frame_t* win, gui_komponente_t const& c)
	{
		koord const at = inside(win, c);
		click(at.x, at.y);
	}

	std::unique_ptr<depot_window_world_t> w;
	depot_t* dep = nullptr;
};
