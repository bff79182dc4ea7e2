// Long campaigns of damaged savegames of a world where both kinds of
// computer player have built and run for months: towns, factories, lines,
// convoys underway and the players mid-plan. They are disabled by default
// (each seed loads a whole world); run them with
//   kolvarion_tests --gtest_also_run_disabled_tests --gtest_filter='ai_damaged_save.*'
// and KOL_MUTATION_SEED / KOL_MUTATION_COUNT; KOL_MUTATION_GENTLE=1 changes
// values only (most such files pass the framing checks), KOL_CUT_STRIDE and
// KOL_CUT_TAIL place the cuts, KOL_CAMPAIGN_SIDE and KOL_CAMPAIGN_MONTHS make
// the world, KOL_CAMPAIGN_VERBOSE=1 shows each seed and the load's errors.
// A seed that finds a fault goes to the front of a seed list of the default
// run, or a small test of its own shows the fault.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "dataobj/loadsave.h"
#include "kolconvoi.h"
#include "kolfab.h"
#include "koltools.h"
#include "dataobj/tabfile.h"
#include "dataobj/umgebung.h"
#include "kolhalt.h"
#include "utils/log.h"
#include "kolworld.h"
#include "ai_world_fixture.h"
#include "../byte_mutator.h"
#include "../loadsave_test_util.h"
#include "../recording_news.h"
#include "../tiny_world.h"

using loadsave_test::decompressed;
using loadsave_test::read_file;
using loadsave_test::temp_path;
using loadsave_test::write_file;

namespace {

struct damaged_world_t : ai_demo_world_t
{
	struct form_t
	{
		loadsave_t::mode_t mode;
		std::string bytes;  // as they lie on the disk
		size_t keep;        // the header, left whole
		std::string version;
	};

	damaged_world_t()
	{
		sint16 const side = (sint16)byte_mutator_t::from_env_or("KOL_CAMPAIGN_SIDE", 64);
		settings_t s = tiny_world_t::make_settings(side, side);
		s.set_karte_nummer(7);
		s.set_grundwasser(-2);
		s.set_anzahl_staedte(3);
		s.set_mittlere_einwohnerzahl(500);
		s.set_factory_count(6);
		s.set_tourist_attractions(2);
		generate(s);
		make_player(3, 2);
		make_player(4, 3);
		step_months(months());
		run_until([] { return false; }, 37);  // vehicles mid-square
		// A loaded world, whose saves are the files it loads.
		std::string const first = temp_path("first.sve");
		EXPECT_TRUE(welt()->speichern(first.c_str(), loadsave_t::binary, "0.112.4", true));
		EXPECT_TRUE(welt()->laden(first.c_str()));
		std::remove(first.c_str());
		if (getenv("KOL_CAMPAIGN_VERBOSE")) {
			printf("world: month %d, %u convoys, %u factories, %u cities\n", (int)welt()->get_current_month(),
			       welt()->convoys().get_count(), welt()->get_fab_list().get_count(), welt()->get_staedte().get_count());
		}
	}

	static int months() { return (int)byte_mutator_t::from_env_or("KOL_CAMPAIGN_MONTHS", 8); }

	// tail: only the last fifth, past the squares, is damaged.
	form_t form(loadsave_t::mode_t mode, char const* version, bool tail = false) const
	{
		std::string const whole = temp_path("whole.sve");
		set_random_seed(4711, 0xFFFFFFFFu);
		EXPECT_TRUE(welt()->speichern(whole.c_str(), mode, version, true));
		std::string const bytes = read_file(whole);
		std::remove(whole.c_str());
		size_t keep = 0;
		if (!(mode & (loadsave_t::zipped | loadsave_t::bzip2))) {
			keep = bytes.find('\n') + 1;
			if (mode & loadsave_t::xml) {
				keep = bytes.find('\n', keep) + 1;
			}
			if (tail) {
				keep = bytes.size() - bytes.size() / 5;
			}
		}
		return { mode, bytes, keep, version };
	}

