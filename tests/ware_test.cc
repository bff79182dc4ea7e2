/*
 * Checks packets of goods: how two compare, how amounts add up, how the save record behaves across
 * versions, and how stops and factory squares are settled after loading. Record tests write a
 * packet with save() and read it back through a second loadsave_t, except two that write the
 * fields by hand to pin the layout. Loading takes two steps. Reading the record comes first, and
 * old versions then yield squares in an old_links_t instead of stop handles. laden_abschliessen()
 * follows once the map is there and turns squares into stops.
 */
#include <gtest/gtest.h>

#include <string>

#include "dataobj/loadsave.h"
#include "goods_fixture.h"
#include "kolware.h"
#include "loadsave_test_util.h"
#include "tiny_world.h"
#include "boden/grund.h"
#include "dings/gebaeude.h"
#include "kolfab.h"
#include "kolplan.h"

using loadsave_test::all_modes;
using loadsave_test::decompressed;
using loadsave_test::mode_case_t;
using loadsave_test::temp_path;

namespace {

ware_t packet(ware_besch_t const* good, uint32 amount, halthandle_t ziel, halthandle_t via, koord pos, bool factory)
{
	ware_t w(good);
	w.amount = amount;
	w.set_ziel(ziel);
	w.set_zwischenziel(via);
	w.set_zielpos(pos);
	w.for_factory = factory;
	return w;
}

} // namespace

// Final stop, goods and the factory flag decide; amount and transfer stop do not. The target
// square counts for factory packets alone, so passengers to (1,1) and (7,8) match as long as they
// leave at the same final stop.
TEST(ware, same_destination)
{
	goods_fixture_t f;
	halthandle_t const a = f.stop(), b = f.stop();
	ware_besch_t const* const pax = warenbauer_t::passenger_goods;
	ware_besch_t const* const coal = f.good("Coal");
	ware_t const base = packet(pax, 10, a, b, koord(1, 1), false);
	struct case_t {
		char const* what;
		ware_t other;
		bool same;
	};
	case_t const cases[] = {
		{ "other square, amount and transfer", packet(pax, 99, a, a, koord(7, 8), false), true },
		{ "other final stop", packet(pax, 10, b, b, koord(1, 1), false), false },
		{ "other goods", packet(coal, 10, a, b, koord(1, 1), false), false },
		{ "for a factory", packet(pax, 10, a, b, koord(1, 1), true), false },
	};
	for (case_t const& c : cases) {
		// Compared in both directions, as the answer must not depend on which packet is asked.
		EXPECT_EQ(base.same_destination(c.other), c.same) << c.what;
		EXPECT_EQ(c.other.same_destination(base), c.same) << c.what;
	}
	// Factory goods: the square counts as well.
	ware_t const to_fab = packet(coal, 5, a, b, koord(3, 3), true);
	// Amount and transfer differ here and still match; below, the square (4,3) instead of (3,3) is
	// enough to separate two factory packets.
	EXPECT_TRUE(to_fab.same_destination(packet(coal, 1, a, a, koord(3, 3), true)));
	EXPECT_FALSE(to_fab.same_destination(packet(coal, 5, a, b, koord(4, 3), true)));

	// Equality is stricter than same_destination(): a different amount or transfer stop breaks it.
	EXPECT_TRUE(base == packet(pax, 10, a, b, koord(1, 1), false));
	EXPECT_FALSE(base == packet(pax, 11, a, b, koord(1, 1), false));
	EXPECT_FALSE(base == packet(pax, 10, a, a, koord(1, 1), false));
}

