// The world's synchronous lists and step, and its time keeping.

#include "kolworld.h"

#include "dataobj/umgebung.h"
#include "kolgraph16_images.h"
#include "kolintr.h"
#include "koltools.h"
#include "platform/kolsys.h"
#include "player/spieler.h"
#include "halthandle_t.h"
#include "linehandle_t.h"
#include "utils/log.h"

// Steps the registered objects held in two lists and a map of buildings, and regulates the pace of
// frames and steps. Additions and removals requested while a collection is being stepped are
// queued and folded in at the start or end of a pass, so an object's own step may register or
// remove others. sync_step() runs the passes and then the display, where frame_statistics()
// measures the frame rate reached and adjusts frame time and drawing detail. reset_timer() sets up
// the shared time fields for the current mode, so it follows each mode change here except pausing.
// In fixed-ratio mode fixed_ratio_frame() counts frames to decide when a step is due.
bool karte_t::add_to(sync_list_t& l, sync_steppable* obj)
{
	if (l.busy) {
		l.pending_add.insert(obj);
	}
	else {
		l.list.append(obj);
	}
	return true;
}


// Returns true only if the object was taken out at once. During a pass the result is false even
// when the request was carried out or queued.
bool karte_t::remove_from(sync_list_t& l, sync_steppable* obj)
{
	if (!l.busy) {
		return l.pending_add.remove(obj) || l.list.remove(obj);
	}
	// Added and removed within one pass: it never joins, so a deleted
	// object is never stepped.
	if (l.pending_add.remove(obj)) {
		return false;
	}
	l.pending_remove.append(obj);
	// Another object removed (and perhaps deleted) it before its turn in
	// this pass: empty its slot so that the pass skips it.
	if (l.stepping < l.list.get_count() && l.list[l.stepping] != obj) {
		for (uint32 i = l.stepping + 1; i < l.list.get_count(); i++) {
			if (l.list[i] == obj) {
				l.list[i] = nullptr;
				break;
			}
		}
	}
	return false;
}


void karte_t::apply_pending(sync_list_t& l)
{
	while (!l.pending_remove.empty()) {
		l.list.remove(l.pending_remove.remove_first());
	}
}


void karte_t::step_list(sync_list_t& l, long delta_t)
{
	constexpr uint32 prefetch_ahead = 4;
	l.busy = true;
	while (!l.pending_add.empty()) {
		l.list.append(l.pending_add.remove_first());
	}
	l.busy = false;
	// Removals still queued take effect before the count is taken, so those objects are not
	// stepped again.
	apply_pending(l);
	l.busy = true;

	// The survivors move up in place; the list cannot grow during the pass
	// (additions wait), so its block stays where it is.
	uint32 const count = l.list.get_count();
	sync_steppable** const items = l.list.begin();
	uint32 kept = 0;
	for (l.stepping = 0; l.stepping < count; l.stepping++) {
		// The objects lie all over the heap: ask for one a few places ahead.
		if (l.stepping + prefetch_ahead < count) {
			__builtin_prefetch(items[l.stepping + prefetch_ahead]);
		}
		sync_steppable* const obj = items[l.stepping];
		if (!obj) {
			continue;  // removed by another object earlier in this pass
		}
		if (obj->sync_step(delta_t)) {
			// kept never exceeds stepping, so only slots already visited are overwritten. With A,
			// B, C where B ends, C moves from slot 2 to slot 1 and one slot is left over at the
			// end.
			items[kept++] = obj;
		}
		else {
			delete obj;
		}
	}
	while (l.list.get_count() > kept) {
		l.list.pop_back();
	}
	l.stepping = 0;
	l.busy = false;
	// Objects removed after their turn, or during their own step while returning true, are still
	// listed and leave here.
	apply_pending(l);
}


bool karte_t::add_sync_steppable(sync_steppable* obj) { return add_to(sync_main, obj); }
bool karte_t::remove_sync_steppable(sync_steppable* obj) { return remove_from(sync_main, obj); }
bool karte_t::add_sync_cloud(sync_steppable* obj) { return add_to(sync_clouds, obj); }
bool karte_t::remove_sync_cloud(sync_steppable* obj) { return remove_from(sync_clouds, obj); }


bool karte_t::add_sync_building(sync_steppable* obj)
{
	if (building_list_busy) {
		sync_buildings_pending_add.insert(obj);
	}
	else {
		sync_buildings.set(obj, obj);
	}
	return true;
}


