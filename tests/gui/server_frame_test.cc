// The network game list read from a list service on loopback: which rows
// are listed and how, the two check boxes, choosing entries that cannot be
// asked, and the buttons before any server answered.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <sys/select.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "../dataobj/http_test_server.h"
#include "../dataobj/loopback.h"
#include "../besch/pak_test_support.h"
#include "dataobj/gameinfo.h"
#include "dataobj/loadsave.h"
#include "dataobj/umgebung.h"
#include "dataobj/translator.h"
#include "gui/help_frame.h"
#include "gui/kolwin.h"
#include "gui/scenario_frame.h"
#include "gui/server_frame.h"
#include "gui_test_kit.h"
#include "kolwerkz.h"
#include "utils/cbuffer.h"

namespace {

std::string answer_with(std::string const& body)
{
	return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

struct entry_view_t
{
	std::string text;
	int colour;
	bool operator==(entry_view_t const& o) const { return text == o.text && colour == o.colour; }
};

std::ostream& operator<<(std::ostream& out, entry_view_t const& e)
{
	return out << e.text << "/" << e.colour;
}

std::vector<entry_view_t> entries(server_frame_t& frame)
{
	std::vector<entry_view_t> out;
	gui_scrolled_list_t& list = frame.get_server_list();
	for (int i = 0; i < list.get_count(); i++) {
		out.push_back({ list.get_element(i)->get_text(), list.get_element(i)->get_color() });
	}
	return out;
}

bool connection_waiting(int listener)
{
	fd_set set;
	FD_ZERO(&set);
	FD_SET(listener, &set);
	timeval tv{ 0, 200000 };
	return select(listener + 1, &set, nullptr, nullptr, &tv) == 1;
}

// Answers one game-information query on the listener as a server would:
// the answer command with the record's size, then the record's bytes.
void answer_one_query(int listener, std::string const& record)
{
	fd_set set;
	FD_ZERO(&set);
	FD_SET(listener, &set);
	timeval tv{ 20, 0 };
	if (select(listener + 1, &set, nullptr, nullptr, &tv) != 1) {
		return;
	}
	int const s = accept(listener, nullptr, nullptr);
	char query[64];
	ssize_t const got = recv(s, query, sizeof(query), 0);
	EXPECT_GT(got, 0);
	uint32 const n = (uint32)record.size();
	std::string answer("\x00\x0e\x00\x01\x00\x01\x00\x00\x00\x00", 10);
	for (int shift = 24; shift >= 0; shift -= 8) {
		answer += (char)(n >> shift);
	}
	answer += record;
	EXPECT_EQ(send(s, answer.data(), answer.size(), MSG_NOSIGNAL), (ssize_t)answer.size());
	close(s);
}

class server_list_test : public gui_world_test_t
{
protected:
	void SetUp() override
	{
		gui_world_test_t::SetUp();
		kept_service = umgebung_t::server_list_service;
		kept_nick = umgebung_t::nickname;
		swap(kept_listen, umgebung_t::listen);
		umgebung_t::listen.append(plainstring("127.0.0.1"));
		kept_pak = umgebung_t::pak_file_path;
		umgebung_t::pak_file_path = "listpak/";
		gameinfo_t const local(world->get());
		pak = local.get_pak_name();
		ASSERT_FALSE(pak.empty());
		revision = std::to_string(local.get_game_engine_revision());
		listener_port = free_loopback_port(&listener);
		closed_port = free_loopback_port();
	}

	void TearDown() override
	{
		close(listener);
		umgebung_t::server_list_service = kept_service;
		umgebung_t::nickname = kept_nick;
		umgebung_t::pak_file_path = kept_pak;
		umgebung_t::listen.clear();
		swap(kept_listen, umgebung_t::listen);
		gui_world_test_t::TearDown();
	}

	// A row of the list with this copy's revision and set unless given.
	std::string row(std::string const& name, std::string const& dns, std::string const& status, std::string rev = "",
	                std::string set = "") const
	{
		return name + "," + dns + "," + (rev.empty() ? revision : rev) + "," + (set.empty() ? pak : set)
		       + (status == "-" ? "" : "," + status) + "\n";
	}

	std::string body() const
	{
		std::string const offline = "127.0.0.1:" + std::to_string(listener_port);
		std::string const dead = "127.0.0.1:" + std::to_string(closed_port);
		return row("Good", "127.0.0.1:13353", "1") + row("Longer", "localhost:2000", "1", "", pak + " extra")
		       + row("Dead", dead, "1") + row("OldRev", "127.0.0.1:1", "1", "1234") + row("OtherPak", "127.0.0.1:2", "1", "", "other")
		       + row("Off", offline, "0") + row("Two", "127.0.0.1:4", "2") + "Short,127.0.0.1:5," + revision + "\n"
		       + "Empty,127.0.0.1:9," + revision + ",\n" + row("NoStatus", "127.0.0.1:6", "-")
		       + row("\"Quoted, \"\"name\"\"\"", "127.0.0.1:7", "1\r") + row("BadPort", "127.0.0.1:70000", "1")
		       + row("Zero", "127.0.0.1:0", "1") + row("Spaces", "a b:12", "1") + "\n" + "Broken,\"unclosed," + revision + "\n"
		       + row("After", "127.0.0.1:8", "1");
	}

	// The window with the list served once; each later download is served by serve_next.
	server_frame_t* open()
	{
		http_test_server_t server({ { answer_with(body()) } });
		umgebung_t::server_list_service = server.address().c_str();
		server_frame_t* const frame = new server_frame_t(world->get());
		EXPECT_GE(win_open(frame, WIN_PLAIN, server_frame_t::MAGIC), 0);
		EXPECT_NE(server.received().find("GET /list?format=csv "), std::string::npos);
		return frame;
	}

	void toggle(server_frame_t* frame, button_t& check)
	{
		http_test_server_t server({ { answer_with(body()) } });
		umgebung_t::server_list_service = server.address().c_str();
		frame->action_triggered(&check, value_t(0L));
		server.received();
	}

	plainstring kept_service;
	plainstring kept_nick;
	plainstring kept_pak;
	vector_tpl<plainstring> kept_listen;
	std::string pak;
	std::string revision;
	int listener = -1;
	int listener_port = 0;
	int closed_port = 0;
};

} // namespace


// Rows: the set's name as a prefix, the same revision, status 1 only, the
// default port cut off, quoted fields; a row short of four fields, with a
// bad address, or after a broken quote is dropped. Offline rows join while
// "Show offline" is pressed, mismatched ones while "Show mismatched" is.
TEST_F(server_list_test, rows_filters_and_colours)
{
	server_frame_t* const frame = open();
	std::string const dead = "Dead (127.0.0.1:" + std::to_string(closed_port) + ")";
	std::string const off = "Off (127.0.0.1:" + std::to_string(listener_port) + ")";
	EXPECT_EQ(entries(*frame), (std::vector<entry_view_t>{ { "Good (127.0.0.1)", 147 }, { "Longer (localhost:2000)", 147 },
	                                                       { dead, 147 }, { "Quoted, \"name\" (127.0.0.1:7)", 147 } }));
	EXPECT_EQ(frame->get_server_list().get_selection(), -1);
	EXPECT_FALSE(frame->is_join_enabled());
	EXPECT_FALSE(frame->is_find_mismatch_enabled());

	toggle(frame, frame->get_show_offline_check());
	EXPECT_TRUE(frame->get_show_offline_check().pressed);
	EXPECT_EQ(entries(*frame), (std::vector<entry_view_t>{ { "Good (127.0.0.1)", 147 }, { "Longer (localhost:2000)", 147 },
	                                                       { dead, 147 }, { off, 131 }, { "Two (127.0.0.1:4)", 131 },
	                                                       { "NoStatus (127.0.0.1:6)", 131 },
	                                                       { "Quoted, \"name\" (127.0.0.1:7)", 147 } }));

	toggle(frame, frame->get_show_offline_check());
	toggle(frame, frame->get_show_mismatched_check());
	std::vector<std::string> names;
	for (entry_view_t const& e : entries(*frame)) {
		names.push_back(e.text.substr(0, e.text.find(' ')));
	}
	EXPECT_EQ(names, (std::vector<std::string>{ "Good", "Longer", "Dead", "OldRev", "OtherPak", "Quoted," }));
}


// An offline entry is refused without a connection; an online one that
// does not answer is coloured and says so; neither enables a button.
TEST_F(server_list_test, entries_that_cannot_be_joined)
{
	server_frame_t* const frame = open();
	toggle(frame, frame->get_show_offline_check());
	gui_scrolled_list_t& list = frame->get_server_list();
	ASSERT_EQ(list.get_count(), 7);

	list.set_selection(3);
	frame->action_triggered(&list, value_t(3L));
	EXPECT_STREQ(frame->get_date_label().get_text_pointer(), "Cannot connect to offline server!");
	EXPECT_EQ(list.get_element(3)->get_color(), 131);
	EXPECT_FALSE(connection_waiting(listener)) << "no traffic to an offline server";
	EXPECT_FALSE(frame->is_join_enabled());

	list.set_selection(2);
	frame->action_triggered(&list, value_t(2L));
	EXPECT_STREQ(frame->get_date_label().get_text_pointer(), "Server did not respond!");
	EXPECT_EQ(list.get_element(2)->get_color(), 131);
	EXPECT_FALSE(frame->is_join_enabled());
	EXPECT_FALSE(frame->is_find_mismatch_enabled());
	EXPECT_STREQ(frame->get_info_text(), "");

	// Back to no selection: the local game, which matches itself.
	list.set_selection(-1);
	frame->action_triggered(&list, value_t(-1L));
	EXPECT_NE(std::string(frame->get_info_text()).find("x"), std::string::npos);
	EXPECT_FALSE(frame->is_join_enabled());
	EXPECT_FALSE(frame->is_find_mismatch_enabled());
}


// A check box refills the list with nothing chosen: the game and the
// buttons of a server that answered go with its entry, so "join game" does
// not stay offered for a server no longer chosen.
TEST_F(server_list_test, a_refilled_list_forgets_the_chosen_server)
{
	temp_folder_t dir;
	std::string const path = dir.file("info.sve");
	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::xml_bzip2, "info", "0.112.4"));
		gameinfo_t info(world->get());
		info.rdwr(&file);
		ASSERT_EQ(file.close(), nullptr);
	}
	std::ifstream in(path, std::ios::binary);
	std::string const record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	std::string const list = row("Here", "127.0.0.1:" + std::to_string(listener_port), "1");
	server_frame_t* frame;
	{
		http_test_server_t service({ { answer_with(list) } });
		umgebung_t::server_list_service = service.address().c_str();
		frame = new server_frame_t(world->get());
		ASSERT_GE(win_open(frame, WIN_PLAIN, server_frame_t::MAGIC), 0);
	}
	gui_scrolled_list_t& entries_list = frame->get_server_list();
	ASSERT_EQ(entries_list.get_count(), 1);
	{
		std::thread server(answer_one_query, listener, record);
		entries_list.set_selection(0);
		frame->action_triggered(&entries_list, value_t(0L));
		server.join();
	}
	ASSERT_TRUE(frame->is_join_enabled());

	for (bool const download : { true, false }) {
		SCOPED_TRACE(download ? "list refilled" : "list not had");
		if (!download) {
			std::thread server(answer_one_query, listener, record);
			entries_list.set_selection(0);
			frame->action_triggered(&entries_list, value_t(0L));
			server.join();
			ASSERT_TRUE(frame->is_join_enabled());
			umgebung_t::server_list_service = ("127.0.0.1:" + std::to_string(closed_port)).c_str();
			frame->action_triggered(&frame->get_show_offline_check(), value_t(0L));
		}
		else {
			http_test_server_t service({ { answer_with(list) } });
			umgebung_t::server_list_service = service.address().c_str();
			frame->action_triggered(&frame->get_show_offline_check(), value_t(0L));
			service.received();
		}
		EXPECT_EQ(entries_list.get_selection(), -1);
		EXPECT_FALSE(frame->is_join_enabled());
		EXPECT_FALSE(frame->is_find_mismatch_enabled());
	}
}


