#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "airdepot.h"
#include "bahndepot.h"
#include "bauer/vehikelbauer.h"
#include "boden/wege/weg.h"
#include "besch/vehikel_besch.h"
#include "dataobj/umgebung.h"
#include "dataobj/zugfahrplan.h"
#include "gui/news_sink.h"
#include "kolconvoi.h"
#include "kolline.h"
#include "kollinemgmt.h"
#include "kolhalt.h"
#include "kolmesg.h"
#include "kolworld.h"
#include "dataobj/schedule.h"
#include "kolwerkz.h"
#include "player/spieler.h"
#include "strassendepot.h"
#include "utils/cbuffer.h"
#include "dataobj/command_link.h"
#include "dataobj/nwc_tool.h"
#include "dataobj/schedule_editors.h"
#include "depot_world_fixture.h"
#include "vehicle/convoy_vehicle_fixture.h"
#include "vehicle/kolvehikel.h"

namespace {

struct command_world_t : depot_world_base_t
{
	spieler_t* other() const { return world->get_spieler(2); }

	// Runs a depot or convoy command for a player as the world does.
	template<class T> void run(spieler_t* sp, std::string const& command)
	{
		T tool;
		tool.set_default_param(command.c_str());
		world->set_werkzeug(&tool, sp);
	}

	static std::string depot_command(depot_t* dep, char letter, convoihandle_t cnv, char const* text = nullptr)
	{
		cbuffer_t buf;
		dep->format_command(buf, letter, cnv, text);
		return buf.get_str();
	}

	static std::vector<std::string> names_of(convoihandle_t cnv)
	{
		std::vector<std::string> out;
		for (uint16 i = 0; cnv.is_bound() && i < cnv->get_vehikel_anzahl(); i++) {
			out.push_back(cnv->get_vehikel(i)->get_besch()->get_name());
		}
		return out;
	}

};

}  // namespace


TEST(depot_command, appends_up_to_the_length_of_each_kind)
{
	command_world_t w;
	struct row
	{
		depot_t* dep;
		char const* type;
		uint32 length;
	} const rows[] = {
		{ w.depot<bahndepot_t>(koord(2, 2)), "Railcar", 24 },
		{ w.depot<strassendepot_t>(koord(4, 4)), "Bus", 4 },
		{ w.depot<airdepot_t>(koord(6, 6)), "Plane", 1 },
	};
	for (row const& r : rows) {
		SCOPED_TRACE(r.type);
		r.dep->set_command_pending();
		r.dep->run_change_tool('a', convoihandle_t(), r.type);
		ASSERT_EQ(r.dep->convoi_count(), 1u);
		EXPECT_FALSE(r.dep->is_command_pending());
		convoihandle_t const cnv = r.dep->get_convoi(0);
		for (uint32 i = 1; i < r.length + 3; i++) {
			r.dep->run_change_tool('a', cnv, r.type);
		}
		EXPECT_EQ(cnv->get_vehikel_anzahl(), r.length);  // one more is refused, silently
		EXPECT_TRUE(r.dep->get_vehicle_list().empty());
		command_world_t::close(r.dep);
	}
}


TEST(depot_command, appends_inserts_sells_and_removes_coupled_chains)
{
	command_world_t w;
	bahndepot_t* const dep = w.depot(koord(2, 2));
	dep->run_change_tool('a', convoihandle_t(), "Head");
	ASSERT_EQ(dep->convoi_count(), 1u);
	convoihandle_t const cnv = dep->get_convoi(0);
	EXPECT_EQ(w.names_of(cnv), (std::vector<std::string>{ "Head", "Middle", "Tail" }));
	EXPECT_NE(std::string(cnv->get_name()).find("Head"), std::string::npos);  // named after the first type
	dep->run_change_tool('i', cnv, "Middle");  // its predecessors and itself, in front
	EXPECT_EQ(w.names_of(cnv), (std::vector<std::string>{ "Head", "Middle", "Head", "Middle", "Tail" }));
	dep->run_change_tool('r', cnv, "2");  // the coupled group from index 2
	EXPECT_EQ(w.names_of(cnv), (std::vector<std::string>{ "Head", "Middle" }));
	EXPECT_EQ(dep->get_vehicle_list().get_count(), 3u);
	// Appending takes the newest stored vehicles before buying new ones.
	dep->run_change_tool('a', cnv, "Tail");
	EXPECT_EQ(dep->get_vehicle_list().get_count(), 2u);
	dep->run_change_tool('s', convoihandle_t(), "Middle");  // the whole chain around it
	EXPECT_TRUE(dep->get_vehicle_list().empty());
	dep->run_change_tool('R', cnv, "0");  // from 0: the convoy is taken apart
	EXPECT_EQ(dep->convoi_count(), 0u);
	EXPECT_EQ(dep->get_vehicle_list().get_count(), 3u);
	dep->run_change_tool('a', convoihandle_t(), "NoSuchType");
	EXPECT_EQ(dep->convoi_count(), 0u);
	command_world_t::close(dep);
}


// The command names the vehicle type as text, in a network game from
// another machine: a depot buys only the kinds it offers, never a train in
// a bus depot or a plane in an engine shed.
TEST(depot_command, buys_only_vehicles_of_its_own_way)
{
	command_world_t w;
	strassendepot_t* const garage = w.depot<strassendepot_t>(koord(4, 4));
	bahndepot_t* const shed = w.depot<bahndepot_t>(koord(2, 2));
	// The builder keeps the vehicles of way types without a list of their
	// own in the aircraft's list; none of them can be built.
	airdepot_t* const hangar = w.depot<airdepot_t>(koord(6, 6));
	ASSERT_TRUE(hangar->get_vehicle_type().is_contained(vehikelbauer_t::get_info("Stray")));
	struct row
	{
		depot_t* dep;
		char const* type;
		bool bought;
	} const rows[] = {
		{ garage, "Railcar", false }, { garage, "Plane", false }, { garage, "Bus", true },
		{ shed, "Bus", false },       { shed, "Railcar", true },  { hangar, "Stray", false },
		{ hangar, "Plane", true },
	};
	for (row const& r : rows) {
		SCOPED_TRACE(r.type);
		sint64 const cash = w.player()->get_konto();
		r.dep->run_change_tool('a', convoihandle_t(), r.type);
		convoihandle_t const cnv = r.dep->convoi_count() ? r.dep->get_convoi(0) : convoihandle_t();
		EXPECT_EQ(w.names_of(cnv).size(), r.bought ? 1u : 0u);
		EXPECT_EQ(w.player()->get_konto() == cash, !r.bought);
		while (r.dep->convoi_count() > 0) {
			r.dep->break_up_convoi(r.dep->get_convoi(0), true);
		}
	}
	command_world_t::close(garage);
	command_world_t::close(shed);
	command_world_t::close(hangar);
}


