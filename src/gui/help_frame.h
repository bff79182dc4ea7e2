#ifndef GUI_HELP_FRAME_H
#define GUI_HELP_FRAME_H

#include <string>

#include "../utils/plainstring.h"
#include "components/gui_flowtext.h"
#include "components/gui_scrollpane.h"
#include "gui_frame.h"

class cbuffer_t;

/**
 * The help window: tagged help texts from text/<language>/, followed by
 * their links. The full window (magic 27, one at a time) has an index of
 * every help file on the left; the plain window shows a text another
 * window hands it, such as a factory's details or a script's error report.
 * The keyboard page "keys.txt" is made anew from the shortcut list.
 */
class help_frame_t : public gui_frame_t, public action_listener_t
{
public:
	enum { MAGIC = 27 };
	// Where a help file was found: in the player's language (or its base
	// language), only in English, or nowhere.
	enum file_state_t { NOT_FOUND = 0, NATIVE = 1, ENGLISH_ONLY = 2 };

	// The plain window, without index.
	help_frame_t();
	// The full window with its index, showing the file.
	explicit help_frame_t(char const* filename);

	// Raises the full window with the file, or opens it on the file.
	static void open_help(char const* filename);

	void set_helpfile(char const* filename, bool resize);
	void set_text(char const* text, bool resize);
	// The last text handed to set_text, tags and all.
	char const* get_text() const { return text.c_str(); }

	void resize_by(koord delta) override;
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	// Help files are plain names in the help folders: letters, digits,
	// '_', '.' and '-', ending in ".txt"; anything else is never looked up.
	static bool is_valid_name(char const* filename);
	static file_state_t find_helpfile(char const* filename);
	// The whole file, zero-terminated, for the caller to delete[]; null when
	// it is missing or empty.
	static char* load_helpfile(char const* filename);
	// The title between "<title>" and "</title>", tags left out and control
	// characters as single spaces; empty without one.
	static std::string extract_title(char const* text);
	// The generated page of every key with its tool.
	static std::string keyboard_page();
	// The index's name of a key code.
	static std::string key_name(uint16 code);
	// One index entry; nothing for an empty, missing or (native_only)
	// English-only file.
	static void add_helpfile(cbuffer_t& section, char const* title_key, char const* filename, bool native_only, int indent);

	gui_flowtext_t& get_help_text() { return help_text; }
	gui_flowtext_t& get_index_text() { return index_text; }
	gui_scrollpane_t& get_text_pane() { return text_pane; }
	gui_scrollpane_t& get_index_pane() { return index_pane; }

private:
	void build_index();

	gui_scrollpane_t index_pane;
	gui_flowtext_t index_text;
	gui_scrollpane_t text_pane;
	gui_flowtext_t help_text;
	plainstring title_text;
	plainstring text;
};

#endif
