#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataobj/command_link.h"
#include "dataobj/loadsave.h"
#include "dataobj/network.h"
#include "dataobj/network_cmd.h"
#include "dataobj/network_socket_list.h"
#include "dataobj/nwc_check.h"
#include "dataobj/nwc_chg_player.h"
#include "dataobj/nwc_tool.h"
#include "dataobj/umgebung.h"
#include "dings/zeiger.h"
#include "gui/news_sink.h"
#include "kolevent.h"
#include "kolmesg.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "kolworld_announce.h"
#include "loadsave_test_util.h"
#include "player/spieler.h"
#include "tiny_world.h"

namespace {

struct recording_news_t : news_sink_t
{
	std::vector<std::string> shown;
	recording_news_t() { news_sink_t::set(this); }
	~recording_news_t() override { news_sink_t::set(nullptr); }
	void timed_news(char const* key) override { shown.push_back(key); }
};

// A command that notes when it ran.
struct noted_command_t : network_world_command_t
{
	std::vector<int>* log;
	int name;
	bool old_ok;
	noted_command_t(std::vector<int>* log, int name, uint32 step, uint32 counter = 0, bool old_ok = false) :
		network_world_command_t(8, step, counter), log(log), name(name), old_ok(old_ok) {}
	bool ignore_old_events() const override { return old_ok; }
	void do_command(karte_t*) override { log->push_back(name); }
};

} // namespace


TEST(MainLoop, EndsWhenTheQuitMonthBegins)
{
	tiny_world_t w(4, 4);
	w.add_players();
	umgebung_t::quit_program = false;
	w->set_paused(false);
	w->switch_fast_forward(true);
	sint32 const month = w->get_current_month();
	EXPECT_FALSE(w->interactive((uint32)month + 1));
	EXPECT_EQ(w->get_current_month(), month + 1);
	EXPECT_TRUE(umgebung_t::quit_program);

	// A quit month already reached: one pass, then the end.
	umgebung_t::quit_program = false;
	EXPECT_FALSE(w->interactive((uint32)month));
	EXPECT_TRUE(umgebung_t::quit_program);
	umgebung_t::quit_program = false;
}


TEST(MainLoop, QueueKeepsStepOrderAndArrivalOrder)
{
	tiny_world_t w(4, 4);
	std::vector<int> ran;
	karte_t::queue_world_command(new noted_command_t(&ran, 1, 3));
	karte_t::queue_world_command(new noted_command_t(&ran, 2, 1));
	karte_t::queue_world_command(new noted_command_t(&ran, 3, 3));
	karte_t::queue_world_command(new noted_command_t(&ran, 4, 2, 99));  // another world's
	karte_t::queue_world_command(new noted_command_t(&ran, 5, 1));
	ASSERT_EQ(karte_t::get_queued_command_count(), 5u);

	w->do_queued_commands();  // step 0: nothing is due
	EXPECT_TRUE(ran.empty());
	w->fixed_ratio_frame();
	ASSERT_EQ(w->get_sync_steps(), 1u);
	w->do_queued_commands();
	EXPECT_EQ(ran, (std::vector<int>{ 2, 5 }));
	w->fixed_ratio_frame();
	w->do_queued_commands();  // 4 is another world's: dropped unexecuted
	w->fixed_ratio_frame();
	w->do_queued_commands();
	EXPECT_EQ(ran, (std::vector<int>{ 2, 5, 1, 3 }));
	EXPECT_EQ(karte_t::get_queued_command_count(), 0u);
	EXPECT_FALSE(w->is_loop_end_requested());
}


// A game that ends between the arrival of a command and its step leaves
// the command with the world (the leak checker sees what stays).
TEST(MainLoop, CommandsNotYetDueGoWithTheWorld)
{
	std::vector<int> ran;
	{
		tiny_world_t w(4, 4);
		karte_t::queue_world_command(new noted_command_t(&ran, 1, 5));
		karte_t::queue_world_command(new noted_command_t(&ran, 2, 9));
		ASSERT_EQ(karte_t::get_queued_command_count(), 2u);
	}
	EXPECT_EQ(karte_t::get_queued_command_count(), 0u);
	EXPECT_TRUE(ran.empty());
}