// What a list sends is logged with its control bytes written out: a row
// cannot send escape sequences to the console that echoes the log.
TEST_F(server_list_test, list_rows_reach_the_log_escaped)
{
	std::string const evil = "Evil\x1b[2J\x07";
	log_capture_t log;
	{
		http_test_server_t service({ { answer_with(row(evil, "127.0.0.1:7", "1") + row("Odd\x1b]0;x\x07", "a\x1b" "b:2", "1", "", pak + "\x1b[1m")) } });
		umgebung_t::server_list_service = service.address().c_str();
		server_frame_t frame(world->get());
		EXPECT_EQ(frame.get_server_list().get_count(), 1);
	}
	std::string const text = log.text();
	EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
	EXPECT_EQ(text.find('\x07'), std::string::npos) << text;
	EXPECT_NE(text.find("servername: Evil\\x1B[2J\\x07"), std::string::npos) << text;
}


// The dialog tool opens the list; asked again it raises the open one
// without downloading the list once more; its end closes it.
TEST_F(server_list_test, the_tool_opens_one_list)
{
	wkz_server_t tool;
	{
		http_test_server_t server({ { answer_with(body()) } });
		umgebung_t::server_list_service = server.address().c_str();
		EXPECT_FALSE(tool.init(world->get(), nullptr));
		EXPECT_NE(server.received().find("GET /list?format=csv "), std::string::npos);
	}
	server_frame_t* const frame = dynamic_cast<server_frame_t*>(win_find_magic(server_frame_t::MAGIC));
	ASSERT_NE(frame, nullptr);
	EXPECT_EQ(frame->get_server_list().get_count(), 4);

	help_frame_t* const other = new help_frame_t();
	other->set_text("<title>Other</title>", true);
	ASSERT_GE(win_open(other, WIN_PLAIN, 999), 0);
	umgebung_t::server_list_service = ("127.0.0.1:" + std::to_string(listener_port)).c_str();
	EXPECT_FALSE(tool.init(world->get(), nullptr));
	EXPECT_TRUE(win_is_topmost(frame));
	EXPECT_EQ(win_count(), 2u);
	EXPECT_FALSE(connection_waiting(listener)) << "the open list is not downloaded again";

	tool.exit(world->get(), nullptr);
	EXPECT_EQ(win_find_magic(server_frame_t::MAGIC), nullptr);
}


