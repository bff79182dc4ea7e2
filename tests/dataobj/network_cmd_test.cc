#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../besch/pak_test_support.h"
#include "../boden/way_world_fixture.h"
#include "../dings/dings_fixture.h"
#include "admin_link.h"
#include "besch/roadsign_besch.h"
#include "command_link.h"
#include "dataobj/network_cmd.h"
#include "dataobj/scenario.h"
#include "dataobj/scenario_forbidden.h"
#include "script/script_vm.h"
#include "dataobj/nwc_auth_player.h"
#include "dataobj/nwc_chat.h"
#include "dataobj/nwc_check.h"
#include "dataobj/nwc_chg_player.h"
#include "dataobj/nwc_ready.h"
#include "dataobj/nwc_sync.h"
#include "dataobj/nwc_tool.h"
#include "dings/label.h"
#include "boden/grund.h"
#include "kolmenu.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "../recording_news.h"
#include "../tiny_world.h"
#include "utils/memory_rw.h"

namespace {

std::string hex(std::string const& bytes)
{
	static char const digits[] = "0123456789abcdef";
	std::string out;
	for (unsigned char const c : bytes) {
		out += digits[c >> 4];
		out += digits[c & 15];
	}
	return out;
}

// A packet as any peer could send it: header with the given id and version.
std::string packet_bytes(uint16 id, std::string const& body, uint16 version = 1)
{
	size_t const size = 6 + body.size();
	std::string p;
	for (uint16 const v : { (uint16)size, version, id }) {
		p += (char)(v >> 8);
		p += (char)(v & 0xFF);
	}
	return p + body;
}

// Bytes sent by another copy, as this copy's factory reads them.
std::unique_ptr<network_command_t> read_raw(command_link_t& link, std::string const& bytes)
{
	link.send_raw(bytes);
	return std::unique_ptr<network_command_t>(network_command_t::read_from_packet(link.receive()));
}

template<class T> T* as(std::unique_ptr<network_command_t> const& c)
{
	T* const t = dynamic_cast<T*>(c.get());
	EXPECT_NE(t, nullptr);
	return t;
}

// Changes the size field after the body was cut or grown.
std::string resized(std::string bytes)
{
	bytes[0] = (char)(bytes.size() >> 8);
	bytes[1] = (char)(bytes.size() & 0xFF);
	return bytes;
}

// A tool that sends custom data: a word derived from the player number.
struct custom_data_tool_t : werkzeug_t
{
	custom_data_tool_t() : werkzeug_t(wkz_error_message_t::tool_id) {}
	void rdwr_custom_data(uint8 player_nr, memory_rw_t* p) override
	{
		uint32 word = 0xDEADBE00u + player_nr;
		p->rdwr_long(word);
	}
	waytype_t get_waytype() const override { return road_wt; }
};

// Offsets in a tool command's packet.
enum { TOOL_PLAYER = 33, TOOL_ID = 39, TOOL_PARAM = 43 };

} // namespace


// A command written to the wire and read by the factory comes back as its
// own class with its fields; the bytes are the wire form, the maker's client
// id (0 on a server) first.
TEST(NetworkCommand, ChecksTravelInTheirWireForm)
{
	network_mode_t client(0);
	nwc_check_t check(7, 0xA1B2C3D4u, checklist_t(0x01020304u, 5, 6, 7), 6);
	std::string const bytes = command_link_t::wire_bytes(check);
	EXPECT_EQ(hex(bytes), "0020" "0001" "0009" "00000000" "00000007" "a1b2c3d4" "01020304" "0005" "0006" "0007"
	                      "00000006");

	command_link_t link;
	auto const got = read_raw(link, bytes);
	nwc_check_t* const c = as<nwc_check_t>(got);
	ASSERT_NE(c, nullptr);
	EXPECT_EQ(c->get_id(), network_command_t::NWC_CHECK);
	EXPECT_STREQ(c->get_name(), "nwc_check_t");
	EXPECT_EQ(c->get_sync_step(), 7u);
	EXPECT_EQ(c->get_map_counter(), 0xA1B2C3D4u);
	EXPECT_EQ(c->get_checklist(), checklist_t(0x01020304u, 5, 6, 7));
	EXPECT_EQ(c->get_server_step(), 6u);
	EXPECT_EQ(c->get_sender(), link.pair.b);

	// Another copy's client id comes in big-endian.
	std::string other = bytes;
	other.replace(6, 4, "\x01\x02\x03\x04", 4);
	EXPECT_EQ(read_raw(link, other)->get_our_client_id(), 0x01020304u);
}


TEST(NetworkCommand, CompanyCommandsRoundTrip)
{
	network_mode_t client(0);
	command_link_t link;

	nwc_chg_player_t chg(3, 9, karte_t::CHANGE_CREATE, 4, 0x0102, true);
	std::string const chg_bytes = command_link_t::wire_bytes(chg);
	EXPECT_EQ(hex(chg_bytes.substr(6)), "00000000" "00000003" "00000009" "00" "01" "04" "0102" "01");
	auto const got_chg = read_raw(link, chg_bytes);
	nwc_chg_player_t* const c = as<nwc_chg_player_t>(got_chg);
	ASSERT_NE(c, nullptr);
	EXPECT_TRUE(c->is_from_initiator());
	EXPECT_EQ(c->get_action(), karte_t::CHANGE_CREATE);
	EXPECT_EQ(c->get_player_nr(), 4);
	EXPECT_EQ(c->get_param(), 0x0102);
	EXPECT_TRUE(c->is_from_script());

	pwd_hash_t hash;
	for (int i = 0; i < 20; i++) {
		hash[i] = (uint8)(0xA0 + i);
	}
	nwc_auth_player_t auth(3, hash);
	auth.set_unlock(0x4005);
	std::string const auth_bytes = command_link_t::wire_bytes(auth);
	ASSERT_EQ(auth_bytes.size(), 6u + 27u);
	EXPECT_EQ(hex(auth_bytes.substr(10)), "a0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3" "03" "4005");
	auto const got_auth = read_raw(link, auth_bytes);
	nwc_auth_player_t* const a = as<nwc_auth_player_t>(got_auth);
	ASSERT_NE(a, nullptr);
	EXPECT_EQ(a->get_hash(), hash);
	EXPECT_EQ(a->get_player_nr(), 3);
	EXPECT_EQ(a->get_unlock(), 0x4005);
}


