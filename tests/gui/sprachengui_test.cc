#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "dataobj/settings.h"
#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "gui/kolwin.h"
#include "gui/sprachengui.h"
#include "kolfont.h"
#include "kolgraph16_text.h"
#include "gui_test_kit.h"
#include "utils/kolstring.h"
#include "utils/log.h"

namespace {

// Languages of the test's own in a program folder that holds the shipped font.
class language_window : public gui_test_t
{
protected:
	void SetUp() override
	{
		gui_test_t::SetUp();
		root = std::string(testing::TempDir()) + "kol_lang_" + std::to_string(getpid()) + "/";
		program = root + "program/";
		for (std::string const& dir : { root, program, program + "text/", program + "font/", program + "pak/" }) {
			mkdir(dir.c_str(), 0755);
		}
		std::ifstream font(KOL_SHIPPED_FONT, std::ios::binary);
		std::ofstream(program + "font/prop.fnt", std::ios::binary) << font.rdbuf();
		umgebung_t::program_dir.clear();
		umgebung_t::program_dir.append(program.c_str());
		ASSERT_NE(getcwd(old_cwd, sizeof(old_cwd)), nullptr);
		log_path = root + "test.log";
		kept_log = program_log;
		kept_level = umgebung_t::debug_level;
		umgebung_t::debug_level = 3;
		log = new log_t(log_path.c_str(), true, false, false, nullptr);
		program_log = log;
	}
	void TearDown() override
	{
		gui_test_t::TearDown();
		program_log = kept_log;
		delete log;
		umgebung_t::debug_level = kept_level;
		translator::reset();
		umgebung_t::program_dir.clear();
		umgebung_t::language_iso = "en";
		umgebung_t::default_settings = settings_t();
		set_thousand_separator(',');
		set_thousand_separator_exponent(3);
		set_decimal_separator('.');
		set_large_number("M", 1e99);
		EXPECT_EQ(chdir(old_cwd), 0);
		EXPECT_EQ(system(("rm -rf '" + root + "'").c_str()), 0);
	}
	void language(std::string const& iso, std::string const& name, std::string const& pairs)
	{
		std::ofstream(program + "text/" + iso + ".tab", std::ios::binary) << name << "\n" << pairs;
	}
	std::string log_text()
	{
		std::ifstream in(log_path);
		std::stringstream s;
		s << in.rdbuf();
		return s.str();
	}