// A command names its vehicle type as text: a new vehicle of a type that
// the timeline has retired is bought, or a convoy of it copied, only where
// the game allows obsolete vehicles; a stored one is always used.
TEST(depot_command, retired_vehicles_only_where_the_game_sells_them)
{
	command_world_t w;
	bahndepot_t* const dep = w.depot(koord(2, 2));
	ASSERT_TRUE(vehikelbauer_t::get_info("Old")->is_retired(w.world->get_timeline_year_month()));
	settings_t& s = w.world->get_settings();
	s.allow_buying_obsolete_vehicles = true;
	dep->run_change_tool('a', convoihandle_t(), "Old");
	ASSERT_EQ(dep->convoi_count(), 1u);
	convoihandle_t const cnv = dep->get_convoi(0);

	s.allow_buying_obsolete_vehicles = false;
	sint64 const cash = w.player()->get_konto();
	dep->run_change_tool('a', convoihandle_t(), "Old");
	dep->run_change_tool('c', cnv, nullptr);
	EXPECT_EQ(dep->convoi_count(), 1u);
	EXPECT_EQ(w.player()->get_konto(), cash);
	dep->run_change_tool('d', cnv, nullptr);
	ASSERT_EQ(dep->get_vehicle_list().get_count(), 1u);
	dep->run_change_tool('a', convoihandle_t(), "Old");
	ASSERT_EQ(dep->convoi_count(), 1u);
	EXPECT_EQ(w.names_of(dep->get_convoi(0)), (std::vector<std::string>{ "Old" })) << "the stored one";
	EXPECT_TRUE(dep->get_vehicle_list().empty());
	command_world_t::close(dep);
}


// A retired engine coupled both ways to its coach: a chain of it may name
// the engine twice, and one stored engine does not stand for two.
TEST(depot_command, a_chain_naming_a_retired_type_twice_needs_two_stored)
{
	struct pair_world_t : convoy_vehicle_world_t
	{
		static std::vector<pak_node_t> pair()
		{
			pak_vehicle_t loco;
			loco.wt = track_wt;
			loco.leistung = 500;
			loco.intro_date = 1;
			loco.retire_date = 2;
			loco.leaders = { "Coach" };
			loco.trailers = { "Coach" };
			pak_vehicle_t coach;
			coach.wt = track_wt;
			coach.leaders = { "Loco" };
			coach.trailers = { "Loco" };
			return { vehicle_node("Loco", loco), vehicle_node("Coach", coach) };
		}
		pair_world_t() : convoy_vehicle_world_t(16, pair()) {}
	} w;
	ASSERT_TRUE(vehikelbauer_t::get_info("Loco")->is_retired(w.world->get_timeline_year_month()));
	bahndepot_t* const dep = new bahndepot_t(w.world.get(), w.ground(2, 2)->get_pos(), w.player(), nullptr);
	w.ground(2, 2)->obj_add(dep);
	settings_t& s = w.world->get_settings();
	s.allow_buying_obsolete_vehicles = true;
	dep->run_change_tool('a', convoihandle_t(), "Loco");
	ASSERT_EQ(dep->convoi_count(), 1u);
	EXPECT_EQ(command_world_t::names_of(dep->get_convoi(0)), (std::vector<std::string>{ "Loco", "Coach" }));
	dep->run_change_tool('d', dep->get_convoi(0), nullptr);
	ASSERT_EQ(dep->get_vehicle_list().get_count(), 2u);

	s.allow_buying_obsolete_vehicles = false;
	sint64 const cash = w.player()->get_konto();
	dep->run_change_tool('i', convoihandle_t(), "Loco");  // Loco, Coach, Loco
	EXPECT_EQ(dep->convoi_count(), 0u) << "the chain was begun";
	EXPECT_EQ(w.player()->get_konto(), cash) << "a retired engine was bought";
	EXPECT_EQ(dep->get_vehicle_list().get_count(), 2u);

	s.allow_buying_obsolete_vehicles = true;
	dep->run_change_tool('i', convoihandle_t(), "Loco");
	ASSERT_EQ(dep->convoi_count(), 1u);
	EXPECT_EQ(command_world_t::names_of(dep->get_convoi(0)), (std::vector<std::string>{ "Loco", "Coach", "Loco" }));
	EXPECT_TRUE(dep->get_vehicle_list().empty()) << "the stored ones first";
	command_world_t::close(dep);
}


TEST(depot_command, refuses_other_depots_other_convoys_and_copies_of_others)
{
	command_world_t w;
	bahndepot_t* const mine = w.depot(koord(2, 2));
	bahndepot_t* const theirs = w.depot(koord(5, 5), w.other());
	bahndepot_t* const pub = w.depot(koord(8, 8), w.world->get_spieler(1));
	mine->run_change_tool('a', convoihandle_t(), "Railcar");
	theirs->run_change_tool('a', convoihandle_t(), "Railcar");
	convoihandle_t const own = mine->get_convoi(0);
	convoihandle_t const foreign = theirs->get_convoi(0);
	ASSERT_TRUE(own.is_bound() && foreign.is_bound());

	w.run<wkz_change_depot_t>(w.player(), "a,9,9,0,0,Railcar");
	EXPECT_TRUE(w.data.log.contains("no depot found at (9,9,0)"));
	w.run<wkz_change_depot_t>(w.player(), w.depot_command(theirs, 'v', foreign));
	EXPECT_TRUE(w.data.log.contains("depot at (5,5,0) belongs to another player"));
	EXPECT_TRUE(foreign.is_bound());
	// Another player's convoy named at the own depot is not sold there.
	w.run<wkz_change_depot_t>(w.player(), w.depot_command(mine, 'v', foreign));
	EXPECT_TRUE(foreign.is_bound());
	EXPECT_EQ(theirs->convoi_count(), 1u);

	// A public depot is the public player's: a company neither buys there
	// with the public player's money nor sells what stands in it.
	spieler_t* const public_player = w.world->get_spieler(1);
	pub->run_change_tool('a', convoihandle_t(), "Railcar");
	convoihandle_t const in_pub = pub->get_convoi(0);
	ASSERT_TRUE(in_pub.is_bound());
	sint64 const public_cash = public_player->get_konto();
	w.run<wkz_change_depot_t>(w.other(), w.depot_command(pub, 'a', convoihandle_t(), "Railcar"));
	EXPECT_TRUE(w.data.log.contains("depot at (8,8,0) belongs to another player"));
	w.run<wkz_change_depot_t>(w.other(), w.depot_command(pub, 'v', in_pub));
	EXPECT_TRUE(in_pub.is_bound());
	EXPECT_EQ(pub->convoi_count(), 1u);
	EXPECT_EQ(public_player->get_konto(), public_cash);
	// The public player works in every depot, but copies only its own convoys.
	w.run<wkz_change_depot_t>(public_player, w.depot_command(theirs, 'a', foreign, "Railcar"));
	EXPECT_EQ(foreign->get_vehikel_anzahl(), 2);
	w.run<wkz_change_depot_t>(public_player, w.depot_command(theirs, 'c', foreign));
	EXPECT_EQ(theirs->convoi_count(), 1u);
	w.run<wkz_change_depot_t>(public_player, w.depot_command(pub, 'c', in_pub));
	EXPECT_EQ(pub->convoi_count(), 2u);

	w.run<wkz_change_depot_t>(w.player(), w.depot_command(mine, 'v', own));
	EXPECT_FALSE(own.is_bound());
	for (depot_t* d : { (depot_t*)mine, (depot_t*)theirs, (depot_t*)pub }) {
		command_world_t::close(d);
	}
}


