#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "boden/grund.h"
#include "command_link.h"
#include "dataobj/gameinfo.h"
#include "dataobj/loadsave.h"
#include "dataobj/network.h"
#include "gui/reliefkarte.h"
#include "kolworld.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"
#include "player/spieler.h"
#include "../tiny_world.h"

namespace {

std::string temp_file(char const* name)
{
	return std::string(testing::TempDir()) + "kol_gameinfo_" + std::to_string(getpid()) + "_" + name;
}

} // namespace


// The summary of a world as a server sends it: the map sampled at 64 x 64
// points, the companies with their password bit, and every field back
// from the compressed XML form the server writes.
TEST(gameinfo, record_of_a_world_and_back)
{
	tiny_world_t w(300, 100);
	w.add_players();
	pwd_hash_t secret;
	secret[0] = 9;
	w.player(2)->access_password_hash() = secret;
	w->get_settings().set_filename(std::string(1500, 'f').c_str());
	gameinfo_t const info(w.get());
	EXPECT_EQ(info.get_groesse_x(), 300);
	EXPECT_EQ(info.get_groesse_y(), 100);
	EXPECT_EQ(info.get_player_type(2), 129);
	EXPECT_EQ(info.get_player_type(0), 1);
	EXPECT_EQ(info.get_player_type(3), 0);
	EXPECT_EQ(info.get_game_engine_revision(), 6406u);
	// (1, 1) of the picture is the square (4, 1): 300 / 64 and 100 / 64.
	EXPECT_EQ(info.get_map().at(1, 1), reliefkarte_t::calc_ground_colour(w.ground(4, 1)));

	std::string const path = temp_file("info.sve");
	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::xml_bzip2, "info", "0.112.4"));
		gameinfo_t copy(w.get());
		copy.rdwr(&file);
		ASSERT_EQ(file.close(), nullptr);
	}
	loadsave_t file;
	ASSERT_TRUE(file.rd_open(path.c_str()));
	gameinfo_t const read(&file);
	EXPECT_FALSE(file.is_error());
	EXPECT_EQ(read.get_groesse_x(), 300);
	EXPECT_EQ(read.get_player_type(2), 129);
	EXPECT_EQ(std::string(read.get_file_name()), std::string(1023, 'f'));
	EXPECT_TRUE(read.get_pakset_checksum() == info.get_pakset_checksum());
	for (uint32 y = 0; y < gameinfo_t::MAP_SIZE; y += 9) {
		for (uint32 x = 0; x < gameinfo_t::MAP_SIZE; x += 7) {
			EXPECT_EQ(read.get_map().at(x, y), info.get_map().at(x, y));
		}
	}
	file.close();
	remove(path.c_str());
}


// A server's record with a text longer than its buffer fails the read
// instead of being taken cut or overrunning anything.
TEST(gameinfo, an_overlong_text_fails_the_read)
{
	std::string const path = temp_file("long.sve");
	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, "info", "0.112.4"));
		sint32 size = 8;
		file.rdwr_i32(size);
		file.rdwr_i32(size);
		for (int i = 0; i < gameinfo_t::MAP_SIZE * gameinfo_t::MAP_SIZE; i++) {
			uint8 c = 0;
			file.rdwr_i8(c);
		}
		uint32 n = 0;
		for (int i = 0; i < 4; i++) {
			file.rdwr_i32(n);
		}
		uint16 s = 0;
		file.rdwr_i16(s);
		file.rdwr_i16(s);
		sint64 v = 0;
		for (int i = 0; i < 4; i++) {
			file.rdwr_i64(v);
		}
		bool b = false;
		file.rdwr_bool(b);
		file.rdwr_bool(b);
		file.rdwr_i64(v);
		file.rdwr_i32(n);
		sint16 bits = 18;
		file.rdwr_i16(bits);
		plainstring code("en");
		file.rdwr_str(code);
		plainstring long_text(std::string(2000, 'x').c_str());
		file.rdwr_str(long_text);
		ASSERT_EQ(file.close(), nullptr);
	}
	loadsave_t file;
	ASSERT_TRUE(file.rd_open(path.c_str()));
	gameinfo_t const read(&file);
	EXPECT_TRUE(file.is_error());
	file.close();
	remove(path.c_str());
}