TEST(NetworkCommand, ToolCommandsCarryTheToolAndItsCustomData)
{
	network_mode_t client(0);
	tiny_world_t w(4, 4);
	w.add_players();
	w->set_checklist_at(w->get_sync_steps(), checklist_t(0x11223344u, 1, 2, 3));
	custom_data_tool_t tool;
	tool.set_default_param("road");
	tool.flags = werkzeug_t::WFL_CTRL;
	nwc_tool_t cmd(w.get(), w->get_spieler(1), &tool, koord3d(3, -2, 5), 12, w->get_map_counter(), true);
	std::string const bytes = command_link_t::wire_bytes(cmd);
	EXPECT_EQ(hex(bytes.substr(18)), "00" "00000000" "11223344000100020003" "01" "0003" "fffe" "05" "1025" "0001"
	                                 "0004" "726f6164" "01" "00000000" "02" "deadbe01");

	command_link_t link;
	auto const got = read_raw(link, bytes);
	nwc_tool_t* const t = as<nwc_tool_t>(got);
	ASSERT_NE(t, nullptr);
	EXPECT_EQ(t->get_sync_step(), 12u);
	EXPECT_EQ(t->get_last_sync_step(), w->get_sync_steps());
	EXPECT_EQ(t->get_last_checklist(), checklist_t(0x11223344u, 1, 2, 3));
	EXPECT_EQ(t->get_player_nr(), 1);
	EXPECT_EQ(t->get_pos().x, 3);
	EXPECT_EQ(t->get_pos().y, -2);
	EXPECT_EQ(t->get_pos().z, 5);
	EXPECT_EQ(t->get_tool_id(), wkz_error_message_t::tool_id);
	EXPECT_STREQ(t->get_default_param(), "road");
	EXPECT_TRUE(t->is_init());
	EXPECT_EQ(t->get_flags(), werkzeug_t::WFL_CTRL);
	EXPECT_EQ(t->get_custom_data().get_current_index(), 4u);

	// A block longer than the buffer keeps its first 256 bytes.
	std::string const longer = resized(bytes + std::string(300, '\x5A'));
	auto const big = read_raw(link, longer);
	ASSERT_NE(as<nwc_tool_t>(big), nullptr);
	EXPECT_EQ(as<nwc_tool_t>(big)->get_custom_data().get_current_index(), 256u);

	// No parameter travels as length 0 and comes back as none.
	tool.set_default_param(nullptr);
	nwc_tool_t bare(w.get(), nullptr, &tool, koord3d(0, 0, 0), 12, w->get_map_counter(), false);
	auto const got_bare = read_raw(link, command_link_t::wire_bytes(bare));
	ASSERT_NE(as<nwc_tool_t>(got_bare), nullptr);
	EXPECT_EQ(as<nwc_tool_t>(got_bare)->get_default_param(), nullptr);
	EXPECT_EQ(as<nwc_tool_t>(got_bare)->get_player_nr(), nwc_tool_t::NO_PLAYER);
	EXPECT_EQ(as<nwc_tool_t>(got_bare)->get_custom_data().get_current_index(), 0u);
}


// Whatever arrives, the factory makes a command only of a sound packet of
// a known class, and releases the packet otherwise (the leak check sees it).
TEST(NetworkCommand, FactoryRefusesWhatItCannotRead)
{
	network_mode_t client(0);
	std::string const id_only("\0\0\0\0", 4);
	nwc_check_t check(1, 2, checklist_t(), 0);
	std::string const check_body = command_link_t::wire_bytes(check).substr(6);
	werkzeug_t tool(wkz_error_message_t::tool_id);
	tool.set_default_param("a longer parameter");
	tiny_world_t w(4, 4);
	nwc_tool_t tool_cmd(w.get(), nullptr, &tool, koord3d(0, 0, 0), 1, 2, false);
	std::string const tool_bytes = command_link_t::wire_bytes(tool_cmd);

	struct case_t
	{
		char const* what;
		std::string bytes;
		char const* logged;
	};
	case_t const cases[] = {
		{ "id 0", packet_bytes(0, id_only), "received unknown packet id 0" },
		{ "id 16", packet_bytes(16, id_only), "received unknown packet id 16" },
		{ "a check of the client id alone", packet_bytes(9, id_only), "error while reading cmd from packet" },
		{ "a tool cut in its parameter", resized(tool_bytes.substr(0, TOOL_PARAM + 5)),
		  "error while reading cmd from packet" },
		{ "version 2", packet_bytes(9, check_body, 2), "error in packet" },
		{ "a join without its nickname", packet_bytes(4, id_only), "error while reading cmd from packet" },
	};
	for (case_t const& c : cases) {
		SCOPED_TRACE(c.what);
		log_capture_t log;
		command_link_t link;
		EXPECT_EQ(read_raw(link, c.bytes), nullptr);
		EXPECT_TRUE(log.contains(c.logged)) << log.text();
	}
	log_capture_t log;
	EXPECT_EQ(network_command_t::read_from_packet(nullptr), nullptr);
	EXPECT_TRUE(log.contains("error in packet"));
}


// Only the server stamps: a broadcast command that claims to be stamped is
// refused by a server and accepted by a client; a server takes no checks
// and no synchronisations (one for a passed step would end its game, one
// for a coming step would reload it under a counter of the sender's choice).
TEST(NetworkCommand, ServerRefusesStampedCommandsChecksAndSyncs)
{
	nwc_chg_player_t chg(3, 9, karte_t::CHANGE_TOGGLE_FREEPLAY, 0, 0, false);
	std::string stamped = command_link_t::wire_bytes(chg);
	stamped[18] = 1;
	nwc_check_t check(1, 2, checklist_t(), 0);
	std::string const check_bytes = command_link_t::wire_bytes(check);
	nwc_sync_t sync(0, 2, 1, 77);
	std::string const sync_bytes = command_link_t::wire_bytes(sync);
	command_link_t link;
	{
		network_mode_t server(13353);
		for (std::string const* const bytes : { &check_bytes, &sync_bytes }) {
			log_capture_t log;
			EXPECT_EQ(read_raw(link, *bytes), nullptr);
			EXPECT_TRUE(log.contains("error while reading cmd from packet"));
		}
		log_capture_t log;
		EXPECT_EQ(read_raw(link, stamped), nullptr);
		EXPECT_TRUE(log.contains("error while reading cmd from packet"));
		EXPECT_TRUE(network_is_server());
	}
	network_mode_t client(0);
	auto const got = read_raw(link, stamped);
	ASSERT_NE(as<nwc_chg_player_t>(got), nullptr);
	EXPECT_FALSE(as<nwc_chg_player_t>(got)->is_from_initiator());
	EXPECT_NE(read_raw(link, check_bytes), nullptr);
	auto const got_sync = read_raw(link, sync_bytes);
	ASSERT_NE(as<nwc_sync_t>(got_sync), nullptr);
	EXPECT_EQ(as<nwc_sync_t>(got_sync)->get_new_map_counter(), 77u);
}


namespace {

struct value_command_t : network_command_t
{
	uint32 value = 0x01010101u;
	value_command_t() : network_command_t(NWC_CHECK) {}
	void rdwr() override
	{
		network_command_t::rdwr();
		packet->rdwr_long(value);
	}
};

} // namespace


