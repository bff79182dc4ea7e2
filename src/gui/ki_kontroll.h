#ifndef GUI_KI_KONTROLL_H
#define GUI_KI_KONTROLL_H

#include "components/button.h"
#include "components/gui_combobox.h"
#include "components/gui_label.h"
#include "gui_frame.h"

class karte_t;
class spieler_t;

/**
 * The player list: a row per player slot with the name (or the type an
 * empty slot is to get), the active player's marker, the switch of a
 * computer player, the lock and the cash, and the freeplay switch below.
 * Players change only through the world's player commands and tools.
 */
class ki_kontroll_t : public gui_frame_t, public action_listener_t
{
public:
	static constexpr int SLOTS = 15;
	static constexpr uint32 MAGIC = 8;

	explicit ki_kontroll_t(karte_t* world);
	~ki_kontroll_t() override;

	uint32 get_rdwr_id() override { return MAGIC; }
	char const* get_hilfe_datei() const override { return "players.txt"; }
	void zeichnen(koord pos, koord size) override;
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	// Brings the rows in line with the players that exist now.
	void update_data();
	// The same for the open player list, if any.
	static void update_open_window();

	// For tests.
	button_t& get_ai_button(int slot) { return ai_buttons[slot - 2]; }
	button_t& get_player_button(int slot) { return player_buttons[slot]; }
	button_t& get_active_button(int slot) { return active_buttons[slot]; }
	button_t& get_lock_button(int slot) { return lock_buttons[slot]; }
	gui_combobox_t& get_type_choice(int slot) { return type_choices[slot]; }
	button_t& get_freeplay_button() { return freeplay_button; }
	gui_label_t const& get_cash_label(int slot) const { return *cash_labels[slot]; }

private:
	static uint8 lock_colour(spieler_t const* sp);
	static void fill_type_choice(gui_combobox_t& choice, bool with_computer_players);
	static sint16 row_y(int slot);
	bool public_player_locked() const;
	bool computer_types_offered() const;
	void readd(gui_komponente_t* k);
	void update_cash(int slot, spieler_t const* sp);
	void send_computer_switch(int slot, spieler_t const* sp) const;

	static karte_t* world;

	gui_label_t* cash_labels[SLOTS];
	char cash_texts[SLOTS][32];
	button_t ai_buttons[SLOTS - 2];
	button_t player_buttons[SLOTS];
	button_t active_buttons[SLOTS];
	button_t lock_buttons[SLOTS];
	gui_combobox_t type_choices[SLOTS];
	button_t freeplay_button;
};

#endif
