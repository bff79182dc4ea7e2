/*
 * Feeds scripted platform events into the event layer under a hand-set clock and checks what
 * polling makes of them. A raw event goes into the backend's queue and each poll hands out one
 * event; a multi-click follows in a later poll, and a held button yields repeats as time passes.
 * The layer remembers buttons, clicks and times between polls, so the order and times of the calls
 * within a test matter.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kolevent.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"

namespace {

// The event layer over scripted platform events and a hand-driven clock.
class event_layer : public testing::Test
{
protected:
	void SetUp() override
	{
		// The backend is selected before initialisation, and its handle is fetched afterwards to
		// script events and time.
		dr_select_backend(dr_backend_kind::headless);
		ASSERT_TRUE(dr_init(true, true));
		b = dr_headless();
		b->clear_events();
		b->set_time(10000);
		reset_event_layer();
	}

	// The layer's state outlives the fixture, so a held button or pending click is also cleared
	// here, before another test can see it.
	void TearDown() override { reset_event_layer(); }

	// Queues one platform event at the given time and polls it.
	event_t at(uint32 time, sys_raw_event_t const& raw)
	{
		// The clock is set before the poll, so the layer handles the event at the given time. Just
		// one event is taken; a multi-click it completes stays pending for the next poll.
		b->set_time(time);
		b->push_event(raw);
		return poll();
	}

	event_t poll()
	{
		event_t ev;
		poll_event(&ev);
		return ev;
	}

	event_t poll_at(uint32 time)
	{
		b->set_time(time);
		return poll();
	}

	// Presses and releases share one point, so a click never includes a movement by itself.
	static sys_raw_event_t down(uint32 button = SYS_BUTTON_LEFT) { return sys_raw_event_t::button_down(button, 30, 40); }
	static sys_raw_event_t up(uint32 button = SYS_BUTTON_LEFT) { return sys_raw_event_t::button_up(button, 30, 40); }

	headless_backend_t* b = nullptr;
};

// The limit applies to each step, not to the whole sequence: the steps here are 100, 200 and 400
// ms, 700 in total, and exactly 400 still counts.
TEST_F(event_layer, two_clicks_within_400_ms_make_a_double_click)
{
	EXPECT_EQ(at(10000, down()).event_class, EVC_PRESS);
	EXPECT_EQ(at(10100, up()).event_class, EVC_RELEASE);
	EXPECT_EQ(at(10300, down()).event_class, EVC_PRESS);
	event_t const second = at(10700, up());
	EXPECT_EQ(second.event_class, EVC_RELEASE);
	// The release is delivered first; the multi-click class stays 0 until the double click itself
	// has been polled, and the poll after that clears it again.
	EXPECT_EQ(get_last_multiclick_class(), 0);
	event_t const dbl = poll();
	EXPECT_EQ(dbl.event_class, EVC_DOUBLE_CLICK);
	EXPECT_EQ(dbl.event_code, MOUSE_LEFT);
	EXPECT_EQ(dbl.pos_x, 30);
	EXPECT_EQ(dbl.press_y, 40);
	EXPECT_EQ(get_last_multiclick_class(), EVC_DOUBLE_CLICK);
	EXPECT_EQ(poll().event_class, EVC_NONE);
	EXPECT_EQ(get_last_multiclick_class(), 0);
}

TEST_F(event_layer, triple_click_then_the_count_restarts)
{
	std::vector<sint32> extra;
	uint32 t = 10000;
	for (int i = 0; i < 5; i++) {
		at(t += 50, down());
		at(t += 50, up());
		// This third poll finds either the multi-click completed by the release or nothing. The
		// fourth click counts as a first one again, so the fifth makes a double click.
		event_t const e = poll();
		extra.push_back(e.event_class);
	}
	EXPECT_EQ(extra, (std::vector<sint32>{ EVC_NONE, EVC_DOUBLE_CLICK, EVC_TRIPLE_CLICK, EVC_NONE, EVC_DOUBLE_CLICK }));
}

TEST_F(event_layer, what_cancels_a_multi_click)
{
	// The first three rows stay well inside the time limit, so the event in between is what
	// cancels. The last row exceeds the limit by 1 ms.
	struct { sys_raw_event_t between; uint32 gap; } const cases[] = {
		{ sys_raw_event_t::motion(31, 40), 50 },
		{ sys_raw_event_t::key_down('a', 'a'), 50 },
		{ sys_raw_event_t::of_kind(sys_raw_event_t::EXPOSE), 50 },
		{ sys_raw_event_t::of_kind(sys_raw_event_t::OTHER), 401 },  // nothing between, but too slow
	};
	// The time runs on across the resets, so the clock never goes backwards between cases.
	uint32 t = 10000;
	for (auto const& c : cases) {
		reset_event_layer();
		at(t += 50, down());
		at(t += 50, up());
		// OTHER only marks the row without an event in between; it is never queued.
		if (c.between.kind != sys_raw_event_t::OTHER) {
			at(t += 10, c.between);
		}
		at(t += c.gap, down());
		at(t += 50, up());
		EXPECT_EQ(poll().event_class, EVC_NONE);
	}
	// Left pressed, right released: no sequence either.
	reset_event_layer();
	at(t += 50, down());
	at(t += 50, up(SYS_BUTTON_RIGHT));
	at(t += 50, down());
	at(t += 50, up());
	EXPECT_EQ(poll().event_class, EVC_NONE);
}

// Both delays must be exceeded, not just reached: 10400 gives nothing and 10401 repeats. The next
// is counted from that repeat, so 10501 is too early and 10502 is due, then 10603.
TEST_F(event_layer, left_button_repeats_after_400_then_every_100_ms)
{
	EXPECT_EQ(at(10000, down()).event_class, EVC_PRESS);
	EXPECT_EQ(poll_at(10400).event_class, EVC_NONE);
	event_t const first = poll_at(10401);
	EXPECT_EQ(first.event_class, EVC_REPEAT);
	EXPECT_EQ(first.event_code, MOUSE_LEFT);
	EXPECT_EQ(first.press_x, 30);
	EXPECT_EQ(poll_at(10501).event_class, EVC_NONE);
	EXPECT_EQ(poll_at(10502).event_class, EVC_REPEAT);
	EXPECT_EQ(poll_at(10603).event_class, EVC_REPEAT);
	at(10650, up());
	EXPECT_EQ(poll_at(11000).event_class, EVC_NONE);

	// Left and right held: no repeats.
	at(12000, down());
	at(12010, down(SYS_BUTTON_RIGHT));
	// Even a poll with nothing queued reports the buttons still held.
	EXPECT_EQ(poll_at(13000).buttons, (sint32)(MOUSE_LEFT | MOUSE_RIGHT));
	EXPECT_EQ(poll_at(13500).event_class, EVC_NONE);
}

TEST_F(event_layer, drags_moves_keys_and_system_events)
{
	at(10000, sys_raw_event_t::button_down(SYS_BUTTON_RIGHT, 5, 6));
	event_t const drag = at(10010, sys_raw_event_t::motion(20, 25, SYS_MASK_RIGHT));
	EXPECT_EQ(drag.event_class, EVC_DRAG);
	EXPECT_EQ(drag.event_code, MOUSE_RIGHT);
	EXPECT_EQ(drag.pos_x, 20);
	EXPECT_EQ(drag.press_x, 5);
	EXPECT_EQ(drag.press_y, 6);
	// Moves the remembered press point, not the pointer: the next drag reports a press x of 5 + 10
	// = 15.
	change_drag_start(10, -1);
	EXPECT_EQ(at(10020, sys_raw_event_t::motion(21, 25, SYS_MASK_RIGHT)).press_x, 15);
	at(10030, sys_raw_event_t::button_up(SYS_BUTTON_RIGHT, 21, 25));

	event_t const move = at(10040, sys_raw_event_t::motion(22, 25));
	EXPECT_EQ(move.event_class, EVC_MOVE);
	EXPECT_EQ(move.event_code, 0u);
	EXPECT_EQ(move.buttons, 0);

	// A wheel step arrives as a press but is not remembered as held, so no release has to follow
	// and the button state stays 0.
	event_t const wheel = at(10050, sys_raw_event_t::button_down(SYS_BUTTON_WHEELDOWN, 7, 8));
	EXPECT_EQ(wheel.event_class, EVC_PRESS);
	EXPECT_EQ(wheel.event_code, MOUSE_WHEEL_DOWN);
	EXPECT_EQ(wheel.press_x, 7);
	EXPECT_EQ(wheel.buttons, 0);

	event_t const key = at(10060, sys_raw_event_t::key_down('x', 'X', SYS_MOD_SHIFT));
	EXPECT_EQ(key.event_class, EVC_KEY);
	EXPECT_EQ(key.event_code, (uint32)'X');
	EXPECT_EQ(get_last_control_shift(), 1u);

	event_t const resize = at(10070, sys_raw_event_t::resize(800, 600));
	EXPECT_EQ(resize.event_class, EVC_SYSTEM);
	EXPECT_EQ(resize.event_code, SYSTEM_RESIZE);
	EXPECT_EQ(resize.pos_x, 800);
}

TEST_F(event_layer, pushed_back_events_come_first_in_order)
{
	at(10000, down());
	at(10050, up());
	at(10100, down());
	at(10150, up());  // a double click is now pending
	// The key waits in the platform queue, behind both the events pushed back below and the
	// pending double click.
	b->push_event(sys_raw_event_t::key_down('k', 'k'));
	for (uint32 code : { 1u, 2u }) {
		event_t* ev = new event_t(EVC_KEY);
		ev->event_code = code;
		push_back_event(ev);
	}
	event_t ev;
	// An event is already waiting, so this returns at once with the first one pushed back.
	wait_event(&ev);
	EXPECT_EQ(ev.event_code, 1u);
	poll_event(&ev);
	EXPECT_EQ(ev.event_code, 2u);
	poll_event(&ev);
	EXPECT_EQ(ev.event_class, EVC_DOUBLE_CLICK);
	poll_event(&ev);
	EXPECT_EQ(ev.event_class, EVC_KEY);
	EXPECT_EQ(ev.event_code, (uint32)'k');
	// The class belongs to the latest poll, so the key has already cleared the double click's.
	EXPECT_EQ(get_last_multiclick_class(), 0);
}

} // namespace