// A command is written once: later changes of its fields reach neither its
// packet nor the copies queued for other clients.
TEST(NetworkCommand, FieldsChangedAfterPackingAreNotSent)
{
	value_command_t cmd;
	cmd.pack();
	cmd.value = 0x02020202u;
	std::unique_ptr<packet_t> const copy(cmd.clone_packet());
	cmd.pack();
	EXPECT_EQ(hex(command_link_t::wire_bytes(cmd).substr(10)), "01010101");

	loopback_pair_t pair;
	copy->send(pair.a, true);
	ASSERT_TRUE(copy->is_ready());
	std::string bytes;
	for (int i = 0; i < 2000 && bytes.size() < 14; i++) {
		loopback_pair_t::drain(pair.b, &bytes);
	}
	EXPECT_EQ(hex(bytes), "000e" "0001" "0009" "00000000" "01010101");

	network_command_t none;
	EXPECT_EQ(none.clone_packet(), nullptr);
	log_capture_t log;
	EXPECT_FALSE(none.send(pair.a));
	EXPECT_TRUE(log.contains("send packet_id=0 to ["));
}


namespace {

// A server with one playing client on the far end of a link; the client
// has unlocked the public player only.
struct server_with_client_t
{
	network_mode_t server{ 13353 };
	tiny_world_t w{ 4, 4 };
	command_link_t link;
	uint32 client;

	server_with_client_t()
	{
		w.add_players();
		client = add_playing_client(link.pair.b);
		socket_list_t::get_client(client).unlock_player(1);
	}
	~server_with_client_t()
	{
		socket_list_t::get_client(client).socket = INVALID_SOCKET;  // the link closes it
		karte_t::drop_queued_commands();
	}

	// A tool command for player_nr as the client sends it; none when the
	// server refuses it, else the copy it stamped.
	std::unique_ptr<nwc_tool_t> from_client(uint16 tool_id, uint8 player_nr, uint8 flags = 0,
	                                        char const* param = nullptr, bool init = false)
	{
		werkzeug_t tool(tool_id);
		tool.flags = flags;
		tool.set_default_param(param);
		nwc_tool_t cmd(w.get(), nullptr, &tool, koord3d(1, 1, 0), 0, w->get_map_counter(), init);
		std::string bytes = command_link_t::wire_bytes(cmd);
		bytes[TOOL_PLAYER] = (char)player_nr;
		auto const got = read_raw(link, bytes);
		EXPECT_NE(got, nullptr);
		if (got) {
			EXPECT_TRUE(got->execute(w.get()));
		}
		return stamped();
	}

	std::unique_ptr<nwc_tool_t> stamped()
	{
		network_command_t* const c = network_take_received_command();
		while (network_command_t* const extra = network_take_received_command()) {
			ADD_FAILURE() << "one more command: " << extra->get_name();
			delete extra;
		}
		nwc_tool_t* const t = dynamic_cast<nwc_tool_t*>(c);
		if (c && !t) {
			delete c;
		}
		return std::unique_ptr<nwc_tool_t>(t);
	}
};

uint16 const error_message_tool = wkz_error_message_t::tool_id;

} // namespace


// The server judges a tool command by the rights of the connection it came
// through, never by what the command says of itself.
TEST(NetworkCommand, ServerJudgesToolCommandsByTheirConnection)
{
	server_with_client_t s;
	{
		log_capture_t log;
		EXPECT_EQ(s.from_client(error_message_tool, 3), nullptr);
		EXPECT_TRUE(log.contains("client " + std::to_string(s.client) + " not allowed to act as player 3"));
	}
	// No company at all may touch what every company owns: a client never
	// acts without one (a convoy of any company could be taken apart so).
	// A company slot nobody holds counts as unlocked, and its tools run
	// without a company all the same.
	uint8 const empty_slot = 9;
	ASSERT_EQ(s.w->get_spieler(empty_slot), nullptr);
	socket_list_t::get_client(s.client).unlock_player(empty_slot);
	for (uint8 const nobody : { (uint8)karte_t::PLAYER_UNOWNED_SLOT, (uint8)200, (uint8)nwc_tool_t::NO_PLAYER, empty_slot }) {
		log_capture_t log;
		EXPECT_EQ(s.from_client(wkz_change_convoi_t::tool_id, nobody, 0, "x,1", true), nullptr);
		EXPECT_TRUE(log.contains("not allowed to act as player " + std::to_string(nobody)));
	}
	// The script flag is the server's own: from a client it is dropped, and
	// the rights count again.
	EXPECT_EQ(s.from_client(error_message_tool, 3, werkzeug_t::WFL_SCRIPT), nullptr);
	auto const public_one = s.from_client(error_message_tool, 1, werkzeug_t::WFL_SCRIPT | werkzeug_t::WFL_CTRL);
	ASSERT_NE(public_one, nullptr);
	EXPECT_EQ(public_one->get_flags(), werkzeug_t::WFL_CTRL);
	EXPECT_EQ(public_one->get_initiator_id(), s.client);
	EXPECT_EQ(public_one->get_sync_step(), s.w->get_sync_steps() + 1);
	EXPECT_FALSE(public_one->is_from_initiator());

	// News are the server's word: a client's, for any company or none, is refused.
	for (uint8 const nr : { (uint8)0, (uint8)1, (uint8)3, (uint8)karte_t::PLAYER_UNOWNED_SLOT }) {
		log_capture_t log;
		EXPECT_EQ(s.from_client(wkz_add_message_t::tool_id, nr), nullptr);
		EXPECT_TRUE(log.contains("sent a news message: refused")) << log.text();
	}

	// The company tool skips the password at home, never on the server: a
	// client acts through it only for a company it has unlocked.
	{
		log_capture_t log;
		EXPECT_EQ(s.from_client(wkz_change_player_t::tool_id, 3, 0, "c,3,8,16", true), nullptr);
		EXPECT_TRUE(log.contains("not allowed to act as player 3"));
	}

	// Building a factory is the public player's work, whoever asks.
	auto const factory = s.from_client(0x1019, 4);
	ASSERT_NE(factory, nullptr);
	EXPECT_EQ(factory->get_player_nr(), 1);

	// Dialogs never travel; a tool that copies run on their own (the
	// server's quit) is not a client's to run on the server.
	EXPECT_EQ(s.from_client(werkzeug_t::DIALOGE_TOOL | 1, 1, 0, nullptr, true), nullptr);
	EXPECT_EQ(s.from_client(wkz_quit_t::tool_id, 1, 0, nullptr, true), nullptr);

	// The server's own command keeps its script flag and skips the rights.
	werkzeug_t tool(error_message_tool);
	tool.flags = werkzeug_t::WFL_SCRIPT;
	nwc_tool_t own(s.w.get(), s.w->get_spieler(0), &tool, koord3d(1, 1, 0), 0, s.w->get_map_counter(), false);
	EXPECT_TRUE(own.execute(s.w.get()));
	auto const own_stamped = s.stamped();
	ASSERT_NE(own_stamped, nullptr);
	EXPECT_EQ(own_stamped->get_flags(), werkzeug_t::WFL_SCRIPT);
	EXPECT_EQ(own_stamped->get_initiator_id(), 0u);

	// The server's own news (a client came, say) go out, for no company.
	werkzeug_t news_tool(wkz_add_message_t::tool_id);
	news_tool.set_default_param("Now 2 clients connected.");
	nwc_tool_t server_news(s.w.get(), nullptr, &news_tool, koord3d::invalid, 0, s.w->get_map_counter(), true);
	EXPECT_TRUE(server_news.execute(s.w.get()));
	EXPECT_NE(s.stamped(), nullptr);

	// Another world's command is refused.
	nwc_tool_t old(s.w.get(), s.w->get_spieler(0), &tool, koord3d(1, 1, 0), 0, s.w->get_map_counter() + 1, false);
	EXPECT_TRUE(old.execute(s.w.get()));
	EXPECT_EQ(s.stamped(), nullptr);
}


