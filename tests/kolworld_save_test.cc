#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "besch/grund_besch.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/loadsave.h"
#include "dataobj/umgebung.h"
#include "gui/settings_general_stats.h"
#include "kolfab.h"
#include "kolline.h"
#include "kollinemgmt.h"
#include "kolmesg.h"
#include "kolworld.h"
#include "byte_mutator.h"
#include "loadsave_test_util.h"
#include "player/spieler.h"
#include "boden/way_world_fixture.h"
#include "dings/crossing.h"
#include "dings/label.h"
#include "dings/leitung.h"
#include "dings/roadsign.h"
#include "dings/signal.h"
#include "dings/wayobj.h"
#include "dings/tunnel.h"
#include "dataobj/network.h"
#include "dataobj/powernet.h"
#include "dings/baum.h"
#include "factory_world_fixture.h"
#include "kolcity.h"
#include "old_blockmanager.h"
#include "tool_world_fixture.h"
#include "tiny_world.h"
#include "recording_news.h"
#include "dataobj/autofahrplan.h"
#include "kolconvoi.h"
#include "koltools.h"
#include "vehicle/convoy_vehicle_fixture.h"
#include "vehicle/kolvehikel.h"

using loadsave_test::all_modes;
using loadsave_test::decompressed;
using loadsave_test::read_file;
using loadsave_test::temp_path;
using loadsave_test::write_file;

namespace {

// A small world with something on it: players, a road, a slope, a news
// message, statistics and a view away from the origin.
void furnish(way_world_t& w)
{
	w->get_spieler(0)->set_name("Anna");
	w.build(1, 1, w.road, ribi_t::east);
	w.build(2, 1, w.road, ribi_t::east | ribi_t::west);
	w.build(3, 1, w.road, ribi_t::west | ribi_t::south);
	w.build(3, 2, w.rail, ribi_t::north);
	w.ground(1, 2)->set_grund_hang(8);
	w->get_message()->add_msg("hello (2,3)", koord::invalid, message_t::general);
	w->book_world_stat(77, karte_t::WORLD_CITYCARS);
	w->set_world_position(koord(4, 3), 0, 0);
}

std::string save(karte_t* welt, std::string const& path, loadsave_t::mode_t mode, char const* version = "0.112.4")
{
	EXPECT_TRUE(welt->speichern(path.c_str(), mode, version, true));
	return decompressed(path, mode);
}

} // namespace


// Every mode: a saved world loads back and saves to the same bytes.
TEST(WorldSave, EveryModeLoadsBackAndSavesIdentically)
{
	for (auto const& m : all_modes) {
		SCOPED_TRACE(m.name);
		way_world_t w;
		furnish(w);
		std::string const first_path = temp_path(std::string(m.name) + "_1.sve");
		std::string const first = save(w.world.get(), first_path, m.mode);
		(void)first;

		ASSERT_TRUE(w->laden(first_path.c_str()));
		EXPECT_EQ(w->get_size(), koord(8, 8));
		ASSERT_NE(w->get_spieler(0), nullptr);
		EXPECT_STREQ(w->get_spieler(0)->get_name(), "Anna");
		EXPECT_EQ(w->get_spieler(2), nullptr);
		EXPECT_NE(w.ground(2, 1)->get_weg(road_wt), nullptr);
		EXPECT_NE(w.ground(3, 2)->get_weg(track_wt), nullptr);
		EXPECT_EQ(w.ground(1, 2)->get_grund_hang(), 8);
		EXPECT_EQ(w->get_world_position(), koord(4, 3));
		EXPECT_EQ(w->get_finance_history_month(0, karte_t::WORLD_CITYCARS), 77);
		ASSERT_EQ(w->get_message()->get_list().get_count(), 1u);
		EXPECT_EQ(w->get_step_mode(), karte_t::NORMAL);

		// Loading takes the players' active flags into the settings; from
		// then on every save and load keeps the bytes.
		std::string const second_path = temp_path(std::string(m.name) + "_2.sve");
		std::string const second = save(w.world.get(), second_path, m.mode);
		ASSERT_TRUE(w->laden(second_path.c_str()));
		std::string const third = save(w.world.get(), temp_path(std::string(m.name) + "_3.sve"), m.mode);
		EXPECT_TRUE(second == third) << "the re-saved world differs";
	}
}


// A map's table of squares is taken again by the next map of its size: a
// map of another size between them leaves nothing behind in it.
TEST(WorldLoad, LoadsOfMapsOfTwoSizesInTurnGiveEachItsOwnSquares)
{
	way_world_t w;
	furnish(w);
	std::string const square_path = temp_path("square.sve");
	save(w.world.get(), square_path, loadsave_t::binary);
	settings_t wider = w->get_settings();
	wider.set_groesse(13, 8);
	w->enlarge_map(&wider, nullptr);
	std::string const wide_path = temp_path("wide.sve");
	save(w.world.get(), wide_path, loadsave_t::binary);

	std::vector<std::string> saves;
	for (std::string const* path : { &square_path, &wide_path, &square_path, &square_path, &wide_path }) {
		ASSERT_TRUE(w->laden(path->c_str()));
		saves.push_back(save(w.world.get(), temp_path("again.sve"), loadsave_t::binary));
		EXPECT_NE(w.ground(2, 1)->get_weg(road_wt), nullptr);
		EXPECT_EQ(w->get_size(), path == &square_path ? koord(8, 8) : koord(13, 8));
	}
	EXPECT_TRUE(saves[0] == saves[2] && saves[2] == saves[3]) << "a load of the square map differs";
	EXPECT_TRUE(saves[1] == saves[4]) << "a load of the wide map differs";
	EXPECT_FALSE(saves[0] == saves[1]);
}


