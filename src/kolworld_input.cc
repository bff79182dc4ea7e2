// Input on the world: the pointer's square, clicks and keys to tools, the
// wheel to the zoom, and the selection of tools for players.

#include <cmath>

#include "boden/grund.h"
#include "dataobj/scenario.h"
#include "dataobj/umgebung.h"
#include "dings/zeiger.h"
#include "gui/gui_frame.h"
#include "gui/help_frame.h"
#include "gui/kolwin.h"
#include "gui/password_frame.h"
#include "kolevent.h"
#include "kolgraph16.h"
#include "kolintr.h"
#include "kolmenu.h"
#include "kolsound.h"
#include "koltools.h"
#include "kolview.h"
#include "kolworld.h"
#include "dataobj/scenario.h"
#include "besch/sound_besch.h"
#include "dataobj/network.h"
#include "dataobj/nwc_tool.h"
#include "platform/kolsys.h"
#include "player/spieler.h"
#include "utils/kolassert.h"
#include "utils/log.h"
#include "tool_command_sink.h"

namespace {

constexpr uint16 click_sound = 9;

sint32 floor_div(sint32 a, sint32 b)
{
	// Rounds down for negative values too: floor_div(-1, 16) is -1, where plain division gives 0
	// and would merge the squares on both sides of the origin.
	return (sint32)std::floor((double)a / (double)b);
}

// Whether a scripted scenario lets the tool work at the position.
bool scenario_allows_work(scenario_t* scenario, werkzeug_t const* tool, spieler_t const* sp, koord3d pos)
{
	// A null answer from the scenario means permission; anything else is a refusal.
	return !scenario->is_scripted()
	       || scenario->is_work_allowed_here(sp, tool->get_id(), sint16(tool->get_waytype()), pos) == nullptr;
}

} // namespace


void karte_t::set_werkzeug(werkzeug_t* const tool, spieler_t* const sp)
{
	// A sink that returns true has taken over the selection, so none of the checks below run.
	if (tool_command_sink && tool_command_sink->tool_selected(tool, sp)) {
		return;
	}
	if (get_random_mode() & LOAD_RANDOM) {
		program_log->warning("karte_t::set_werkzeug()", "Ignored tool %i during loading.", tool->get_id());
		return;
	}
	// A scenario's forbidden tool is dropped without a word; the server
	// judges tools that travel as commands again.
	if (!tool->is_scripted() && scenario->is_scripted()
	    && !scenario->is_tool_allowed(sp, tool->get_id(), sint16(tool->get_waytype()))) {
		return;
	}
	// A locked player may still select tools that are network-safe in both init and work, scripted
	// tools and the two simple tools named here. Without a player there is no lock to test.
	bool const network_safe = tool->is_init_network_save() && tool->is_work_network_save();
	bool const exempt = network_safe || tool->is_scripted() || tool->get_id() == (werkzeug_t::SIMPLE_TOOL | 0x1C)
	                    || tool->get_id() == (werkzeug_t::SIMPLE_TOOL | 0x20) || !sp;
	if (sp && sp->is_locked() && !exempt) {
		// The player must be unlocked first; the tool is not selected.
		password_frame_t* const window = new password_frame_t(sp);
		// A negative result means the window was not opened, so it is still owned here and must be
		// deleted.
		if (win_open_at(-1, -1, window, WIN_PLAIN, 140 + sp->get_player_nr()) < 0) {
			delete window;
		}
		return;
	}
	// The flags live in the shared tool object and count for one call only; each path below clears
	// them again.
	tool->flags |= (uint8)(get_last_control_shift() & (werkzeug_t::WFL_SHIFT | werkzeug_t::WFL_CTRL));
	if (umgebung_t::network_game && !tool->is_init_network_save()) {
		// Every copy selects it at the step the server chooses.
		koord3d const pos = zeiger ? zeiger->get_pos() : koord3d::invalid;
		network_send_to_server(new nwc_tool_t(this, sp, tool, pos, (uint32)steps, map_counter, true));
		tool->flags = 0;
		return;
	}
	local_set_werkzeug(tool, sp);
}