TEST(convoy_command, changes_only_convoys_the_player_may_use)
{
	command_world_t w;
	std::vector<koord> path;
	for (sint16 x = 2; x <= 9; x++) {
		path.push_back(koord(x, 5));
	}
	w.lay(path, w.rail);
	bahndepot_t* const dep = w.depot(path[0]);
	dep->run_change_tool('a', convoihandle_t(), "Railcar");
	convoihandle_t const cnv = dep->get_convoi(0);
	ASSERT_TRUE(cnv.is_bound());
	cbuffer_t buf;
	auto command = [&](char letter, char const* text = nullptr) {
		cnv->format_command(buf, letter, text);
		return std::string(buf.get_str());
	};

	// A schedule in text form passes the schedule's checks before it is taken.
	w.run<wkz_change_convoi_t>(w.player(), command('g', "0|2|9,5,0,0,0|"));
	ASSERT_NE(cnv->get_schedule(), nullptr);
	EXPECT_EQ(cnv->get_schedule()->get_count(), 1);
	EXPECT_TRUE(cnv->get_schedule()->ist_abgeschlossen());
	for (char const* bad : { "0|1|9,5,0,0,0|", "0|2|99,5,0,0,0|", "0|2|9,5", "garbage" }) {
		w.run<wkz_change_convoi_t>(w.player(), command('g', bad));
		EXPECT_EQ(cnv->get_schedule()->get_count(), 1) << bad;
	}

	w.run<wkz_change_convoi_t>(w.player(), command('n'));
	EXPECT_TRUE(cnv->get_no_load());
	w.run<wkz_change_convoi_t>(w.player(), command('s', "0"));
	w.run<wkz_change_convoi_t>(w.player(), command('s', "-3"));
	w.run<wkz_change_convoi_t>(w.player(), command('s', "99"));
	EXPECT_EQ(cnv->get_state(), convoi_t::INITIAL);
	w.run<wkz_change_convoi_t>(w.player(), command('s', "1"));
	EXPECT_EQ(cnv->get_state(), convoi_t::INITIAL) << "in its depot only the depot starts it";
	cnv->set_state(convoi_t::DRIVING);  // as if on its way
	w.run<wkz_change_convoi_t>(w.player(), command('s', "1"));
	EXPECT_EQ(cnv->get_state(), convoi_t::FAHRPLANEINGABE);
	EXPECT_FALSE(cnv->get_schedule()->ist_abgeschlossen());
	cnv->set_state(convoi_t::INITIAL);

	// Another player neither changes nor sells it.
	w.run<wkz_change_convoi_t>(w.other(), command('n'));
	EXPECT_TRUE(cnv->get_no_load());
	w.run<wkz_change_convoi_t>(w.other(), command('x'));
	EXPECT_TRUE(cnv.is_bound());
	EXPECT_TRUE(w.data.log.contains("belongs to another player"));
	w.run<wkz_change_convoi_t>(w.player(), "  x,0");
	EXPECT_TRUE(w.data.log.contains("no convoy with id=0 found"));

	// Sold in its depot by its owner.
	sint64 const before = w.player()->get_finance_history_month(0, spieler_t::COST_NEW_VEHICLE);
	w.run<wkz_change_convoi_t>(w.player(), command('x'));
	EXPECT_FALSE(cnv.is_bound());
	EXPECT_EQ(dep->convoi_count(), 0u);
	EXPECT_GT(w.player()->get_finance_history_month(0, spieler_t::COST_NEW_VEHICLE), before);
	command_world_t::close(dep);
}


TEST(convoy_command, joins_lines_of_its_type_and_the_depot_makes_new_ones)
{
	command_world_t w;
	std::vector<koord> path;
	for (sint16 x = 2; x <= 9; x++) {
		path.push_back(koord(x, 5));
	}
	w.lay(path, w.rail);
	bahndepot_t* const dep = w.depot(path[0]);
	dep->run_change_tool('a', convoihandle_t(), "Railcar");
	convoihandle_t const cnv = dep->get_convoi(0);
	kollinemgmt_t& lines = w.player()->get_line_management();
	linehandle_t const road = lines.create_line(1, w.player());
	cbuffer_t buf;
	buf.printf("%u", (unsigned)road.get_id());
	cnv->run_change_tool('l', buf.get_str());
	EXPECT_TRUE(w.data.log.contains("types of convoi and line do not match"));
	EXPECT_FALSE(cnv->get_line().is_bound());

	// Another player's line of the right type is refused all the same.
	linehandle_t const foreign = w.other()->get_line_management().create_line(2, w.other());
	buf.clear();
	buf.printf("%u", (unsigned)foreign.get_id());
	cnv->run_change_tool('l', buf.get_str());
	EXPECT_TRUE(w.data.log.contains("belongs to another player"));
	EXPECT_FALSE(cnv->get_line().is_bound());
	EXPECT_EQ(foreign->count_convoys(), 0u);
	w.other()->get_line_management().destroy_line(foreign);

	// The depot's new line has its line type and the schedule of the text.
	dep->run_change_tool('l', convoihandle_t(), "1|2|5,5,0,0,0|9,5,0,0,0|");
	ASSERT_EQ(lines.get_line_count(), 2u);
	linehandle_t const rail = lines.get_line_list()[0] == road ? lines.get_line_list()[1] : lines.get_line_list()[0];
	EXPECT_EQ(rail->get_schedule()->get_type(), 2);
	EXPECT_EQ(rail->get_schedule()->get_count(), 2);
	EXPECT_TRUE(w.data.log.contains("id="));
	buf.clear();
	buf.printf("%u", (unsigned)rail.get_id());
	cnv->run_change_tool('l', buf.get_str());  // the line's current entry, 1
	EXPECT_EQ(cnv->get_line(), rail);
	EXPECT_EQ(cnv->get_schedule()->get_aktuell(), 1);
	EXPECT_TRUE(cnv->get_schedule()->ist_abgeschlossen());
	command_world_t::close(dep);
}