// The game information is drawn beside its map; after a failure the map
// is gone.
TEST_F(server_list_test, game_information_beside_its_map)
{
	server_frame_t* const frame = open();
	toggle(frame, frame->get_show_offline_check());
	koord const pos = win_pos_of(frame);
	{
		gui_recorder_t rec;
		frame->zeichnen(pos, frame->get_fenstergroesse());
		std::vector<gui_recorder_t::call_t> const maps = rec.named("display_array_wh");
		ASSERT_EQ(maps.size(), 1u);
		EXPECT_EQ(maps[0].args, (std::vector<int>{ pos.x + 11, maps[0].args[1], 64, 64 }));
		bool beside = false;
		for (gui_recorder_t::call_t const& t : rec.named("display_multiline_text")) {
			beside |= t.text == frame->get_info_text()
			          && t.args == std::vector<int>{ pos.x + 11 + 64 + 6, maps[0].args[1] - 1, 240 };
		}
		EXPECT_TRUE(beside) << rec.log();
	}
	gui_scrolled_list_t& list = frame->get_server_list();
	list.set_selection(3);
	frame->action_triggered(&list, value_t(3L));
	gui_recorder_t rec;
	frame->zeichnen(pos, frame->get_fenstergroesse());
	EXPECT_TRUE(rec.named("display_array_wh").empty()) << rec.log();
}