	// Loads the file: refused with a valid world, or a whole world that runs,
	// saves and loads, and saves alike once loaded again. No huge block.
	void load_and_check(std::string const& path, loadsave_t::mode_t mode)
	{
		std::string const again = temp_path("again.sve");
		mutation_watch_t::take_largest();
		auto const start = std::chrono::steady_clock::now();
		if (getenv("KOL_CAMPAIGN_VERBOSE")) {
			program_log->set_error_echo(stdout);
		}
		bool const loaded = welt()->laden(path.c_str());
		program_log->set_error_echo(nullptr);
		if (getenv("KOL_CAMPAIGN_VERBOSE")) {
			printf("%s\n", loaded ? "loaded" : "refused");
		}
		if (loaded) {
			welt()->set_paused(false);
			run_until([] { return false; }, 8);
			ASSERT_TRUE(welt()->speichern(again.c_str(), mode, "0.112.4", true));
			ASSERT_TRUE(welt()->laden(again.c_str()));
			ASSERT_TRUE(welt()->speichern(path.c_str(), mode, "0.112.4", true));
			ASSERT_TRUE(welt()->laden(path.c_str()));
			ASSERT_TRUE(welt()->speichern(again.c_str(), mode, "0.112.4", true));
			EXPECT_TRUE(decompressed(again, mode) == decompressed(path, mode)) << "a loaded world saves otherwise";
		}
		else {
			ASSERT_GT(welt()->get_size().x, 0);
			ASSERT_NE(welt()->lookup_kartenboden(koord(0, 0)), nullptr);
			EXPECT_NE(welt()->get_spieler(0), nullptr);
			EXPECT_NE(welt()->get_spieler(1), nullptr);
		}
		double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		EXPECT_LT(seconds, 60.0) << "a load that takes so long hangs";
		EXPECT_LT(mutation_watch_t::take_largest(), size_t(64) << 20);
		std::remove(again.c_str());
	}
};

} // namespace


TEST(ai_damaged_save, DISABLED_a_world_with_computer_players_damaged_by_seed_is_refused_or_loads_whole)
{
	damaged_world_t w;
	std::vector<damaged_world_t::form_t> const forms = {
		w.form(loadsave_t::binary, "0.112.4"), w.form(loadsave_t::binary, "0.112.4"), w.form(loadsave_t::xml, "0.112.4"),
		w.form(loadsave_t::zipped, "0.112.4"), w.form(loadsave_t::bzip2, "0.112.4"), w.form(loadsave_t::binary, "0.110.0"),
		w.form(loadsave_t::binary, "0.102.2"), w.form(loadsave_t::binary, "0.99.17"),
		w.form(loadsave_t::binary, "0.112.4", true), w.form(loadsave_t::binary, "0.112.4", true),
		w.form(loadsave_t::xml, "0.112.4", true), w.form(loadsave_t::binary, "0.102.2", true),
		w.form(loadsave_t::binary, "0.111.0", true), w.form(loadsave_t::binary, "0.101.0", true),
		w.form(loadsave_t::binary, "0.99.13", true), w.form(loadsave_t::xml_zipped, "0.112.4"),
	};
	bool const gentle = byte_mutator_t::from_env_or("KOL_MUTATION_GENTLE", 0) != 0;
	std::string const path = temp_path("mutated.sve");
	for (damaged_world_t::form_t const& form : forms) {
		// Undamaged, each form loads.
		write_file(path, form.bytes);
		program_log->set_error_echo(getenv("KOL_CAMPAIGN_VERBOSE") ? stdout : nullptr);
		ASSERT_TRUE(w.welt()->laden(path.c_str())) << form.mode << " " << form.version;
	}
	recording_news_t news;
	mutation_watch_t watch;
	for (uint32_t const seed : byte_mutator_t::seeds({}, 20)) {
		damaged_world_t::form_t const& form = forms[seed % forms.size()];
		std::string const what = "computer players' savegame seed " + std::to_string(seed);
		SCOPED_TRACE(what);
		watch.at(what);
		if (getenv("KOL_CAMPAIGN_VERBOSE")) {
			printf("\n%s\n", what.c_str());
			fflush(stdout);
		}
		byte_mutator_t mutator(seed);
		write_file(path, gentle ? mutator.mutate_values(form.bytes, form.keep) : mutator.mutate(form.bytes, form.keep));
		w.load_and_check(path, form.mode);
	}
	std::remove(path.c_str());
}


