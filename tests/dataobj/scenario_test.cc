#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dataobj/koord.h"
#include "dataobj/loadsave.h"
#include "dataobj/scenario.h"
#include "dataobj/scenario_forbidden.h"
#include "dataobj/autofahrplan.h"
#include "../loadsave_test_util.h"
#include "../tiny_world.h"

using loadsave_test::temp_path;
using rule_t = scenario_t::forbidden_t;

namespace {

// A scenario record of that version and kind, as an old game wrote it.
std::string write_record(char const* version, uint16 kind)
{
	std::string const path = temp_path(std::string(version) + "_" + std::to_string(kind) + ".sve");
	loadsave_t file;
	EXPECT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, "pak/", version));
	file.rdwr_i16(kind);
	if (file.get_version() <= 111004) {
		uint32 a = 5;
		uint64 b = 6;
		koord c(7, 8);
		file.rdwr_i32(a);
		file.rdwr_i64(b);
		c.rdwr(&file);
	}
	sint32 after = 4711;  // what the world writes next
	file.rdwr_i32(after);
	EXPECT_EQ(file.close(), nullptr);
	return path;
}

// A scenario whose script runs on a server: its rules count, no script is asked.
struct remote_scenario_t
{
	tiny_world_t w{ 12, 8 };
	scenario_t* sc = new scenario_t(w.get());
	remote_scenario_t()
	{
		w.add_players();
		sc->set_script(scenario_t::SCENARIO_SCRIPTED_REMOTE, nullptr);
		w->set_scenario(sc);
	}
};

} // namespace


// Old games carry three fields after the kind; every kind but the scripted
// ones loads as no scenario, and the stream stays in step.
TEST(ScenarioRecord, OldFieldsAndUnknownKinds)
{
	struct { char const* version; uint16 kind; } const cases[] = {
		{ "0.111.4", 3 }, { "0.111.4", 0 }, { "0.112.4", 3 }, { "0.112.4", 1 },
	};
	for (auto const& c : cases) {
		SCOPED_TRACE(std::string(c.version) + " kind " + std::to_string(c.kind));
		loadsave_t file;
		ASSERT_TRUE(file.rd_open(write_record(c.version, c.kind).c_str()));
		scenario_t scenario(nullptr);
		scenario.rdwr(&file);
		EXPECT_FALSE(file.is_error());
		EXPECT_TRUE(scenario.rdwr_ok());
		EXPECT_EQ(scenario.get_kind(), 0);
		sint32 after = 0;
		file.rdwr_i32(after);
		EXPECT_EQ(after, 4711);
		file.close();
	}
}