void karte_t::local_set_werkzeug(werkzeug_t* const tool, spieler_t* const sp)
{
	tool->flags |= werkzeug_t::WFL_LOCAL;
	bool const init_result = tool->init(this, sp);
	// A tool whose init() is not network-safe must return false from it, and so is not kept as the
	// selected tool.
	kol_assert(tool->is_init_network_save() || !init_result);
	if (init_result) {
		set_dirty();
		// Without a player the tool goes to the active player's slot.
		uint8 const nr = sp ? sp->get_player_nr() : active_player_nr;
		werkzeug_t* const previous = werkzeug[nr % MAX_PLAYER_COUNT];
		// The old tool's exit() runs only after the new init() has succeeded; selecting the same
		// tool again skips it.
		if (previous && previous != tool) {
			sound_play((uint16)sound_besch_t::get_compatible_sound_id(click_sound), 255);
			previous->flags |= werkzeug_t::WFL_LOCAL;
			previous->exit(this, sp);
			previous->flags = 0;
		}
		werkzeug[nr % MAX_PLAYER_COUNT] = tool;
		if (sp == get_active_player() && zeiger) {
			cursor_for_active_tool(zeiger->get_pos());
		}
	}
	tool->flags = 0;
}


namespace {

werkzeug_t* query_tool()
{
	return werkzeug_t::general_tool.get_count() > 0 ? werkzeug_t::general_tool[0] : nullptr;
}

} // namespace


void karte_t::reset_selected_tools()
{
	werkzeug_t* const query = query_tool();
	for (werkzeug_t*& w : werkzeug) {
		// The slots are overwritten directly, without exit() or init(). They become null while
		// there are no general tools, so users of a slot must test it.
		w = query;
	}
	// No player's tool holds a first position any more.
	two_click_start = koord3d::invalid;
}


void karte_t::select_query_tool()
{
	if (werkzeug_t* const query = query_tool()) {
		// Unlike reset_selected_tools(), this passes through all checks of set_werkzeug() and
		// affects only the active player.
		set_werkzeug(query, get_active_player());
	}
}


void karte_t::network_game_set_pause(bool const pause, uint32 const sync_step_count)
{
	if (!umgebung_t::network_game) {
		set_paused(pause);
		return;
	}
	// Zero would divide by zero below. With 4 frames per step, a count of 23 gives steps = 5 and
	// frames_since_step = 3.
	uint32 const per_step = settings.get_frames_per_step() ? settings.get_frames_per_step() : 1;
	sync_steps = sync_step_count;
	steps = (sint32)(sync_step_count / per_step);
	frames_since_step = (uint8)(sync_step_count % per_step);
	program_log->warning("karte_t::network_game_set_pause()", "steps=%d sync_steps=%d pause=%d", steps, sync_steps, pause);
	bool const server = network_server_port != 0;
	if (pause) {
		// Only a client stops here; a server takes over the counters and leaves its step mode
		// alone.
		if (!server) {
			reset_timer();
			step_mode = FIX_RATIO | PAUSE_FLAG;
		}
		return;
	}
	step_mode = FIX_RATIO;
	if (!server) {
		uint32 const start = dr_time();
		// A resuming client holds back by this many frames to run behind the server: 4 + 2 frames
		// of 100 make a wait of 600.
		uint32 const wait = (settings.get_server_frames_ahead() + (uint32)umgebung_t::additional_client_frames_behind)
		                    * fixed_ratio_frame_time;
		// The unsigned difference stays right when dr_time() wraps round.
		while (dr_time() - start < wait) {
			dr_sleep(10);
		}
	}
	reset_timer();
}