TEST(ware, construction_and_accessors)
{
	goods_fixture_t f;
	ware_t const none;
	// A default packet has index 0, which is not the empty goods: those come back from a record
	// with index 2.
	EXPECT_EQ(none.get_index(), 0);
	EXPECT_EQ(none.amount, 0u);
	EXPECT_FALSE(none.get_ziel().is_bound());
	EXPECT_EQ(none.get_zielpos(), koord::invalid);

	ware_t const oil(f.good("Oil"));
	EXPECT_EQ(oil.get_index(), 6);
	EXPECT_EQ(oil.get_catg(), 1);
	EXPECT_STREQ(oil.get_name(), "Oil");
	EXPECT_STREQ(oil.get_mass(), "litres");
	EXPECT_EQ(oil.get_besch(), f.good("Oil"));
	// That is 4 + 2 + 2 + 4 bytes, so a new member that does not fit into the bits of the word
	// breaks this.
	EXPECT_EQ(sizeof(ware_t), 12u);  // the 32-bit word, two handles and the square
}

TEST(ware, amounts_saturate_instead_of_wrapping)
{
	ware_t w;
	w.amount = ware_t::max_amount - 10;
	// add_amount() returns what did not fit: there is room for 10, so 15 of the 25 are left over.
	EXPECT_EQ(w.add_amount(25), 15u);
	EXPECT_EQ(w.amount, ware_t::max_amount);
	// A plain 32-bit sum would wrap to max_amount - 1 and look as if it fitted. The full packet
	// must hand back the whole amount instead.
	EXPECT_EQ(w.add_amount(0xFFFFFFFFu), 0xFFFFFFFFu);
	ware_t v;
	// Filling an empty packet exactly to the limit leaves nothing over.
	EXPECT_EQ(v.add_amount(ware_t::max_amount), 0u);
	EXPECT_EQ(v.amount, ware_t::max_amount);
}

// ---- the record ----

namespace {

// The text goes to wr_open() and the number steers the expectations. They are matched by hand:
// 0.110.4 is 110 * 1000 + 4.
struct version_t {
	char const* text;
	uint32 number;
};

// Every gate of the record, on both sides.
version_t const versions[] = {
	{ "0.88.4", 88004 }, { "0.88.5", 88005 }, { "0.99.7", 99007 }, { "0.99.8", 99008 },
	{ "0.110.4", 110004 }, { "0.110.5", 110005 }, { "0.110.6", 110006 }, { "0.112.4", 112004 },
};

// Writes one packet as the whole content of a file and returns its path. Uses EXPECT, since ASSERT
// needs a function returning void. The packet is not const because rdwr() serves reading and
// writing alike; old may be null when the test has no squares to store.
std::string save(karte_t* welt, ware_t& w, ware_t::old_links_t* old, loadsave_t::mode_t mode, char const* version,
                 char const* name)
{
	std::string const path = temp_path(name);
	loadsave_t file;
	EXPECT_TRUE(file.wr_open(path.c_str(), mode, "pak/", version));
	w.rdwr(welt, &file, old);
	// Closed explicitly so that a write error shows here, before the caller reads the file.
	EXPECT_EQ(file.close(), nullptr);
	return path;
}

} // namespace

