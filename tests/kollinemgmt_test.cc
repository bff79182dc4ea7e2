/*
 * Checks how a player's lines are sorted, listed, changed and carried through savegames, in small
 * worlds built by line_world_t. The block tests share one path: save() writes the player's lines
 * to a temporary file, and load() empties the line list, reads the file through the same rdwr call
 * and finishes the lines only if the stream reports no error. Where a test needs records with
 * chosen ids, types or counts, block_writer_t takes the place of save(). Many checks rest on two
 * orders: ids count up from 1 in a new world, and a loaded list stands in name order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dataobj/loadsave.h"
#include "line_world_fixture.h"
#include "loadsave_test_util.h"

using loadsave_test::all_modes;
using loadsave_test::decompressed;
using loadsave_test::mode_case_t;
using loadsave_test::temp_path;

namespace {

// Keeps the order of the list, so a comparison checks the sorting as well as the contents.
std::vector<uint16> ids_of(vector_tpl<linehandle_t> const& list)
{
	std::vector<uint16> out;
	for (linehandle_t const& l : list) {
		out.push_back(l.get_id());
	}
	return out;
}

// The path depends on the name alone, so a test can find the file again with temp_path(name), and
// a second save under the same name replaces the first.
std::string save(line_world_t& w, loadsave_t::mode_t mode, char const* version, char const* name)
{
	std::string const path = temp_path(name);
	loadsave_t file;
	EXPECT_TRUE(file.wr_open(path.c_str(), mode, "pak/", version));
	// The same rdwr call serves both directions: it writes here because the file was opened with
	// wr_open, and reads in load() after rd_open.
	w.mgmt().rdwr(w.world.get(), &file, w.player());
	EXPECT_EQ(file.close(), nullptr);
	return path;
}

// Deletes the lines there are, reads the block, and finishes it as the player would.
std::string load(line_world_t& w, std::string const& path)
{
	// The lines have to go first, because the saved ids are claimed again while reading.
	// Destroying a line shortens the list, so taking entry 0 each time reaches them all without an
	// index that shifts.
	while (w.mgmt().get_line_count() > 0) {
		w.mgmt().destroy_line(w.mgmt().get_line_list()[0]);
	}
	loadsave_t file;
	EXPECT_TRUE(file.rd_open(path.c_str()));
	w.mgmt().rdwr(w.world.get(), &file, w.player());
	std::string const error = file.is_error() ? file.get_error_text() : "";
	if (error.empty()) {
		// Runs only after a clean read. After a fault the lines read so far stay in the list
		// unfinished, which is what the damaged-block test counts.
		w.mgmt().laden_abschliessen();
	}
	return error;
}

// A block written field by field, the way an older or a damaged savegame has it.
struct block_writer_t
{
	loadsave_t file;
	std::string const path;

	block_writer_t(char const* version, char const* name) : path(temp_path(name))
	{
		EXPECT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, "pak/", version));
	}

	// One line record: type, name, id, an empty schedule, zero statistics, withdraw.
	void line(sint32 type, char const* name, uint16 id)
	{
		// The order and widths must match what rdwr reads, since the stream carries no field names
		// in binary mode. The record is the same for any version given to the constructor, so it
		// suits versions that have the 16-bit id, the withdraw flag and the full statistics, such
		// as 0.112.4.
		file.rdwr_i32(type);
		plainstring n = name;
		file.rdwr_str(n);
		file.rdwr_i16(id);
		uint8 aktuell = 0, count = 0;
		file.rdwr_i8(aktuell);
		file.rdwr_i8(count);
		// 96 values of 8 bytes. The version test below shows one statistic adding 96 bytes, that
		// is 12 values, so this makes eight statistics.
		for (int i = 0; i < 12 * 8; i++) {
			sint64 v = 0;
			file.rdwr_i64(v);
		}
		bool withdraw = false;
		file.rdwr_bool(withdraw);
	}

	// Ends the stream before anyone reads it and hands back the path, so that load(w, b.close())
	// sees a complete file.
	std::string close()
	{
		EXPECT_EQ(file.close(), nullptr);
		return path;
	}
};

} // namespace


TEST(kollinemgmt, numbered_names_sort_by_their_number_then_by_text_and_id)
{
	line_world_t w;
	char const* const names[] = { "(10) Line", "(9) Line", "Alpha", "(9) Line" };
	for (char const* const name : names) {
		w.mgmt().create_line(kolline_t::truckline, w.player())->set_name(name);
	}
	w.mgmt().sort_lines_by_name();
	// The ids follow creation: 1 is "(10) Line", 2 and 4 are "(9) Line", 3 is "Alpha". 9 comes
	// before 10 although the text "(1" sorts before "(9", the two equal names fall back to their
	// ids, and "Alpha" comes last.
	EXPECT_EQ(ids_of(w.mgmt().get_line_list()), (std::vector<uint16>{ 2, 4, 1, 3 }));

	// Names that only look numbered, and numbers too long for 32 bits.
	struct case_t {
		char const* a;
		char const* b;
		bool a_first;
	} const cases[] = {
		{ "(2) x", "(10) a", true },
		{ "(x", "(2", true },  // reads as 0
		{ "(99999999999) z", "(2147483647) y", false },  // both saturate: by text
		{ "(5", "Alpha", true },
		{ "", "(1)", true },
	};
	// The first two cases would come out the other way round by plain text: "(1" sorts before
	// "(2", and "(2" before "(x".
	for (case_t const& c : cases) {
		linehandle_t const a = w.mgmt().create_line(kolline_t::truckline, w.player());
		linehandle_t const b = w.mgmt().create_line(kolline_t::truckline, w.player());
		a->set_name(c.a);
		b->set_name(c.b);
		EXPECT_EQ(kollinemgmt_t::line_before(a, b), c.a_first) << c.a << " / " << c.b;
		// Asked both ways round, because a sort needs exactly one of two different lines to come
		// first.
		EXPECT_EQ(kollinemgmt_t::line_before(b, a), !c.a_first) << c.a << " / " << c.b;
	}
}


TEST(kollinemgmt, line_lists_by_type_creation_and_destruction)
{
	line_world_t w;
	linehandle_t const road = w.mgmt().create_line(kolline_t::truckline, w.player());
	linehandle_t const rail = w.mgmt().create_line(kolline_t::trainline, w.player());
	linehandle_t const other_rail = w.mgmt().create_line(kolline_t::trainline, w.player());
	vector_tpl<linehandle_t> list;
	// Without the clearing, the next fill would give road, rail, other_rail instead of the two
	// rail lines.
	list.append(road);  // cleared first
	w.mgmt().fill_line_list(kolline_t::trainline, list);
	EXPECT_EQ(ids_of(list), (std::vector<uint16>{ rail.get_id(), other_rail.get_id() }));
	// kolline_t::line stands for every type here, so the truck line is counted with the two rail
	// lines.
	w.mgmt().fill_line_list(kolline_t::line, list);
	EXPECT_EQ(list.get_count(), 3u);
	w.mgmt().fill_line_list(kolline_t::shipline, list);
	EXPECT_TRUE(list.empty());

	// With a copy of a schedule, or an empty one without.
	schedule_t* const f = w.schedule({ 3, 6 });
	linehandle_t const copied = w.mgmt().create_line_with_schedule(kolline_t::truckline, w.player(), f);
	EXPECT_NE(copied->get_schedule(), f);
	EXPECT_EQ(line_world_t::xs_of(copied->get_schedule()), (std::vector<sint16>{ 3, 6 }));
	// The line made its own copy, so the schedule still belongs to the test.
	delete f;
	EXPECT_TRUE(w.mgmt().create_line_with_schedule(kolline_t::truckline, w.player(), nullptr)->get_schedule()->empty());

	uint32 const count = w.mgmt().get_line_count();
	w.mgmt().destroy_line(linehandle_t());  // nothing
	EXPECT_EQ(w.mgmt().get_line_count(), count);
	w.mgmt().destroy_line(rail);
	// The local handle is const and still turns unbound: it looks the line up by id instead of
	// holding it, so other copies of the handle notice the destruction too.
	EXPECT_FALSE(rail.is_bound());
	EXPECT_EQ(w.mgmt().get_line_count(), count - 1);

	// EXPECT_DEATH runs the call in a child process, so this world is left as it was. A bad type
	// is fatal only on this direct path; in a savegame the same message comes back as a load
	// error, as the damaged-block test shows.
	EXPECT_DEATH(w.mgmt().create_line(0, w.player()), "Cannot create default line!");
	EXPECT_DEATH(w.mgmt().create_line(9, w.player()), "Cannot create default line!");
}


TEST(kollinemgmt, a_changed_line_reaches_its_convoys)
{
	line_world_t w;
	// The stops must stand before the line is changed, so that the one at 9 can learn of it.
	halthandle_t const a = w.stop(3);
	halthandle_t const b = w.stop(6);
	halthandle_t const c = w.stop(9);
	linehandle_t const l = w.line({ 3, 6 });
	auto const [parked, driving] = w.parked_and_driving(l);

	l->set_schedule(w.schedule({ 3, 6, 9 }));
	// Read after set_schedule, so only a change made by apply_line_change itself satisfies the
	// check.
	uint8 const counter = w->get_schedule_counter();
	w.mgmt().apply_line_change(l);
	EXPECT_NE(w->get_schedule_counter(), counter);
	EXPECT_EQ(line_world_t::xs_of(parked->get_schedule()), (std::vector<sint16>{ 3, 6, 9 }));  // in the depot: at once
	EXPECT_FALSE(parked->get_update_line().is_bound());
	EXPECT_EQ(driving->get_update_line(), l);  // at its next step
	EXPECT_EQ(line_world_t::xs_of(driving->get_schedule()), (std::vector<sint16>{ 3, 6 }));
	// A convoy under way is only marked with the line to update from, and takes the new schedule
	// over in its own step. Until then it keeps the old two stops.
	driving->step();
	EXPECT_EQ(line_world_t::xs_of(driving->get_schedule()), (std::vector<sint16>{ 3, 6, 9 }));
	EXPECT_EQ(c->get_serving_lines().get_count(), 1u);  // the new stop knows the line
	(void)a;
	(void)b;
}


TEST(kollinemgmt, the_block_saves_loads_and_saves_the_same_bytes)
{
	for (mode_case_t const& mc : all_modes) {
		SCOPED_TRACE(mc.name);
		line_world_t w;
		linehandle_t const road = w.line({ 3, 6, 9 });
		road->set_name("Express");
		// A different amount for each statistic, so that two swapped columns would show: number 6,
		// the distance, gets 106.
		for (int t = 0; t < kolline_t::MAX_LINE_COST; t++) {
			road->book(100 + t, t);
		}
		// Moves the booked amounts to month 1 and leaves month 0 empty for the next booking, which
		// is negative to check that the sign survives.
		road->new_month();
		road->book(-7, kolline_t::LINE_PROFIT);
		w.mgmt().create_line(kolline_t::tramline, w.player());
		std::string const first = save(w, mc.mode, "0.112.4", "first");
		ASSERT_EQ(load(w, first), "");
		ASSERT_EQ(w.mgmt().get_line_count(), 2u);
		linehandle_t const read = w.mgmt().get_line_list()[1];  // "Express" after "(2) Line"
		ASSERT_TRUE(read.is_bound());
		EXPECT_STREQ(read->get_name(), "Express");
		EXPECT_EQ(read.get_id(), 1);
		EXPECT_EQ(read->get_linetype(), kolline_t::truckline);
		EXPECT_EQ(line_world_t::xs_of(read->get_schedule()), (std::vector<sint16>{ 3, 6, 9 }));
		EXPECT_EQ(read->get_finance_history(1, kolline_t::LINE_DISTANCE), 106);
		EXPECT_EQ(read->get_finance_history(0, kolline_t::LINE_PROFIT), -7);
		EXPECT_EQ(w.mgmt().get_line_list()[0]->get_schedule()->get_type(), kolline_t::tramline);
		std::string const second = save(w, mc.mode, "0.112.4", "second");
		// Compares the contents of the streams, so anything lost or altered by loading shows up
		// even if no check above asks for it.
		EXPECT_EQ(decompressed(second, mc.mode), decompressed(first, mc.mode));
	}
}


TEST(kollinemgmt, version_gates_of_the_block)
{
	// What one line adds to the block in each version tells which fields it holds.
	struct case_t {
		char const* version;
		char const* previous;
		// Bytes one line gains from the previous version to this one; negative where a field
		// shrank, as the id did from 4 bytes to 2.
		long growth;
	} const cases[] = {
		{ "0.88.3", "0.88.2", -2 },    // the id in 16 bits, no longer 32
		{ "0.102.2", "0.102.1", 1 },   // the withdraw flag
		{ "0.102.3", "0.102.2", 96 },  // the distance
		{ "0.111.1", "0.111.0", 96 },  // the maximum speed
	};
	for (case_t const& c : cases) {
		SCOPED_TRACE(c.version);
		line_world_t w;
		auto const size = [&w](char const* version, char const* name) {
			// Signed on purpose: the differences below can be negative, and size_t would wrap
			// round.
			return (long)decompressed(save(w, loadsave_t::binary, version, name), loadsave_t::binary).size();
		};
		// The size without lines covers the header and whatever else the version writes once.
		// Subtracting it leaves the bytes of the one line.
		long const empty_now = size(c.version, "empty_now");
		long const empty_before = size(c.previous, "empty_before");
		linehandle_t const l = w.line({ 3, 6 });
		for (int t = 0; t < kolline_t::MAX_LINE_COST; t++) {
			l->book(10 + t, t);
		}
		long const now = size(c.version, "now") - empty_now;
		long const before = size(c.previous, "before") - empty_before;
		EXPECT_EQ(now - before, c.growth);

		// What an old block does not hold reads as 0.
		ASSERT_EQ(load(w, temp_path("before")), "");
		linehandle_t const read = w.mgmt().get_line_list()[0];
		// strcmp compares text, not version numbers: "0.88.2" counts as greater than "0.102.2"
		// because '8' is greater than '1', so it is excluded by name. Of the four previous
		// versions only "0.111.0" has the distance, booked as 10 + 6 = 16.
		bool const has_distance = strcmp(c.previous, "0.102.2") > 0 && strcmp(c.previous, "0.88.2") != 0;
		EXPECT_EQ(read->get_finance_history(0, kolline_t::LINE_DISTANCE), has_distance ? 16 : 0);
		EXPECT_EQ(read->get_finance_history(0, kolline_t::LINE_MAXSPEED), 0);  // none of them has it
		EXPECT_EQ(read->get_finance_history(0, kolline_t::LINE_PROFIT), 15);
	}
}


TEST(kollinemgmt, line_references_by_version)
{
	struct case_t {
		char const* version;
		bool bound;
		// The expected end of the file, high byte first. The length is given because the bytes
		// include zeros, which would end a C string early.
		std::string bytes;
	} const cases[] = {
		{ "0.112.4", true, std::string("\x00\x05", 2) },
		{ "0.112.4", false, std::string("\x00\x00", 2) },
		{ "0.109.999", false, std::string("\xFF\xFF", 2) },  // read back as unbound
		{ "0.88.2", false, std::string("\x00\x00\xFF\xFF", 4) },
		{ "0.88.2", true, std::string("\x00\x00\x00\x05", 4) },
	};
	line_world_t w;
	// Uses up the ids 1 to 4, so that the next line gets 5, the id in the expected bytes.
	for (int i = 0; i < 4; i++) {
		w.mgmt().create_line(kolline_t::truckline, w.player());
	}
	linehandle_t const five = w.mgmt().create_line(kolline_t::truckline, w.player());
	ASSERT_EQ(five.get_id(), 5);
	for (case_t const& c : cases) {
		SCOPED_TRACE(std::string(c.version) + (c.bound ? " bound" : " unbound"));
		std::string const path = temp_path("ref");
		{
			loadsave_t file;
			ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, "pak/", c.version));
			linehandle_t l = c.bound ? five : linehandle_t();
			kolline_t::rdwr_line_handle(&file, l);
			EXPECT_EQ(file.close(), nullptr);
		}
		std::string const all = decompressed(path, loadsave_t::binary);
		// Only the tail is compared, since the stream's header stands before the reference.
		EXPECT_EQ(all.substr(all.size() - c.bytes.size()), c.bytes);
		loadsave_t file;
		ASSERT_TRUE(file.rd_open(path.c_str()));
		linehandle_t l;
		// A leftover id, so that reading an unbound reference has to clear the handle and cannot
		// pass by leaving it alone.
		l.set_id(9);
		kolline_t::rdwr_line_handle(&file, l);
		EXPECT_EQ(l, c.bound ? five : linehandle_t());
	}

	// A 32-bit id beyond 16 bits is refused.
	std::string const path = temp_path("wide");
	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.88.2"));
		// The largest 16-bit id is 65535. Cut down to 16 bits, 70000 would become 4464 and could
		// name some other line.
		sint32 wide = 70000;
		file.rdwr_i32(wide);
		EXPECT_EQ(file.close(), nullptr);
	}
	loadsave_t file;
	ASSERT_TRUE(file.rd_open(path.c_str()));
	linehandle_t l;
	kolline_t::rdwr_line_handle(&file, l);
	EXPECT_TRUE(file.is_error());
	EXPECT_FALSE(l.is_bound());
}


TEST(kollinemgmt, a_line_saved_without_id_gets_a_fresh_one)
{
	line_world_t w;
	block_writer_t b("0.112.4", "unbound");
	sint32 count = 3;
	b.file.rdwr_i32(count);
	b.line(kolline_t::truckline, "saved as 5", 5);
	// The line without an id stands between the two others on purpose: when it is read, the id 7
	// of the next record is not yet known to be taken. It can get a free id only once the whole
	// block is in.
	b.line(kolline_t::shipline, "no id", 0);
	b.line(kolline_t::trainline, "saved as 7", 7);
	ASSERT_EQ(load(w, b.close()), "");
	ASSERT_EQ(w.mgmt().get_line_count(), 3u);
	linehandle_t const fresh = w.mgmt().get_line_with_id_zero();
	ASSERT_TRUE(fresh.is_bound());
	EXPECT_STREQ(fresh->get_name(), "no id");
	EXPECT_EQ(fresh->get_handle(), fresh);  // it took the handle when finishing
	EXPECT_NE(fresh.get_id(), 5);
	EXPECT_NE(fresh.get_id(), 7);
	EXPECT_NE(fresh.get_id(), 0);
	linehandle_t seven;
	// A handle set to a bare id finds the line, which shows that the saved id was kept.
	seven.set_id(7);
	EXPECT_STREQ(seven->get_name(), "saved as 7");
}


TEST(kollinemgmt, damaged_blocks_fail_the_load_cleanly)
{
	struct case_t {
		char const* name;
		char const* version;
		std::vector<std::pair<sint32, uint16>> lines;  // type and id
		sint32 count;
		char const* error;
		uint32 kept;  // lines read before the fault stay with the player
	} const cases[] = {
		{ "type 0", "0.112.4", { { 1, 3 }, { 0, 4 } }, 2, "Cannot create default line!", 1 },
		{ "type 9", "0.112.4", { { 9, 4 } }, 1, "Cannot create default line!", 0 },
		{ "type -1", "0.112.4", { { 1, 3 }, { -1, 4 } }, 2, "Cannot create default line!", 1 },
		{ "two without id", "0.112.4", { { 1, 0 }, { 2, 0 } }, 2, "More than one line with unbound id read", 1 },
		{ "one id twice", "0.112.4", { { 1, 3 }, { 2, 3 } }, 2, "line id 3 read twice", 1 },
		{ "negative count", "0.112.4", {}, -1, "number of lines=-1", 0 },
		{ "short", "0.112.4", { { 1, 3 } }, 2, "", 1 },
	};
	for (case_t const& c : cases) {
		SCOPED_TRACE(c.name);
		line_world_t w;
		block_writer_t b(c.version, "damaged");
		sint32 count = c.count;
		b.file.rdwr_i32(count);
		// The number of records is independent of the count written above: "short" announces two
		// and holds one, and the negative count has none.
		for (auto const& [type, id] : c.lines) {
			b.line(type, "x", id);
		}
		std::string const error = load(w, b.close());
		EXPECT_NE(error, "");
		EXPECT_NE(error.find(c.error), std::string::npos) << error;
		// For "one id twice" the first line with id 3 stays and the second is refused, so one is
		// left.
		EXPECT_EQ(w.mgmt().get_line_count(), c.kept);
	}

	// Old blocks begin with a marker.
	line_world_t w;
	// The 0.112.4 blocks above start directly with the count; in this version the reader looks for
	// a marker first.
	block_writer_t b("0.100.0", "marker");
	b.file.wr_obj_id("Linemanagment");
	EXPECT_NE(load(w, b.close()).find("Broken Savegame"), std::string::npos);
}


TEST(kollinemgmt, lines_travel_with_the_world)
{
	// In the player's record (the world's own block of older versions comes
	// before the oldest world this program loads).
	for (char const* const version : { "0.112.4" }) {
		SCOPED_TRACE(version);
		line_world_t w;
		w.line({ 3, 6 })->set_name("Harbour run");
		w.mgmt().create_line(kolline_t::shipline, w.player());
		std::string const first = temp_path("first.sve");
		ASSERT_TRUE(w->speichern(first.c_str(), loadsave_t::binary, version, true));
		ASSERT_TRUE(w->laden(first.c_str()));
		// Fetched after loading, so the checks look at the lines the loaded world holds.
		kollinemgmt_t const& read = w.player()->get_line_management();
		ASSERT_EQ(read.get_line_count(), 2u);
		EXPECT_STREQ(read.get_line_list()[0]->get_name(), "(2) Line");
		EXPECT_EQ(read.get_line_list()[0]->get_linetype(), kolline_t::shipline);
		EXPECT_STREQ(read.get_line_list()[1]->get_name(), "Harbour run");
		EXPECT_EQ(line_world_t::xs_of(read.get_line_list()[1]->get_schedule()), (std::vector<sint16>{ 3, 6 }));

		std::string const second = temp_path("second.sve");
		ASSERT_TRUE(w->speichern(second.c_str(), loadsave_t::binary, version, true));
		ASSERT_TRUE(w->laden(second.c_str()));
		std::string const third = temp_path("third.sve");
		ASSERT_TRUE(w->speichern(third.c_str(), loadsave_t::binary, version, true));
		// The second and third files are compared because both were saved from a loaded world.
		// EXPECT_TRUE keeps a failure from printing the binary contents.
		EXPECT_TRUE(decompressed(second, loadsave_t::binary) == decompressed(third, loadsave_t::binary));
	}
}


TEST(kollinemgmt, lines_turn_with_the_map)
{
	line_world_t w;
	linehandle_t const l = w.line({ 3, 6 });
	// Copies taken before the turn. They are rotated on their own with the same argument as the
	// player, so the schedules must end up at the same places.
	koord3d expected[2] = { (*l->get_schedule())[0].pos, (*l->get_schedule())[1].pos };
	for (koord3d& k : expected) {
		k.rotate90(15);
	}
	w.player()->rotate90(15);
	EXPECT_EQ((*l->get_schedule())[0].pos, expected[0]);
	EXPECT_EQ((*l->get_schedule())[1].pos, expected[1]);
	// Makes sure the turn moved something; if rotate90 left positions alone, the two checks above
	// would pass as well.
	EXPECT_NE(expected[0], w.ground(3, 2)->get_pos());
}


TEST(kollinemgmt, a_block_cut_anywhere_is_refused_without_harm)
{
	line_world_t w;
	w.line({ 3, 6, 9 })->set_name("Cut");
	w.mgmt().create_line(kolline_t::shipline, w.player());
	// Both files are written before the first load, because load() deletes the lines they are made
	// from.
	std::string const whole = loadsave_test::read_file(save(w, loadsave_t::binary, "0.112.4", "whole"));
	std::string const again = loadsave_test::read_file(save(w, loadsave_t::binary, "0.112.4", "again"));
	ASSERT_EQ(whole, again);  // saving changes nothing
	// The block starts after the stream's text header; every cut inside it must fail cleanly.
	size_t const body = whole.find('\n') + 1;
	// Each byte of the fields before the statistics, then a cut every few bytes of them.
	for (size_t length = body; length < whole.size(); length += length < body + 80 ? 1 : 5) {
		std::string const path = temp_path("cut");
		loadsave_test::write_file(path, whole.substr(0, length));
		// The same world serves for every cut: load() first removes the lines that the previous
		// failed attempt left behind.
		EXPECT_NE(load(w, path), "") << length;
	}
	// The whole file must still load after all those failures, so none of them may leave an id
	// occupied.
	ASSERT_EQ(load(w, temp_path("whole")), "");
	EXPECT_EQ(w.mgmt().get_line_count(), 2u);
}


TEST(kollinemgmt, a_loaded_convoy_joins_no_line_of_another_player)
{
	// A damaged savegame may name another company's line in a convoy's record:
	// joined, that company would see and withdraw the convoy as its own.
	line_world_t w;
	// A null result means the player was created; otherwise it is not null.
	ASSERT_EQ(w->create_player(2, 1), nullptr);
	spieler_t* const other = w->get_spieler(2);
	w.stop(3);
	w.stop(6);
	linehandle_t const foreign = other->get_line_management().create_line(kolline_t::truckline, other);
	foreign->set_schedule(w.schedule({ 3, 6 }));
	convoi_t* const cnv = w.convoy();
	// Set directly on the convoy, so that the saved record pairs a convoy with a line of player 2.
	cnv->set_line(foreign);  // what the damaged record says
	cnv->set_state(convoi_t::DRIVING);
	std::string const path = temp_path("foreign_line.sve");
	ASSERT_TRUE(w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	ASSERT_TRUE(w->laden(path.c_str()));
	std::remove(path.c_str());
	ASSERT_EQ(w->convoys().get_count(), 1u);
	convoihandle_t const back = w->convoys()[0];
	EXPECT_FALSE(back->get_line().is_bound());
	// The other player's line itself must survive the load, only without the convoy.
	linehandle_t const line = w->get_spieler(2)->get_line_management().get_line_list()[0];
	EXPECT_EQ(line->count_convoys(), 0u);
	// The convoy loses the line but keeps its stops, so it can go on by its own schedule.
	EXPECT_EQ(line_world_t::xs_of(back->get_schedule()), (std::vector<sint16>{ 3, 6 }));
}
