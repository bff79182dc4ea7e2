#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "besch/pak_test_support.h"
#include "dataobj/umgebung.h"
#include "kolintr.h"
#include "koltools.h"
#include "kolworld.h"
#include "tiny_world.h"

namespace {

// A stepped object that records its steps by name, may finish after a
// number of steps, and may delete or remove another object while stepped.
struct stepper_t : sync_steppable
{
	karte_t* welt;
	std::string name;
	std::vector<std::string>* log;
	int steps_left;
	sync_steppable* victim = nullptr;     // deleted during this object's next step
	sync_steppable* spawn = nullptr;      // added during this object's next step
	bool* deleted = nullptr;

	stepper_t(karte_t* w, std::string n, std::vector<std::string>* l, int life = 1000) :
		welt(w), name(std::move(n)), log(l), steps_left(life) {}
	~stepper_t() override
	{
		welt->remove_sync_steppable(this);
		if (deleted) {
			*deleted = true;
		}
	}
	bool sync_step(long) override
	{
		log->push_back(name);
		if (victim) {
			delete victim;
			victim = nullptr;
		}
		if (spawn) {
			welt->add_sync_steppable(spawn);
			spawn = nullptr;
		}
		return --steps_left > 0;
	}
};

// A building-list member, removing itself from that list when deleted.
struct animation_t : sync_steppable
{
	karte_t* welt;
	int* stepped;
	sync_steppable* victim = nullptr;
	animation_t** self;
	animation_t(karte_t* w, int* s, animation_t** me) : welt(w), stepped(s), self(me) { *self = this; }
	~animation_t() override { welt->remove_sync_building(this); *self = nullptr; }
	bool sync_step(long) override
	{
		++*stepped;
		if (victim) {
			delete victim;
			victim = nullptr;
		}
		return true;
	}
};

// The lists only refer to their objects: a test deletes what is left.
void delete_main_list(karte_t* welt)
{
	while (welt->get_sync_main_count() > 0) {
		delete welt->get_sync_main()[0];
	}
}

std::vector<std::string> names(karte_t const* welt)
{
	std::vector<std::string> out;
	for (sync_steppable* s : welt->get_sync_main()) {
		out.push_back(static_cast<stepper_t*>(s)->name);
	}
	return out;
}

}


TEST(sync_list, objects_added_during_a_pass_join_after_it_in_reverse_order)
{
	tiny_world_t world(2, 2);
	std::vector<std::string> log;
	auto* host = new stepper_t(world.get(), "host", &log);
	auto* a = new stepper_t(world.get(), "A", &log);
	auto* b = new stepper_t(world.get(), "B", &log);
	world->add_sync_steppable(host);

	// The host adds A and then B while it is stepped.
	struct adder_t : sync_steppable {
		karte_t* w; sync_steppable* x; sync_steppable* y;
		bool sync_step(long) override { w->add_sync_steppable(x); w->add_sync_steppable(y); return false; }
	};
	auto* adder = new adder_t;
	adder->w = world.get();
	adder->x = a;
	adder->y = b;
	world->add_sync_steppable(adder);

	world->sync_step(10, true, false);
	EXPECT_EQ(log, std::vector<std::string>({ "host" }));  // neither is stepped in the pass that adds them
	world->sync_step(10, true, false);
	EXPECT_EQ(names(world.get()), std::vector<std::string>({ "host", "B", "A" }));
	EXPECT_EQ(log, std::vector<std::string>({ "host", "host", "B", "A" }));
	delete_main_list(world.get());
}

TEST(sync_list, finished_objects_are_deleted_and_leave_the_list)
{
	tiny_world_t world(2, 2);
	std::vector<std::string> log;
	bool deleted = false;
	auto* shortlived = new stepper_t(world.get(), "short", &log, 2);
	shortlived->deleted = &deleted;
	world->add_sync_steppable(new stepper_t(world.get(), "long", &log));
	world->add_sync_steppable(shortlived);
	world->sync_step(10, true, false);
	EXPECT_FALSE(deleted);
	world->sync_step(10, true, false);
	EXPECT_TRUE(deleted);
	EXPECT_EQ(names(world.get()), std::vector<std::string>({ "long" }));
	world->sync_step(10, true, false);
	EXPECT_EQ(log, std::vector<std::string>({ "long", "short", "long", "short", "long" }));

	// Outside a pass: an object still waiting to join leaves the pending
	// additions; one on no list gives false.
	stepper_t outside(world.get(), "outside", &log);
	EXPECT_FALSE(world->remove_sync_steppable(&outside));
	delete_main_list(world.get());
}