// The three command buttons are box buttons, drawn as a filled box.
TEST_F(server_list_test, the_command_buttons_are_box_buttons)
{
	server_frame_t* const frame = open();
	koord const pos = win_pos_of(frame);
	gui_recorder_t rec;
	frame->zeichnen(pos, frame->get_fenstergroesse());
	for (button_t* const b : { &frame->get_query_button(), &frame->get_find_mismatch_button(), &frame->get_join_button() }) {
		SCOPED_TRACE(b->get_text());
		koord const at = pos + koord(0, GUI_TITLEBAR_HEIGHT) + b->get_pos();
		koord const size = b->get_groesse();
		EXPECT_EQ(size.y, GUI_BUTTON_HEIGHT);
		EXPECT_TRUE(rec.has("display_fillbox_wh_clip(" + std::to_string(at.x + 1) + "," + std::to_string(at.y + 1) + ","
		                    + std::to_string(size.x - 2) + "," + std::to_string(size.y - 2) + ",232,0)"))
		    << rec.log();
	}
}


// A list that cannot be had leaves the list empty; outside a network game
// the nickname is simply stored.
TEST_F(server_list_test, failed_download_and_nickname)
{
	umgebung_t::server_list_service = ("127.0.0.1:" + std::to_string(closed_port)).c_str();
	server_frame_t* const frame = new server_frame_t(world->get());
	ASSERT_GE(win_open(frame, WIN_PLAIN, server_frame_t::MAGIC), 0);
	EXPECT_EQ(frame->get_server_list().get_count(), 0);
	EXPECT_FALSE(frame->update_serverlist());

	snprintf(server_frame_t::get_nick_buffer(), server_frame_t::NICK_SIZE, "%s", "Player X");
	frame->action_triggered(&frame->get_nick_input(), value_t(0L));
	EXPECT_STREQ(umgebung_t::nickname.c_str(), "Player X");
	// Changed elsewhere, the field follows on the next draw.
	umgebung_t::nickname = "Other";
	frame->zeichnen(win_pos_of(frame), frame->get_fenstergroesse());
	EXPECT_STREQ(server_frame_t::get_nick_buffer(), "Other");
	// One longer than the field shows as far as it holds whole characters.
	std::string wide;
	for (int i = 0; i < 200; i++) {
		wide += "\xc3\xa4";
	}
	umgebung_t::nickname = wide.c_str();
	frame->zeichnen(win_pos_of(frame), frame->get_fenstergroesse());
	EXPECT_EQ(std::string(server_frame_t::get_nick_buffer()), wide.substr(0, 254));
}


