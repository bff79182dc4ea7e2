/*
 * Drives the game's windows without a real display. Input calls push raw events into the headless
 * backend's queue, and pump() polls them one at a time through the window manager, keeping each in
 * `dispatched` with whether it was consumed. Drawing and tool selection are captured through two
 * global sinks, which a recorder takes over for its lifetime. Window state and settings are global
 * too, so they are reset both before and after a test.
 */
#include "gui_test_kit.h"
#include "../font_fixture.h"

#include "dataobj/umgebung.h"
#include "gui/components/button.h"
#include "gui/kolwin.h"
#include "gui/money_frame.h"
#include "gui/ticker.h"
#include "kolgraph16.h"
#include "kolintr.h"
#include "kolmenu.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"
#include "platform/sys_raw_event.h"
#include "player/spieler.h"

void reset_gui_state()
{
	win_reset_state();
	money_frame_t::reset_chart_masks();
	ticker_clear();
	ticker_set_full_redraw(false);
	button_t::clear_skin_images();
	reset_event_layer();
	// A reset can come when no headless backend is selected; there is then no queue to clear.
	if (dr_headless()) {
		dr_headless()->clear_events();
	}
	win_set_fixed_tooltip(nullptr);
	umgebung_t::show_tooltips = true;
	umgebung_t::tooltip_background_color = 4;
	umgebung_t::tooltip_text_color = 240;
	umgebung_t::tooltip_delay = 500;
	umgebung_t::tooltip_duration = 5000;
	umgebung_t::window_buttons_right = false;
	umgebung_t::window_frame_active = false;
	umgebung_t::window_snap_distance = 8;
	umgebung_t::front_window_bar_color = 1;
	umgebung_t::front_window_text_color = 215;
	umgebung_t::bottom_window_bar_color = 4;
	umgebung_t::bottom_window_text_color = 209;
	umgebung_t::show_month = 3;
}


// A call named box with arguments 1 and 2 and the text Coal reads box(1,2) "Coal". has() compares
// whole strings in this form, so spacing and quotes matter.
std::string gui_recorder_t::call_t::str() const
{
	std::string s = name + "(";
	for (size_t i = 0; i < args.size(); i++) {
		s += (i ? "," : "") + std::to_string(args[i]);
	}
	s += ")";
	// An empty text still prints as a pair of quotes, while a null text prints nothing.
	if (has_text) {
		s += " \"" + text + "\"";
	}
	return s;
}


// Recorders stack: each remembers the sink it replaced and its destructor puts that back, so they
// must be destroyed in reverse order. Calls are not forwarded, so an outer recorder misses what is
// drawn while an inner one lives.
gui_recorder_t::gui_recorder_t(bool nested) : previous(display_sink), keep_nested(nested)
{
	display_sink = this;
}


gui_recorder_t::~gui_recorder_t()
{
	display_sink = previous;
}


void gui_recorder_t::primitive(char const* name, int const* args, int count, char const* text, int depth)
{
	if (depth > 0 && !keep_nested) {
		return;
	}
	call_t c;
	c.name = name;
	// Arguments and text are copied, so the record outlives the caller's buffers.
	c.args.assign(args, args + count);
	c.has_text = text != nullptr;
	c.text = text ? text : "";
	c.depth = depth;
	calls.push_back(c);
}


std::vector<gui_recorder_t::call_t> gui_recorder_t::named(std::string const& name) const
{
	std::vector<call_t> out;
	for (call_t const& c : calls) {
		if (c.name == name) {
			out.push_back(c);
		}
	}
	return out;
}


bool gui_recorder_t::has(std::string const& line) const
{
	for (call_t const& c : calls) {
		if (c.str() == line) {
			return true;
		}
	}
	return false;
}


std::string gui_recorder_t::log() const
{
	std::string s;
	for (call_t const& c : calls) {
		s += c.str() + "\n";
	}
	return s;
}


tool_recorder_t::tool_recorder_t(bool pass) : previous(tool_command_sink), pass_on(pass)
{
	tool_command_sink = this;
}


tool_recorder_t::~tool_recorder_t()
{
	tool_command_sink = previous;
}


bool tool_recorder_t::tool_selected(werkzeug_t* const tool, spieler_t* const sp)
{
	char const* const param = tool->get_default_param(sp);
	// A null parameter is stored as empty text and a null player as -1.
	commands.push_back({ tool->get_id(), param ? param : "", sp ? (int)sp->get_player_nr() : -1 });
	return !pass_on;
}


void gui_test_t::SetUp()
{
	dr_select_backend(dr_backend_kind::headless);
	ASSERT_TRUE(dr_init(true, true));
	dr_headless()->set_time(start_time);
	// The clock goes back for every test: a frame timed from a later test's
	// clock would step the world by the difference.
	interrupt_set_last_time(start_time);
	kolgraph_init(W, H, false);
	display_load_font(KOL_SHIPPED_FONT);
	reset_gui_state();
	display_set_clip_wh(0, 0, W, H);
}


void gui_test_t::TearDown()
{
	reset_gui_state();
	kolgraph_close();
	display_free_font();
}


// Overwrites bytes 256 to 511 of the generated font with 255 and loads the result in place of the
// current font. Returns false if the file cannot be created or the font does not load.
bool gui_test_t::load_wide_font()
{
	std::string font = make_old_font();
	for (int c = 0; c < 256; c++) {
		font[256 + c] = (char)255;
	}
	// The process id keeps test processes running at the same time from overwriting each other's
	// file.
	std::string const path = testing::TempDir() + "kol_wide_font_" + std::to_string(getpid()) + ".fnt";
	FILE* const file = fopen(path.c_str(), "wb");
	if (!file) {
		return false;
	}
	fwrite(font.data(), 1, font.size(), file);
	fclose(file);
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	bool const loaded = display_load_font(path.c_str());
	testing::internal::GetCapturedStdout();
	testing::internal::GetCapturedStderr();
	remove(path.c_str());
	return loaded;
}


