// The main loop: input, the command queue, stepping by the step mode.

#include "kolworld.h"

#include "besch/sound_besch.h"
#include "boden/grund.h"
#include "dataobj/network_cmd.h"
#include "dataobj/scenario.h"
#include "dataobj/network_socket_list.h"
#include "dataobj/nwc_auth_player.h"
#include "dataobj/nwc_check.h"
#include "dataobj/nwc_join.h"
#include "dataobj/nwc_sync.h"
#include "dataobj/nwc_nick.h"
#include "dataobj/nwc_tool.h"
#include "dataobj/schedule_editors.h"
#include "dataobj/umgebung.h"
#include "dings/zeiger.h"
#include "gui/kolwin.h"
#include "gui/news_sink.h"
#include "kolevent.h"
#include "kolgraph16.h"
#include "kolintr.h"
#include "kolsound.h"
#include "koltools.h"
#include "kolworld_announce.h"
#include "platform/kolsys.h"
#include "dataobj/network.h"
#include "utils/log.h"

// Runs the game from the end of a load until something asks it to stop. Each pass of interactive()
// polls one event, then takes in network commands or sleeps briefly, runs the queued commands that
// are due, and steps the world if next_step_due has come. World commands wait in command_queue,
// ordered by step, and do_queued_commands() compares them with sync_steps, so they must run before
// the frame that moves the count on. Checklists of past steps tell whether two copies of a network
// game still agree. On a mismatch a client leaves through network_disconnect(), which empties the
// queue, so the callers test network_game afterwards before going on.
slist_tpl<network_world_command_t*> karte_t::command_queue;
// Kept outside the world, so that a client which loads a game later can return to the player it
// had when network_disconnect() ran.
uint8 karte_t::last_active_player_nr = 0;

namespace {

char const* const loop_who = "karte_t::interactive";

// Two checklists in one log line, each with its label.
void log_checklists(char const* format, uint32 step, char const* label_a, checklist_t const& a, char const* label_b,
                    checklist_t const& b)
{
	char text[2 * (64 + 53)];
	// print() returns the length written; the second text starts there, over the first one's end
	// mark, and both read as one string.
	int const n = a.print(text, label_a);
	b.print(text + n, label_b);
	program_log->warning(loop_who, format, step, text);
}

// The time left until the next frame, at most 5 ms.
int network_timeout(uint32 next_step_due)
{
	uint32 const now = dr_time();
	// Tested before subtracting, because the unsigned difference of an overdue step would wrap to
	// a huge wait. With a step due at 1003 and now at 1000 the result is 3, with one due at 1020
	// it is 5.
	if (next_step_due <= now) {
		return 0;
	}
	uint32 const left = next_step_due - now;
	return left < 5 ? (int)left : 5;
}

} // namespace


// Inserts by cmp(), so that do_queued_commands() need only look at the front. The queue owns the
// command from here on and whoever takes it out deletes it.
void karte_t::queue_world_command(network_world_command_t* cmd)
{
	for (auto it = command_queue.begin(); it != command_queue.end(); ++it) {
		if (!network_world_command_t::cmp(*it, cmd)) {
			command_queue.insert(it, cmd);
			return;
		}
	}
	command_queue.append(cmd);
}


void karte_t::drop_queued_commands()
{
	while (!command_queue.empty()) {
		delete command_queue.remove_first();
	}
	nwc_sync_t::forget_queued();  // a synchronisation among them never comes
}


void karte_t::stop_main_loop(bool quit)
{
	// Only a request: the loop tests it at the end of a pass, so the rest of the current pass
	// still runs.
	loop_end_requested = true;
	umgebung_t::quit_program = quit;
}