// The climate window of a running game writes the water level of the
// settings only, for a later world; a save keeps the world's own, which
// loading takes (a stop beside the sea would need a dock at the other).
TEST(WorldSave, TheWaterLevelSavedIsTheWorldsOwn)
{
	way_world_t w;
	sint8 const water = w->get_grundwasser();
	sint16 const edited = (sint16)(water + 1);
	w->get_settings().set_grundwasser(edited);
	std::string const path = temp_path("water.sve");
	ASSERT_TRUE(w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	EXPECT_EQ(w->get_settings().get_grundwasser(), edited) << "the save leaves the setting as it is";
	ASSERT_TRUE(w->laden(path.c_str()));
	std::remove(path.c_str());
	EXPECT_EQ(w->get_grundwasser(), water);
	EXPECT_EQ(w->get_settings().get_grundwasser(), water);
}


TEST(WorldSave, XmlSectionsStandInOrder)
{
	way_world_t w;
	furnish(w);
	std::string const xml = save(w.world.get(), temp_path("order.sve"), loadsave_t::xml);
	std::vector<char const*> const order = { "<einstellungen_t>", "<planquadrat_t>", "<spieler_t>", "<kollinemgmt_t>" };
	size_t last = 0;
	for (char const* tag : order) {
		size_t const at = xml.find(tag);
		ASSERT_NE(at, std::string::npos) << tag;
		EXPECT_GT(at, last) << tag;
		last = at;
	}
	// 16 squares, then the two players after the last square.
	size_t squares = 0;
	for (size_t at = xml.find("<planquadrat_t>"); at != std::string::npos; at = xml.find("<planquadrat_t>", at + 1)) {
		squares++;
		EXPECT_LT(at, xml.find("<spieler_t>"));
	}
	EXPECT_EQ(squares, 64u);
	EXPECT_EQ(xml.find("<spieler_t>", xml.find("<spieler_t>") + 1) != std::string::npos, true);
}


// Version gates of the writer: corner heights before 102002, no rules flag
// before 102003, no news before 102005, no window mark before 102004.
TEST(WorldSave, OlderVersionsWriteTheirSections)
{
	tiny_world_t w(3, 2);
	w.add_players();
	w->set_grid_hgt(koord(3, 2), 5);
	std::string const newer = save(w.get(), temp_path("new.sve"), loadsave_t::binary, "0.112.4");
	std::string const older = save(w.get(), temp_path("old.sve"), loadsave_t::binary, "0.102.1");
	// 12 corners of one byte more; the corner (3, 2) is the last and holds 5.
	EXPECT_NE(older.find(std::string("\x05", 1)), std::string::npos);
	EXPECT_NE(newer.size(), older.size());
	// The newest versions end with the window section's end mark.
	EXPECT_EQ(newer.substr(newer.size() - 4), std::string("\xFF\xFF\xFF\xFF", 4));
}


TEST(WorldSave, ListsThatCannotBeWrittenKeepThePreviousSavegame)
{
	recording_news_t news;
	tiny_world_t w(4, 4);
	w.add_players();
	std::string const path = temp_path("keep.sve");
	ASSERT_TRUE(w->speichern(path.c_str(), loadsave_t::zipped, "0.112.4", false));
	EXPECT_TRUE(news.saw("Spielstand wurde\ngespeichert!\n"));
	EXPECT_STREQ(w->get_settings().get_filename(), path.c_str());
	std::string const before = read_file(path);

	// A target that cannot be created.
	EXPECT_FALSE(w->speichern("/nonexistent-folder/x.sve", loadsave_t::binary, "0.112.4", false));
	EXPECT_TRUE(news.saw("Kann Spielstand\nnicht speichern.\n"));
	EXPECT_TRUE(w->laden(path.c_str()));
}


TEST(WorldLoad, OldVersionsAreRefusedWithWrongsave)
{
	recording_news_t news;
	tiny_world_t w(4, 4);
	w.add_players();
	std::string const path84005 = temp_path("84005.sve");
	std::string const path84006 = temp_path("84006.sve");
	// The saver writes no versions before 0.101.0: a stream header of the
	// version with a few bytes after it stands for such a game.
	for (auto const& [path, version] : { std::pair{ path84005, "0.84.5" }, std::pair{ path84006, "0.84.6" } }) {
		loadsave_t old;
		ASSERT_TRUE(old.wr_open(path.c_str(), loadsave_t::binary, "pak/", version));
		sint32 filler = 0;
		old.rdwr_i32(filler);
		ASSERT_EQ(old.close(), nullptr);
	}
	w->set_world_position(koord(2, 2), 0, 0);

	EXPECT_FALSE(w->laden(path84005.c_str()));
	ASSERT_EQ(news.shown.size(), 1u);
	EXPECT_EQ(news.shown[0], "WRONGSAVE");
	// Refused before anything was read: the world is untouched.
	EXPECT_EQ(w->get_world_position(), koord(2, 2));
	EXPECT_NE(w->get_spieler(0), nullptr);

	// 84006 passes the version check and reaches the reader (which cannot
	// read the computer players of such games yet).
	news.shown.clear();
	w->laden(path84006.c_str());
	ASSERT_FALSE(news.shown.empty());
	EXPECT_NE(news.shown[0], "WRONGSAVE");

	// A version newer than the program's own.
	std::string const newer = temp_path("newer.sve");
	w->speichern(newer.c_str(), loadsave_t::binary, "0.999.0", true);
	news.shown.clear();
	EXPECT_FALSE(w->laden(newer.c_str()));
	ASSERT_EQ(news.shown.size(), 1u);
	EXPECT_EQ(news.shown[0], "WRONGSAVE");

	news.shown.clear();
	EXPECT_FALSE(w->laden(temp_path("missing.sve").c_str()));
	EXPECT_EQ(news.shown.at(0), "Kann Spielstand\nnicht laden.\n");
}


namespace {

// After a refused load: an empty world of valid squares, players 0 and 1.
void expect_valid_empty_world(karte_t* welt)
{
	ASSERT_GT(welt->get_size().x, 0);
	ASSERT_GT(welt->get_size().y, 0);
	for (sint16 y = 0; y < welt->get_size().y; y++) {
		for (sint16 x = 0; x < welt->get_size().x; x++) {
			ASSERT_NE(welt->lookup_kartenboden(koord(x, y)), nullptr);
		}
	}
	EXPECT_NE(welt->get_spieler(0), nullptr);
	EXPECT_NE(welt->get_spieler(1), nullptr);
	EXPECT_TRUE(welt->get_fab_list().empty());
	EXPECT_EQ(welt->get_step_mode(), karte_t::NORMAL);
}

} // namespace


TEST(WorldLoad, FileCutInsideTheSquaresIsRefusedWithAnEmptyWorld)
{
	recording_news_t news;
	way_world_t w;
	furnish(w);
	std::string const path = temp_path("whole.sve");
	std::string const bytes = save(w.world.get(), path, loadsave_t::binary);
	size_t const squares_start = bytes.find("Kolvarion") + 200;
	std::string const cut = temp_path("cut.sve");
	write_file(cut, bytes.substr(0, squares_start + (bytes.size() - squares_start) / 3));

	EXPECT_FALSE(w->laden(cut.c_str()));
	EXPECT_TRUE(news.saw("Kann Spielstand\nnicht laden.\n"));
	expect_valid_empty_world(w.world.get());
	// The empty world saves and loads like any other.
	std::string const after = temp_path("after.sve");
	EXPECT_TRUE(w->speichern(after.c_str(), loadsave_t::binary, "0.112.4", true));
	EXPECT_TRUE(w->laden(after.c_str()));
}


// Every copy of a network game that loads one file must hand out the same
// ids from then on, whatever the copy made before: a loaded world starts its
// handle tables afresh and gives new lines the ids after the loaded ones.
TEST(WorldLoad, NewIdsAfterALoadFollowTheFileNotWhatCameBefore)
{
	way_world_t w;
	spieler_t* const sp = w->get_spieler(0);
	for (int i = 0; i < 3; i++) {
		sp->get_line_management().create_line(kolline_t::truckline, sp);
	}
	std::string const path = temp_path("lines.sve");
	ASSERT_TRUE(w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	for (int i = 0; i < 5; i++) {
		sp->get_line_management().create_line(kolline_t::truckline, sp);
	}
	ASSERT_EQ(linehandle_t::get_next_check(), 9);
	ASSERT_TRUE(w->laden(path.c_str()));
	std::remove(path.c_str());
	EXPECT_EQ(linehandle_t::get_next_check(), 1);
	EXPECT_EQ(halthandle_t::get_next_check(), 1);
	EXPECT_EQ(convoihandle_t::get_next_check(), 1);
	spieler_t* const loaded = w->get_spieler(0);
	linehandle_t const line = loaded->get_line_management().create_line(kolline_t::truckline, loaded);
	EXPECT_EQ(line.get_id(), 4);
}


// Every truncation and a damaged byte at many places: refused or loaded,
// never a crash, always a usable world.
TEST(WorldLoad, DamagedSavegamesNeverEndTheProgram)
{
	way_world_t w;
	furnish(w);
	std::string const bytes = save(w.world.get(), temp_path("base.sve"), loadsave_t::binary);
	std::string const path = temp_path("damaged.sve");
	size_t const step = bytes.size() / 97 + 1;
	for (size_t at = 20; at < bytes.size(); at += step) {
		SCOPED_TRACE(at);
		write_file(path, bytes.substr(0, at));
		EXPECT_FALSE(w->laden(path.c_str()));
		expect_valid_empty_world(w.world.get());

		std::string flipped = bytes;
		flipped[at] = (char)(flipped[at] ^ 0xA5);
		write_file(path, flipped);
		if (!w->laden(path.c_str())) {
			expect_valid_empty_world(w.world.get());
		}
	}
}


TEST(WorldLoad, HugeMapSizeIsRefusedBeforeAllocation)
{
	tiny_world_t w(4, 4);
	w.add_players();
	w->get_settings().set_groesse(30000, 30000);
	std::string const path = temp_path("huge.sve");
	// Only the settings matter: the squares of a 4 x 4 map follow.
	w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true);
	w->get_settings().set_groesse(4, 4);
	EXPECT_FALSE(w->laden(path.c_str()));
}


TEST(WorldLoad, MonthLengthBeyondTheTickCounterIsRefused)
{
	recording_news_t news;
	tiny_world_t w(4, 4);
	w.add_players();
	std::string const path = temp_path("month.sve");
	for (sint16 const bits : { -1, 15, 25, 32, 400 }) {
		w->get_settings().set_bits_per_month(bits);
		w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true);
		w->get_settings().set_bits_per_month(18);
		EXPECT_FALSE(w->laden(path.c_str())) << bits;
		EXPECT_TRUE(news.saw("Kann Spielstand\nnicht laden.\n")) << bits;
	}
	w->get_settings().set_bits_per_month(18);
	w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true);
	EXPECT_TRUE(w->laden(path.c_str()));
	EXPECT_EQ(w->get_ticks_per_world_month_shift(), 18u);
}


TEST(WorldLoad, YearsOutsideSixteenBitsAreRefused)
{
	tiny_world_t w(4, 4);
	w.add_players();
	w->set_ticks(0x5A6B7C8D);  // marks the clock, which the month and the year follow
	std::string const path = temp_path("year.sve");
	w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true);
	std::string const bytes = read_file(path);
	size_t const ticks_at = bytes.find("\x5A\x6B\x7C\x8D");
	ASSERT_NE(ticks_at, std::string::npos);
	for (sint32 const year : { 32767, 32768, -32769, INT32_MAX }) {
		std::string damaged = bytes;
		for (size_t b = 0; b < 4; b++) {
			damaged[ticks_at + 8 + b] = (char)((uint32)year >> (24 - 8 * b));
		}
		write_file(path, damaged);
		bool const loads = year == 32767;
		EXPECT_EQ(w->laden(path.c_str()), loads) << year;
		if (loads) {
			EXPECT_EQ(w->get_last_year(), year);
		}
	}
}