// Pixels are stored row by row: at a width of 640, the pixel (3, 2) has index 2 * 640 + 3 = 1283.
// The index is not checked, so x and y must lie on the screen.
uint16 gui_test_t::pixel(int x, int y) const
{
	headless_backend_t const* const b = dr_headless();
	return b->get_pixels()[y * b->get_width() + x];
}


uint16 gui_test_t::colour_pixel(uint8 colour)
{
	// The palette through the renderer itself: one pixel off screen is not
	// drawn, so a corner is painted and put back.
	headless_backend_t* const b = dr_headless();
	uint16* const px = const_cast<uint16*>(b->get_pixels());
	uint16 const saved = px[0];
	clip_dimension const clip = display_get_clip_wh();
	// The caller's clip might exclude the corner, and the old pixel would then be read back as the
	// colour.
	display_set_clip_wh(0, 0, 1, 1);
	display_fillbox_wh(0, 0, 1, 1, colour, false);
	uint16 const p = px[0];
	px[0] = saved;
	display_set_clip_wh(clip.x, clip.y, clip.w, clip.h);
	return p;
}


// Returns the result for the last event only; earlier ones are found in `dispatched`. With an
// empty queue nothing is polled and the result is false.
bool gui_test_t::pump()
{
	bool consumed = false;
	while (dr_headless()->queued_events() > 0) {
		consumed = pump_once();
	}
	return consumed;
}


// Polls even when the backend's queue is empty, which lets hold() and double_click() fetch events
// that the event layer produces by itself.
bool gui_test_t::pump_once()
{
	event_t ev;
	win_poll_event(&ev);
	bool const consumed = check_pos_win(&ev);
	dispatched.push_back({ ev, consumed });
	return consumed;
}


namespace {

uint32 platform_button(uint32 button)
{
	switch (button) {
		case MOUSE_RIGHT: return SYS_BUTTON_RIGHT;
		case MOUSE_MIDDLE: return SYS_BUTTON_MIDDLE;
		case MOUSE_WHEEL_UP: return SYS_BUTTON_WHEELUP;
		case MOUSE_WHEEL_DOWN: return SYS_BUTTON_WHEELDOWN;
		default: return SYS_BUTTON_LEFT;
	}
}

uint32 platform_mask(uint32 button)
{
	switch (button) {
		case MOUSE_LEFT: return SYS_MASK_LEFT;
		case MOUSE_RIGHT: return SYS_MASK_RIGHT;
		case MOUSE_MIDDLE: return SYS_MASK_MIDDLE;
		// Wheel buttons have no mask, so turning the wheel never changes `held`.
		default: return 0;
	}
}

} // namespace


bool gui_test_t::press(int x, int y, uint32 button)
{
	held |= platform_mask(button);
	dr_headless()->push_event(sys_raw_event_t::button_down(platform_button(button), x, y));
	return pump();
}


bool gui_test_t::release(int x, int y, uint32 button)
{
	held &= ~platform_mask(button);
	dr_headless()->push_event(sys_raw_event_t::button_up(platform_button(button), x, y));
	return pump();
}


bool gui_test_t::drag_to(int x, int y)
{
	// The left button is reported as down even without an earlier press(), unlike in move_to().
	dr_headless()->push_event(sys_raw_event_t::motion(x, y, held | SYS_MASK_LEFT));
	return pump();
}


bool gui_test_t::move_to(int x, int y)
{
	dr_headless()->push_event(sys_raw_event_t::motion(x, y, held));
	return pump();
}


bool gui_test_t::click(int x, int y, uint32 button)
{
	press(x, y, button);
	return release(x, y, button);
}


bool gui_test_t::double_click(int x, int y, uint32 button)
{
	click(x, y, button);
	click(x, y, button);
	// The event layer hands out the double click at the next poll.
	return pump_once();
}


bool gui_test_t::key(uint32 code, uint32 modifiers)
{
	// Codes from 256 up carry no character: 'G' is sent as 71 in both fields, a code of 300 with
	// unicode 0.
	uint32 const unicode = code < 256 ? code : 0;
	dr_headless()->push_event(sys_raw_event_t::key_down(code, unicode, modifiers));
	return pump();
}


void gui_test_t::hold(uint32 ms)
{
	// Time moves in steps of one millisecond with a poll after each, so whatever depends on
	// elapsed time is seen when due; a single jump would give it one poll. hold(500) adds 500
	// entries to `dispatched`.
	for (uint32 t = 0; t < ms; t++) {
		advance(1);
		pump_once();
	}
}


void gui_test_t::advance(uint32 ms)
{
	dr_headless()->advance_time(ms);
}


void gui_test_t::redraw(double money)
{
	win_redraw_screen(money);
}


void gui_world_test_t::SetUp()
{
	gui_test_t::SetUp();
	world = std::make_unique<tiny_world_t>(8, 8);
	world->add_players();
	win_attach_world(world->get());
}


void gui_world_test_t::TearDown()
{
	// Reset while the world still exists, as open windows may point to its objects; the base
	// class's own reset comes after the world is gone.
	reset_gui_state();
	world.reset();
	gui_test_t::TearDown();
}
