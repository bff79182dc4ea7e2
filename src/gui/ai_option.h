#ifndef GUI_AI_OPTION_H
#define GUI_AI_OPTION_H

#include "components/button.h"
#include "components/gui_label.h"
#include "components/gui_numberinput.h"
#include "gui_frame.h"

class ai_t;
class spieler_t;

/**
 * How fast one computer player builds and which kinds of transport it may
 * use. Kinds the player cannot change are shown disabled (fixed on) or
 * left out (fixed off). Changes go to every copy of the game as a player
 * command, which checks them.
 */
class ai_option_t : public gui_frame_t, public action_listener_t
{
public:
	static constexpr sint32 MAGIC_BASE = 124;  // plus the player's number

	// sp must be a computer player.
	explicit ai_option_t(spieler_t* sp);

	char const* get_hilfe_datei() const override { return "players.txt"; }
	void zeichnen(koord pos, koord size) override;
	bool action_triggered(gui_action_creator_t* komp, value_t value) override;

	enum { ROAD, RAIL, WATER, AIR, KIND_COUNT };
	button_t& get_check(int kind) { return checks[kind]; }
	bool is_shown(int kind) const { return shown[kind]; }
	gui_numberinput_t& get_speed_input() { return speed_input; }

	// Whether the player has that kind of transport; false for an unknown kind.
	static bool has_kind(ai_t const* ai, int kind);
	// The player's setter of that kind; nothing for an unknown kind.
	static void set_kind(ai_t* ai, int kind, bool on);

private:
	// The player command for this player, sent by the player at this screen.
	void send(char const* param) const;

	button_t checks[KIND_COUNT];
	bool shown[KIND_COUNT];
	gui_label_t speed_label;
	gui_numberinput_t speed_input;
	ai_t* ai;
};

#endif