// The script's corners in any order make one box with every height; the
// box holds its edges; allowing removes the box whatever its text.
TEST(ScenarioRules, RegionsAreNormalisedListedAndInclusive)
{
	remote_scenario_t s;
	scenario_t& sc = *s.sc;
	sc.forbid_way_tool_rect(3, 0x100E, road_wt, koord(10, 5), koord(2, 8), plainstring("not here"));
	sc.forbid_way_tool_cube(15, 0x1001, invalid_wt, koord3d(4, 4, 6), koord3d(1, 1, -2), plainstring(""));
	ASSERT_EQ(sc.get_rules().get_count(), 2u);
	rule_t const& rect = *sc.get_rules()[0];  // player 3 before everybody
	EXPECT_EQ(rect.pos_nw, koord(2, 5));
	EXPECT_EQ(rect.pos_se, koord(10, 8));
	EXPECT_EQ(rect.hmin, -128);
	EXPECT_EQ(rect.hmax, 127);
	EXPECT_STREQ(sc.list_forbidden_rules(),
	             "<h1>Forbidden stuff:</h1><br>"
	             "[0] Player = 3, Tool = 4110, Waytype = 1, Rect = (2,5) x (10,8)<br>"
	             "[1] Player = 15, Tool = 4097, Cube = (1,1,-2) x (4,4,6)<br>");

	spieler_t* const p0 = s.w->get_spieler(0);
	spieler_t* const p3 = s.w.player(3);
	struct { spieler_t* sp; koord3d pos; uint16 tool; sint16 wt; char const* refusal; } const cases[] = {
		{ p3, koord3d(10, 8, 3), 0x100E, road_wt, "not here" },  // the far corner
		{ p3, koord3d(2, 5, -9), 0x100E, road_wt, "not here" },
		{ p3, koord3d(11, 8, 0), 0x100E, road_wt, nullptr },
		{ p3, koord3d(5, 6, 0), 0x100E, track_wt, nullptr },     // another way
		{ p0, koord3d(5, 6, 0), 0x100E, road_wt, nullptr },      // another player
		{ p0, koord3d(1, 1, -2), 0x1001, -1, "" },               // corner and lowest height: no text
		{ p0, koord3d(4, 4, 6), 0x1001, road_wt, "" },
		{ p0, koord3d(4, 4, 7), 0x1001, -1, nullptr },           // above the box
		{ p0, koord3d(5, 4, 0), 0x1001, -1, nullptr },
	};
	for (auto const& c : cases) {
		SCOPED_TRACE(c.pos.get_str());
		char const* const got = sc.is_work_allowed_here(c.sp, c.tool, c.wt, c.pos);
		if (c.refusal) {
			ASSERT_NE(got, nullptr);
			EXPECT_STREQ(got, c.refusal);
		}
		else {
			EXPECT_EQ(got, nullptr);
		}
	}

	// The same box again, with another text, is the listed one.
	sc.forbid_way_tool_rect(3, 0x100E, road_wt, koord(2, 5), koord(10, 8), plainstring("other"));
	EXPECT_EQ(sc.get_rules().get_count(), 2u);
	EXPECT_STREQ(sc.get_rules()[0]->error.c_str(), "not here");
	// Allowing with the corners swapped, or as the all-heights cube, lifts it.
	sc.allow_way_tool_rect(3, 0x100E, road_wt, koord(10, 8), koord(2, 5));
	EXPECT_EQ(sc.get_rules().get_count(), 1u);
	sc.forbid_way_tool_rect(3, 0x100E, road_wt, koord(10, 5), koord(2, 8), plainstring("again"));
	sc.allow_way_tool_cube(3, 0x100E, road_wt, koord3d(2, 5, -128), koord3d(10, 8, 127));
	EXPECT_EQ(sc.get_rules().get_count(), 1u);
	sc.allow_way_tool_cube(15, 0x1001, invalid_wt, koord3d(1, 1, -2), koord3d(4, 4, 5));  // another box
	EXPECT_EQ(sc.get_rules().get_count(), 1u);
}


// The rules for everybody and any way are asked first, then for the way,
// then the player's own; the first box that holds the place answers.
TEST(ScenarioRules, ProbeOrder)
{
	remote_scenario_t s;
	scenario_t& sc = *s.sc;
	spieler_t* const p0 = s.w->get_spieler(0);
	koord const a(0, 0), b(5, 5);
	sc.forbid_way_tool_rect(0, 0x100E, road_wt, a, b, plainstring("own road"));
	sc.forbid_way_tool_rect(0, 0x100E, invalid_wt, a, b, plainstring("own any"));
	sc.forbid_way_tool_rect(15, 0x100E, road_wt, a, b, plainstring("all road"));
	sc.forbid_way_tool_rect(15, 0x100E, invalid_wt, a, b, plainstring("all any"));
	koord3d const here(3, 3, 0);
	struct { uint8 player; waytype_t wt; char const* lifted; } const steps[] = {
		{ 15, invalid_wt, "all any" }, { 15, road_wt, "all road" }, { 0, invalid_wt, "own any" }, { 0, road_wt, "own road" },
	};
	for (auto const& step : steps) {
		SCOPED_TRACE(step.lifted);
		char const* const got = sc.is_work_allowed_here(p0, 0x100E, road_wt, here);
		ASSERT_NE(got, nullptr);
		EXPECT_STREQ(got, step.lifted);
		sc.allow_way_tool_rect(step.player, 0x100E, step.wt, a, b);
	}
	EXPECT_EQ(sc.is_work_allowed_here(p0, 0x100E, road_wt, here), nullptr);

	// Without a player only the rules for everybody count; with any way only
	// the rules for any way.
	sc.forbid_way_tool_rect(0, 0x100E, invalid_wt, a, b, plainstring("own any"));
	sc.forbid_way_tool_rect(15, 0x100E, road_wt, a, b, plainstring("all road"));
	EXPECT_EQ(sc.is_work_allowed_here(nullptr, 0x100E, invalid_wt, here), nullptr);
	EXPECT_STREQ(sc.is_work_allowed_here(nullptr, 0x100E, road_wt, here), "all road");
	EXPECT_STREQ(sc.is_work_allowed_here(p0, 0x100E, invalid_wt, here), "own any");

	// Tool rules: forbidden for everybody and lifted exactly; a player's
	// road rule stays.
	sc.forbid_tool(15, 0x1013);
	sc.forbid_way_tool(3, 0x1013, road_wt);
	spieler_t* const p3 = s.w.player(3);
	EXPECT_FALSE(sc.is_tool_allowed(p0, 0x1013, track_wt));
	EXPECT_FALSE(sc.is_tool_allowed(nullptr, 0x1013, -1));
	sc.allow_way_tool(15, 0x1013, track_wt);  // not the rule for any way
	EXPECT_FALSE(sc.is_tool_allowed(p0, 0x1013, track_wt));
	sc.allow_way_tool(15, 0x1013, invalid_wt);
	EXPECT_TRUE(sc.is_tool_allowed(p0, 0x1013, road_wt));
	EXPECT_TRUE(sc.is_tool_allowed(p3, 0x1013, track_wt));
	EXPECT_FALSE(sc.is_tool_allowed(p3, 0x1013, road_wt));
	EXPECT_TRUE(sc.is_tool_allowed(nullptr, 0x1013, road_wt)) << "nobody is not player 3";

	// Outside a scripted scenario nothing is forbidden.
	sc.stop();
	EXPECT_TRUE(sc.is_tool_allowed(p3, 0x1013, road_wt));
	EXPECT_EQ(sc.is_work_allowed_here(p0, 0x100E, road_wt, here), nullptr);
}