// Descriptor dates are 16-bit months: a year before the first date or after
// the last one stands at the first or last date, not at a month that wrapped
// around, and January of year 0 is not "no timeline".
TEST(WorldLoad, YearsBeyondTheSixteenBitDatesStandAtTheirEnds)
{
	tiny_world_t w(4, 4);
	w.add_players();
	w->set_ticks(0x5A6B7C8D);  // marks the clock, which the month and the year follow
	std::string const path = temp_path("far_year.sve");
	w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true);
	std::string const bytes = read_file(path);
	size_t const ticks_at = bytes.find("\x5A\x6B\x7C\x8D");
	ASSERT_NE(ticks_at, std::string::npos);
	struct case_t { sint32 year; uint16 date; } const cases[] = {
		{ -5, 1 }, { 0, 1 }, { 1930, 23160 }, { 5461, 65532 }, { 5462, 65535 }, { 9999, 65535 },
	};
	for (case_t const& c : cases) {
		std::string damaged = bytes;
		for (size_t b = 0; b < 4; b++) {
			damaged[ticks_at + 4 + b] = 0;  // January
			damaged[ticks_at + 8 + b] = (char)((uint32)c.year >> (24 - 8 * b));
		}
		write_file(path, damaged);
		ASSERT_TRUE(w->laden(path.c_str())) << c.year;
		EXPECT_EQ(w->get_year_month(), c.date) << c.year;
		w->get_settings().set_use_timeline(1);
		EXPECT_EQ(w->get_timeline_year_month(), c.date) << c.year;
		w->get_settings().set_use_timeline(0);
		EXPECT_EQ(w->get_timeline_year_month(), 0) << c.year;
	}
}