namespace {

// A rail from (2,5) to (9,5) with a depot at its start.
struct line_world_t : command_world_t
{
	bahndepot_t* dep = nullptr;

	line_world_t()
	{
		std::vector<koord> path;
		for (sint16 x = 2; x <= 9; x++) {
			path.push_back(koord(x, 5));
		}
		lay(path, rail);
		dep = depot(path[0]);
	}
	~line_world_t() { close(dep); }

	convoihandle_t railcar(char const* schedule)
	{
		dep->run_change_tool('a', convoihandle_t(), "Railcar");
		convoihandle_t const cnv = dep->get_convoi(dep->convoi_count() - 1);
		cbuffer_t buf;
		cnv->format_command(buf, 'g', schedule);
		run<wkz_change_convoi_t>(cnv->get_besitzer(), buf.get_str());
		return cnv;
	}

	static std::string line_command(char letter, linehandle_t line, char const* arg = "")
	{
		return std::string(1, letter) + "," + std::to_string(line.get_id()) + "," + arg;
	}
};

struct network_game_t
{
	network_game_t() { umgebung_t::network_game = true; }
	~network_game_t() { umgebung_t::network_game = false; }
};

}  // namespace


TEST(line_command, creates_changes_withdraws_and_deletes_lines)
{
	line_world_t w;
	kollinemgmt_t& lines = w.player()->get_line_management();
	w.run<wkz_change_line_t>(w.player(), "c,0,2,1234,0|2|5,5,0,0,0|9,5,0,0,0|");
	ASSERT_EQ(lines.get_line_count(), 1u);
	linehandle_t const line = lines.get_line_list()[0];
	EXPECT_EQ(line->get_schedule()->get_type(), 2);
	EXPECT_EQ(line->get_schedule()->get_count(), 2);
	w.run<wkz_change_line_t>(w.player(), "c,0,1,0,garbage");  // made all the same, empty
	EXPECT_EQ(lines.get_line_count(), 2u);
	w.run<wkz_change_line_t>(w.player(), "c,0,99,0,0|99|");  // no such line type
	EXPECT_EQ(lines.get_line_count(), 2u);

	w.run<wkz_change_line_t>(w.player(), "d");
	EXPECT_TRUE(w.data.log.contains("too short command \"d\""));

	// A new schedule that parses is taken and finished; one that does not changes nothing.
	w.run<wkz_change_line_t>(w.player(), w.line_command('g', line, "1|2|9,5,0,0,0|"));
	EXPECT_EQ(line->get_schedule()->get_count(), 1);
	EXPECT_TRUE(line->get_schedule()->ist_abgeschlossen());
	for (char const* bad : { "0|1|9,5,0,0,0|", "0|2|99,5,0,0,0|", "junk" }) {
		w.run<wkz_change_line_t>(w.player(), w.line_command('g', line, bad));
		EXPECT_EQ(line->get_schedule()->get_count(), 1) << bad;
	}

	// A line with a convoy stays; without, it goes from its owner's list.
	convoihandle_t const cnv = w.railcar("0|2|9,5,0,0,0|");
	cnv->set_line(line);
	w.run<wkz_change_line_t>(w.player(), w.line_command('w', line, "1"));
	EXPECT_TRUE(line->get_withdraw());
	w.run<wkz_change_line_t>(w.player(), w.line_command('w', line, "0"));
	EXPECT_FALSE(line->get_withdraw());
	w.run<wkz_change_line_t>(w.player(), w.line_command('d', line));
	EXPECT_TRUE(line.is_bound());
	cnv->unset_line();
	{
		// In a network game another company may not; the public player may,
		// and the line leaves its owner's list, not the public player's.
		// (Run as every copy runs a network command.)
		network_game_t net;
		auto as_copy = [&](spieler_t* sp, std::string const& command) {
			wkz_change_line_t tool;
			tool.set_default_param(command.c_str());
			EXPECT_FALSE(tool.init(w.world.get(), sp));
		};
		as_copy(w.other(), w.line_command('d', line));
		EXPECT_TRUE(line.is_bound());
		as_copy(w.other(), w.line_command('g', line, "0|2|5,5,0,0,0|9,5,0,0,0|"));
		EXPECT_EQ(line->get_schedule()->get_count(), 1);
		as_copy(w.world->get_spieler(1), w.line_command('d', line));
	}
	EXPECT_FALSE(line.is_bound());
	EXPECT_EQ(lines.get_line_count(), 1u);
}


// Each new line takes a handle, and a peer may send line commands without
// end: once every handle is taken the commands make no line, where making
// one would end the program on every copy.
// A schedule sent as text names grounds by position, in a network game
// from another machine: a new entry at another company's stop or on its
// track refuses the whole schedule of a convoy or line (a new line keeps an
// empty one); public stops are fine, and an entry the schedule already had
// stays whoever owns its ground now.
TEST(schedule_commands, new_entries_only_where_the_owner_may_call)
{
	line_world_t w;
	auto stop_at = [&](koord k, spieler_t* owner) {
		halthandle_t const h = haltestelle_t::create_halt(w.world.get(), k, owner);
		h->add_grund(w.ground(k.x, k.y));
		return h;
	};
	stop_at(koord(6, 5), w.other());
	stop_at(koord(8, 5), w.world->get_spieler(1));
	convoihandle_t const cnv = w.railcar("0|2|9,5,0,0,0|3,5,0,0,0|");
	ASSERT_EQ(cnv->get_schedule()->get_count(), 2);
	w.ground(3, 5)->get_weg(track_wt)->set_besitzer(w.other());
	w.ground(4, 5)->get_weg(track_wt)->set_besitzer(w.other());
	auto convoy = [&](char const* text) {
		cbuffer_t buf;
		cnv->format_command(buf, 'g', text);
		w.run<wkz_change_convoi_t>(w.player(), buf.get_str());
		std::vector<sint16> xs;
		for (uint8 i = 0; i < cnv->get_schedule()->get_count(); i++) {
			xs.push_back((*cnv->get_schedule())[i].pos.x);
		}
		return xs;
	};
	using xs_t = std::vector<sint16>;
	EXPECT_EQ(convoy("0|2|9,5,0,0,0|6,5,0,0,0|"), (xs_t{ 9, 3 })) << "their stop";
	EXPECT_EQ(convoy("0|2|9,5,0,0,0|4,5,0,0,0|"), (xs_t{ 9, 3 })) << "their track";
	EXPECT_EQ(convoy("0|2|9,5,0,0,0|3,5,0,0,0|8,5,0,0,0|"), (xs_t{ 9, 3, 8 })) << "a public stop, and the entry it had";

	kollinemgmt_t& lines = w.player()->get_line_management();
	w.run<wkz_change_line_t>(w.player(), "c,0,2,0,0|2|9,5,0,0,0|6,5,0,0,0|");
	ASSERT_EQ(lines.get_line_count(), 1u);
	linehandle_t const line = lines.get_line_list()[0];
	EXPECT_EQ(line->get_schedule()->get_count(), 0);
	w.run<wkz_change_line_t>(w.player(), w.line_command('g', line, "0|2|9,5,0,0,0|8,5,0,0,0|"));
	EXPECT_EQ(line->get_schedule()->get_count(), 2);
	w.run<wkz_change_line_t>(w.player(), w.line_command('g', line, "0|2|9,5,0,0,0|8,5,0,0,0|6,5,0,0,0|"));
	EXPECT_EQ(line->get_schedule()->get_count(), 2);
	w.dep->run_change_tool('l', convoihandle_t(), "0|2|6,5,0,0,0|");
	ASSERT_EQ(lines.get_line_count(), 2u);
	for (linehandle_t const l : lines.get_line_list()) {
		EXPECT_EQ(l->get_schedule()->get_count(), l == line ? 2 : 0);
	}
	haltestelle_t::destroy_all(w.world.get());
}