// Four turns of a map that is not square bring every box and the counter
// back; positions go to scripts and back unchanged at every turn.
TEST(ScenarioRules, FourRotationsGiveBackTheStart)
{
	remote_scenario_t s;
	scenario_t& sc = *s.sc;
	sc.forbid_way_tool_rect(0, 0x100E, road_wt, koord(1, 2), koord(6, 3), plainstring("x"));
	sc.forbid_tool(0, 0x1001);
	for (int turn = 1; turn <= 4; turn++) {
		SCOPED_TRACE(turn);
		s.w->rotate90();
		EXPECT_EQ(sc.get_rotation(), turn % 4);
		rule_t const& box = *sc.get_rules()[1];
		EXPECT_LE(box.pos_nw.x, box.pos_se.x);
		EXPECT_LE(box.pos_nw.y, box.pos_se.y);
		koord const size = s.w->get_size();
		for (koord const k : { koord(0, 0), koord(11, 7), koord(3, 5), koord(sint16(size.x - 1), 0) }) {
			koord q = k;
			sc.koord_w2sq(q);
			sc.koord_sq2w(q);
			EXPECT_EQ(q, k) << k.get_str();
		}
		// The script's view of the box's corner stays where it was at the start.
		koord corner = box.pos_nw;
		sc.koord_w2sq(corner);
		koord corner_se = box.pos_se;
		sc.koord_w2sq(corner_se);
		EXPECT_EQ(koord(std::min(corner.x, corner_se.x), std::min(corner.y, corner_se.y)), koord(1, 2));
	}
	rule_t const& box = *sc.get_rules()[1];
	EXPECT_EQ(box.pos_nw, koord(1, 2));
	EXPECT_EQ(box.pos_se, koord(6, 3));
	EXPECT_EQ(sc.get_rules()[0]->pos_nw, koord::invalid) << "tool rules are not turned";

	// At two turns world (0, 0) is the script's far corner.
	s.w->rotate90();
	s.w->rotate90();
	koord origin(0, 0);
	sc.koord_w2sq(origin);
	EXPECT_EQ(origin, koord(11, 7));
}


