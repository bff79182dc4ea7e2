#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "line_world_fixture.h"
#include "loadsave_test_util.h"

namespace {

// A road schedule that counts how many of its kind are alive.
struct counted_schedule_t : autofahrplan_t
{
	inline static int alive = 0;
	counted_schedule_t() { alive++; }
	~counted_schedule_t() override { alive--; }
};

using xs_t = std::vector<sint16>;

} // namespace


TEST(convoi_schedule, a_new_schedule_is_owned_and_registers_a_lineless_convoy)
{
	line_world_t w;
	halthandle_t const a = w.stop(3);
	halthandle_t const b = w.stop(6);
	convoi_t* const cnv = w.convoy();
	counted_schedule_t* const first = new counted_schedule_t();
	ASSERT_TRUE(first->append(w.ground(3, 2)));
	first->eingabe_abschliessen();
	uint8 const counter = w->get_schedule_counter();
	EXPECT_TRUE(cnv->set_schedule(first));
	EXPECT_NE(w->get_schedule_counter(), counter);
	EXPECT_EQ(cnv->get_schedule(), first);
	EXPECT_EQ(cnv->get_state(), convoi_t::INITIAL);  // in the depot it stays there
	ASSERT_EQ(a->get_serving_convoys().get_count(), 1u);
	EXPECT_EQ(a->get_serving_convoys()[0], cnv->self);

	// Replacing a finished schedule frees it: the convoy is its one owner.
	cnv->set_state(convoi_t::DRIVING);
	counted_schedule_t* const second = new counted_schedule_t();
	ASSERT_TRUE(second->append(w.ground(6, 2)));
	second->eingabe_abschliessen();
	EXPECT_TRUE(cnv->set_schedule(second));
	EXPECT_EQ(counted_schedule_t::alive, 1);
	EXPECT_EQ(cnv->get_state(), convoi_t::FAHRPLANEINGABE);
	EXPECT_EQ(cnv->get_wait_lock(), 0);
	EXPECT_TRUE(a->get_serving_convoys().empty());
	EXPECT_EQ(b->get_serving_convoys()[0], cnv->self);
	EXPECT_TRUE(cnv->set_schedule(second));  // the same one again: kept
	EXPECT_EQ(counted_schedule_t::alive, 1);

	// Dismantling refuses a schedule; going frees the last one.
	cnv->set_state(convoi_t::SELF_DESTRUCT);
	counted_schedule_t* const third = new counted_schedule_t();
	EXPECT_FALSE(cnv->set_schedule(third));
	delete third;
	cnv->destroy();
	EXPECT_EQ(counted_schedule_t::alive, 0);
	EXPECT_TRUE(b->get_serving_convoys().empty());
}


TEST(convoi_schedule, a_schedule_like_the_lines_keeps_the_line_and_another_leaves_it)
{
	line_world_t w;
	w.stop(3);
	w.stop(6);
	w.depot(9);
	linehandle_t const l = w.line({ 3, 6 });
	convoi_t* const cnv = w.convoy();
	cnv->set_line(l);
	EXPECT_TRUE(cnv->set_schedule(w.schedule({ 3, 9, 6 })));  // a depot more: the same stops
	EXPECT_EQ(cnv->get_line(), l);
	EXPECT_EQ(l->count_convoys(), 1u);
	EXPECT_TRUE(cnv->set_schedule(w.schedule({ 6, 3 })));
	EXPECT_FALSE(cnv->get_line().is_bound());
	EXPECT_EQ(l->count_convoys(), 0u);
	EXPECT_EQ(w.stop(4)->get_serving_convoys().get_count(), 0u);  // a stop the convoy does not call at
}


