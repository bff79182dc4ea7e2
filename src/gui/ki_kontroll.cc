/*
 * Keeps one row of controls for each player slot in step with the players the world holds. The
 * constructor prepares the controls of all rows but adds to the window just those that fit the
 * slot's state, and update_data swaps them when a slot gains or loses its player. Which of the
 * name button and the type list is visible records the state last shown. Drawing refreshes pressed
 * marks, lock colours and cash, while action_triggered finds the row by comparing the sender's
 * address and passes the request to the world, a tool or a new window. The world pointer is
 * static, shared by all instances and set first in the constructor.
 */
#include "ki_kontroll.h"

#include <cstdio>
#include <cstring>

#include "../dataobj/scenario.h"
#include "../dataobj/settings.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../kolgraph16_text.h"
#include "../kolmenu.h"
#include "../kolwerkz.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/kolstring.h"
#include "kolwin.h"
#include "money_frame.h"
#include "password_frame.h"

karte_t* ki_kontroll_t::world = nullptr;

namespace {

char const* const type_names[4] = { "slot empty", "Manual (Human)", "Goods AI", "Passenger AI" };

}  // namespace


ki_kontroll_t::ki_kontroll_t(karte_t* const welt) :
	gui_frame_t(translator::translate("Spielerliste"))
{
	world = welt;
	settings_t const& settings = world->get_settings();
	// Whether the scenario lets players be switched.
	scenario_t const* const scenario = world->get_scenario();
	// No scenario, or one without a script, forbids nothing; a scripted one has to allow the
	// switch tool.
	bool const may_switch = !scenario || !scenario->is_scripted()
	                        || scenario->is_tool_allowed(nullptr, wkz_switch_player_t::tool_id, -1);
	// A locked public player blocks switching only while the setting for player changes is off as
	// well.
	bool const may_change = (settings.get_allow_player_change() || !public_player_locked()) && may_switch;
	for (int i = 0; i < SLOTS; i++) {
		spieler_t* const sp = world->get_spieler((uint8)i);
		sint16 const y = row_y(i);
		button_t& active = active_buttons[i];
		active.init(button_t::BT_ARROW_RIGHT | button_t::BT_STATE, " ", koord(20, y + 6), koord(10, GUI_BUTTON_HEIGHT));
		active.add_listener(this);
		if (sp && may_change) {
			add_komponente(&active);
		}
		// Slots 0 and 1 have no computer switch, so this array is shifted by two: slot 2 uses
		// entry 0 and slot 14 entry 12.
		if (i >= 2) {
			button_t& ai = ai_buttons[i - 2];
			ai.init(button_t::BT_CHECKBOX | button_t::BT_STATE, nullptr, koord(4, y + 6));
			ai.add_listener(this);
			if (sp && sp->get_ai_id() != 1 && may_switch) {
				add_komponente(&ai);
			}
		}
		button_t& name = player_buttons[i];
		name.init(button_t::BT_BOX, nullptr, koord(34, y + 4), koord(120, GUI_BUTTON_HEIGHT));
		name.background_colour = (uint16)(sp ? sp->get_player_color1() + 4 : 8 * i + 4);
		name.add_listener(this);
		gui_combobox_t& choice = type_choices[i];
		choice.set_pos(koord(34, y + 4));
		choice.set_groesse(koord(120, GUI_BUTTON_HEIGHT));
		choice.set_focusable(false);
		fill_type_choice(choice, computer_types_offered());
		choice.set_selection(settings.get_player_type((uint8)i));
		choice.add_listener(this);
		// Name button and type list lie on the same spot, so exactly one may be visible.
		// update_data reads this visibility to notice a change.
		if (sp) {
			name.set_text(sp->get_name());
			name.set_no_translate(true);
			add_komponente(&name);
			choice.set_visible(false);
		}
		else {
			if (may_switch) {
				add_komponente(&choice);
			}
			name.set_visible(false);
		}
		button_t& lock = lock_buttons[i];
		lock.init(button_t::BT_BOX, nullptr, koord(161, y + 5), koord(GUI_BUTTON_HEIGHT - 2, GUI_BUTTON_HEIGHT - 2));
		lock.background_colour = lock_colour(sp);
		lock.add_listener(this);
		if (may_switch) {
			add_komponente(&lock);
		}
		cash_texts[i][0] = 0;
		// The label is given the row's buffer, so the buffer is emptied first and has to live as
		// long as the label. The window owns the label and frees it in the destructor.
		cash_labels[i] = new gui_label_t(cash_texts[i], 240, ALIGN_MONEY);
		cash_labels[i]->set_pos(koord(261, y + 8));
		add_komponente(cash_labels[i]);
	}
	freeplay_button.init(button_t::BT_CHECKBOX | button_t::BT_STATE, "freeplay mode", koord(4, 30 * font_line_height + 2));
	freeplay_button.add_listener(this);
	add_komponente(&freeplay_button);
	if (public_player_locked() || !settings.get_allow_player_change() || !may_switch) {
		freeplay_button.disable();
	}
	set_fenstergroesse(koord(295, 30 * font_line_height + 34));
	// So far only existing players got a computer switch; this call adds one to empty slots whose
	// chosen type is 1 to 3.
	update_data();
}


