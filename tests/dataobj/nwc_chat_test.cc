#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../besch/pak_test_support.h"
#include "admin_link.h"
#include "dataobj/nwc_chat.h"
#include "dataobj/nwc_join.h"
#include "dataobj/nwc_nick.h"
#include "dataobj/nwc_tool.h"
#include "dataobj/umgebung.h"
#include "kolmesg.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "player/spieler.h"

namespace {

message_t::node const* newest(karte_t* welt)
{
	return welt->get_message()->get_list().empty() ? nullptr : welt->get_message()->get_list().front();
}

} // namespace


// The server relays what a client says under the name it knows for the
// connection, and as no company unless the client has unlocked it.
TEST(NetworkChat, TheServerStampsSenderAndCompany)
{
	server_with_clients_t s;
	size_t const talker = s.connect(socket_info_t::playing, 0x0A000001, "alice");
	size_t const listener = s.connect(socket_info_t::playing, 0x0A000002, "bob");
	size_t const waiting = s.connect(socket_info_t::connected, 0x0A000003, "carol");
	socket_list_t::get_client(s.ids[talker]).unlock_player(1);
	struct {
		sint8 claimed;
		sint8 shown;
		bool warned;
	} const cases[] = { { 0, 15, true }, { 1, 1, false }, { 15, 15, false }, { -3, 15, false }, { 100, 15, false } };
	for (auto const& c : cases) {
		SCOPED_TRACE((int)c.claimed);
		log_capture_t log;
		nwc_chat_t said("hello", c.claimed, "Mallory", nullptr);
		s.from(talker, said);
		auto const heard = s.answer_as<nwc_chat_t>(listener);
		ASSERT_NE(heard, nullptr);
		EXPECT_STREQ(heard->get_clientname(), "alice");
		EXPECT_EQ(heard->get_player_nr(), c.shown);
		EXPECT_STREQ(heard->get_message(), "hello");
		auto const echo = s.answer_as<nwc_chat_t>(talker);
		ASSERT_NE(echo, nullptr) << "the talker sees what the others see";
		EXPECT_STREQ(echo->get_clientname(), "alice");
		EXPECT_EQ(s.answer(waiting), nullptr) << "only to those in the game";
		EXPECT_EQ(log.contains("redirecting to PLAYER_UNOWNED"), c.warned);
		message_t::node const* const shown = newest(s.w.get());
		ASSERT_NE(shown, nullptr);
		if (c.shown == 15) {
			EXPECT_STREQ(shown->msg, "alice: hello");
			EXPECT_EQ(shown->colour, 215);
			EXPECT_TRUE(log.contains("__ChatLog__:\tchat," + std::to_string(s.ids[talker]) + ",10.0.0.1,alice,15,,hello"))
				<< log.text();
		}
		else {
			EXPECT_EQ(std::string(shown->msg), std::string("alice <") + s.w.player(1)->get_name() + ">: hello");
			EXPECT_EQ(shown->colour, s.w.player(1)->get_player_color1());
		}
		EXPECT_EQ(shown->type, message_t::chat);
	}

	// Those not in the game do not talk; a message without text is nothing.
	nwc_chat_t early("psst", 15, "carol", nullptr);
	s.from(waiting, early);
	EXPECT_EQ(s.answer(listener), nullptr);
	log_capture_t log;
	nwc_chat_t empty(nullptr, 15, "alice", nullptr);
	s.from(talker, empty);
	EXPECT_TRUE(log.contains("null message"));
	EXPECT_EQ(s.answer(listener), nullptr);
}


// A private message reaches only the client of that name, not its sender;
// one to nobody is logged and goes nowhere.
TEST(NetworkChat, PrivateMessages)
{
	server_with_clients_t s;
	size_t const talker = s.connect(socket_info_t::playing, 0x0A000001, "alice");
	size_t const bob = s.connect(socket_info_t::playing, 0x0A000002, "bob");
	size_t const other = s.connect(socket_info_t::playing, 0x0A000003, "carol");
	log_capture_t log;
	nwc_chat_t whisper("meet me", 15, "alice", "bob");
	s.from(talker, whisper);
	auto const heard = s.answer_as<nwc_chat_t>(bob);
	ASSERT_NE(heard, nullptr);
	EXPECT_STREQ(heard->get_destination(), "bob");
	EXPECT_EQ(s.answer(talker), nullptr);
	EXPECT_EQ(s.answer(other), nullptr);
	EXPECT_TRUE(log.contains("__ChatLog__:\tprivate," + std::to_string(s.ids[talker]) + ",10.0.0.1,alice,15,,bob,meet me"));

	nwc_chat_t lost("anyone?", 15, "alice", "nobody");
	s.from(talker, lost);
	for (size_t i : { talker, bob, other }) {
		EXPECT_EQ(s.answer(i), nullptr);
	}
	EXPECT_TRUE(log.contains("private," + std::to_string(s.ids[talker]) + ",10.0.0.1,alice,15,,nobody,anyone?"));

	// To the server's own player: shown on the server.
	socket_list_t::get_client(0).address.nickname = "host";
	nwc_chat_t to_host("hi host", 15, "alice", "host");
	s.from(talker, to_host);
	ASSERT_NE(newest(s.w.get()), nullptr);
	EXPECT_STREQ(newest(s.w.get())->msg, "alice --> host: hi host");
	EXPECT_EQ(newest(s.w.get())->type, message_t::chat | message_t::local_flag);
}


