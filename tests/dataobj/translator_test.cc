#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../tiny_world.h"
#include "dataobj/loadsave.h"
#include "dataobj/network.h"
#include "dataobj/settings.h"
#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "utils/kolstring.h"
#include "utils/log.h"

namespace {

std::string read_all(std::string const& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

// A program folder and a user folder of the test's own, with language
// files written into them; the log of the test goes to a file.
class translator_test : public testing::Test
{
protected:
	void SetUp() override
	{
		testing::TestInfo const* const info = testing::UnitTest::GetInstance()->current_test_info();
		root = std::string(testing::TempDir()) + "kol_tr_" + info->name() + "_" + std::to_string(getpid()) + "/";
		program = root + "program/";
		home = root + "home/";
		for (std::string const& dir : { root, program, program + "text/", program + "pak/", program + "pak/text/",
		                                home, home + "addons/", home + "addons/pak/", home + "addons/pak/text/" }) {
			mkdir(dir.c_str(), 0755);
		}
		umgebung_t::program_dir.clear();
		umgebung_t::program_dir.append(program.c_str());
		home_text = home;
		umgebung_t::home_dir = home_text.c_str();
		umgebung_t::default_settings.set_with_private_paks(true);

		log_path = root + "test.log";
		kept_log = program_log;
		kept_level = umgebung_t::debug_level;
		umgebung_t::debug_level = 3;
		log = new log_t(log_path.c_str(), true, false, false, nullptr);
		program_log = log;
	}

	void TearDown() override
	{
		program_log = kept_log;
		delete log;
		umgebung_t::debug_level = kept_level;
		translator::reset();
		umgebung_t::program_dir.clear();
		umgebung_t::home_dir = nullptr;
		umgebung_t::network_game = false;
		umgebung_t::language_iso = "en";
		umgebung_t::default_settings = settings_t();
		set_thousand_separator(',');
		set_thousand_separator_exponent(3);
		set_decimal_separator('.');
		set_large_number("M", 1e99);
		std::string const cmd = "rm -rf '" + root + "'";
		EXPECT_EQ(system(cmd.c_str()), 0);
	}

	void write(std::string const& path, std::string const& content)
	{
		std::ofstream out(path, std::ios::binary | std::ios::trunc);
		out << content;
	}

	std::string log_text() { return read_all(log_path); }

	std::string root, program, home, home_text, log_path;
	log_t* log = nullptr;
	log_t* kept_log = nullptr;
	uint8 kept_level = 0;
};

std::string const utf_marker = "\xC2\xA7";

} // namespace

TEST_F(translator_test, markers_of_base_files)
{
	write(program + "text/aa.tab", utf_marker + "Alpha\nkey\ntext a\n");
	write(program + "text/bb.tab", "\xEF\xBB\xBF" + utf_marker + "Beta\n");
	write(program + "text/cc.tab", "\xEF\xBB\xBF" "Gamma\n");
	write(program + "text/dd.tab", "Delta\n");
	ASSERT_TRUE(translator::load("pak/"));
	ASSERT_EQ(translator::get_language_count(), 4);
	translator::lang_info const* const l = translator::get_lang_infos();
	struct { char const* name; char const* iso; bool utf; } const expected[] = {
		{ "Alpha", "aa", true }, { "Beta", "bb", true }, { "Gamma", "cc", true }, { "Delta", "dd", false } };
	for (int i = 0; i < 4; i++) {
		EXPECT_STREQ(l[i].name, expected[i].name) << i;
		EXPECT_STREQ(l[i].iso, expected[i].iso) << i;
		EXPECT_EQ(l[i].utf_encoded, expected[i].utf) << i;
	}
	EXPECT_NE(log_text().find("file is UTF-8 but has no paragraph"), std::string::npos);
	EXPECT_STREQ(translator::translate("key", 0), "text a");
}

// The name is at most 255 characters; the rest of a longer name line must
// not become the first key, which would pair every key with the wrong line.
TEST_F(translator_test, an_overlong_name_line_keeps_the_pairs)
{
	std::string const name(300, 'N');
	write(program + "text/en.tab", name + "\nkey\nvalue\nother\nmore\n");
	write(program + "text/de.tab", std::string(255, 'D') + "\nSchluessel\nWert\n");  // fits with its line end
	ASSERT_TRUE(translator::load("pak/"));
	int const en = translator::find_language("en");
	int const de = translator::find_language("de");
	ASSERT_GE(en, 0);
	ASSERT_GE(de, 0);
	EXPECT_EQ(std::string(translator::get_lang_infos()[en].name), name.substr(0, 255));
	EXPECT_STREQ(translator::translate("key", en), "value");
	EXPECT_STREQ(translator::translate("other", en), "more");
	EXPECT_EQ(std::string(translator::get_lang_infos()[de].name), std::string(255, 'D'));
	EXPECT_STREQ(translator::translate("Schluessel", de), "Wert");
}

// A line of at most 4095 characters is one line, whatever its line end; only
// a longer one goes on as the next line.
TEST_F(translator_test, a_line_that_fills_the_buffer_keeps_its_line_end)
{
	std::string const full(4095, 'a');
	std::string const crlf(4094, 'b');
	write(program + "text/en.tab", "English\nfull\n" + full + "\nnext\nafter full\ncrlf\n" + crlf +
	                                   "\r\nlast\nafter crlf\r\nlong\n" + std::string(4100, 'c') + "\n");
	ASSERT_TRUE(translator::load("pak/"));
	EXPECT_TRUE(translator::translate("full", 0) == full);
	EXPECT_STREQ(translator::translate("next", 0), "after full");
	EXPECT_TRUE(translator::translate("crlf", 0) == crlf);
	EXPECT_STREQ(translator::translate("last", 0), "after crlf");
	EXPECT_TRUE(translator::translate("long", 0) == std::string(4095, 'c'));  // the rest is a key of its own
}

TEST_F(translator_test, pairs_comments_line_breaks_and_lookups)
{
	write(program + "text/en.tab",
	      "English\n"
	      "# a comment where a key is expected\n"
	      "two lines\nZeile\\neins\n"
	      "same\nsame\n"
	      "tabbed\na\tb\x01" "c\n"
	      "%s money\n%s Euro\n"
	      "%s cash\n%d Euro\n"
	      "January\nJanuar\n"
	      "February\nFebruar\r\n");
	ASSERT_TRUE(translator::load("pak/"));
	EXPECT_EQ(translator::get_language(), -1);  // English is used until a choice
	EXPECT_STREQ(translator::translate("two lines"), "Zeile\neins");
	EXPECT_STREQ(translator::translate("tabbed"), "abc");
	char const same[] = "same";
	EXPECT_EQ(translator::translate(same), same);  // its own text: nothing stored
	EXPECT_STREQ(translator::translate("%s money"), "%s Euro");
	char const bills[] = "%s cash";
	EXPECT_EQ(translator::translate(bills), bills);  // a translation with other arguments is dropped
	EXPECT_STREQ(translator::translate(nullptr), "(null)");
	char const empty[] = "";
	EXPECT_EQ(translator::translate(empty), empty);
	char const unknown[] = "no such key";
	EXPECT_EQ(translator::translate(unknown), unknown);
	EXPECT_STREQ(translator::translate("# a comment where a key is expected"), "# a comment where a key is expected");
	EXPECT_STREQ(translator::get_month_name(13), "Februar");
	EXPECT_STREQ(translator::get_month_name(0), "Januar");

	translator::set_language(-1);
	translator::set_language(1);
	EXPECT_EQ(translator::get_language(), -1);
	EXPECT_NE(log_text().find("Out of bounds : -1"), std::string::npos);
	EXPECT_NE(log_text().find("Out of bounds : 1"), std::string::npos);
	translator::set_language("en");
	EXPECT_EQ(translator::get_language(), 0);
	EXPECT_STREQ(umgebung_t::language_iso, "en");
}

TEST_F(translator_test, recoding_between_8_bit_and_utf8)
{
	write(program + "text/de.tab", utf_marker + "Deutsch\n");  // a UTF-8 language
	write(program + "text/fr.tab", "Fran\xE7" "ais\n");          // an 8-bit language
	write(program + "pak/text/de.tab", "K\xE4se\nK\xE4se!\n");   // 8-bit file of the UTF-8 language
	write(program + "pak/text/fr.tab", utf_marker + "K\xC3\xA4se\nfromage \xC3\xA4\n");  // UTF-8 file of the 8-bit one
	ASSERT_TRUE(translator::load("pak/"));
	int const de = translator::find_language("de");
	int const fr = translator::find_language("fr");
	ASSERT_GE(de, 0);
	ASSERT_GE(fr, 0);
	// Keys are always 8-bit; the translation of the UTF-8 language is recoded.
	EXPECT_STREQ(translator::translate("K\xE4se", de), "K\xC3\xA4se!");
	// A UTF-8 file keeps its bytes in the texts, but its key becomes 8-bit.
	EXPECT_STREQ(translator::translate("K\xE4se", fr), "fromage \xC3\xA4");
	EXPECT_STREQ(translator::get_lang_infos()[fr].name, "Fran\xE7" "ais");
}

TEST_F(translator_test, object_data_texts_merge_by_code_prefix)
{
	write(program + "text/pt_BR.tab", "Portugues\nhello\nola\n");
	write(program + "pak/text/pt.tab", "tram\nbonde\nhello\noi\n");
	write(program + "pak/text/xx.tab", "a\nb\n");
	write(home + "addons/pak/text/pt.tab", "tram\nelectrico\n");
	ASSERT_TRUE(translator::load("pak/"));
	EXPECT_STREQ(translator::get_lang_infos()[0].iso, "pt_BR");
	EXPECT_STREQ(translator::get_lang_infos()[0].iso_base, "pt");
	EXPECT_STREQ(translator::translate("hello", 0), "oi");
	EXPECT_STREQ(translator::translate("tram", 0), "electrico");  // add-ons come last
	EXPECT_NE(log_text().find("no pak texts for language 'xx'"), std::string::npos);

	// Without private object data the add-on folder is left alone.
	umgebung_t::default_settings.set_with_private_paks(false);
	ASSERT_TRUE(translator::load("pak/"));
	EXPECT_STREQ(translator::translate("tram", 0), "bonde");
}

// A scenario's texts are read again at every load of its game: a text read
// again is the one kept before, not one more copy for the rest of the run,
// while a text that changed still takes its key.
TEST_F(translator_test, texts_read_again_are_not_kept_twice)
{
	write(program + "text/en.tab", "English\nhello\nhi\n");
	std::string const scenario = root + "scenario/";
	mkdir(scenario.c_str(), 0755);
	write(scenario + "en.tab", "goal\nBuild a line\nhello\nwelcome\n");
	ASSERT_TRUE(translator::load("pak/"));
	translator::load_files_from_folder(scenario.c_str(), "scenario");
	char const* const goal = translator::translate("goal", 0);
	char const* const hello = translator::translate("hello", 0);
	for (int load = 0; load < 3; load++) {
		translator::load_files_from_folder(scenario.c_str(), "scenario");
		EXPECT_EQ(translator::translate("goal", 0), goal) << load;
		EXPECT_EQ(translator::translate("hello", 0), hello) << load;
	}
	write(scenario + "en.tab", "goal\nBuild two lines\nhello\nwelcome\n");
	translator::load_files_from_folder(scenario.c_str(), "scenario");
	EXPECT_STREQ(translator::translate("goal", 0), "Build two lines");
	EXPECT_STREQ(goal, "Build a line") << "a replaced text stays valid";
	EXPECT_EQ(translator::translate("hello", 0), hello);
}

// Two variants of one language (Simplified and Traditional Chinese): each is
// found, chosen and given its object-data texts by its own code, whichever
// of them the folder lists first; a bare code takes one of them.
TEST_F(translator_test, variants_of_a_language_are_found_by_their_own_code)
{
	write(program + "text/zh_CN.tab", "Simplified\nhello\nhello CN\n");
	write(program + "text/zh_TW.tab", "Traditional\nhello\nhello TW\n");
	write(program + "pak/text/zh_CN.tab", "tram\ntram CN\n");
	write(program + "pak/text/zh_TW.tab", "tram\ntram TW\n");
	ASSERT_TRUE(translator::load("pak/"));
	for (char const* const code : { "zh_CN", "zh_TW" }) {
		SCOPED_TRACE(code);
		std::string const variant = std::string(code).substr(3);
		int const lang = translator::find_language(code);
		ASSERT_GE(lang, 0);
		EXPECT_STREQ(translator::get_lang_infos()[lang].iso, code);
		EXPECT_EQ(translator::translate("tram", lang), "tram " + variant);
		translator::set_language(code);
		EXPECT_STREQ(translator::get_current_lang_info()->iso, code);
		EXPECT_EQ(translator::translate("hello"), "hello " + variant);
	}
	EXPECT_STREQ(translator::get_lang_infos()[translator::find_language("zh")].iso_base, "zh");
}

TEST_F(translator_test, at_most_40_languages)
{
	for (int i = 0; i < 41; i++) {
		char name[16];
		snprintf(name, sizeof(name), "l%02d", i);
		write(program + "text/" + name + ".tab", std::string("Language ") + name + "\n");
	}
	ASSERT_TRUE(translator::load("pak/"));
	EXPECT_EQ(translator::get_language_count(), 40);
	std::string const text = log_text();
	EXPECT_NE(text.find("some languages were not loaded, limit reached"), std::string::npos);
	EXPECT_NE(text.find(" " + program + "text/l40.tab not loaded"), std::string::npos);
}

TEST_F(translator_test, no_language_at_all)
{
	EXPECT_FALSE(translator::load("pak/"));
	char const key[] = "anything";
	EXPECT_EQ(translator::translate(key), key);
}

TEST_F(translator_test, compatibility_names)
{
	write(program + "text/en.tab", "English\n");
	write(program + "pak/compat.tab", "OldRoad\nNewRoad\nOldRail\nNewRail\n");
	write(home + "addons/pak/compat.tab", "OldRail\nAddonRail\n");
	ASSERT_TRUE(translator::load("pak/"));
	EXPECT_STREQ(translator::get_compat_name("OldRoad"), "NewRoad");
	EXPECT_STREQ(translator::get_compat_name("OldRail"), "AddonRail");
	char const name[] = "Unchanged";
	EXPECT_EQ(translator::get_compat_name(name), name);
	EXPECT_NE(log_text().find("pakset compatibilty texts loaded."), std::string::npos);
	EXPECT_NE(log_text().find("pakset addon compatibility texts loaded."), std::string::npos);
}

TEST_F(translator_test, name_lists_from_four_places_in_order)
{
	write(program + "text/en.tab", "English\n");
	std::string const places[] = {
		home + "addons/pak/text/", home, program + "pak/text/", program + "text/" };
	ASSERT_TRUE(translator::load("pak/"));
	// From the last place to the first: each new list wins over the ones after it.
	for (int p = 3; p >= 0; p--) {
		SCOPED_TRACE(places[p]);
		write(places[p] + "citylist_en.txt", "# cities\nTown" + std::to_string(p) + "  \n\nVillage\n");
		translator::set_language(0);
		ASSERT_EQ(translator::get_city_name_list().get_count(), 2u);
		EXPECT_STREQ(translator::get_city_name_list()[0], ("Town" + std::to_string(p)).c_str());
	}
	write(program + "text/streetlist_en.txt", "Main Street\n");
	translator::set_language(0);
	ASSERT_EQ(translator::get_street_name_list().get_count(), 1u);
	EXPECT_STREQ(translator::get_street_name_list()[0], "Main Street");

	std::string const text = log_text();
	size_t const first = text.find("try to read city name list from '" + places[0] + "streetlist_en.txt'");
	size_t const last = text.find("try to read city name list from '" + places[3] + "streetlist_en.txt'");
	ASSERT_NE(first, std::string::npos);
	ASSERT_NE(last, std::string::npos);
	EXPECT_LT(first, last);
}

// One name a line: the rest of a line longer than 255 characters is no name.
TEST_F(translator_test, a_name_list_line_longer_than_its_buffer_is_one_name)
{
	write(program + "text/en.tab", "English\n");
	write(program + "text/citylist_en.txt", std::string(300, 'L') + "\n" + std::string(255, 'F') + "\nShort\n");
	ASSERT_TRUE(translator::load("pak/"));
	translator::set_language(0);
	auto const& list = translator::get_city_name_list();
	ASSERT_EQ(list.get_count(), 3u);
	EXPECT_EQ(std::string(list[0]), std::string(255, 'L'));
	EXPECT_EQ(std::string(list[1]), std::string(255, 'F'));
	EXPECT_STREQ(list[2], "Short");
}

TEST_F(translator_test, syllable_names_without_a_list)
{
	write(program + "text/en.tab", "English\n%0_CITY_SYLL\nBerg\n%1_CITY_SYLL\nSee\n&A_CITY_SYLL\nhausen\n");
	ASSERT_TRUE(translator::load("pak/"));
	translator::set_language(0);
	auto const& names = translator::get_city_name_list();
	ASSERT_EQ(names.get_count(), 2u);
	EXPECT_STREQ(names[0], "Berghausen");
	EXPECT_STREQ(names[1], "Seehausen");
	EXPECT_TRUE(translator::get_street_name_list().empty());
	EXPECT_NE(log_text().find("reading failed, creating random names."), std::string::npos);
}

// Each of the 36 first-syllable keys is read as a format by the check
// ("%S..." as a wide text, "%N..." as %n, "%A..." as a float); a syllable
// has no parameters and is kept for every one of them.
TEST_F(translator_test, syllable_names_for_every_first_syllable_key)
{
	std::string const chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
	std::string file = "English\n&A_CITY_SYLL\nx\n";
	for (char const c : chars) {
		file += std::string("%") + c + "_CITY_SYLL\n" + c + "\n";
	}
	write(program + "text/en.tab", file);
	ASSERT_TRUE(translator::load("pak/"));
	translator::set_language(0);
	std::string names;
	for (char const* const name : translator::get_city_name_list()) {
		names += std::string(name) + " ";
	}
	EXPECT_EQ(names, "0x 1x 2x 3x 4x 5x 6x 7x 8x 9x Ax Bx Cx Dx Ex Fx Gx Hx Ix Jx Kx Lx Mx Nx Ox Px Qx Rx Sx Tx Ux Vx Wx Xx Yx Zx ");
}

TEST_F(translator_test, names_language_follows_the_world_in_network_games)
{
	write(program + "text/de.tab", "Deutsch\n");
	write(program + "text/en.tab", "English\n");
	ASSERT_TRUE(translator::load("pak/"));
	translator::set_language("en");
	int const en = translator::get_language();
	int const de = translator::find_language("de");
	settings_t s;
	s.set_name_language_iso("de");
	EXPECT_EQ(s.get_names_language(), en);  // outside a network game: the screen language
	umgebung_t::network_game = true;
	EXPECT_EQ(s.get_names_language(), de);
	s.set_name_language_iso("ja");  // not installed
	EXPECT_EQ(s.get_names_language(), en);
}

// Every copy of a network game names new cities from the game's names
// language, whatever language its own screen shows.
TEST_F(translator_test, a_network_game_loads_the_city_names_of_its_names_language)
{
	write(program + "text/de.tab", "Deutsch\n");
	write(program + "text/en.tab", "English\n");
	write(program + "text/citylist_de.txt", "Berg\n");
	write(program + "text/citylist_en.txt", "Hill\n");
	ASSERT_TRUE(translator::load("pak/"));
	translator::set_language("en");
	// A client loads the game the server sent under this name.
	char const* const client_file = "client0-network.sve";
	char cwd[4096];
	ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
	ASSERT_EQ(chdir(root.c_str()), 0);
	{
		settings_t s = tiny_world_t::make_settings(8, 8);
		s.set_name_language_iso("de");
		tiny_world_t w(s);
		ASSERT_TRUE(w->speichern(client_file, loadsave_t::binary, "0.112.4", true));
	}
	auto names = [] {
		std::vector<std::string> v;
		for (char const* n : translator::get_city_name_list()) {
			v.push_back(n);
		}
		return v;
	};
	ASSERT_EQ(names(), std::vector<std::string>{ "Hill" });
	{
		tiny_world_t w;
		umgebung_t::network_game = true;
		EXPECT_TRUE(w->laden(client_file));
		EXPECT_EQ(names(), std::vector<std::string>{ "Berg" });
		umgebung_t::network_game = false;
		translator::set_language("en");
		EXPECT_TRUE(w->laden(client_file));
		EXPECT_EQ(names(), std::vector<std::string>{ "Hill" }) << "outside a network game: the screen language's";
	}
	EXPECT_EQ(chdir(cwd), 0);
}

// A server names a game it loads in its own language, and takes that
// language's lists with it; a reload for a synchronisation keeps the game's,
// whatever language the server's screen shows by then: every copy reloads
// with the names it already has.
TEST_F(translator_test, a_server_keeps_the_names_language_of_its_game_at_a_reload)
{
	write(program + "text/de.tab", "Deutsch\n");
	write(program + "text/en.tab", "English\n");
	write(program + "text/citylist_de.txt", "Berg\n");
	write(program + "text/citylist_en.txt", "Hill\n");
	ASSERT_TRUE(translator::load("pak/"));
	translator::set_language("en");
	char cwd[4096];
	ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
	ASSERT_EQ(chdir(root.c_str()), 0);
	char const* const game = "server23456-network.sve";
	{
		settings_t s = tiny_world_t::make_settings(8, 8);
		s.set_name_language_iso("en");
		tiny_world_t w(s);
		w.add_players();
		ASSERT_TRUE(w->speichern(game, loadsave_t::binary, "0.112.4", true));
	}
	auto first_name = [] {
		auto const& list = translator::get_city_name_list();
		return list.empty() ? std::string() : std::string(list[0]);
	};
	{
		tiny_world_t w;
		network_server_port = 23456;  // a server, without a socket
		umgebung_t::network_game = true;
		translator::set_language("de");  // the host reads German now
		umgebung_t::reload_for_sync = true;
		EXPECT_TRUE(w->laden(game));
		umgebung_t::reload_for_sync = false;
		EXPECT_STREQ(w->get_settings().get_name_language_iso(), "en");
		EXPECT_EQ(first_name(), "Hill");
		// Loaded afresh, the game takes the server's language, lists and all.
		EXPECT_TRUE(w->laden(game));
		EXPECT_STREQ(w->get_settings().get_name_language_iso(), "de");
		EXPECT_EQ(first_name(), "Berg");
		network_server_port = 0;
		umgebung_t::network_game = false;
	}
	EXPECT_EQ(chdir(cwd), 0);
}

TEST_F(translator_test, number_format_from_the_language)
{
	write(program + "text/de.tab", "Deutsch\nSEP_THOUSAND\n.\nSEP_FRACTION\n,\nLARGE_NUMBER_STRING\nMio\nLARGE_NUMBER_VALUE\n1000000\n");
	write(program + "text/en.tab", "English\n");
	// Empty separators are none given: a separator of no character would end the number's text.
	write(program + "text/fr.tab", "Francais\nLARGE_NUMBER_STRING\nM\nLARGE_NUMBER_VALUE\n0\nSEP_THOUSAND\n\nSEP_FRACTION\n\n");
	write(program + "text/ru.tab", utf_marker + "Russkij\nSEP_THOUSAND\n\xC2\xA0\nSEP_FRACTION\n,\n");
	write(program + "text/ro.tab", "Romana\nSEP_THOUSAND\n\xA0\nSEP_FRACTION\n,\n");
	write(program + "text/es.tab", "Espanol\nLARGE_NUMBER_STRING\nM\nLARGE_NUMBER_VALUE\n-1000000\n");
	ASSERT_TRUE(translator::load("pak/"));
	translator::set_language("de");
	translator::apply_number_format();
	char out[64];
	number_to_string(out, 1234567.5, 1);
	EXPECT_STREQ(out, "1.234.567,5");
	EXPECT_STREQ(get_large_number_string(), "Mio");
	translator::set_language("en");
	translator::apply_number_format();
	number_to_string(out, 1234567.5, 1);
	EXPECT_STREQ(out, "1,234,567.5");
	EXPECT_STREQ(get_large_number_string(), "");  // no unit: amounts are never shortened

	// A unit of value 0 shortens nothing either (and never divides by it).
	translator::set_language("fr");
	translator::apply_number_format();
	money_to_string(out, sizeof(out), 5000000.0, false);
	EXPECT_STREQ(out, "5,000,000$");
	EXPECT_STREQ(get_large_number_string(), "");
	number_to_string(out, 1234.5, 1);
	EXPECT_STREQ(out, "1,234.5");
	// Nor does a unit of negative value: every amount would show divided by it.
	translator::set_language("es");
	translator::apply_number_format();
	money_to_string(out, sizeof(out), 5000.0, true);
	EXPECT_STREQ(out, "5,000.00$");
	money_to_string(out, sizeof(out), -5e12, false);
	EXPECT_STREQ(out, "-5,000,000,000,000$");

	// A UTF-8 language's separator of several bytes (here a no-break space)
	// cannot stand in one byte: its lead byte alone would show as a letter.
	translator::set_language("ru");
	translator::apply_number_format();
	number_to_string(out, 1234567.5, 1);
	EXPECT_STREQ(out, "1 234 567,5");
	translator::set_language("ro");  // an 8-bit language: the byte is the character
	translator::apply_number_format();
	number_to_string(out, 1234567.5, 1);
	EXPECT_STREQ(out, "1\xA0" "234\xA0" "567,5");

	// Loading again frees the texts: the unit must not point into them.
	translator::set_language("de");
	translator::apply_number_format();
	ASSERT_TRUE(translator::load("pak/"));
	EXPECT_STREQ(get_large_number_string(), "M");
}

TEST_F(translator_test, shipped_english_texts)
{
	umgebung_t::program_dir.clear();
	umgebung_t::program_dir.append(KOL_TEST_DATA_DIR "/");
	ASSERT_TRUE(translator::load("no-such-pak/"));
	translator::set_language("en");
	ASSERT_GE(translator::get_language(), 0);
	EXPECT_STREQ(translator::get_current_lang_info()->name, "English");
	EXPECT_STREQ(translator::get_month_name(9), "October");
	// The status bar's seasons (summer, autumn, winter, spring).
	struct { char const* key; char const* text; } const seasons[] = {
		{ "q2", "Summer" }, { "q3", "Autumn" }, { "q4", "Winter" }, { "q1", "Spring" } };
	for (auto const& s : seasons) {
		EXPECT_STREQ(translator::translate(s.key), s.text);
	}
	translator::apply_number_format();
	char out[32];
	number_to_string(out, 1234.5, 1);
	EXPECT_STREQ(out, "1,234.5");
	EXPECT_EQ(translator::get_city_name_list().get_count(), 100u);
}

// Keys the windows pass through the translator that are codes or German
// words must not show as themselves in English: the first bus line's, the
// list windows', their filters', the depots' tabs, the other windows' and
// the news'.
TEST_F(translator_test, shipped_english_texts_of_the_windows)
{
	umgebung_t::program_dir.clear();
	umgebung_t::program_dir.append(KOL_TEST_DATA_DIR "/");
	ASSERT_TRUE(translator::load("no-such-pak/"));
	translator::set_language("en");
	struct { char const* window; std::vector<char const*> keys; } const windows[] = {
		{ "first bus line", { "hl_txt_sort", "hl_btn_sort_asc", "hl_btn_sort_desc", "Construction_Btn", "Bus_tab",
		                      "TrolleyBus_tab", "LKW_tab", "Anhaenger_tab", "verkaufen", "anhaengen",
		                      "voranstellen", "Copy Convoi", "Strassendepot", "Bahndepot", "Meldung" } },
		{ "stop list", { "hl_title", "hl_txt_filter", "hl_btn_filter_enable", "hl_btn_filter_disable",
		                 "hl_btn_filter_settings", "hl_btn_sort_name", "hl_btn_sort_type", "hl_btn_sort_waiting" } },
		{ "stop filter", { "hlf_title", "hlf_btn_alle", "hlf_btn_keine", "hlf_btn_invers", "hlf_chk_name_filter",
		                   "hlf_chk_type_filter", "hlf_chk_spezial_filter", "hlf_chk_waren_annahme",
		                   "hlf_chk_waren_abgabe", "hlf_chk_frachthof", "hlf_chk_bahnhof", "hlf_chk_bushalt",
		                   "hlf_chk_tramstop", "hlf_chk_anleger", "hlf_chk_airport", "hlf_chk_monorailstop",
		                   "hlf_chk_maglevstop", "hlf_chk_narrowgaugestop", "hlf_chk_overflow", "hlf_chk_keine_verb" } },
		{ "convoy list", { "cl_title", "cl_txt_sort", "cl_btn_sort_asc", "cl_btn_sort_desc", "cl_btn_sort_name",
		                   "cl_btn_sort_income", "cl_btn_sort_type", "cl_btn_sort_id", "cl_btn_filter_enable",
		                   "cl_btn_filter_disable", "cl_btn_filter_settings" } },
		{ "convoy filter", { "clf_title", "clf_btn_alle", "clf_btn_keine", "clf_btn_invers", "clf_chk_name_filter",
		                     "clf_chk_waren", "clf_chk_type_filter", "clf_chk_cars", "clf_chk_trains", "clf_chk_ships",
		                     "clf_chk_aircrafts", "clf_chk_monorail", "clf_chk_maglev", "clf_chk_narrowgauge",
		                     "clf_chk_trams", "clf_chk_spezial_filter", "clf_chk_noroute", "clf_chk_stucked",
		                     "clf_chk_noincome", "clf_chk_indepot", "clf_chk_noschedule", "clf_chk_noline",
		                     "clf_chk_obsolete" } },
		{ "other lists", { "Gewinn", "fl_title", "Fabrikname", "Produktion", "tl_title", "Verkehrsteilnehmer",
		                   "ratio_pax", "Passagiere", "sended", "Post", "curlist_title", "Passagierrate", "gl_title",
		                   "gl_btn_unsort", "gl_btn_sort_name", "gl_btn_sort_revenue", "gl_btn_sort_bonus",
		                   "gl_btn_sort_catg", "labellist_title", "koord", "Spielerliste" } },
		{ "depots", { "Electrics_tab", "Pas_tab", "Lokomotive_tab", "Waggon_tab", "Ferry_tab", "Schiff_tab",
		              "Schleppkahn_tab", "Flug_tab", "aircraft_tab", "Schiffdepot", "Tramdepot", "Monoraildepot",
		              "Maglevdepot", "Narrowgaugedepot", "Fahrzeuge:", "%d Einzelfahrzeuge im Depot",
		              "1 Einzelfahrzeug im Depot", "Keine Einzelfahrzeuge im Depot", "keine Fahrzeuge", "Restwert:",
		              "fuel_cell", "hydrogene" } },
		{ "stop and convoy windows", { "Hier warten/lagern:", "Menge", "Zielort", "via Menge", "Angenommene Waren",
		                               "Direkt erreichbare Haltestellen", "Fabrikanschluss", "keine", "Fahrtziel",
		                               "Gewicht", "Leistung: %d kW", "Verkauf", "Wegpunkt" } },
		{ "map, mailbox, options", { "Fracht", "PaxDest", "CityLimit", "Optionen", "MessageOptionsText", "Chat_msg",
		                             "Company_msg", "Game_msg", "Problems_msg", "Scenario_msg", "Station_msg",
		                             "Town_msg", "Warnings_msg", "Helligk.", "Spieler(mz)", "Sprache", "Laden",
		                             "Erzeuge neue Karte.\n", "COLOR_CHOOSE\n", "Ding" } },
		{ "display, station building", { "1LIGHT_CHOOSE", "3LIGHT_CHOOSE", "4LIGHT_CHOOSE", "5LIGHT_CHOOSE",
		                                 "6LIGHT_CHOOSE", "6WORLD_CHOOSE", "8WORLD_CHOOSE", "nord", "ost", "sued" } },
		{ "information windows", { "Eigenbesitz\n", "Kein Besitzer\n", "Boden", "Gebaeude", "Baustelle", "Wert",
		                           "Durchsatz", "Abnehmer", "Leistung", "leer", "Zeiger" } },
		{ "settings switches", { "allow_buying_obsolete_vehicles", "drive_left", "first_beginner", "ground_info",
		                         "numbered_stations", "seperate_halt_capacities", "stop_pedestrians",
		                         "window_frame_active" } },
		{ "tools and map objects", { "Abfrage", "Abriss", "LANDTOOLS", "ROADTOOLS", "RAILTOOLS", "SHIPTOOLS",
		                             "AIRTOOLS", "Baum", "Brueckenboden", "Leitung", "Denkmal", "Sehenswuerdigkeit",
		                             "mediterran", "Arbeiter aus:", "Kol:", "H", "BF" } },
		{ "way information", { "\nelektrified", "\nnot elektrified", "convoi passed last\nmonth %i\n",
		                       "\nRibi (unmasked)", "\nRibi (masked)" } },
		{ "companies", { "player -1", "player 0", "player 1", "player 14" } },
		{ "misspelt", { "%d convois", "Vehicle %s is stucked!", "To heavy traffic\nresults in traffic jam.\n",
		                "Show the owenership of infrastructure", "Highlite factories", "Configure AI setttings",
		                "Built artifical slopes", "Bonusspeed: %i km/h", "build HQ",
		                "Travellers now\nuse %s's\nbusses between\n%s \nand %s.\n",
		                "way %s cannot longer used:\n" } },
		{ "news", { "Spielstand wurde\ngespeichert!\n", "Spielstand wurde\ngeladen!\n",
		            "Kann Spielstand\nnicht speichern.\n", "Kann Spielstand\nnicht laden.\n", "WRONGSAVE",
		            "Bankrott:\n\nDu bist bankrott.\n", "Screenshot\ngespeichert.\n", "Kann Screenshot\nnicht speichern.\n" } },
	};
	for (auto const& w : windows) {
		for (char const* key : w.keys) {
			char const* const text = translator::translate(key);
			EXPECT_STRNE(text, key) << w.window;
			EXPECT_STRNE(text, "") << w.window << ": " << key;
		}
	}
	// Texts printed right against the next bring their own blank.
	EXPECT_STREQ(translator::translate("Fahrtziel"), "Destination: ");
	EXPECT_STREQ(translator::translate("via %s\n"), " via %s\n");
}

TEST_F(translator_test, pipes_among_the_language_files_are_refused_without_waiting)
{
	write(program + "text/en.tab", "English\nkey\nvalue\n");
	// Each would wait for a writer for ever if opened.
	for (std::string const& pipe : { program + "text/de.tab", program + "pak/text/en.tab", program + "pak/compat.tab",
	                                  home + "addons/pak/compat.tab", program + "text/citylist_en.txt" }) {
		ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0) << pipe;
	}
	ASSERT_TRUE(translator::load("pak/"));
	translator::set_language("en");
	EXPECT_EQ(translator::get_language_count(), 1);
	EXPECT_STREQ(translator::translate("key"), "value");
	EXPECT_NE(log_text().find("'" + program + "text/de.tab' is not a plain file"), std::string::npos);
}

