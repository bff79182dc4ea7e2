#ifndef GUI_SAVEGAME_FRAME_H
#define GUI_SAVEGAME_FRAME_H

#include "../tpl/slist_tpl.h"
#include "../tpl/vector_tpl.h"
#include "components/button.h"
#include "components/gui_container.h"
#include "components/gui_divider.h"
#include "components/gui_label.h"
#include "components/gui_scrollpane.h"
#include "components/gui_textinput.h"
#include "gui_frame.h"

/**
 * The common base of the file dialogs: searches its folders, lists every
 * entry the subclass accepts (under a header row per folder when there are
 * several), and lets the player choose a row, type a name and confirm it,
 * or delete a file of the first folder.
 */
class savegame_frame_t : public gui_frame_t, public action_listener_t
{
public:
	enum dirlist_item_t { DIRLIST_HEADER = 0, DIRLIST_FILE = 1 };

	struct dir_entry_t
	{
		dir_entry_t(button_t* action, button_t* del, gui_label_t* label, dirlist_item_t kind, char* path) :
			action_button(action), delete_button(del), info_label(label), kind(kind), full_path(path)
		{
		}
		button_t* action_button;
		button_t* delete_button;
		gui_label_t* info_label;
		dirlist_item_t kind;
		char* full_path;
	};

	// A null folder adds none; a null suffix is the empty text.
	savegame_frame_t(char const* suffix, bool folders_only, char const* folder, bool may_delete);
	~savegame_frame_t() override;

	savegame_frame_t(savegame_frame_t const&) = delete;
	savegame_frame_t& operator=(savegame_frame_t const&) = delete;

	void set_fenstergroesse(koord size) override;
	bool infowin_event(event_t const* ev) override;

	virtual char const* get_file_info(char const* full_path) = 0;
	virtual bool accept_file(char const* full_path, char const* suffix);
	virtual void file_action(char const* full_path) = 0;
	// true closes the dialog; false keeps it open without the row.
	virtual bool del_action(char const* full_path);
	bool action_triggered(gui_action_creator_t* source, value_t value) override;

	void add_folder(char const* folder);
	void fill_list();
	void preset_input(char const* file_name);

	// For a header: max characters at most, the middle replaced by "...".
	static void shorten_text(char* dest, char const* source, size_t max);
	static char* folder_part(char const* path);
	static char* name_part(char const* path, bool with_extension);

	slist_tpl<dir_entry_t> const& get_rows() const { return rows; }
	char const* get_name_buffer() const { return name_buffer; }
	// Why the last deletion failed; empty when it did not.
	char const* get_delete_message() const { return delete_message; }

protected:
	void add_header_row(char const* folder);
	void add_file_row(char* full_path, char const* name, char const* info, bool whole_name);
	void place_rows();
	// The path a typed name stands for; false when it does not fit.
	bool typed_path(char* dest, size_t size) const;

	bool action_running = false;
	// Set while Return is handled: the input reports itself also when it
	// loses the focus, which must not confirm the typed name.
	bool confirming_return = false;
	vector_tpl<char*> folders;
	char name_buffer[1024];
	bool first_folder_known = false;
	char first_folder[1024];
	char const* suffix;
	bool folders_only;
	bool may_delete;
	gui_textinput_t name_input;
	gui_divider_t divider;
	button_t ok_button;
	button_t cancel_button;
	gui_label_t name_label;
	gui_container_t row_container;
	gui_scrollpane_t row_pane;
	slist_tpl<dir_entry_t> rows;
	uint32 header_count = 0;
	char delete_message[256];
};

#endif