// Writes, reads and writes again, then compares the two records. The packet uses the largest
// amount and a negative coordinate, so a field stored too narrow or without its sign would show.
TEST(ware, record_in_every_mode_at_every_gate)
{
	goods_fixture_t f;
	tiny_world_t world(4, 4);
	halthandle_t const a = f.stop(), b = f.stop();
	for (mode_case_t const& mc : all_modes) {
		for (version_t const& v : versions) {
			SCOPED_TRACE(std::string(mc.name) + " " + v.text);
			ware_t w = packet(f.good("Iron"), ware_t::max_amount, a, b, koord(300, -2), true);
			ware_t::old_links_t squares;
			squares.ziel_pos = koord(5, 6);
			squares.zwischenziel_pos = koord(7, 8);
			std::string const first = save(world.get(), w, &squares, mc.mode, v.text, "first");

			ware_t::old_links_t read_squares;
			ware_t r;
			{
				loadsave_t file;
				ASSERT_TRUE(file.rd_open(first.c_str()));
				r.rdwr(world.get(), &file, &read_squares);
				ASSERT_FALSE(file.is_error());
			}
			EXPECT_EQ(r.get_index(), f.good("Iron")->get_index());
			EXPECT_EQ(r.amount, ware_t::max_amount);
			EXPECT_EQ(r.get_zielpos(), koord(300, -2));
			// The flag and the stop handles arrive one version apart: 0.110.5 stores the flag but
			// still names squares, and 0.110.6 stores both flag and handles.
			bool const has_flag = v.number > 110004;
			// Without the flag: whether a factory stands at the square (none here).
			EXPECT_EQ(r.for_factory, has_flag ? 1u : 0u);
			if (v.number > 110005) {
				EXPECT_EQ(r.get_ziel(), a);
				EXPECT_EQ(r.get_zwischenziel(), b);
			}
			else {
				// Old records name squares; the owner's loader finds the stops.
				EXPECT_FALSE(r.get_ziel().is_bound());
				EXPECT_EQ(read_squares.ziel_pos, koord(5, 6));
				EXPECT_EQ(read_squares.zwischenziel_pos, koord(7, 8));
				r.set_ziel(a);
				r.set_zwischenziel(b);
			}
			// Records up to 0.110.4 lose the flag, so it is put back to make r equal to w before
			// the second save.
			r.for_factory = 1;
			std::string const second = save(world.get(), r, &read_squares, mc.mode, v.text, "second");
			// Catches a field changed by the read even when no expectation above names it.
			EXPECT_EQ(decompressed(second, mc.mode), decompressed(first, mc.mode));
		}
	}
}

// Writes the record field by field instead of through ware_t. A round trip would still pass if
// reading and writing shared the same mistake in order or width.
TEST(ware, record_fields_at_the_gates)
{
	goods_fixture_t f;
	tiny_world_t world(4, 4);
	struct case_t {
		version_t version;
		bool extra;  // the ignored word after the amount
		bool catg;
	};
	case_t const cases[] = {
		{ versions[0], true, false },
		{ versions[1], true, true },
		{ versions[2], true, true },
		{ versions[3], false, true },
	};
	for (case_t const& c : cases) {
		SCOPED_TRACE(c.version.text);
		std::string const path = temp_path("fields");
		{
			loadsave_t file;
			ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, "pak/", c.version.text));
			sint32 amount = 0x7FFFFFFF;  // only the low 23 bits count
			file.rdwr_i32(amount);
			if (c.extra) {
				sint32 extra = 12345;
				file.rdwr_i32(extra);
			}
			if (c.catg) {
				uint8 catg = 1;
				file.rdwr_i8(catg);
			}
			char name[] = "Oil";
			file.rdwr_str(name, sizeof(name));
			// Stored in the order final stop, transfer stop, target square.
			koord squares[] = { koord(1, 2), koord::invalid, koord(9, 9) };
			for (koord& k : squares) {
				k.rdwr(&file);
			}
		}
		loadsave_t file;
		ASSERT_TRUE(file.rd_open(path.c_str()));
		ware_t::old_links_t old;
		ware_t const w(world.get(), &file, &old);
		EXPECT_FALSE(file.is_error());
		// A field skipped by mistake would leave bytes unread, such as the four of the extra word.
		EXPECT_TRUE(file.is_eof());
		EXPECT_EQ(w.amount, ware_t::max_amount);
		EXPECT_EQ(w.get_index(), f.good("Oil")->get_index());
		EXPECT_EQ(old.ziel_pos, koord(1, 2));
		EXPECT_EQ(old.zwischenziel_pos, koord::invalid);
		EXPECT_EQ(w.get_zielpos(), koord(9, 9));
	}
}