// Turns a network game into a local one that runs as normal and asks the loop to end without
// quitting the program. Every queued command is deleted, so a caller must have taken its own out
// of the queue first.
void karte_t::network_disconnect()
{
	program_log->warning("karte_t::network_disconnect()", "Lost synchronisation with server.");
	network_shutdown();
	win_close_all(true);
	clear_random_mode(INTERACTIVE_RANDOM);
	step_mode = NORMAL;
	reset_timer();
	drop_queued_commands();
	news_sink_t::show_plain("Lost synchronisation\nwith server.");
	last_active_player_nr = active_player_nr;
	stop_main_loop(false);
}


void karte_t::do_queued_commands()
{
	// With sync_steps at 120, a command for 120 runs now, one for 121 waits and one for 118 is
	// late. A late command is never run: it is dropped if it ignores old events, otherwise this
	// copy has missed a change and must leave the game.
	while (!command_queue.empty() && sync_steps >= command_queue.front()->get_sync_step()) {
		network_world_command_t* const c = command_queue.remove_first();
		if (c->get_sync_step() < sync_steps) {
			if (!c->ignore_old_events()) {
				program_log->warning(loop_who, "wanted to do_command(%d) in the past", c->get_id());
				delete c;
				network_disconnect();  // empties the queue
				return;
			}
		}
		else if (c->get_map_counter() != map_counter) {
			// Step numbers mean nothing across worlds, so the command is dropped, but the
			// connection stays.
			program_log->warning(loop_who, "wanted to do_command(%d) from another world", c->get_id());
		}
		else if (!checklist_allows(c)) {
			// checklist_allows() may have disconnected; a command merely refused leaves the loop
			// running.
			if (!umgebung_t::network_game) {
				delete c;
				return;  // left the game: the queue is gone
			}
		}
		else {
			c->do_command(this);
		}
		delete c;
	}
}


// Returns whether the command is to be run. It may disconnect on the way, so the caller must test
// network_game after a false result.
bool karte_t::checklist_allows(network_world_command_t* c)
{
	if (nwc_check_t const* const check = dynamic_cast<nwc_check_t const*>(c)) {
		checklist_t const& own = get_checklist_at(check->get_server_step());
		log_checklists("sync_step=%u  %s", check->get_server_step(), "server", check->get_checklist(), "client", own);
		if (own != check->get_checklist()) {
			program_log->warning(loop_who, "disconnecting due to checklist mismatch");
			network_disconnect();
		}
		return false;  // a check changes nothing
	}
	if (nwc_tool_t const* const tool = dynamic_cast<nwc_tool_t const*>(c)) {
		uint32 const step = tool->get_last_sync_step();
		// A tool command whose step has no checklist here any more passes untested. On a mismatch
		// the server only skips the command, while a client takes itself to be out of step and
		// leaves.
		if (is_checklist_available(step) && get_checklist_at(step) != tool->get_last_checklist()) {
			log_checklists("skipping command due to checklist mismatch : sync_step=%u %s", step, "server",
				tool->get_last_checklist(), "executor", get_checklist_at(step));
			if (!network_is_server()) {
				network_disconnect();
			}
			return false;
		}
	}
	return true;
}


