#ifndef GUI_SERVER_FRAME_H
#define GUI_SERVER_FRAME_H

#include "../dataobj/gameinfo.h"
#include "../utils/cbuffer.h"
#include "components/button.h"
#include "components/gui_textinput.h"
#include "gui_frame.h"

class karte_t;

/**
 * "Game info": a server's address typed by hand, queried for its game
 * information, compared with the local game and joined. The list of
 * announced servers comes with the server-list client.
 */
class server_frame_t : public gui_frame_t, public action_listener_t
{
public:
	enum { WIDTH = 320, MAGIC = 171, ADDRESS_SIZE = 2048 };

	explicit server_frame_t(karte_t* welt);

	char const* get_hilfe_datei() const override { return "server.txt"; }
	void zeichnen(koord pos, koord size) override;
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	bool is_join_enabled() const { return join_button.is_enabled(); }
	koord get_join_button_pos() const { return join_button.get_pos(); }
	static char* get_address() { return newserver_name; }

private:
	void query();
	void refresh_game_info();
	void show_query_failure(char const* message);

	// The typed address, kept while the window is closed and reopened.
	static char newserver_name[ADDRESS_SIZE];

	karte_t* world;
	gameinfo_t info;
	cbuffer_t info_text;
	cbuffer_t date_text;
	cbuffer_t revision_text;
	bool map_shown = true;
	bool custom_entry_valid = false;
	bool revision_match = true;
	bool checksum_match = true;
	gui_textinput_t address_input;
	button_t query_button;
	button_t join_button;
};

#endif
