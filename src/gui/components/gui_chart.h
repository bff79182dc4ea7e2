#ifndef GUI_COMPONENTS_GUI_CHART_H
#define GUI_COMPONENTS_GUI_CHART_H

#include "gui_komponente.h"

/**
 * Statistics as line charts. The chart points into the window's arrays
 * (never owned) and scales every shown series together at each draw, so it
 * follows the data without being told. Holding the left button over a
 * point shows its value.
 */
class gui_chart_t : public gui_komponente_t
{
public:
	typedef sint64 (*convert_proc)(sint64);

	struct curve_t
	{
		sint32 color;
		sint64 const* values;
		sint32 size;
		sint32 offset;
		sint32 elements;
		sint32 show;
		sint32 show_value;
		sint32 type;       // not 0: stored in hundredths
		sint32 precision;
		convert_proc convert;
	};

	struct line_t
	{
		sint32 color;
		sint64 const* value;
		sint32 times;
		sint32 show;
		sint32 show_value;
		sint32 precision;
		convert_proc convert;
	};

	gui_chart_t();

	void set_dimension(int x, int y) { x_elements = x; y_elements = y; }
	void set_seed(int s) { seed = s; }
	void set_background_color(int c) { background = c; }
	void show_grid(bool x_axis, bool y_axis) { show_x_axis = x_axis; show_y_axis = y_axis; }

	// Each returns the new number of curves or lines.
	int append_curve(int color, sint64 const* values, int size, int offset, int elements, int type, bool show,
	                 bool show_value, int precision, convert_proc convert = nullptr);
	int append_line(int color, sint64 const* value, int times, bool show, bool show_value, int precision,
	                convert_proc convert = nullptr);

	// An index beyond the list is ignored.
	void set_curve_shown(unsigned n, bool show);
	void set_line_shown(unsigned n, bool show);
	void enable_curve(unsigned n) { set_curve_shown(n, true); }
	void disable_curve(unsigned n) { set_curve_shown(n, false); }
	void enable_line(unsigned n) { set_line_shown(n, true); }
	void disable_line(unsigned n) { set_line_shown(n, false); }
	void remove_curves() { curves.clear(); }
	bool is_curve_shown(unsigned n) const;

	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord offset) override;

	// The shown range; zero is always within it.
	void calc_gui_chart_values(sint64* baseline, float* scale, char* min_text, char* max_text, size_t len) const;

	static char const* get_tooltip_text() { return tooltip; }

private:
	struct frame_t;

	int point_x(frame_t const& f, int i) const;
	void draw_point(frame_t const& f, int i, sint64 value, int color, int precision) const;
	void draw_value_label(frame_t const& f, sint64 value, int color, int precision) const;

	static sint64 value_of(curve_t const& c, int i);
	static sint64 value_of(line_t const& l);

	slist_tpl<curve_t> curves;
	slist_tpl<line_t> lines;
	sint32 x_elements = 0;
	sint32 y_elements = 0;
	sint32 seed = 0;
	koord tooltipkoord;
	bool show_x_axis = true;
	bool show_y_axis = true;
	sint32 background = -1;

	static char tooltip[64];
};

#endif
