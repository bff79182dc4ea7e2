// Goods carried through the windows as a player carries them: a coal mine
// and its power plant on the map, a road between them with a truck stop at
// each, a lorry bought in the depot's window and sent between the stops,
// and the coal seen waiting, arriving and paid for in the windows.
#include "play_world.h"

#include <string>

#include "bauer/fabrikbauer.h"
#include "bauer/warenbauer.h"
#include "dataobj/schedule.h"
#include "dataobj/translator.h"
#include "gui/components/gui_combobox.h"
#include "gui/depot_frame.h"
#include "gui/fabrik_info.h"
#include "gui/fahrplan_gui.h"
#include "gui/halt_detail.h"
#include "gui/halt_info.h"
#include "koldepot.h"
#include "kolfab.h"
#include "kolline.h"
#include "kollinemgmt.h"

namespace {

class goods_play : public play_test_t
{
protected:
	// A factory of the public player with its corner at k, as the world's
	// builder leaves it.
	fabrik_t* place(char const* kind, koord k)
	{
		fabrik_besch_t const* const besch = fabrikbauer_t::get_fabesch(kind);
		EXPECT_NE(besch, nullptr) << kind;
		if (!besch) {
			return nullptr;
		}
		fabrik_t* const fab = new fabrik_t(welt, koord3d(k, 0), welt->get_spieler(1), besch, -1);
		fab->build(0, false, false);
		welt->insert_factory(fab);
		return fab;
	}

	// The mine and the plant linked, the way with its stops and depot built
	// from the palette's tools of those names.
	void lay_chain(uint32 palette, char const* way, char const* stop, char const* depot)
	{
		mine = place("Coal Mine", koord(4, 4));
		plant = place("Coal Power Plant", koord(24, 4));
		ASSERT_NE(mine, nullptr);
		ASSERT_NE(plant, nullptr);
		mine->add_lieferziel(plant->get_pos().get_2d());
		open_palette(palette);
		build(palette, way, { koord(3, row), koord(28, row) });
		build(palette, way, { koord(15, row), depot_at });
		build(palette, stop, { stop_a, stop_b });
		a = world->ground(stop_a.x, stop_a.y)->get_halt();
		b = world->ground(stop_b.x, stop_b.y)->get_halt();
		ASSERT_TRUE(a.is_bound());
		ASSERT_TRUE(b.is_bound());
		build(palette, depot, { depot_at });
		dep = dynamic_cast<depot_t*>(world->ground(depot_at.x, depot_at.y)->get_depot());
		ASSERT_NE(dep, nullptr);
	}

	// The chain served by road, from the road tools' palette.
	void lay_chain() { lay_chain(road_tools, "Road", "TruckStop", "BusDepot"); }

	depot_frame_t* depot_window() { return open_depot_window(dep, depot_at); }

	// A lorry of that name bought, sent from the mine's stop to the plant's
	// and started.
	convoihandle_t buy_and_start(depot_frame_t* win, char const* vehicle)
	{
		uint32 const before = dep->convoi_count();
		click_listed(win, vehicle);
		if (dep->convoi_count() != before + 1) {
			ADD_FAILURE() << "no " << vehicle << " bought";
			return convoihandle_t();
		}
		convoihandle_t const cnv = dep->get_convoi(before);
		if (!schedule_by_clicks(win, { stop_a, stop_b })) {
			return cnv;
		}
		EXPECT_EQ(cnv->get_schedule() ? cnv->get_schedule()->get_count() : 0u, 2u);
		click_component(win, win->get_start_button());
		EXPECT_FALSE(cnv->in_depot()) << vehicle << " is still in the depot";
		return cnv;
	}

