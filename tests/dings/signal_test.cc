// Railway signals: their images by state and electrification, the
// standard signal for unknown names, and the conversion of old signal
// pairs into signals.
#include <gtest/gtest.h>

#include "besch/roadsign_besch.h"
#include "dings/signal.h"
#include "dings_fixture.h"
#include "kolmesg.h"
#include "old_blockmanager.h"

namespace {

constexpr uint8 SIG = roadsign_besch_t::SIGN_SIGNAL;
constexpr uint8 PRE = roadsign_besch_t::SIGN_PRE_SIGNAL;

// The image counts matter: 8 hold one set of two states, 16 add a set for electrified track, and
// 24 do the same for the three states of the pre-signal. Passing false leaves the pre-signal out,
// so that old pre-signals find no descriptor.
struct signal_world_t
{
	way_data_t data;
	tiny_world_t world{ 6, 6 };

	explicit signal_world_t(bool with_pre_signal = true)
	{
		std::vector<pak_node_t> signs = { sign_node("semaphore", SIG, track_wt, 8), sign_node("electric", SIG, track_wt, 16),
		                                  sign_node("chooser", SIG | 2, track_wt, 8), sign_node("mono", SIG, monorail_wt, 8) };
		if (with_pre_signal) {
			signs.push_back(sign_node("pre", PRE, track_wt, 24));
		}
		EXPECT_TRUE(data.read(std::move(signs)));
	}

	signal_t* place(char const* name, sint16 x, sint16 y, ribi_t::ribi dir)
	{
		grund_t* const gr = world.ground(x, y);
		signal_t* const s = new signal_t(world.get(), nullptr, gr->get_pos(), dir, roadsign_t::find_besch(name));
		gr->obj_add(s);
		s->set_dir(dir);
		return s;
	}
};

uint16 img(char const* name, int k)
{
	return roadsign_t::find_besch(name)->get_bild_nr((uint8)k);
}

} // namespace

TEST(signal, image_is_four_times_state_plus_set_plus_face)
{
	// The index is 4 * state + set + face, and the electrified set begins at half of the images.
	// With 16 images, state 1 gives 4 + 8 + 1 = 13; with 24 images, state 2 gives 8 + 12 + 1 = 21.
	// Two states of four faces use up 8 images, so there the plain set serves electrified track
	// too.
	struct case_t { char const* name; bool electrified; uint8 zustand; int image; } const cases[] = {
		{ "semaphore", false, 0, 1 }, { "semaphore", false, 1, 5 },
		{ "electric", true, 0, 9 },   { "electric", true, 1, 13 }, { "electric", false, 1, 5 },
		{ "semaphore", true, 1, 5 },  // too few images for an electrified set
		{ "pre", true, 2, 21 },       { "pre", false, 2, 9 },
	};
	for (auto const& c : cases) {
		signal_world_t w;
		test_way_t* const track = lay_way(w.world, 1, 1, track_wt, ribi_t::north | ribi_t::south);
		track->set_electrify(c.electrified);
		signal_t* const s = w.place(c.name, 1, 1, ribi_t::north);
		EXPECT_EQ(track->get_ribi_maske(), ribi_t::north);
		// A signal changes through set_zustand and not with the clock, so it is not stepped as a
		// traffic light is.
		EXPECT_FALSE(s->is_stepped());
		s->set_zustand((roadsign_t::signalzustand)c.zustand);
		// The only open direction is south: face 1, the main image.
		EXPECT_EQ(s->get_bild(), img(c.name, c.image)) << c.name << " " << int(c.zustand);
		EXPECT_EQ(s->get_after_bild(), 0xFFFF) << c.name;
	}
	// Signals on the left take the left table.
	signal_world_t w;
	// This has to come before placing, as nothing here sets the state again afterwards. Closing
	// west leaves east open, and state 0 on plain track gives 0 + 0 + 3.
	w.world->get_settings().signals_on_left = true;
	lay_way(w.world, 1, 1, track_wt, ribi_t::east | ribi_t::west);
	signal_t* const s = w.place("semaphore", 1, 1, ribi_t::west);
	EXPECT_EQ(s->get_bild(), img("semaphore", 3));  // east open: main image 3 moved right and up
	EXPECT_EQ(s->get_xoff(), 24);
	EXPECT_EQ(s->get_yoff(), -16);
}