// The plain save cut after every KOL_CUT_STRIDE-th byte (default 997), and
// after each of its last KOL_CUT_TAIL bytes (default 0), where the records
// after the squares lie.
TEST(ai_damaged_save, DISABLED_a_world_with_computer_players_cut_short_is_refused_or_loads_whole)
{
	damaged_world_t w;
	damaged_world_t::form_t const form = w.form(loadsave_t::binary, "0.112.4");
	size_t const stride = byte_mutator_t::from_env_or("KOL_CUT_STRIDE", 997);
	size_t const tail = byte_mutator_t::from_env_or("KOL_CUT_TAIL", 0);
	std::vector<size_t> cuts;
	for (size_t at = form.keep; at < form.bytes.size(); at += stride) {
		cuts.push_back(at);
	}
	for (size_t at = form.bytes.size() - std::min(tail, form.bytes.size() - form.keep); at < form.bytes.size(); at++) {
		cuts.push_back(at);
	}
	std::string const path = temp_path("cut.sve");
	recording_news_t news;
	mutation_watch_t watch;
	for (size_t const at : cuts) {
		std::string const what = "computer players' savegame cut at " + std::to_string(at);
		SCOPED_TRACE(what);
		watch.at(what);
		write_file(path, form.bytes.substr(0, at));
		w.load_and_check(path, form.mode);
	}
	std::remove(path.c_str());
}


namespace {

// The shipped configuration without its comments, one key a line.
std::vector<std::string> shipped_config_lines()
{
	std::vector<std::string> lines;
	std::string const text = read_file(std::string(KOL_TEST_DATA_DIR) + "/config/dizedudo.duv");
	size_t at = 0;
	while (at < text.size()) {
		size_t const end = std::min(text.find('\n', at), text.size());
		std::string const line = text.substr(at, end - at);
		if (!line.empty() && line[0] != '#' && line.find('=') != std::string::npos) {
			lines.push_back(line);
		}
		at = end + 1;
	}
	return lines;
}

// Some keys of the shipped file given values at the ends of their types.
std::string damaged_config(std::vector<std::string> lines, uint32_t seed)
{
	std::mt19937 rng(seed);
	static char const* const values[] = { "-1", "0", "1", "255", "256", "-129", "32767", "32768", "65535",
		                                   "65536", "2147483647", "-2147483648", "4294967296", "99999999999" };
	int const changes = 1 + (int)(rng() % 6);
	for (int i = 0; i < changes; i++) {
		std::string& line = lines[rng() % lines.size()];
		line = line.substr(0, line.find('=') + 1) + values[rng() % (sizeof values / sizeof *values)];
	}
	std::string text;
	for (std::string const& line : lines) {
		text += line + "\n";
	}
	return text;
}

} // namespace


// The configuration with values at the ends of their types: what it takes
// saves in a game that loads, and a new world of those settings is made,
// runs, saves and loads.
TEST(ai_damaged_save, DISABLED_a_configuration_damaged_by_seed_gives_settings_a_game_can_load)
{
	ai_demo_world_t w;
	std::vector<std::string> const lines = shipped_config_lines();
	ASSERT_FALSE(lines.empty());
	settings_t const base = umgebung_t::default_settings;
	std::string const conf = temp_path("dizedudo.duv");
	std::string const path = temp_path("config_world.sve");
	recording_news_t news;
	mutation_watch_t watch;
	for (uint32_t const seed : byte_mutator_t::seeds({}, 10)) {
		std::string const what = "configuration seed " + std::to_string(seed);
		SCOPED_TRACE(what);
		watch.at(what);
		umgebung_t::init();
		umgebung_t::tile_height = 16;
		std::string const text = damaged_config(lines, seed);
		write_file(conf, text);
		settings_t s = base;
		tabfile_t file;
		ASSERT_TRUE(file.open(conf.c_str()));
		sint16 width = 0, height = 0, fullscreen = 0;
		plainstring pak;
		s.parse_koluconf(file, width, height, fullscreen, pak);
		{
			loadsave_t out;
			ASSERT_TRUE(out.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.112.4"));
			s.rdwr(&out);
			EXPECT_EQ(out.close(), nullptr);
			loadsave_t in;
			ASSERT_TRUE(in.rd_open(path.c_str()));
			settings_t loaded = base;
			loaded.rdwr(&in);
			EXPECT_FALSE(in.is_error()) << text;
		}
		s.set_groesse(32, 32);
		s.set_anzahl_staedte(2);
		s.set_factory_count(2);
		s.set_tourist_attractions(1);
		w.generate(s);
		w.run_until([] { return false; }, 40);
		ASSERT_TRUE(w.welt()->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
		EXPECT_TRUE(w.welt()->laden(path.c_str())) << text;
		w.destroy_convoys();
		haltestelle_t::destroy_all(w.welt());
		w.world.reset();
	}
	umgebung_t::init();
	umgebung_t::tile_height = 16;
	std::remove(conf.c_str());
	std::remove(path.c_str());
}
