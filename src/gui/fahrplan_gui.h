#ifndef GUI_FAHRPLAN_GUI_H
#define GUI_FAHRPLAN_GUI_H

#include "../convoihandle_t.h"
#include "../dataobj/koord3d.h"
#include "../linehandle_t.h"
#include "../tpl/vector_tpl.h"
#include "components/button.h"
#include "components/gui_combobox.h"
#include "components/gui_label.h"
#include "components/gui_numberinput.h"
#include "components/gui_scrollpane.h"
#include "fahrplan_gui_stats.h"
#include "gui_frame.h"

class cbuffer_t;
class karte_t;
class loadsave_t;
class schedule_t;
class spieler_t;
struct linieneintrag_t;

/**
 * The schedule editor of one convoy, and the base of the line's editor. It
 * never touches the schedule it was given: the player edits a working copy
 * (map clicks with the two stop pickers, clicks on rows, the controls), and
 * only closing hands the copy to the convoy as a convoy command, so every
 * copy of a network game applies it at the same step. Its magic is the
 * convoy's schedule; saved with the game and restored through a placeholder.
 */
class fahrplan_gui_t : public gui_frame_t, public action_listener_t
{
public:
	enum { rdwr_id = 173 };
	enum mode_t { APPEND = 0, INSERT = 1, REMOVE = 2 };

	fahrplan_gui_t(schedule_t* target, spieler_t* owner, convoihandle_t cnv);
	// The placeholder a savegame's window record is read into.
	explicit fahrplan_gui_t(karte_t* welt);
	~fahrplan_gui_t() override;

	fahrplan_gui_t(fahrplan_gui_t const&) = delete;
	fahrplan_gui_t& operator=(fahrplan_gui_t const&) = delete;

	uint32 get_rdwr_id() override { return rdwr_id; }
	void rdwr(loadsave_t* file) override;
	void set_fenstergroesse(koord size) override;
	char const* get_hilfe_datei() const override { return "schedule.txt"; }
	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord pos, koord size) override;
	void map_rotate90(sint16 y_size) override;
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	// The world goes: open editors touch it no more (they close with the windows).
	static void world_gone(karte_t const* w);

	void show_line_selector(bool visible);
	// Fills the line choice with the owner's lines of the schedule's type and
	// selects the line that is chosen or that matches the working copy.
	void init_line_selector();

	// The long text of an entry: load, name of the stop, depot or waypoint, position.
	static void append_entry_name(cbuffer_t& text, karte_t* welt, spieler_t const* sp, linieneintrag_t const& entry);
	// The name of the place alone, cut to limit bytes with "..." at the end.
	static void append_short_entry_name(cbuffer_t& text, karte_t* welt, spieler_t const* sp, koord3d pos,
	                                    unsigned limit);

	// For the line tool and the tests.
	convoihandle_t get_convoy() const { return convoy; }
	// For a convoy that goes: closing then sends it nothing.
	void forget_convoy() { convoy = convoihandle_t(); }
	schedule_t* get_working_copy() const { return working_copy; }
	linehandle_t get_chosen_line() const { return chosen_line; }
	int get_edit_mode() const { return edit_mode; }
	char const* get_wait_text() const { return wait_text; }
	button_t& get_button(int which);  // 0 append, 1 insert, 2 remove, 3 return, 4 wait down, 5 wait up, 6 promote
	gui_numberinput_t& get_load_input() { return load_input; }
	gui_combobox_t& get_line_choice() { return line_choice; }
	gui_label_t const& get_wait_label() const { return wait_label; }
	gui_label_t const& get_load_label() const { return load_label; }
	gui_scrollpane_t& get_entry_pane() { return entry_pane; }
	fahrplan_gui_stats_t const& get_entry_list() const { return entry_list; }
	vector_tpl<linehandle_t> const& get_line_list() const { return line_list; }
	bool has_return_button() const { return return_button_added; }

protected:
	// The schedule written as the target into the record.
	virtual schedule_t* saved_target() const;
	spieler_t* get_owner() const { return owner; }
	schedule_t* get_target_schedule() const { return target_schedule; }
	// A placeholder's read schedules go; the placeholder closes.
	void drop_read_schedules();
	// Both schedules of a record, read into new road schedules when loading.
	void rdwr_schedules(loadsave_t* file);

	static karte_t* welt;

private:
	void make_components();
	void lay_out();
	void refresh_entry_controls();
	void update_schedule_tool(bool activate);
	void set_mode(mode_t mode);
	void click_on_rows(event_t const* ev);
	void close_and_commit();
	void follow_working_copy();
	void promote_to_line();
	bool matches(linehandle_t line) const;
	void choose_no_line();

	vector_tpl<linehandle_t> line_list;
	int edit_mode = APPEND;
	button_t promote_button;
	gui_combobox_t line_choice;
	gui_label_t line_label;
	button_t append_button, insert_button, remove_button;
	button_t return_button;
	button_t wait_down_button, wait_up_button;
	gui_label_t wait_label;
	gui_label_t wait_value_label;
	gui_label_t load_label;
	gui_numberinput_t load_input;
	char wait_text[32];
	fahrplan_gui_stats_t entry_list;
	gui_scrollpane_t entry_pane;
	sint32 known_line_count = 0;
	sint32 known_entry_count = 0;
	schedule_t* working_copy = nullptr;
	schedule_t* target_schedule = nullptr;
	spieler_t* owner = nullptr;
	convoihandle_t convoy;
	linehandle_t chosen_line;
	linehandle_t convoy_line;
	bool return_button_added = false;

	static char no_line_text[128];
};

#endif