TEST(convoi_schedule, a_line_update_keeps_the_convoy_on_its_stop)
{
	struct case_t {
		char const* what;
		xs_t before;
		uint8 aktuell;
		xs_t after;
		uint8 expected;
		bool keeps_route;
	} const cases[] = {
		{ "a stop inserted before", { 3, 6, 9 }, 1, { 3, 4, 6, 9 }, 2, true },
		{ "a stop inserted elsewhere", { 3, 6, 9 }, 1, { 3, 6, 7, 9 }, 1, true },
		{ "the stops turned round", { 3, 6, 9 }, 2, { 9, 3, 6 }, 0, true },
		// The stop went: the next ones tell where the convoy is, and it looks for a new route.
		{ "the current stop removed", { 3, 6, 9, 11 }, 1, { 3, 9, 11 }, 1, false },
		{ "nothing alike", { 3, 6 }, 1, { 4, 7 }, 0, false },
	};
	for (case_t const& c : cases) {
		SCOPED_TRACE(c.what);
		line_world_t w;
		for (sint16 x : { 3, 4, 6, 7, 9, 11 }) {
			w.stop(x);
		}
		linehandle_t const l = w.line(c.before);
		convoi_t* const cnv = w.convoy();
		cnv->set_line(l);
		cnv->get_schedule()->set_aktuell(c.aktuell);
		cnv->set_state(convoi_t::DRIVING);
		l->set_schedule(w.schedule(c.after));
		w.mgmt().apply_line_change(l);
		EXPECT_EQ(cnv->get_update_line(), l);  // pending until the next step
		EXPECT_EQ(line_world_t::xs_of(cnv->get_schedule()), c.before);
		cnv->step();
		EXPECT_FALSE(cnv->get_update_line().is_bound());
		EXPECT_EQ(line_world_t::xs_of(cnv->get_schedule()), c.after);
		EXPECT_EQ(cnv->get_schedule()->get_aktuell(), c.expected);
		// A moved entry stops the convoy for a schedule change, which the same step finishes.
		EXPECT_EQ(cnv->get_state(), c.keeps_route ? convoi_t::DRIVING : convoi_t::ROUTING_1);
	}
}


TEST(convoi_schedule, a_save_writes_a_pending_line_change_as_applied_and_leaves_it_pending)
{
	struct case_t {
		char const* what;
		xs_t before;
		xs_t after;
	} const cases[] = {
		{ "on the same stop", { 3, 6, 9 }, { 3, 4, 6, 9 } },
		{ "its stop removed, so a new route", { 3, 6, 9, 11 }, { 3, 9, 11 } },
	};
	for (case_t const& c : cases) {
		SCOPED_TRACE(c.what);
		line_world_t w;
		for (sint16 x : { 3, 4, 6, 9, 11 }) {
			w.stop(x);
		}
		linehandle_t const l = w.line(c.before);
		convoi_t* const cnv = w.convoy();
		cnv->set_line(l);
		cnv->get_schedule()->set_aktuell(1);
		cnv->set_state(convoi_t::DRIVING);
		cnv->set_wait_lock(500);
		l->set_schedule(w.schedule(c.after));
		w.mgmt().apply_line_change(l);
		auto record = [&](char const* name) {
			std::string const path = loadsave_test::temp_path(name);
			write_stream(path, loadsave_t::binary, "0.112.4", [&](loadsave_t* f) { cnv->rdwr(f); });
			std::string const bytes = loadsave_test::read_file(path);
			std::remove(path.c_str());
			return bytes;
		};
		std::string const saved = record("pending.sve");
		EXPECT_EQ(cnv->get_update_line(), l) << "the save applied the change";
		EXPECT_EQ(line_world_t::xs_of(cnv->get_schedule()), c.before);
		EXPECT_EQ(cnv->get_schedule()->get_aktuell(), 1);
		EXPECT_EQ(cnv->get_state(), convoi_t::DRIVING);
		EXPECT_EQ(cnv->get_wait_lock(), 500);
		cnv->apply_line_update();
		EXPECT_TRUE(saved == record("applied.sve")) << "the record is not the convoy as the change leaves it";
	}
}


TEST(convoi_schedule, a_line_update_keeps_the_depot_ahead)
{
	line_world_t w;
	w.stop(3);
	w.stop(6);
	w.stop(9);
	w.stop(11);
	w.depot(5);
	linehandle_t const l = w.line({ 3, 6, 9 });
	convoi_t* const cnv = w.convoy();
	cnv->set_line(l);
	// Sent to its depot between the two stops.
	schedule_t* const own = cnv->get_schedule();
	own->set_aktuell(1);
	ASSERT_TRUE(own->insert(w.ground(5, 2)));
	own->set_aktuell(1);
	ASSERT_EQ(line_world_t::xs_of(own), (xs_t{ 3, 5, 6, 9 }));
	cnv->set_state(convoi_t::DRIVING);

	l->set_schedule(w.schedule({ 3, 6, 9, 11 }));
	w.mgmt().apply_line_change(l);
	cnv->apply_line_update();
	EXPECT_EQ(line_world_t::xs_of(cnv->get_schedule()), (xs_t{ 3, 5, 6, 9, 11 }));
	EXPECT_EQ(cnv->get_schedule()->get_aktuell(), 1);  // still the depot first
	EXPECT_EQ(cnv->get_state(), convoi_t::DRIVING);
}


