// The windows drawn in English: no text they show is a code key, one word
// joined by underscores such as "hl_btn_sort_name" or "Pas_tab", that the
// shipped English table lacks.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "airdepot.h"
#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "gui/depot_frame.h"
#include "gui/gui_frame.h"
#include "gui/kolwin.h"
#include "kolmenu.h"
#include "kolwerkz.h"
#include "schiffdepot.h"
#include "strassendepot.h"
#include "depot_window_world.h"
#include "gui_factory_world.h"

namespace {

// The shipped English texts and the demo set's while it lives.
struct english_t
{
	english_t()
	{
		umgebung_t::program_dir.clear();
		umgebung_t::program_dir.append(KOL_TEST_DATA_DIR "/");
		EXPECT_TRUE(translator::load("pak.demo/"));
		translator::set_language("en");
	}
	~english_t()
	{
		translator::reset();
		umgebung_t::program_dir.clear();
	}
};

// The drawn texts that are code keys.
std::set<std::string> keys_drawn(gui_recorder_t const& rec)
{
	static std::regex const code("[A-Za-z0-9]+(_[A-Za-z0-9]+)+\n?");
	std::set<std::string> keys;
	for (gui_recorder_t::call_t const& c : rec.calls) {
		if (c.has_text && std::regex_match(c.text, code)) {
			keys.insert(c.text);
		}
	}
	return keys;
}

std::string joined(std::set<std::string> const& keys)
{
	std::string out;
	for (std::string const& k : keys) {
		out += " \"" + k + "\"";
	}
	return out;
}

// The tool tables come first, as in the program: the object data adds its
// builder tools to them.
class english_windows : public gui_factory_world_test_t
{
protected:
	void SetUp() override
	{
		create_tool_tables();
		gui_factory_world_test_t::SetUp();
	}
	void TearDown() override
	{
		gui_factory_world_test_t::TearDown();
		free_tool_tables();
	}

	english_t english;

	// Clicks a point of the client area of the top window.
	void click_in_top(int x, int y)
	{
		koord const at = win_pos_of(win_top_frame());
		click(at.x + x, at.y + GUI_TITLEBAR_HEIGHT + y);
	}
};

class english_depots : public depot_window_test_t
{
protected:
	english_t english;
};

} // namespace


// Every window a dialog tool opens, and the filters of the stop and convoy
// lists. Left out: the file dialogs (their texts are file names), the
// server list (it asks the network) and the settings pages, whose number
// rows show the configuration file's own key names as they stand.
TEST_F(english_windows, show_no_code_keys)
{
	spieler_t* const sp = welt()->get_spieler(0);
	for (uint16 i = 0; i < werkzeug_t::DIALOG_TOOL_COUNT; i++) {
		if (i == 12 || i == 13 || i == 27 || i == 28) {
			continue;
		}
		werkzeug_t* const tool = werkzeug_t::dialog_tool[i];
		ASSERT_NE(tool, nullptr) << i;
		tool->init(welt(), sp);
		gui_recorder_t rec;
		redraw();
		EXPECT_TRUE(keys_drawn(rec).empty()) << "dialog tool " << i << ":" << joined(keys_drawn(rec));
		if (i == 14 || i == 15) {
			// The filter settings button right of the sort and filter buttons.
			click_in_top(298 + 10, 14 + 5);
			rec.clear();
			redraw();
			EXPECT_TRUE(keys_drawn(rec).empty()) << "filter of list " << i << ":" << joined(keys_drawn(rec));
		}
		win_close_all(true);
	}
}

// The rail depot with its engines, electric vehicles and wagons, and the
// road, ship and air depots with their first tab.
TEST_F(english_depots, show_no_code_keys)
{
	depot_t* const depots[] = { dep, w->depot<strassendepot_t>(koord(2, 6)), w->depot<schiffdepot_t>(koord(4, 6)),
	                            w->depot<airdepot_t>(koord(6, 6)) };
	for (char const* kind : { "Steamer", "Sparky", "Hopper" }) {
		dep->buy_vehicle(w->type(kind));
	}
	for (depot_t* const d : depots) {
		depot_frame_t* const win = open(d);
		ASSERT_NE(win, nullptr) << d->get_name();
		gui_recorder_t rec;
		redraw();
		EXPECT_TRUE(keys_drawn(rec).empty()) << d->get_name() << ":" << joined(keys_drawn(rec));
		win_close_all(true);
	}
}
