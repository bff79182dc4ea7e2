// The factory and city windows in the window section of a savegame: what
// comes back, under which magic, and what a record whose object is gone does.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "dataobj/loadsave.h"
#include "gui/fabrik_info.h"
#include "gui/kolwin.h"
#include "gui/stadt_info.h"
#include "kolcity.h"
#include "kolgraph16_prims.h"
#include "gui_factory_world.h"

namespace {

class info_window_records : public gui_factory_world_test_t
{
protected:
	void SetUp() override
	{
		gui_factory_world_test_t::SetUp();
		mine = w->place("Coal Mine", koord(4, 4), -1, 0, false);
		city = new stadt_t(w->world->player(1), koord(20, 12), 0);
		welt()->insert_city(city);
	}
	std::string path(char const* name) const
	{
		return testing::TempDir() + "kol_infowin_" + std::to_string(getpid()) + name;
	}
	void write(std::string const& file, loadsave_t::mode_t mode)
	{
		loadsave_t out;
		ASSERT_TRUE(out.wr_open(file.c_str(), mode, "windows/", "0.112.4"));
		rdwr_all_win(&out);
		EXPECT_EQ(out.close(), nullptr);
	}
	bool read(std::string const& file)
	{
		loadsave_t in;
		EXPECT_TRUE(in.rd_open(file.c_str()));
		rdwr_all_win(&in);
		bool const ok = !in.is_error();
		in.close();
		return ok;
	}
	// Opens both windows with some state of their own.
	void open_both()
	{
		city->zeige_info();
		stadt_info_t* const c = city_window();
		c->set_fenstergroesse(koord(450, 360));
		c->resize_by(koord(0, 0));
		c->get_tabs().set_active_tab_index(1);
		for (int i : { 2, 5 }) {
			if (!c->get_curve_button(i).pressed) {
				c->action_triggered(&c->get_curve_button(i), value_t(0L));
			}
		}
		for (int i : { 0, 1 }) {
			if (c->get_curve_button(i).pressed) {
				c->action_triggered(&c->get_curve_button(i), value_t(0L));
			}
		}
		mine->zeige_info();
		fabrik_info_t* const f = factory_window();
		f->action_triggered(&f->get_chart_button(), value_t(0L));
		f->get_chart().action_triggered(&f->get_chart().get_goods_buttons()[0], value_t(0L));
		strcpy(f->get_name_buffer(), "typed");
	}
	stadt_info_t* city_window() const { return dynamic_cast<stadt_info_t*>(win_find_magic(win_magic_of(city))); }
	fabrik_info_t* factory_window() const { return dynamic_cast<fabrik_info_t*>(win_find_magic(win_magic_of(mine))); }

	fabrik_t* mine = nullptr;
	stadt_t* city = nullptr;
};

} // namespace


// An object's magic never falls on "none", 0 or the fixed magics of
// windows and saved records; a taken magic is not given to a second window.
TEST(window_magics, of_objects_stay_clear_of_the_fixed_numbers)
{
	for (uint64 const address : { 0x0ull, 0x1Aull, 0x201F0ull, 0x4000Full, 0xFFFFFFFFull, 0x100000005ull, 0x7FFF00001234ull }) {
		sint32 const m = win_magic_of(reinterpret_cast<void const*>((uintptr_t)address));
		EXPECT_TRUE(m != 0 && m != -1 && (m < 0 || m >= 0x80000)) << std::hex << address << " " << m;
	}
	EXPECT_NE(win_magic_of(reinterpret_cast<void const*>((uintptr_t)0x12345678)),
	          win_magic_of(reinterpret_cast<void const*>((uintptr_t)0x12345679)));
}


TEST_F(info_window_records, a_magic_in_use_is_not_taken_twice)
{
	city->zeige_info();
	mine->zeige_info();
	gui_frame_t* const c = win_find_magic(win_magic_of(city));
	EXPECT_FALSE(win_set_magic(c, win_magic_of(mine)));
	EXPECT_EQ(win_find_magic(win_magic_of(city)), c);
	EXPECT_TRUE(win_set_magic(c, 4711));
	EXPECT_EQ(win_find_magic(4711), c);
}