// The fixture has no "Gold", so the reader must fall back on the stored category, 2, and drop the
// amount of 40.
TEST(ware, record_of_vanished_goods_and_unbound_stops)
{
	goods_fixture_t f;
	tiny_world_t world(4, 4);
	std::string const path = temp_path("vanished");
	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::xml, "pak/", "0.112.4"));
		sint32 amount = 40;
		uint8 flag = 0, catg = 2;
		file.start_tag("ware_t");
		file.rdwr_i32(amount);
		file.rdwr_i8(flag);
		file.rdwr_i8(catg);
		char name[] = "Gold";
		file.rdwr_str(name, sizeof(name));
		// Id 0 stands for an unbound handle, in the file as in the packet read from it.
		uint16 ids[] = { 0, 0 };
		for (uint16& id : ids) {
			file.rdwr_i16(id);
		}
		koord pos(1, 1);
		pos.rdwr(&file);
		file.end_tag("ware_t");
	}
	// Must exist before the read, which is what logs the warning.
	log_capture_t log;
	loadsave_t file;
	ASSERT_TRUE(file.rd_open(path.c_str()));
	ware_t const w(world.get(), &file);
	EXPECT_FALSE(file.is_error());
	// The first good of the stored category, as an empty slot.
	EXPECT_EQ(w.get_index(), f.good("Iron")->get_index());
	EXPECT_EQ(w.amount, 0u);
	EXPECT_FALSE(w.get_ziel().is_bound());
	EXPECT_EQ(w.get_ziel().get_id(), 0);
	EXPECT_TRUE(log.contains("Warning: ware_t::rdwr():\tunknown ware of catg 2!")) << log.text();
}

// Empty goods are a known type, so their amount of 3 survives, unlike that of vanished goods.
TEST(ware, record_of_the_empty_goods)
{
	goods_fixture_t f;
	tiny_world_t world(4, 4);
	ware_t w(warenbauer_t::none_goods);
	w.amount = 3;
	std::string const path = save(world.get(), w, nullptr, loadsave_t::binary, "0.112.4", "none");
	loadsave_t file;
	ASSERT_TRUE(file.rd_open(path.c_str()));
	ware_t const r(world.get(), &file);
	EXPECT_EQ(r.get_index(), 2);
	EXPECT_EQ(r.amount, 3u);
}

// ---- factories and finishing ----

TEST(ware, old_records_find_their_factory)
{
	goods_fixture_t f;
	tiny_world_t world(8, 8);
	// Covers (2,2) to (3,3), so the first square of the loop lies on the factory and the second
	// does not. Version 0.110.4 has no flag, which leaves the map as the source.
	factory_site_t site(world, koord(2, 2), koord(2, 2));
	for (koord pos : { koord(3, 3), koord(5, 5) }) {
		ware_t w = packet(f.good("Coal"), 4, halthandle_t(), halthandle_t(), pos, false);
		std::string const path = save(world.get(), w, nullptr, loadsave_t::binary, "0.110.4", "factory");
		loadsave_t file;
		ASSERT_TRUE(file.rd_open(path.c_str()));
		ware_t const r(world.get(), &file);
		EXPECT_EQ(r.for_factory, pos == koord(3, 3) ? 1u : 0u);
	}
}

TEST(ware, factory_goods_snap_to_the_factory_origin)
{
	goods_fixture_t f;
	tiny_world_t world(8, 8);
	factory_site_t site(world, koord(2, 2), koord(3, 2));
	// The square (3,4) turns into (3,3) on a map of y size 7, a square of the factory.
	ware_t w = packet(f.good("Coal"), 4, halthandle_t(), halthandle_t(), koord(3, 4), true);
	// (x,y) becomes (7 - y, x). The old square (3,4) lies outside the factory, so snapping has to
	// follow the turn; done before it, the result would stay (3,3).
	w.rotate90(world.get(), 7);
	EXPECT_EQ(w.get_zielpos(), koord(2, 2));
	ware_t p = packet(f.good("Coal"), 4, halthandle_t(), halthandle_t(), koord(3, 4), false);
	p.rotate90(world.get(), 7);
	EXPECT_EQ(p.get_zielpos(), koord(3, 3));
	// With no factory at (6,6), the square is kept although the flag is set.
	ware_t off = packet(f.good("Coal"), 4, halthandle_t(), halthandle_t(), koord(6, 6), true);
	off.snap_to_factory(world.get());
	EXPECT_EQ(off.get_zielpos(), koord(6, 6));
}