void karte_t::receive_network_commands(sint32& time_correction)
{
	// Waiting for the network takes the place of the sleep in a local game; the timeout keeps it
	// from running past the next frame.
	network_command_t* cmd = network_check_activity(this, network_timeout(next_step_due));
	if (!cmd && !network_server_writable()) {
		program_log->warning(loop_who, "lost connection to server");
		network_disconnect();
		return;
	}
	while (cmd) {
		nwc_tool_t* const tool = dynamic_cast<nwc_tool_t*>(cmd);
		if (nwc_check_t const* const check = dynamic_cast<nwc_check_t const*>(cmd)) {
			time_correction = 0;
			// Signed 64-bit, since a client ahead of its place gives a negative count. Server step
			// 110, own step 100 and 4 frames ahead give 6 frames to catch up; with 40 ms frames
			// and the next due in 20 ms, d is 20 + 6 * 40 = 260.
			sint64 const frames = (sint64)check->get_server_step() - (sint64)sync_steps
				- (sint64)settings.get_server_frames_ahead() - (sint64)umgebung_t::additional_client_frames_behind;
			sint64 const d = (sint64)next_step_due - (sint64)dr_time() + frames * (sint64)fixed_ratio_frame_time;
			if (d < 0) {
				// The client is too early and waits at once: a d of -60 puts the next frame 60 ms
				// later. A positive d is instead handed to the loop, which spreads it over many
				// frames.
				next_step_due = (uint32)((sint64)next_step_due - d);
			}
			else {
				time_correction = (sint32)d;
			}
			program_log->message(loop_who, "time difference to server %lli", (long long)d);
		}
		else if (tool && network_is_server()) {
			if (tool->is_from_initiator()) {
				uint32 const step = tool->get_last_sync_step();
				// The client names a step the server has not reached, for which there is no
				// checklist to compare.
				if (step > sync_steps) {
					program_log->warning(loop_who, "client was too fast (skipping command)");
					delete cmd;
					// A null cmd skips the execution below, and the loop goes on with the next
					// command received.
					cmd = nullptr;
				}
				else if (is_checklist_available(step) && get_checklist_at(step) != tool->get_last_checklist()) {
					log_checklists("kicking client due to checklist mismatch : sync_step=%u %s", step, "server",
						get_checklist_at(step), "initiator", tool->get_last_checklist());
					if (tool->get_sending_client() != 0) {
						socket_list_t::remove_client(tool->get_sender());
					}
					delete cmd;
					cmd = nullptr;
				}
			}
		}
		// True means that the command is finished and ours to delete. After false it belongs to
		// another holder, such as the queue, and must not be touched.
		if (cmd && cmd->execute(this)) {
			delete cmd;
		}
		if (!umgebung_t::network_game) {
			return;  // the game was left meanwhile
		}
		cmd = network_take_received_command();
	}
	network_flush_send_queues(network_timeout(next_step_due));
}


void karte_t::after_network_frame()
{
	if (network_is_server()) {
		// Each departure is told once; then the entry is free for the next.
		for (uint32 id = socket_list_t::find_departed(); id < socket_list_t::get_count();
		     id = socket_list_t::find_departed()) {
			schedule_editors_t::release(this, id);
			nwc_nick_t::announce_client_event(this, id, nwc_nick_t::EVENT_LEAVE, nullptr);
			socket_list_t::free_departed(id);
		}
		socket_list_t::drop_unjoined(dr_time(), NETWORK_UNJOINED_TIME_MS);
		sint64 const late = (sint64)dr_time() - (sint64)next_step_due;
		// The fallback also keeps a setting of 0 from becoming a division by zero in the test
		// below.
		uint32 const every = umgebung_t::server_frames_between_checks > 0
			? (uint32)umgebung_t::server_frames_between_checks : 256;
		// Besides the regular checks, one goes out when a step has made the server more than two
		// frames late, so that clients can correct their clocks: with 40 ms frames, from 81 ms on.
		if ((frames_since_step == 0 && late > 2 * (sint64)fixed_ratio_frame_time) || sync_steps % every == 0) {
			// The check is due in the next step but carries the checklist of the step just done,
			// which a client has by then too.
			network_send_to_all_clients(
				new nwc_check_t(sync_steps + 1, map_counter, get_checklist_at(sync_steps), sync_steps), true);
		}
	}
	// Not before a queued synchronisation has had its step: paused short
	// of it, the server would refuse every join that comes.
	if (umgebung_t::pause_server_no_clients && socket_list_t::get_playing_clients() == 0 && !nwc_join_t::is_pending()
	    && !nwc_sync_t::is_queued(this)) {
		set_paused(true);
	}
}


