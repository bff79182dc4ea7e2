/*
 * Checks schedules of every vehicle kind through their text form, their saved record and the
 * grounds they accept. Most tests fill a schedule with sscanf_schedule(), change it with one
 * method and compare the text that sprintf_schedule() gives back, so one string shows index, type,
 * positions, loads and shifts together. Record tests write a file, sometimes field by field to
 * imitate old or damaged games, and read it back with rdwr(). The later tests build small worlds
 * with ways, depots and stops, because permission and comparison depend on what stands on the
 * ground. News and log messages are caught by objects that must be alive while the tested call
 * runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../besch/pak_test_support.h"
#include "../loadsave_test_util.h"
#include "dataobj/airfahrplan.h"
#include "dataobj/autofahrplan.h"
#include "dataobj/loadsave.h"
#include "dataobj/maglevfahrplan.h"
#include "dataobj/monorailfahrplan.h"
#include "dataobj/narrowgaugefahrplan.h"
#include "dataobj/schifffahrplan.h"
#include "dataobj/tramfahrplan.h"
#include "dataobj/zugfahrplan.h"
#include "kolworld.h"
#include "../map_test_objects.h"
#include "../tiny_world.h"
#include "boden/boden.h"
#include "boden/grund.h"
#include "gui/news_sink.h"
#include "../goods_fixture.h"
#include "boden/wasser.h"
#include "kolhalt.h"
#include "kolplan.h"
#include "player/spieler.h"
#include "utils/cbuffer.h"

using loadsave_test::all_modes;
using loadsave_test::decompressed;
using loadsave_test::mode_case_t;
using loadsave_test::temp_path;

namespace {

// A world of 64 x 48 squares: enough for every position the texts name.
struct world_t
{
	tiny_world_t welt{ 64, 48 };
};

// Returns its own string, since the buffer that sprintf_schedule() fills ends with this function.
// Equal texts mean equal index, type and entries; the finished state is not part of the text and
// needs its own check.
std::string text_of(schedule_t const& s)
{
	cbuffer_t buf;
	s.sprintf_schedule(buf);
	return buf.get_str();
}

// A text of n entries at distinct positions, all on the 64 x 48 map.
std::string entries_text(unsigned n, unsigned type = 1)
{
	// The index is 0, and squares are filled row by row: entry 253 lies at 61,3 and entry 299 at
	// 43,4. Even the texts that are too long thus stay on the map, so only their number of entries
	// can refuse them.
	std::string text = "0|" + std::to_string(type) + "|";
	for (unsigned i = 0; i < n; i++) {
		text += std::to_string(i % 64) + "," + std::to_string(i / 64) + ",0,0,0|";
	}
	return text;
}

// Lists the x coordinates alone, so tests that use it must tell their stops apart by x. An empty
// schedule gives an empty string.
std::string positions_of(schedule_t const& s)
{
	std::string out;
	for (uint8 i = 0; i < s.get_count(); i++) {
		out += std::to_string(s[i].pos.x) + (i + 1 < s.get_count() ? " " : "");
	}
	return out;
}

} // namespace

TEST(schedule, kinds_and_copies)
{
	struct kind_t {
		schedule_t* s;
		uint8 type;
		waytype_t wt;
		char const* message;
	};
	kind_t const kinds[] = {
		{ new autofahrplan_t(), 1, road_wt, "Autohalt muss auf\nStrasse liegen!\n" },
		{ new zugfahrplan_t(), 2, track_wt, "Zughalt muss auf\nSchiene liegen!\n" },
		{ new schifffahrplan_t(), 3, water_wt, "Schiffhalt muss im\nWasser liegen!\n" },
		{ new airfahrplan_t(), 4, air_wt, "Flugzeughalt muss auf\nRunway liegen!\n" },
		{ new monorailfahrplan_t(), 5, monorail_wt, "Monorailhalt muss auf\nMonorail liegen!\n" },
		{ new tramfahrplan_t(), 6, tram_wt, "Zughalt muss auf\nSchiene liegen!\n" },
		{ new maglevfahrplan_t(), 7, maglev_wt, "Maglevhalt muss auf\nMaglevschiene liegen!\n" },
		{ new narrowgaugefahrplan_t(), 8, narrowgauge_wt, "On narrowgauge track only!\n" },
	};
	world_t w;
	for (kind_t const& k : kinds) {
		// Takes over the pointer from the table, which owns nothing itself; the schedule is
		// deleted at the end of its round.
		std::unique_ptr<schedule_t> s(k.s);
		SCOPED_TRACE(k.type);
		EXPECT_EQ(s->get_type(), k.type);
		EXPECT_EQ(s->get_waytype(), k.wt);
		EXPECT_STREQ(s->fehlermeldung(), k.message);
		EXPECT_TRUE(s->empty());
		EXPECT_FALSE(s->ist_abgeschlossen());
		EXPECT_EQ(s->get_aktuell(), 0);

		// The second field has to be the schedule's own type, or the text is refused, so it is
		// built from the table.
		ASSERT_TRUE(s->sscanf_schedule(w.welt.get(), ("1|" + std::to_string(k.type) + "|1,2,0,10,0|3,4,0,0,2|").c_str()));
		// Finishes the schedule before copying, because a new one starts unfinished: only then
		// does the check on the copy prove that copy() carries the state over.
		s->eingabe_abschliessen();
		std::unique_ptr<schedule_t> c(s->copy());
		EXPECT_EQ(c->get_type(), k.type);
		EXPECT_EQ(text_of(*c), text_of(*s));
		EXPECT_TRUE(c->ist_abgeschlossen());
	}
}

TEST(schedule, text_round_trip)
{
	world_t w;
	autofahrplan_t s;
	// The text is the current index and the type, then x, y, z, minimum load and wait shift for
	// each entry, with a bar after every part, the last one included. Here the current entry is
	// the second one, at 30,40 on height 1.
	char const* const text = "1|1|10,20,0,50,0|30,40,1,0,3|";
	ASSERT_TRUE(s.sscanf_schedule(w.welt.get(), text));
	ASSERT_EQ(s.get_count(), 2);
	EXPECT_EQ(s.get_aktuell(), 1);
	EXPECT_EQ(s[1].pos, koord3d(30, 40, 1));
	EXPECT_EQ(s[0].minimum_load, 50);
	EXPECT_EQ(s[1].wait_shift, 3);
	EXPECT_EQ(text_of(s), text);

	// The empty schedule and the invalid position (which no reader of words could take).
	autofahrplan_t e;
	EXPECT_EQ(text_of(e), "0|1|");
	// Only the full triple -1,-1,-1 passes as the invalid position. A single negative coordinate
	// such as -1,2,0 is refused as off the map in the next test.
	ASSERT_TRUE(e.sscanf_schedule(w.welt.get(), "0|1|-1,-1,-1,0,0|"));
	EXPECT_EQ(text_of(e), "0|1|-1,-1,-1,0,0|");
}

// Each case starts from two entries with the second one current, so a lost entry and a moved index
// would both show in the final text. A text must therefore be checked as a whole before anything
// of the old schedule is replaced.
TEST(schedule, text_refusals_leave_the_schedule_unchanged)
{
	struct case_t {
		char const* text;
		char const* message;
	};
	// The edges follow from the map of 64 x 48 squares: x ends at 63 and y at 47, so 64 and 48 are
	// the first values outside. A load must fit one byte, hence 256 and -1 fail. A number too long
	// to be read, like 9999999999, is reported as a missing termination and not as out of range.
	case_t const cases[] = {
		{ "0|2|1,2,3,100,0|", "schedule has wrong type (2)! should have been 1." },
		{ "0|1|1,2,3,100|", "incomplete string!" },
		{ "0|1|1,2,3,100,0", "incomplete entry termination!" },
		{ "0|1", "incomplete entry termination!" },
		{ "0", "incomplete entry termination!" },
		{ "|1|", "incomplete entry termination!" },
		{ "0|1|1,x,3,100,0|", "incomplete string!" },
		{ "0|1|1,2,,100,0|", "incomplete string!" },
		{ "0|1|1,2 ,3,100,0|", "incomplete string!" },
		{ "0|1|1,2,3,100,9999999999|", "incomplete entry termination!" },
		{ "0|1|64,2,0,0,0|", "position 64,2,0 is off the map!" },
		{ "0|1|1,48,0,0,0|", "position 1,48,0 is off the map!" },
		{ "0|1|-1,2,0,0,0|", "position -1,2,0 is off the map!" },
		{ "0|1|70000,2,0,0,0|", "number out of range in entry 0!" },
		{ "0|1|1,2,200,0,0|", "number out of range in entry 0!" },
		{ "0|1|1,2,0,256,0|", "number out of range in entry 0!" },
		{ "0|1|1,2,0,-1,0|", "number out of range in entry 0!" },
		{ "", "no schedule text!" },
	};
	world_t w;
	for (case_t const& c : cases) {
		SCOPED_TRACE(c.text);
		autofahrplan_t s;
		ASSERT_TRUE(s.sscanf_schedule(w.welt.get(), "1|1|5,5,0,0,0|6,6,0,0,0|"));
		// Starts after the valid text was read, so the message found can only come from the
		// refused one.
		log_capture_t log;
		EXPECT_FALSE(s.sscanf_schedule(w.welt.get(), c.text));
		EXPECT_TRUE(log.contains(std::string("ERROR: schedule_t::sscanf_schedule():\t") + c.message)) << log.text();
		EXPECT_EQ(text_of(s), "1|1|5,5,0,0,0|6,6,0,0,0|");
	}
	autofahrplan_t s;
	EXPECT_FALSE(s.sscanf_schedule(w.welt.get(), nullptr));

	// The same text is good for a train schedule.
	zugfahrplan_t z;
	// This is the text that the car refused in the first case for its type 2; its position and
	// load were fine.
	ASSERT_TRUE(z.sscanf_schedule(w.welt.get(), "0|2|1,2,3,100,0|"));
	EXPECT_EQ(z.get_count(), 1);
	EXPECT_EQ(z[0].pos, koord3d(1, 2, 3));
}

TEST(schedule, text_limits)
{
	world_t w;
	autofahrplan_t s;
	// 254 is the largest count a schedule admits, and it has to survive the way back to text as
	// well.
	ASSERT_TRUE(s.sscanf_schedule(w.welt.get(), entries_text(254).c_str()));
	EXPECT_EQ(s.get_count(), 254);
	EXPECT_EQ(text_of(s), entries_text(254));

	{
		log_capture_t log;
		// Both texts are refused whole: the count stays 254, and the first 254 entries are not
		// taken from them.
		EXPECT_FALSE(s.sscanf_schedule(w.welt.get(), entries_text(255).c_str()));
		EXPECT_FALSE(s.sscanf_schedule(w.welt.get(), entries_text(300).c_str()));
		EXPECT_TRUE(log.contains("more than 254 entries!"));
	}
	EXPECT_EQ(s.get_count(), 254);

	// The shift is clamped into 0..16; the current index keeps its low 8 bits.
	ASSERT_TRUE(s.sscanf_schedule(w.welt.get(), "258|1|1,1,0,0,-3|2,2,0,0,17|3,3,0,0,16|"));
	EXPECT_EQ(s[0].wait_shift, 0);
	EXPECT_EQ(s[1].wait_shift, 16);
	EXPECT_EQ(s[2].wait_shift, 16);
	EXPECT_EQ(s.get_aktuell(), 2);

	// A character from 128 on ends the entries.
	ASSERT_TRUE(s.sscanf_schedule(w.welt.get(), "0|1|1,1,0,0,0|\xC3\xA4"));
	EXPECT_EQ(s.get_count(), 1);
}

TEST(schedule, text_current_entry_past_the_entries_is_clamped)
{
	// A text from the network names any index: a convoy would assert on it
	// or search its legs forever, so it comes back within the entries.
	struct case_t {
		char const* text;
		uint8 aktuell;
		bool warned;
	};
	// The index is first cut to 8 bits and then limited to the last entry. So -1 becomes 255 and,
	// with three entries, 2 with a warning, while 256 becomes 0, which is valid, and passes
	// silently.
	case_t const cases[] = {
		{ "9|1|1,1,0,0,0|", 0, true },
		{ "2|1|1,1,0,0,0|2,2,0,0,0|", 1, true },
		{ "300|1|1,1,0,0,0|2,2,0,0,0|", 1, true },  // 44 in 8 bits
		{ "-1|1|1,1,0,0,0|2,2,0,0,0|3,3,0,0,0|", 2, true },
		{ "7|1|", 0, false },  // no entries: nothing to name
		{ "1|1|1,1,0,0,0|2,2,0,0,0|", 1, false },
		{ "256|1|1,1,0,0,0|2,2,0,0,0|", 0, false },
	};
	world_t w;
	for (case_t const& c : cases) {
		SCOPED_TRACE(c.text);
		autofahrplan_t s;
		log_capture_t log;
		ASSERT_TRUE(s.sscanf_schedule(w.welt.get(), c.text));
		EXPECT_EQ(s.get_aktuell(), c.aktuell);
		EXPECT_EQ(log.contains("Warning: schedule_t::sscanf_schedule():\tcurrent entry"), c.warned) << log.text();
		// Without entries there is nothing to index, so the comparison is left out for the text
		// that has none.
		if (!s.empty()) {
			EXPECT_EQ(s.get_current_eintrag().pos, s[c.aktuell].pos);
		}
	}
}

TEST(schedule, current_entry_and_advance)
{
	world_t w;
	autofahrplan_t s;
	// Advancing an empty schedule must leave the index at 0, as there is no entry to go on to.
	s.advance();
	EXPECT_EQ(s.get_aktuell(), 0);
	// An empty schedule still hands out an entry: one at the invalid position with no load.
	// Callers can read it without asking first whether there are entries.
	linieneintrag_t const& none = s.get_current_eintrag();
	EXPECT_EQ(none.pos, koord3d::invalid);
	EXPECT_EQ(none.minimum_load, 0);

	// The last of three entries is current, so advance() wraps to 0. Then 7 is limited to 2, and
	// removing that last entry moves the index back to 1, the new last one.
	ASSERT_TRUE(s.sscanf_schedule(w.welt.get(), "2|1|1,1,0,0,0|2,2,0,0,0|3,3,0,0,0|"));
	EXPECT_EQ(s.get_current_eintrag().pos, koord3d(3, 3, 0));
	s.advance();
	EXPECT_EQ(s.get_aktuell(), 0);
	s.set_aktuell(7);
	EXPECT_EQ(s.get_aktuell(), 2);
	EXPECT_TRUE(s.remove_current_entry());
	EXPECT_EQ(s.get_aktuell(), 1);
	EXPECT_EQ(positions_of(s), "1 2");
}

TEST(schedule, remove_repeated_entries)
{
	struct case_t {
		char const* text;
		char const* after;
		uint8 aktuell;
	};
	// The schedule counts as a ring, in which the last entry is followed by the first. In A, B, A
	// the first A repeats the last one and goes, which leaves B, A. A lone entry follows itself
	// and goes too. Where an entry before the current one is removed, the index drops by one, from
	// 2 to 1, and keeps naming the same stop.
	case_t const cases[] = {
		{ "0|1|1,0,0,0,0|1,0,0,0,0|2,0,0,0,0|", "1 2", 0 },        // A, A, B
		{ "0|1|1,0,0,0,0|2,0,0,0,0|1,0,0,0,0|", "2 1", 0 },        // A, B, A
		{ "0|1|1,0,0,0,0|", "", 0 },                               // one entry
		{ "0|1|1,0,0,0,0|1,0,0,0,0|1,0,0,0,0|", "", 0 },           // one position
		{ "2|1|1,0,0,0,0|1,0,0,0,0|3,0,0,0,0|", "1 3", 1 },        // a removal before the current one
		{ "2|1|1,0,0,0,0|-1,-1,-1,0,0|3,0,0,0,0|", "1 3", 1 },     // an invalid entry
		{ "1|1|1,0,0,0,0|2,0,0,0,0|3,0,0,0,0|", "1 2 3", 1 },
	};
	world_t w;
	for (case_t const& c : cases) {
		SCOPED_TRACE(c.text);
		autofahrplan_t s;
		ASSERT_TRUE(s.sscanf_schedule(w.welt.get(), c.text));
		s.remove_repeated_entries();
		EXPECT_EQ(positions_of(s), c.after);
		EXPECT_EQ(s.get_aktuell(), c.aktuell);
	}
}

TEST(schedule, there_and_back)
{
	world_t w;
	autofahrplan_t s;
	// Distinct loads and shifts show that the way back copies whole entries and not just
	// positions. The two end stops are not doubled, so n entries become 2n - 2: four give six.
	ASSERT_TRUE(s.sscanf_schedule(w.welt.get(), "0|1|1,0,0,10,1|2,0,0,20,2|3,0,0,30,3|4,0,0,40,4|"));
	s.append_reverse_stops();
	EXPECT_EQ(text_of(s), "0|1|1,0,0,10,1|2,0,0,20,2|3,0,0,30,3|4,0,0,40,4|3,0,0,30,3|2,0,0,20,2|");

	ASSERT_TRUE(s.sscanf_schedule(w.welt.get(), "0|1|1,0,0,0,0|2,0,0,0,0|"));
	// Two entries have nothing between their ends, so nothing is appended.
	s.append_reverse_stops();
	EXPECT_EQ(s.get_count(), 2);

	// 126 entries grow to 2 * 126 - 2 = 250, and the last one repeats the second stop. 126 is the
	// largest count that grows: with 127 the schedule is left as it is.
	ASSERT_TRUE(s.sscanf_schedule(w.welt.get(), entries_text(126).c_str()));
	s.append_reverse_stops();
	EXPECT_EQ(s.get_count(), 250);
	EXPECT_EQ(s[249].pos, s[1].pos);

	ASSERT_TRUE(s.sscanf_schedule(w.welt.get(), entries_text(127).c_str()));
	s.append_reverse_stops();
	EXPECT_EQ(s.get_count(), 127);
}

TEST(schedule, copy_and_rotate)
{
	world_t w;
	zugfahrplan_t a;
	ASSERT_TRUE(a.sscanf_schedule(w.welt.get(), "1|2|1,2,0,5,1|3,4,-1,0,0|-1,-1,-1,0,0|"));
	zugfahrplan_t b;
	ASSERT_TRUE(b.sscanf_schedule(w.welt.get(), "0|2|9,9,0,0,0|"));
	// copy_to() copies from its argument into the object it is called on, so b loses its own entry
	// and takes over index and entries of a.
	b.copy_to(&a);
	EXPECT_EQ(text_of(b), text_of(a));
	EXPECT_FALSE(b.ist_abgeschlossen());
	// Copying onto itself must keep the entries; clearing the target before reading the source
	// would lose them.
	b.copy_to(&b);
	EXPECT_EQ(text_of(b), text_of(a));

	// (x, y) becomes (size - y, x); the invalid entry stays invalid.
	b.rotate90(47);
	EXPECT_EQ(text_of(b), "1|2|45,1,0,5,1|43,3,-1,0,0|-1,-1,-1,0,0|");

	// The call has to end the program, so the check runs it in a child process and compares what
	// that prints; b itself is untouched here.
	EXPECT_DEATH(b.copy_to(nullptr), "cannot copy from NULL");
}

// ---- the record ----

namespace {

// Writes only the schedule's record, in the layout of the given version. The schedule is not const
// because rdwr() serves reading and writing alike. Calls with the same name reuse the path, so a
// file has to be read before the next one of that name is written.
std::string save(schedule_t& s, loadsave_t::mode_t mode, char const* version, char const* name)
{
	std::string const path = temp_path(name);
	loadsave_t file;
	EXPECT_TRUE(file.wr_open(path.c_str(), mode, "pak/", version));
	s.rdwr(&file);
	EXPECT_EQ(file.close(), nullptr);
	return path;
}

// A file that can't be opened fails the test at once, while damaged contents come back as false,
// so that tests can expect them.
bool load(schedule_t& s, std::string const& path)
{
	loadsave_t file;
	EXPECT_TRUE(file.rd_open(path.c_str()));
	s.rdwr(&file);
	return !file.is_error();
}

} // namespace

TEST(schedule, record_in_every_mode_and_version)
{
	struct version_t {
		char const* text;
		bool shifts;  // stored from 99018 on
	};
	// The versions lie on both sides of the points where the layout changes: 99011 and 99017 for
	// the loads, 99017 and 99018 for the shifts, 101000 and 101001 for the width of index and
	// count.
	version_t const versions[] = { { "0.86.9", false }, { "0.99.11", false }, { "0.99.17", false },
		{ "0.99.18", true }, { "0.101.0", true }, { "0.101.1", true }, { "0.112.4", true } };
	world_t w;
	for (mode_case_t const& mc : all_modes) {
		for (version_t const& v : versions) {
			char const* const version = v.text;
			SCOPED_TRACE(std::string(mc.name) + " " + version);
			autofahrplan_t s;
			ASSERT_TRUE(s.sscanf_schedule(w.welt.get(), "2|1|1,2,0,50,4|3,4,5,100,0|6,7,-2,0,16|"));
			std::string const first = save(s, mc.mode, version, "first");
			autofahrplan_t r;
			ASSERT_TRUE(load(r, first));
			// The schedule was saved unfinished, so it is the loading that marks it as finished.
			EXPECT_TRUE(r.ist_abgeschlossen());
			EXPECT_EQ(text_of(r), v.shifts ? "2|1|1,2,0,50,4|3,4,5,100,0|6,7,-2,0,16|"
			                             : "2|1|1,2,0,50,0|3,4,5,100,0|6,7,-2,0,0|");
			// Saving the loaded schedule again must give the same bytes, also for versions that
			// drop the shifts, since they are missing from both files. The contents are compared
			// unpacked, so the packing plays no part.
			std::string const second = save(r, mc.mode, version, "second");
			EXPECT_EQ(decompressed(second, mc.mode), decompressed(first, mc.mode));

			// The stream takes a bzip2 file of fewer than 80 bytes for a gzip one.
			if (!(mc.mode & loadsave_t::bzip2)) {
				autofahrplan_t empty;
				std::string const none = save(empty, mc.mode, version, "empty");
				// r still holds the three entries from before, so this also shows that loading
				// replaces them and does not add to them.
				ASSERT_TRUE(load(r, none));
				EXPECT_TRUE(r.empty());
			}
		}
	}
}

TEST(schedule, constructed_from_a_record)
{
	world_t w;
	maglevfahrplan_t s;
	ASSERT_TRUE(s.sscanf_schedule(w.welt.get(), "2|7|1,1,0,0,0|1,1,0,0,0|2,2,0,0,0|"));
	std::string const path = save(s, loadsave_t::binary, "0.112.4", "constructed");
	loadsave_t file;
	ASSERT_TRUE(file.rd_open(path.c_str()));
	// The constructor drops repeated entries after reading, so the second 1,1 goes and the index
	// falls from 2 to 1. A plain rdwr() keeps repeats, as the record with two entries at 1,1 in
	// the next test shows.
	maglevfahrplan_t const r(&file);
	EXPECT_EQ(text_of(r), "1|7|1,1,0,0,0|2,2,0,0,0|");
	EXPECT_TRUE(r.ist_abgeschlossen());
}

TEST(schedule, record_fields_of_old_versions)
{
	// 86009 stores one entry less than it holds; loads are 32 bits up to 99011.
	std::string const path = temp_path("v86009");
	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.86.9"));
		uint32 aktuell = 1;
		// A count of 2 stands for the three entries written below.
		sint32 count = 2;
		file.rdwr_i32(aktuell);
		file.rdwr_i32(count);
		for (sint16 i = 0; i < 3; i++) {
			koord3d pos(i, (sint16)(i + 10), 0);
			pos.rdwr(&file);
			// The values 0x100, 0x101 and 0x102 must come back as loads 0, 1 and 2.
			uint32 load = 0x100u + (uint32)i;  // only the low 8 bits count
			file.rdwr_i32(load);
		}
	}
	autofahrplan_t s;
	ASSERT_TRUE(load(s, path));
	EXPECT_EQ(text_of(s), "1|1|0,10,0,0,0|1,11,0,1,0|2,12,0,2,0|");

	// 101001 on: one byte each for index and count; a shift beyond 16 is clamped.
	std::string const bytes = temp_path("v101001");
	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(bytes.c_str(), loadsave_t::binary, "pak/", "0.101.1"));
		uint8 aktuell = 0, count = 2, load = 7;
		// Loading limits shifts to the same range as reading a text does: 100 becomes 16 and -7
		// becomes 0.
		sint8 shifts[] = { 100, -7 };
		file.rdwr_i8(aktuell);
		file.rdwr_i8(count);
		for (sint8 shift : shifts) {
			koord3d pos(1, 1, 0);
			pos.rdwr(&file);
			file.rdwr_i8(load);
			file.rdwr_i8(shift);
		}
	}
	ASSERT_TRUE(load(s, bytes));
	EXPECT_EQ(text_of(s), "0|1|1,1,0,7,16|1,1,0,7,0|");
}

TEST(schedule, damaged_records)
{
	struct case_t {
		char const* version;
		sint32 count;
	};
	// The count of old records is 32 bits wide; one byte holds 255, one more than a schedule admits.
	// The oldest add one to it, also at the end of 32 bits.
	case_t const cases[] = { { "0.99.18", 255 }, { "0.99.18", 100000 }, { "0.86.9", 254 }, { "0.101.1", 255 },
		                     { "0.86.9", INT32_MAX } };
	for (case_t const& c : cases) {
		SCOPED_TRACE(c.count);
		std::string const path = temp_path("damaged");
		{
			loadsave_t file;
			ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, "pak/", c.version));
			// Index and count must have the widths that the reader expects for this version, or it
			// would take its count from the wrong bytes. No entries follow, as the count alone has
			// to stop the loading.
			if (std::string(c.version) == "0.101.1") {
				uint8 aktuell = 0, count = (uint8)c.count;
				file.rdwr_i8(aktuell);
				file.rdwr_i8(count);
			}
			else {
				uint32 aktuell = 0;
				sint32 count = c.count;
				file.rdwr_i32(aktuell);
				file.rdwr_i32(count);
			}
		}
		world_t w;
		autofahrplan_t s;
		// The entry put in here must be gone afterwards: a failed record leaves the schedule
		// empty, whereas a refused text leaves it unchanged.
		ASSERT_TRUE(s.sscanf_schedule(w.welt.get(), "0|1|1,1,0,0,0|"));
		log_capture_t log;
		EXPECT_FALSE(load(s, path));
		EXPECT_TRUE(s.empty());
		EXPECT_TRUE(log.contains("entries, at most 254 are possible")) << log.text();
	}

	// A record that ends early leaves an empty schedule.
	std::string const path = temp_path("short");
	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.112.4"));
		// Three entries are announced but none written, so the count is acceptable and the stream
		// runs out at the first entry.
		uint8 aktuell = 0, count = 3;
		file.rdwr_i8(aktuell);
		file.rdwr_i8(count);
	}
	autofahrplan_t s;
	EXPECT_FALSE(load(s, path));
	EXPECT_TRUE(s.empty());
}

TEST(schedule, record_repairs_the_current_index)
{
	world_t w;
	autofahrplan_t s;
	ASSERT_TRUE(s.sscanf_schedule(w.welt.get(), "0|1|1,1,0,0,0|2,2,0,0,0|"));
	std::string const path = temp_path("aktuell");
	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.99.18"));
		// The low 8 bits of 300 are 44, yet the message names 300, so the index is compared before
		// it is narrowed. A record falls back to entry 0, while a text is limited to its last
		// entry.
		uint32 aktuell = 300;  // beyond the entries, and beyond one byte
		sint32 count = 2;
		file.rdwr_i32(aktuell);
		file.rdwr_i32(count);
		for (uint8 i = 0; i < 2; i++) {
			koord3d pos(i, i, 0);
			pos.rdwr(&file);
			uint8 load = 0;
			sint8 shift = 0;
			file.rdwr_i8(load);
			file.rdwr_i8(shift);
		}
	}
	log_capture_t log;
	ASSERT_TRUE(load(s, path));
	EXPECT_EQ(s.get_aktuell(), 0);
	EXPECT_EQ(s.get_count(), 2);
	EXPECT_TRUE(log.contains("aktuell 300 >count 2 => aktuell = 0"));
}

// ---- entries for grounds ----

namespace {

// Registers itself as the one sink for news while it lives and clears the registration when it
// ends, so two of them must not overlap. It keeps the message keys in the order in which they are
// shown.
struct recording_news_t : news_sink_t
{
	std::vector<std::string> shown;
	recording_news_t() { news_sink_t::set(this); }
	~recording_news_t() override { news_sink_t::set(nullptr); }
	void timed_news(char const* key) override { shown.push_back(key); }
};

// Puts the way on the ground and sets the flag that counts it: the first way sets has_way1, a
// second one has_way2. Object and flag belong together, so tests should add ways through this
// function.
void add_way(tiny_world_t& w, grund_t* gr, waytype_t wt)
{
	gr->obj_add(new test_way_t(w.get(), wt, gr->get_pos()));
	gr->set_flag(gr->get_flag(grund_t::has_way1) ? grund_t::has_way2 : grund_t::has_way1);
}

void add_depot(tiny_world_t& w, grund_t* gr, ding_t::typ code)
{
	gr->obj_add(new test_ding_t(w.get(), code, gr->get_pos()));
}

// Plain land that says it is water.
class test_water_t : public boden_t
{
public:
	using boden_t::boden_t;
	bool ist_wasser() const override { return true; }
};

} // namespace

TEST(schedule, grounds_each_kind_may_enter)
{
	tiny_world_t w(8, 8);
	grund_t* const road = w.ground(0, 0);
	add_way(w, road, road_wt);
	grund_t* const track = w.ground(1, 0);
	add_way(w, track, track_wt);
	grund_t* const plain = w.ground(2, 0);
	grund_t* const stop = w.ground(3, 0);
	stop->set_flag(grund_t::is_halt_flag);
	grund_t* const road_depot = w.ground(4, 0);
	add_way(w, road_depot, road_wt);
	add_depot(w, road_depot, ding_t::strassendepot);
	// The way fits a car here and only the depot does not, so this case shows that a foreign depot
	// refuses the stop by itself.
	grund_t* const road_with_rail_depot = w.ground(5, 0);
	add_way(w, road_with_rail_depot, road_wt);
	add_depot(w, road_with_rail_depot, ding_t::bahndepot);
	grund_t* const tram_depot = w.ground(6, 0);
	add_way(w, tram_depot, track_wt);
	add_depot(w, tram_depot, ding_t::tramdepot);
	test_water_t water(w.get(), koord3d(7, 7, -2), 0);

	autofahrplan_t car;
	zugfahrplan_t train;
	tramfahrplan_t tram;
	airfahrplan_t plane;
	schifffahrplan_t ship;
	struct case_t {
		schedule_t const* s;
		grund_t const* gr;
		bool allowed;
		char const* what;
	};
	// A tram drives on ordinary track, so train and tram differ only at the tram depot. A plane
	// may be sent to open land, but a ground marked as a stop needs a runway.
	case_t const cases[] = {
		{ &car, road, true, "car on road" },
		{ &car, track, false, "car on track" },
		{ &car, road_depot, true, "car at its depot" },
		{ &car, road_with_rail_depot, false, "car at a rail depot" },
		{ &train, track, true, "train on track" },
		{ &train, tram_depot, false, "train at a tram depot" },
		{ &tram, track, true, "tram on track" },
		{ &tram, tram_depot, true, "tram at its depot" },
		{ &tram, road, false, "tram on road" },
		{ &plane, plain, true, "plane on open land" },
		{ &plane, stop, false, "plane at a stop without runway" },
		{ &ship, &water, true, "ship on water" },
		{ &ship, plain, false, "ship on land" },
	};
	for (case_t const& c : cases) {
		EXPECT_EQ(c.s->is_stop_allowed(c.gr), c.allowed) << c.what;
	}
}

TEST(schedule, append_and_insert)
{
	tiny_world_t w(16, 16);
	// Every square gets a road, so no ground is refused and only the number of entries can stop a
	// car.
	for (sint16 y = 0; y < 16; y++) {
		for (sint16 x = 0; x < 16; x++) {
			add_way(w, w.ground(x, y), road_wt);
		}
	}
	recording_news_t news;
	autofahrplan_t s;
	// Inserting into an empty schedule moves the index to 1, one past the only entry.
	// make_aktuell_valid() brings it back to 0, so the later insert works on a valid index and
	// raises it to 1 along with the entry it names.
	EXPECT_TRUE(s.insert(w.ground(0, 0), 30, 2));
	EXPECT_EQ(s.get_aktuell(), 1);
	s.make_aktuell_valid();
	EXPECT_EQ(s.get_aktuell(), 0);
	// The shift of 20 is limited to 16 here too, as the text below shows.
	EXPECT_TRUE(s.append(w.ground(1, 0), 0, 20));
	EXPECT_TRUE(s.insert(w.ground(2, 0)));  // before the current entry, which it keeps naming
	EXPECT_EQ(text_of(s), "1|1|2,0,0,0,0|0,0,0,30,2|1,0,0,0,16|");

	// An index left beyond the entries (by inserting into an empty schedule)
	// puts the entry at the end.
	autofahrplan_t past;
	ASSERT_TRUE(past.insert(w.ground(1, 1)));
	EXPECT_TRUE(past.insert(w.ground(3, 3)));
	EXPECT_EQ(text_of(past), "2|1|1,1,0,0,0|3,3,0,0,0|");
	// Such an index names no entry to remove; it is made valid.
	autofahrplan_t one;
	ASSERT_TRUE(one.insert(w.ground(1, 1)));
	EXPECT_FALSE(one.remove_current_entry());
	EXPECT_EQ(one.get_count(), 1);
	EXPECT_EQ(one.get_aktuell(), 0);

	autofahrplan_t full;
	for (int i = 0; i < 254; i++) {
		// The squares are all different: i = 253 gives 13,15.
		ASSERT_TRUE(full.append(w.ground((sint16)(i % 16), (sint16)(i / 16))));
	}
	// None of the calls so far may have shown a message, so the two counted below belong to the
	// two refused calls.
	EXPECT_TRUE(news.shown.empty());
	EXPECT_FALSE(full.append(w.ground(0, 0)));
	EXPECT_FALSE(full.insert(w.ground(0, 0)));
	EXPECT_EQ(full.get_count(), 254);
	ASSERT_EQ(news.shown.size(), 2u);
	EXPECT_EQ(news.shown[0], "Maximum 254 stops\nin a schedule!\n");
}

TEST(schedule, refused_grounds_show_the_kinds_message)
{
	tiny_world_t w(4, 4);
	recording_news_t news;
	zugfahrplan_t s;
	log_capture_t log;
	// The ground has no track. The refusal shows the text that fehlermeldung() gives for this
	// kind, and the log names the position.
	EXPECT_FALSE(s.append(w.ground(2, 3), 50, 0));
	EXPECT_FALSE(s.insert(w.ground(2, 3)));
	EXPECT_TRUE(s.empty());
	ASSERT_EQ(news.shown.size(), 2u);
	EXPECT_EQ(news.shown[1], "Zughalt muss auf\nSchiene liegen!\n");
	EXPECT_TRUE(log.contains("fahrplan_t::append():\tforbidden stop at 2,3,0"));
}

TEST(schedule, equality_ignoring_depots)
{
	tiny_world_t w(8, 8);
	add_depot(w, w.ground(5, 5), ding_t::strassendepot);
	add_depot(w, w.ground(6, 6), ding_t::bahndepot);
	struct case_t {
		char const* a;
		char const* b;
		bool equal;
	};
	// Depots of either kind are skipped, also the rail depot in a car's schedule. The rest must
	// match in order, and two schedules without entries do not count as equal.
	case_t const cases[] = {
		{ "0|1|1,1,0,0,0|5,5,0,0,0|2,2,0,0,0|", "0|1|1,1,0,0,0|2,2,0,0,0|", true },   // A, depot, B = A, B
		{ "0|1|1,1,0,0,0|2,2,0,0,0|", "0|1|2,2,0,0,0|1,1,0,0,0|", false },            // A, B != B, A
		{ "0|1|", "0|1|", false },                                                   // empty ones
		{ "0|1|1,1,0,0,0|", "0|1|", false },
		{ "0|1|5,5,0,0,0|1,1,0,0,0|6,6,0,0,0|", "0|1|1,1,0,0,0|5,5,0,0,0|", true },   // depots at both ends
		{ "0|1|1,1,0,0,0|2,2,0,0,0|", "0|1|1,1,0,0,0|", false },
		{ "0|1|1,1,0,99,3|", "1|1|1,1,0,0,0|", true },                                 // positions alone count
		{ "0|1|1,1,0,0,0|5,5,1,0,0|", "0|1|1,1,0,0,0|", false },                      // no ground there, no depot
	};
	for (case_t const& c : cases) {
		SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
		autofahrplan_t a, b;
		ASSERT_TRUE(a.sscanf_schedule(w.get(), c.a));
		ASSERT_TRUE(b.sscanf_schedule(w.get(), c.b));
		// Asked both ways, because skipping depots in only one of the two lists would show up in
		// one direction only.
		EXPECT_EQ(a.equals_ignoring_depots(w.get(), &b), c.equal);
		EXPECT_EQ(b.equals_ignoring_depots(w.get(), &a), c.equal);
	}
	autofahrplan_t a;
	ASSERT_TRUE(a.sscanf_schedule(w.get(), "0|1|1,1,0,0,0|"));
	EXPECT_TRUE(a.equals_ignoring_depots(w.get(), &a));
	EXPECT_FALSE(a.equals_ignoring_depots(w.get(), nullptr));
}

TEST(schedule, same_stops_for_a_player)
{
	tiny_world_t w(8, 8);
	// Temperate above the water level: land stops need no dock there.
	std::fill(w->get_climate_table(), w->get_climate_table() + 32, 4);
	ASSERT_EQ(w->create_player(0, 1), nullptr);
	ASSERT_EQ(w->create_player(1, 1), nullptr);
	ASSERT_EQ(w->create_player(2, 1), nullptr);
	// The table of handles has to exist before a stop is bound to one; it is emptied again at the
	// end of the test.
	halthandle_t::init(16);
	spieler_t* const own = w->get_spieler(0);
	spieler_t* const pub = w->get_spieler(1);
	spieler_t* const other = w->get_spieler(2);
	// Stops on (1,1) of player 0, on (2,2) public, on (3,3) of player 2, and a
	// dock of player 0 covering the water square (5,5).
	tiled_halt_t mine, shared, foreign, dock;
	halthandle_t const h_mine(&mine), h_shared(&shared), h_foreign(&foreign), h_dock(&dock);
	mine.set_besitzer(own);
	shared.set_besitzer(pub);
	foreign.set_besitzer(other);
	dock.set_besitzer(own);
	dock.set_station_type(haltestelle_t::dock);
	struct placed_t {
		tiled_halt_t* halt;
		halthandle_t h;
		koord pos;
	};
	placed_t const placed[] = { { &mine, h_mine, koord(1, 1) }, { &shared, h_shared, koord(2, 2) },
		                        { &foreign, h_foreign, koord(3, 3) }, { &dock, h_dock, koord(5, 4) } };
	for (placed_t const& p : placed) {
		grund_t* const gr = w.ground(p.pos.x, p.pos.y);
		// A stop has to be known from three sides: it lists its tile, the ground names the stop,
		// and so does the map square.
		p.halt->add_tile(gr);
		gr->set_halt(p.h);
		w->access(p.pos)->set_halt(p.h);
	}
	planquadrat_t* const sea = w->access(5, 5);
	// The square becomes water and lists the dock as a stop that reaches it, although the dock
	// itself stands at 5,4.
	sea->boden_ersetzen(sea->get_kartenboden(), new wasser_t(w.get(), koord3d(5, 5, 0)));
	sea->add_to_haltlist(h_dock);

	// These lookups are what the comparisons below rest on. A player finds his own and public
	// stops but not another's, while no player at all finds any owner's stop. The dock answers for
	// the water only to its owner, and a height without ground, such as 3 at 1,1, has no stop.
	EXPECT_EQ(haltestelle_t::lookup_halt_at(w.get(), koord3d(1, 1, 0), own), h_mine);
	EXPECT_EQ(haltestelle_t::lookup_halt_at(w.get(), koord3d(2, 2, 0), own), h_shared);
	EXPECT_FALSE(haltestelle_t::lookup_halt_at(w.get(), koord3d(3, 3, 0), own).is_bound());
	EXPECT_EQ(haltestelle_t::lookup_halt_at(w.get(), koord3d(3, 3, 0), nullptr), h_foreign);
	EXPECT_EQ(haltestelle_t::lookup_halt_at(w.get(), koord3d(5, 5, 0), own), h_dock);
	EXPECT_FALSE(haltestelle_t::lookup_halt_at(w.get(), koord3d(5, 5, 0), other).is_bound());
	EXPECT_FALSE(haltestelle_t::lookup_halt_at(w.get(), koord3d(1, 1, 3), own).is_bound());

	struct case_t {
		char const* a;
		char const* b;
		bool same;
	};
	// Both schedules are reduced to the set of stops the player can use. At 3,3 player 0 has none,
	// so that entry counts as a waypoint. Two schedules made only of waypoints serve the same
	// empty set, but two without entries are not the same.
	case_t const cases[] = {
		{ "0|1|1,1,0,0,0|2,2,0,0,0|", "0|1|2,2,0,0,0|1,1,0,0,0|6,6,0,0,0|", true },  // order and waypoints do not count
		{ "0|1|1,1,0,0,0|1,1,0,0,0|", "0|1|1,1,0,0,0|", true },                      // nor repeats
		{ "0|1|1,1,0,0,0|3,3,0,0,0|", "0|1|1,1,0,0,0|", true },                      // another's stop is no stop of ours
		{ "0|1|5,5,0,0,0|", "0|1|5,4,0,0,0|", true },                                // the dock serves the sea
		{ "0|1|1,1,0,0,0|", "0|1|2,2,0,0,0|", false },
		{ "0|1|", "0|1|", false },
		{ "0|1|6,6,0,0,0|", "0|1|7,7,0,0,0|", true },                                // no stops on either
	};
	for (case_t const& c : cases) {
		SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
		autofahrplan_t a, b;
		ASSERT_TRUE(a.sscanf_schedule(w.get(), c.a));
		ASSERT_TRUE(b.sscanf_schedule(w.get(), c.b));
		EXPECT_EQ(a.serves_same_halts(w.get(), &b, own), c.same);
		EXPECT_EQ(b.serves_same_halts(w.get(), &a, own), c.same);
	}
	autofahrplan_t a;
	EXPECT_FALSE(a.serves_same_halts(w.get(), nullptr, own));
	// The schedule has no entries, yet it matches itself, unlike two separate empty ones in the
	// table above.
	EXPECT_TRUE(a.serves_same_halts(w.get(), &a, own));

	// The stops are local objects declared after the world, so they end before it. The squares
	// must let go of them first, and only then may the table of handles be emptied.
	sea->remove_from_haltlist(w.get(), h_dock);
	for (placed_t const& p : placed) {
		w->access(p.pos)->set_halt(halthandle_t());
	}
	halthandle_t::init(0);
}