// A connection that comes into the entry of a client that unlocked a company
// and left has none of that client's rights: its tool and its removal of
// the company are refused, its password for the company changes nothing,
// and its chat shows no company.
TEST(NetworkCommand, ANewcomerInALeftClientsEntryHasNoneOfItsRights)
{
	server_with_clients_t s;
	karte_t* const welt = s.w.get();
	s.w.player(2);
	pwd_hash_t secret;
	secret[0] = 0x42;
	welt->get_spieler(2)->access_password_hash() = secret;
	size_t const first = s.connect(socket_info_t::playing, 0x0A000001, "first");
	nwc_auth_player_t unlock(2, secret);
	s.from(first, unlock);
	auto const unlocked = s.answer_as<nwc_auth_player_t>(first);
	ASSERT_NE(unlocked, nullptr);
	ASSERT_NE(unlocked->get_unlock() & (1u << 2), 0);
	socket_list_t::remove_client(s.links[first]->pair.b);
	s.forget_closed();
	welt->after_network_frame();  // the departure is told and the entry freed
	network_clear_received_commands();
	size_t const next = s.connect(socket_info_t::playing, 0x0A000002, "next");
	ASSERT_EQ(s.ids[next], s.ids[first]);

	werkzeug_t tool(error_message_tool);
	nwc_tool_t work(welt, welt->get_spieler(2), &tool, koord3d(1, 1, 0), 0, welt->get_map_counter(), false);
	s.from(next, work);
	nwc_chg_player_t remove(0, welt->get_map_counter(), karte_t::CHANGE_DELETE, 2, 0, false);
	s.from(next, remove);
	EXPECT_EQ(std::unique_ptr<network_command_t>(network_take_received_command()), nullptr) << "nothing was stamped";

	nwc_auth_player_t clear(2, pwd_hash_t());
	s.from(next, clear);
	EXPECT_TRUE(welt->get_spieler(2)->access_password_hash() == secret);
	auto const mask = s.answer_as<nwc_auth_player_t>(next);
	ASSERT_NE(mask, nullptr);
	EXPECT_EQ(mask->get_unlock() & (1u << 2), 0);

	nwc_chat_t chat("hello", 2, "next", nullptr);
	s.from(next, chat);
	auto const relayed = s.answer_as<nwc_chat_t>(next);
	ASSERT_NE(relayed, nullptr);
	EXPECT_EQ(relayed->get_player_nr(), karte_t::PLAYER_UNOWNED_SLOT);
	network_clear_received_commands();
}


// A company that goes between the server's check of a command and the step
// it runs at (removed by the month's rules, say) takes the command along:
// it is not carried out for nobody, free of cost and of every owner's right.
TEST(NetworkCommand, ACommandOfACompanyThatWentIsDropped)
{
	server_with_client_t s;
	ASSERT_EQ(s.w->create_player(3, 1), nullptr);
	socket_list_t::get_client(s.client).unlock_player(3);
	auto const label = s.from_client(wkz_marker_t::tool_id, 3);
	ASSERT_NE(label, nullptr);
	EXPECT_EQ(label->get_player_nr(), 3);
	s.w->dissolve_player(3);
	{
		log_capture_t log;
		label->do_command(s.w.get());
		EXPECT_TRUE(log.contains("player 3 has gone")) << log.text();
	}
	EXPECT_EQ(s.w.ground(1, 1)->find<label_t>(), nullptr);

	// The company of the slot acts again once there is one.
	ASSERT_EQ(s.w->create_player(3, 1), nullptr);
	label->do_command(s.w.get());
	label_t const* const made = s.w.ground(1, 1)->find<label_t>();
	ASSERT_NE(made, nullptr);
	EXPECT_EQ(made->get_besitzer(), s.w->get_spieler(3));
}


// Damaged tool commands run safely: an id without a tool does nothing, a
// player number beyond the companies runs the tool without a player.
TEST(NetworkCommand, DamagedToolCommandsDoNoHarm)
{
	recording_news_t news;
	server_with_client_t s;
	nwc_tool_t::tool_node_t const* const node = nwc_tool_t::find_tool_node(1, s.client);
	werkzeug_t const* const kept = node ? node->get_tool() : nullptr;
	auto const unknown = s.from_client(0x1FFF, 1);
	ASSERT_NE(unknown, nullptr);
	unknown->do_command(s.w.get());
	ASSERT_NE(nwc_tool_t::find_tool_node(1, s.client), nullptr);
	EXPECT_EQ(nwc_tool_t::find_tool_node(1, s.client)->get_tool(), kept);

	// As a copy carries out what a server stamped: the server refuses such a
	// number from a client, but its own commands may name no company.
	werkzeug_t tool(error_message_tool);
	tool.set_default_param("Tile not empty.");
	nwc_tool_t sent(s.w.get(), nullptr, &tool, koord3d(1, 1, 0), 0, s.w->get_map_counter(), false);
	std::string bytes = command_link_t::wire_bytes(sent);
	bytes[TOOL_PLAYER] = (char)200;
	auto const stray = read_raw(s.link, bytes);
	ASSERT_NE(as<nwc_tool_t>(stray), nullptr);
	EXPECT_EQ(as<nwc_tool_t>(stray)->get_player_nr(), 200);
	log_capture_t log;
	as<nwc_tool_t>(stray)->do_command(s.w.get());
	EXPECT_TRUE(log.contains("failed with 'Tile not empty.'"));
	EXPECT_TRUE(news.shown.empty());  // no player, no report
}