	// The window the query tool opens on the square, of that kind; the
	// windows above it are closed.
	template <class T>
	T* query(koord k)
	{
		click_tool(0, werkzeug_t::general_tool[0]);
		EXPECT_TRUE(click_square(k)) << k.get_str();
		for (int i = 0; i < 16; i++) {
			gui_frame_t* const top = win_top_frame();
			if (T* const win = dynamic_cast<T*>(top)) {
				win_move_to(win, 0, 40);
				return win;
			}
			if (!top) {
				break;
			}
			win_close(top);
			pump_once();
		}
		return nullptr;
	}

	static constexpr uint32 road_tools = 3;
	static constexpr sint16 row = 7;
	koord const stop_a{ 5, row }, stop_b{ 25, row }, depot_at{ 15, row + 1 };
	fabrik_t* mine = nullptr;
	fabrik_t* plant = nullptr;
	halthandle_t a, b;
	depot_t* dep = nullptr;
};

} // namespace


// The coal waits at the mine's stop, is carried to the plant, arrives in
// its stock as its window shows, and the lorry's company is paid for it.
TEST_F(goods_play, coal_carried_by_lorry_from_the_mine_to_the_plant)
{
	ASSERT_NO_FATAL_FAILURE(lay_chain());
	EXPECT_TRUE(mine->get_lieferziele().is_contained(plant->get_pos().get_2d()));
	depot_frame_t* const win = depot_window();
	ASSERT_NE(win, nullptr);
	convoihandle_t const lorry = buy_and_start(win, "CoalTruck");
	ASSERT_TRUE(lorry.is_bound());
	win_close(win);

	ware_besch_t const* const coal = warenbauer_t::get_info_by_name("Coal");
	ASSERT_NE(coal, nullptr);
	for (int i = 0; i < 400 && plant->get_total_in() == 0; i++) {
		run(100);
	}
	EXPECT_GT(plant->get_total_in(), 0u) << "no coal arrived";
	EXPECT_GT(player()->get_finance_history_year(0, spieler_t::COST_INCOME), 0) << "the coal earned nothing";

	// The plant's window shows the coal in its stock and the mine as its supplier.
	fabrik_info_t* const info = query<fabrik_info_t>(plant->get_pos().get_2d());
	ASSERT_NE(info, nullptr);
	EXPECT_EQ(info->get_factory(), plant);
	gui_recorder_t drawn;
	redraw();
	EXPECT_NE(drawn.log().find("Coal"), std::string::npos) << drawn.log();
	EXPECT_NE(drawn.log().find(mine->get_name()), std::string::npos) << drawn.log();
	win_close(info);

	// The goods list by its key lists the coal with its price.
	move_to(300, 300);
	play_key('G');
	gui_frame_t* const goods = win_find_magic(static_cast<wkz_dialog_t*>(werkzeug_t::dialog_tool[17])->get_window_id(player()));
	ASSERT_NE(goods, nullptr) << "no goods list";
	win_move_to(goods, 0, 40);
	gui_recorder_t listed;
	redraw();
	EXPECT_NE(listed.log().find("Coal"), std::string::npos) << listed.log();
	win_close(goods);

	// The mine's stop window lists the coal that waits for the plant.
	for (int i = 0; i < 100 && a->count_waiting(coal) == 0; i++) {
		run(20);
	}
	ASSERT_GT(a->count_waiting(coal), 0u) << "no coal waits at the mine's stop";
	halt_info_t* const stop = query<halt_info_t>(stop_a);
	ASSERT_NE(stop, nullptr);
	EXPECT_EQ(stop->get_halt(), a);
	gui_recorder_t stop_drawn;
	redraw();
	EXPECT_NE(stop_drawn.log().find("Coal"), std::string::npos) << stop_drawn.log();

	// Its details: the mine, the lorry, and the plant's stop reached for coal.
	click_component(stop, stop->get_details_button());
	halt_detail_t* const details = dynamic_cast<halt_detail_t*>(win_top_frame());
	ASSERT_NE(details, nullptr);
	redraw();
	std::string const text = details->get_text().get_str();
	EXPECT_NE(text.find(mine->get_name()), std::string::npos) << text;
	EXPECT_NE(text.find(b->get_name()), std::string::npos) << text;
	EXPECT_EQ(details->get_convoy_labels().get_count(), 1u) << text;
	size_t const dot = text.find("\xB7");
	ASSERT_NE(dot, std::string::npos) << text;
	EXPECT_LT(text.find(b->get_name(), dot), text.size()) << "the plant's stop is not listed as reached";
	size_t const route = text.find(b->get_name(), dot);
	EXPECT_LT(text.find(translator::translate(coal->get_catg_name()), dot), route) << text;
}