// Same return rule as remove_from(): false during a pass does not mean that the removal was
// refused.
bool karte_t::remove_sync_building(sync_steppable* obj)
{
	if (!building_list_busy) {
		return sync_buildings_pending_add.remove(obj) || sync_buildings.remove(obj) != nullptr;
	}
	if (sync_buildings_pending_add.remove(obj)) {
		return false;
	}
	sync_buildings_pending_remove.append(obj);
	// Its entry stays until the pass ends, emptied so that it is not stepped.
	if (sync_steppable** const entry = sync_buildings.access(obj)) {
		*entry = nullptr;
	}
	return false;
}


// Works like step_list(), but on a map keyed by the object itself. Nothing may be inserted while
// the iterator is live, which is why additions wait.
void karte_t::step_buildings(long delta_t)
{
	building_list_busy = true;
	while (!sync_buildings_pending_add.empty()) {
		sync_steppable* const obj = sync_buildings_pending_add.remove_first();
		sync_buildings.set(obj, obj);
	}
	building_list_busy = false;
	while (!sync_buildings_pending_remove.empty()) {
		sync_buildings.remove(sync_buildings_pending_remove.remove_first());
	}
	building_list_busy = true;
	for (auto it = sync_buildings.begin(); it != sync_buildings.end();) {
		sync_steppable* const obj = it->value;
		if (obj && obj->sync_step(delta_t)) {
			++it;
			continue;
		}
		// Reached for a finished object and for an emptied entry; deleting the null pointer of the
		// latter does nothing.
		it = sync_buildings.erase(it);
		delete obj;
	}
	building_list_busy = false;
	while (!sync_buildings_pending_remove.empty()) {
		sync_buildings.remove(sync_buildings_pending_remove.remove_first());
	}
}


void karte_t::move_clock_back_of_buildings(uint32 const dropped)
{
	// Only the buildings on the list keep a time that still matters: their
	// construction sites.
	for (auto const& entry : sync_buildings) {
		if (entry.value) {
			entry.value->move_clock_back(dropped);
		}
	}
	// Waiting objects are taken out on removal rather than emptied, so no null test is needed
	// here.
	for (sync_steppable* const obj : sync_buildings_pending_add) {
		obj->move_clock_back(dropped);
	}
}


// Forgets the pointers without deleting the objects; whoever owns them has to do that.
void karte_t::clear_sync_lists()
{
	for (sync_list_t* l : { &sync_main, &sync_clouds }) {
		l->pending_add.clear();
		l->pending_remove.clear();
		l->list.clear();
	}
	sync_buildings_pending_add.clear();
	sync_buildings_pending_remove.clear();
	sync_buildings.clear();
}


void karte_t::sync_step(long delta_t, bool sync, bool display)
{
	set_random_mode(SYNC_STEP_RANDOM);
	if (sync && (sync_main.busy || sync_clouds.busy || building_list_busy)) {
		// Called from inside a pass (a modal wait in an object's step):
		// stepping the lists again would step objects twice, so only the
		// picture runs.
		program_log->debug("karte_t::sync_step()", "nested step: lists not stepped");
		sync = false;
	}
	if (sync) {
		// The capped value is used from here on, so a call with 15000 advances both the clock and
		// the objects by 10000.
		if (delta_t > 10000) {
			program_log->error("karte_t::sync_step()", "delta_t too large: %li", delta_t);
			delta_t = 10000;
		}
		ticks += (uint32)delta_t;

		// Animations and clouds may draw only from the local generator.
		set_random_mode(INTERACTIVE_RANDOM);
		step_buildings(delta_t);
		step_list(sync_clouds, delta_t);
		clear_random_mode(INTERACTIVE_RANDOM);

		step_list(sync_main, delta_t);
	}
	if (display) {
		for (spieler_t* sp : spieler) {
			if (sp) {
				sp->age_messages(delta_t);
			}
		}
		follow_convoy_view();
		interrupt_refresh_display(false);
		frame_statistics();
	}
	clear_random_mode(SYNC_STEP_RANDOM);
}