TEST(MainLoop, CommandForAPastStepLeavesTheNetworkGame)
{
	recording_news_t news;
	tiny_world_t w(4, 4);
	std::vector<int> ran;
	for (int i = 0; i < 3; i++) {
		w->fixed_ratio_frame();
	}
	// Late but of no consequence: dropped without leaving the game.
	karte_t::queue_world_command(new noted_command_t(&ran, 1, 1, 0, true));
	w->do_queued_commands();
	EXPECT_TRUE(ran.empty());
	EXPECT_FALSE(w->is_loop_end_requested());

	karte_t::queue_world_command(new noted_command_t(&ran, 2, 2));
	karte_t::queue_world_command(new noted_command_t(&ran, 3, 50));
	w->do_queued_commands();
	EXPECT_TRUE(ran.empty());
	EXPECT_EQ(karte_t::get_queued_command_count(), 0u);  // the later one went too
	EXPECT_TRUE(w->is_loop_end_requested());
	EXPECT_FALSE(umgebung_t::quit_program);
	EXPECT_EQ(w->get_step_mode(), karte_t::NORMAL);
	ASSERT_EQ(news.shown.size(), 1u);
	EXPECT_EQ(news.shown[0], "Lost synchronisation\nwith server.");
}


TEST(MainLoop, SoundsByDistanceFromTheCursor)
{
	tiny_world_t w(4, 4);
	zeiger_t cursor(w.get(), koord3d(0, 0, 0), nullptr);
	w->set_zeiger(&cursor);
	EXPECT_TRUE(w->play_sound_at(koord(24, 0), 1));
	EXPECT_FALSE(w->play_sound_at(koord(25, 0), 1));
	EXPECT_FALSE(w->play_sound_at(koord(60, 40), 1));  // 100: out of hearing
	w->set_zeiger(nullptr);
}


TEST(MainLoop, RightDragScrollsTheView)
{
	tiny_world_t w(8, 8);
	sint16 const multiplier = umgebung_t::scroll_multiplier;
	umgebung_t::scroll_multiplier = 1;
	w->set_world_position(koord(4, 4), 0, 0);
	event_t ev(EVC_DRAG);
	ev.event_code = MOUSE_RIGHT;
	ev.press_x = 100;
	ev.pos_x = 103;
	w->scroll_view_by_drag(&ev);
	EXPECT_EQ(w->get_x_off(), -3);
	umgebung_t::scroll_multiplier = multiplier;

	event_t key(EVC_KEY);
	key.event_code = '2';
	w->interactive_event(key);
	EXPECT_EQ(w->get_world_position(), koord(5, 5));
}


TEST(Announcement, FormEncodingAndFieldsByStatus)
{
	cbuffer_t enc;
	append_form_encoded(enc, "a /\xFC-._~Z9");
	EXPECT_STREQ(enc.get_str(), "a%20%2F%FC-._~Z9");

	tiny_world_t w(6, 4);
	w.add_players();
	umgebung_t::server_dns = "my host";
	cbuffer_t stop;
	build_announcement(w.get(), 2, stop);
	EXPECT_EQ(std::string(stop.get_str()).rfind("&dns=my%20host&port=", 0), 0u);
	EXPECT_EQ(std::string(stop.get_str()).find("&aiv="), std::string(stop.get_str()).find("&port=") + 6 + 1);
	EXPECT_NE(std::string(stop.get_str()).find("&st=0"), std::string::npos);
	EXPECT_EQ(std::string(stop.get_str()).find("&time="), std::string::npos);

	cbuffer_t run;
	build_announcement(w.get(), 1, run);
	std::string const r = run.get_str();
	EXPECT_EQ(r.find("&ver="), std::string::npos);
	EXPECT_EQ(r.find("&name="), std::string::npos);
	EXPECT_NE(r.find("&st=1"), std::string::npos);
	EXPECT_NE(r.find("&size=6,4&active=2&locked=0&clients=0&towns=0&citizens=0&factories=0&convoys=0&stops=0"),
		std::string::npos);
	char time[32];
	snprintf(time, sizeof(time), "&time=%d,%d", w->get_current_month() % 12 + 1, w->get_current_month() / 12);
	EXPECT_NE(r.find(time), std::string::npos);

	// The clients in the game are counted, those still joining are not.
	{
		loopback_pair_t one, two, three;
		socket_list_t::reset();
		for (int const c : { one.b, two.b, three.b }) {
			socket_list_t::add_client(c);
		}
		socket_list_t::change_state(socket_list_t::get_client_id(one.b), socket_info_t::playing);
		socket_list_t::change_state(socket_list_t::get_client_id(two.b), socket_info_t::playing);
		cbuffer_t counted;
		build_announcement(w.get(), 1, counted);
		EXPECT_NE(std::string(counted.get_str()).find("&clients=2&"), std::string::npos) << counted.get_str();
		for (socket_info_t* const info : socket_list_t::get_list()) {
			info->socket = INVALID_SOCKET;  // the pairs close their ends
		}
		socket_list_t::reset();
	}

	cbuffer_t start;
	build_announcement(w.get(), 0, start);
	std::string const s = start.get_str();
	for (char const* f : { "&rev=", "&ver=Kolvarion ", "&pak=", "&start=", "&name=", "&comments=", "&email=", "&pakurl=",
	                       "&infurl=", "&time=", "&stops=" }) {
		EXPECT_NE(s.find(f), std::string::npos) << f;
	}
	umgebung_t::server_dns = "";

	// Switched off: only the time of the last announcement stays.
	sint32 const announce = umgebung_t::server_announce;
	umgebung_t::server_announce = 0;
	announce_server(w.get(), 1);
	EXPECT_EQ(w->get_last_announce_time(), 0u);
	// Posted to a loopback port nobody listens on: no traffic leaves the machine.
	plainstring const service = umgebung_t::server_list_service;
	umgebung_t::server_list_service = ("127.0.0.1:" + std::to_string(free_loopback_port())).c_str();
	umgebung_t::server_announce = 1;
	announce_server(w.get(), 1);
	EXPECT_NE(w->get_last_announce_time(), 0u);
	umgebung_t::server_announce = announce;
	umgebung_t::server_list_service = service;
}