TEST(signal, record_round_trip_and_unknown_names)
{
	signal_world_t w;
	lay_way(w.world, 1, 1, track_wt, ribi_t::north | ribi_t::south);
	lay_way(w.world, 3, 3, track_wt, ribi_t::north | ribi_t::south);
	w.place("electric", 1, 1, ribi_t::south);
	expect_objlist_round_trip(w.world, w.world.ground(1, 1), w.world.ground(3, 3), [](grund_t* gr, char const* mode) {
		signal_t const* const loaded = gr->find<signal_t>();
		ASSERT_NE(loaded, nullptr) << mode;
		EXPECT_EQ(loaded->get_besch(), roadsign_t::find_besch("electric")) << mode;
		EXPECT_EQ(loaded->get_zustand(), 0) << mode;  // every loaded signal starts closed
		EXPECT_EQ(loaded->get_dir(), ribi_t::south) << mode;
	});

}

TEST(signal, unknown_names_become_the_standard_signal)
{
	for (bool with_standard : { true, false }) {
		way_data_t data;
		tiny_world_t world(3, 3);
		// Only a signal of exactly the signal flag on track can stand in.
		ASSERT_TRUE(data.read({ sign_node("chooser", SIG | 2, track_wt, 8) }));
		if (with_standard) {
			ASSERT_TRUE(data.read({ sign_node("semaphore", SIG, track_wt, 8) }, "more.pak"));
		}
		std::string const path = loadsave_test::temp_path("unknown");
		write_stream(path, loadsave_t::binary, "0.112.4", [&](loadsave_t* f) {
			uint8 count = 1;
			f->rdwr_i8(count);
			f->wr_obj_id(ding_t::signal);
			sint8 zero = 0, owner = 15;
			f->rdwr_i8(zero);
			f->rdwr_i8(zero);
			f->rdwr_i8(owner);
			// These are the two phases, the offset and the state. The state is stored as 1 while 0
			// is expected below, which shows that loading closes the signal whatever the record
			// says.
			uint8 bytes[4] = { 16, 16, 0, 1 };
			for (uint8& b : bytes) {
				f->rdwr_i8(b);
			}
			uint8 dir = ribi_t::north;
			f->rdwr_i8(dir);
			char name[16] = "gone";
			f->rdwr_str(name, sizeof(name));
		});
		grund_t* const gr = world.ground(1, 1);
		read_stream(path, [&](loadsave_t* f) {
			const_cast<dingliste_t&>(gr->get_objlist()).rdwr(world.get(), f, gr->get_pos());
		});
		signal_t* const loaded = gr->find<signal_t>();
		if (!with_standard) {
			// It could be neither drawn nor saved again.
			EXPECT_EQ(loaded, nullptr);
			EXPECT_TRUE(data.log.contains("signal without description at 1,1,0 dropped"));
			continue;
		}
		ASSERT_NE(loaded, nullptr);
		EXPECT_EQ(loaded->get_besch(), roadsign_t::find_besch("semaphore"));
		EXPECT_EQ(loaded->get_zustand(), 0);
		// Reading restores the record; the way is looked up in this second step, which has to cope
		// with the bare ground at (1, 1).
		loaded->laden_abschliessen();  // no way there: reported, nothing drawn
		EXPECT_TRUE(data.log.contains("roadsing: way/ground missing at 1,1 => ignore"));
		EXPECT_EQ(loaded->get_bild(), 0xFFFF);
		delete loaded;
	}
}

namespace {

// The old block list: each pair is one block of two signals.
struct old_signal_t { sint16 code; koord3d pos; uint8 blockend; ribi_t::ribi dir; };

// Writes the layout of versions from 0.88.6 until the list ended with 0.89.0: the number of
// blocks, then for each block its signals and a 16-bit value. The rdwr calls can also write to
// their argument when reading, so the constant input is copied into locals first.
void write_blocks(loadsave_t* f, std::vector<std::vector<old_signal_t>> const& blocks)
{
	sint32 count = (sint32)blocks.size();
	f->rdwr_i32(count);
	for (auto const& block : blocks) {
		sint32 n = (sint32)block.size();
		f->rdwr_i32(n);
		for (old_signal_t const& s : block) {
			f->wr_obj_id(s.code);
			koord3d pos = s.pos;
			pos.rdwr(f);
			sint8 zero = 0, owner = 15;
			f->rdwr_i8(zero);
			f->rdwr_i8(zero);
			f->rdwr_i8(owner);
			uint8 blockend = s.blockend, state = 0, dir = s.dir;
			f->rdwr_i8(blockend);
			f->rdwr_i8(state);
			f->rdwr_i8(dir);
		}
		uint16 dropped = 0;
		f->rdwr_i16(dropped);
	}
}

// The signals of the whole map as (x, y, dir, flags).
std::vector<std::tuple<int, int, int, int>> signals_on(tiny_world_t& world)
{
	std::vector<std::tuple<int, int, int, int>> out;
	// Rows are the outer loop, so the result is ordered by y and then x, and expected lists have
	// to be as well. A second signal on the same ground would not show here, since find gives one.
	for (sint16 y = 0; y < world->get_size().y; y++) {
		for (sint16 x = 0; x < world->get_size().x; x++) {
			if (signal_t const* const s = world.ground(x, y)->find<signal_t>()) {
				out.emplace_back(x, y, s->get_dir(), s->get_besch()->get_flags());
			}
		}
	}
	return out;
}

} // namespace