// The month count goes out as 32 bits; one before year 0 reads back as its
// own month and negative year, and the starting money is that year's.
TEST(gameinfo, a_world_before_year_zero_reports_its_month_year_and_starting_money)
{
	struct case_t { sint16 year, month; sint16 shown_year; uint32 shown_month; sint64 money; };
	for (case_t const c : { case_t{ -5, 1, -5, 1, 1000000 }, case_t{ -1, 11, -1, 11, 5000000 },
	                        case_t{ 1930, 0, 1930, 0, 7000000 } }) {
		settings_t s = tiny_world_t::make_settings(8, 8);
		s.set_starting_year(c.year);
		s.set_starting_month(c.month);
		s.starting_money = 0;
		s.startingmoneyperyear[0] = { -5, 1000000, false };
		s.startingmoneyperyear[1] = { -4, 3000000, false };
		s.startingmoneyperyear[2] = { -1, 5000000, false };
		s.startingmoneyperyear[3] = { 1, 7000000, false };
		for (int i = 4; i < settings_t::MAX_MONEY_ENTRIES; i++) {
			s.startingmoneyperyear[i] = { 0, 0, false };
		}
		tiny_world_t w(s);
		gameinfo_t const info(w.get());
		EXPECT_EQ(info.get_current_year(), c.shown_year) << c.year << "/" << c.month;
		EXPECT_EQ(info.get_current_month(), c.shown_month) << c.year << "/" << c.month;
		EXPECT_EQ(info.get_starting_money(), c.money) << c.year << "/" << c.month;
	}
}


// A server that announces far more game information than any record takes
// is not waited for: the query ends at once with an error, the record as
// it was and no file left behind.
TEST(gameinfo, a_query_refuses_more_than_any_record_takes)
{
	network_mode_t const client(0);
	loopback_pair_t link;
	// The answer (14 bytes, version 1, id 1, client 0, 200 MB), then a trickle.
	std::string answer("\x00\x0e\x00\x01\x00\x01\x00\x00\x00\x00\x0c\x80\x00\x00", 14);
	answer += std::string(100, 'x');
	ASSERT_EQ(send(link.b, answer.data(), answer.size(), 0), (ssize_t)answer.size());
	tiny_world_t w(8, 8);
	gameinfo_t info(w.get());
	auto const start = std::chrono::steady_clock::now();
	char const* const err = network_query_gameinfo(link.a, &info);
	link.a = -1;  // the query closed it
	auto const took = std::chrono::steady_clock::now() - start;
	ASSERT_NE(err, nullptr);
	EXPECT_STREQ(err, "Server sent broken game information");
	EXPECT_LT(took, std::chrono::seconds(5));
	EXPECT_EQ(info.get_groesse_x(), 8);
	EXPECT_NE(access("client209715200-network.sve", F_OK), 0);
}


// A server that trickles its game information holds the query (and with it
// the whole program) no longer than a record takes to come at any speed,
// not for the minutes a savegame may take.
TEST(gameinfo, a_trickled_record_ends_the_query_soon)
{
	network_mode_t const client(0);
	loopback_pair_t link;
	// The answer (version 1, id 1, client 0, 100 bytes), then a byte a second.
	std::string const answer("\x00\x0e\x00\x01\x00\x01\x00\x00\x00\x00\x00\x00\x00\x64", 14);
	ASSERT_EQ(send(link.b, answer.data(), answer.size(), 0), (ssize_t)answer.size());
	std::atomic<bool> done{ false };
	int const peer = link.b;
	std::thread trickle([peer, &done] {
		for (int i = 0; i < 100 && !done; i++) {
			if (send(peer, "x", 1, MSG_NOSIGNAL) != 1) {
				return;
			}
			for (int wait = 0; wait < 10 && !done; wait++) {
				std::this_thread::sleep_for(std::chrono::milliseconds(100));
			}
		}
	});
	tiny_world_t w(8, 8);
	gameinfo_t info(w.get());
	dr_headless()->set_manual_clock(false);  // the program's clock runs, as it does when playing
	auto const start = std::chrono::steady_clock::now();
	char const* const err = network_query_gameinfo(link.a, &info);
	auto const took = std::chrono::steady_clock::now() - start;
	dr_headless()->set_manual_clock(true);
	link.a = -1;  // the query closed it
	done = true;
	trickle.join();
	EXPECT_STREQ(err, "Not enough bytes transferred");
	EXPECT_LT(took, std::chrono::seconds(20));
	EXPECT_EQ(info.get_groesse_x(), 8);
	EXPECT_NE(access("client100-network.sve", F_OK), 0);
}


// In XML the record stands in its own element, as peers write and expect it:
// the map size is the first value inside, the checksum the last.
TEST(gameinfo, the_xml_record_is_one_element)
{
	tiny_world_t w(12, 10);
	std::string const path = temp_file("element.xml");
	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::xml, "info", "0.112.4"));
		gameinfo_t info(w.get());
		info.rdwr(&file);
		ASSERT_EQ(file.close(), nullptr);
	}
	std::ifstream in(path);
	std::string const text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	size_t const open = text.find("<gameinfo_t>");
	size_t const close = text.rfind("</gameinfo_t>");
	ASSERT_NE(open, std::string::npos) << text.substr(0, 300);
	ASSERT_NE(close, std::string::npos);
	EXPECT_LT(open, text.find(">12<")) << "the width comes inside";
	EXPECT_GT(close, text.rfind("<i8>"));
	remove(path.c_str());
}