// Each label leaves the window before it is freed, so the component list holds no dangling
// pointer.
ki_kontroll_t::~ki_kontroll_t()
{
	for (int i = 0; i < SLOTS; i++) {
		remove_komponente(cash_labels[i]);
		delete cash_labels[i];
	}
}


// A row is two text lines high: with a line height of 11, slot 3 starts at 66. The 15 rows take 30
// lines, which is where the freeplay switch is placed.
sint16 ki_kontroll_t::row_y(int const slot)
{
	return (sint16)(2 * font_line_height * slot);
}


// Three states: 140 for an empty slot or an unlocked player, 131 for a locked one, 171 while its
// unlocking is pending.
uint8 ki_kontroll_t::lock_colour(spieler_t const* const sp)
{
	if (sp == nullptr || !sp->is_locked()) {
		return 140;
	}
	return sp->is_unlock_pending() ? 171 : 131;
}


// An entry's position is the type number stored in the settings, so the order of type_names must
// not change. The short list ends after type 1.
void ki_kontroll_t::fill_type_choice(gui_combobox_t& choice, bool const with_computer_players)
{
	choice.clear_elements();
	int const count = with_computer_players ? 4 : 2;
	for (int t = 0; t < count; t++) {
		choice.append_element(new gui_scrolled_list_t::const_text_scrollitem_t(translator::translate(type_names[t]), 240));
	}
}


// Without a player in slot 1 this counts as unlocked.
bool ki_kontroll_t::public_player_locked() const
{
	spieler_t const* const public_player = world->get_spieler(1);
	return public_player && public_player->is_locked();
}


// Computer players are not offered to a network game whose public player is locked.
bool ki_kontroll_t::computer_types_offered() const
{
	return !(public_player_locked() && umgebung_t::network_game);
}


// Removing first keeps a component that is already in the window from being entered twice.
void ki_kontroll_t::readd(gui_komponente_t* const k)
{
	remove_komponente(k);
	add_komponente(k);
}


void ki_kontroll_t::update_data()
{
	settings_t const& settings = world->get_settings();
	for (int i = 0; i < SLOTS; i++) {
		spieler_t* const sp = world->get_spieler((uint8)i);
		button_t* const ai = i >= 2 ? &ai_buttons[i - 2] : nullptr;
		gui_combobox_t& choice = type_choices[i];
		if (sp) {
			// A visible type list beside an existing player means the row still shows the empty
			// slot.
			if (choice.is_visible()) {
				// The slot has got a player since the last refresh.
				choice.set_visible(false);
				player_buttons[i].set_visible(true);
				readd(&player_buttons[i]);
				if (settings.get_allow_player_change() || !public_player_locked()) {
					readd(&active_buttons[i]);
				}
			}
			// Also a player that took the slot of one gone since the last
			// refresh, as the first player does at once.
			player_buttons[i].set_text(sp->get_name());
			player_buttons[i].set_no_translate(true);
			player_buttons[i].background_colour = (uint16)(sp->get_player_color1() + 4);
			lock_buttons[i].background_colour = lock_colour(sp);
			if (ai) {
				// Taken out on every refresh and put back only if wanted, so repeated calls add no
				// duplicate and a changed AI id takes effect.
				remove_komponente(ai);
				if (sp->get_ai_id() != 1) {
					add_komponente(ai);
				}
			}
			continue;
		}
		if (player_buttons[i].is_visible()) {
			// The slot has lost its player.
			player_buttons[i].set_visible(false);
			remove_komponente(&player_buttons[i]);
			remove_komponente(&active_buttons[i]);
			choice.set_visible(true);
		}
		if (ai) {
			remove_komponente(ai);
			// In an empty slot this button creates the chosen player, so it needs a real type; 0
			// stands for an empty slot.
			if (choice.get_selection() >= 1 && choice.get_selection() <= 3) {
				add_komponente(ai);
			}
		}
		if (umgebung_t::network_game) {
			// The entry count tells which list is in place: 4 is cut to 2 once the public player
			// is locked, and 2 grows back to 4 when it is unlocked.
			if (public_player_locked() && choice.count_elements() == 4) {
				fill_type_choice(choice, false);
			}
			else if (!public_player_locked() && choice.count_elements() == 2) {
				choice.append_element(new gui_scrolled_list_t::const_text_scrollitem_t(translator::translate(type_names[2]), 240));
				choice.append_element(new gui_scrolled_list_t::const_text_scrollitem_t(translator::translate(type_names[3]), 240));
			}
		}
	}
}


void ki_kontroll_t::update_open_window()
{
	// The cast yields null when no such window is found, and then nothing is done.
	if (ki_kontroll_t* const open = dynamic_cast<ki_kontroll_t*>(win_find_magic(MAGIC))) {
		open->update_data();
	}
}