// Every copy keeps one tool object per initiating client and player, so
// two clients' tools never mix; a new parameter makes a new tool object.
TEST(NetworkCommand, ToolObjectsArePerClientAndPlayer)
{
	server_with_client_t s;
	socket_list_t::get_client(0).unlock_player(1);
	auto const first_cmd = s.from_client(error_message_tool, 1, 0, "first", false);
	ASSERT_NE(first_cmd, nullptr);
	first_cmd->do_command(s.w.get());

	// The server's own command for the same player goes to a node of its own.
	werkzeug_t tool(error_message_tool);
	tool.set_default_param("second");
	nwc_tool_t own(s.w.get(), s.w->get_spieler(1), &tool, koord3d(1, 1, 0), 0, s.w->get_map_counter(), true);
	EXPECT_TRUE(own.execute(s.w.get()));
	auto const own_stamped = s.stamped();
	ASSERT_NE(own_stamped, nullptr);
	own_stamped->do_command(s.w.get());

	nwc_tool_t::tool_node_t const* const a = nwc_tool_t::find_tool_node(1, s.client);
	nwc_tool_t::tool_node_t const* const b = nwc_tool_t::find_tool_node(1, 0);
	ASSERT_NE(a, nullptr);
	ASSERT_NE(b, nullptr);
	ASSERT_NE(a->get_tool(), nullptr);
	ASSERT_NE(b->get_tool(), nullptr);
	EXPECT_STREQ(a->get_tool()->get_default_param(), "first");
	EXPECT_STREQ(b->get_tool()->get_default_param(), "second");
	EXPECT_EQ(a->get_tool()->flags, 0);

	werkzeug_t const* const before = a->get_tool();
	auto const changed = s.from_client(error_message_tool, 1, 0, "changed", false);
	ASSERT_NE(changed, nullptr);
	log_capture_t log;
	changed->do_command(s.w.get());
	EXPECT_TRUE(log.contains("failed with 'changed'"));
	EXPECT_NE(a->get_tool(), before);
	EXPECT_STREQ(a->get_tool()->get_default_param(), "changed");
}


// Passwords: the server answers each client with the companies that client
// has unlocked, judged by its connection's record; the client applies it.
TEST(NetworkCommand, PasswordCommandsUnlockByTheServersRecord)
{
	server_with_client_t s;
	pwd_hash_t secret;
	secret[0] = 0x42;
	s.w->get_spieler(0)->access_password_hash() = secret;

	auto answer_to = [&s](uint8 player_nr, pwd_hash_t const& hash) -> uint16 {
		nwc_auth_player_t cmd(player_nr, hash);
		auto const got = read_raw(s.link, command_link_t::wire_bytes(cmd));
		EXPECT_NE(got, nullptr);
		if (!got) {
			return 0xFFFF;
		}
		EXPECT_TRUE(got->execute(s.w.get()));
		std::unique_ptr<network_command_t> const answer(
			network_command_t::read_from_packet(s.link.receive(s.link.pair.a)));
		nwc_auth_player_t* const a = dynamic_cast<nwc_auth_player_t*>(answer.get());
		EXPECT_NE(a, nullptr);
		if (!a) {
			return 0xFFFF;
		}
		EXPECT_EQ(a->get_player_nr(), nwc_auth_player_t::ANSWER);
		EXPECT_TRUE(a->get_hash().empty());
		return a->get_unlock();
	};

	EXPECT_EQ(answer_to(0, pwd_hash_t()), 1u << 1);   // wrong: unchanged
	EXPECT_EQ(answer_to(200, secret), 1u << 1);       // no such company
	EXPECT_EQ(answer_to(0, secret), 1u << 1 | 1u);    // right
	EXPECT_TRUE(s.w->get_spieler(0)->access_password_hash() == secret);

	// Having unlocked it, the client may clear the password: everyone else,
	// the server itself included, gets the company unlocked.
	socket_list_t::get_client(0).lock_player(0);
	EXPECT_EQ(answer_to(0, pwd_hash_t()), 1u << 1 | 1u);
	EXPECT_TRUE(s.w->get_spieler(0)->access_password_hash().empty());
	EXPECT_TRUE(socket_list_t::get_client(0).is_player_unlocked(0));
}


// A company that opens up in every copy, abandoned long enough or founded
// afresh in slot 0 after the old one went, is unlocked for every client on
// the server too, and each is told so.
TEST(NetworkCommand, CompaniesThatOpenUpAreUnlockedForEveryClient)
{
	for (int abandoned = 0; abandoned < 2; abandoned++) {
		SCOPED_TRACE(abandoned ? "abandoned" : "founded afresh");
		server_with_client_t s;
		uint8 const nr = abandoned ? 3 : 0;
		spieler_t* sp = s.w.player(nr);
		sp->access_password_hash()[0] = 7;
		sp->unlock(false);
		socket_list_t::get_client(s.client).lock_player(nr);
		socket_list_t::get_client(0).lock_player(nr);
		if (abandoned) {
			s.w->get_settings().set_unprotect_abondoned_player_months(1);
			ASSERT_TRUE(sp->neuer_monat());
			ASSERT_TRUE(sp->neuer_monat());
		}
		else {
			s.w->dissolve_player(0);
			sp = s.w->get_spieler(0);
			ASSERT_NE(sp, nullptr);
		}
		ASSERT_TRUE(sp->access_password_hash().empty());
		EXPECT_TRUE(socket_list_t::get_client(s.client).is_player_unlocked(nr));
		EXPECT_TRUE(socket_list_t::get_client(0).is_player_unlocked(nr));
		std::unique_ptr<network_command_t> const told(
			network_command_t::read_from_packet(s.link.receive(s.link.pair.a)));
		nwc_auth_player_t const* const answer = dynamic_cast<nwc_auth_player_t const*>(told.get());
		ASSERT_NE(answer, nullptr);
		EXPECT_TRUE(answer->get_unlock() & (1u << nr));
		while (network_command_t* const own = network_take_received_command()) {
			if (own->execute(s.w.get())) {  // the server's answer to itself
				delete own;
			}
		}
		EXPECT_FALSE(sp->is_locked());
		EXPECT_NE(s.from_client(error_message_tool, nr), nullptr) << "the client may act as the company now";
	}
}


TEST(NetworkCommand, ClientsApplyTheServersAnswer)
{
	tiny_world_t w(4, 4);
	w.add_players();
	network_mode_t client(0);
	w->get_spieler(0)->unlock(false);
	nwc_auth_player_t answer;
	answer.set_unlock(1u << 0);
	EXPECT_TRUE(answer.execute(w.get()));
	EXPECT_FALSE(w->get_spieler(0)->is_locked());
	EXPECT_TRUE(w->get_spieler(1)->is_locked());
}


// A tool whose selection is not safe to make alone travels to the server
// and is selected in every copy's tool node at the step the server stamps.
TEST(NetworkCommand, SelectingAToolInANetworkGameSendsIt)
{
	server_with_client_t s;
	socket_list_t::get_client(0).unlock_player(0);
	werkzeug_t tool(error_message_tool);  // init is not network-safe
	tool.set_default_param("sent");
	s.w->set_werkzeug(&tool, s.w->get_spieler(0));
	EXPECT_EQ(tool.flags, 0);

	auto const initiators = s.stamped();
	ASSERT_NE(initiators, nullptr);
	EXPECT_TRUE(initiators->is_from_initiator());
	EXPECT_TRUE(initiators->is_init());
	EXPECT_EQ(initiators->get_player_nr(), 0);
	EXPECT_TRUE(initiators->execute(s.w.get()));

	std::unique_ptr<nwc_tool_t> stamped = s.stamped();
	ASSERT_NE(stamped, nullptr);
	uint32 const step = stamped->get_sync_step();
	EXPECT_FALSE(stamped->execute(s.w.get()));  // the world's queue has it now
	stamped.release();
	s.w->network_game_set_pause(true, step);
	s.w->do_queued_commands();
	nwc_tool_t::tool_node_t const* const node = nwc_tool_t::find_tool_node(0, 0);
	ASSERT_NE(node, nullptr);
	ASSERT_NE(node->get_tool(), nullptr);
	EXPECT_STREQ(node->get_tool()->get_default_param(), "sent");
}


