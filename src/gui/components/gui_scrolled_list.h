#ifndef GUI_COMPONENTS_GUI_SCROLLED_LIST_H
#define GUI_COMPONENTS_GUI_SCROLLED_LIST_H

#include "scrollbar.h"

/**
 * A framed list of one-line entries, one of which may be selected with the
 * mouse or the arrow keys; a new selection is reported with its index. The
 * list owns its entries; an entry that is no longer valid is removed at the
 * next draw. A vertical bar at the right scrolls it by pixels when the
 * entries do not fit.
 */
class gui_scrolled_list_t : public gui_action_creator_t, public action_listener_t, public gui_komponente_t
{
public:
	class scrollitem_t
	{
	public:
		explicit scrollitem_t(uint8 colour) : color(colour) {}
		virtual ~scrollitem_t() {}
		virtual uint8 get_color() { return color; }
		virtual void set_color(uint8 c) { color = c; }
		virtual char const* get_text() const = 0;
		virtual void set_text(char const* text) = 0;
		virtual bool is_valid() { return true; }
		virtual bool is_editable() { return false; }

	private:
		uint8 color;
	};

	// An entry showing a text it does not own.
	class const_text_scrollitem_t : public scrollitem_t
	{
	public:
		const_text_scrollitem_t(char const* text, uint8 colour) : scrollitem_t(colour), text(text) {}
		char const* get_text() const override { return text; }
		void set_text(char const*) override {}

	private:
		char const* text;
	};

	explicit gui_scrolled_list_t(int list_type);
	~gui_scrolled_list_t() override;
	gui_scrolled_list_t(gui_scrolled_list_t const&) = delete;
	gui_scrolled_list_t& operator=(gui_scrolled_list_t const&) = delete;

	void append_element(scrollitem_t* item);
	void clear_elements();
	// Selects and scrolls the entry into view; -1 when out of range.
	void show_selection(int s);
	void set_selection(int s) { selection = s; }
	int get_selection() const { return selection; }
	int get_count() const { return (int)entries.get_count(); }
	scrollitem_t* get_element(int i) const;
	void set_highlight_color(int c) { highlight_color = c; }
	// Height limited to the entries and to at least three rows, plus the border.
	koord fit_size(koord request);
	int get_sb_offset() const { return sb.get_knob_offset(); }
	// The offset as the bar took it.
	int set_sb_offset(int o);

	void set_groesse(koord size) override;

	bool action_triggered(gui_action_creator_t* sender, value_t value) override;
	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord offset) override;

private:
	int total_height() const;
	void fit_scrollbar();

	int list_type;
	int selection = -1;
	int border;
	int offset = 0;
	// Owners set their own; until then the dark text colour.
	int highlight_color = 240;
	scrollbar_t sb;
	slist_tpl<scrollitem_t*> entries;
};

#endif