void karte_t::scroll_view_by_drag(event_t const* ev)
{
	if (scroll_lock) {
		return;
	}
	sint32 const m = umgebung_t::scroll_multiplier;
	// The view moves against the pointer: dragging 10 pixels right with a multiplier of 2 lowers
	// x_off by 20.
	sint16 const xoff = (sint16)(x_off - (ev->pos_x - ev->press_x) * m);
	sint16 const yoff = (sint16)(y_off - (ev->pos_y - ev->press_y) * m);
	set_world_position(world_position, xoff, yoff);
	if (ev->pos_x != ev->press_x || ev->pos_y != ev->press_y) {
		// The pointer goes back to where the button was pressed, so the next drag is measured from
		// there and no distance counts twice.
		display_move_pointer(ev->press_x, ev->press_y);
	}
}


// Returns true if stop_main_loop() ended the loop, and false if only a system quit or reaching
// quit_month did; those two set quit_program themselves.
bool karte_t::interactive(uint32 quit_month)
{
	event_t ev;
	loop_end_requested = false;
	bool swallowed = false;
	bool pointer_hidden = false;
	sync_steps = 0;
	frames_since_step = 0;
	if (!scenario->rdwr_ok()) {
		char const* const error = scenario->get_script_error();
		news_sink_t::show_plain(error ? error : "Loading scenario failed.");
		scenario->stop();
	}
	if (umgebung_t::network_game) {
		// The step count starts again at 0, so checklists of an earlier run would be taken for
		// those of the new steps.
		for (checklist_t& c : checklists) {
			c = checklist_t();
		}
	}
	sint32 time_correction = 0;
	reset_timer();
	program_log->debug(loop_who, "welcome in this routine");
	if (network_server_port != 0) {
		// Also a world the server made itself, which no load has judged.
		nwc_auth_player_t::init_player_lock_server(this);
		// Added to the mode rather than assigned, so a world loaded as paused stays paused.
		step_mode |= FIX_RATIO;
		reset_timer();
		if (umgebung_t::server_announce) {
			announce_server(this, 0);
		}
	}
	program_log->debug(loop_who, "start the loop");

	do {
		if (step_mode == NORMAL) {
			last_loop_time = dr_time();
			if (ambient_sound_time + ambient_sound_wait < last_loop_time) {
				play_ambient_sound();
				// Nothing here moves ambient_sound_time, so the waits count from the same moment:
				// after 1000 ms, then 2000, then 4000. The wait doubles even if no sound was found
				// to play.
				ambient_sound_wait *= 2;
			}
		}

		program_log->debug(loop_who, "calling win_poll_event");
		win_poll_event(&ev);
		if (ev.event_class == EVC_SYSTEM && ev.event_code == SYSTEM_QUIT) {
			win_close_all(true);
			umgebung_t::quit_program = true;
			break;
		}
		if (ev.event_class != EVC_NONE && ev.event_class != 255) {
			if (umgebung_t::network_game) {
				// Covers the input handling only; it is cleared again before commands and steps
				// run, whose random draws must be alike in every copy.
				set_random_mode(INTERACTIVE_RANDOM);
			}
			swallowed = check_pos_win(&ev);
			if (!swallowed) {
				if (ev.event_class == EVC_PRESS && ev.event_code == MOUSE_RIGHT) {
					pointer_hidden = true;
					display_show_pointer(false);
				}
				else if (ev.event_class == EVC_RELEASE && ev.event_code == MOUSE_RIGHT) {
					pointer_hidden = false;
					display_show_pointer(true);
				}
				else if (ev.event_class == EVC_DRAG && ev.event_code == MOUSE_RIGHT) {
					// Following ends even if scroll_lock then keeps the view where it is.
					follow_convoi = convoihandle_t();
					scroll_view_by_drag(&ev);
				}
				else if (pointer_hidden) {
					// Any other event brings the pointer back, in case a window swallowed the
					// release.
					pointer_hidden = false;
					display_show_pointer(true);
				}
				if ((ev.event_class == EVC_DRAG && ev.event_code == MOUSE_LEFT)
				    || (ev.event_class == EVC_MOVE && ev.buttons == 0) || ev.event_class == EVC_RELEASE) {
					move_cursor(ev);
				}
			}
			if (umgebung_t::network_game) {
				clear_random_mode(INTERACTIVE_RANDOM);
			}
		}

		if (umgebung_t::network_game) {
			receive_network_commands(time_correction);
		}
		else {
			program_log->debug(loop_who, "can I get some sleep?");
			INT_CHECK("kolworld_interactive");
			// Signed, so an overdue step gives a negative wait and no sleep. The cap of 9 ms keeps
			// input polled during long waits.
			sint32 const wait = (sint32)(next_step_due - dr_time());
			if (wait > 0) {
				dr_sleep((uint32)(wait < 9 ? wait : 9));
				INT_CHECK("kolworld_interactive");
			}
			program_log->debug(loop_who, "end of sleep");
		}

		if (!command_queue.empty()) {
			do_queued_commands();
		}

		if (dr_time() >= next_step_due) {
			// Tested first and as a bit, because the pause flag can be combined with FIX_RATIO;
			// the modes below are compared whole.
			if (step_mode & PAUSE_FLAG) {
				sync_step(0, false, true);
				schlaf_zeit = 100;
			}
			else if (step_mode == FAST_FORWARD) {
				sync_step(100, true, false);
				set_random_mode(STEP_RANDOM);
				step();
				clear_random_mode(STEP_RANDOM);
			}
			else if (step_mode == FIX_RATIO) {
				// A client behind the server starts its frames 5 ms earlier
				// until the difference is used up.
				if (time_correction > 5) {
					// A correction of 12 shrinks to 7 and then to 2, and that rest is left alone.
					next_step_due -= 5;
					time_correction -= 5;
				}
				else if (time_correction < -5) {
					next_step_due += 5;
					time_correction += 5;
				}
				fixed_ratio_frame();
				if (umgebung_t::network_game) {
					after_network_frame();
				}
			}
			else {
				INT_CHECK("kolworld_interactive");
				set_random_mode(STEP_RANDOM);
				step();
				clear_random_mode(STEP_RANDOM);
				// A running mean in which the newest value counts one eighth: 80 before and 16 ms
				// left now give (560 + 16) / 8 = 72.
				schlaf_zeit = (schlaf_zeit * 7 + next_step_due - dr_time()) >> 3;
				INT_CHECK("kolworld_interactive");
			}
		}

		if (umgebung_t::server_announce && umgebung_t::server_announce_interval > 0
		    && dr_time() >= last_announce_time + (uint32)umgebung_t::server_announce_interval * 1000) {
			announce_server(this, 1);
		}

		if (!swallowed) {
			interactive_event(ev);
		}
		ev = event_t();
	} while (!loop_end_requested && (uint32)current_month < quit_month);

	if ((uint32)current_month >= quit_month) {
		umgebung_t::quit_program = true;
	}
	if (network_server_port != 0 && umgebung_t::server_announce) {
		announce_server(this, 2);
	}
	// The loop may end while the right button still hides the pointer, so it is shown again here.
	interrupt_enable();
	display_show_pointer(true);
	return loop_end_requested;
}


void karte_t::play_ambient_sound()
{
	if (!zeiger) {
		return;
	}
	koord3d const pos = zeiger->get_pos();
	grund_t const* const gr = lookup(pos);
	if (!gr || !(gr->ist_natur() || gr->ist_wasser())) {
		return;
	}
	// At or above the snow line entry 7 is used whatever the climate. A negative id means no
	// sound, and the beach or a forest may then supply one.
	sint16 sound = gr->get_hoehe() >= snowline ? sound_besch_t::climate_sound_ids[7]
	                                           : sound_besch_t::climate_sound_ids[get_climate(pos.z)];
	if (sound < 0) {
		if (pos.z == grundwasser && !gr->ist_wasser()) {
			sound = sound_besch_t::beach_sound_id;
		}
		else if (gr->get_top() > 0 && gr->obj_bei(0) && gr->obj_bei(0)->get_typ() == ding_t::baum) {
			sound = sound_besch_t::forest_sound_id;
		}
	}
	if (sound >= 0) {
		sound_play((uint16)sound, 255);
	}
}
