#include "server_frame.h"

#include <cstdio>
#include <cstring>

#include "../dataobj/network.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../kolevent.h"
#include "../kolgraph16.h"
#include "../kolworld.h"
#include "../utils/log.h"
#include "kolwin.h"

char server_frame_t::newserver_name[server_frame_t::ADDRESS_SIZE];

namespace {

constexpr sint16 margin = 10;
constexpr sint16 address_width = (sint16)((int)server_frame_t::WIDTH - 2 * margin - GUI_BUTTON_WIDTH - 4);

sint16 line_height()
{
	return (sint16)(font_line_height > 0 ? font_line_height : 10);
}

// Rows of the window, from its client area's top.
sint16 address_row() { return (sint16)(margin + line_height() + 4); }
sint16 info_row() { return (sint16)(address_row() + GUI_BUTTON_HEIGHT + 2 * 4); }
sint16 join_row() { return (sint16)(info_row() + 11 * line_height() + 2 * 4); }

} // namespace


server_frame_t::server_frame_t(karte_t* welt) : gui_frame_t("Game info"), world(welt), info(welt)
{
	address_input.set_pos(koord(margin, address_row()));
	address_input.set_groesse(koord(address_width, GUI_BUTTON_HEIGHT));
	address_input.set_text(newserver_name, sizeof(newserver_name));
	address_input.add_listener(this);
	add_komponente(&address_input);
	set_focus(&address_input);
	query_button.init(button_t::BT_ROUNDBOX, "Query server", koord((sint16)((int)WIDTH - GUI_BUTTON_WIDTH - margin), address_row()),
		koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	query_button.add_listener(this);
	add_komponente(&query_button);
	join_button.init(button_t::BT_ROUNDBOX, "join game", koord((sint16)((int)WIDTH - margin - 112), join_row()), koord(112, GUI_BUTTON_HEIGHT));
	join_button.add_listener(this);
	add_komponente(&join_button);
	refresh_game_info();
	join_button.disable();
	set_fenstergroesse(koord((sint16)WIDTH, (sint16)(join_row() + GUI_BUTTON_HEIGHT + margin + GUI_TITLEBAR_HEIGHT)));
}


void server_frame_t::query()
{
	if (!newserver_name[0]) {
		return;
	}
	join_button.disable();
	program_log->warning("action_triggered()", "newserver_name: %s", newserver_name);
	char const* const err = network_gameinfo(newserver_name, &info);
	custom_entry_valid = err == nullptr;
	if (err) {
		show_query_failure(err);
		return;
	}
	refresh_game_info();
}


bool server_frame_t::action_triggered(gui_action_creator_t* sender, value_t)
{
	if (sender == &query_button || sender == &address_input) {
		query();
	}
	else if (sender == &join_button) {
		if (!custom_entry_valid) {
			program_log->error("server_frame_t::action_triggered()", "join pressed without valid selection or custom server entry");
			join_button.disable();
			return true;
		}
		char address[ADDRESS_SIZE + 8];
		snprintf(address, sizeof(address), "net:%s", newserver_name);
		karte_t* const welt = world;
		// Loading replaces the world; this window goes after the event.
		win_close(this);
		welt->laden(address);
	}
	return true;
}


void server_frame_t::refresh_game_info()
{
	map_shown = true;
	gameinfo_t const local(world);
	revision_match = local.get_game_engine_revision() == 0 || info.get_game_engine_revision() == 0
	                 || local.get_game_engine_revision() == info.get_game_engine_revision();
	checksum_match = info.get_pakset_checksum() == local.get_pakset_checksum();
	if ((custom_entry_valid) && checksum_match && revision_match) {
		join_button.enable();
	}
	else {
		join_button.disable();
	}
	info_text.clear();
	info_text.printf("%ux%u\n", (unsigned)info.get_groesse_x(), (unsigned)info.get_groesse_y());
	if (info.get_clients() != 255) {
		unsigned players = 0, locked = 0;
		for (uint8 i = 0; i < gameinfo_t::PLAYER_SLOTS; i++) {
			players += (info.get_player_type(i) & 0x7F) ? 1 : 0;
			locked += (info.get_player_type(i) & 0x80) ? 1 : 0;
		}
		info_text.printf(translator::translate("%u Player (%u locked)\n"), players, locked);
		info_text.printf(translator::translate("%u Client(s)\n"), (unsigned)info.get_clients());
	}
	info_text.printf("%s %u\n", translator::translate("Towns"), (unsigned)info.get_anzahl_staedte());
	info_text.printf("%s %u\n", translator::translate("citicens"), (unsigned)info.get_einwohnerzahl());
	info_text.printf("%s %u\n", translator::translate("Factories"), (unsigned)info.get_industries());
	info_text.printf("%s %u\n", translator::translate("Convoys"), (unsigned)info.get_convoi_count());
	info_text.printf("%s %u\n", translator::translate("Stops"), (unsigned)info.get_halt_count());
	revision_text.clear();
	revision_text.printf("%s %u", translator::translate("Revision:"), (unsigned)info.get_game_engine_revision());
	date_text.clear();
	date_text.printf("%s %d", translator::get_month_name(info.get_current_month()), (int)info.get_current_year());
	set_dirty();
}


void server_frame_t::show_query_failure(char const* message)
{
	info_text.clear();
	map_shown = false;
	date_text.clear();
	date_text.append(translator::translate(message));
	revision_text.clear();
	join_button.disable();
	set_dirty();
}


void server_frame_t::zeichnen(koord pos, koord size)
{
	gui_frame_t::zeichnen(pos, size);
	sint16 const x = (sint16)(pos.x + margin);
	sint16 const top = (sint16)(pos.y + GUI_TITLEBAR_HEIGHT);
	int const flags = DT_DIRTY | DT_CLIP;
	display_text_proportional_len_clip(x, top + margin, translator::translate("Or enter a server manually:"),
		DT_ALIGN_LEFT | flags, 240, -1);

	sint16 y = (sint16)(top + info_row());
	display_text_proportional_len_clip(x, y, revision_text.get_str(), DT_ALIGN_LEFT | flags, revision_match ? 240 : 131, -1);
	y = (sint16)(y + line_height());
	if (map_shown) {
		display_text_proportional_len_clip(x, y, info.get_pak_name(), DT_ALIGN_LEFT | flags, checksum_match ? 240 : 131, -1);
	}
	y = (sint16)(y + line_height() + 2 * 4);
	display_text_proportional_len_clip(pos.x + size.x - margin, y, date_text.get_str(), DT_ALIGN_RIGHT | flags, 240, -1);
	if (map_shown) {
		for (uint32 my = 0; my < gameinfo_t::MAP_SIZE; my++) {
			for (uint32 mx = 0; mx < gameinfo_t::MAP_SIZE; mx++) {
				display_fillbox_wh(x + 1 + (int)mx, y + 1 + (int)my, 1, 1, info.get_map().at(mx, my), true);
			}
		}
	}
	char const* text = info_text.get_str();
	sint16 ty = y;
	while (text && *text) {
		char const* const end = strchr(text, '\n');
		long const len = end ? (long)(end - text) : -1;
		display_text_proportional_len_clip(x + gameinfo_t::MAP_SIZE + 4 + 3, ty, text, DT_ALIGN_LEFT | flags, 240, len);
		ty = (sint16)(ty + line_height());
		text = end ? end + 1 : nullptr;
	}
}
