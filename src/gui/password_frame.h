#ifndef GUI_PASSWORD_FRAME_H
#define GUI_PASSWORD_FRAME_H

#include "components/gui_hidden_textinput.h"
#include "components/gui_label.h"
#include "components/gui_textinput.h"
#include "gui_frame.h"

class pwd_hash_t;
class spieler_t;

/**
 * The password of one player, to unlock it or to set it, and the player's
 * name where it may be changed. Only the SHA-1 digest of the typed text
 * leaves the window; the text itself is wiped once it is hashed.
 */
class password_frame_t : public gui_frame_t, public action_listener_t
{
public:
	explicit password_frame_t(spieler_t* player);
	~password_frame_t() override;

	char const* get_hilfe_datei() const override { return "password.txt"; }
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	// The digest of a text; the empty text gives the all-zero hash.
	static pwd_hash_t hash_of(char const* text);

	bool is_name_editable() const { return name_editable; }
	gui_textinput_t& get_name_input() { return name_input; }
	gui_hidden_textinput_t& get_password_input() { return password_input; }
	char const* get_password_text() const { return password_buffer; }

private:
	void take_password();
	void rename_owner() const;
	void wipe_password();

	char password_buffer[256];
	char name_buffer[256];
	spieler_t* owner;
	gui_textinput_t name_input;
	gui_hidden_textinput_t password_input;
	gui_label_t password_label;
	gui_label_t name_label;
	bool name_editable;
};

#endif