// A screen point fits a different square at each height. The loop tries heights from the top down
// and takes the first visible ground, since higher ground hides what lies behind it. Without a hit
// it uses the fallback, and without that the pointer stays put.
void karte_t::move_cursor(event_t const& ev)
{
	if (!zeiger) {
		return;
	}
	sint32 const w = tile_raster_width;
	if (w <= 0) {
		return;
	}
	sint32 const half = w / 2, quarter = w / 4 > 0 ? w / 4 : 1;
	sint32 y = ev.pos_y - y_off - half - (((display_get_width() / w) & 1) ? quarter : 0);
	sint32 const x = (ev.pos_x - x_off - half) / 2;
	if (zeiger->get_yoff() != 4) {
		y += quarter;
	}
	koord const base = world_position + view_ij_offset;
	werkzeug_t* const tool = werkzeug[active_player_nr];
	bool const grid_tool = tool && tool->is_grid_tool();

	sint32 top, bottom;
	if (grund_t::underground_mode == 1) {
		top = 32;
		bottom = grundwasser - 10;
	}
	else {
		// With underground_level 5 and grundwasser -2 the search runs from 5 to -2; with level -4
		// it tries only -4.
		top = grund_t::underground_level < 32 ? grund_t::underground_level : 32;
		bottom = grundwasser < grund_t::underground_level ? grundwasser : grund_t::underground_level;
	}
	koord square;
	grund_t const* fallback = nullptr;
	bool found = false;
	sint32 height = 0, slope_offset = 0;
	for (sint32 h = top; h >= bottom && !found; h--) {
		sint32 const yh = y + ((h * umgebung_t::tile_height * w) >> 6);
		// Undoes the diagonal projection. With w = 64, a point 32 pixels further right and 16
		// lower adds 16 to both x and yh, which moves one square along x and none along y.
		square = koord((sint16)(floor_div((x + yh) / 2, quarter) + base.x), (sint16)(floor_div((yh - x) / 2, quarter) + base.y));
		grund_t const* const gr = lookup(koord3d(square, (sint8)h));
		if (gr) {
			// Such ground holds the pointer but neither a way nor a leitung. It is passed over so
			// that the pointer does not catch on its own place.
			bool const hollow = (gr->get_typ() == grund_t::tunnelboden || gr->get_typ() == grund_t::monorailboden)
			                    && !gr->hat_wege() && !gr->suche_obj(ding_t::leitung) && gr->suche_obj(ding_t::zeiger);
			if (!hollow && gr->is_visible()) {
				found = true;
				height = h;
				slope_offset = gr->get_grund_hang() / 8;
			}
			else if (!hollow && gr->ist_karten_boden() && !fallback) {
				// Only the first, and so highest, candidate is kept.
				fallback = gr;
			}
		}
		else if (grund_t::underground_mode == 2 && h == top) {
			if (grund_t const* const surface = lookup_kartenboden(square)) {
				fallback = surface;
			}
		}
		else if (grid_tool && lookup_gridcoords(koord3d(square, (sint8)h))) {
			found = true;
			height = h;
		}
	}
	if (!found) {
		if (!fallback) {
			return;
		}
		square = fallback->get_pos().get_2d();
		height = fallback->get_disp_height();
		slope_offset = fallback->is_visible() ? fallback->get_grund_hang() / 8 : 0;
	}
	pointer_square = square;
	koord3d const pos(square, (sint8)(height + (zeiger->get_yoff() == 0 ? slope_offset : 0)));
	// Further events on the same square do nothing, but a change of buttons must get through,
	// since drag_permitted depends on it.
	if (pos == zeiger->get_pos() && (uint32)ev.buttons == last_cursor_buttons) {
		return;
	}
	last_cursor_buttons = (uint32)ev.buttons;
	koord3d const previous = zeiger->get_pos();
	zeiger->move_to(pos);

	if (tool && !(umgebung_t::network_game && !tool->is_move_network_save(get_active_player()))) {
		tool->flags = (uint8)((get_last_control_shift() & 3) | werkzeug_t::WFL_LOCAL);
		spieler_t* const sp = get_active_player();
		if (tool->validate_pos(this, sp, pos) == nullptr) {
			if (ev.buttons == 0) {
				drag_permitted = false;
			}
			else if (ev.event_class == EVC_DRAG && !drag_permitted) {
				// A drag has to start from a position that was itself valid and allowed. Once
				// granted, the permission lasts until an event with no button held clears it.
				drag_permitted = tool->validate_pos(this, sp, previous) == nullptr && scenario_allows_work(scenario, tool, sp, previous);
			}
			if (drag_permitted && scenario_allows_work(scenario, tool, sp, pos)) {
				tool->move(this, sp, 1, pos);
			}
		}
		tool->flags = 0;
	}
	if (ev.buttons == 0) {
		ambient_sound_time = dr_time();
		ambient_sound_wait = 13000;
	}
}


void karte_t::interactive_event(event_t const& ev)
{
	if (ev.event_class == EVC_KEY) {
		handle_key(ev);
	}
	else if (ev.event_class == EVC_RELEASE && ev.event_code == MOUSE_LEFT) {
		// Clicks on the bottom band, which is higher while the ticker shows, do not reach the
		// tool.
		int const band = win_ticker_shown() ? 32 : 16;
		if (ev.pos_y < display_get_height() - band) {
			use_tool_at_cursor();
		}
	}
	else if (ev.event_class == EVC_PRESS && (ev.event_code == MOUSE_WHEEL_UP || ev.event_code == MOUSE_WHEEL_DOWN)) {
		sint32 const before = tile_raster_width;
		if (win_zoom_step(ev.event_code == MOUSE_WHEEL_UP)) {
			set_dirty();
			sint32 const after = tile_raster_width;
			if (before != after && before > 0) {
				// Scales the offset with the squares, multiplying first to keep precision: 20 at
				// width 64 becomes 40 at 128.
				x_off = (sint16)(x_off * after / before);
				y_off = (sint16)(y_off * after / before);
			}
		}
	}
	INT_CHECK("kolworld_input");
}


