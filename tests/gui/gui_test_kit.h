#ifndef TESTS_GUI_GUI_TEST_KIT_H
#define TESTS_GUI_GUI_TEST_KIT_H

/*
 * The GUI test kit: windows tested headless, through the same code paths
 * the game uses.
 *
 * gui_test_t (fixture): a 640 x 480 headless screen (a memory surface,
 * read with pixel()), the shipped font, the platform clock standing still
 * until advance() moves it, and the GUI's static state reset before and
 * after each test (reset_gui_state: window stack, drags, tooltips, ticker,
 * button skin images, event layer, the window settings at their defaults).
 *
 *   Synthetic input goes the player's way: platform events are queued in
 *   the headless back end and pumped through the event layer (press
 *   positions, held buttons, repeats, multi-clicks) into win_poll_event and
 *   check_pos_win. press/release/drag_to/move_to/click/double_click/key return whether
 *   the window layer consumed the last event; hold(ms) keeps the left
 *   button down while time passes, so repeats come as they would.
 *   Windows hold pointers to their components: close a window (win_close)
 *   before components on the test's stack go.
 *   dispatched holds every event that reached check_pos_win with its answer.
 *
 *   redraw() runs one screen redraw (win_redraw_screen).
 *
 * gui_recorder_t: while it lives, every drawing primitive the renderer is
 * given is logged by name with its arguments in parameter order, e.g.
 *   display_fillbox_wh_clip(10,20,30,14,230,1)
 *   display_text_proportional_len_clip(4,3,0,240,-1) "Title"
 * (bools and flags as numbers). By default only calls from outside the
 * renderer are kept; pass true to keep the primitives a primitive uses.
 * The primitives still paint the memory surface.
 *
 * tool_recorder_t: while it lives, records each tool a window selects for
 * the world (karte_t::set_werkzeug): id, default parameter, player; with
 * pass_on false (the default) the selection goes no further.
 *
 * gui_world_test_t (fixture): gui_test_t with a tiny world (tests/tiny_world.h)
 * of 8 x 8 squares with its human players, attached to the window manager.
 */

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kolevent.h"
#include "kolgraph16_sink.h"
#include "tool_command_sink.h"
#include "../tiny_world.h"

// Back to the GUI's state at program start.
void reset_gui_state();

class gui_recorder_t : public display_sink_t
{
public:
	struct call_t
	{
		std::string name;
		std::vector<int> args;
		std::string text;
		bool has_text = false;
		int depth = 0;
		std::string str() const;  // name(a,b,...) and the text in quotes
	};

	explicit gui_recorder_t(bool keep_nested = false);
	~gui_recorder_t() override;
	gui_recorder_t(gui_recorder_t const&) = delete;
	gui_recorder_t& operator=(gui_recorder_t const&) = delete;

	void primitive(char const* name, int const* args, int count, char const* text, int depth) override;

	std::vector<call_t> named(std::string const& name) const;
	// Whether a call prints exactly as the line.
	bool has(std::string const& line) const;
	// One line per call.
	std::string log() const;
	void clear() { calls.clear(); }

	std::vector<call_t> calls;

private:
	display_sink_t* previous;
	bool keep_nested;
};

class tool_recorder_t : public tool_command_sink_t
{
public:
	struct command_t
	{
		uint16 id;
		std::string param;  // the default parameter, empty for none
		int player;         // -1 without a player
	};

	explicit tool_recorder_t(bool pass_on = false);
	~tool_recorder_t() override;
	tool_recorder_t(tool_recorder_t const&) = delete;
	tool_recorder_t& operator=(tool_recorder_t const&) = delete;

	bool tool_selected(werkzeug_t* tool, spieler_t* sp) override;

	std::vector<command_t> commands;

private:
	tool_command_sink_t* previous;
	bool pass_on;
};

class gui_test_t : public testing::Test
{
protected:
	static constexpr int W = 640;
	static constexpr int H = 480;
	static constexpr uint32 start_time = 100000;

	struct dispatched_t
	{
		event_t ev;
		bool consumed;
	};

	void SetUp() override;
	void TearDown() override;

	// The memory surface.
	uint16 pixel(int x, int y) const;
	// The screen pixel a palette colour gives.
	static uint16 colour_pixel(uint8 colour);

	// Input through the event layer and the window manager.
	bool press(int x, int y, uint32 button = MOUSE_LEFT);
	bool release(int x, int y, uint32 button = MOUSE_LEFT);
	bool drag_to(int x, int y);  // a move with the left button held
	bool move_to(int x, int y);
	bool click(int x, int y, uint32 button = MOUSE_LEFT);
	// Two clicks in time and the double-click event the second one brings;
	// answers whether the window layer consumed that event.
	bool double_click(int x, int y, uint32 button = MOUSE_LEFT);
	bool key(uint32 code, uint32 modifiers = 0);
	// The left button stays down while ms pass, polled every millisecond.
	void hold(uint32 ms);
	// Polls once and dispatches what comes, even nothing.
	bool pump_once();

	static void advance(uint32 ms);
	void redraw(double money = 0);
	// Makes the renderer's font one whose every glyph advances 255 pixels,
	// as a hostile font may: a text of 129 characters passes 16 bits.
	static bool load_wide_font();

	std::vector<dispatched_t> dispatched;

private:
	bool pump();
	uint32 held = 0;  // the platform's button mask
};

class gui_world_test_t : public gui_test_t
{
protected:
	void SetUp() override;
	void TearDown() override;

	std::unique_ptr<tiny_world_t> world;
};

#endif