TEST(line_command, no_line_is_made_when_every_handle_is_taken)
{
	line_world_t w;
	convoihandle_t const a = w.railcar("0|2|9,5,0,0,0|");
	convoihandle_t const b = w.railcar("0|2|9,5,0,0,0|");
	w.run<wkz_change_depot_t>(w.player(), w.depot_command(w.dep, 'B', convoihandle_t()));
	std::vector<kolline_t*> filler;
	while (!linehandle_t::is_exhausted()) {
		filler.push_back(new kolline_t(w.world.get(), w.other(), kolline_t::trainline));
	}
	kollinemgmt_t& lines = w.player()->get_line_management();
	w.run<wkz_change_line_t>(w.player(), "c,0,2,0,0|2|5,5,0,0,0|");
	w.run<wkz_change_depot_t>(w.player(), w.depot_command(w.dep, 'l', convoihandle_t(), "0|2|5,5,0,0,0|"));
	w.run<wkz_change_line_t>(w.player(), "u,0,");
	EXPECT_EQ(lines.get_line_count(), 0u);
	EXPECT_FALSE(a->get_line().is_bound());
	EXPECT_FALSE(b->get_line().is_bound());
	for (kolline_t* const line : filler) {
		delete line;
	}
	a->destroy();
	b->destroy();
}


TEST(line_command, joins_own_convoys_of_equal_schedules_into_lines)
{
	line_world_t w;
	convoihandle_t const a = w.railcar("0|2|5,5,0,0,0|9,5,0,0,0|");
	convoihandle_t const b = w.railcar("0|2|9,5,0,0,0|");
	convoihandle_t const c = w.railcar("1|2|5,5,0,0,0|9,5,0,0,0|");  // only the current entry differs
	convoihandle_t const lined = w.railcar("0|2|5,5,0,0,0|9,5,0,0,0|");
	linehandle_t const old = w.player()->get_line_management().create_line(2, w.player());
	lined->set_line(old);
	convoihandle_t const foreign = w.railcar("0|2|5,5,0,0,0|9,5,0,0,0|");
	foreign->set_besitzer(w.other());

	w.run<wkz_change_line_t>(w.player(), "u,0,");
	ASSERT_EQ(w.player()->get_line_management().get_line_count(), 2u);
	linehandle_t const made = a->get_line();
	ASSERT_TRUE(made.is_bound());
	EXPECT_NE(made, old);
	EXPECT_EQ(c->get_line(), made);
	EXPECT_EQ(made->count_convoys(), 2u);
	EXPECT_EQ(made->get_schedule()->get_count(), 2);
	EXPECT_FALSE(b->get_line().is_bound());
	EXPECT_EQ(lined->get_line(), old);
	EXPECT_FALSE(foreign->get_line().is_bound());
	EXPECT_EQ(w.other()->get_line_management().get_line_count(), 0u);
	foreign->set_besitzer(w.player());  // sold with the others
}


TEST(convoy_command, joins_a_line_only_at_an_entry_it_has)
{
	line_world_t w;
	convoihandle_t const cnv = w.railcar("0|2|9,5,0,0,0|");
	w.run<wkz_change_line_t>(w.player(), "c,0,2,0,0|2|5,5,0,0,0|9,5,0,0,0|");
	linehandle_t const line = w.player()->get_line_management().get_line_list()[0];
	std::string const id = std::to_string(line.get_id());
	for (std::string const& bad : { id + ",2", id + ",-1", id + ",300" }) {
		cnv->run_change_tool('l', bad.c_str());
		EXPECT_FALSE(cnv->get_line().is_bound()) << bad;
	}
	EXPECT_TRUE(w.data.log.contains("has no entry"));
	cnv->run_change_tool('l', (id + ",1").c_str());
	EXPECT_EQ(cnv->get_line(), line);
	EXPECT_EQ(cnv->get_schedule()->get_aktuell(), 1);

	// The public player may change another company's convoy; that company not the public one's.
	w.run<wkz_change_convoi_t>(w.world->get_spieler(1), std::string("n,") + std::to_string(cnv.get_id()));
	EXPECT_TRUE(cnv->get_no_load());
}