// Mend: an object that another deletes during the pass is never stepped
// again, whether it comes later in the list or was added in the same pass.
TEST(sync_list, an_object_deleted_by_another_during_a_pass_is_never_stepped)
{
	tiny_world_t world(2, 2);
	std::vector<std::string> log;
	auto* killer = new stepper_t(world.get(), "killer", &log);
	auto* victim = new stepper_t(world.get(), "victim", &log);
	auto* newborn = new stepper_t(world.get(), "newborn", &log);
	auto* late_killer = new stepper_t(world.get(), "late", &log);
	world->add_sync_steppable(killer);
	world->add_sync_steppable(victim);
	world->add_sync_steppable(late_killer);
	killer->victim = victim;        // later in the list
	killer->spawn = newborn;        // added, then deleted in the same pass
	late_killer->victim = newborn;

	world->sync_step(10, true, false);  // ASan would see a step of a deleted object
	EXPECT_EQ(log, std::vector<std::string>({ "killer", "late" }));
	world->sync_step(10, true, false);
	EXPECT_EQ(names(world.get()), std::vector<std::string>({ "killer", "late" }));

	// The buildings' table: the emptied entry is skipped and erased.
	int first_steps = 0, second_steps = 0;
	animation_t* first_alive;
	animation_t* second_alive;
	auto* first = new animation_t(world.get(), &first_steps, &first_alive);
	auto* second = new animation_t(world.get(), &second_steps, &second_alive);
	world->add_sync_building(first);
	world->add_sync_building(second);
	first->victim = second;
	second->victim = first;         // whichever the table steps first deletes the other
	world->sync_step(10, true, false);
	EXPECT_EQ(first_steps + second_steps, 1);
	EXPECT_EQ(world->get_sync_building_count(), 1u);
	world->sync_step(10, true, false);
	EXPECT_EQ(first_steps + second_steps, 2);
	delete first_alive;
	delete second_alive;
	EXPECT_EQ(world->get_sync_building_count(), 0u);
	delete_main_list(world.get());
}

TEST(sync_list, a_world_torn_down_deletes_the_main_list_the_last_first)
{
	tiny_world_t world(2, 2);
	std::vector<std::string> log;
	struct leaver_t : stepper_t
	{
		using stepper_t::stepper_t;
		~leaver_t() override { log->push_back("~" + name); }
	};
	for (char const* n : { "A", "B", "C" }) {
		world->add_sync_steppable(new leaver_t(world.get(), n, &log));
	}
	world->destroy();
	EXPECT_EQ(log, (std::vector<std::string>{ "~C", "~B", "~A" }));
	EXPECT_EQ(world->get_sync_main_count(), 0u);
}

// The survivors of a pass close up behind a finished object; one deleted
// after its step by a later object leaves them, and the order holds.
TEST(sync_list, survivors_close_up_and_a_stepped_object_deleted_later_leaves)
{
	tiny_world_t world(2, 2);
	std::vector<std::string> log;
	bool early_deleted = false;
	auto* early = new stepper_t(world.get(), "early", &log);
	early->deleted = &early_deleted;
	auto* killer = new stepper_t(world.get(), "killer", &log);
	killer->victim = early;
	world->add_sync_steppable(new stepper_t(world.get(), "short", &log, 1));
	world->add_sync_steppable(early);
	world->add_sync_steppable(killer);
	world->add_sync_steppable(new stepper_t(world.get(), "tail", &log));

	world->sync_step(10, true, false);
	EXPECT_TRUE(early_deleted);
	EXPECT_EQ(names(world.get()), std::vector<std::string>({ "killer", "tail" }));
	world->sync_step(10, true, false);
	EXPECT_EQ(log, std::vector<std::string>({ "short", "early", "killer", "tail", "killer", "tail" }));
	delete_main_list(world.get());
}