// Depends on the mode: paused and fixed ratio return early, normal mode tunes drawing detail and
// frame time, and what remains is fast forward.
void karte_t::frame_statistics()
{
	uint32 const now = dr_time();
	uint32 const fps = umgebung_t::fps;
	frame_time_ring[frame_ring_pos] = now;
	frame_ring_pos = (uint8)((frame_ring_pos + 1) % 32);
	// After the advance the position points at the oldest of the 32 entries. A span of 1280 ms
	// gives 32000 / 1280 = 25 frames per second.
	uint32 const oldest = frame_time_ring[frame_ring_pos];
	if (oldest < now) {
		realFPS = 32000u / (now - oldest);
	}
	else {
		realFPS = fps;
		kolloops = 60;
	}

	if (step_mode & PAUSE_FLAG) {
		next_step_due = now + 100;
		schlaf_zeit = 100;
		return;
	}
	if (step_mode == FIX_RATIO) {
		kolloops = realFPS;
		return;
	}
	sint16 const tile = tile_raster_width;
	sint16 const minimum = umgebung_t::simple_drawing_tile_size;
	sint16& T = simple_drawing_threshold;
	if (step_mode == NORMAL) {
		uint32 const newer = step_time_ring[(steps + 31) % 32];
		uint32 const older = step_time_ring[steps % 32];
		// Fails while the older slot still holds the maximum value from reset_timer(), so kolloops
		// keeps its starting value until real times fill the ring.
		if (newer > older) {
			kolloops = 320000u / (newer - older);
		}
		// The gap between the limits keeps the detail from flickering: with a target of 25 the
		// threshold falls above 26 and rises below 23, and below 12 it jumps past the tile size to
		// force simple drawing at once.
		if (realFPS > fps * 17 / 16) {
			if (T > minimum) {
				T--;
			}
		}
		else if (realFPS < fps / 2) {
			T = T > tile + 1 ? T : (sint16)(tile + 1);
		}
		else if (realFPS < fps * 15 / 16) {
			if (T <= tile * 3 / 2) {
				T++;
			}
		}
		else if (schlaf_zeit != 0 && T > minimum) {
			T--;
		}
		set_simple_drawing(T >= tile);

		uint32 const elapsed = now - last_loop_time;
		if (elapsed > 500) {
			set_frame_time_ms(frame_time_ms() + 1);
		}
		else if (elapsed > 100) {
			for (int i = 0; i < 4; i++) {
				lengthen_frame_time();
			}
		}
		else if (realFPS > fps * 17 / 16) {
			lengthen_frame_time();
		}
		else if (realFPS < fps) {
			int const ms = frame_time_ms();
			// True if the frame time asks for less than twice the rate reached. At 20 fps, 40 ms
			// asks for 25 and is shortened a little; 10 ms asks for 100, so it is reset to 500 /
			// 20 = 25 ms. Zero takes the second way too, which avoids the division.
			if (ms > 0 && 1000u / (uint32)ms < 2 * realFPS) {
				if (realFPS < fps / 2) {
					set_frame_time_ms(ms - 1);
					next_step_due = now;
				}
				else {
					shorten_frame_time();
				}
			}
			else {
				set_frame_time_ms((int)(500 / (realFPS > 1 ? realFPS : 1)));
				next_step_due = now;
			}
		}
		return;
	}
	uint32 const fast_limit = 1000 / (fps ? fps : 1);
	// The bound is at least 100 ms: a target of 25 gives 40 and is lifted to 100, a target of 5
	// gives 200.
	if ((uint32)frame_time_ms() > (fast_limit > 100 ? fast_limit : 100)) {
		shorten_frame_time();
	}
	else {
		lengthen_frame_time();
	}
	set_simple_drawing(umgebung_t::simple_drawing_fast_forward || T >= tile);
}


uint32 karte_t::get_system_time_ms()
{
	return dr_time();
}


void karte_t::stamp_loop_time()
{
	last_loop_time = dr_time();
}