TEST(ware, finishing_finds_the_stops_of_their_squares)
{
	goods_fixture_t f;
	tiny_world_t world(8, 8);
	factory_site_t site(world, koord(5, 5), koord(2, 2));
	tiled_halt_t moved, kept, gone;
	halthandle_t const h_moved(&moved), h_kept(&kept), h_gone(&gone);
	// Finishing goes from a handle to its stop's square and takes the stop named there, so the
	// tiles and the squares are made to disagree below.
	moved.add_tile(world.ground(1, 1));
	kept.add_tile(world.ground(2, 1));
	gone.add_tile(world.ground(3, 1));
	// The square of "moved" now names "kept"; the square of "gone" names no stop.
	world->access(1, 1)->set_halt(h_kept);
	world->access(2, 1)->set_halt(h_kept);
	ware_t w = packet(f.good("Coal"), 4, h_moved, h_gone, koord(6, 6), true);
	// h_moved leads to (1,1), which names h_kept; h_gone leads to (3,1), which names nothing and
	// leaves the transfer unbound. The square (6,6) belongs to the 2x2 factory and snaps to its
	// origin.
	w.laden_abschliessen(world.get(), nullptr);
	EXPECT_EQ(w.get_ziel(), h_kept);
	EXPECT_FALSE(w.get_zwischenziel().is_bound());
	EXPECT_EQ(w.get_zielpos(), koord(5, 5));
	// The stops are locals declared after the world and end before it, so its squares must let go
	// of them first.
	world->access(1, 1)->set_halt(halthandle_t());
	world->access(2, 1)->set_halt(halthandle_t());
}

TEST(ware, old_records_find_or_make_the_stops_of_their_squares)
{
	// Declared first because locals are destroyed in reverse order.
	struct handles_t
	{
		handles_t() { halthandle_t::init(16); }
		~handles_t() { halthandle_t::init(0); }
	} const handles;  // outlives the world, which ends its stops
	goods_fixture_t f;
	tiny_world_t world(8, 8);
	halthandle_t const there = haltestelle_t::create_halt(world.get(), koord(2, 1), nullptr);
	struct case_t {
		koord ziel, via;
	} const cases[] = {
		{ koord(2, 1), koord(4, 4) },          // a stop, and a square without one
		{ koord::invalid, koord(100, 100) },   // an unbound handle, and a square off the map
	};
	std::vector<ware_t> loaded;
	std::vector<ware_t::old_links_t> squares;
	for (case_t const& c : cases) {
		ware_t w = packet(f.good("Coal"), 9, halthandle_t(), halthandle_t(), koord(3, 3), false);
		ware_t::old_links_t old;
		old.ziel_pos = c.ziel;
		old.zwischenziel_pos = c.via;
		std::string const path = save(world.get(), w, &old, loadsave_t::binary, "0.110.5", "old_links");
		loadsave_t file;
		ASSERT_TRUE(file.rd_open(path.c_str()));
		// Kept in step with loaded, so that index i finds the squares read with packet i.
		squares.emplace_back();
		loaded.emplace_back(world.get(), &file, &squares.back());
		ASSERT_FALSE(file.is_error());
	}
	// Finished once everything is loaded, as the packet's owner does it.
	for (size_t i = 0; i < loaded.size(); i++) {
		// The squares are passed again by index, as the growing vector may have moved them since
		// the read.
		loaded[i].laden_abschliessen(world.get(), nullptr, &squares[i]);
	}
	EXPECT_EQ(loaded[0].get_ziel(), there);
	halthandle_t const made = loaded[0].get_zwischenziel();
	ASSERT_TRUE(made.is_bound());
	EXPECT_NE(made, there);
	// The stop made for the bare square (4,4) has no owner, and the square itself must name it.
	EXPECT_EQ(made->get_besitzer(), nullptr);
	EXPECT_EQ(world->access(4, 4)->get_halt(), made);
	EXPECT_FALSE(loaded[1].get_ziel().is_bound());
	EXPECT_FALSE(loaded[1].get_zwischenziel().is_bound());
	EXPECT_EQ(haltestelle_t::get_alle_haltestellen().get_count(), 2u);  // nothing made off the map
}