TEST(sync_step, clamps_large_deltas_and_touches_nothing_without_sync)
{
	tiny_world_t world(2, 2);
	std::vector<std::string> log;
	world->add_sync_steppable(new stepper_t(world.get(), "x", &log));
	uint32 const before = world->get_zeit_ms();
	{
		log_capture_t capture;
		world->sync_step(20000, true, false);
		EXPECT_TRUE(capture.contains("delta_t too large: 20000")) << capture.text();
	}
	EXPECT_EQ(world->get_zeit_ms(), before + 10000);

	world->sync_step(0, false, true);
	EXPECT_EQ(world->get_zeit_ms(), before + 10000);
	EXPECT_EQ(log.size(), 1u);
	delete_main_list(world.get());
}

TEST(sync_step, a_paused_frame_sets_the_next_step_100_ms_ahead)
{
	tiny_world_t world(2, 2);
	ASSERT_TRUE(world->is_paused());
	tiny_world_t::set_time(5000);
	world->sync_step(0, false, true);
	EXPECT_EQ(world->get_next_step_due(), 5100u);
	EXPECT_EQ(world->get_schlaf_zeit(), 100u);
}

TEST(frame_time, setting_lengthening_and_shortening_stay_in_their_bounds)
{
	struct { int ms; uint32 sixteenths; } const set_rows[] = { { 5, 160 }, { 300, 4000 }, { 36, 576 } };
	for (auto const& r : set_rows) {
		set_frame_time_ms(r.ms);
		EXPECT_EQ(get_frame_time(), r.sixteenths) << r.ms;
	}
	// From a frame time in 1/16 ms: lengthening, then shortening.
	auto to = [](uint32 sixteenths) {
		set_frame_time_ms(250);
		while (get_frame_time() < sixteenths && lengthen_frame_time()) {}
		while (get_frame_time() > sixteenths && shorten_frame_time()) {}
	};
	to(4079);
	EXPECT_TRUE(lengthen_frame_time());
	EXPECT_EQ(get_frame_time(), 4080u);
	EXPECT_FALSE(lengthen_frame_time());
	set_frame_time_ms(25);
	lengthen_frame_time();
	EXPECT_EQ(get_frame_time(), 401u);
	EXPECT_TRUE(shorten_frame_time());
	EXPECT_EQ(get_frame_time(), 400u);
	EXPECT_FALSE(shorten_frame_time());
	set_frame_time_ms(150);
	for (int i = 0; i < 10; i++) {
		lengthen_frame_time();
	}
	ASSERT_EQ(get_frame_time(), 2410u);
	shorten_frame_time();
	EXPECT_EQ(get_frame_time(), 2401u);
}

TEST(interrupt_check, runs_a_step_when_a_frame_is_due)
{
	tiny_world_t world(2, 2);
	umgebung_t::fps = 25;
	world->set_paused(false);
	ASSERT_EQ(world->get_step_mode(), karte_t::NORMAL);
	set_frame_time_ms(36);
	uint32 const t0 = world->get_zeit_ms();
	interrupt_set_last_time(tiny_world_t::start_time);
	tiny_world_t::set_time(tiny_world_t::start_time + 30);
	INT_CHECK("test");
	EXPECT_EQ(world->get_zeit_ms(), t0);
	tiny_world_t::set_time(tiny_world_t::start_time + 40);
	INT_CHECK("test");
	EXPECT_EQ(world->get_zeit_ms(), t0 + 40);
	EXPECT_EQ(interrupt_get_last_time(), tiny_world_t::start_time + 40);
	EXPECT_TRUE(interrupt_is_enabled());

	// In fast forward a check with unchanged game time only remembers it.
	world->switch_fast_forward(true);
	ASSERT_TRUE(world->is_fast_forward());
	INT_CHECK("test");  // remembers the game time
	tiny_world_t::advance_time(1000);
	INT_CHECK("test");
	EXPECT_EQ(world->get_zeit_ms(), t0 + 40);
}