// A client shows what the server relays, in the four forms.
TEST(NetworkChat, ClientsShowTheRelayedMessage)
{
	network_mode_t client(0);
	tiny_world_t w(4, 4);
	w.add_players();
	std::string const company = w.player(0)->get_name();
	struct {
		sint8 player;
		char const* destination;
		std::string text;
		uint16 type;
	} const cases[] = {
		{ 15, nullptr, "ann: hi", message_t::chat },
		{ 0, nullptr, "ann <" + company + ">: hi", message_t::chat },
		{ 15, "ben", "ann --> ben: hi", message_t::chat | message_t::local_flag },
		{ 0, "ben", "ann <" + company + "> --> ben: hi", message_t::chat | message_t::local_flag },
		{ 7, nullptr, "ann: hi", message_t::chat },  // a company this copy does not have
	};
	for (auto const& c : cases) {
		command_link_t link;
		nwc_chat_t relayed("hi", c.player, "ann", c.destination);
		std::unique_ptr<network_command_t> const got(link.transmit(relayed));
		ASSERT_NE(got, nullptr);
		EXPECT_TRUE(got->execute(w.get()));
		ASSERT_NE(newest(w.get()), nullptr);
		EXPECT_EQ(std::string(newest(w.get())->msg), c.text);
		EXPECT_EQ(newest(w.get())->type, c.type);
		EXPECT_EQ(newest(w.get())->colour, c.player == 0 ? w.player(0)->get_player_color1() : 215);
	}
}


// A message that filled the sender's packet does not fit the relayed one,
// which carries the sender's name as the server knows it: it reaches every
// listener cut where a character starts, to all as to one; it reached the
// server's screen alone.
TEST(NetworkChat, AMessageThatFillsAPacketIsRelayedCut)
{
	server_with_clients_t s;
	size_t const talker = s.connect(socket_info_t::playing, 0x0A000001, "alice-the-talker");
	size_t const listener = s.connect(socket_info_t::playing, 0x0A000002, "bob");
	std::string full;
	for (int i = 0; i < 4085; i++) {
		full += "\xc3\xa4";
	}
	for (char const* const destination : { (char const*)nullptr, "bob" }) {
		SCOPED_TRACE(destination ? destination : "to all");
		nwc_chat_t said(full.c_str(), 15, "", destination);
		s.from(talker, said);
		auto const heard = s.answer_as<nwc_chat_t>(listener);
		ASSERT_NE(heard, nullptr);
		EXPECT_STREQ(heard->get_clientname(), "alice-the-talker");
		std::string const text = heard->get_message();
		EXPECT_GT(text.size(), 8100u);
		EXPECT_LT(text.size(), full.size());
		EXPECT_EQ(text.size() % 2, 0u) << "no character is cut in two";
		EXPECT_EQ(text, full.substr(0, text.size()));
		if (!destination) {
			s.answer(talker);
		}
	}
}


// The server decides nicknames: a taken one, "Admin" and none are refused
// (the client keeps its name, a joining one becomes "Client#<id>"); a
// change is announced once, a change to the same name not at all.
TEST(NetworkNick, ConflictsAndChanges)
{
	server_with_clients_t s;
	socket_list_t::get_client(0).address.nickname = "host";
	size_t const ann = s.connect(socket_info_t::playing, 0x0A000001, "ann");
	size_t const ben = s.connect(socket_info_t::playing, 0x0A000002, "ben");
	size_t const joining = s.connect(socket_info_t::connected, 0x0A000003, nullptr);
	for (char const* refused : { "ann", "host", "Admin", "" }) {
		SCOPED_TRACE(refused);
		log_capture_t log;
		nwc_nick_t wish(refused);
		s.from(ben, wish);
		EXPECT_STREQ(socket_list_t::get_client(s.ids[ben]).address.nickname.c_str(), "ben");
		EXPECT_EQ(s.answer(ben), nullptr);
		EXPECT_FALSE(log.contains("namechange"));
		EXPECT_EQ(network_take_received_command(), nullptr);
	}
	{
		log_capture_t log;
		nwc_nick_t same("ben");
		s.from(ben, same);
		EXPECT_FALSE(log.contains("namechange"));
		EXPECT_EQ(network_take_received_command(), nullptr);
	}
	log_capture_t log;
	nwc_nick_t fresh("benjamin");
	s.from(ben, fresh);
	EXPECT_STREQ(socket_list_t::get_client(s.ids[ben]).address.nickname.c_str(), "benjamin");
	auto const told = s.answer_as<nwc_nick_t>(ben);
	ASSERT_NE(told, nullptr);
	EXPECT_STREQ(told->get_nickname(), "benjamin");
	EXPECT_TRUE(log.contains("__ChatLog__:\tnamechange," + std::to_string(s.ids[ben]) + ",10.0.0.2,ben,benjamin"));
	std::unique_ptr<network_command_t> const news(network_take_received_command());
	EXPECT_NE(dynamic_cast<nwc_tool_t*>(news.get()), nullptr) << "the news goes to every copy as a tool command";
	EXPECT_EQ(s.answer(ann), nullptr);

	// A client in the game that asks to join again is refused and keeps its
	// name: a change that way would pass the announcement by.
	{
		log_capture_t quiet;
		nwc_join_t again("mallory");
		s.from(ann, again);
		auto const refused = s.answer_as<nwc_join_t>(ann);
		ASSERT_NE(refused, nullptr);
		EXPECT_EQ(refused->get_accepted(), 0);
		EXPECT_STREQ(socket_list_t::get_client(s.ids[ann]).address.nickname.c_str(), "ann");
		EXPECT_FALSE(nwc_join_t::is_pending());
	}

	// A connection that has not joined names nobody; a join asking for a
	// taken name gets "Client#<id>".
	nwc_nick_t early("zed");
	s.from(joining, early);
	EXPECT_EQ(socket_list_t::get_client(s.ids[joining]).address.nickname.c_str(), nullptr);
	nwc_join_t join("ann");
	s.from(joining, join);
	auto const answer = s.answer_as<nwc_join_t>(joining);
	ASSERT_NE(answer, nullptr);
	EXPECT_EQ(std::string(answer->get_nickname()), "Client#" + std::to_string(s.ids[joining]));
	nwc_join_t::pending_join_client = INVALID_SOCKET;
}