	std::string root, program, log_path;
	char old_cwd[4096];
	log_t* log = nullptr;
	log_t* kept_log = nullptr;
	uint8 kept_level = 0;
};

std::string const font = "PROP_FONT_FILE\nprop.fnt\n";


TEST_F(language_window, two_columns_sorted_by_bytes_and_fontless_languages_disabled)
{
	language("aa", "beta", font);
	language("bb", "Alpha", font);
	language("cc", "Gamma", font);
	language("dd", "Delta", "");  // no font named
	language("ee", "epsilon", font);
	ASSERT_TRUE(translator::load("pak/"));
	sprachengui_t* const window = new sprachengui_t();
	ASSERT_GE(win_open_at(0, 0, window, WIN_PLAIN, sprachengui_t::MAGIC), 0);
	auto const& buttons = window->get_buttons();
	ASSERT_EQ(buttons.get_count(), 5u);
	char const* const order[] = { "Alpha", "Delta", "Gamma", "beta", "epsilon" };
	int const y0 = 37 + 4;  // no flag picture without a skin
	for (uint32 j = 0; j < 5; j++) {
		EXPECT_STREQ(buttons[j].button->get_text(), order[j]) << j;
		koord const expected = j < 3 ? koord(10, (sint16)(y0 + 14 * j)) : koord(120, (sint16)(y0 + 14 * (j - 3)));
		EXPECT_EQ(buttons[j].button->get_pos(), expected) << j;
		EXPECT_EQ(buttons[j].button->is_enabled(), j != 1) << j;
	}
	EXPECT_EQ(window->get_fenstergroesse(), koord(220, (sint16)(10 + y0 + 14 * 4)));
	EXPECT_NE(log_text().find("no font found for Delta"), std::string::npos);
}


TEST_F(language_window, choosing_applies_the_number_formats_and_presses_only_that_button)
{
	language("aa", "Alpha", font + "SEP_THOUSAND\n.\nSEP_FRACTION\n,\nSEP_THOUSAND_EXPONENT\n4\n");
	ASSERT_TRUE(translator::load("pak/"));
	sprachengui_t* window = new sprachengui_t();
	ASSERT_GE(win_open_at(0, 0, window, WIN_PLAIN, sprachengui_t::MAGIC), 0);
	EXPECT_EQ(window->get_fenstergroesse().y, 10 + 41 + 28);  // one language
	button_t* const alpha = window->get_buttons()[0].button;
	EXPECT_FALSE(alpha->pressed);
	koord const at = alpha->get_pos() + koord(4, GUI_TITLEBAR_HEIGHT + 4);
	EXPECT_TRUE(click(at.x, at.y));
	EXPECT_TRUE(alpha->pressed);
	EXPECT_EQ(translator::get_language(), 0);
	char text[32];
	number_to_string(text, 12345678.0, 0);
	EXPECT_STREQ(text, "1234.5678");
	// Choosing it again keeps it pressed.
	EXPECT_TRUE(click(at.x, at.y));
	EXPECT_TRUE(alpha->pressed);
	win_close(window);
	// A new window shows the current language pressed.
	window = new sprachengui_t();
	EXPECT_TRUE(window->get_buttons()[0].button->pressed);
	delete window;
}


// A base file whose name line is blank (only its line end, or blanks) still
// makes a language; its button must say which one.
TEST_F(language_window, a_language_without_a_name_is_listed_by_its_code)
{
	language("xx", "", font);
	language("yy", " \t\r", font);
	language("zz", "Zulu", font);
	ASSERT_TRUE(translator::load("pak/"));
	sprachengui_t window;
	auto const& buttons = window.get_buttons();
	ASSERT_EQ(buttons.get_count(), 3u);
	EXPECT_STREQ(buttons[0].button->get_text(), "Zulu");
	EXPECT_STREQ(buttons[1].button->get_text(), "xx");
	EXPECT_STREQ(buttons[2].button->get_text(), "yy");
	for (uint32 j = 0; j < 3; j++) {
		EXPECT_TRUE(buttons[j].button->is_enabled()) << j;
	}
}


TEST_F(language_window, a_font_name_that_leaves_the_font_folder_is_not_read)
{
	// Each names a real font, reached only by leaving the font folder.
	std::string const names[] = { "../font/prop.fnt", "sub/../../font/prop.fnt", program + "font/prop.fnt" };
	char const* const isos[] = { "aa", "bb", "cc" };
	for (int i = 0; i < 3; i++) {
		language(isos[i], std::string("Lang") + isos[i], "PROP_FONT_FILE\n" + names[i] + "\n");
	}
	language("dd", "Inside", font);
	ASSERT_TRUE(translator::load("pak/"));
	sprachengui_t window;
	auto const& buttons = window.get_buttons();
	ASSERT_EQ(buttons.get_count(), 4u);
	for (uint32 j = 0; j < 4; j++) {
		bool const inside = strcmp(buttons[j].button->get_text(), "Inside") == 0;
		EXPECT_EQ(buttons[j].button->is_enabled(), inside) << buttons[j].button->get_text();
	}
	EXPECT_NE(log_text().find("font name '../font/prop.fnt' leaves the font folder"), std::string::npos);

	// Chosen all the same (as a start-up with that language set does), the font in use stays.
	uint8 const* const in_use = display_get_font().char_data;
	translator::set_language(translator::find_language("aa"));
	sprachengui_t::init_font_and_numbers();
	EXPECT_EQ(display_get_font().char_data, in_use);
}

// Every copy of a network game names its new cities and stops from the
// game's own lists (a draw among as many names as they hold): a player who
// reads his screen in another language must not change them on his copy.
TEST_F(language_window, choosing_in_a_network_game_keeps_the_city_names_of_the_game)
{
	language("aa", "Alpha", font);
	language("bb", "Beta", font);
	std::ofstream(program + "text/citylist_aa.txt") << "Hill\n";
	std::ofstream(program + "text/citylist_bb.txt") << "Berg\nSee\n";
	ASSERT_TRUE(translator::load("pak/"));
	translator::set_language("aa");
	auto first_city = [] {
		auto const& list = translator::get_city_name_list();
		return list.empty() ? std::string() : std::string(list[0]);
	};
	ASSERT_EQ(first_city(), "Hill");
	sprachengui_t* const window = new sprachengui_t();
	ASSERT_GE(win_open_at(0, 0, window, WIN_PLAIN, sprachengui_t::MAGIC), 0);
	button_t* const beta = window->get_buttons()[1].button;
	ASSERT_STREQ(beta->get_text(), "Beta");
	koord const at = beta->get_pos() + koord(4, GUI_TITLEBAR_HEIGHT + 4);

	umgebung_t::network_game = true;
	bool const clicked = click(at.x, at.y);
	umgebung_t::network_game = false;
	EXPECT_TRUE(clicked);
	EXPECT_EQ(translator::get_language(), translator::find_language("bb"));
	EXPECT_EQ(first_city(), "Hill");
	EXPECT_EQ(translator::get_city_name_list().get_count(), 1u);
	// A world this copy creates in the game keeps naming from the same lists.
	EXPECT_STREQ(umgebung_t::default_settings.get_name_language_iso(), "aa");

	// Alone, the names follow the language chosen.
	translator::set_language("aa");
	EXPECT_TRUE(click(at.x, at.y));
	EXPECT_EQ(first_city(), "Berg");
	EXPECT_STREQ(umgebung_t::default_settings.get_name_language_iso(), "bb");
}

} // namespace