TEST(step_modes, timer_resets_and_mode_changes)
{
	tiny_world_t world(2, 2);
	EXPECT_FALSE(interrupt_is_enabled());  // a world starts paused
	world->set_paused(false);
	EXPECT_TRUE(interrupt_is_enabled());
	world->add_to_time_multiplier(16);
	ASSERT_EQ(world->get_time_multiplier(), 32);
	tiny_world_t::set_time(7000);
	world->reset_timer();
	EXPECT_EQ(world->get_next_step_due(), 7100u);

	world->add_to_time_multiplier(-31);
	EXPECT_EQ(world->get_time_multiplier(), 1);
	world->add_to_time_multiplier(-1);
	EXPECT_EQ(world->get_time_multiplier(), 1);
	world->add_to_time_multiplier(-5);  // never below 1
	EXPECT_EQ(world->get_time_multiplier(), 1);

	world->switch_fast_forward(true);
	EXPECT_TRUE(world->is_fast_forward());
	EXPECT_EQ(world->get_time_multiplier(), 16);
	world->add_to_time_multiplier(1);  // leaves fast forward
	EXPECT_EQ(world->get_step_mode(), karte_t::NORMAL);

	struct { uint32 fps, frame; } const rows[] = { { 200, 10 }, { 3, 200 }, { 25, 40 } };
	umgebung_t::network_game = true;
	for (auto const& r : rows) {
		world->get_settings().frames_per_second = r.fps;
		world->reset_timer();
		EXPECT_EQ(world->get_step_mode(), karte_t::FIX_RATIO);
		EXPECT_EQ(world->get_fixed_ratio_frame_time(), r.frame) << r.fps;
		EXPECT_EQ(frame_time_ms(), (int)r.frame);
		EXPECT_FALSE(interrupt_is_enabled());
		EXPECT_EQ(world->get_season_passes_pending(), 1);
	}
	world->switch_fast_forward(true);  // ignored in network games
	EXPECT_EQ(world->get_step_mode(), karte_t::FIX_RATIO);
	world->set_paused(true);
	EXPECT_TRUE(world->is_paused());
	world->set_paused(false);
	EXPECT_EQ(world->get_step_mode(), karte_t::FIX_RATIO);
	umgebung_t::network_game = false;
}

TEST(step_modes, fixed_ratio_counts_synchronous_steps_from_slow_steps)
{
	tiny_world_t world(4, 4);
	umgebung_t::network_game = true;
	world->get_settings().frames_per_step = 4;
	world->get_settings().frames_per_second = 10;
	world->set_paused(false);
	ASSERT_EQ(world->get_step_mode(), karte_t::FIX_RATIO);
	for (int frame = 1; frame <= 11; frame++) {
		world->fixed_ratio_frame();
		EXPECT_EQ(world->get_sync_steps(), 4u * (uint32)world->get_steps() + world->get_frames_since_step());
		EXPECT_EQ(world->get_steps(), frame / 4);
		EXPECT_EQ(world->get_zeit_ms(), (uint32)frame * 100);
	}
	EXPECT_EQ(world->get_sync_steps(), 11u);
	EXPECT_EQ(world->get_last_checklist().random_seed, get_random_seed());
	umgebung_t::network_game = false;
}

// A step that asks for another synchronous step from inside its own pass
// (as a modal wait would) never steps the lists twice.
TEST(sync_step, a_nested_step_runs_only_the_picture)
{
	tiny_world_t world(2, 2);
	struct nesting_t : sync_steppable {
		karte_t* w; int calls = 0;
		~nesting_t() override { w->remove_sync_steppable(this); }
		bool sync_step(long) override { calls++; w->sync_step(50, true, true); return true; }
	};
	auto* nest = new nesting_t;
	nest->w = world.get();
	world->add_sync_steppable(nest);
	uint32 const before = world->get_zeit_ms();
	world->sync_step(10, true, false);
	EXPECT_EQ(nest->calls, 1);
	EXPECT_EQ(world->get_zeit_ms(), before + 10);
	delete_main_list(world.get());
}
