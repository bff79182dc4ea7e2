/*
 * Drives the settings window on a settings record and checks what its pages show, what they write
 * back and when. The fixture gives a test its own folder as working and home directory, plus a
 * record for a 256 by 256 map; some tests use the running world's record instead. A test finds a
 * row by its key text, changes the input or check box directly, and closes the window, which is
 * the step that carries the edits into the record and the environment. A reload button replaces
 * the values at once and drops pending edits, and some climate rows write as soon as they report
 * to their page. Whether the new world dialog is open when the window is built decides which rows
 * exist, so the order of opening matters throughout.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../besch/pak_descriptor_fixture.h"
#include "../besch/pak_test_support.h"
#include "bauer/warenbauer.h"
#include "besch/ware_besch.h"
#include "dataobj/loadsave.h"
#include "dataobj/settings.h"
#include "dataobj/umgebung.h"
#include "gui/components/gui_container.h"
#include "kolgraph16_text.h"
#include "gui/components/gui_label.h"
#include "gui/components/gui_numberinput.h"
#include "gui/kolwin.h"
#include "gui/settings_frame.h"
#include "gui/welt_gui.h"
#include "gui_test_kit.h"
#include "kolhalt.h"
#include "kolmenu.h"
#include "kolwerkz.h"
#include "kolplan.h"
#include "kolworld.h"
#include "pakwriter/pak_goods.h"
#include "vehicle/vehikel_basis.h"

namespace {

// Reads in binary mode so that the bytes can be compared and cut exactly. A path that cannot be
// opened gives an empty string, not a failure.
std::string file_bytes(std::string const& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The settings window on a record, in a temporary user folder.
class settings_window : public gui_world_test_t
{
protected:
	// The folder is made and entered before the base class builds its world, so relative names
	// such as default.sve resolve inside it from then on. The environment is reset before its
	// defaults are copied, and the home directory is redirected last because init() has run by
	// then.
	void SetUp() override
	{
		folder = std::make_unique<temp_folder_t>();
		// Kept so that TearDown can step out of the temporary folder before that folder is
		// removed.
		ASSERT_NE(getcwd(old_cwd, sizeof(old_cwd)), nullptr);
		ASSERT_EQ(chdir(folder->get().c_str()), 0);
		gui_world_test_t::SetUp();
		umgebung_t::init();
		saved_defaults = umgebung_t::default_settings;
		old_home = umgebung_t::home_dir;
		old_nickname = umgebung_t::nickname;
		old_admin_pw = umgebung_t::server_admin_pw;
		umgebung_t::home_dir = folder->get().c_str();
		settings = tiny_world_t::make_settings(256, 256);
	}
	// Undoes SetUp with the world going first, while the temporary folder is still the working
	// directory. The home directory is put back before the folder object that supplied its path is
	// destroyed, and the process leaves the folder before reset() removes it. Clearing
	// network_game keeps the network test from making later windows read-only.
	void TearDown() override
	{
		gui_world_test_t::TearDown();
		umgebung_t::home_dir = old_home;
		// init() leaves these two alone, and a test here sets them.
		umgebung_t::nickname = old_nickname;
		umgebung_t::server_admin_pw = old_admin_pw;
		umgebung_t::default_settings = saved_defaults;
		umgebung_t::network_game = false;
		umgebung_t::init();
		EXPECT_EQ(chdir(old_cwd), 0);
		folder.reset();
	}

	// Opens at the screen origin, so a position inside the window becomes a click position by
	// adding just the title bar and the tab header. The returned pointer is good until win_close.
	settings_frame_t* open_window(settings_t* s)
	{
		settings_frame_t* const frame = new settings_frame_t(s);
		EXPECT_GE(win_open_at(0, 0, frame, WIN_PLAIN, settings_frame_t::MAGIC), 0);
		return frame;
	}

	// Opens at x = 300 on the fixture's own record; a click on one of its buttons must add that
	// offset. Call it before open_window when the rows that depend on the dialog are wanted.
	welt_gui_t* open_new_world_dialog()
	{
		welt_gui_t* const dialog = new welt_gui_t(world->get(), &settings);
		EXPECT_GE(win_open_at(300, 0, dialog, WIN_PLAIN, welt_gui_t::MAGIC), 0);
		return dialog;
	}

	// The record and the environment as they are saved.
	std::string saved_bytes(settings_t& s)
	{
		// Writes the record and then the environment into one file and returns its bytes, so one
		// comparison covers whatever the two rdwr methods store without naming fields. The path is
		// reused, so a later call overwrites the earlier snapshot.
		std::string const path = folder->file("record.bin");
		loadsave_t file;
		// The version is fixed here and does not follow umgebung_t::savegame_version, so two
		// snapshots are written in the same format even if a page changed that setting.
		EXPECT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, "test/", "0.112.4"));
		s.rdwr(&file);
		umgebung_t::rdwr(&file);
		// Closed before reading back, otherwise buffered output could be absent from the bytes.
		file.close();
		return file_bytes(path);
	}

	// Finds the input whose label shows the key. Inputs and labels sit in separate lists, so they
	// are paired by height: an input at y = 20 belongs to the label at y = 22. The label position
	// moves forward through one pass, which relies on both lists running from top to bottom.
	// Returns null if the page was built without that row.
	static gui_numberinput_t* number_row(settings_stats_t const& page, char const* key)
	{
		auto label = page.get_labels().begin();
		for (gui_numberinput_t* const input : page.get_number_inputs()) {
			// Each number input has its label right after it in the label list,
			// once the label rows before it are passed over.
			while (label != page.get_labels().end() && (*label)->get_pos().y != input->get_pos().y + 2) {
				++label;
			}
			if (label != page.get_labels().end() && std::string((*label)->get_text_pointer()) == key) {
				return input;
			}
		}
		return nullptr;
	}

	// A check button carries its own text, so no pairing with labels is needed. Null means the row
	// was not built, which one test uses to show that the beginner row is absent.
	static button_t* check_row(settings_stats_t const& page, char const* key)
	{
		for (button_t* const check : page.get_check_buttons()) {
			if (std::string(check->get_text()) == key) {
				return check;
			}
		}
		return nullptr;
	}

	// Held by pointer so that SetUp and TearDown decide when the folder appears and disappears,
	// relative to the changes of working directory.
	std::unique_ptr<temp_folder_t> folder;
	char old_cwd[4096];
	char const* old_home = nullptr;
	plainstring old_nickname, old_admin_pw;
	settings_t saved_defaults;
	// The record most windows here edit. As a member it outlives the windows that are still open
	// when TearDown starts.
	settings_t settings;
};


TEST_F(settings_window, the_new_world_dialog_and_the_tool_open_it_once)
{
	welt_gui_t* const dialog = open_new_world_dialog();
	button_t& button = dialog->get_settings_button();
	// The button's position is relative to the dialog's content, so the dialog's x of 300 and the
	// title bar height are added; the 4 pixels put the click inside the button instead of on its
	// edge.
	koord const at = button.get_pos() + koord(300 + 4, GUI_TITLEBAR_HEIGHT + 4);
	EXPECT_TRUE(click(at.x, at.y));
	settings_frame_t* const frame = dynamic_cast<settings_frame_t*>(win_find_magic(settings_frame_t::MAGIC));
	ASSERT_NE(frame, nullptr);
	EXPECT_EQ(win_pos_of(frame), koord(10, 40));
	EXPECT_TRUE(button.pressed);
	// The frame is on top of the dialog's button now: the dialog comes first.
	win_raise(dialog, false);
	EXPECT_TRUE(click(at.x, at.y));
	EXPECT_EQ(win_find_magic(settings_frame_t::MAGIC), nullptr);
	EXPECT_FALSE(button.pressed);
	win_close(dialog);

	// The settings tool edits the running world's record and shows as selected while open.
	werkzeug_t* const tool = create_tool(wkz_settings_t::tool_id);
	tool->init(world->get(), world->get()->get_active_player());
	EXPECT_TRUE(tool->is_selected(world->get()));
	// A second init while the window is open must not add another one. The dialog was closed
	// above, so a count of 1 is the settings window alone.
	tool->init(world->get(), world->get()->get_active_player());
	EXPECT_EQ(win_count(), 1u);
	tool->exit(world->get(), world->get()->get_active_player());
	EXPECT_FALSE(tool->is_selected(world->get()));
	// The tool from create_tool belongs to the test.
	delete tool;
}


// Checks the page heights in both shapes. The general page without the dialog has 14 * 17 + 7 * 6
// + 6 = 286 pixels; with it, two more rows make 314. The economy page gains a single row of 14,
// from 895 to 909, and the climates page gains twelve, from 174 to 342. A row added to a page
// changes its number here.
TEST_F(settings_window, pages_are_as_high_as_their_rows_and_gaps)
{
	struct page_case_t
	{
		char const* name;
		bool new_world;
		sint16 height;
	};
	// 14 x (label and check rows) + 7 x gaps + 6
	page_case_t const cases[] = {
		{ "general", false, 14 * 17 + 7 * 6 + 6 },   { "general", true, 14 * 19 + 7 * 6 + 6 },
		{ "display", false, 14 * 17 + 7 * 3 + 6 },   { "routing", false, 14 * 15 + 7 * 2 + 6 },
		{ "economy", false, 895 },                   { "economy", true, 909 },
		{ "costs", false, 300 },                     { "climates", false, 14 * 10 + 7 * 4 + 6 },
		{ "climates", true, 14 * 22 + 7 * 4 + 6 },
	};
	for (page_case_t const& c : cases) {
		SCOPED_TRACE(std::string(c.name) + (c.new_world ? " with the new world dialog" : ""));
		// The dialog has to be open before the settings window is built, because the pages take
		// their set of rows at that moment.
		welt_gui_t* const dialog = c.new_world ? open_new_world_dialog() : nullptr;
		settings_frame_t* const frame = open_window(&settings);
		std::string const name = c.name;
		// The getters return different page types, so each is cast to the common base to give the
		// conditional one type. A name that matches none of the tests falls through to the
		// climates page.
		settings_stats_t const& page = name == "general" ? (settings_stats_t const&)frame->get_general()
			: name == "display" ? (settings_stats_t const&)frame->get_display()
			: name == "routing" ? (settings_stats_t const&)frame->get_routing()
			: name == "economy" ? (settings_stats_t const&)frame->get_economy()
			: name == "costs" ? (settings_stats_t const&)frame->get_costs()
			: (settings_stats_t const&)frame->get_climates();
		EXPECT_EQ(page.get_groesse().y, c.height);
		EXPECT_EQ(page.is_new_world_open(), c.new_world);
		// Both windows are closed so that the next case, which may want no dialog, starts with
		// neither open.
		win_close(frame);
		if (dialog) {
			win_close(dialog);
		}
	}
}


namespace {

// A page whose rows a test adds itself.
struct probe_page_t : settings_stats_t
{
	using settings_stats_t::settings_stats_t;
	using settings_stats_t::add_check_row;
	using settings_stats_t::add_label_row;
	using settings_stats_t::add_number_row;
	using settings_stats_t::finish_page;
	using settings_stats_t::start_page;
};


// A beginner's price factor changed in a running game pays at once, as it
// does once the game is saved and loaded again.
TEST_F(settings_window, a_changed_beginner_price_factor_prices_the_running_games_goods)
{
	karte_t* const w = world->get();
	settings_t& s = w->get_settings();
	descriptor_fixture_t pak;
	pak.load({ good_node("Coal", { .value = 40, .catg = 1 }) });
	ASSERT_TRUE(pak.finish());
	ware_besch_t const* const coal = warenbauer_t::get_info_by_name("Coal");
	ASSERT_NE(coal, nullptr);
	// Setting the fields does not touch prices; apply_goods_price_factor does. The factor counts
	// in thousandths, so a value of 40 would cost 60 at 1500 and 120 at 3000. The assertion below
	// fixes the first price before the window is involved.
	s.beginner_mode = true;
	s.beginner_price_factor = 1500;
	w->apply_goods_price_factor();
	ASSERT_EQ(coal->get_preis(), coal->get_value() * 1500 / 1000);
	settings_frame_t* const frame = open_window(&s);
	number_row(frame->get_economy(), "beginner_price_factor")->set_number(3000);
	// Nothing here calls apply_goods_price_factor after the edit, so the new price below has to
	// come from closing the window.
	win_close(frame);
	EXPECT_EQ(coal->get_preis(), coal->get_value() * 3000 / 1000);
	// Turns the mode off first and then reprices, so the goods are left without the beginner
	// factor.
	s.beginner_mode = false;
	w->apply_goods_price_factor();
}


// The running game's stops reach as far as the station coverage says, also
// after it is changed: a stop removed later leaves nothing behind that a
// new stop could trip over.
TEST_F(settings_window, the_running_games_stops_follow_a_changed_station_coverage)
{
	karte_t* const w = world->get();
	settings_t& s = w->get_settings();
	s.station_coverage = 2;
	halthandle_t const first = haltestelle_t::create_halt(w, koord(2, 2), world->player(1));
	// With a coverage of 2, a stop at (2,2) reaches as far as x = 4, so (4,2) is the outermost
	// tile in that direction.
	ASSERT_TRUE(first->add_grund(w->lookup_kartenboden(koord(2, 2))));
	ASSERT_TRUE(w->access(koord(4, 2))->is_in_haltlist(first));
	// Each change goes through a freshly opened window. An ASSERT inside the lambda leaves just
	// the lambda, so the test itself carries on after such a failure.
	auto set_coverage = [&](sint32 radius) {
		settings_frame_t* const frame = open_window(&s);
		number_row(frame->get_routing(), "station_coverage")->set_number(radius);
		win_close(frame);
		ASSERT_EQ(s.get_station_coverage(), radius);
	};

	// Shrinking to 1 drops (4,2), two tiles away, but keeps (3,3), one step off on both axes: the
	// reach is a square, corners included.
	set_coverage(1);
	EXPECT_FALSE(w->access(koord(4, 2))->is_in_haltlist(first));
	EXPECT_TRUE(w->access(koord(3, 3))->is_in_haltlist(first));
	haltestelle_t::destroy_halt(first);
	// Looks at tiles beyond the present reach as well, since an entry left from the earlier
	// coverage of 2 would lie outside the square that a removal at coverage 1 covers.
	for (sint16 y = 0; y < 8; y++) {
		for (sint16 x = 0; x < 8; x++) {
			ASSERT_EQ(w->access(koord(x, y))->get_haltlist_count(), 0) << x << "," << y;
		}
	}
	halthandle_t const second = haltestelle_t::create_halt(w, koord(5, 2), world->player(1));
	ASSERT_TRUE(second->add_grund(w->lookup_kartenboden(koord(5, 2))));
	EXPECT_TRUE(w->access(koord(4, 2))->is_in_haltlist(second));

	set_coverage(3);
	// The tile (2,5) is three steps from (5,2) on both axes, the very corner of the new square. A
	// count of 1 shows that the stop is entered once and that the first stop has not come back.
	EXPECT_TRUE(w->access(koord(2, 5))->is_in_haltlist(second));
	EXPECT_EQ(w->access(koord(2, 5))->get_haltlist_count(), 1);

	// A reload replaces the coverage at once, and the stops follow at once.
	settings_t stored = s;
	stored.station_coverage = 1;
	{
		// Written under a relative name into the temporary folder, where the reload button finds
		// it. The file is closed before the button is used, so the reload reads a complete record.
		loadsave_t file;
		ASSERT_TRUE(file.wr_open("default.sve", loadsave_t::binary, "settings only", "0.112.4"));
		stored.rdwr(&file);
		file.close();
	}
	settings_frame_t* const frame = open_window(&s);
	frame->action_triggered(&frame->get_reload_default_button(), value_t());
	// Checked while the window is still open: a reload does not wait for the close as an edited
	// row does.
	EXPECT_EQ(s.get_station_coverage(), 1);
	EXPECT_FALSE(w->access(koord(2, 5))->is_in_haltlist(second));
	win_close(frame);
	haltestelle_t::destroy_all(w);
}

} // namespace

// A row whose text in a font of wide glyphs passes 16 bits of pixels keeps
// the page at the width limit instead of wrapping round to a negative width.
TEST_F(settings_window, a_row_past_sixteen_bits_of_width_stops_at_the_limit)
{
	ASSERT_TRUE(load_wide_font());
	std::string const text(200, 'w');
	// Makes sure the text really is wider than 32767, the largest value of a signed 16-bit
	// coordinate; with a narrower font the checks below would prove nothing.
	ASSERT_GT(proportional_string_len_width(text.c_str(), (size_t)-1), 32767);
	for (int kind = 0; kind < 3; kind++) {
		SCOPED_TRACE(kind);
		// Container and page are new for each kind of row, so a width that one kind pushed to the
		// limit cannot hide a fault in the next.
		gui_container_t container;
		probe_page_t page(&container);
		page.start_page();
		if (kind == 0) {
			page.add_number_row(text.c_str(), 1, 0, 10, 1, false);
		}
		else if (kind == 1) {
			page.add_check_row(text.c_str(), false);
		}
		else {
			page.add_label_row(text.c_str());
		}
		page.finish_page();
		EXPECT_EQ(page.get_groesse().x, 32767);
		EXPECT_EQ(container.get_groesse().x, 32767);
	}
}


TEST_F(settings_window, the_window_and_its_rows_are_laid_out_as_the_numbers_say)
{
	settings_frame_t* const frame = open_window(&settings);
	// The tab panel takes the window's height less 30: 177 - 147 here, and 93 - 63 at the least
	// size below.
	EXPECT_EQ(frame->get_fenstergroesse(), koord(400, 177));
	EXPECT_EQ(frame->get_min_windowsize(), koord(202, 93));
	EXPECT_EQ(frame->get_tab_panel().get_groesse(), koord(400, 147));
	EXPECT_EQ(frame->get_tab_panel().get_count(), 6);
	EXPECT_EQ(frame->get_reload_default_button().get_pos(), koord(106, 0));

	// Input widths follow the largest value's digits; the label stands after the input.
	gui_numberinput_t const* const months = number_row(frame->get_economy(), "remove_dummy_player_months");
	ASSERT_NE(months, nullptr);
	EXPECT_EQ(months->get_groesse(), koord(7 * 2 + 37, 14));  // 144: two digits
	gui_numberinput_t const* const cost = number_row(frame->get_costs(), "cost_buy_land");
	ASSERT_NE(cost, nullptr);
	// The widths follow the same sum as above: 93 is 7 * 8 + 37, and 100 is 7 * 9 + 37.
	EXPECT_EQ(cost->get_groesse().x, 93);
	gui_numberinput_t const* const money = number_row(frame->get_economy(), "starting_money");
	ASSERT_NE(money, nullptr);
	EXPECT_EQ(money->get_groesse().x, 100);
	EXPECT_EQ(frame->get_costs().get_labels().front()->get_pos().x, 109);

	// Shrinking below the least size is refused; the tabs fill the window below the buttons.
	frame->resize_by(koord(-300, -300));
	EXPECT_EQ(frame->get_fenstergroesse(), koord(202, 93));
	EXPECT_EQ(frame->get_tab_panel().get_groesse(), koord(202, 63));
	win_close(frame);
}


TEST_F(settings_window, read_mirrors_init_whether_the_new_world_dialog_is_open_or_not)
{
	// Built with the dialog open: the start date and beginner rows exist and
	// are read back even after the dialog closed.
	welt_gui_t* const dialog = open_new_world_dialog();
	settings_frame_t* frame = open_window(&settings);
	ASSERT_EQ(frame->get_general().get_number_inputs().get_count(), 10u);
	number_row(frame->get_general(), "starting_year")->set_number(1955);
	number_row(frame->get_general(), "show_month")->set_number(5);
	// Pressed is set to the opposite of the record's mode, so the row counts as changed whatever
	// the default is. The expected value is taken before the close, while the record still holds
	// the old mode.
	check_row(frame->get_economy(), "first_beginner")->pressed = !settings.get_beginner_mode();
	number_row(frame->get_climates(), "forest_base_size")->set_number(99);
	number_row(frame->get_climates(), "max_no_of_trees_on_square")->set_number(2);
	bool const beginner = !settings.get_beginner_mode();
	// The dialog goes first on purpose. If the pages asked on closing whether it is open, they
	// would expect 8 number inputs on the general page where 10 were built, and values would land
	// in the wrong fields.
	win_close(dialog);
	win_close(frame);
	EXPECT_EQ(settings.get_starting_year(), 1955);
	EXPECT_EQ(umgebung_t::show_month, 5);
	EXPECT_EQ(settings.get_beginner_mode(), beginner);
	EXPECT_EQ(settings.get_forest_base_size(), 99);
	EXPECT_EQ(settings.get_max_no_of_trees_on_square(), 2);

	// Built with it closed: those rows are missing, and the dialog opening
	// meanwhile does not shift what is read.
	frame = open_window(&settings);
	EXPECT_EQ(frame->get_general().get_number_inputs().get_count(), 8u);
	EXPECT_EQ(check_row(frame->get_economy(), "first_beginner"), nullptr);
	number_row(frame->get_general(), "show_month")->set_number(6);
	number_row(frame->get_climates(), "max_no_of_trees_on_square")->set_number(4);
	// The reverse case: the window has the short set of rows and the dialog is open when it is
	// read. The beginner mode is sampled after this call because opening the dialog itself changes
	// it.
	open_new_world_dialog();  // it takes the beginner mode of the defaults
	bool const beginner_now = settings.get_beginner_mode();
	win_close(frame);
	// The year and the forest size still hold the values from the first half, so rows that were
	// not built are not written; the month and the tree limit show that the remaining rows are
	// read in step.
	EXPECT_EQ(settings.get_starting_year(), 1955);
	EXPECT_EQ(umgebung_t::show_month, 6);
	EXPECT_EQ(settings.get_forest_base_size(), 99);
	EXPECT_EQ(settings.get_max_no_of_trees_on_square(), 4);
	EXPECT_EQ(settings.get_beginner_mode(), beginner_now);
}


// A close may write back just the rows that were changed. If every row were written, a cost of
// -12345, shown as 123, would return as -12300, and a starting money of 0 would be replaced by the
// amount from the year table.
TEST_F(settings_window, closing_without_an_edit_leaves_record_and_environment_byte_for_byte)
{
	// Values the rows cannot show as they are: out of range, fractions,
	// gains, a year table, a snowline below 0.
	settings.cost_buy_land = -12345;
	settings.cost_remove_tree = 0;
	settings.cost_found_city = 500;
	settings.maintenance_building = 0;
	settings.min_factory_spacing = 0;
	settings.remove_dummy_player_months = 200;
	settings.starting_money = 0;
	settings.startingmoneyperyear[0] = { 1900, 1000050, true };
	settings.startingmoneyperyear[1] = { 2000, 5000000, false };
	settings.grundwasser = -4;
	settings.winter_snowline = -3;
	settings.climate_borders[7] = 20;
	settings.map_roughness = 0.3;
	settings.max_route_steps = -5;
	umgebung_t::savegame_version = "0.111.2";
	umgebung_t::fps = 60;
	umgebung_t::show_names = 7;
	settings_t const before = settings;
	// Taken once before the loop, so the second pass is also compared with the untouched state and
	// slow drift would show.
	std::string const bytes = saved_bytes(settings);
	for (bool const new_world : { false, true }) {
		SCOPED_TRACE(new_world ? "with the new world dialog" : "without it");
		welt_gui_t* const dialog = new_world ? open_new_world_dialog() : nullptr;
		settings_frame_t* const frame = open_window(&settings);
		// Activates and draws the six tabs in turn, since showing a page must not alter its values
		// either.
		for (int tab = 0; tab < 6; tab++) {
			frame->get_tab_panel().set_active_tab_index(tab);
			redraw();
		}
		win_close(frame);
		if (dialog) {
			win_close(dialog);
		}
		EXPECT_EQ(saved_bytes(settings), bytes);
	}
	EXPECT_EQ(settings.cost_buy_land, -12345);
	EXPECT_EQ(settings.winter_snowline, -3);
	EXPECT_EQ(settings.starting_money, 0);
}


TEST_F(settings_window, edited_rows_are_written_in_their_units)
{
	settings.starting_money = 0;  // the year table gives the amount
	settings.startingmoneyperyear[0] = { 1900, 1000050, false };
	settings.cost_buy_land = -12345;
	settings.cost_set_slope = -70000;
	settings_frame_t* const frame = open_window(&settings);
	gui_numberinput_t* const money = number_row(frame->get_economy(), "starting_money");
	EXPECT_EQ(money->get_number(), 10000);  // 1000050 hundredths, cut to whole units
	money->set_number(12345);
	// Costs are stored as negative hundredths and shown as positive whole units: -12345 appears as
	// 123, and 124 is written as -12400. The maintenance value below has no such conversion, so 77
	// is stored as 77.
	gui_numberinput_t* const land = number_row(frame->get_costs(), "cost_buy_land");
	EXPECT_EQ(land->get_number(), 123);
	land->set_number(124);
	number_row(frame->get_costs(), "maintenance_building")->set_number(77);
	number_row(frame->get_routing(), "way_slope")->set_number(333);
	check_row(frame->get_routing(), "avoid_overcrowding")->pressed = !settings.is_avoid_overcrowding();
	bool const overcrowding = !settings.is_avoid_overcrowding();
	// Sets the box against the stored value so that it is a real edit in both cases: 0 is expected
	// to become 1, and anything else 0. The expected number is worked out before the close changes
	// the record.
	check_row(frame->get_economy(), "stop_pedestrians")->pressed = settings.get_show_pax() == 0;
	sint32 const pax = settings.get_show_pax() == 0 ? 1 : 0;
	number_row(frame->get_display(), "tooltip_delay")->set_number(1234);
	win_close(frame);
	EXPECT_EQ(settings.starting_money, 1234500);
	// The year table still has its entry from 1900, but a starting money other than 0 takes
	// precedence over it: 12345 units give 1234500 for 1950.
	EXPECT_EQ(settings.get_starting_money(1950), 1234500);
	EXPECT_EQ(settings.cost_buy_land, -12400);
	EXPECT_EQ(settings.cost_set_slope, -70000);  // not edited
	EXPECT_EQ(settings.maintenance_building, 77);
	EXPECT_EQ(settings.way_slope, 333);
	EXPECT_EQ(settings.is_avoid_overcrowding(), overcrowding);
	EXPECT_EQ(settings.get_show_pax(), pax);
	EXPECT_EQ(umgebung_t::tooltip_delay, 1234u);
}


TEST_F(settings_window, the_locality_table_shows_and_writes_its_entries)
{
	for (int i = 0; i < settings_t::MAX_LOCALITY_ENTRIES; i++) {
		// Entry 0 is left at year 0 and factor 0; the others count up, so entry 4 is 1940 with
		// 400. Distinct values reveal a row that reads or writes its neighbour.
		settings.locality_factor_per_year[i] = { (sint16)(i ? 1900 + 10 * i : 0), i ? 100 * i : 0 };
	}
	// A nine-digit factor checks that the input neither clamps nor shortens a large value on the
	// way in and back.
	settings.locality_factor_per_year[1] = { 1910, 123456789 };
	settings_t const before = settings;
	settings_frame_t* frame = open_window(&settings);
	EXPECT_EQ(number_row(frame->get_economy(), "locality_factor[1].factor")->get_number(), 123456789);
	EXPECT_EQ(number_row(frame->get_economy(), "locality_factor[4].year")->get_number(), 1940);
	win_close(frame);
	for (int i = 0; i < settings_t::MAX_LOCALITY_ENTRIES; i++) {
		EXPECT_EQ(settings.locality_factor_per_year[i].year, before.locality_factor_per_year[i].year) << i;
		EXPECT_EQ(settings.locality_factor_per_year[i].factor, before.locality_factor_per_year[i].factor) << i;
	}

	frame = open_window(&settings);
	number_row(frame->get_economy(), "locality_factor[3].year")->set_number(1977);
	number_row(frame->get_economy(), "locality_factor[3].factor")->set_number(4096);
	win_close(frame);
	EXPECT_EQ(settings.locality_factor_per_year[3].year, 1977);
	EXPECT_EQ(settings.locality_factor_per_year[3].factor, 4096);
	EXPECT_EQ(settings.locality_factor_per_year[2].factor, 200);
	EXPECT_EQ(settings.locality_factor_per_year[0].factor, 0);  // unshowable, untouched
}


TEST_F(settings_window, the_savegame_version_box)
{
	settings_frame_t* frame = open_window(&settings);
	gui_combobox_t& box = frame->get_general().get_savegame_combobox();
	EXPECT_EQ(box.count_elements(), 15);
	EXPECT_EQ(box.get_selection(), -1);  // the default "0.112.4" is not listed
	win_close(frame);
	EXPECT_STREQ(umgebung_t::savegame_version.c_str(), "0.112.4");

	frame = open_window(&settings);
	// Entry 10 of the box stands for 0.111.2 and entry 0 for 0.99.17, as the checks after the two
	// closes show. With nothing selected, as in the first window, the close leaves the version
	// alone.
	frame->get_general().get_savegame_combobox().set_selection(10);
	win_close(frame);
	EXPECT_STREQ(umgebung_t::savegame_version.c_str(), "0.111.2");

	frame = open_window(&settings);
	gui_combobox_t& again = frame->get_general().get_savegame_combobox();
	EXPECT_EQ(again.get_selection(), 10);
	// No entry reported: the first is chosen.
	frame->get_general().action_triggered(&again, value_t(-1L));
	EXPECT_EQ(again.get_selection(), 0);
	// A reload from the configuration files sets the version back; the
	// choice in the box stays and is written on close, listed once.
	frame->action_triggered(&frame->get_reload_config_button(), value_t());
	EXPECT_STREQ(umgebung_t::savegame_version.c_str(), "0.112.4");
	EXPECT_EQ(again.count_elements(), 15);
	EXPECT_EQ(again.get_selection(), 0);
	win_close(frame);
	EXPECT_STREQ(umgebung_t::savegame_version.c_str(), "0.99.17");
}


TEST_F(settings_window, default_sve_replaces_the_record_and_discards_page_edits)
{
	// No file: the record stays, the pages are rebuilt and the edit is gone.
	settings.starting_year = 1930;
	// The starting year row exists only if this dialog is open when the settings window is built,
	// and number_row would return null without it.
	welt_gui_t* const dialog = open_new_world_dialog();
	settings_frame_t* frame = open_window(&settings);
	number_row(frame->get_general(), "starting_year")->set_number(1999);
	frame->action_triggered(&frame->get_reload_default_button(), value_t());
	EXPECT_EQ(number_row(frame->get_general(), "starting_year")->get_number(), 1930);
	win_close(frame);
	EXPECT_EQ(settings.get_starting_year(), 1930);

	// With the file: the record becomes what it holds.
	settings_t stored = settings;
	stored.starting_year = 1977;
	stored.cost_buy_land = -99900;
	// The fixture's record takes over the stored map size, 512 instead of 256. The running world's
	// record below reads the same file but must keep its own width and rotation, which belong to
	// the map that exists.
	stored.groesse_x = 512;
	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open("default.sve", loadsave_t::binary, "settings only", "0.112.4"));
		stored.rdwr(&file);
		file.close();
	}
	frame = open_window(&settings);
	frame->action_triggered(&frame->get_reload_default_button(), value_t());
	EXPECT_EQ(settings.get_starting_year(), 1977);
	EXPECT_EQ(settings.cost_buy_land, -99900);
	EXPECT_EQ(settings.get_groesse_x(), 512);
	EXPECT_EQ(number_row(frame->get_general(), "starting_year")->get_number(), 1977);
	win_close(frame);
	win_close(dialog);

	// The running world's record keeps what describes the world itself.
	settings_t& running = world->get()->get_settings();
	sint32 const width = running.get_groesse_x();
	uint8 const rotation = running.get_rotation();
	frame = open_window(&running);
	frame->action_triggered(&frame->get_reload_default_button(), value_t());
	win_close(frame);
	EXPECT_EQ(running.get_starting_year(), 1977);
	EXPECT_EQ(running.get_groesse_x(), width);
	EXPECT_EQ(running.get_rotation(), rotation);

	// A damaged file changes nothing.
	std::string const bytes = file_bytes("default.sve");
	// The bytes were read before this line truncates the file. The temporary stream is destroyed
	// at the end of the statement, so the shortened file is complete on disk before the reload.
	// Since the year stays 1944, a record that was read halfway is not taken over.
	std::ofstream("default.sve", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
	settings.starting_year = 1944;
	frame = open_window(&settings);
	frame->action_triggered(&frame->get_reload_default_button(), value_t());
	win_close(frame);
	EXPECT_EQ(settings.get_starting_year(), 1944);
}


TEST_F(settings_window, dizedudo_duv_resets_configuration_but_not_the_network_or_the_world)
{
	// Mixes settings that must take effect with a password and a nickname that must not. The file
	// lies in the folder that SetUp made the home directory.
	std::ofstream(folder->file("dizedudo.duv")) << "starting_year=1888\ncost_buy_land=77\nfast_forward=33\n"
	                                               "server_admin_pw=other\nnickname=someone\ndisplay_width=1234\n";
	umgebung_t::tooltip_delay = 4321;  // a value no configuration file names
	umgebung_t::server_admin_pw = "secret";
	umgebung_t::nickname = "me";
	umgebung_t::debug_level = 3;
	settings_t& running = world->get()->get_settings();
	running.random_counter = 4711;
	sint32 const width = running.get_groesse_x();
	settings_frame_t* const frame = open_window(&running);
	number_row(frame->get_general(), "autosave")->set_number(7);
	frame->action_triggered(&frame->get_reload_config_button(), value_t());
	win_close(frame);
	// The reload first returns the environment to its built-in values and then applies the file,
	// so a setting the file leaves out, such as this one, falls back to its default.
	EXPECT_EQ(umgebung_t::tooltip_delay, 500u);
	EXPECT_EQ(umgebung_t::fast_forward, 33);
	EXPECT_EQ(umgebung_t::autosave, 0);  // the edit was discarded
	EXPECT_EQ(running.get_starting_year(), 1888);
	// The file gives the cost as positive whole units; 77 is stored as -7700.
	EXPECT_EQ(running.cost_buy_land, -7700);
	EXPECT_EQ(running.get_groesse_x(), width);
	EXPECT_EQ(running.get_random_counter(), 4711u);
	EXPECT_STREQ(umgebung_t::server_admin_pw.c_str(), "secret");
	EXPECT_STREQ(umgebung_t::nickname.c_str(), "me");
	EXPECT_EQ(umgebung_t::debug_level, 3);
}


TEST_F(settings_window, in_a_network_game_it_only_shows_the_values)
{
	// Set before the window is built, because the rows and buttons are already expected to be
	// disabled when it appears. TearDown clears it again.
	umgebung_t::network_game = true;
	settings_t const before = settings;
	settings_frame_t* const frame = open_window(&settings);
	EXPECT_FALSE(frame->get_reload_config_button().is_enabled());
	EXPECT_FALSE(check_row(frame->get_routing(), "avoid_overcrowding")->is_enabled());
	gui_numberinput_t* const slope = number_row(frame->get_routing(), "way_slope");
	EXPECT_FALSE(slope->is_focusable());
	// Code can still change an input that a player cannot focus, so this puts a real edit on the
	// page and shows that closing discards it in a network game.
	slope->set_number(999);
	number_row(frame->get_climates(), "rocky")->set_number(3);
	win_close(frame);
	EXPECT_EQ(settings.way_slope, before.way_slope);
	EXPECT_EQ(settings.climate_borders[6], before.climate_borders[6]);
}


TEST_F(settings_window, the_climates_page_follows_the_highest_border_at_once)
{
	// Entry 6 is the rocky border and entry 7 the summer snowline, which follows the highest of
	// the other borders, here 10.
	sint16 const borders[8] = { 0, 0, 0, 3, 6, 8, 10, 10 };
	for (int i = 0; i < 8; i++) {
		settings.climate_borders[i] = borders[i];
	}
	settings.grundwasser = -2;
	settings.winter_snowline = -1;
	settings_frame_t* const frame = open_window(&settings);
	settings_climates_stats_t& page = frame->get_climates();
	EXPECT_STREQ(page.get_snowline_text(), "Summer snowline 10");
	gui_numberinput_t* const winter = number_row(page, "Winter snowline");
	EXPECT_EQ(winter->get_number(), -1);
	// The winter snowline may not lie above the summer one, so 50 is cut to 10 in the input
	// itself.
	winter->set_number(50);
	EXPECT_EQ(winter->get_number(), 10);

	// The rocky input reports to the page: written at once, with the summer snowline.
	gui_numberinput_t* const rocky = number_row(page, "rocky");
	rocky->set_number(15);
	// set_number does not report by itself, so the test passes the event on as the input would.
	// The page then writes its other rows too: the winter snowline in the record goes from -1 to
	// the 10 cut above.
	page.action_triggered(rocky, value_t(15L));
	EXPECT_EQ(settings.climate_borders[6], 15);
	EXPECT_EQ(settings.climate_borders[7], 15);
	EXPECT_STREQ(page.get_snowline_text(), "Summer snowline 15");
	EXPECT_EQ(settings.get_winter_snowline(), 10);

	// Lowering it holds the winter snow down with it.
	rocky->set_number(4);
	// The tundra input is changed without an event and is picked up by the one for rocky. With
	// rocky at 4 and tundra at 2, the highest border left is 6, so the summer snowline falls to 6
	// and pulls the winter snowline down from 10.
	number_row(page, "tundra")->set_number(2);
	page.action_triggered(rocky, value_t(4L));
	EXPECT_EQ(settings.climate_borders[7], 6);
	EXPECT_EQ(settings.get_winter_snowline(), 6);
	win_close(frame);
}

} // namespace


namespace {

TEST_F(settings_window, terrain_rows_redraw_the_new_world_preview_and_borders_do_not)
{
	settings.grundwasser = -10;
	welt_gui_t* const dialog = open_new_world_dialog();
	settings_frame_t* const frame = open_window(&settings);
	settings_climates_stats_t& page = frame->get_climates();
	auto preview_row = [&] {
		std::vector<uint8> row;
		for (sint16 x = 0; x < 64; x++) {
			row.push_back(dialog->get_preview_pixel(x, 32));
		}
		return row;
	};
	std::vector<uint8> const dry = preview_row();
	gui_numberinput_t* const rocky = number_row(page, "rocky");
	// One less than the present value makes this a real change, so an unchanged preview is not
	// just the result of an event without an edit.
	rocky->set_number(rocky->get_number() - 1);
	page.action_triggered(rocky, value_t(0L));
	EXPECT_EQ(preview_row(), dry);
	gui_numberinput_t* const water = number_row(page, "Water level");
	// Raising the water from -10 to 0 floods enough land to change the sampled line.
	water->set_number(0);
	page.action_triggered(water, value_t(0L));
	EXPECT_EQ(settings.get_grundwasser(), 0);
	EXPECT_NE(preview_row(), dry);
	win_close(frame);
	win_close(dialog);
}


TEST_F(settings_window, the_driving_side_moves_the_vehicles_offsets_when_it_is_written)
{
	settings.drive_left = false;
	// The offsets are shared by all vehicles and not held in the record, so the test sets them to
	// a known side before it takes the reference value.
	vehikel_basis_t::set_overtaking_offsets(false);
	sint16 const right = vehikel_basis_t::get_overtaking_offset(0).x;
	settings_frame_t* frame = open_window(&settings);
	win_close(frame);
	EXPECT_EQ(vehikel_basis_t::get_overtaking_offset(0).x, right);

	// A click on the check box of the first tab, through the window.
	frame = open_window(&settings);
	button_t* const drive_left = check_row(frame->get_general(), "drive_left");
	// Adds up the nested positions: the check box in its page, the panel in the window, then title
	// bar and tab header. The window stands at the origin, and 4 pixels more on both axes put the
	// click inside the box.
	koord const at = drive_left->get_pos() + frame->get_tab_panel().get_pos()
	                 + koord(4, GUI_TITLEBAR_HEIGHT + frame->get_tab_panel().get_header_size().y + 4);
	EXPECT_TRUE(click(at.x, at.y));
	EXPECT_TRUE(drive_left->pressed);
	win_close(frame);
	EXPECT_TRUE(settings.is_drive_left());
	// Driving on the left mirrors the offset, so the x part is the same number with its sign
	// turned.
	EXPECT_EQ(vehikel_basis_t::get_overtaking_offset(0).x, -right);
	// The shared offsets outlast this test, so they are set back to driving on the right for
	// whatever runs next.
	vehikel_basis_t::set_overtaking_offsets(false);
}

} // namespace