// Names come from any copy of a network game: only the owner or the public
// player renames.
TEST(rename_tool, convoys_lines_and_stops_by_owner_or_public_player_in_network_games)
{
	line_world_t w;
	convoihandle_t const cnv = w.railcar("0|2|9,5,0,0,0|");
	linehandle_t const line = w.player()->get_line_management().create_line(2, w.player());
	halthandle_t const halt = haltestelle_t::create_halt(w.world.get(), koord(9, 5), w.player());
	ASSERT_TRUE(halt->add_grund(w.ground(9, 5)));
	auto rename = [&](spieler_t* sp, std::string const& command) {
		wkz_rename_t tool;
		tool.set_default_param(command.c_str());
		EXPECT_FALSE(tool.init(w.world.get(), sp));
	};
	std::string const c = "c" + std::to_string(cnv.get_id());
	std::string const l = "l" + std::to_string(line.get_id());
	std::string const h = "h" + std::to_string(halt.get_id());
	{
		network_game_t net;
		rename(w.other(), c + ",Stolen");
		rename(w.other(), l + ",Stolen");
		rename(w.other(), h + ",Stolen");
		EXPECT_STRNE(cnv->get_name(), "Stolen");
		EXPECT_STRNE(line->get_name(), "Stolen");
		EXPECT_STRNE(halt->get_name(), "Stolen");
		rename(w.player(), c + ",Express");
		rename(w.world->get_spieler(1), l + ",Main line");
		rename(w.player(), h + ",Central");
		EXPECT_STREQ(cnv->get_name(), "Express");
		EXPECT_STREQ(line->get_name(), "Main line");
		EXPECT_STREQ(halt->get_name(), "Central");
	}
	rename(w.other(), c + ",Local");
	EXPECT_STREQ(cnv->get_name(), "Express") << "at home just as well";

	struct
	{
		char const* command;
		char const* logged;
	} const refused[] = {
		{ "d1,x", "illegal request! (d1,x)" },
		{ "u1,x", "illegal request! (u1,x)" },
		{ "m4,4,x", "no position given for marker/factory! (m4,4,x)" },
		{ "p2,Me", "could not perform (p2,Me)" },  // another company's name
		{ "t0,Town", "could not perform (t0,Town)" },  // no city at that index
	};
	for (auto const& r : refused) {
		rename(w.player(), r.command);
		EXPECT_TRUE(w.data.log.contains(r.logged)) << r.command;
	}
	std::string const before = w.data.log.text();
	rename(w.player(), "m3,3,0,Here");  // ground without a marker: nothing, not logged
	EXPECT_EQ(w.data.log.text(), before);
	haltestelle_t::destroy_halt(halt);
}


TEST(message_tool, adds_a_local_news_of_its_text)
{
	line_world_t w;
	ASSERT_NE(w.world->get_message(), nullptr);
	wkz_add_message_t tool;
	uint32 const before = w.world->get_message()->get_list().get_count();
	EXPECT_FALSE(tool.init(w.world.get(), nullptr));
	tool.set_default_param("");
	EXPECT_FALSE(tool.init(w.world.get(), nullptr));
	EXPECT_EQ(w.world->get_message()->get_list().get_count(), before);
	tool.set_default_param("Now 2 clients connected.");
	EXPECT_FALSE(tool.init(w.world.get(), nullptr));
	ASSERT_EQ(w.world->get_message()->get_list().get_count(), before + 1);
	message_t::node const* const n = w.world->get_message()->get_list().front();
	EXPECT_STREQ(n->msg, "Now 2 clients connected.");
	EXPECT_EQ(n->type, (uint16)message_t::local_flag);
	EXPECT_EQ(n->colour, 240);
}


namespace {

struct recording_news_t : news_sink_t
{
	std::vector<std::string> shown;
	recording_news_t() { news_sink_t::set(this); }
	~recording_news_t() override { news_sink_t::set(nullptr); }
	void timed_news(char const* key) override { shown.push_back(key); }
};

}  // namespace


// The editor's pickers work on its schedule, held in the tool, on this copy only.
TEST(schedule_tools, add_and_insert_stops_the_player_may_use)
{
	line_world_t w;
	recording_news_t news;
	char const* const not_yours = "Das Feld gehoert\neinem anderen Spieler\n";
	zugfahrplan_t fpl;
	wkz_fahrplan_add_t add;
	wkz_fahrplan_ins_t ins;
	EXPECT_TRUE(add.is_init_network_save() && add.is_work_network_save());
	EXPECT_TRUE(ins.is_init_network_save() && ins.is_work_network_save());
	karte_t* const welt = w.world.get();
	auto at = [&](sint16 x) { return w.ground(x, 5)->get_pos(); };

	EXPECT_EQ(add.work(welt, w.player(), at(5)), nullptr);
	EXPECT_TRUE(w.data.log.contains("Schedule is (null), doing nothing"));
	add.set_schedule(&fpl);
	ins.set_schedule(&fpl);
	for (sint16 x : { 3, 5, 7 }) {
		EXPECT_EQ(add.work(welt, w.player(), at(x)), nullptr);
	}
	EXPECT_EQ(add.work(welt, w.player(), at(9)), nullptr);
	ASSERT_EQ(fpl.get_count(), 4);
	EXPECT_EQ(fpl[3].pos, at(9));
	fpl.set_aktuell(1);
	EXPECT_EQ(ins.work(welt, w.player(), at(8)), nullptr);
	ASSERT_EQ(fpl.get_count(), 5);
	EXPECT_EQ(fpl[1].pos, at(8));
	EXPECT_EQ(fpl[2].pos, at(5));
	EXPECT_EQ(add.work(welt, w.player(), koord3d(5, 5, 9)), nullptr);  // no ground at that height
	EXPECT_STREQ(add.work(welt, w.player(), w.ground(12, 12)->get_pos()), fpl.fehlermeldung());
	EXPECT_EQ(fpl.get_count(), 5);

	// Another company's stop or track is refused; the public player may use
	// every way, but stops only public ones.
	halthandle_t const theirs = haltestelle_t::create_halt(welt, koord(6, 5), w.other());
	ASSERT_TRUE(theirs->add_grund(w.ground(6, 5)));
	EXPECT_STREQ(add.work(welt, w.player(), at(6)), not_yours);
	EXPECT_STREQ(add.work(welt, w.world->get_spieler(1), at(6)), not_yours);
	w.ground(4, 5)->get_weg(track_wt)->set_besitzer(w.other());
	EXPECT_STREQ(add.work(welt, w.player(), at(4)), not_yours);
	EXPECT_EQ(add.work(welt, w.world->get_spieler(1), at(4)), nullptr);
	EXPECT_EQ(fpl.get_count(), 6);
	haltestelle_t::destroy_halt(theirs);
	halthandle_t const pub = haltestelle_t::create_halt(welt, koord(6, 5), w.world->get_spieler(1));
	ASSERT_TRUE(pub->add_grund(w.ground(6, 5)));
	EXPECT_EQ(add.work(welt, w.player(), at(6)), nullptr);
	EXPECT_EQ(fpl.get_count(), 7);
	haltestelle_t::destroy_halt(pub);

	// A full schedule says so itself; the tool adds nothing more.
	while (fpl.get_count() < schedule_t::max_entries) {
		ASSERT_EQ(add.work(welt, w.player(), at(3)), nullptr);
	}
	news.shown.clear();
	EXPECT_EQ(add.work(welt, w.player(), at(3)), nullptr);
	EXPECT_EQ(ins.work(welt, w.player(), at(3)), nullptr);
	EXPECT_EQ(fpl.get_count(), 254);
	EXPECT_EQ(news.shown, (std::vector<std::string>{ "Maximum 254 stops\nin a schedule!\n", "Maximum 254 stops\nin a schedule!\n" }));
}


