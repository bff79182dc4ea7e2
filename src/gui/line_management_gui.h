#ifndef GUI_LINE_MANAGEMENT_GUI_H
#define GUI_LINE_MANAGEMENT_GUI_H

#include "../linehandle_t.h"
#include "fahrplan_gui.h"

/**
 * The schedule editor working on a copy of a line's schedule. Closing sends
 * the edited schedule to the line through the line tool, which updates the
 * line's convoys on every copy of a network game. Its magic is the line.
 */
class line_management_gui_t : public fahrplan_gui_t
{
public:
	enum { rdwr_id = 174 };

	line_management_gui_t(linehandle_t line, spieler_t* sp);
	// The placeholder a savegame's window record is read into.
	explicit line_management_gui_t(karte_t* welt);
	~line_management_gui_t() override;

	uint32 get_rdwr_id() override { return rdwr_id; }
	void rdwr(loadsave_t* file) override;
	bool infowin_event(event_t const* ev) override;
	void map_rotate90(sint16 y_size) override;

	linehandle_t get_line() const { return edited_line; }

	// The window key of a line's editor.
	static sint32 magic_of(linehandle_t line);

protected:
	schedule_t* saved_target() const override { return get_target_schedule(); }

private:
	void send_schedule();

	linehandle_t edited_line;
};

#endif