// A box reaching past the map's north corner (a corner of -1, -1, as a
// script gives for "from the edge") keeps forbidding its squares through
// every turn, and four turns give it back.
TEST(ScenarioRules, ABoxFromBeyondTheCornerTurnsWhole)
{
	remote_scenario_t s;
	scenario_t& sc = *s.sc;
	spieler_t* const p0 = s.w.player(0);
	sc.forbid_way_tool_rect(0, 0x100E, road_wt, koord(-1, -1), koord(4, 3), plainstring("corner"));
	koord inside(2, 2);
	ASSERT_STREQ(sc.is_work_allowed_here(p0, 0x100E, road_wt, koord3d(inside, 0)), "corner");
	for (int turn = 1; turn <= 4; turn++) {
		SCOPED_TRACE(turn);
		s.w->rotate90();
		inside.rotate90((sint16)(s.w->get_size().x - 1));
		koord3d const here(inside, 0);
		EXPECT_STREQ(sc.is_work_allowed_here(p0, 0x100E, road_wt, here), "corner") << inside.get_str();
	}
	rule_t const& box = *sc.get_rules()[0];
	EXPECT_EQ(box.pos_nw, koord(-1, -1));
	EXPECT_EQ(box.pos_se, koord(4, 3));
}


// A schedule check with no schedule refuses silently; an empty schedule
// is allowed without asking.
TEST(ScenarioRules, ScheduleChecks)
{
	remote_scenario_t s;
	ASSERT_NE(s.sc->is_schedule_allowed(nullptr, nullptr), nullptr);
	EXPECT_STREQ(s.sc->is_schedule_allowed(nullptr, nullptr), "");
	autofahrplan_t empty;
	EXPECT_EQ(s.sc->is_schedule_allowed(s.w->get_spieler(0), &empty), nullptr);
}


// A damaged rule list fails the stream: a count beyond any real list, a
// rule of an unknown type.
TEST(ScenarioRecord, DamagedRulesFailTheStream)
{
	struct { uint32 count; uint8 type; } const cases[] = { { 70000, 1 }, { 1, 5 }, { 1, 0 } };
	for (auto const& c : cases) {
		SCOPED_TRACE(std::to_string(c.count) + " rules of type " + std::to_string(c.type));
		std::string const path = temp_path("damaged_rules.sve");
		{
			loadsave_t file;
			ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.112.4"));
			uint16 kind = scenario_t::SCENARIO_SCRIPTED_REMOTE, masks = 0;
			uint8 rotation = 0;
			plainstring name("bus_link");
			uint32 count = c.count;
			file.rdwr_i16(kind);
			file.rdwr_i8(rotation);
			file.rdwr_i16(masks);
			file.rdwr_i16(masks);
			file.rdwr_str(name);
			file.rdwr_i32(count);
			rule_t rule(rule_t::tool_rule, 0, 1, -1);
			rule.type = (rule_t::forbid_type)c.type;
			rule.rdwr(&file);
			ASSERT_EQ(file.close(), nullptr);
		}
		loadsave_t file;
		ASSERT_TRUE(file.rd_open(path.c_str()));
		scenario_t scenario(nullptr);
		scenario.rdwr(&file);
		EXPECT_TRUE(file.is_error());
		EXPECT_TRUE(scenario.get_rules().empty());
		file.close();
	}
}


// A damaged count of quarter turns in a client's game is taken modulo four,
// as in a game whose script runs here: scripts and links see the map
// turned as often as the world was.
TEST(ScenarioRecord, TurnsBeyondAFullCircleOfAClientsGame)
{
	std::string const path = temp_path("client_turns.sve");
	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.112.4"));
		uint16 kind = scenario_t::SCENARIO_SCRIPTED_REMOTE, masks = 0;
		uint8 rotation = 6;
		plainstring name("bus_link");
		uint32 count = 0;
		file.rdwr_i16(kind);
		file.rdwr_i8(rotation);
		file.rdwr_i16(masks);
		file.rdwr_i16(masks);
		file.rdwr_str(name);
		file.rdwr_i32(count);
		ASSERT_EQ(file.close(), nullptr);
	}
	loadsave_t file;
	ASSERT_TRUE(file.rd_open(path.c_str()));
	scenario_t scenario(nullptr);
	scenario.rdwr(&file);
	EXPECT_FALSE(file.is_error());
	EXPECT_EQ(scenario.get_kind(), scenario_t::SCENARIO_SCRIPTED_REMOTE);
	EXPECT_EQ(scenario.get_rotation(), 2);
	file.close();
}