TEST(convoi_schedule, joining_a_line_from_the_depot_or_without_a_schedule)
{
	line_world_t w;
	halthandle_t const a = w.stop(3);
	linehandle_t const l = w.line({ 3, 6 });
	convoi_t* const cnv = w.convoy();
	ASSERT_TRUE(cnv->set_schedule(w.schedule({ 3 })));
	ASSERT_EQ(a->get_serving_convoys().get_count(), 1u);
	cnv->set_line(l);
	EXPECT_EQ(cnv->get_state(), convoi_t::INITIAL);
	EXPECT_TRUE(a->get_serving_convoys().empty());  // now known through the line
	EXPECT_EQ(a->get_serving_lines()[0], l);

	// Without a schedule the front vehicle makes one of its kind.
	convoi_t* const tram = w.convoy("Tram");
	EXPECT_EQ(tram->get_schedule(), nullptr);
	schedule_t* const made = tram->get_or_create_schedule();
	ASSERT_NE(made, nullptr);
	EXPECT_EQ(made->get_type(), kolline_t::tramline);
	EXPECT_TRUE(made->ist_abgeschlossen());
	EXPECT_EQ(tram->get_or_create_schedule(), made);

	tram->set_line(linehandle_t());  // nothing
	EXPECT_FALSE(tram->get_line().is_bound());
}


TEST(convoi_schedule, following_a_line_keeps_the_convoys_own_editing_state)
{
	// A new line's schedule has never been through an editor, so it is not
	// marked finished; that must not reach its convoys: a depot would refuse
	// to start them and a convoy told to find a new route would wait for ever.
	line_world_t w;
	w.stop(3);
	w.stop(6);
	w.stop(9);
	linehandle_t const l = w.mgmt().create_line(kolline_t::truckline, w.player());
	ASSERT_TRUE(l->get_schedule()->append(w.ground(3, 2)));
	ASSERT_TRUE(l->get_schedule()->append(w.ground(6, 2)));
	ASSERT_FALSE(l->get_schedule()->ist_abgeschlossen());

	convoi_t* const copied = w.convoy();  // as a copy made in the depot: no schedule yet
	copied->set_line(l);
	ASSERT_NE(copied->get_schedule(), nullptr);
	EXPECT_TRUE(copied->get_schedule()->ist_abgeschlossen());

	convoi_t* const driving = w.convoy();
	driving->set_line(l);
	driving->set_state(convoi_t::DRIVING);
	convoi_t* const edited = w.convoy();
	edited->set_line(l);
	edited->set_state(convoi_t::FAHRPLANEINGABE);
	edited->get_schedule()->eingabe_beginnen();

	// The stops changed in place, as moving a stop does, so the line's schedule stays unfinished.
	l->get_schedule()->set_entry_pos(0, w.ground(9, 2)->get_pos());
	w.mgmt().apply_line_change(l);
	driving->step();
	edited->apply_line_update();
	EXPECT_TRUE(driving->get_schedule()->ist_abgeschlossen());
	EXPECT_NE(driving->get_state(), convoi_t::FAHRPLANEINGABE) << "waits for an editor that is not there";
	EXPECT_FALSE(edited->get_schedule()->ist_abgeschlossen()) << "its editor is still open";
}


TEST(convoi_schedule, a_convoy_being_dismantled_takes_no_line_change_nor_schedule_input)
{
	// Sold on its way, then its line changed before its next step: it must
	// still go, not drive on with the line's new schedule.
	line_world_t w;
	for (sint16 x : { 3, 6, 9 }) {
		w.stop(x);
	}
	linehandle_t const l = w.line({ 3, 6, 9 });
	convoi_t* const cnv = w.convoy();
	cnv->set_line(l);
	cnv->get_schedule()->set_aktuell(1);
	cnv->set_state(convoi_t::DRIVING);
	convoihandle_t const h = cnv->self;
	cnv->begin_self_destruct();
	ASSERT_EQ(cnv->get_state(), convoi_t::SELF_DESTRUCT);
	l->set_schedule(w.schedule({ 3, 9 }));
	w.mgmt().apply_line_change(l);
	cnv->step();
	EXPECT_FALSE(h.is_bound());
	EXPECT_EQ(l->count_convoys(), 0u);

	// Nor does a schedule window opened for it meanwhile send it off again.
	convoi_t* const sold = w.convoy();
	ASSERT_TRUE(sold->set_schedule(w.schedule({ 3, 6 })));
	sold->set_state(convoi_t::DRIVING);
	convoihandle_t const s = sold->self;
	sold->begin_self_destruct();
	sold->open_schedule_window(false);
	EXPECT_EQ(sold->get_state(), convoi_t::SELF_DESTRUCT);
	sold->step();
	EXPECT_FALSE(s.is_bound());
}
