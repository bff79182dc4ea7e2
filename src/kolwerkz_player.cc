#include "kolwerkz.h"

#include <cstdio>

#include "dataobj/settings.h"
#include "dataobj/umgebung.h"
#include "gui/ai_option.h"
#include "gui/ki_kontroll.h"
#include "kolworld.h"
#include "player/ai.h"
#include "player/spieler.h"
#include "utils/log.h"

// The player command comes from the player list and the colour window,
// and in a network game from every other copy: each part is checked here.

namespace {

char const* trimmed(char const* p)
{
	while (*p > 0 && (unsigned char)*p <= 32) {
		p++;
	}
	return p;
}

void switch_computer_player(karte_t* welt, spieler_t* sp, spieler_t* target, int value)
{
	if (target == nullptr || target->get_ai_id() == 1) {
		return;
	}
	bool const commander_public = sp != nullptr && sp->get_player_nr() == 1;
	if (!commander_public && umgebung_t::network_game) {
		return;
	}
	target->set_active(value != 0);
	welt->get_settings().set_player_active(target->get_player_nr(), target->is_active());
}

// Only a computer player, only where its commander may command it, only
// values it can hold.
ai_t* commanded_computer_player(spieler_t* sp, spieler_t* target)
{
	if (target == nullptr || target->get_ai_id() == 1) {
		return nullptr;
	}
	bool const commander_public = sp != nullptr && sp->get_player_nr() == 1;
	if (!commander_public && umgebung_t::network_game) {
		return nullptr;
	}
	return dynamic_cast<ai_t*>(target);
}

void set_construction_speed(spieler_t* sp, spieler_t* target, int speed)
{
	ai_t* const ai = commanded_computer_player(sp, target);
	if (ai && speed >= 25 && speed <= 1000000) {
		ai->set_construction_speed(speed);
	}
}

void set_transport_kind(spieler_t* sp, spieler_t* target, char const* p)
{
	char letter = 0;
	int nr = 0, kind = -1, on = 0;
	if (sscanf(p, "%c,%i,%i,%i", &letter, &nr, &kind, &on) != 4 || kind < 0 || kind >= ai_option_t::KIND_COUNT) {
		return;
	}
	if (ai_t* const ai = commanded_computer_player(sp, target)) {
		ai_option_t::set_kind(ai, kind, on != 0);
	}
}

// Money a scenario's script books for a company: it travels as this
// command so that every copy of a network game books it at one step. Only
// the server's own scripts send it (the server clears the flag of a
// client's command).
void book_for_script(werkzeug_t const& tool, spieler_t* target, char const* p)
{
	char letter = 0;
	int nr = 0;
	long long amount = 0;
	if (!tool.is_scripted() || target == nullptr || sscanf(p, "%c,%i,%lld", &letter, &nr, &amount) != 3) {
		return;
	}
	target->book((sint64)amount, spieler_t::COST_INCOME);
}

}  // namespace


bool wkz_change_player_t::init(karte_t* const welt, spieler_t* const sp)
{
	char const* const who = "wkz_change_player_t::init()";
	if (default_param == nullptr) {
		program_log->warning(who, "nothing to do!");
		return false;
	}
	char const* const p = trimmed(default_param);
	char letter = 0;
	int nr = 0, value = 0;
	sscanf(p, "%c,%i,%i", &letter, &nr, &value);
	spieler_t* const target = welt->get_spieler((uint8)nr);
	switch (letter) {
		case 'a':
			switch_computer_player(welt, sp, target, value);
			break;
		case 'c':
			// Only a player's own colours: the command names the player, the world the sender.
			if (target != nullptr && target == sp) {
				int col1 = 0, col2 = 0;
				if (sscanf(p, "%c,%i,%i,%i", &letter, &nr, &col1, &col2) == 4) {
					target->set_player_color((uint8)col1, (uint8)col2);
				}
			}
			break;
		case 's':
			set_construction_speed(sp, target, value);
			break;
		case 't':
			set_transport_kind(sp, target, p);
			break;
		case '$':
			book_for_script(*this, target, p);
			break;
		case 'f':
		case 'n':
			program_log->error(who, "deprecated command called");
			break;
		default:
			break;
	}
	ki_kontroll_t::update_open_window();
	return false;
}