// Before year 0 the count of months is negative: the month announced stays
// 1 to 12 and the year is the world's own, as unsigned as the starting year.
TEST(Announcement, TheTimeOfAWorldBeforeYearZero)
{
	settings_t settings = tiny_world_t::make_settings(6, 4);
	settings.set_starting_year(-5);
	settings.set_starting_month(2);
	tiny_world_t w(settings);
	ASSERT_LT(w->get_current_month(), 0);
	cbuffer_t run;
	build_announcement(w.get(), 1, run);
	char time[40];
	snprintf(time, sizeof(time), "&time=3,%u&", (unsigned)-5);
	EXPECT_NE(std::string(run.get_str()).find(time), std::string::npos) << run.get_str();
}


TEST(Players, CreateDissolveAndChanges)
{
	recording_news_t news;
	tiny_world_t w(4, 4);
	struct { uint8 nr, type; char const* error; } const creations[] = {
		{ 15, 1, "Id invalid/already in use!" },
		{ 0, 1, nullptr },
		{ 0, 1, "Id invalid/already in use!" },
		{ 4, 0, nullptr },
		{ 5, 4, "Unknow AI type!" },
	};
	for (auto const& c : creations) {
		char const* const error = w->create_player(c.nr, c.type);
		EXPECT_STREQ(error ? error : "", c.error ? c.error : "") << (int)c.nr;
	}
	EXPECT_EQ(w->get_spieler(4), nullptr);
	EXPECT_EQ(w->get_settings().get_player_type(4), 0);

	w->create_player(1, 1);
	spieler_t* const first = w->get_spieler(0);
	w->dissolve_player(1);
	EXPECT_NE(w->get_spieler(1), nullptr);  // the public player stays
	w->dissolve_player(0);
	ASSERT_NE(w->get_spieler(0), nullptr);  // slot 0 never empty
	(void)first;

	// Changes: a human player may always be created, others need the
	// public player unlocked.
	EXPECT_TRUE(w->apply_player_change(karte_t::CHANGE_CREATE, 7, 1, false, true));
	EXPECT_NE(w->get_spieler(7), nullptr);
	EXPECT_FALSE(w->apply_player_change(karte_t::CHANGE_CREATE, 8, 2, false, false));
	EXPECT_FALSE(w->apply_player_change(karte_t::CHANGE_CREATE, 8, 4, true, false));
	EXPECT_FALSE(w->apply_player_change(karte_t::CHANGE_CREATE, 15, 1, true, false));
	EXPECT_FALSE(w->apply_player_change(karte_t::CHANGE_DELETE, 9, 0, true, false));
	// The public player is never dissolved: its removal is refused, not
	// reported done while nothing happens.
	ASSERT_NE(w->get_spieler(1), nullptr);
	EXPECT_FALSE(w->apply_player_change(karte_t::CHANGE_DELETE, 1, 0, true, false));
	EXPECT_FALSE(w->apply_player_change(karte_t::CHANGE_DELETE, 1, 0, true, true));
	EXPECT_NE(w->get_spieler(1), nullptr);
	EXPECT_FALSE(w->apply_player_change(9, 7, 0, true, false));
	w->get_settings().set_allow_player_change(1);
	bool const freeplay = w->get_settings().is_freeplay();
	EXPECT_FALSE(w->apply_player_change(karte_t::CHANGE_TOGGLE_FREEPLAY, 0, 0, false, true));
	EXPECT_TRUE(w->apply_player_change(karte_t::CHANGE_TOGGLE_FREEPLAY, 0, 0, true, true));
	EXPECT_NE(w->get_settings().is_freeplay(), freeplay);

	// The active player: the next slot that holds one.
	EXPECT_EQ(w->change_active_player(5, true), w->get_spieler(7));
	EXPECT_EQ(w->get_active_player_nr(), 7);
	EXPECT_EQ(w->change_active_player(8, false), w->get_spieler(0));
	EXPECT_STREQ(w->get_message()->get_list().front()->msg, "Now active as player -1.\n");

	// Forbidden changes with a locked public player: always player 0.
	w->get_settings().set_allow_player_change(0);
	w->get_spieler(1)->access_password_hash()[0] = 1;
	w->get_spieler(1)->unlock(false);
	news.shown.clear();
	EXPECT_EQ(w->change_active_player(7, true), w->get_spieler(0));
	EXPECT_EQ(news.shown.size(), 1u);
	EXPECT_EQ(w->change_active_player(0, true), w->get_spieler(0));
	EXPECT_EQ(news.shown.size(), 1u);

	// Emptying the stored hashes locks a player that has a password.
	w->clear_password_hashes();
	EXPECT_TRUE(w->get_spieler(1)->is_locked());
	EXPECT_FALSE(w->get_spieler(0)->is_locked());
}