TEST(old_blockmanager, pairs_become_signals)
{
	using sig = std::tuple<int, int, int, int>;
	koord3d const a(2, 3, 0), b(2, 2, 0);  // b is north of a
	// The plain pair becomes one signal at s facing both ways, 1 | 4 = 5. With a single block end
	// the signal stands at (2, 2) instead, facing north (1) if the partner is the end and south
	// (4) if s is. With two block ends no signal is placed and the pair counts as failed.
	struct case_t
	{
		char const* what;
		std::vector<old_signal_t> block;  // read in this order: the list holds them reversed
		std::vector<sig> expected;
		int failures;
	} const cases[] = {
		// s is the one read last, at a facing north; its partner stands on b.
		{ "plain pair", { { 8, b, 0, ribi_t::south }, { 8, a, 0, ribi_t::north } }, { sig(2, 3, 5, SIG) }, 0 },
		{ "partner a block end", { { 8, b, 1, ribi_t::south }, { 8, a, 0, ribi_t::north } }, { sig(2, 2, 1, SIG) }, 0 },
		{ "s a block end", { { 8, b, 0, ribi_t::south }, { 8, a, 1, ribi_t::north } }, { sig(2, 2, 4, SIG) }, 0 },
		{ "two block ends", { { 8, b, 1, ribi_t::south }, { 8, a, 1, ribi_t::north } }, {}, 1 },
		{ "pre-signal without descriptor", { { 96, b, 1, ribi_t::south }, { 96, a, 0, ribi_t::north } }, {}, 1 },
		{ "choose signal", { { 95, b, 1, ribi_t::south }, { 95, a, 0, ribi_t::north } }, { sig(2, 2, 1, SIG | 2) }, 0 },
		// Unpaired: still placed, on the neighbour that the rules prefer.
		{ "unpaired", { { 8, a, 0, ribi_t::north } }, { sig(2, 2, 1, SIG) }, 0 },
	};
	for (auto const& c : cases) {
		// Without the pre-signal code 96 must fail where 8 and 95 succeed. The track covers a, b
		// and the square beyond each, so the neighbours on both sides have a way.
		signal_world_t w(false);
		for (sint16 y = 1; y <= 4; y++) {
			lay_way(w.world, 2, y, track_wt, ribi_t::north | ribi_t::south);
		}
		std::string const path = loadsave_test::temp_path("blocks");
		write_stream(path, loadsave_t::binary, "0.88.9", [&](loadsave_t* f) { write_blocks(f, { c.block }); });
		read_stream(path, [&](loadsave_t* f) {
			old_blockmanager::rdwr(w.world.get(), f);
			EXPECT_FALSE(f->is_error()) << c.what;
		});
		// Reading merely collects the old signals; laden_abschliessen places the new ones and
		// empties the list. The list is shared by all worlds, so anything left in it would reach
		// the next case.
		EXPECT_EQ(old_blockmanager::get_signals().get_count(), c.block.size()) << c.what;
		old_blockmanager::laden_abschliessen(w.world.get());
		EXPECT_TRUE(old_blockmanager::get_signals().empty());
		EXPECT_EQ(signals_on(w.world), c.expected) << c.what;
		EXPECT_EQ(w.data.log.contains("failed on 1 signal pairs."), c.failures == 1) << c.what;
		// Each failure is news at the old signal's square.
		bool reported = false;
		for (message_t::node const* const n : w.world->get_message()->get_list()) {
			reported |= strcmp(n->msg, "Error restoring old signal near (2,3)!") == 0 && n->pos == koord(2, 3);
		}
		EXPECT_EQ(reported, c.failures == 1) << c.what;
	}
}

