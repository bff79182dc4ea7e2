/*
 * Draws curves and constant lines over a common zero row. Each zeichnen recalculates range,
 * baseline and scale, collects them in a frame_t, and lets the helpers turn an index and a value
 * into pixels with it. infowin_event only stores the mouse position; the next draw finds the point
 * near it and registers the tooltip.
 */
#include "gui_chart.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "../../dataobj/umgebung.h"
#include "../../kolevent.h"
#include "../../kolgraph16.h"
#include "../../utils/kolstring.h"
#include "../kolwin.h"

// Static because the window code is handed a pointer to it, which must stay valid after draw_point
// returns. All charts share it.
char gui_chart_t::tooltip[64];

// The geometry of a single draw. baseline is the row of value zero counted from top, scale is
// value units per pixel, and tooltip_column is -1 when no tooltip is wanted. start and step are
// set only when there are at least two columns.
struct gui_chart_t::frame_t
{
	int left, top, width, height;
	sint64 baseline;
	float scale;
	int start, step;
	int tooltip_column;
};


gui_chart_t::gui_chart_t() : gui_komponente_t(false), tooltipkoord(koord::invalid)
{
}


int gui_chart_t::append_curve(int color, sint64 const* values, int size, int offset, int elements, int type,
                              bool show, bool show_value, int precision, convert_proc convert)
{
	curves.append(curve_t{ color, values, size, offset, elements, show, show_value, type, precision, convert });
	return (int)curves.get_count();
}


int gui_chart_t::append_line(int color, sint64 const* value, int times, bool show, bool show_value,
                             int precision, convert_proc convert)
{
	lines.append(line_t{ color, value, times, show, show_value, precision, convert });
	return (int)lines.get_count();
}


void gui_chart_t::set_curve_shown(unsigned const n, bool const show)
{
	unsigned i = 0;
	for (curve_t& c : curves) {
		if (i++ == n) {
			c.show = show;
			return;
		}
	}
}


void gui_chart_t::set_line_shown(unsigned const n, bool const show)
{
	unsigned i = 0;
	for (line_t& l : lines) {
		if (i++ == n) {
			l.show = show;
			return;
		}
	}
}


sint64 gui_chart_t::value_of(curve_t const& c, int const i)
{
	// Several series can be interleaved in one array: with size 8 and offset 2, element 3 is
	// values[26].
	sint64 const v = c.values[c.size * i + c.offset];
	if (c.convert) {
		return c.convert(v);
	}
	// Reached only without a converter, which takes precedence over type. The integer division
	// drops the fraction: 1234 becomes 12.
	return c.type != 0 ? v / 100 : v;
}


sint64 gui_chart_t::value_of(line_t const& l)
{
	return l.convert ? l.convert(*l.value) : *l.value;
}


void gui_chart_t::calc_gui_chart_values(sint64* baseline, float* scale, char* min_text, char* max_text,
                                        size_t len) const
{
	// Starting both ends at 0 keeps the zero row inside the chart. With a height of 102 and values
	// from -100 to 300, scale is 400 / 100 = 4 and baseline 102 - 25 = 77; 300 then lands on row 2
	// and -100 on row 102.
	sint64 lo = 0, hi = 0;
	int decimals = 0;
	// Both labels share one precision, that of the series which last widened the range at either
	// end.
	auto take = [&](sint64 v, int precision) {
		if (v < lo) {
			lo = v;
			decimals = precision;
		}
		if (v > hi) {
			hi = v;
			decimals = precision;
		}
	};
	for (curve_t const& c : curves) {
		if (!c.show) {
			continue;
		}
		for (int i = 0; i < c.elements; i++) {
			take(value_of(c, i), c.precision);
		}
	}
	for (line_t const& l : lines) {
		if (l.show) {
			take(value_of(l), l.precision);
		}
	}
	number_to_string(min_text, len, (double)lo, decimals);
	number_to_string(max_text, len, (double)hi, decimals);
	// hi >= 0 >= lo: the range fits unsigned 64 bits even where the signed difference would not.
	*scale = (float)((uint64)hi - (uint64)lo) / (float)(groesse.y - 2);
	// Nothing to span over no rows (a chart two pixels high) gives 0 / 0.
	if (*scale == 0.0f || std::isnan(*scale)) {
		*scale = 1.0f;
	}
	*baseline = groesse.y - std::llabs((sint64)((float)lo / *scale));
}


bool gui_chart_t::infowin_event(event_t const* const ev)
{
	if ((ev->event_class == EVC_PRESS || ev->event_class == EVC_REPEAT) && ev->event_code == MOUSE_LEFT) {
		tooltipkoord = koord((sint16)ev->pos_x, (sint16)ev->pos_y);
	}
	else {
		tooltipkoord = koord::invalid;
		tooltip[0] = 0;
	}
	return true;
}


int gui_chart_t::point_x(frame_t const& f, int const i) const
{
	// Index 0 is at the right edge in left-to-right mode and at the left edge otherwise.
	return umgebung_t::left_to_right_graphs ? f.start - f.step * i : f.start + f.step * i;
}


void gui_chart_t::draw_point(frame_t const& f, int const i, sint64 const value, int const color,
                             int const precision) const
{
	int const row = (int)(f.baseline - (sint64)((float)value / f.scale));
	display_fillbox_wh_clip(point_x(f, i) - 2, f.top + row - 2, 5, 5, (uint8)color, true);
	// The tooltip needs the right column and a row at most 9 pixels away; both rows are counted
	// from the chart's top.
	if (i != f.tooltip_column || row - tooltipkoord.y <= -10 || row - tooltipkoord.y >= 10) {
		return;
	}
	number_to_string(tooltip, (double)value, precision);
	win_register_tooltip(get_mouse_x() + 8, get_mouse_y() - 12, tooltip, nullptr);
}