// The server remembers who founded a company and who played it, for the
// administrator; removing the company forgets both.
TEST(NetworkCommand, ServerRemembersWhoFoundedAndPlayedACompany)
{
	server_with_client_t s;
	s.w->get_settings().set_allow_player_change(true);
	socket_list_t::get_client(s.client).address.nickname = "alice";
	nwc_chg_player_t::forget_company(3);

	// Runs what the server received and what became due, and what the
	// server gave itself meanwhile (its own unlock answers).
	auto run_received = [&s] {
		while (network_command_t* const c = network_take_received_command()) {
			if (c->execute(s.w.get())) {
				delete c;
			}
		}
	};
	auto settle = [&] {
		run_received();
		s.w->network_game_set_pause(true, s.w->get_sync_steps() + 1);
		s.w->do_queued_commands();
		run_received();
	};
	auto request = [&](uint8 action) {
		nwc_chg_player_t cmd(0, s.w->get_map_counter(), action, 3, 1, false);
		auto const got = read_raw(s.link, command_link_t::wire_bytes(cmd));
		ASSERT_NE(got, nullptr);
		EXPECT_TRUE(got->execute(s.w.get()));
		settle();
	};

	request(karte_t::CHANGE_CREATE);
	ASSERT_NE(s.w->get_spieler(3), nullptr);
	connection_info_t const* const creator = nwc_chg_player_t::get_company_creator(3);
	ASSERT_NE(creator, nullptr);
	EXPECT_STREQ(creator->nickname.c_str(), "alice");
	EXPECT_TRUE(socket_list_t::get_client(s.client).is_player_unlocked(3));
	EXPECT_TRUE(socket_list_t::get_client(0).is_player_unlocked(3));

	for (int i = 0; i < 2; i++) {
		EXPECT_NE(s.from_client(error_message_tool, 3), nullptr);
	}
	ASSERT_EQ(nwc_chg_player_t::get_company_played_by(3).get_count(), 1u);
	EXPECT_STREQ(nwc_chg_player_t::get_company_played_by(3).front().nickname.c_str(), "alice");

	request(karte_t::CHANGE_DELETE);
	EXPECT_EQ(s.w->get_spieler(3), nullptr);
	EXPECT_EQ(nwc_chg_player_t::get_company_creator(3), nullptr);
	EXPECT_TRUE(nwc_chg_player_t::get_company_played_by(3).empty());

	// Two ask for the same free slot at once: both pass the server's check,
	// the first founds the company and stays its founder.
	nwc_chg_player_t first(0, s.w->get_map_counter(), karte_t::CHANGE_CREATE, 3, 1, false);
	auto const got_first = read_raw(s.link, command_link_t::wire_bytes(first));
	ASSERT_NE(got_first, nullptr);
	EXPECT_TRUE(got_first->execute(s.w.get()));
	nwc_chg_player_t second(0, s.w->get_map_counter(), karte_t::CHANGE_CREATE, 3, 1, false);
	EXPECT_TRUE(second.execute(s.w.get()));  // the server's own request
	settle();
	ASSERT_NE(s.w->get_spieler(3), nullptr);
	ASSERT_NE(nwc_chg_player_t::get_company_creator(3), nullptr);
	EXPECT_STREQ(nwc_chg_player_t::get_company_creator(3)->nickname.c_str(), "alice");
	nwc_chg_player_t::forget_company(3);
}


// Any connection may ask to remove a company: the server lets only a client
// that may act as that company or as the public player have it removed.
TEST(NetworkCommand, ClientsRemoveOnlyCompaniesTheyMayActAs)
{
	server_with_client_t s;
	s.w->get_settings().set_allow_player_change(true);
	ASSERT_TRUE(s.w->apply_player_change(karte_t::CHANGE_CREATE, 3, 1, true, true));
	socket_info_t& client = socket_list_t::get_client(s.client);
	client.lock_player(1);
	auto asks_removal = [&s](uint8 nr) {
		nwc_chg_player_t cmd(0, s.w->get_map_counter(), karte_t::CHANGE_DELETE, nr, 0, true);
		auto const got = read_raw(s.link, command_link_t::wire_bytes(cmd));
		EXPECT_NE(got, nullptr);
		if (got) {
			EXPECT_TRUE(got->execute(s.w.get()));
		}
		network_command_t* const stamped = network_take_received_command();
		bool const accepted = stamped != nullptr;
		delete stamped;
		return accepted;
	};
	{
		log_capture_t log;
		EXPECT_FALSE(asks_removal(3));  // the script flag from a client counts for nothing
		EXPECT_TRUE(log.contains("client " + std::to_string(s.client) + " not allowed to remove player 3"));
	}
	EXPECT_FALSE(asks_removal(0));
	client.unlock_player(3);
	EXPECT_FALSE(asks_removal(0));
	EXPECT_TRUE(asks_removal(3));
	client.lock_player(3);
	client.unlock_player(1);
	EXPECT_TRUE(asks_removal(0));
	EXPECT_NE(s.w->get_spieler(3), nullptr);  // asked for, not yet carried out
}


namespace {

struct switch_tool_t : werkzeug_t
{
	bool ok;
	int* exits;
	switch_tool_t(bool ok, int* exits) : werkzeug_t(error_message_tool), ok(ok), exits(exits) {}
	bool init(karte_t*, spieler_t*) override { return ok; }
	bool exit(karte_t*, spieler_t*) override { ++*exits; return true; }
};

} // namespace


// A node keeps its tool when a new one fails to start, and when its own
// tool fails to start again it stays the node's, with its own parameter.
TEST(NetworkCommand, ToolNodesKeepTheirToolWhenInitFails)
{
	tiny_world_t w(4, 4);
	int exits = 0;
	nwc_tool_t::tool_node_t node(nullptr, 1, 7);
	auto* const first = new switch_tool_t(true, &exits);
	werkzeug_t* t = first;
	node.init_tool(t, "a", w.get(), nullptr);
	EXPECT_EQ(node.get_tool(), first);

	werkzeug_t* fresh = new switch_tool_t(false, &exits);
	node.init_tool(fresh, "b", w.get(), nullptr);
	EXPECT_EQ(fresh, nullptr);
	EXPECT_EQ(node.get_tool(), first);

	first->ok = false;
	t = first;
	node.init_tool(t, "c", w.get(), nullptr);
	EXPECT_EQ(t, nullptr);
	ASSERT_EQ(node.get_tool(), first);
	EXPECT_STREQ(node.get_tool()->get_default_param(), "a");
	EXPECT_EQ(exits, 0);

	werkzeug_t* next = new switch_tool_t(true, &exits);
	node.init_tool(next, "d", w.get(), nullptr);
	EXPECT_EQ(exits, 1);  // the old one was left first
	EXPECT_EQ(node.get_tool(), next);
	EXPECT_STREQ(node.get_tool()->get_default_param(), "d");
}