// A client that goes while its schedule editor is open can no longer hand
// the schedule back: the server ends that editing on every copy, and the
// convoy keeps the schedule it has. An editor of the server's own player,
// and one closed before the client went, are left as they are.
TEST(convoy_command, a_departed_clients_schedule_editing_ends_on_every_copy)
{
	line_world_t w;
	karte_t* const welt = w.world.get();
	char const* const schedule = "0|2|9,5,0,0,0|";
	convoihandle_t const left_open = w.railcar(schedule);
	convoihandle_t const closed = w.railcar(schedule);
	convoihandle_t const servers = w.railcar(schedule);
	convoihandle_t const late = w.railcar(schedule);
	w.run<wkz_change_depot_t>(w.player(), w.depot_command(w.dep, 'B', convoihandle_t()));
	network_mode_t server(13353);
	command_link_t link;
	uint32 const client = add_playing_client(link.pair.b);
	socket_list_t::get_client(client).unlock_player(w.player()->get_player_nr());
	socket_list_t::get_client(0).unlock_player(w.player()->get_player_nr());
	// The server stamps what it is sent and carries it out at its step.
	auto carry_out = [welt] {
		for (int round = 0; round < 2; round++) {
			while (network_command_t* const c = network_take_received_command()) {
				if (c->execute(welt)) {
					delete c;
				}
			}
		}
		welt->fixed_ratio_frame();
		welt->do_queued_commands();
	};
	auto from_client = [&](convoihandle_t cnv, char letter, char const* text) {
		cbuffer_t param;
		cnv->format_command(param, letter, text);
		wkz_change_convoi_t tool;
		tool.set_default_param(param.get_str());
		nwc_tool_t cmd(welt, w.player(), &tool, koord3d::invalid, 0, welt->get_map_counter(), true);
		std::unique_ptr<network_command_t> const got(link.transmit(cmd));
		ASSERT_NE(got, nullptr);
		got->execute(welt);
	};
	from_client(left_open, 'f', nullptr);
	from_client(closed, 'f', nullptr);
	servers->run_change_tool('f', nullptr);
	carry_out();
	from_client(closed, 'g', "0|2|5,5,0,0,0|9,5,0,0,0|");
	carry_out();
	for (convoihandle_t const cnv : { left_open, servers }) {
		EXPECT_EQ(cnv->get_state(), convoi_t::FAHRPLANEINGABE);
		EXPECT_FALSE(cnv->get_schedule()->ist_abgeschlossen());
	}
	ASSERT_EQ(closed->get_schedule()->get_count(), 2);

	// The connection goes before the step of the client's last command.
	from_client(late, 'f', nullptr);
	socket_list_t::remove_client(link.pair.b);
	link.pair.b = -1;
	welt->after_network_frame();
	carry_out();
	carry_out();
	EXPECT_TRUE(left_open->get_schedule()->ist_abgeschlossen()) << "the convoy drives on";
	EXPECT_EQ(late->get_state(), convoi_t::FAHRPLANEINGABE);
	EXPECT_TRUE(late->get_schedule()->ist_abgeschlossen()) << "its editor opened on no copy";
	EXPECT_EQ(left_open->get_schedule()->get_count(), 1);
	EXPECT_FALSE(servers->get_schedule()->ist_abgeschlossen()) << "the server's own editor is still open";
	EXPECT_EQ(closed->get_schedule()->get_count(), 2) << "the client's last schedule stays";
	EXPECT_EQ(schedule_editors_t::get_count(), 1u);
	karte_t::drop_queued_commands();
	network_clear_received_commands();
	for (convoihandle_t const cnv : { left_open, closed, servers, late }) {
		cnv->destroy();
	}
}


// Closing the schedule editor is what ends a convoy's schedule input: when
// what it sent is refused (a line changed or gone since it was chosen, an
// entry the company may not call at), the convoy goes on with the schedule
// it had instead of waiting in schedule input, where no editor opens again.
TEST(convoy_command, a_refused_schedule_or_line_from_the_editor_ends_the_editing)
{
	line_world_t w;
	halthandle_t const theirs = haltestelle_t::create_halt(w.world.get(), koord(6, 5), w.other());
	theirs->add_grund(w.ground(6, 5));
	w.run<wkz_change_line_t>(w.player(), "c,0,2,0,0|2|5,5,0,0,0|9,5,0,0,0|");
	linehandle_t const shrunk = w.player()->get_line_management().get_line_list()[0];
	w.run<wkz_change_line_t>(w.player(), "c,0,2,0,0|2|5,5,0,0,0|");
	linehandle_t const gone = w.player()->get_line_management().get_line_list()[1];
	std::string const gone_id = std::to_string(gone.get_id());
	w.run<wkz_change_line_t>(w.player(), "d," + gone_id);
	ASSERT_FALSE(gone.is_bound());
	struct row
	{
		char const* what;
		std::string command;  // after the convoy id
	} const rows[] = {
		{ "an entry the line no longer has", "l," + std::to_string(shrunk.get_id()) + ",1" },
		{ "a line deleted since", "l," + gone_id + ",0" },
		{ "another company's stop", "g,0|2|9,5,0,0,0|6,5,0,0,0|" },
	};
	w.run<wkz_change_line_t>(w.player(), w.line_command('g', shrunk, "0|2|5,5,0,0,0|"));
	for (row const& r : rows) {
		SCOPED_TRACE(r.what);
		convoihandle_t const cnv = w.railcar("0|2|9,5,0,0,0|3,5,0,0,0|");
		std::string const id = std::to_string(cnv.get_id());
		w.run<wkz_change_depot_t>(w.player(), w.depot_command(w.dep, 'b', cnv));
		ASSERT_FALSE(cnv->in_depot());
		w.run<wkz_change_convoi_t>(w.player(), "f," + id);
		ASSERT_EQ(cnv->get_state(), convoi_t::FAHRPLANEINGABE);
		std::string const command = r.command.substr(0, 2) + id + "," + r.command.substr(2);
		w.run<wkz_change_convoi_t>(w.player(), command);
		EXPECT_FALSE(cnv->get_line().is_bound());
		EXPECT_EQ(cnv->get_schedule()->get_count(), 2) << "the schedule it had";
		EXPECT_TRUE(cnv->get_schedule()->ist_abgeschlossen());
		cnv->set_wait_lock(0);
		cnv->step();
		EXPECT_NE(cnv->get_state(), convoi_t::FAHRPLANEINGABE) << "it drives on";
		w.run<wkz_change_convoi_t>(w.player(), "f," + id);
		EXPECT_FALSE(cnv->get_schedule()->ist_abgeschlossen()) << "and its editor opens again";
		cnv->destroy();
	}
	haltestelle_t::destroy_all(w.world.get());
}