TEST(old_blockmanager, monorail_and_newer_savegames)
{
	signal_world_t w;
	// Code 8 is the same as on track; the descriptor follows the way on the ground, hence mono
	// below. The signal read last stands at (2, 1), so the plain pair ends up there, facing both
	// ways: 2 | 8 = 10.
	lay_way(w.world, 1, 1, monorail_wt, ribi_t::east | ribi_t::west);
	lay_way(w.world, 2, 1, monorail_wt, ribi_t::east | ribi_t::west);
	std::string const path = loadsave_test::temp_path("mono");
	write_stream(path, loadsave_t::binary, "0.88.5", [&](loadsave_t* f) {
		sint32 one = 1, two = 2;
		f->rdwr_i32(one);
		f->rdwr_i32(two);
		for (auto const& s : { old_signal_t{ 8, koord3d(1, 1, 0), 0, ribi_t::east }, old_signal_t{ 8, koord3d(2, 1, 0), 0, ribi_t::west } }) {
			f->wr_obj_id(s.code);
			koord3d pos = s.pos;
			pos.rdwr(f);
			sint8 zero = 0, owner = 15;
			f->rdwr_i8(zero);
			f->rdwr_i8(zero);
			f->rdwr_i8(owner);
			uint8 blockend = 0, state = 0, dir = s.dir;
			f->rdwr_i8(blockend);
			f->rdwr_i8(state);
			f->rdwr_i8(dir);
		}
		sint32 dropped = 0;  // before 88006: two 32-bit values
		f->rdwr_i32(dropped);
		f->rdwr_i32(dropped);
		// This value follows the list directly. A reader that took the 16 bits of later versions,
		// or one value instead of two, would read it shifted and fail the comparison.
		sint32 sentinel = 0x5A5A;
		f->rdwr_i32(sentinel);
	});
	read_stream(path, [&](loadsave_t* f) {
		old_blockmanager::rdwr(w.world.get(), f);
		sint32 sentinel = 0;
		f->rdwr_i32(sentinel);
		EXPECT_EQ(sentinel, 0x5A5A);
	});
	old_blockmanager::laden_abschliessen(w.world.get());
	using sig = std::tuple<int, int, int, int>;
	EXPECT_EQ(signals_on(w.world), (std::vector<sig>{ sig(2, 1, 10, SIG) }));
	EXPECT_EQ(w.world.ground(2, 1)->find<signal_t>()->get_besch(), roadsign_t::find_besch("mono"));

	// A newer savegame has no block list and leaves nothing behind.
	write_stream(path, loadsave_t::binary, "0.89.0", [&](loadsave_t*) {});
	// The stream has no content, so rdwr must go by the version and return before it reads a
	// count.
	read_stream(path, [&](loadsave_t* f) { old_blockmanager::rdwr(w.world.get(), f); });
	EXPECT_TRUE(old_blockmanager::get_signals().empty());
}

// Two blocks around a block of one ground both put their signal there: the
// ground keeps one signal, facing both ways, or refuses a signal of another kind.
TEST(old_blockmanager, pairs_meeting_on_one_ground_share_its_signal)
{
	using sig = std::tuple<int, int, int, int>;
	// In the first block s at (2, 3) is the block end, so its signal goes to (2, 2) facing south;
	// the second block is a plain pair with s at (2, 2). For code 8 the directions join to 4 | 5 =
	// 5. For 95 the pair read last is converted first, so the plain signal holds the ground and
	// the choose signal is refused, which is the one failure.
	struct case_t { sint16 code; std::vector<sig> expected; int failures; } const cases[] = {
		{ 8, { sig(2, 2, 5, SIG) }, 0 },
		{ 95, { sig(2, 2, 5, SIG) }, 1 },
	};
	for (case_t const& c : cases) {
		signal_world_t w(false);
		for (sint16 y = 1; y <= 4; y++) {
			lay_way(w.world, 2, y, track_wt, ribi_t::north | ribi_t::south);
		}
		std::string const path = loadsave_test::temp_path("shared");
		write_stream(path, loadsave_t::binary, "0.88.9", [&](loadsave_t* f) {
			write_blocks(f, { { { c.code, koord3d(2, 2, 0), 0, ribi_t::south }, { c.code, koord3d(2, 3, 0), 1, ribi_t::north } },
			                  { { 8, koord3d(2, 1, 0), 0, ribi_t::south }, { 8, koord3d(2, 2, 0), 0, ribi_t::north } } });
		});
		read_stream(path, [&](loadsave_t* f) { old_blockmanager::rdwr(w.world.get(), f); });
		old_blockmanager::laden_abschliessen(w.world.get());
		EXPECT_EQ(signals_on(w.world), c.expected) << c.code;
		grund_t const* const gr = w.world.ground(2, 2);
		int count = 0;
		// The objects are counted one by one to catch a second signal beside the first, which the
		// comparison above cannot see.
		for (uint8 i = 0; i < gr->get_top(); i++) {
			count += gr->obj_bei(i)->get_typ() == ding_t::signal ? 1 : 0;
		}
		EXPECT_EQ(count, 1) << c.code;
		EXPECT_EQ(w.data.log.contains("failed on 1 signal pairs."), c.failures == 1) << c.code;
	}
}