void gui_chart_t::draw_value_label(frame_t const& f, sint64 const value, int const color,
                                   int const precision) const
{
	char text[128];
	number_to_string(text, (double)value, precision);
	sint64 const lift = (sint64)((float)value / f.scale);
	int const y = f.top + (int)(f.baseline - lift) - 4;
	if (umgebung_t::left_to_right_graphs) {
		int const w = proportional_string_len_width(text, (size_t)-1);
		display_text_in_bevel_box_screen(f.start + 8, y, w + 7, 0, 11, (uint8)color, text, true);
		return;
	}
	float const py = (float)f.baseline - (float)value / f.scale;
	// In this mode the label shares its column with the axis texts, so it is left out within 8
	// pixels of the top or bottom and within 9 of the zero row.
	if (py - 8 > 0 && py + 8 < f.height && std::llabs(lift) > 9) {
		display_text_proportional_len_clip(f.start - 4, y, text, DT_ALIGN_RIGHT | DT_DIRTY | DT_CLIP,
		                                   (uint8)color, -1);
	}
}


void gui_chart_t::zeichnen(koord const offset)
{
	frame_t f;
	f.left = offset.x + pos.x;
	f.top = offset.y + pos.y;
	f.width = groesse.x;
	f.height = groesse.y;
	char min_text[128] = "0", max_text[128] = "0";
	calc_gui_chart_values(&f.baseline, &f.scale, min_text, max_text, sizeof(min_text));

	if (background != -1) {
		display_fillbox_wh_clip(f.left, f.top, f.width, f.height, (uint8)background, false);
	}
	int const zero_row = f.top + (int)f.baseline;
	display_line(f.left + 1, zero_row, f.left + f.width - 2, zero_row, 233);
	if (show_y_axis) {
		int const flags = DT_ALIGN_RIGHT | DT_DIRTY | DT_CLIP;
		// The zero label is dropped near either end, where it would run into the maximum or
		// minimum.
		if (18 < f.baseline && f.baseline < f.height - 18) {
			display_text_proportional_len_clip(f.left - 4, zero_row - 3, "0", flags, 215, -1);
		}
		display_text_proportional_len_clip(f.left - 4, f.top - 5, max_text, flags, 215, -1);
		display_text_proportional_len_clip(f.left - 4, f.top + f.height - 5, min_text, flags, 215, -1);
	}
	display_bevel_box_clip(f.left, f.top, f.width, f.height, 208, 215);

	// Positions divide by the number of gaps; without two points there is no axis.
	if (x_elements < 2) {
		return;
	}
	f.step = f.width / (x_elements - 1);
	// The remainder is taken off so that the last index falls exactly on the left edge: width 200
	// with 12 elements gives step 18 and start at left + 198, and 198 - 11 * 18 = 0.
	f.start = umgebung_t::left_to_right_graphs ? f.left + f.width - f.width % (x_elements - 1) : f.left;
	for (int i = 0; i < x_elements; i++) {
		int const x = point_x(f, i);
		if (show_x_axis) {
			int const label = std::abs(seed - i);
			// Moves longer numbers left to keep them roughly centred: 10 shifts by 4. Zero is
			// handled apart because its logarithm is not finite.
			int const shift = seed == i ? 0 : (int)(2 * std::log((double)label));
			char text[16];
			snprintf(text, sizeof(text), "%i", label);
			display_text_proportional_len_clip(x - shift, f.top + f.height + 6, text,
			                                   DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP, 233, -1);
		}
		display_vline_wh_clip(x, f.top + 1, f.height - 2, 233, false);
	}

	f.tooltip_column = -1;
	if (tooltipkoord != koord::invalid) {
		// The | 1 keeps the divisor from being zero. At width 200 with 12 elements, x = 100 gives
		// 1204 / 201 = 5, which is index 6 when the order is mirrored.
		int const n = (tooltipkoord.x * x_elements + 4) / (f.width | 1);
		f.tooltip_column = umgebung_t::left_to_right_graphs ? x_elements - n - 1 : n;
	}

	for (curve_t const& c : curves) {
		if (!c.show) {
			continue;
		}
		sint64 prev = 0;
		for (int i = 0; i < c.elements; i++) {
			sint64 const v = value_of(c, i);
			draw_point(f, i, v, c.color, c.precision);
			if (i > 0) {
				display_line(point_x(f, i - 1), f.top + (int)(f.baseline - (sint64)((float)prev / f.scale)),
				             point_x(f, i), f.top + (int)(f.baseline - (sint64)((float)v / f.scale)),
				             (uint8)c.color);
			}
			else if (c.show_value) {
				draw_value_label(f, v, c.color, c.precision);
			}
			prev = v;
		}
	}

	for (line_t const& l : lines) {
		if (!l.show) {
			continue;
		}
		sint64 const v = value_of(l);
		for (int i = 0; i < l.times; i++) {
			draw_point(f, i, v, l.color, l.precision);
			if (i == 0 && l.show_value) {
				draw_value_label(f, v, l.color, l.precision);
			}
		}
		if (l.times > 0) {
			int const a = point_x(f, 0);
			int const b = point_x(f, l.times - 1);
			int const row = f.top + (int)(f.baseline - (sint64)((float)v / f.scale));
			// In left-to-right mode the last point lies left of the first, so the smaller x has to
			// be the start of the bar.
			display_fillbox_wh(a < b ? a : b, row, std::abs(b - a), 1, (uint8)l.color, true);
		}
	}
}


bool gui_chart_t::is_curve_shown(unsigned const n) const
{
	unsigned i = 0;
	for (curve_t const& c : curves) {
		if (i++ == n) {
			return c.show != 0;
		}
	}
	return false;
}