// A connection that has not joined the game neither acts, nor posts news,
// nor founds companies, nor tries passwords. One that has joined may send a
// few wrong passwords; after them even the right one is answered as a wrong
// one is, with the unchanged mask.
TEST(NetworkCommand, UnjoinedConnectionsAndPasswordTries)
{
	server_with_client_t s;
	pwd_hash_t secret;
	secret[0] = 0x42;
	s.w->get_spieler(0)->access_password_hash() = secret;
	socket_list_t::change_state(s.client, socket_info_t::connected);
	{
		log_capture_t log;
		EXPECT_EQ(s.from_client(wkz_add_message_t::tool_id, 1), nullptr);
		EXPECT_TRUE(log.contains("has not joined")) << log.text();
	}
	nwc_chg_player_t create(0, s.w->get_map_counter(), karte_t::CHANGE_CREATE, 3, 1, false);
	auto const got_create = read_raw(s.link, command_link_t::wire_bytes(create));
	ASSERT_NE(got_create, nullptr);
	EXPECT_TRUE(got_create->execute(s.w.get()));
	EXPECT_EQ(s.stamped(), nullptr);
	nwc_auth_player_t early(0, secret);
	auto const got_early = read_raw(s.link, command_link_t::wire_bytes(early));
	ASSERT_NE(got_early, nullptr);
	EXPECT_TRUE(got_early->execute(s.w.get()));
	usleep(20 * 1000);
	EXPECT_EQ(loopback_pair_t::drain(s.link.pair.a), 0u) << "no answer to a connection that has not joined";
	EXPECT_FALSE(socket_list_t::get_client(s.client).is_player_unlocked(0));

	socket_list_t::change_state(s.client, socket_info_t::playing);
	auto answer_to = [&s](pwd_hash_t const& hash) -> uint16 {
		nwc_auth_player_t cmd(0, hash);
		auto const got = read_raw(s.link, command_link_t::wire_bytes(cmd));
		EXPECT_NE(got, nullptr);
		EXPECT_TRUE(got && got->execute(s.w.get()));
		std::unique_ptr<network_command_t> const answer(
			network_command_t::read_from_packet(s.link.receive(s.link.pair.a)));
		nwc_auth_player_t const* const a = dynamic_cast<nwc_auth_player_t const*>(answer.get());
		return a ? a->get_unlock() : 0xFFFF;
	};
	pwd_hash_t wrong;
	wrong[0] = 1;
	for (uint32 i = 0; i < nwc_auth_player_t::TRIES_PER_CONNECTION; i++) {
		EXPECT_EQ(answer_to(wrong), 0u);
	}
	log_capture_t log;
	EXPECT_EQ(answer_to(secret), 0u);
	EXPECT_TRUE(log.contains("tried too many passwords"));
	EXPECT_FALSE(socket_list_t::get_client(s.client).is_player_unlocked(0));
}


// A client's reload is confirmed for the map counters of the server's last
// seven synchronisations; an older one removes the client.
TEST(NetworkCommand, ReadyIsConfirmedForTheLastSevenMapCounters)
{
	server_with_client_t s;
	nwc_ready_t::clear_map_counters();
	for (uint32 c = 1; c <= 8; c++) {
		nwc_ready_t::remember_map_counter(c);
	}
	nwc_ready_t recent(5, 2, s.w->get_checklist_at(5));
	auto const got = read_raw(s.link, command_link_t::wire_bytes(recent));
	ASSERT_NE(got, nullptr);
	EXPECT_TRUE(got->execute(s.w.get()));
	std::unique_ptr<network_command_t> const answer(network_command_t::read_from_packet(s.link.receive(s.link.pair.a)));
	nwc_ready_t const* const confirmed = dynamic_cast<nwc_ready_t const*>(answer.get());
	ASSERT_NE(confirmed, nullptr);
	EXPECT_EQ(confirmed->get_sync_step(), 5u);
	EXPECT_EQ(confirmed->get_map_counter(), 2u);

	log_capture_t log;
	nwc_ready_t old(5, 1, s.w->get_checklist_at(5));
	auto const got_old = read_raw(s.link, command_link_t::wire_bytes(old));
	ASSERT_NE(got_old, nullptr);
	EXPECT_TRUE(got_old->execute(s.w.get()));
	EXPECT_TRUE(log.contains("due to invalid map counter"));
	EXPECT_FALSE(socket_list_t::has_client(s.link.pair.b));
	s.link.pair.b = -1;  // closed with the client
	nwc_ready_t::clear_map_counters();
}


// The administrator sets a company's password without having unlocked it.
TEST(NetworkCommand, TheAdministratorSetsPasswords)
{
	server_with_client_t s;
	pwd_hash_t old_secret;
	old_secret[0] = 0x42;
	s.w->get_spieler(0)->access_password_hash() = old_secret;
	// The login sets the state directly; the counters stay as they were.
	socket_list_t::get_client(s.client).state = socket_info_t::admin;
	pwd_hash_t fresh;
	fresh[0] = 0x17;
	nwc_auth_player_t cmd(0, fresh);
	auto const got = read_raw(s.link, command_link_t::wire_bytes(cmd));
	ASSERT_NE(got, nullptr);
	EXPECT_TRUE(got->execute(s.w.get()));
	EXPECT_TRUE(s.w->get_spieler(0)->access_password_hash() == fresh);
	socket_list_t::get_client(s.client).state = socket_info_t::playing;
}


// A server's own companies are judged by their passwords from its first
// frame on, also in a world it made itself and never loaded.
TEST(NetworkCommand, AServersOwnCompaniesFromItsFirstFrame)
{
	network_mode_t server(13353);
	tiny_world_t w(4, 4);
	w.add_players();
	pwd_hash_t secret;
	secret[0] = 3;
	w.player(2)->access_password_hash() = secret;
	socket_list_t::get_client(0).player_unlocked = 0;
	umgebung_t::quit_program = false;
	umgebung_t::network_game = false;  // one pass of the loop, without the network's waits
	w->interactive((uint32)w->get_current_month());
	umgebung_t::network_game = true;
	umgebung_t::quit_program = false;
	EXPECT_TRUE(socket_list_t::get_client(0).is_player_unlocked(0));
	EXPECT_TRUE(socket_list_t::get_client(0).is_player_unlocked(1));
	EXPECT_FALSE(socket_list_t::get_client(0).is_player_unlocked(2));
}


