#ifndef GUI_SERVER_FRAME_H
#define GUI_SERVER_FRAME_H

#include "../dataobj/gameinfo.h"
#include "../utils/cbuffer.h"
#include "components/button.h"
#include "components/gui_label.h"
#include "components/gui_scrolled_list.h"
#include "components/gui_textinput.h"
#include "gui_frame.h"

class karte_t;

/**
 * "Game info". Outside a network game: the announced servers that suit
 * this copy, or an address typed by hand, queried for their game
 * information, compared with the local game, joined. Inside one: the
 * running game's information and the nickname.
 */
class server_frame_t : public gui_frame_t, public action_listener_t
{
public:
	enum { WIDTH = 320, NETWORK_WIDTH = 280, MAGIC = 171, MISMATCH_MAGIC = 172, ADDRESS_SIZE = 2048, NICK_SIZE = 256 };

	// A server of the list: its name and address shown, its address kept.
	class server_scrollitem_t : public gui_scrolled_list_t::scrollitem_t
	{
	public:
		server_scrollitem_t(cbuffer_t const& name, cbuffer_t const& dns, bool online, uint8 colour);
		char const* get_text() const override { return text.get_str(); }
		void set_text(char const* s) override;
		char const* get_dns() const { return dns.get_str(); }
		bool online() const { return is_online; }

	private:
		cbuffer_t text;
		cbuffer_t dns;
		bool is_online;
	};

	explicit server_frame_t(karte_t* welt);

	char const* get_hilfe_datei() const override { return "server.txt"; }
	bool infowin_event(event_t const* ev) override { return gui_frame_t::infowin_event(ev); }
	void zeichnen(koord pos, koord size) override;
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	// Downloads the list and appends its servers; false when the download failed.
	bool update_serverlist();

	bool is_join_enabled() const { return join_button.is_enabled(); }
	bool is_find_mismatch_enabled() const { return find_mismatch_button.is_enabled(); }
	koord get_join_button_pos() const { return join_button.get_pos(); }
	static char* get_address() { return newserver_name; }
	gui_scrolled_list_t& get_server_list() { return server_list; }
	button_t& get_show_mismatched_check() { return show_mismatched_check; }
	button_t& get_show_offline_check() { return show_offline_check; }
	button_t& get_join_button() { return join_button; }
	button_t& get_find_mismatch_button() { return find_mismatch_button; }
	button_t& get_query_button() { return query_button; }
	gui_textinput_t& get_nick_input() { return nick_input; }
	gui_label_t const& get_pak_label() const { return pak_label; }
	gui_label_t const& get_revision_label() const { return revision_label; }
	gui_label_t const& get_date_label() const { return date_label; }
	char const* get_info_text() const { return info_text.get_str(); }
	static char* get_nick_buffer() { return nick_buffer; }

	// A server address as the list gives it: a host, optionally a colon and
	// a port of 1 to 65535; the default game port is cut off.
	static bool clean_address(cbuffer_t& dns);

private:
	void refresh_game_info();
	void show_query_failure(char const* message);
	void query_typed_address();
	void choose_entry(int index);
	// The selected entry's address, else the answering typed one, else null.
	char const* target_address() const;
	void clear_list() { server_list.clear_elements(); }

	// Kept while the window is closed and reopened.
	static char newserver_name[ADDRESS_SIZE];
	static char nick_buffer[NICK_SIZE];

	karte_t* world;
	gameinfo_t info;
	cbuffer_t info_text;
	cbuffer_t date_text;
	cbuffer_t revision_text;
	bool map_shown = true;
	bool custom_entry_valid = false;
	gui_textinput_t address_input;
	gui_textinput_t nick_input;
	gui_scrolled_list_t server_list{ 1 };
	button_t query_button;
	button_t join_button;
	button_t find_mismatch_button;
	button_t show_mismatched_check;
	button_t show_offline_check;
	gui_label_t select_label;
	gui_label_t manual_label;
	gui_label_t revision_label;
	gui_label_t pak_label;
	gui_label_t date_label;
	gui_label_t nick_label;
};

#endif