namespace {

// The same chain served by a freight train, which the player splits and
// joins again in the depot's window.
class freight_train_play : public goods_play
{
protected:
	void lay_track() { lay_chain(rail_tools, "Track", "TrainStation", "TrainDepot"); }

	// The pixel of the convoy picture at index i in the depot's window.
	koord picture(depot_frame_t* win, int i)
	{
		koord const origin = win_pos_of(win) + koord(0, GUI_TITLEBAR_HEIGHT);
		for (int y = origin.y; y < origin.y + 300; y++) {
			for (int x = origin.x; x < origin.x + 640; x++) {
				if (win->get_convoy_pictures().image_index_at(origin, x, y) == i) {
					return koord((sint16)(x + 2), (sint16)(y + 2));
				}
			}
		}
		return koord::invalid;
	}

	static constexpr uint32 rail_tools = 4;
};

} // namespace


TEST_F(freight_train_play, a_coal_train_split_joined_and_run_to_the_plant)
{
	ASSERT_NO_FATAL_FAILURE(lay_track());
	depot_frame_t* const win = depot_window();
	ASSERT_NE(win, nullptr);
	click_listed(win, "SteamLoco");
	click_listed(win, "CoalWagon");
	click_listed(win, "CoalWagon");
	ASSERT_EQ(dep->convoi_count(), 1u);
	convoihandle_t const train = dep->get_convoi(0);
	ASSERT_EQ(train->get_vehikel_anzahl(), 3u);

	// The last wagon taken off into the stock, and a second locomotive takes it.
	koord const last = picture(win, 2);
	ASSERT_NE(last, koord::invalid);
	play_click(last.x, last.y);
	EXPECT_EQ(train->get_vehikel_anzahl(), 2u);
	ASSERT_EQ(dep->get_vehicle_list().get_count(), 1u);
	redraw();
	// The new-convoy entry of the convoy selector, then a locomotive and the stored wagon.
	gui_combobox_t& selector = win->get_convoy_selector();
	koord const box = win_pos_of(win) + koord(0, GUI_TITLEBAR_HEIGHT) + selector.get_pos();
	play_click(box.x + 30, box.y + 7);
	ASSERT_TRUE(selector.is_dropped());
	play_click(box.x + 30, box.y + 16 + font_line_height / 2);
	ASSERT_EQ(win->get_icnv(), -1);
	sint64 const cash = player()->get_finance_history_year(0, spieler_t::COST_CASH);
	click_listed(win, "SteamLoco");
	ASSERT_EQ(dep->convoi_count(), 2u);
	convoihandle_t const second = dep->get_convoi(1);
	click_listed(win, "CoalWagon");
	EXPECT_EQ(second->get_vehikel_anzahl(), 2u);
	EXPECT_EQ(dep->get_vehicle_list().get_count(), 0u) << "the stored wagon was not taken";
	sint64 const loco_price = -(player()->get_finance_history_year(0, spieler_t::COST_CASH) - cash);
	EXPECT_GT(loco_price, 0);

	// The second train's vehicles back into the stock: its loco off first,
	// then the convoy sold, then the first train joined with the wagon.
	ASSERT_EQ(dep->get_convoi((uint32)win->get_icnv()), second);
	koord const head = picture(win, 0);
	ASSERT_NE(head, koord::invalid);
	play_click(head.x, head.y);
	redraw();
	EXPECT_LE(second.is_bound() ? second->get_vehikel_anzahl() : 0u, 1u);
	EXPECT_GE(dep->get_vehicle_list().get_count(), 1u);

	// The first train picked again, the stored wagon appended, sent on its way.
	play_click(box.x + 30, box.y + 7);
	ASSERT_TRUE(selector.is_dropped());
	play_click(box.x + 30, box.y + 16 + font_line_height + font_line_height / 2);
	ASSERT_EQ(dep->get_convoi((uint32)win->get_icnv()), train);
	click_listed(win, "CoalWagon");
	EXPECT_EQ(train->get_vehikel_anzahl(), 3u);
	redraw();

	ASSERT_TRUE(schedule_by_clicks(win, { stop_a, stop_b }));
	click_component(win, win->get_start_button());
	EXPECT_FALSE(train->in_depot());
	win_close(win);
	for (int i = 0; i < 400 && plant->get_total_in() == 0; i++) {
		run(100);
	}
	EXPECT_GT(plant->get_total_in(), 0u) << "no coal arrived by train";
	EXPECT_GT(player()->get_finance_history_year(0, spieler_t::COST_INCOME), 0);
}