// The date under the game information follows the date format: month and
// year, year and month, or nothing for formats from 8 on.
TEST_F(server_list_test, date_follows_the_date_format)
{
	umgebung_t::server_list_service = ("127.0.0.1:" + std::to_string(closed_port)).c_str();
	uint8 const kept_format = umgebung_t::show_month;
	gameinfo_t const local(world->get());
	std::string const month = translator::get_month_name((uint16)local.get_current_month());
	std::string const year = std::to_string(local.get_current_year());
	std::string const month_year = month + " " + year, year_month = year + "/" + month;
	struct { uint8 format; std::string date; } const cases[] = {
		{ 0, month_year }, { 1, month_year }, { 4, month_year }, { 7, month_year }, { 2, year_month },
		{ 3, year_month }, { 5, year_month }, { 6, year_month }, { 8, "" }, { 9, "" }, { 255, "" },
	};
	for (auto const& c : cases) {
		SCOPED_TRACE((int)c.format);
		umgebung_t::show_month = c.format;
		server_frame_t frame(world->get());
		EXPECT_EQ(frame.get_date_label().get_text_pointer(), c.date);
	}
	umgebung_t::show_month = kept_format;
}


// The help buttons of the list and the scenario chooser find their pages in
// the program folder's texts.
TEST_F(server_list_test, help_pages_are_shipped)
{
	umgebung_t::server_list_service = ("127.0.0.1:" + std::to_string(closed_port)).c_str();
	cbuffer_t const kept_program_dir = umgebung_t::program_dir;
	umgebung_t::program_dir.clear();
	umgebung_t::program_dir.append(KOL_TEST_DATA_DIR "/");
	server_frame_t servers(world->get());
	scenario_frame_t scenarios(world->get());
	struct { gui_frame_t const* frame; char const* file; char const* title; } const cases[] = {
		{ &servers, "server.txt", "Join game" }, { &scenarios, "scenario.txt", "Scenario" },
	};
	for (auto const& c : cases) {
		SCOPED_TRACE(c.file);
		EXPECT_STREQ(c.frame->get_hilfe_datei(), c.file);
		EXPECT_NE(help_frame_t::find_helpfile(c.file), help_frame_t::NOT_FOUND);
		char* const text = help_frame_t::load_helpfile(c.file);
		ASSERT_NE(text, nullptr);
		EXPECT_EQ(help_frame_t::extract_title(text), c.title);
		delete[] text;
	}
	umgebung_t::program_dir = kept_program_dir;
}


// Addresses of the list: host and optional port 1..65535; the default
// game port is cut off.
TEST(server_address, list_addresses_are_checked)
{
	struct { char const* in; bool ok; char const* out; } const cases[] = {
		{ "127.0.0.1:13353", true, "127.0.0.1" }, { "localhost", true, "localhost" }, { "host:1", true, "host:1" },
		{ "host:65535", true, "host:65535" }, { "[::1]:2000", true, "[::1]:2000" }, { "host:0", false, "" },
		{ "host:65536", false, "" }, { "host:12x", false, "" }, { "host:", false, "" }, { ":13353", false, "" },
		{ "", false, "" }, { "a b", false, "" }, { "host/x:12", false, "" },
	};
	for (auto const& c : cases) {
		SCOPED_TRACE(c.in);
		cbuffer_t dns;
		dns.append(c.in);
		EXPECT_EQ(server_frame_t::clean_address(dns), c.ok);
		if (c.ok) {
			EXPECT_STREQ(dns.get_str(), c.out);
		}
	}
}
