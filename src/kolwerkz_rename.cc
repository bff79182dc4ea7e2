// The tools the information windows send: renaming convoys, stops, lines,
// factories, markers, cities and players, a city's growth switch, and the
// server's news. Windows never
// change these themselves, so that every copy of a network game does it.

#include "kolwerkz.h"

#include <cstdio>

#include "boden/grund.h"
#include "dataobj/settings.h"
#include "dings/gebaeude.h"
#include "dings/label.h"
#include "kolconvoi.h"
#include "koldepot.h"
#include "kolline.h"
#include "kolmesg.h"
#include "gui/depot_frame.h"
#include "gui/kolwin.h"
#include "gui/schedule_list.h"
#include "kollinemgmt.h"
#include "gui/stadt_info.h"
#include "kolcity.h"
#include "kolfab.h"
#include "kolhalt.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/memory_rw.h"
#include "utils/log.h"

namespace {

char const* const who = "wkz_rename_t::init";

// The text behind the next comma; the end of the text without one.
char const* past_comma(char const* p)
{
	while (*p && *p != ',') {
		p++;
	}
	return *p ? p + 1 : p;
}

// "x,y,z,rest": the position and the rest; false without three numbers.
bool parse_position(char const* text, koord3d& pos, char const*& rest)
{
	sint16 x = 0, y = 0, z = 0;
	if (sscanf(text, "%hi,%hi,%hi", &x, &y, &z) != 3) {
		return false;
	}
	pos = koord3d(x, y, (sint8)z);
	rest = past_comma(past_comma(past_comma(text)));
	return true;
}

// "id,rest": a plain decimal number within 16 bits, then a comma. Another
// copy's command is not trusted to have one: a number that wrapped round, or
// none at all, would name some other object, mostly the first.
bool parse_id(char const* text, uint16& id, char const*& rest)
{
	uint32 value = 0;
	char const* p = text;
	for (; *p >= '0' && *p <= '9'; p++) {
		value = value * 10 + (uint32)(*p - '0');
		if (value > 0xFFFFu) {
			return false;
		}
	}
	if (p == text || *p != ',') {
		return false;
	}
	id = (uint16)value;
	rest = p + 1;
	return true;
}

bool is_public(spieler_t const* sp) { return sp && sp->get_player_nr() == 1; }

// The command may come from any company (in a network game from any
// machine): the commanding player must be the owner or the public player.
bool may_rename(spieler_t const* owner, spieler_t const* sp) { return spieler_t::permits_access(owner, sp); }

void could_not(char const* param) { program_log->warning(who, "could not perform (%s)", param); }

// The convoy selector of the depot window where the convoy stands shows its new name.
void refresh_depot_window_of(convoihandle_t cnv)
{
	karte_t* const welt = cnv->get_besitzer() ? cnv->get_besitzer()->get_welt() : nullptr;
	grund_t* const gr = welt && cnv->in_depot() ? welt->lookup(cnv->get_home_depot()) : nullptr;
	depot_t* const dep = gr ? dynamic_cast<depot_t*>(gr->get_depot()) : nullptr;
	if (depot_frame_t* const win = dep ? dep->get_window() : nullptr) {
		win->update_data();
	}
}

void rename_convoy(uint16 id, char const* name, spieler_t* sp)
{
	convoihandle_t cnv;
	cnv.set_id(id);
	if (cnv.is_bound() && may_rename(cnv->get_besitzer(), sp)) {
		cnv->set_name(name, false);
		refresh_depot_window_of(cnv);
	}
}

void rename_stop(uint16 id, char const* name, spieler_t* sp)
{
	halthandle_t const halt = haltestelle_t::get_halt_by_id(id);
	if (halt.is_bound() && may_rename(halt->get_besitzer(), sp)) {
		halt->set_name(name);
	}
}

void rename_line(uint16 id, char const* name, spieler_t* sp)
{
	linehandle_t line;
	line.set_id(id);
	if (line.is_bound() && may_rename(line->get_besitzer(), sp)) {
		line->set_name(name);
		// The owner's lines stay in name order in every copy: windows sort
		// them too, on their own copy only, and computer players pick lines
		// by their place in the list.
		line->get_besitzer()->get_line_management().sort_lines_by_name();
		if (auto* const window = dynamic_cast<schedule_list_gui_t*>(
		        win_find_magic(kollinemgmt_t::LINE_WINDOW_MAGIC + line->get_besitzer()->get_player_nr()))) {
			window->update_data(line);
		}
	}
}

void rename_player(karte_t* welt, uint16 nr, char const* name, spieler_t* sp, char const* param)
{
	spieler_t* const target = welt->get_spieler((uint8)nr);
	if (target == nullptr || target != sp) {
		could_not(param);
		return;
	}
	target->set_name(name);
}

void rename_city(karte_t* welt, uint16 index, char const* name, spieler_t* sp, char const* param)
{
	weighted_vector_tpl<stadt_t*> const& cities = welt->get_staedte();
	if (!is_public(sp) || index >= cities.get_count()) {
		could_not(param);
		return;
	}
	cities[index]->set_name(name);
}

void rename_factory(karte_t* welt, koord3d pos, char const* name, spieler_t* sp, char const* param)
{
	grund_t* const gr = is_public(sp) ? welt->lookup(pos) : nullptr;
	gebaeude_t* const gb = gr ? gr->find<gebaeude_t>() : nullptr;
	fabrik_t* const fab = gb ? gb->get_fabrik() : nullptr;
	if (!fab) {
		could_not(param);
		return;
	}
	fab->set_name(name);
}

void rename_marker(karte_t* welt, koord3d pos, char const* text, spieler_t* sp, char const* param)
{
	grund_t* const gr = welt->lookup(pos);
	if (gr == nullptr) {
		could_not(param);
		return;
	}
	label_t* const label = gr->find<label_t>();
	if (label && may_rename(label->get_besitzer(), sp)) {
		gr->set_text(text);
	}
}

} // namespace


