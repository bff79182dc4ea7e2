// The tools the information windows send: renaming stops, factories,
// markers, cities and players, and a city's growth switch. Windows never
// change these themselves, so that every copy of a network game does it.

#include "kolwerkz.h"

#include <cstdio>
#include <cstring>

#include "boden/grund.h"
#include "dings/gebaeude.h"
#include "dings/label.h"
#include "gui/kolwin.h"
#include "gui/stadt_info.h"
#include "kolcity.h"
#include "kolfab.h"
#include "kolhalt.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/log.h"

namespace {

// The text after the first comma at or after from; null without one.
char const* after_comma(char const* text, char const* from)
{
	char const* const comma = strchr(from, ',');
	return comma && comma >= text ? comma + 1 : nullptr;
}

// "x,y,z,rest": the position and the rest; false without three numbers.
bool parse_position(char const* text, koord3d& pos, char const*& rest)
{
	int x = 0, y = 0, z = 0, used = 0;
	if (sscanf(text, "%d,%d,%d,%n", &x, &y, &z, &used) < 3 || used == 0) {
		return false;
	}
	pos = koord3d((sint16)x, (sint16)y, (sint8)z);
	rest = text + used;
	return true;
}

bool is_public(spieler_t const* sp) { return sp && sp->get_player_nr() == 1; }

void rename_stop(char const* param, spieler_t* sp)
{
	unsigned id = 0;
	char const* const name = after_comma(param, param + 1);
	if (sscanf(param + 1, "%u", &id) != 1 || !name || id > 0xFFFF) {
		return;
	}
	halthandle_t const halt = haltestelle_t::get_halt_by_id((uint16)id);
	if (halt.is_bound() && spieler_t::permits_access(halt->get_besitzer(), sp)) {
		halt->set_name(name);
	}
}

void rename_factory(karte_t* welt, char const* param, spieler_t* sp)
{
	koord3d pos;
	char const* name = nullptr;
	if (!parse_position(param + 1, pos, name)) {
		program_log->warning("wkz_rename_t::init()", "no position given for marker/factory! (%s)", param);
		return;
	}
	grund_t* const gr = is_public(sp) ? welt->lookup(pos) : nullptr;
	gebaeude_t* const gb = gr ? gr->find<gebaeude_t>() : nullptr;
	fabrik_t* const fab = gb ? gb->get_fabrik() : nullptr;
	if (!fab) {
		program_log->warning("wkz_rename_t::init()", "could not perform (%s)", param);
		return;
	}
	fab->set_name(name);
}

void rename_marker(karte_t* welt, char const* param, spieler_t* sp)
{
	koord3d pos;
	char const* text = nullptr;
	if (!parse_position(param + 1, pos, text)) {
		program_log->warning("wkz_rename_t::init()", "no position given for marker/factory! (%s)", param);
		return;
	}
	grund_t* const gr = welt->lookup(pos);
	label_t* const label = gr ? gr->find<label_t>() : nullptr;
	if (label && spieler_t::permits_access(label->get_besitzer(), sp)) {
		gr->set_text(text);
	}
}

void rename_city(karte_t* welt, char const* param, spieler_t* sp)
{
	unsigned index = 0;
	char const* const name = after_comma(param, param + 1);
	weighted_vector_tpl<stadt_t*> const& cities = welt->get_staedte();
	if (!is_public(sp) || sscanf(param + 1, "%u", &index) != 1 || !name || index >= cities.get_count()) {
		program_log->warning("wkz_rename_t::init()", "could not perform (%s)", param);
		return;
	}
	cities[index]->set_name(name);
}

void rename_player(karte_t* welt, char const* param, spieler_t* sp)
{
	unsigned nr = 0;
	char const* const name = after_comma(param, param + 1);
	if (sscanf(param + 1, "%u", &nr) != 1 || !name || nr >= karte_t::MAX_PLAYER_COUNT || !sp) {
		return;
	}
	if (welt->get_spieler((uint8)nr) == sp) {
		sp->set_name(name);
	}
}

} // namespace


bool wkz_rename_t::init(karte_t* welt, spieler_t* sp)
{
	char const* const param = get_default_param(sp);
	if (!param || !*param) {
		return false;
	}
	switch (param[0]) {
		case 'h': rename_stop(param, sp); break;
		case 'f': rename_factory(welt, param, sp); break;
		case 'm': rename_marker(welt, param, sp); break;
		case 't': rename_city(welt, param, sp); break;
		case 'p': rename_player(welt, param, sp); break;
		default:
			if (param[0] < 'c' || param[0] > 't') {
				program_log->warning("wkz_rename_t::init()", "illegal request! (%s)", param);
			}
			break;
	}
	return false;
}


bool wkz_change_city_t::init(karte_t* welt, spieler_t* sp)
{
	char const* const param = get_default_param(sp);
	short x = 0, y = 0, allow = 0;
	if (!is_public(sp) || !param || sscanf(param, "g%hi,%hi,%hi", &x, &y, &allow) != 3) {
		return false;
	}
	grund_t* const gr = welt->lookup_kartenboden(koord(x, y));
	gebaeude_t* const gb = gr ? gr->find<gebaeude_t>() : nullptr;
	stadt_t* const city = gb ? gb->get_stadt() : nullptr;
	if (!city) {
		return false;
	}
	city->set_citygrowth_yesno(allow != 0);
	if (stadt_info_t* const win = dynamic_cast<stadt_info_t*>(win_find_magic(win_magic_of(city)))) {
		win->update_data();
	}
	return false;
}