TEST(Players, PasswordHashFileKeepsEachPlayersHash)
{
	tiny_world_t w(4, 4);
	w.add_players();
	w->get_spieler(1)->access_password_hash()[19] = 0xAB;
	std::string const path = loadsave_test::temp_path("pwdhash.sve");
	loadsave_t out;
	ASSERT_TRUE(out.wr_open(path.c_str(), loadsave_t::binary, "hashes/", "0.112.4"));
	w->rdwr_password_hashes(&out);
	ASSERT_EQ(out.close(), nullptr);
	w->get_spieler(1)->access_password_hash().clear();
	loadsave_t in;
	ASSERT_TRUE(in.rd_open(path.c_str()));
	w->rdwr_password_hashes(&in);
	EXPECT_FALSE(in.is_error());
	EXPECT_EQ(w->get_spieler(1)->access_password_hash()[19], 0xAB);
	EXPECT_TRUE(w->get_spieler(0)->access_password_hash().empty());
}


namespace {

// A query-tool command whose initiator had the given checklist at step 0.
nwc_tool_t* tool_command_with(karte_t* w, checklist_t const& initiators)
{
	checklist_t const own = w->get_checklist_at(0);
	w->set_checklist_at(0, initiators);
	wkz_abfrage_t query;
	auto* const cmd = new nwc_tool_t(w, nullptr, &query, koord3d(0, 0, 0), 0, w->get_map_counter(), false);
	w->set_checklist_at(0, own);
	return cmd;
}

} // namespace