// The letters not seen above, each with its effect, and another company's
// command refused for each.
TEST(convoy_command, withdraw_schedule_editing_start_and_take_apart)
{
	line_world_t w;
	convoihandle_t const cnv = w.railcar("0|2|9,5,0,0,0|");
	std::string const id = std::to_string(cnv.get_id());
	w.run<wkz_change_convoi_t>(w.other(), "w," + id);
	w.run<wkz_change_convoi_t>(w.other(), "f," + id);
	EXPECT_FALSE(cnv->get_withdraw());
	EXPECT_TRUE(cnv->get_schedule()->ist_abgeschlossen());
	w.run<wkz_change_convoi_t>(w.player(), "f," + id);
	EXPECT_FALSE(cnv->get_schedule()->ist_abgeschlossen()) << "being edited";
	w.run<wkz_change_convoi_t>(w.player(), "g," + id + ",0|2|9,5,0,0,0|");
	EXPECT_TRUE(cnv->get_schedule()->ist_abgeschlossen());

	// Depot letters b, B and d: the other company is refused every time.
	convoihandle_t const second = w.railcar("0|2|9,5,0,0,0|");
	for (char const letter : { 'b', 'B', 'd' }) {
		w.run<wkz_change_depot_t>(w.other(), w.depot_command(w.dep, letter, cnv));
	}
	EXPECT_EQ(w.dep->convoi_count(), 2u);
	w.run<wkz_change_depot_t>(w.player(), w.depot_command(w.dep, 'd', second));
	EXPECT_FALSE(second.is_bound());
	EXPECT_EQ(w.dep->get_vehicle_list().get_count(), 1u) << "its vehicle stays in the depot";
	w.run<wkz_change_depot_t>(w.player(), w.depot_command(w.dep, 'b', cnv));
	EXPECT_EQ(w.dep->convoi_count(), 0u);
	EXPECT_TRUE(cnv.is_bound());
	EXPECT_NE(cnv->get_state(), convoi_t::INITIAL);
	w.dep->run_change_tool('a', convoihandle_t(), "Railcar");
	convoihandle_t const third = w.dep->get_convoi(0);
	w.run<wkz_change_convoi_t>(w.player(), "g," + std::to_string(third.get_id()) + ",0|2|9,5,0,0,0|");
	w.run<wkz_change_depot_t>(w.player(), w.depot_command(w.dep, 'B', convoihandle_t()));
	EXPECT_EQ(w.dep->convoi_count(), 0u);

	// Withdrawing an empty convoy on its way: no load, and it takes itself apart.
	w.run<wkz_change_convoi_t>(w.player(), "w," + id);
	EXPECT_TRUE(cnv->get_withdraw());
	EXPECT_TRUE(cnv->get_no_load());
	EXPECT_EQ(cnv->get_state(), convoi_t::SELF_DESTRUCT);
	w.run<wkz_change_convoi_t>(w.player(), "x," + std::to_string(third.get_id()));
	EXPECT_EQ(third->get_state(), convoi_t::SELF_DESTRUCT) << "away from the depot it is not sold";
	cnv->destroy();
	third->destroy();

	// A convoy without vehicles (a chain too long for its depot) carries
	// nothing and stands nowhere: withdrawn, it is taken apart at once.
	convoihandle_t const empty = w.dep->add_convoi(false);
	w.run<wkz_change_convoi_t>(w.player(), "w," + std::to_string(empty.get_id()));
	EXPECT_FALSE(empty.is_bound());
}



// A convoy in its depot is started by the depot alone: a state sent with
// the convoy command (the editor only ever sends 1, and only for a convoy
// on its way) would take it out of the depot's care while the depot still
// keeps it, its vehicles on the map and in the depot at once.
TEST(convoy_command, a_state_sent_for_a_convoy_in_its_depot_changes_nothing)
{
	for (int const state : { 1, 2, 6 }) {
		SCOPED_TRACE(state);
		line_world_t w;
		convoihandle_t const cnv = w.railcar("0|2|9,5,0,0,0|");
		std::string const id = std::to_string(cnv.get_id());
		w.run<wkz_change_convoi_t>(w.player(), "s," + id + "," + std::to_string(state));
		w.run<wkz_change_convoi_t>(w.player(), "g," + id + ",0|2|9,5,0,0,0|");
		for (int i = 0; i < 50; i++) {
			cnv->step();
			cnv->set_wait_lock(0);
			cnv->sync_step(100);
		}
		EXPECT_TRUE(cnv->in_depot());
		EXPECT_EQ(w.dep->convoi_count(), 1u);
		EXPECT_TRUE(cnv->front()->get_flag(ding_t::off_map)) << "still stored, not on the track";
	}
}


// A convoy being taken apart stays so: a schedule editor's state sent
// before the sale reached every copy must not send it off again.
TEST(convoy_command, a_state_sent_for_a_convoy_being_taken_apart_changes_nothing)
{
	line_world_t w;
	convoihandle_t const cnv = w.railcar("0|2|9,5,0,0,0|5,5,0,0,0|");
	std::string const id = std::to_string(cnv.get_id());
	w.run<wkz_change_depot_t>(w.player(), w.depot_command(w.dep, 'b', cnv));
	ASSERT_FALSE(cnv->in_depot());
	w.run<wkz_change_convoi_t>(w.player(), "x," + id);
	ASSERT_EQ(cnv->get_state(), convoi_t::SELF_DESTRUCT);
	w.run<wkz_change_convoi_t>(w.player(), "s," + id + ",1");
	EXPECT_EQ(cnv->get_state(), convoi_t::SELF_DESTRUCT);
	cnv->set_wait_lock(0);
	cnv->step();
	EXPECT_FALSE(cnv.is_bound()) << "taken apart at its next step";
}


// Starting a convoy whose schedule is open in its editor closes the editor,
// which hands its schedule over: the start goes on with that one.
TEST(depot_command, starts_a_convoy_with_the_schedule_its_closing_editor_hands_over)
{
	line_world_t w;
	convoihandle_t const cnv = w.railcar("0|2|9,5,0,0,0|5,5,0,0,0|");
	w.run<wkz_change_convoi_t>(w.player(), "f," + std::to_string(cnv.get_id()));
	ASSERT_FALSE(cnv->get_schedule()->ist_abgeschlossen()) << "being edited";
	w.run<wkz_change_depot_t>(w.player(), w.depot_command(w.dep, 'b', cnv));
	EXPECT_EQ(w.dep->convoi_count(), 0u);
	ASSERT_TRUE(cnv.is_bound());
	EXPECT_FALSE(cnv->in_depot());
	EXPECT_TRUE(cnv->get_schedule()->ist_abgeschlossen());
	EXPECT_EQ(cnv->get_schedule()->get_count(), 2);
}