void karte_t::handle_key(event_t const& ev)
{
	uint32 const code = ev.event_code;
	program_log->message("karte_t::interactive_event()", "Keyboard event with code %d '%c'", (int)code,
	                     code < 32 || code > 126 ? '?' : (char)code);
	bool const ctrl = (ev.modifiers & 2) != 0;
	koord step(0, 0);
	switch (code) {
		case 27: case 127:
			if (gui_frame_t* const top = win_top_frame()) {
				win_close(top);
			}
			return;
		case 8: case 13:
			// With ctrl held, these two codes go on to the shortcut search.
			if (!ctrl) {
				if (code == 8) {
					sound_play((uint16)sound_besch_t::get_compatible_sound_id(click_sound), 255);
					win_close_all(false);
				}
				return;
			}
			break;
		case 0:
			return;
		case 256:
			if (gui_frame_t* const top = win_top_frame(); top && top->get_hilfe_datei()) {
				help_frame_t::open_help(top->get_hilfe_datei());
			}
			else if (werkzeug_t::dialog_tool.get_count() > 0 && werkzeug_t::dialog_tool[0]) {
				set_werkzeug(werkzeug_t::dialog_tool[0], get_active_player());
			}
			return;
		case '9': step = koord(0, -1); break;
		case '1': step = koord(0, 1); break;
		case '7': step = koord(-1, 0); break;
		case '3': step = koord(1, 0); break;
		case '8': case 273: step = koord(-1, -1); break;
		case '2': case 274: step = koord(1, 1); break;
		case '6': case 275: step = koord(1, -1); break;
		case '4': case 276: step = koord(-1, 1); break;
		default: break;
	}
	if (step != koord(0, 0)) {
		world_position = world_position + step;
		set_dirty();
		return;
	}
	// The first tool with the key wins. Keys handled above have already returned, so a shortcut on
	// a direction key has no effect.
	for (werkzeug_t* const tool : werkzeug_t::shortcut_tools) {
		if (tool->shortcut_key == code) {
			set_werkzeug(tool, get_active_player());
			return;
		}
	}
	program_log->message("karte_t::interactive_event()", "no tool for key %d", (int)code);
	help_frame_t::open_help("keys.txt");
}


void karte_t::use_tool_at_cursor()
{
	program_log->message("karte_t::interactive_event(event_t &ev)", "calling a tool");
	werkzeug_t* const tool = werkzeug[active_player_nr];
	if (!zeiger || !tool) {
		return;
	}
	koord3d const pos = zeiger->get_pos();
	if (!is_within_grid_limits(pos.get_2d())) {
		return;
	}
	spieler_t* const sp = get_active_player();
	// A null result means no objection so far. Any other value skips work() and is passed to the
	// player at the end.
	char const* result = tool->validate_pos(this, sp, pos);
	if (!result) {
		tool->flags = (uint8)(get_last_control_shift() & 3);
		// The command is sent only if the tool is network-safe neither in general nor at this
		// position. No result is reported here in that case.
		if (umgebung_t::network_game && !tool->is_work_network_save() && !tool->is_work_here_network_save(this, sp, pos)) {
			// Every copy works it at the step the server chooses; the local
			// tool starts afresh.
			network_send_to_server(new nwc_tool_t(this, sp, tool, pos, (uint32)steps, map_counter, false));
			tool->init(this, sp);
			tool->flags = 0;
			return;
		}
		tool->flags |= werkzeug_t::WFL_LOCAL;
		if (scenario->is_scripted()) {
			uint16 const id = tool->get_id();
			sint16 const wt = sint16(tool->get_waytype());
			// A tool forbidden by the scenario gets a non-null result, which is enough to keep
			// work() from running.
			result = scenario->is_tool_allowed(sp, id, wt) ? scenario->is_work_allowed_here(sp, id, wt, pos) : "";
		}
		if (!result) {
			result = tool->work(this, sp, pos);
		}
	}
	if (sp) {
		sp->tell_tool_result(tool, pos, result, true);
	}
	tool->flags = 0;
}
