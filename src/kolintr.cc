/*
 * Lets long operations keep the game and its picture going: interrupt_check compares the clock
 * with the frame time and runs a synchronous step when one is due. World, view, clock values and
 * the enabled flag are shared by all functions here, so there is one world at a time.
 * interrupt_init has to come first, and interrupt_release before that world is deleted.
 */
#include "kolview.h"
#include "kolintr.h"

#include "gui/kolwin.h"

#include "boden/wasser.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "platform/kolsys.h"
#include "utils/log.h"

namespace {

bool enabled = false;
uint32 last_time = 0;
karte_t* world = nullptr;
karte_ansicht_t* world_view = nullptr;
uint32 last_game_time = 0;
uint32 frame_time = 576;  // 1/16 ms: 36 ms

}


void interrupt_init(karte_t* welt, karte_ansicht_t* view)
{
	world = welt;
	world_view = view;
	last_time = dr_time();
	enabled = true;
}


void interrupt_release(karte_t const* welt)
{
	if (world == welt) {
		world = nullptr;
		world_view = nullptr;
		enabled = false;
	}
}


void interrupt_disable() { enabled = false; }
void interrupt_enable() { enabled = true; }
bool interrupt_is_enabled() { return enabled; }
void interrupt_set_last_time(uint32 ms) { last_time = ms; }
uint32 interrupt_get_last_time() { return last_time; }
uint32 get_frame_time() { return frame_time; }
int frame_time_ms() { return (int)(frame_time / 16); }


void set_frame_time_ms(int ms)
{
	int const clamped = ms < 10 ? 10 : (ms > 250 ? 250 : ms);
	frame_time = (uint32)clamped * 16;
}


bool lengthen_frame_time()
{
	if (frame_time >= 4080) {
		return false;
	}
	frame_time++;
	return true;
}


bool shorten_frame_time()
{
	if (frame_time <= 400) {
		frame_time = 400;
		return false;
	}
	frame_time--;
	// Long frames shrink faster: 2500 goes to 2491 in one call, 2000 to 1999.
	if (frame_time > 2400) {
		frame_time -= 8;
	}
	return true;
}


void interrupt_check(char const* location)
{
	program_log->debug("interrupt_check", "called from (%s)", location);
	if (!enabled || !world) {
		return;
	}
	bool const fast = world->is_fast_forward();
	// In fast forward no step is made while the game time stands where the last check left it.
	if (!(fast && world->get_zeit_ms() == last_game_time)) {
		uint32 const now = dr_time();
		// At 576 a frame is due after 36 ms: 35 * 16 = 560 is still too little. The unsigned
		// difference stays right when the millisecond clock wraps.
		if ((now - last_time) * 16 < frame_time) {
			return;
		}
		// A multiplier of 16 is normal speed; 40 ms at 32 become 80 ms of game time.
		long const delta = (long)(((sint64)(now - last_time) * world->get_time_multiplier()) / 16);
		if (delta > 0) {
			// The step may itself reach an interrupt_check, which must not start another step
			// inside this one.
			enabled = false;
			last_time = now;
			world->sync_step(delta, !fast, true);
			enabled = true;
		}
	}
	last_game_time = world->get_zeit_ms();
}


void interrupt_refresh_display(bool /*dirty*/)
{
	// A headless world has no view: nothing to draw, nothing to flush.
	if (!world_view) {
		return;
	}
	wasser_t::prepare_for_refresh();
	dr_prepare_flush();
	world_view->display(false);
	spieler_t const* const sp = world ? world->get_active_player() : nullptr;
	win_redraw_screen(sp ? sp->get_konto_als_double() : 0.0);
	dr_flush();
}