// A month in fast forward through the game's own loop, the plant's and the
// stop's windows open: the month turns, the coal goes on arriving, and the
// windows show the new month's figures.
TEST_F(goods_play, a_month_in_fast_forward_with_the_windows_open)
{
	ASSERT_NO_FATAL_FAILURE(lay_chain());
	depot_frame_t* const win = depot_window();
	ASSERT_NE(win, nullptr);
	convoihandle_t const lorry = buy_and_start(win, "CoalTruck");
	ASSERT_TRUE(lorry.is_bound());
	win_close(win);
	ASSERT_NE(query<fabrik_info_t>(plant->get_pos().get_2d()), nullptr);
	halt_info_t* const stop = query<halt_info_t>(stop_a);
	ASSERT_NE(stop, nullptr);
	win_move_to(stop, 300, 40);
	sint64 const travelled = lorry->get_total_distance_traveled();

	move_to(300, 300);
	play_key('>');
	ASSERT_TRUE(welt->is_fast_forward());
	sint16 const rate = umgebung_t::fast_forward;
	umgebung_t::fast_forward = 30000;  // no throttle: the test's clock is the limit
	sint32 const month = welt->get_current_month();
	umgebung_t::quit_program = false;
	welt->interactive((uint32)month + 1);
	umgebung_t::quit_program = false;
	umgebung_t::fast_forward = rate;
	EXPECT_EQ(welt->get_current_month(), month + 1);
	EXPECT_GT(lorry->get_total_distance_traveled(), travelled + 50);
	EXPECT_GT(plant->get_total_in(), 0u);
	EXPECT_GT(player()->get_finance_history_month(1, spieler_t::COST_INCOME), 0) << "last month earned nothing";
	redraw();
	EXPECT_TRUE(win_is_shown(stop));
	ASSERT_NE(win_find_magic(win_magic_of(plant)), nullptr);

	play_key('>');
	EXPECT_FALSE(welt->is_fast_forward());
}