TEST_F(translator_test, damaged_files_load_without_harm)
{
	// Random bytes, long lines, lone backslashes and cut UTF-8 sequences.
	std::string garbage = utf_marker + "Junk\n";
	uint32 seed = 12345;
	for (int i = 0; i < 20000; i++) {
		seed = seed * 1103515245u + 12345u;
		garbage += (char)(seed >> 16);
	}
	garbage += std::string(5000, 'x') + "\n" + std::string(5000, 'y') + "\\";
	write(program + "text/en.tab", garbage);
	write(program + "text/de.tab", "Deutsch\nkey\\\n\xC3\n\xE4\xC3\n\xEF\xBB\n");
	write(program + "pak/text/en.tab", garbage.substr(2));
	write(program + "pak/text/de.tab", utf_marker + "\xC3\n\xE2\x82\n");
	write(program + "text/citylist_en.txt", garbage);
	ASSERT_TRUE(translator::load("pak/"));
	translator::set_language("en");
	translator::set_language("de");
	EXPECT_EQ(translator::get_language_count(), 2);
	EXPECT_STREQ(translator::translate("plain key"), "plain key");
}

TEST_F(translator_test, a_format_translation_with_other_conversions_is_refused_at_load)
{
	write(program + "text/en.tab", "English\n%d trains\n%s Zuege\n%d cars\n%d Autos\n");
	write(program + "pak/text/en.tab", "%d ships\n%s Schiffe\n");
	ASSERT_TRUE(translator::load("pak/"));
	translator::set_language("en");
	// The key itself is used, which its callers format safely.
	char const trains[] = "%d trains";
	EXPECT_EQ(translator::translate(trains), trains);
	char const ships[] = "%d ships";
	EXPECT_EQ(translator::translate(ships), ships);
	EXPECT_STREQ(translator::translate("%d cars"), "%d Autos");
	std::string const log = log_text();
	EXPECT_NE(log.find("Parameter 1 in translation string '%s Zuege' of '%d trains' has to be of type"),
	          std::string::npos) << log;
	EXPECT_NE(log.find("'%s Schiffe' of '%d ships'"), std::string::npos) << log;
}
