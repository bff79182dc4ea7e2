#ifndef GUI_COMPONENTS_GUI_SCROLLPANE_H
#define GUI_COMPONENTS_GUI_SCROLLPANE_H

#include "scrollbar.h"

/**
 * Shows one component through a fixed-size view with a vertical bar at
 * the right and, when asked, a horizontal one at the bottom. The bars'
 * offsets are pixel offsets of the content; the focused element is
 * scrolled into view after a click or a TAB. The content is not owned.
 */
class gui_scrollpane_t : public gui_komponente_t
{
public:
	explicit gui_scrollpane_t(gui_komponente_t* content);

	void set_groesse(koord size) override;
	// Taken at the next set_groesse or change of the content's extent.
	void set_show_scroll_x(bool on) { show_scroll_x = on; }
	void set_size_corner(bool on) { size_corner = on; }
	void set_bottom_margin(bool on) { bottom_margin = on; }
	void set_scroll_amount_y(int amount) { scroll_y.set_scroll_amount(amount); }
	void set_scroll_discrete_x(bool on) { scroll_x.set_scroll_discrete(on); }
	void set_scroll_discrete_y(bool on) { scroll_y.set_scroll_discrete(on); }
	void set_scroll_offsets(int x, int y);
	int get_scroll_offset_x() const { return scroll_x.get_knob_offset(); }
	int get_scroll_offset_y() const { return scroll_y.get_knob_offset(); }

	bool is_focusable() override { return content->is_focusable(); }
	gui_komponente_t* get_focus() override { return content->get_focus(); }
	koord get_focus_pos() override;
	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord offset) override;

private:
	void layout_scrollbars(koord size);
	koord content_extent() const { return content->get_pos() + content->get_groesse(); }
	bool bar_hit(scrollbar_t& bar, event_t const* ev);
	void scroll_focus_into_view();

	gui_komponente_t* content;
	koord last_extent{ -1, -1 };
	scrollbar_t scroll_x;
	scrollbar_t scroll_y;
	bool show_scroll_x : 1;
	bool show_scroll_y : 1;
	bool size_corner : 1;
	bool bottom_margin : 1;
};

#endif