// Restarts all timing from the present moment, so that time spent before the call is not counted
// as a delay. An unpaused network game is forced into fixed ratio first.
void karte_t::reset_timer()
{
	uint32 const now = dr_time();
	ambient_sound_time = now;
	ambient_sound_wait = 13000;
	interrupt_set_last_time(now);
	if (umgebung_t::network_game && !(step_mode & PAUSE_FLAG)) {
		step_mode = FIX_RATIO;
	}
	last_loop_time = now;
	last_step_ticks = ticks;
	for (uint32& t : step_time_ring) {
		t = (uint32)steps;
	}

	if (step_mode & PAUSE_FLAG) {
		interrupt_disable();
	}
	else if (step_mode == FAST_FORWARD) {
		next_step_due = now + 1;
		schlaf_zeit = 0;
		set_frame_time_ms(100);
		time_multiplier = 16;
		interrupt_enable();
	}
	else if (step_mode == FIX_RATIO) {
		frame_ring_pos = 0;
		uint32 fps = settings.get_frames_per_second();
		// The clamp keeps the frame time between 10 and 200 ms and rules out a division by zero.
		fps = fps < 5 ? 5 : (fps > 100 ? 100 : fps);
		fixed_ratio_frame_time = 1000 / fps;
		next_step_due = now + fixed_ratio_frame_time;
		set_frame_time_ms((int)fixed_ratio_frame_time);
		interrupt_disable();
		// Every copy of a network game redoes the season pass from the start.
		season_change_pos = 0;
		season_passes_pending = 1;
	}
	else {
		for (uint32& t : frame_time_ring) {
			// Larger than a usual clock value, so frame_statistics() reports the target rate until
			// the ring has gone round once.
			t = 2147483647u;
		}
		for (uint32& t : step_time_ring) {
			t = 4294967295u;
		}
		frame_ring_pos = 0;
		kolloops = 60;
		set_frame_time_ms((int)(1000u / (umgebung_t::fps ? umgebung_t::fps : 1)));
		// A multiplier of 16 puts the next step 200 ms ahead; a doubled multiplier halves that.
		next_step_due = now + 3200 / (uint32)time_multiplier;
		interrupt_enable();
	}
	program_log->message("karte_t::reset_timer()", "called, mode=$%X", step_mode);
}


// Has no effect while paused, because the pause flag makes step_mode differ from both values
// compared.
void karte_t::switch_fast_forward(bool on)
{
	if (umgebung_t::network_game) {
		return;
	}
	if (on && step_mode == NORMAL) {
		step_mode = FAST_FORWARD;
		reset_timer();
	}
	else if (!on && step_mode == FAST_FORWARD) {
		step_mode = NORMAL;
		reset_timer();
	}
}


void karte_t::set_paused(bool pause)
{
	if (pause == is_paused()) {
		return;
	}
	// Flipping just this bit keeps the underlying mode, to which the game returns when the pause
	// ends.
	step_mode ^= PAUSE_FLAG;
	if (pause) {
		interrupt_disable();
	}
	else {
		reset_timer();
	}
}


void karte_t::add_to_time_multiplier(int delta)
{
	if (umgebung_t::network_game) {
		return;
	}
	time_multiplier += delta;
	if (time_multiplier <= 0) {
		// Below 1 game time would stand still or run backwards, and the
		// slow-step interval would come from a negative divisor.
		time_multiplier = 1;
	}
	// Changing the speed therefore also ends a pause or fast forward.
	if (step_mode != NORMAL) {
		step_mode = NORMAL;
		reset_timer();
	}
}


void karte_t::fixed_ratio_frame()
{
	// Added to the old due time, not to the present time, so a late frame does not shift the
	// schedule.
	next_step_due += fixed_ratio_frame_time;
	sync_step((long)fixed_ratio_frame_time, true, true);
	frames_since_step++;
	uint32 const per_step = settings.get_frames_per_step();
	if (frames_since_step >= per_step) {
		set_random_mode(STEP_RANDOM);
		step();
		clear_random_mode(STEP_RANDOM);
		frames_since_step = 0;
	}
	// A running frame number: 10 steps at 4 frames each plus 3 frames give 43.
	sync_steps = (uint32)steps * per_step + frames_since_step;
	// Recorded after the frame and any step, so it describes their result. The slots are reused in
	// turn, and only the last CHECKLIST_COUNT frames can be looked up.
	checklists[sync_steps % CHECKLIST_COUNT] = checklist_t(get_random_seed(), halthandle_t::get_next_check(),
		linehandle_t::get_next_check(), convoihandle_t::get_next_check());
}


void karte_t::set_ticks_per_world_month_shift(uint32 s)
{
	ticks_per_world_month_shift = s;
	// Shifting a 32-bit value by 32 or more is undefined in C++, hence the zero.
	ticks_per_world_month = s < 32 ? 1u << s : 0;
}


// A shift of 20 leaves the speed as it is, and each one above doubles it.
uint32 karte_t::speed_to_tiles_per_month(uint32 speed) const
{
	sint32 const d = (sint32)ticks_per_world_month_shift - 20;
	if (d >= 0) {
		return speed << d;
	}
	// Adding half the divisor rounds to nearest: with shift 18 a speed of 50 becomes (50 + 2) >> 2
	// = 13.
	return (speed + (1u << (-d - 1))) >> -d;
}