// The name of a client whose join is in progress is taken: a player who
// asks for it meanwhile would share it with the newcomer once that plays.
TEST(NetworkNick, TheNameOfAJoinInProgressIsTaken)
{
	server_with_clients_t s;
	size_t const ann = s.connect(socket_info_t::playing, 0x0A000001, "ann");
	size_t const joining = s.connect(socket_info_t::connected, 0x0A000003, nullptr);
	nwc_join_t join("zoe");
	s.from(joining, join);
	ASSERT_TRUE(nwc_join_t::is_pending());
	nwc_nick_t wish("zoe");
	s.from(ann, wish);
	EXPECT_STREQ(socket_list_t::get_client(s.ids[ann]).address.nickname.c_str(), "ann");
	EXPECT_STREQ(socket_list_t::get_client(s.ids[joining]).address.nickname.c_str(), "zoe");
	nwc_join_t::pending_join_client = INVALID_SOCKET;
}


// The names given to refused ones ("Client#<id>") belong to their clients:
// a player who takes another's would share it with that client once its
// own wish is refused. Its own it may take.
TEST(NetworkNick, TheNameGivenToARefusedOneBelongsToItsClient)
{
	server_with_clients_t s;
	size_t const ann = s.connect(socket_info_t::playing, 0x0A000001, "ann");
	size_t const joining = s.connect(socket_info_t::connected, 0x0A000003, nullptr);
	std::string const joiners = "Client#" + std::to_string(s.ids[joining]);
	nwc_nick_t wish(joiners.c_str());
	s.from(ann, wish);
	EXPECT_STREQ(socket_list_t::get_client(s.ids[ann]).address.nickname.c_str(), "ann");
	delete network_take_received_command();
	nwc_join_t join("");
	s.from(joining, join);
	EXPECT_EQ(socket_list_t::get_client(s.ids[joining]).address.nickname, joiners.c_str());
	nwc_join_t::pending_join_client = INVALID_SOCKET;

	std::string const own = "Client#" + std::to_string(s.ids[ann]);
	nwc_nick_t mine(own.c_str());
	s.from(ann, mine);
	EXPECT_EQ(socket_list_t::get_client(s.ids[ann]).address.nickname, own.c_str());
	delete network_take_received_command();
}


// At a slow step after the number of playing clients has changed, the
// server tells every client how many play, as a news command of its own;
// while the number stays, it says nothing more.
TEST(NetworkNick, TheServerTellsHowManyClientsPlay)
{
	server_with_clients_t s;
	auto const told = [] {
		std::vector<std::string> texts;
		while (network_command_t* const cmd = network_take_received_command()) {
			if (nwc_tool_t const* const tool = dynamic_cast<nwc_tool_t const*>(cmd)) {
				EXPECT_EQ(tool->get_tool_id(), wkz_add_message_t::tool_id);
				texts.push_back(tool->get_default_param() ? tool->get_default_param() : "");
			}
			delete cmd;
		}
		return texts;
	};
	s.w->tell_client_count();
	told();  // whatever an earlier game left counted
	s.connect(socket_info_t::playing, 0x0A000001, "alice");
	s.connect(socket_info_t::connected, 0x0A000002, "bob");
	s.w->step();
	EXPECT_EQ(told(), std::vector<std::string>{ "Now 1 clients connected." });
	s.w->step();
	EXPECT_TRUE(told().empty());
	socket_list_t::change_state(s.ids[1], socket_info_t::playing);
	s.w->tell_client_count();
	EXPECT_EQ(told(), std::vector<std::string>{ "Now 2 clients connected." });
}