bool wkz_rename_t::init(karte_t* welt, spieler_t* sp)
{
	char const* const param = get_default_param(sp);
	if (!param || !*param) {
		return false;
	}
	char const letter = param[0];
	char const* const rest = param + 1;
	switch (letter) {
		case 'c':
		case 'h':
		case 'l':
		case 'p':
		case 't': {
			uint16 id = 0;
			char const* name = nullptr;
			if (!parse_id(rest, id, name)) {
				program_log->error(who, "illegal request! (%s)", param);
				break;
			}
			switch (letter) {
				case 'c': rename_convoy(id, name, sp); break;
				case 'h': rename_stop(id, name, sp); break;
				case 'l': rename_line(id, name, sp); break;
				case 'p': rename_player(welt, id, name, sp, param); break;
				default: rename_city(welt, id, name, sp, param); break;
			}
			break;
		}
		case 'f':
		case 'm': {
			koord3d pos;
			char const* name = nullptr;
			if (!parse_position(rest, pos, name)) {
				program_log->error(who, "no position given for marker/factory! (%s)", param);
				break;
			}
			if (letter == 'f') {
				rename_factory(welt, pos, name, sp, param);
			}
			else {
				rename_marker(welt, pos, name, sp, param);
			}
			break;
		}
		default:
			program_log->error(who, "illegal request! (%s)", param);
			break;
	}
	return false;
}


bool wkz_add_message_t::init(karte_t* welt, spieler_t*)
{
	if (!default_param || !*default_param || !welt->get_message()) {
		return false;
	}
	if (scenario_message) {
		welt->get_message()->add_msg(default_param, message_pos, message_t::scenario,
			uint16(message_t::PLAYER_COLOUR_FLAG | welt->get_active_player_nr()), 0xFFFF);
	}
	else {
		welt->get_message()->add_msg(default_param, koord::invalid, message_t::local_flag, 240, 0xFFFF);
	}
	return false;
}


void wkz_add_message_t::set_scenario_message(koord const pos)
{
	scenario_message = true;
	message_pos = pos;
}


void wkz_add_message_t::rdwr_custom_data(uint8, memory_rw_t* const packet)
{
	uint8 kind = scenario_message ? 1 : 0;
	if (packet->is_saving() && !scenario_message) {
		return;  // the server's own news carry nothing here
	}
	packet->rdwr_byte(kind);
	sint16 x = message_pos.x, y = message_pos.y;
	packet->rdwr_short(x);
	packet->rdwr_short(y);
	if (packet->is_loading()) {
		bool const whole = kind == 1 && !packet->is_overflow();
		scenario_message = whole;
		message_pos = whole ? koord(x, y) : koord::invalid;
	}
}


bool wkz_change_city_t::init(karte_t* welt, spieler_t* sp)
{
	char const* const param = get_default_param(sp);
	unsigned long every = 0;
	// How many citizens bring a new industry: a scenario's script sets it,
	// as this command so that every copy of a network game grows alike.
	if (param && is_scripted() && is_public(sp) && sscanf(param, "i%lu", &every) == 1) {
		welt->get_settings().set_industry_increase_every((uint32)every);
		return false;
	}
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