// A lorry's schedule made into a line in the depot's window, the lorry sold
// there before it ever left, and a second lorry bought that takes the line
// from the line selector and runs it.
TEST_F(goods_play, a_lorry_replaced_in_the_depot_keeps_the_line)
{
	ASSERT_NO_FATAL_FAILURE(lay_chain());
	depot_frame_t* const win = depot_window();
	ASSERT_NE(win, nullptr);
	click_listed(win, "CoalTruck");
	ASSERT_EQ(dep->convoi_count(), 1u);
	convoihandle_t const first = dep->get_convoi(0);
	ASSERT_TRUE(schedule_by_clicks(win, { stop_a, stop_b }));
	ASSERT_EQ(first->get_schedule()->get_count(), 2u);

	// "<promote to line>" from the line selector's list.
	gui_combobox_t& selector = win->get_line_selector();
	koord const box = win_pos_of(win) + koord(0, GUI_TITLEBAR_HEIGHT) + selector.get_pos();
	play_click(box.x + 30, box.y + 7);
	ASSERT_TRUE(selector.is_dropped());
	play_click(box.x + 30, box.y + 16 + font_line_height + 1 + font_line_height / 2);
	ASSERT_EQ(player()->get_line_management().get_line_count(), 1u) << "no line made";
	linehandle_t const line = first->get_line();
	ASSERT_TRUE(line.is_bound());
	EXPECT_EQ(line->get_schedule()->get_count(), 2u);

	// Sold at home; the money comes back.
	sint64 const cash = player()->get_finance_history_year(0, spieler_t::COST_CASH);
	click_component(win, win->get_sell_button());
	EXPECT_EQ(dep->convoi_count(), 0u);
	EXPECT_GT(player()->get_finance_history_year(0, spieler_t::COST_CASH), cash);
	EXPECT_EQ(line->count_convoys(), 0u);
	redraw();

	// Its successor, on the line from the selector.
	click_listed(win, "CoalTruck");
	ASSERT_EQ(dep->convoi_count(), 1u);
	convoihandle_t const second = dep->get_convoi(0);
	redraw();
	int const entries = selector.count_elements();
	ASSERT_GE(entries, 4) << "the line is not offered";
	play_click(box.x + 30, box.y + 7);
	ASSERT_TRUE(selector.is_dropped());
	play_click(box.x + 30, box.y + 16 + (entries - 1) * (font_line_height + 1) + font_line_height / 2);
	EXPECT_EQ(second->get_line(), line);
	ASSERT_NE(second->get_schedule(), nullptr);
	EXPECT_EQ(second->get_schedule()->get_count(), 2u);
	click_component(win, win->get_start_button());
	EXPECT_FALSE(second->in_depot());
	EXPECT_EQ(line->count_convoys(), 1u);
	win_close(win);
	for (int i = 0; i < 400 && plant->get_total_in() == 0; i++) {
		run(100);
	}
	EXPECT_GT(plant->get_total_in(), 0u) << "the line's lorry brought no coal";
}


// The plant's stop torn down while a loaded lorry is on its way there: the
// lorry drives on, the plant's window drops the stop, and the coal waiting
// at the mine finds no route any more.
TEST_F(goods_play, the_plants_stop_removed_under_a_loaded_lorry)
{
	ASSERT_NO_FATAL_FAILURE(lay_chain());
	depot_frame_t* const win = depot_window();
	ASSERT_NE(win, nullptr);
	convoihandle_t const lorry = buy_and_start(win, "CoalTruck");
	ASSERT_TRUE(lorry.is_bound());
	win_close(win);
	for (int i = 0; i < 2000 && !(lorry->get_loading_level() > 0 && lorry->get_pos().get_2d().x > stop_a.x + 2); i++) {
		run(1);
	}
	ASSERT_GT(lorry->get_loading_level(), 0) << "the lorry did not load";
	fabrik_info_t* const info = query<fabrik_info_t>(plant->get_pos().get_2d());
	ASSERT_NE(info, nullptr);
	win_move_to(info, 300, 40);
	{
		gui_recorder_t before;
		redraw();
		ASSERT_NE(before.log().find("Connected stops"), std::string::npos) << before.log();
	}
	click_tool(0, werkzeug_t::general_tool[1]);
	ASSERT_TRUE(click_square(stop_b));
	ASSERT_FALSE(b.is_bound());
	for (int i = 0; i < 30; i++) {
		run(100);
		redraw();
	}
	ASSERT_TRUE(lorry.is_bound());
	EXPECT_GT(lorry->get_total_distance_traveled(), 30u);
	gui_recorder_t drawn;
	redraw();
	EXPECT_EQ(drawn.log().find("Connected stops"), std::string::npos) << drawn.log();
	EXPECT_EQ(plant->get_total_in(), 0u) << "coal arrived without a stop";
}