// A game saved after the clock passed its last month boundary, before the
// slow step restarted it, goes on as the saving copy does: one month change
// with the restart, not a month per step until the clock catches up.
TEST(WorldLoad, ASaveJustBeforeTheClockRestartsGoesOnLikeTheSavingCopy)
{
	tiny_world_t w(4, 4);
	w.add_players();
	w->get_settings().set_bits_per_month(24);  // the longest month: the clock runs out soonest
	std::string const path = temp_path("restart.sve");
	ASSERT_TRUE(w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	ASSERT_TRUE(w->laden(path.c_str()));  // months of the new length from the start
	uint32 const month = w->get_ticks_per_world_month();
	while ((uint32)(w->get_next_month_ticks() + month) > w->get_next_month_ticks()) {
		w->set_ticks(w->get_next_month_ticks() + 1);
		w->step();
	}
	uint32 const boundary = w->get_next_month_ticks();
	for (uint32 const past : { 0u, 1000u }) {
		w->set_ticks(boundary + past);
		ASSERT_TRUE(w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
		ASSERT_TRUE(w->laden(path.c_str()));
		EXPECT_EQ(w->get_next_month_ticks(), boundary) << past;
		sint32 const before = w->get_current_month();
		w->step();
		w->step();
		EXPECT_EQ(w->get_current_month(), before + (past ? 1 : 0)) << past;
		EXPECT_EQ(w->get_zeit_ms(), past ? past : boundary) << past;
	}
}


// A clock standing exactly on a month boundary has not started that month
// yet (it starts one tick later): a game saved there at the end of December
// starts its new year when the saving copy does, not a month late. A clock
// past the boundary after the month change waits for the next one.
TEST(WorldLoad, ASaveOnAMonthBoundaryStartsThatMonthLikeTheSavingCopy)
{
	tiny_world_t w(4, 4);
	w.add_players();
	std::string const path = temp_path("boundary.sve");
	while (w->get_last_month() != 11) {
		w->set_ticks(w->get_next_month_ticks() + 1);
		w->step();
	}
	uint32 const boundary = w->get_next_month_ticks();
	sint32 const year = w->get_last_year();
	w->set_ticks(boundary);
	ASSERT_TRUE(w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	ASSERT_TRUE(w->laden(path.c_str()));
	EXPECT_EQ(w->get_next_month_ticks(), boundary);
	w->step();
	EXPECT_EQ(w->get_last_month(), 11);
	w->set_ticks(boundary + 1);
	w->step();
	EXPECT_EQ(w->get_last_month(), 0);
	EXPECT_EQ(w->get_last_year(), year + 1);

	uint32 const month = w->get_ticks_per_world_month();
	w->set_ticks(boundary + 1);
	ASSERT_TRUE(w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	ASSERT_TRUE(w->laden(path.c_str()));
	EXPECT_EQ(w->get_next_month_ticks(), boundary + month);
}


// The corners beyond the last row and column belong to no ground record:
// a loaded world takes them from the grounds of its edge squares, so that
// hills and slopes at the east and south edges keep their heights.
TEST(WorldLoad, TheCornersOfTheFarEdgesComeBackWithTheirGrounds)
{
	tiny_world_t w(8, 6, 2);
	w.add_players();
	for (koord const k : { koord(8, 6), koord(8, 2), koord(8, 3) }) {
		EXPECT_GT(w->raise_grid_point(k), 0) << k.get_str();
	}
	EXPECT_GT(w->lower_grid_point(koord(3, 6)), 0);
	w.flood(koord(0, 4), koord(1, 5));
	auto corners = [&w] {
		std::vector<int> c;
		for (sint16 y = 0; y <= 6; y++) {
			for (sint16 x = 0; x <= 8; x++) {
				c.push_back(w->lookup_hgt(koord(x, y)));
			}
		}
		return c;
	};
	std::vector<int> const before = corners();
	std::string const path = temp_path("edges.sve");
	save(w.get(), path, loadsave_t::binary);
	ASSERT_TRUE(w->laden(path.c_str()));
	std::remove(path.c_str());
	EXPECT_EQ(corners(), before);
	EXPECT_EQ(w->lowest_corner_hgt(koord(7, 2)), 2);
	EXPECT_EQ(w->highest_corner_hgt(koord(7, 5)), 3);
}


TEST(WorldRotate, FourTurnsAreTheIdentity)
{
	way_world_t w;
	furnish(w);
	w->add_label(koord(6, 0));
	w.ground(6, 0)->set_grund_hang(2);
	w->set_grid_hgt(koord(8, 0), 3);
	std::string const before = save(w.world.get(), temp_path("r0.sve"), loadsave_t::binary);
	for (int i = 0; i < 4; i++) {
		w->rotate90();
	}
	EXPECT_EQ(w->get_settings().get_rotation(), 0);
	EXPECT_EQ(w->get_label_list().front(), koord(6, 0));
	std::string const after = save(w.world.get(), temp_path("r4.sve"), loadsave_t::binary);
	EXPECT_TRUE(before == after) << "four rotations changed the savegame";
}


namespace {

// A viaduct over a valley, a tunnel through a hill, a wired and signalled
// track with a level crossing and a one-way road, power lines and labels,
// some at the map's edges.
void furnish_structures(tool_world_t& w)
{
	spieler_t* const sp = w.player();
	w.lower(6, 0, 7, 15);
	w.lower(6, 0, 7, 15);
	w.build(3, 5, w.road, ribi_t::east, sp);
	w.build(4, 5, w.road, ribi_t::west, sp);
	w.build(9, 5, w.road, ribi_t::east, sp);
	w.build(10, 5, w.road, ribi_t::west, sp);
	ASSERT_EQ(brueckenbauer_t::baue(w.world.get(), sp, koord(4, 5), w.viaduct), nullptr);
	w.raise(12, 0, 13, 15);
	ASSERT_EQ(tunnelbauer_t::baue(w.world.get(), sp, koord(11, 9), w.tunnel, true), nullptr);
	ASSERT_TRUE(w.ground(11, 9)->ist_tunnel());

	w.row(w.rail, 0, 4, 12);
	w.column(w.road, 2, 10, 15);
	ASSERT_NE(w.ground(2, 12)->find<crossing_t>(), nullptr);
	way_obj_besch_t const* const catenary = wayobj_t::find_besch("Catenary");
	for (sint16 x = 0; x <= 1; x++) {
		wayobj_t::extend_wayobj(w.world.get(), w.at(x, 12), sp, ribi_t::east | ribi_t::west, catenary);
	}
	wkz_roadsign_t signals;
	signals.set_default_param("Semaphore");
	ASSERT_TRUE(tool_runner_t(signals, w.world.get(), sp).select());
	ASSERT_STREQ(signals.work(w.world.get(), sp, w.at(3, 12)), nullptr);
	wkz_roadsign_t one_way;
	one_way.set_default_param("OneWay");
	ASSERT_TRUE(tool_runner_t(one_way, w.world.get(), sp).select());
	ASSERT_EQ(one_way.work(w.world.get(), sp, w.at(2, 14)), nullptr);

	for (sint16 x = 13; x <= 15; x++) {
		grund_t* const gr = w.ground(x, 15);
		leitung_t* const line = new leitung_t(w.world.get(), gr->get_pos(), sp);
		ASSERT_TRUE(gr->obj_add(line));
		line->laden_abschliessen();
	}
	for (koord const k : { koord(0, 0), koord(15, 0), koord(0, 15) }) {
		grund_t* const gr = w.ground(k.x, k.y);
		gr->obj_add(new label_t(w.world.get(), gr->get_pos(), sp, "here"));
		w->add_label(k);
	}
	w->set_world_position(koord(4, 3), 0, 0);
}

// Turns the map as the rotate tool does, pictures and offsets recomputed.
void turn(tool_world_t& w)
{
	w->rotate90();
	w->update_map();
}

} // namespace


// Four turns of a world with bridges, tunnels, signals, wires, crossings,
// power lines and labels give back its savegame; a turned world saves,
// loads and saves the same bytes, and turned back it is the first world.
TEST(WorldRotate, EveryStructureTurnsSavesAndLoadsInPlace)
{
	tool_world_t w;
	furnish_structures(w);
	if (::testing::Test::HasFatalFailure()) {
		return;
	}
	std::string const first = save(w.world.get(), temp_path("s0.sve"), loadsave_t::binary);
	for (int i = 0; i < 4; i++) {
		turn(w);
	}
	EXPECT_TRUE(first == save(w.world.get(), temp_path("s4.sve"), loadsave_t::binary)) << "four turns";

	turn(w);
	EXPECT_TRUE(w.ground(10, 4)->ist_bruecke());
	EXPECT_TRUE(w.ground(6, 11)->ist_tunnel());
	EXPECT_NE(w.ground(3, 2)->find<crossing_t>(), nullptr);
	EXPECT_NE(w.ground(3, 3)->find<signal_t>(), nullptr);
	EXPECT_NE(w.ground(3, 0)->find<wayobj_t>(), nullptr);
	EXPECT_NE(w.ground(1, 2)->find<roadsign_t>(), nullptr);
	EXPECT_NE(w.ground(0, 15)->get_leitung(), nullptr);
	EXPECT_NE(w.ground(15, 0)->find<label_t>(), nullptr);
	std::string const turned_path = temp_path("s1.sve");
	std::string const turned = save(w.world.get(), turned_path, loadsave_t::binary);
	ASSERT_TRUE(w->laden(turned_path.c_str()));
	EXPECT_TRUE(turned == save(w.world.get(), temp_path("s1b.sve"), loadsave_t::binary)) << "a turned world reloaded";
	for (int i = 0; i < 3; i++) {
		turn(w);
	}
	EXPECT_TRUE(first == save(w.world.get(), temp_path("s1c.sve"), loadsave_t::binary)) << "reloaded and turned back";
}


// A power line built after a load joins a net numbered after the loaded
// game's nets, whatever nets the worlds before it had: the game saves the
// same bytes after a load that followed other games.
TEST(WorldLoad, PowerNetsOfEarlierWorldsLeaveNoNumbersToTheNext)
{
	tool_world_t w;
	auto line = [&](sint16 x, sint16 y) {
		grund_t* const gr = w.ground(x, y);
		// The player of the world loaded last.
		leitung_t* const l = new leitung_t(w.world.get(), gr->get_pos(), w.player());
		ASSERT_TRUE(gr->obj_add(l));
		l->laden_abschliessen();
	};
	line(13, 15);
	std::string const game = temp_path("nets_game.sve");
	save(w.world.get(), game, loadsave_t::binary);
	auto built_after_load = [&]() {
		EXPECT_TRUE(w->laden(game.c_str()));
		line(0, 15);
		return save(w.world.get(), temp_path("nets_after.sve"), loadsave_t::binary);
	};
	std::string const fresh = built_after_load();
	// Another game with many nets, of which a split leaves one without lines.
	for (sint16 x = 0; x < 12; x += 2) {
		line(x, 3);
	}
	line(4, 5);
	line(5, 5);
	line(6, 5);
	grund_t* const mid = w.ground(5, 5);
	ding_t* const l = mid->get_leitung();
	mid->obj_remove(l);
	l->set_flag(ding_t::off_map);
	delete l;
	EXPECT_TRUE(built_after_load() == fresh) << "the new net took a number left by the earlier world";
	EXPECT_EQ(powernet_t::get_all().get_count(), 2u);
	std::remove(game.c_str());
}


// A new world made in place of one with power lines numbers its own nets
// from the start, as a fresh program would.
TEST(WorldLoad, ANewWorldNumbersItsNetsAfreshAfterTheOneBefore)
{
	tool_world_t w;
	auto line = [&](sint16 x, sint16 y) {
		grund_t* const gr = w.ground(x, y);
		leitung_t* const l = new leitung_t(w.world.get(), gr->get_pos(), w.player());
		EXPECT_TRUE(gr->obj_add(l));
		l->laden_abschliessen();
		return l;
	};
	for (sint16 x = 0; x < 12; x += 2) {
		line(x, 3);
	}
	settings_t s = tiny_world_t::make_settings(16, 16);
	w->init(&s, nullptr);
	EXPECT_TRUE(powernet_t::get_all().empty());
	EXPECT_EQ(line(3, 3)->get_net()->get_id(), 1u);
}


// Maintenance is not saved: a load counts it again from the bridge, the
// tunnel, the ways, wires, signs and power lines, which must come to the
// sum the company paid before.
TEST(WorldLoad, EveryStructureCostsTheMaintenanceItCostBefore)
{
	tool_world_t w;
	furnish_structures(w);
	if (::testing::Test::HasFatalFailure()) {
		return;
	}
	sint64 const before = w.player()->get_maintenance();
	ASSERT_GT(before, 0);
	std::string const path = temp_path("maintenance.sve");
	save(w.world.get(), path, loadsave_t::binary);
	ASSERT_TRUE(w->laden(path.c_str()));
	EXPECT_EQ(w.player()->get_maintenance(), before);  // the loaded company
}


// A crossing whose second way has no directions yet keeps the picture a
// turn gave it through a save and a load.
TEST(WorldRotate, ACrossingOfAWayWithoutDirectionsLoadsAsItWasTurned)
{
	way_world_t w;
	w.build(3, 3, w.road, ribi_t::east | ribi_t::west);
	w.build(3, 3, w.rail, ribi_t::none);
	crossing_t const* const before = w.ground(3, 3)->find<crossing_t>();
	ASSERT_NE(before, nullptr);
	uint8 const dir = before->get_dir();
	w->rotate90();
	ASSERT_NE(w.ground(4, 3)->find<crossing_t>(), nullptr);
	EXPECT_NE(w.ground(4, 3)->find<crossing_t>()->get_dir(), dir);
	std::string const path = temp_path("crossing_1.sve");
	std::string const first = save(w.world.get(), path, loadsave_t::xml);
	ASSERT_TRUE(w->laden(path.c_str()));
	crossing_t const* const after = w.ground(4, 3)->find<crossing_t>();
	ASSERT_NE(after, nullptr);
	EXPECT_NE(after->get_dir(), dir);
	EXPECT_TRUE(first == save(w.world.get(), temp_path("crossing_2.sve"), loadsave_t::xml)) << "the reloaded world differs";
}


TEST(WorldRotate, NonSquareMapTurnsSquaresCornersAndPositions)
{
	tiny_world_t w(16, 8);
	w.add_players();
	w.ground(15, 0)->set_hoehe(3);
	w->set_grid_hgt(koord(16, 0), 4);
	w->add_label(koord(15, 0));
	w->rotate90();
	EXPECT_EQ(w->get_size(), koord(8, 16));
	EXPECT_EQ(w->get_settings().get_groesse_x(), 8);
	EXPECT_EQ(w->get_settings().get_rotation(), 1);
	grund_t* const gr = w.ground(7, 15);
	ASSERT_NE(gr, nullptr);
	EXPECT_EQ(gr->get_pos(), koord3d(7, 15, 3));
	EXPECT_EQ(w->lookup_hgt(koord(8, 16)), 4);
	EXPECT_EQ(w->get_label_list().front(), koord(7, 15));
	EXPECT_FALSE(w->cannot_save());
	EXPECT_FALSE(w->get_nosave_warning());
}


// The view turns about the square at its centre wherever that lies: also
// beyond the map's north corner (scrolled past it, or centred on a hill
// there), where both its coordinates are negative.
TEST(WorldRotate, TheViewTurnsAboutItsCentreSquare)
{
	tiny_world_t w(16, 8);
	w.add_players();
	struct case_t { koord view, turned; };
	case_t const cases[] = {
		{ koord(3, 5), koord(2, 3) },
		{ koord(-2, -1), koord(8, -2) },
		{ koord(-3, 4), koord(3, -3) },
		{ koord(20, -2), koord(9, 20) },
	};
	for (case_t const& c : cases) {
		w->set_world_position(c.view, 0, 0);
		w->rotate90();
		EXPECT_EQ(w->get_world_position(), c.turned) << c.view.get_str();
		for (int i = 0; i < 3; i++) {
			w->rotate90();
		}
		EXPECT_EQ(w->get_world_position(), c.view) << "four turns";
	}
}


namespace {

// A bus driving east on a road along row 2, given a new schedule on its
// way: it waits for it facing east.
struct rescheduled_bus_world_t : convoy_vehicle_world_t
{
	convoi_t* cnv = nullptr;

	rescheduled_bus_world_t(sint16 w, sint16 h) : convoy_vehicle_world_t(w, {}, h)
	{
		std::vector<koord> road;
		for (sint16 x = 1; x <= w - 2; x++) {
			road.push_back(koord(x, 2));
		}
		lay(road, way("Road100"));
		cnv = new convoi_t(player());
		vehicle("Bus", *cnv, koord(1, 2));
		set_route(*cnv, road);
		cnv->front()->place_on_route(0, true);
		cnv->set_state(convoi_t::DRIVING);
		cnv->set_akt_speed(200);
		for (int i = 0; i < 500 && cnv->front()->get_pos().x < 4; i++) {
			cnv->sync_step(50);
		}
		autofahrplan_t* const fpl = new autofahrplan_t();
		EXPECT_TRUE(fpl->append(ground(1, 2)));
		EXPECT_TRUE(cnv->set_schedule(fpl));
		EXPECT_EQ(cnv->get_state(), convoi_t::FAHRPLANEINGABE);
		EXPECT_EQ(cnv->get_alte_richtung(), ribi_t::east);
	}
};

} // namespace


// A world turned any number of times, square or not, saves what it loads:
// a convoy's last direction turns with its vehicles.
TEST(WorldRotate, ATurnedWorldSavesWhatItLoads)
{
	struct case_t { sint16 w, h; };
	for (case_t const size : { case_t{ 16, 16 }, case_t{ 40, 24 }, case_t{ 24, 40 } }) {
		for (int turns = 0; turns < 4; turns++) {
			SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + ", " + std::to_string(turns) + " turns");
			rescheduled_bus_world_t w(size.w, size.h);
			ribi_t::ribi facing = ribi_t::east;
			for (int i = 0; i < turns; i++) {
				w->rotate90();
				facing = ribi_t::rotate90(facing);
			}
			EXPECT_EQ(w.cnv->get_alte_richtung(), facing);
			std::string const path = temp_path("turned_bus.sve");
			std::string const saved = save(w.world.get(), path, loadsave_t::binary);
			ASSERT_TRUE(w->laden(path.c_str()));
			EXPECT_TRUE(saved == save(w.world.get(), temp_path("turned_bus_2.sve"), loadsave_t::binary))
				<< "the loaded world saves other bytes";
		}
	}
}


// Bridges, tunnels, signals, wires, crossings, signs, power lines and
// labels on maps wider, taller or as wide as tall, turned any number of
// times: the world saves what it loads, and turned on to a whole turn it
// is the first world.
TEST(WorldRotate, EveryStructureOfATurnedMapSavesWhatItLoads)
{
	struct case_t { sint16 w, h; };
	for (case_t const size : { case_t{ 16, 16 }, case_t{ 24, 16 }, case_t{ 16, 24 } }) {
		for (int turns = 1; turns < 4; turns++) {
			SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + ", " + std::to_string(turns) + " turns");
			tool_world_t w(size.w, {}, size.h);
			furnish_structures(w);
			if (::testing::Test::HasFatalFailure()) {
				return;
			}
			std::string const first = save(w.world.get(), temp_path("unturned_structures.sve"), loadsave_t::binary);
			for (int i = 0; i < turns; i++) {
				turn(w);
			}
			std::string const path = temp_path("turned_structures.sve");
			std::string const saved = save(w.world.get(), path, loadsave_t::binary);
			ASSERT_TRUE(w->laden(path.c_str()));
			EXPECT_TRUE(saved == save(w.world.get(), temp_path("turned_structures_2.sve"), loadsave_t::binary))
				<< "the loaded world saves other bytes";
			for (int i = turns; i < 4; i++) {
				turn(w);
			}
			EXPECT_TRUE(first == save(w.world.get(), temp_path("turned_back.sve"), loadsave_t::binary))
				<< "turned back it is another world";
		}
	}
}


TEST(PlayerRecord, VersionGatesOfTheRecord)
{
	tiny_world_t w(2, 2);
	w.add_players();
	spieler_t* const sp = w->get_spieler(0);
	sp->access_password_hash()[3] = 9;
	sp->add_headquarter(2, koord(1, 0));

	struct case_t { char const* version; bool hash_kept; bool name_kept; };
	case_t const cases[] = {
		{ "0.112.4", true, true },
		{ "0.102.4", true, true },
		{ "0.102.3", true, false },
		{ "0.101.0", false, false },
	};
	for (case_t const& c : cases) {
		SCOPED_TRACE(c.version);
		sp->set_name("Bert");
		std::string const path = temp_path("sp.sve");
		loadsave_t out;
		ASSERT_TRUE(out.wr_open(path.c_str(), loadsave_t::xml, "pak/", c.version));
		sp->rdwr(&out);
		ASSERT_EQ(out.close(), nullptr);

		spieler_t back(w.get(), 0);
		loadsave_t in;
		ASSERT_TRUE(in.rd_open(path.c_str()));
		back.rdwr(&in);
		EXPECT_FALSE(in.is_error());
		EXPECT_EQ(back.is_locked(), c.hash_kept);
		EXPECT_EQ(std::string(back.get_name()) == "Bert", c.name_kept);
		EXPECT_EQ(back.get_headquarter_pos(), koord(1, 0));
		EXPECT_EQ(back.get_player_color1(), sp->get_player_color1());
	}
}


// After a load each company checks its lock against the password typed for
// its slot in this session. A company without a password stays open even
// when a password was typed for the slot before (for a company that has
// gone since, or in another game); one with a password opens only with it.
TEST(PlayerRecord, ALoadLocksOnlyCompaniesWithAnotherPassword)
{
	way_world_t w;
	furnish(w);
	w->create_player(2, 1);
	w->create_player(3, 1);
	pwd_hash_t typed;
	typed[0] = 7;
	pwd_hash_t other;
	other[0] = 8;
	w->get_spieler(3)->access_password_hash() = other;
	w->store_player_password_hash(2, typed);
	w->store_player_password_hash(3, typed);
	std::string const path = temp_path("locks.sve");
	save(w.world.get(), path, loadsave_t::binary);

	ASSERT_TRUE(w->laden(path.c_str()));
	EXPECT_FALSE(w->get_spieler(0)->is_locked());
	EXPECT_FALSE(w->get_spieler(2)->is_locked()) << "no password, nothing to give";
	EXPECT_TRUE(w->get_spieler(3)->is_locked());
	w->get_spieler(3)->access_password_hash() = typed;
	w->get_spieler(3)->check_unlock(typed);
	EXPECT_FALSE(w->get_spieler(3)->is_locked());
}


// A player of a savegame up to 0.99.17 gets the last month's maintenance
// charge back once, as the maintenance of the running month: such a record
// is written with the charge in it, so the company reads back as it was
// and the running game keeps its account.
TEST(PlayerRecord, OldGamesBookTheLastMonthsMaintenanceBack)
{
	tiny_world_t w(2, 2);
	w.add_players();
	struct case_t { char const* version; sint64 stored_konto; };
	case_t const cases[] = {
		{ "0.99.17", 500 },
		{ "0.99.10", 500 },
		{ "0.99.18", 1000 },
	};
	for (case_t const& c : cases) {
		SCOPED_TRACE(c.version);
		spieler_t sp(w.get(), 2);
		sp.book(1000 - sp.get_konto(), spieler_t::COST_INCOME);
		sp.get_finance_history_month()[1][spieler_t::COST_MAINTENANCE] = -500;
		sp.get_finance_history_month()[0][spieler_t::COST_MAINTENANCE] = -30;
		sint64 const profit = sp.get_finance_history_year(0, spieler_t::COST_PROFIT);
		sint64 const year_maintenance = sp.get_finance_history_year(0, spieler_t::COST_MAINTENANCE);
		std::string const path = temp_path("sp_old.sve");
		loadsave_t out;
		ASSERT_TRUE(out.wr_open(path.c_str(), loadsave_t::binary, "pak/", c.version));
		sp.rdwr(&out);
		ASSERT_EQ(out.close(), nullptr);
		EXPECT_EQ(sp.get_konto(), 1000);
		EXPECT_EQ(sp.get_finance_history_month(0, spieler_t::COST_MAINTENANCE), -30);

		loadsave_t raw;
		ASSERT_TRUE(raw.rd_open(path.c_str()));
		sint64 stored = 0;
		raw.rdwr_i64(stored);
		EXPECT_EQ(stored, c.stored_konto);
		raw.close();

		spieler_t back(w.get(), 2);
		loadsave_t in;
		ASSERT_TRUE(in.rd_open(path.c_str()));
		back.rdwr(&in);
		EXPECT_FALSE(in.is_error());
		EXPECT_EQ(back.get_konto(), 1000);
		EXPECT_EQ(back.get_finance_history_month(0, spieler_t::COST_MAINTENANCE), -30);
		EXPECT_EQ(back.get_finance_history_month(1, spieler_t::COST_MAINTENANCE), -500);
		EXPECT_EQ(back.get_finance_history_year(0, spieler_t::COST_MAINTENANCE), year_maintenance);
		EXPECT_EQ(back.get_finance_history_year(0, spieler_t::COST_PROFIT), profit);
	}
}


TEST(PlayerRecord, OldColourNumberGivesBothColours)
{
	tiny_world_t w(2, 2);
	std::string const path = temp_path("colour.sve");
	loadsave_t out;
	ASSERT_TRUE(out.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.99.8"));
	spieler_t sp(w.get(), 0);
	sp.set_player_color(10, 0);  // colour number 5
	sp.rdwr(&out);
	ASSERT_EQ(out.close(), nullptr);
	loadsave_t in;
	ASSERT_TRUE(in.rd_open(path.c_str()));
	spieler_t back(w.get(), 0);
	back.rdwr(&in);
	EXPECT_EQ(back.get_player_color1(), 10);
	EXPECT_EQ(back.get_player_color2(), 34);
}


TEST(MessageRecord, NewestTwoThousandAndNoLocalOnesOfAServer)
{
	tiny_world_t w(2, 2);
	message_t* const msg = w->get_message();
	for (int i = 0; i < 2500; i++) {
		char text[32];
		snprintf(text, sizeof(text), "m%d", i);
		msg->add_msg(text, koord::invalid, (uint16)(i == 2499 ? message_t::general | message_t::local_flag : message_t::general));
	}
	std::string const path = temp_path("msg.sve");
	{
		loadsave_t out;
		ASSERT_TRUE(out.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.112.4"));
		msg->rdwr(&out);
		ASSERT_EQ(out.close(), nullptr);
	}
	loadsave_t in;
	ASSERT_TRUE(in.rd_open(path.c_str()));
	msg->rdwr(&in);
	ASSERT_EQ(msg->get_list().get_count(), 2000u);
	EXPECT_STREQ(msg->get_list().front()->msg, "m2499");
	EXPECT_EQ(msg->get_list().front()->bild, 0xFFFF);
}


// Every version the saver offers writes what its reader reads: a world
// saved at it loads, and saving the loaded world again at the same version
// gives the same bytes.
TEST(WorldSave, OldVersionsRoundTrip)
{
	char const* const versions[] = { "0.112.4", "0.112.0", "0.111.5", "0.111.4", "0.111.0", "0.110.0", "0.102.5",
		"0.102.4", "0.102.3", "0.102.2", "0.102.1", "0.102.0", "0.101.0" };
	for (char const* const version : versions) {
		SCOPED_TRACE(version);
		way_world_t w;
		furnish(w);
		std::string const first_path = temp_path(std::string("v") + version + "_1.sve");
		ASSERT_TRUE(w->speichern(first_path.c_str(), loadsave_t::binary, version, true));
		ASSERT_TRUE(w->laden(first_path.c_str()));
		if (loadsave_t::int_version(version, nullptr, nullptr) > 102003) {
			EXPECT_STREQ(w->get_spieler(0)->get_name(), "Anna");  // names are saved from then on
		}
		EXPECT_NE(w.ground(2, 1)->get_weg(road_wt), nullptr);
		EXPECT_EQ(w.ground(1, 2)->get_grund_hang(), 8);
		EXPECT_EQ(w->get_world_position(), koord(4, 3));
		std::string const second_path = temp_path(std::string("v") + version + "_2.sve");
		std::string const second = save(w.world.get(), second_path, loadsave_t::binary, version);
		ASSERT_TRUE(w->laden(second_path.c_str()));
		std::string const third = save(w.world.get(), temp_path(std::string("v") + version + "_3.sve"),
			loadsave_t::binary, version);
		EXPECT_TRUE(second == third) << "the re-saved world differs";
	}

	// Older versions hold a record for each of slots 0 to 7; read back,
	// the empty slots get computer players, slot 3 the passenger player.
	way_world_t w;
	furnish(w);
	std::string const path = temp_path("v0.100.0.sve");
	ASSERT_TRUE(w->speichern(path.c_str(), loadsave_t::binary, "0.100.0", true));
	ASSERT_TRUE(w->laden(path.c_str()));
	ASSERT_NE(w->get_spieler(3), nullptr);
	EXPECT_EQ(w->get_spieler(3)->get_ai_id(), 3);
	ASSERT_NE(w->get_spieler(4), nullptr);
	EXPECT_EQ(w->get_spieler(4)->get_ai_id(), 2);
}


// The active player and the windows are read back only while a network
// game reloads what it has just saved.
TEST(WorldLoad, ActivePlayerAndWindowsOnlyForAReloadOfASync)
{
	way_world_t w;
	furnish(w);
	w->change_active_player(1, true);
	ASSERT_EQ(w->get_active_player_nr(), 1);
	std::string const path = temp_path("sync.sve");
	std::string const bytes = save(w.world.get(), path, loadsave_t::binary);

	ASSERT_TRUE(w->laden(path.c_str()));
	EXPECT_EQ(w->get_active_player_nr(), 0);

	umgebung_t::reload_for_sync = true;
	EXPECT_TRUE(w->laden(path.c_str()));
	EXPECT_EQ(w->get_active_player_nr(), 1);

	// A window record that nothing can restore: the reload is refused.
	std::string damaged = bytes;
	ASSERT_EQ(damaged.substr(damaged.size() - 4), std::string("\xFF\xFF\xFF\xFF", 4));
	damaged.replace(damaged.size() - 4, 4, std::string("\x00\x00\x00\x05", 4));
	write_file(path, damaged);
	EXPECT_FALSE(w->laden(path.c_str()));
	umgebung_t::reload_for_sync = false;
	EXPECT_TRUE(w->laden(path.c_str()));  // an ordinary load never reads them
}


// A game loaded into a world that was never made (the program given a game
// at its start) takes the climates of its heights from its settings, not
// water everywhere.
TEST(WorldSave, AGameLoadedFirstTakesItsClimatesFromItsSettings)
{
	tiny_world_t w(8, 8, 2);
	std::string const path = temp_path("climates.sve");
	save(w.get(), path, loadsave_t::binary);
	uint8 expected[32];
	grund_besch_t::fill_climate_table(w->get_settings().get_climate_borders(), expected);
	std::fill(w->get_climate_table(), w->get_climate_table() + 32, 0);
	ASSERT_TRUE(w->laden(path.c_str()));
	for (sint16 h = 0; h < 32; h++) {
		EXPECT_EQ(w->get_climate(h + w->get_grundwasser()), expected[h]) << h;
	}
	EXPECT_NE(w->get_climate(w->lookup_kartenboden(koord(3, 3))->get_hoehe()), 0) << "the land is taken for water";
}


// An old game may hold a signal and an overhead wire on squares whose track
// was taken from under them: the load gives a world that saves and loads
// alike, and track laid there again takes them in.
TEST(WorldLoad, SignalsAndWiresWithoutTheirTrackLoadIntoAValidWorld)
{
	tool_world_t w;
	furnish_structures(w);
	if (::testing::Test::HasFatalFailure()) {
		return;
	}
	for (sint16 x : { 0, 3 }) {
		w.ground(x, 12)->weg_entfernen(track_wt, true);
	}
	ASSERT_NE(w.ground(3, 12)->find<signal_t>(), nullptr);
	grund_t* const bare = w.ground(0, 12);
	if (!bare->find<wayobj_t>()) {
		bare->obj_add(new wayobj_t(w.world.get(), bare->get_pos(), w.player(), ribi_t::east, wayobj_t::find_besch("Catenary")));
	}
	ASSERT_NE(bare->find<wayobj_t>(), nullptr);
	std::string const path = temp_path("trackless.sve");
	save(w.world.get(), path, loadsave_t::binary);
	ASSERT_TRUE(w->laden(path.c_str()));
	for (int i = 0; i < 20; i++) {
		w->sync_step(100, true, false);
		w->step();
	}
	std::string const second = save(w.world.get(), temp_path("trackless_2.sve"), loadsave_t::binary);
	ASSERT_TRUE(w->laden(temp_path("trackless_2.sve").c_str()));
	EXPECT_TRUE(second == save(w.world.get(), temp_path("trackless_3.sve"), loadsave_t::binary)) << "the re-saved world differs";
	w.row(w.rail, 0, 4, 12);
	for (int i = 0; i < 20; i++) {
		w->sync_step(100, true, false);
		w->step();
	}
	save(w.world.get(), temp_path("trackless_4.sve"), loadsave_t::binary);
}


namespace {

// Factories of every land kind (those of one layout that cannot turn lie
// across their layouts after the quarter turn) and trees, run for a while.
// With save_at, a save midway; without it the map is turned as that save
// turned it. The bytes of a save at the end.
struct run_t {
	std::string end;        // the save at the end
	uint8 rotation = 0;     // the rotation after the save midway
	bool same_twice = true; // the save midway gave the same bytes twice
	std::string midway;     // the save midway
};

run_t run_factory_world(std::string const& path, bool save_midway, uint8 rotate_to)
{
	factory_world_t w(48, 44);
	karte_t* const welt = w.welt();
	int n = 0;
	for (auto const& entry : fabrikbauer_t::get_fabesch()) {
		if (entry.value->get_platzierung() != fabrik_besch_t::Wasser) {
			w.place(entry.value->get_name(), koord((sint16)(4 + 9 * (n % 4)), (sint16)(4 + 9 * (n / 4))), -1, 0, false);
			n++;
		}
	}
	EXPECT_LE(n, 8) << "more kinds than the map holds";
	for (sint16 i = 0; i < 40; i++) {
		baum_t::plant_tree(welt, koord((sint16)(2 + i), (sint16)(30 + i % 9)), nullptr, false, true);
	}
	welt->rotate90();
	welt->set_paused(false);
	auto run_on = [welt](int steps) {
		for (int i = 0; i < steps; i++) {
			welt->sync_step(100, true, false);
			welt->step();
		}
	};
	run_on(300);
	run_t result;
	if (save_midway) {
		EXPECT_TRUE(welt->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
		std::string const first = read_file(path);
		EXPECT_TRUE(welt->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
		result.midway = read_file(path);
		result.same_twice = first == result.midway;
		result.rotation = welt->get_settings().get_rotation();
	}
	else {
		while (welt->get_settings().get_rotation() != rotate_to) {
			welt->rotate90();
		}
	}
	run_on(300);
	EXPECT_TRUE(welt->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	result.end = read_file(path);
	std::remove(path.c_str());
	return result;
}

} // namespace


// A save turns the map on when a building cannot be saved as it lies, and
// leaves the world as it is otherwise: two saves in a row are the same
// bytes, and the world saved and run on is the one run on without the save
// (turned as the save turned it). A server writes its trees in a form of
// its own; both kinds of program keep the world alike.
TEST(WorldSave, ASaveLeavesTheRunningWorldButForTheTurnItMakes)
{
	for (uint16 const port : { (uint16)0, (uint16)13353 }) {
		SCOPED_TRACE(port);
		network_server_port = port;
		std::string const path = temp_path("running.sve");
		run_t const saved = run_factory_world(path, true, 0);
		EXPECT_TRUE(saved.same_twice);
		EXPECT_FALSE(saved.midway == saved.end) << "the world did not run";
		EXPECT_NE(saved.rotation, 1) << "no building made the save turn the map";
		run_t const unsaved = run_factory_world(path, false, saved.rotation);
		EXPECT_TRUE(saved.end == unsaved.end) << "the save changed the running world";
	}
	network_server_port = 0;
}


namespace {

// The demo set with its city rules, for the generated worlds below.
void load_demo_set()
{
	std::string const demo = KOL_TEST_DATA_DIR "/pak.demo/";
	ASSERT_TRUE(obj_reader_t::load(demo.c_str(), "Loading paks ..."));
	ASSERT_TRUE(obj_reader_t::laden_abschliessen());
	ASSERT_TRUE(stadt_t::cityrules_init(demo.c_str()));
}

// A 64×64 world of towns of about 600 citizens, as many factories, an
// attraction and traffic.
settings_t rich_settings(sint32 const towns)
{
	settings_t s = tiny_world_t::make_settings(64, 64);
	s.set_anzahl_staedte(towns);
	s.set_mittlere_einwohnerzahl(600);
	s.set_factory_count(towns);
	s.set_tourist_attractions(1);
	s.set_verkehr_level(10);
	return s;
}

// Unpaused, steps of both clocks in turn.
void run_world(karte_t* const welt, int const steps)
{
	welt->set_paused(false);
	for (int i = 0; i < steps; i++) {
		welt->sync_step(100, true, false);
		welt->step();
	}
}

} // namespace


// A generated world with towns, roads, traffic and factories, saved at the
// oldest versions the settings offer and the newest, in binary and XML form,
// cut at many lengths: the denser in the records after the squares. Each
// cut is refused with the load's message and leaves a valid empty world, or
// the world untouched when refused before reading it, never a half-loaded
// one; the whole file still loads after all of them.
TEST(WorldLoad, ARichWorldCutAtManyLengthsIsRefusedWhole)
{
	loaded_set_t set;
	ASSERT_NO_FATAL_FAILURE(load_demo_set());
	settings_t const s = rich_settings(2);
	{
		tiny_world_t w(tiny_world_t::generated_t{}, s);
		ASSERT_EQ(w->get_staedte().get_count(), 2u);
		ASSERT_GT(w->get_fab_list().get_count(), 0u);
		run_world(w.get(), 400);
		recording_news_t news;
		struct form_t { loadsave_t::mode_t mode; char const* version; };
		for (form_t const f : { form_t{ loadsave_t::binary, "0.112.4" }, form_t{ loadsave_t::xml, "0.112.4" },
		                        form_t{ loadsave_t::binary, "0.100.0" }, form_t{ loadsave_t::binary, "0.99.17" } }) {
			SCOPED_TRACE(std::string(f.version) + (f.mode == loadsave_t::xml ? " xml" : ""));
			std::string const whole = temp_path("rich_whole.sve");
			ASSERT_TRUE(w->speichern(whole.c_str(), f.mode, f.version, true));
			ASSERT_TRUE(w->laden(whole.c_str()));
			ASSERT_TRUE(w->speichern(whole.c_str(), f.mode, f.version, true));
			std::string const bytes = read_file(whole);
			// The squares take most of the file; what follows them is cut
			// at every few bytes.
			size_t const tail = bytes.size() - bytes.size() / 8;
			std::vector<size_t> cuts;
			for (size_t at = 10; at < tail; at += tail / 60 + 1) {
				cuts.push_back(at);
			}
			for (size_t at = tail; at + 1 < bytes.size(); at += (bytes.size() - tail) / 120 + 1) {
				cuts.push_back(at);
			}
			std::string const path = temp_path("rich_cut.sve");
			for (size_t const at : cuts) {
				SCOPED_TRACE(at);
				write_file(path, bytes.substr(0, at));
				news.shown.clear();
				if (w->laden(path.c_str())) {
					// Only the sections a reload of a network game reads may be missing.
					std::string const again = temp_path("rich_again.sve");
					ASSERT_TRUE(w->speichern(again.c_str(), f.mode, f.version, true));
					EXPECT_GT(at, bytes.size() - 64) << "a cut game loaded";
					continue;
				}
				EXPECT_FALSE(news.shown.empty());
				if (!w->get_staedte().empty()) {
					// Refused before anything was read: the world is as it was.
					std::string const kept = temp_path("rich_kept.sve");
					ASSERT_TRUE(w->speichern(kept.c_str(), f.mode, f.version, true));
					EXPECT_TRUE(read_file(kept) == bytes) << "a refused load changed the world";
					std::remove(kept.c_str());
					continue;
				}
				expect_valid_empty_world(w.get());
			}
			ASSERT_TRUE(w->laden(whole.c_str()));
			EXPECT_EQ(w->get_staedte().get_count(), 2u);
			std::remove(path.c_str());
			std::remove(whole.c_str());
		}
	}
	stadt_t::rules().clear();
}


// Games of the oldest versions the loader takes: the saver writes them
// with sections their reader does not read (it is not offered), so below
// 0.99.8 a file of our own is a damaged old game. Each loads or is refused
// with a valid world, and a refused one keeps nothing of what it read: no
// old signal blocks wait for the next load.
TEST(WorldLoad, GamesOfTheOldestVersionsLoadOrAreRefusedLeavingNothing)
{
	struct case_t { char const* version; bool loads; };
	case_t const cases[] = { { "0.99.17", true }, { "0.99.8", true }, { "0.99.5", false }, { "0.89.0", false },
		{ "0.88.9", false }, { "0.88.3", false }, { "0.86.6", false }, { "0.84.6", false } };
	for (case_t const& c : cases) {
		SCOPED_TRACE(c.version);
		way_world_t w;
		furnish(w);
		std::string const path = temp_path(std::string("oldest") + c.version + ".sve");
		ASSERT_TRUE(w->speichern(path.c_str(), loadsave_t::binary, c.version, true));
		EXPECT_EQ(w->laden(path.c_str()), c.loads);
		if (!c.loads) {
			expect_valid_empty_world(w.world.get());
		}
		EXPECT_TRUE(old_blockmanager::get_signals().empty());
		std::remove(path.c_str());
	}
}


// The calendar ends with December of the last 16-bit year, the last a
// savegame can hold: months go on there without a later date, and a year
// step stays, so the game saved then loads again.
TEST(WorldLoad, TheCalendarEndsWithTheLastYearASavegameHolds)
{
	settings_t s = tiny_world_t::make_settings(4, 4);
	s.set_starting_year(32767);
	s.set_starting_month(10);
	tiny_world_t w(s);
	w.add_players();
	sint32 const last = 32767 * 12 + 11;
	w->neuer_monat();
	ASSERT_EQ(w->get_current_month(), last);
	w->neuer_monat();
	w->step_year();
	EXPECT_EQ(w->get_current_month(), last);
	EXPECT_EQ(w->get_last_month(), 11);
	EXPECT_EQ(w->get_last_year(), 32767);
	std::string const path = temp_path("last_year.sve");
	ASSERT_TRUE(w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	ASSERT_TRUE(w->laden(path.c_str()));
	EXPECT_EQ(w->get_current_month(), last);
	remove(path.c_str());
}


// Seeded damage to a generated world with a town, roads, trees and
// factories of the demo set: bytes flipped, ranges zeroed, repeated or cut
// out, lengths changed, mostly in binary saves, some in XML and in the
// compressed streams as they lie on the disk. Each load is refused with a
// valid empty world or gives a world that steps, saves and loads again, and
// none asks for a huge block of memory. A seed that found a fault stays in
// the list below; KOL_MUTATION_SEED / KOL_MUTATION_COUNT search on.
TEST(WorldLoad, ARichWorldDamagedBySeedIsRefusedOrLoadsWhole)
{
	loaded_set_t set;
	ASSERT_NO_FATAL_FAILURE(load_demo_set());
	settings_t const s = rich_settings(1);
	{
		tiny_world_t w(tiny_world_t::generated_t{}, s);
		ASSERT_EQ(w->get_staedte().get_count(), 1u);
		ASSERT_GT(w->get_fab_list().get_count(), 0u);
		run_world(w.get(), 100);
		// A loaded world, whose saves are the files it was loaded from.
		std::string const first_save = temp_path("rich_first.sve");
		ASSERT_TRUE(w->speichern(first_save.c_str(), loadsave_t::binary, "0.112.4", true));
		ASSERT_TRUE(w->laden(first_save.c_str()));
		std::remove(first_save.c_str());
		struct form_t
		{
			loadsave_t::mode_t mode;
			std::string bytes;  // as they lie on the disk
			size_t keep;        // the header, left whole
			std::string plain;  // of a compressed form: what it inflates to
		};
		std::vector<form_t> forms;
		// Binary saves most, some damaged only in what follows the squares
		// (factories, stops, convoys, players and the rest), some of older
		// versions, whose records take other paths.
		struct made_t { loadsave_t::mode_t mode; char const* version; bool tail; };
		made_t const made[] = { { loadsave_t::binary, "0.112.4", false }, { loadsave_t::binary, "0.112.4", false },
		                        { loadsave_t::binary, "0.112.4", true }, { loadsave_t::binary, "0.112.4", true },
		                        { loadsave_t::xml, "0.112.4", false }, { loadsave_t::zipped, "0.112.4", false },
		                        { loadsave_t::bzip2, "0.112.4", false }, { loadsave_t::binary, "0.100.0", false },
		                        { loadsave_t::binary, "0.99.17", true } };
		for (made_t const& m : made) {
			std::string const whole = temp_path("rich_whole.sve");
			// A game's random counter is the generator as it stands when it is
			// saved, and a load outside network play keeps the generator as the
			// program left it: the saves compared below start from one state.
			set_random_seed(4711, 0xFFFFFFFFu);
			ASSERT_TRUE(w->speichern(whole.c_str(), m.mode, m.version, true));
			std::string const bytes = read_file(whole);
			size_t keep = 0;
			if (m.mode == loadsave_t::binary || m.mode == loadsave_t::xml) {
				keep = bytes.find('\n') + 1;
				if (m.mode == loadsave_t::xml) {
					keep = bytes.find('\n', keep) + 1;
				}
				if (m.tail) {
					keep = bytes.size() - bytes.size() / 5;
				}
			}
			bool const compressed = (m.mode & (loadsave_t::zipped | loadsave_t::bzip2)) != 0;
			forms.push_back({ m.mode, bytes, keep, compressed ? decompressed(whole, m.mode) : std::string() });
			std::remove(whole.c_str());
		}
		// The seeds that found faults, then the run. 23968: a tree's offset far
		// outside its square wrapped the tree order, and the trees of that square
		// came back in another order at every load.
		std::vector<uint32_t> const seeds = byte_mutator_t::seeds({ 23968 }, 180);
		std::string const path = temp_path("rich_mutated.sve");
		std::string const again = temp_path("rich_mutated_again.sve");
		recording_news_t news;
		mutation_watch_t watch;
		for (uint32_t const seed : seeds) {
			form_t const& form = forms[seed % forms.size()];
			std::string const what = "rich savegame seed " + std::to_string(seed);
			SCOPED_TRACE(what);
			watch.at(what);
			write_file(path, byte_mutator_t(seed).mutate(form.bytes, form.keep));
			mutation_watch_t::take_largest();
			if (w->laden(path.c_str())) {
				if (!form.plain.empty()) {
					// A compressed stream that passes its sum is the one saved.
					set_random_seed(4711, 0xFFFFFFFFu);
					ASSERT_TRUE(w->speichern(again.c_str(), form.mode, "0.112.4", true));
					EXPECT_TRUE(decompressed(again, form.mode) == form.plain) << "a damaged stream loaded another world";
				}
				for (int i = 0; i < 8; i++) {
					w->sync_step(100, true, false);
					w->step();
				}
				// What loaded is a whole world: it saves and loads, and once a load
				// has mended what the damage left, it saves, loads and saves alike.
				ASSERT_TRUE(w->speichern(again.c_str(), form.mode, "0.112.4", true));
				ASSERT_TRUE(w->laden(again.c_str()));
				ASSERT_TRUE(w->speichern(path.c_str(), form.mode, "0.112.4", true));
				ASSERT_TRUE(w->laden(path.c_str()));
				ASSERT_TRUE(w->speichern(again.c_str(), form.mode, "0.112.4", true));
				EXPECT_TRUE(decompressed(again, form.mode) == decompressed(path, form.mode)) << "a loaded world saves otherwise";
			}
			else if (!w->get_staedte().empty()) {
				// Refused before anything was read: the world goes on as it was.
				ASSERT_TRUE(w->speichern(again.c_str(), form.mode, "0.112.4", true));
			}
			else {
				expect_valid_empty_world(w.get());
			}
			EXPECT_LT(mutation_watch_t::take_largest(), size_t(64) << 20);
		}
		std::remove(path.c_str());
		std::remove(again.c_str());
	}
	stadt_t::rules().clear();
}


// A load gives what its file holds, whatever the program loaded before: a
// refused file, one cut in its last sections (refused after cities, squares
// and factories were read) or another game that ran on. Outside network
// play the generator goes on as the program left it, so those saves start
// from one state; a network game takes it from the file, so every copy
// saves the same bytes without that.
TEST(WorldLoad, AGameLoadsAlikeWhateverWasLoadedBefore)
{
	loaded_set_t set;
	ASSERT_NO_FATAL_FAILURE(load_demo_set());
	settings_t const s = rich_settings(1);
	{
		tiny_world_t w(tiny_world_t::generated_t{}, s);
		auto run = [&w](int steps) { run_world(w.get(), steps); };
		run(100);
		std::string const good = temp_path("alike_good.sve");
		ASSERT_TRUE(w->speichern(good.c_str(), loadsave_t::binary, "0.112.4", true));
		ASSERT_TRUE(w->laden(good.c_str()));
		ASSERT_TRUE(w->speichern(good.c_str(), loadsave_t::binary, "0.112.4", true));
		std::string const bytes = read_file(good);
		run(60);
		std::string const other = temp_path("alike_other.sve");
		ASSERT_TRUE(w->speichern(other.c_str(), loadsave_t::bzip2, "0.112.4", true));
		std::string const cut = temp_path("alike_cut.sve");
		write_file(cut, bytes.substr(0, bytes.size() - bytes.size() / 10));
		std::string const refused = temp_path("alike_refused.sve");
		write_file(refused, "not a savegame\n");

		auto load = [&w](std::string const& path) {
			if (!umgebung_t::network_game) {
				return w->laden(path.c_str());
			}
			loadsave_t in;
			return in.rd_open(path.c_str()) && w->laden(&in);
		};
		std::string const out = temp_path("alike_out.sve");
		auto saved_after = [&](std::string const& before) {
			if (!before.empty() && load(before)) {
				run(8);
			}
			EXPECT_TRUE(load(good));
			if (!umgebung_t::network_game) {
				set_random_seed(4711, 0xFFFFFFFFu);
			}
			EXPECT_TRUE(w->speichern(out.c_str(), loadsave_t::binary, "0.112.4", true));
			return read_file(out);
		};
		for (bool const network : { false, true }) {
			SCOPED_TRACE(network ? "network game" : "local game");
			umgebung_t::network_game = network;
			std::string const fresh = saved_after("");
			for (std::string const& before : { refused, cut, other, good }) {
				SCOPED_TRACE(before);
				EXPECT_TRUE(saved_after(before) == fresh) << "the load gave another world";
			}
			umgebung_t::network_game = false;
		}
		for (std::string const& path : { good, other, cut, refused, out }) {
			std::remove(path.c_str());
		}
	}
	stadt_t::rules().clear();
}


// Older versions write a record for each empty slot too: the stand-in that
// writes it must not draw its colours from the world's generator, or each
// save of such a version would change what the running world does next.
TEST(WorldSave, AnOldVersionSavesEmptySlotsWithoutDrawingFromTheGenerator)
{
	way_world_t w;
	furnish(w);
	w->get_settings().random_player_colors = true;
	std::string const first = save(w.world.get(), temp_path("slots_1.sve"), loadsave_t::binary, "0.100.0");
	uint32 const seed = get_random_seed();
	std::string const second = save(w.world.get(), temp_path("slots_2.sve"), loadsave_t::binary, "0.100.0");
	EXPECT_EQ(get_random_seed(), seed);
	EXPECT_TRUE(first == second) << "two saves of one world differ";
}


// Bridges, a tunnel, signals, wires, a crossing, a one-way sign, power lines
// and labels, saved in every version the settings offer: each loads back
// as it was written and saves the same bytes again.
TEST(WorldSave, EveryStructureLoadsBackInEveryOfferedVersion)
{
	tool_world_t w;
	furnish_structures(w);
	if (::testing::Test::HasFatalFailure()) {
		return;
	}
	std::string const path = temp_path("structures_old.sve");
	// A loaded world, whose derived accounts are as a load gives them.
	save(w.world.get(), path, loadsave_t::binary);
	ASSERT_TRUE(w->laden(path.c_str()));
	for (char const* const version : settings_general_stats_t::savegame_versions) {
		SCOPED_TRACE(version);
		std::string const first = save(w.world.get(), path, loadsave_t::binary, version);
		ASSERT_TRUE(w->laden(path.c_str()));
		EXPECT_NE(w.ground(11, 9)->find<tunnel_t>(), nullptr);
		EXPECT_NE(w.ground(3, 12)->find<signal_t>(), nullptr);
		EXPECT_NE(w.ground(15, 0)->find<label_t>(), nullptr);
		std::string const second = save(w.world.get(), path, loadsave_t::binary, version);
		EXPECT_TRUE(first == second) << "the loaded world saves otherwise";
	}
	std::remove(path.c_str());
}
