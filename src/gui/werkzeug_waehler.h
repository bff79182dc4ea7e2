#ifndef GUI_WERKZEUG_WAEHLER_H
#define GUI_WERKZEUG_WAEHLER_H

#include "../tpl/vector_tpl.h"
#include "gui_frame.h"

class karte_t;
class spieler_t;
class werkzeug_t;

/**
 * The palette of one toolbar: a grid of tool icons, in pages when they do
 * not fit. A click asks the world to select the tool for the active
 * player; the palette of the first toolbar is the main menu bar.
 */
class werkzeug_waehler_t : public gui_frame_t
{
public:
	werkzeug_waehler_t(karte_t* welt, char const* titel, char const* helpfile, uint32 toolbar_index, koord icon_size,
	                   bool may_wrap);

	void add_tool(werkzeug_t* tool);
	void clear_tools();
	bool has_no_icons(spieler_t const* sp) const;
	uint32 get_tool_count() const { return tools.get_count(); }
	werkzeug_t* get_tool(uint32 i) const { return tools[i]; }
	uint16 get_columns() const { return columns; }
	uint16 get_rows() const { return rows; }
	uint16 get_first_shown() const { return first_shown; }
	void set_welt(karte_t* w) { welt = w; }

	uint32 get_rdwr_id() override { return 262319 + toolbar_index; }
	uint16 get_titelcolor() const override { return 154; }
	char const* get_hilfe_datei() const override { return helpfile; }
	bool has_next() const override { return has_pages; }
	bool getroffen(int x, int y) override;
	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord pos, koord size) override;

private:
	void set_layout_size();
	void register_tooltip(koord pos, spieler_t* sp) const;
	spieler_t* active_player() const;

	koord icon_size;
	karte_t* welt;
	vector_tpl<werkzeug_t*> tools;
	uint32 toolbar_index;
	uint16 columns = 0;
	uint16 rows = 0;
	uint16 first_shown = 0;
	uint16 end_shown = 0;
	bool has_pages = false;
	char const* titel;
	char const* helpfile;
	bool needs_redraw = true;
	bool may_wrap;
};

#endif