// A scripted scenario judges what clients send: a forbidden tool is
// refused, work at a forbidden place becomes the error-message tool with
// the refusal in every copy.
TEST(NetworkCommand, TheServerAsksTheScenario)
{
	server_with_client_t s;
	scenario_t* const sc = new scenario_t(s.w.get());
	sc->set_script(scenario_t::SCENARIO_SCRIPTED, nullptr);
	s.w->set_scenario(sc);
	using rule_t = scenario_t::forbidden_t;
	sc->apply_forbid_rule(new rule_t(rule_t::tool_rule, 15, wkz_station_t::tool_id, -1), true);
	rule_t* const park = new rule_t(1, wkz_wegebau_t::tool_id, -1, koord(0, 0), koord(2, 2), -128, 127);
	park->error = "Not in the park.";
	sc->apply_forbid_rule(park, true);
	{
		log_capture_t log;
		EXPECT_EQ(s.from_client(wkz_station_t::tool_id, 1), nullptr);
		EXPECT_TRUE(log.contains("wkz=" + std::to_string(wkz_station_t::tool_id) + "  wt=-1 tool not allowed"));
	}
	auto const refused = s.from_client(wkz_wegebau_t::tool_id, 1, 0, "Road");
	ASSERT_NE(refused, nullptr);
	EXPECT_EQ(refused->get_tool_id(), wkz_error_message_t::tool_id);
	EXPECT_STREQ(refused->get_default_param(), "Not in the park.");
	// Another player's box does not count.
	sc->apply_forbid_rule(new rule_t(3, wkz_wayremover_t::tool_id, -1, koord(0, 0), koord(2, 2), -128, 127), true);
	auto const passed = s.from_client(wkz_wayremover_t::tool_id, 1, 0, "1");
	ASSERT_NE(passed, nullptr);
	EXPECT_EQ(passed->get_tool_id(), wkz_wayremover_t::tool_id);
	// The server's own scripted commands pass.
	werkzeug_t tool(wkz_station_t::tool_id);
	tool.flags = werkzeug_t::WFL_SCRIPT;
	nwc_tool_t own(s.w.get(), s.w->get_spieler(1), &tool, koord3d(1, 1, 0), 0, s.w->get_map_counter(), false);
	EXPECT_TRUE(own.execute(s.w.get()));
	EXPECT_NE(s.stamped(), nullptr);
}


// The way type the server judges is the one the tool builds (from its
// parameter), not the one the command claims.
TEST(NetworkCommand, TheScenarioJudgesTheWayTypeTheToolBuilds)
{
	way_data_t data;
	ASSERT_TRUE(data.read({ way_node("Rail", way_of(track_wt, 160), way_images(30, 26)),
	                        sign_node("Semaphore", roadsign_besch_t::SIGN_SIGNAL, track_wt, 8) }));
	wegbauer_t::alles_geladen();
	server_with_client_t s;
	scenario_t* const sc = new scenario_t(s.w.get());
	sc->set_script(scenario_t::SCENARIO_SCRIPTED, nullptr);
	s.w->set_scenario(sc);
	using rule_t = scenario_t::forbidden_t;
	sc->apply_forbid_rule(new rule_t(rule_t::tool_rule, 15, wkz_wegebau_t::tool_id, track_wt), true);
	sc->apply_forbid_rule(new rule_t(15, wkz_wegebau_t::tool_id, track_wt, koord(0, 0), koord(2, 2), -128, 127), true);
	// The command claims no way type (-1) while its parameter builds rail:
	// the tool is refused, and with the tool rule gone the box still refuses
	// the work.
	EXPECT_EQ(s.from_client(wkz_wegebau_t::tool_id, 1, 0, "Rail"), nullptr);
	sc->apply_forbid_rule(new rule_t(rule_t::tool_rule, 15, wkz_wegebau_t::tool_id, track_wt), false);
	auto const refused = s.from_client(wkz_wegebau_t::tool_id, 1, 0, "Rail");
	ASSERT_NE(refused, nullptr);
	EXPECT_EQ(refused->get_tool_id(), wkz_error_message_t::tool_id);
	// A sign tool reads its sign only when it is selected; the parameter of
	// its click names a railway signal all the same, with or without the
	// spacing after the name.
	sc->apply_forbid_rule(new rule_t(rule_t::tool_rule, 15, wkz_roadsign_t::tool_id, track_wt), true);
	for (char const* const param : { "Semaphore", "Semaphore,2,0,0" }) {
		EXPECT_EQ(s.from_client(wkz_roadsign_t::tool_id, 1, 0, param), nullptr) << param;
	}
}


// The server asks the script when a tool command comes in; while the
// command works, no copy asks it, since only the server could: a script
// answering otherwise at that moment would part the copies.
TEST(NetworkCommand, AToolCommandWorksByTheRulesInEveryCopy)
{
	server_with_client_t s;
	s.w.lay_road({ koord(1, 1), koord(2, 1) });
	script_vm_t* const host = new script_vm_t();
	ASSERT_EQ(host->run_string("asked <- 0\n"
	                           "function is_work_allowed_here(pl, tool, pos) { return asked++ == 0 ? null : \"not now\" }\n"
	                           "function get_asked() { return asked }"), nullptr);
	scenario_t* const sc = new scenario_t(s.w.get());
	sc->set_script(scenario_t::SCENARIO_SCRIPTED, host);
	s.w->set_scenario(sc);
	auto const passed = s.from_client(wkz_wayremover_t::tool_id, 1, 0, "1");
	ASSERT_NE(passed, nullptr);
	ASSERT_EQ(passed->get_tool_id(), wkz_wayremover_t::tool_id);
	passed->do_command(s.w.get());
	sint32 asked = 0;
	EXPECT_EQ(host->call_function("get_asked", asked), nullptr);
	EXPECT_EQ(asked, 1) << "asked only when the command came in";
	EXPECT_TRUE(sc->get_script_checks());
}



// A command that does not fit into a packet reaches no client, so no copy
// carries it out, the server included: a script's overlong company name
// leaves every copy with the old name instead of the server alone with
// the new one.
TEST(NetworkCommand, ACommandTooLargeForAPacketIsCarriedOutNowhere)
{
	server_with_clients_t s;
	size_t const p = s.connect(socket_info_t::playing, 0x0A000001, "p");
	std::string const before = s.w->get_spieler(1)->get_name();
	std::string const param = "p1," + std::string(9000, 'x');
	// A script's rename on the server, carried out as far as it goes.
	wkz_rename_t rename;
	auto const rename_as_script = [&](char const* text) {
		rename.set_default_param(text);
		rename.flags = werkzeug_t::WFL_SCRIPT;
		s.w->set_werkzeug(&rename, s.w->get_spieler(1));
		while (network_command_t* const own = network_take_received_command()) {
			if (own->execute(s.w.get())) {
				delete own;
			}
		}
		s.w->fixed_ratio_frame();
		s.w->do_queued_commands();
	};
	log_capture_t log;
	rename_as_script(param.c_str());
	EXPECT_EQ(s.raw_answer(p), "");
	EXPECT_EQ(s.w->get_spieler(1)->get_name(), before);
	EXPECT_TRUE(log.contains("too large for a packet")) << log.text();

	// One that fits goes to every copy as before.
	rename_as_script("p1,Short");
	EXPECT_EQ(server_with_clients_t::id_of(s.raw_answer(p)), network_command_t::NWC_TOOL);
	EXPECT_STREQ(s.w->get_spieler(1)->get_name(), "Short");
}