void ki_kontroll_t::update_cash(int const i, spieler_t const* const sp)
{
	gui_label_t* const label = cash_labels[i];
	sint16 const y = row_y(i);
	if (sp == nullptr) {
		cash_texts[i][0] = 0;
		label->set_text_pointer(cash_texts[i]);
		return;
	}
	settings_t const& settings = world->get_settings();
	// Slot 1 and freeplay games are exempt from the bankruptcy text, whatever their net wealth.
	if (i != 1 && !settings.is_freeplay() && sp->get_finance_history_year(0, spieler_t::COST_NETWEALTH) < 0) {
		snprintf(cash_texts[i], sizeof(cash_texts[i]), "%s", translator::translate("Company bankrupt"));
		label->set_color(131);
		label->set_align(ALIGN_RIGHT);
		label->set_pos(koord(get_fenstergroesse().x - 4, y + 8));
	}
	else {
		double const cash = sp->get_konto_als_double();
		money_to_string(cash_texts[i], cash, true);
		// Both branches set colour, alignment and position, because the same label may have shown
		// the other kind of text at the last draw.
		label->set_color(cash < 0 ? 131 : 240);
		label->set_align(ALIGN_MONEY);
		label->set_pos(koord(261, y + 8));
	}
	label->set_text_pointer(cash_texts[i]);
}


void ki_kontroll_t::zeichnen(koord const pos, koord const size)
{
	settings_t const& settings = world->get_settings();
	freeplay_button.pressed = settings.is_freeplay();
	if (public_player_locked() || !settings.get_allow_player_change()) {
		freeplay_button.disable();
	}
	else {
		freeplay_button.enable();
	}
	for (int i = 0; i < SLOTS; i++) {
		spieler_t const* const sp = world->get_spieler((uint8)i);
		active_buttons[i].pressed = false;
		if (i >= 2) {
			ai_buttons[i - 2].pressed = sp && sp->is_active();
		}
		lock_buttons[i].background_colour = lock_colour(sp);
		update_cash(i, sp);
	}
	// All marks were cleared in the loop, so one row ends up marked; the modulo keeps the index
	// inside the array. The base class draws last, after every state is current.
	active_buttons[world->get_active_player_nr() % SLOTS].pressed = true;
	gui_frame_t::zeichnen(pos, size);
}


void ki_kontroll_t::send_computer_switch(int const slot, spieler_t const* const sp) const
{
	char param[32];
	// For slot 4 this gives "a,4,1" to start an idle player and "a,4,0" to stop an active one. The
	// caller must pass an existing player.
	snprintf(param, sizeof(param), "a,%i,%i", slot, sp->is_active() ? 0 : 1);
	run_tool_once(world, wkz_change_player_t::tool_id, param, world->get_active_player());
}


bool ki_kontroll_t::action_triggered(gui_action_creator_t* const sender, value_t const value)
{
	if (sender == &freeplay_button) {
		world->request_player_change(karte_t::CHANGE_TOGGLE_FREEPLAY, 255, 0, false);
		return true;
	}
	for (int i = 0; i < SLOTS; i++) {
		spieler_t* const sp = world->get_spieler((uint8)i);
		if (i >= 2 && sender == &ai_buttons[i - 2]) {
			if (sp) {
				send_computer_switch(i, sp);
			}
			else {
				int const type = type_choices[i].get_selection();
				// No selection is negative and is sent as type 0.
				world->request_player_change(karte_t::CHANGE_CREATE, (uint8)i, (uint16)(type < 0 ? 0 : type), false);
			}
			return true;
		}
		if (sender == &player_buttons[i]) {
			player_buttons[i].pressed = false;
			if (sp) {
				money_frame_t* const frame = new money_frame_t(sp);
				// A negative result means the window was not opened, so the frame still belongs to
				// this code and is deleted here.
				if (win_open(frame, WIN_PLAIN, money_frame_t::FIRST_MAGIC + i) < 0) {
					delete frame;
				}
			}
			return true;
		}
		if (sender == &active_buttons[i]) {
			world->change_active_player((uint8)i, false);
			return true;
		}
		if (sender == &lock_buttons[i]) {
			// While an unlock is pending, no further password window is opened.
			if (sp && !sp->is_unlock_pending()) {
				password_frame_t* const frame = new password_frame_t(sp);
				if (win_open_at(-1, -1, frame, WIN_PLAIN, 140 + i) < 0) {
					delete frame;
				}
				lock_buttons[i].pressed = false;
			}
			return true;
		}
		if (sender == &type_choices[i]) {
			// Choosing type 2 for slot 5 stores 2 and shows the switch in entry 3; the player is
			// created only when that switch is pressed. Entry 0 or a value out of range resets the
			// list to 0 and leaves the switch out.
			if (i >= 2) {
				remove_komponente(&ai_buttons[i - 2]);
			}
			int const entry = value.number;
			if (entry >= 1 && entry <= 3) {
				if (i >= 2) {
					add_komponente(&ai_buttons[i - 2]);
				}
				world->get_settings().set_player_type((uint8)i, (uint8)entry);
			}
			else {
				type_choices[i].set_selection(0);
				world->get_settings().set_player_type((uint8)i, 0);
			}
			return true;
		}
	}
	return true;
}