// Both windows come back with their state in binary and XML, under their
// objects again, so that renames and removals reach them.
TEST_F(info_window_records, come_back_under_their_objects_in_binary_and_xml)
{
	tool_recorder_t swallowed;  // the typed name is not sent as the windows close
	for (loadsave_t::mode_t const mode : { loadsave_t::binary, loadsave_t::xml }) {
		open_both();
		koord const factory_size = factory_window()->get_fenstergroesse();
		std::string const file = path(mode == loadsave_t::xml ? ".xml" : ".bin");
		write(file, mode);
		win_close_all(true);
		ASSERT_EQ(win_count(), 0u);
		city->set_chart_curves(0);
		EXPECT_TRUE(read(file)) << mode;
		remove(file.c_str());
		ASSERT_EQ(win_count(), 2u);

		stadt_info_t* const c = city_window();
		ASSERT_NE(c, nullptr) << "registered under the city";
		EXPECT_EQ(c->get_fenstergroesse(), koord(450, 360));
		EXPECT_EQ(c->get_tabs().get_active_tab_index(), 1);
		EXPECT_EQ(city->get_chart_curves(), (1u << 2) | (1u << 5));
		EXPECT_TRUE(c->get_curve_button(5).pressed);
		EXPECT_FALSE(c->get_curve_button(0).pressed);
		EXPECT_EQ(win_find_magic((sint32)stadt_info_t::rdwr_id), nullptr);

		fabrik_info_t* const f = factory_window();
		ASSERT_NE(f, nullptr) << "registered under the factory";
		EXPECT_TRUE(f->get_chart_button().pressed);
		EXPECT_TRUE(f->get_chart().get_goods_buttons()[0].pressed);
		EXPECT_EQ(f->get_fenstergroesse(), factory_size);
		EXPECT_STREQ(f->get_name_buffer(), mine->get_name()) << "the current name, not what was typed";

		// The rename reaches the restored window.
		city->set_name("Renamed");
		EXPECT_STREQ(c->get_name(), "Renamed");
		win_close_all(true);
	}
}


// A record whose city index or factory square names nothing is dropped;
// the records after it are still read.
TEST_F(info_window_records, a_record_of_a_lost_object_is_dropped)
{
	tool_recorder_t swallowed;
	open_both();
	std::string const file = path(".lost");
	write(file, loadsave_t::binary);
	win_close_all(true);
	welt()->rem_stadt(city);
	city = nullptr;
	EXPECT_TRUE(read(file));
	EXPECT_EQ(win_count(), 1u) << "the city window is dropped, the factory window read";
	ASSERT_NE(factory_window(), nullptr);

	win_close_all(true);
	hausbauer_t::remove_building(welt(), nullptr, welt()->lookup_kartenboden(mine->get_pos().get_2d())->find<gebaeude_t>());
	mine = nullptr;
	EXPECT_TRUE(read(file));
	EXPECT_EQ(win_count(), 0u);
	redraw();
	remove(file.c_str());
}


// A damaged record's window size is cut to the screen: the city window's
// maps grow with it.
TEST_F(info_window_records, a_city_window_comes_back_no_larger_than_the_screen)
{
	city->zeige_info();
	city_window()->set_fenstergroesse(koord(32000, 32000));
	std::string const file = path(".huge");
	write(file, loadsave_t::binary);
	win_close_all(true);
	EXPECT_TRUE(read(file));
	remove(file.c_str());
	stadt_info_t* const c = city_window();
	ASSERT_NE(c, nullptr);
	EXPECT_LE(c->get_fenstergroesse().x, display_get_width());
	EXPECT_LE(c->get_fenstergroesse().y, display_get_height());
	EXPECT_LE(c->get_map_size().x, display_get_width());
	win_close_all(true);
}


// A damaged record's statistics flags give the city no curve that has no
// button to hide it again.
TEST_F(info_window_records, damaged_flags_show_only_curves_with_buttons)
{
	std::string const file = path(".flags");
	{
		loadsave_t out;
		ASSERT_TRUE(out.wr_open(file.c_str(), loadsave_t::binary, "windows/", "0.112.4"));
		uint32 id = stadt_info_t::rdwr_id, index = 0, flags = 0xFFFFFFFFu, end = 0xFFFFFFFFu;
		koord pos(10, 10), size(450, 360);
		sint8 type = 0;
		bool pinned = false, rolled = false;
		sint16 tab = 0;
		out.rdwr_i32(id);
		pos.rdwr(&out);
		out.rdwr_i8(type);
		out.rdwr_bool(pinned);
		out.rdwr_bool(rolled);
		size.rdwr(&out);
		out.rdwr_i32(index);
		out.rdwr_i32(flags);
		out.rdwr_i16(tab);
		out.rdwr_i32(end);
		EXPECT_EQ(out.close(), nullptr);
	}
	EXPECT_TRUE(read(file));
	remove(file.c_str());
	ASSERT_NE(city_window(), nullptr);
	EXPECT_EQ(city->get_chart_curves(), (1u << stadt_info_t::BUTTONS) - 1);
	win_close_all(true);
	city->zeige_info();
	EXPECT_FALSE(city_window()->get_year_chart().is_curve_shown(10)) << "no button hides it";
	win_close_all(true);
}