// A queued check compares the server's checklist with this copy's; a tool
// command whose checklist differs is skipped, and a client leaves the game.
TEST(NetworkPlay, QueuedChecksAndToolCommandsCompareChecklists)
{
	recording_news_t news;
	tiny_world_t w(4, 4);
	w.add_players();
	checklist_t const own(11, 1, 2, 3);
	checklist_t const other(12, 1, 2, 3);
	w->set_checklist_at(0, own);
	{
		network_mode_t client(0);
		karte_t::queue_world_command(new nwc_check_t(0, w->get_map_counter(), own, 0));
		w->do_queued_commands();
		EXPECT_TRUE(umgebung_t::network_game);  // agreed

		std::vector<int> ran;
		karte_t::queue_world_command(tool_command_with(w.get(), other));
		karte_t::queue_world_command(new noted_command_t(&ran, 1, 0));
		w->do_queued_commands();
		EXPECT_FALSE(umgebung_t::network_game);
		EXPECT_TRUE(ran.empty());
		EXPECT_EQ(karte_t::get_queued_command_count(), 0u);
		ASSERT_FALSE(news.shown.empty());
		EXPECT_EQ(news.shown.back(), "Lost synchronisation\nwith server.");
	}
	{
		// The server skips the tool and goes on; a later command still waits.
		network_mode_t server(13353);
		std::vector<int> ran;
		karte_t::queue_world_command(tool_command_with(w.get(), other));
		karte_t::queue_world_command(new noted_command_t(&ran, 2, 5));
		w->do_queued_commands();
		EXPECT_TRUE(umgebung_t::network_game);
		EXPECT_EQ(karte_t::get_queued_command_count(), 1u);
		karte_t::drop_queued_commands();

		// A check of another copy's world is refused on arrival.
		nwc_check_t* const foreign = new nwc_check_t(0, w->get_map_counter() + 1, own, 0);
		EXPECT_TRUE(foreign->execute(w.get()));
		delete foreign;
	}
}


// Whether a client may change players for the public player is the
// server's own record of the connection the request came through, not the
// flag nor the client id the request carries (0 here, the server's own).
TEST(NetworkPlay, TheServersRecordDecidesThePublicUnlock)
{
	tiny_world_t w(4, 4);
	w.add_players();
	w->get_settings().set_allow_player_change(true);
	network_mode_t server(13353);
	w->network_game_set_pause(true, 1);
	command_link_t link;
	uint32 const client = add_playing_client(link.pair.b);
	bool const freeplay = w->get_settings().is_freeplay();

	auto request = [&](bool from_client, bool claims_unlocked) {
		nwc_chg_player_t cmd(0, w->get_map_counter(), karte_t::CHANGE_TOGGLE_FREEPLAY, 0, 0, claims_unlocked);
		network_command_t* const received = from_client ? link.transmit(cmd) : nullptr;
		network_command_t& arrived = from_client ? *received : cmd;
		EXPECT_EQ(arrived.get_our_client_id(), 0u);
		EXPECT_TRUE(arrived.execute(w.get()));  // the initiator's command is never kept
		delete received;
		network_world_command_t* const stamped = dynamic_cast<network_world_command_t*>(network_take_received_command());
		if (!stamped) {
			return false;
		}
		EXPECT_EQ(stamped->get_sync_step(), 2u);
		EXPECT_FALSE(stamped->execute(w.get()));  // queued for its step
		w->network_game_set_pause(true, 2);
		w->do_queued_commands();
		return true;
	};

	EXPECT_FALSE(request(true, true));  // claims it, but has not unlocked it
	EXPECT_EQ(w->get_settings().is_freeplay(), freeplay);

	socket_list_t::get_client(client).unlock_player(1);
	EXPECT_TRUE(request(true, false));
	EXPECT_NE(w->get_settings().is_freeplay(), freeplay);

	// The server's own scripts may; their flag counts only from the server.
	w->network_game_set_pause(true, 1);
	EXPECT_TRUE(request(false, true));
	EXPECT_EQ(w->get_settings().is_freeplay(), freeplay);
	socket_list_t::get_client(client).socket = INVALID_SOCKET;  // the link closes it
}


// After a load: fixed ratio on a server; a client that loads another file
// than its own network save leaves network play and runs normally.
TEST(NetworkPlay, StepModesAfterLoading)
{
	tiny_world_t w(4, 4);
	w.add_players();
	std::string const path = loadsave_test::temp_path("net.sve");
	ASSERT_TRUE(w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	{
		network_mode_t server(13353);
		ASSERT_TRUE(w->laden(path.c_str()));
		EXPECT_EQ(w->get_step_mode(), karte_t::FIX_RATIO);
		EXPECT_TRUE(umgebung_t::network_game);
	}
	{
		network_mode_t client(0);
		ASSERT_TRUE(w->laden(path.c_str()));
		EXPECT_FALSE(umgebung_t::network_game);
		EXPECT_EQ(w->get_step_mode(), karte_t::NORMAL);
		EXPECT_FALSE(w->is_loop_end_requested());
	}
	recording_news_t news;
	EXPECT_FALSE(w->laden("net:localhost:13353"));
	EXPECT_EQ(w->get_step_mode(), karte_t::NORMAL);
	ASSERT_FALSE(news.shown.empty());
}
