/*
 * Keeps the markers' positions in sorted order and draws one row for each. It stores positions
 * rather than pointers, and looks the marker up again for each drawing or click, so one that has
 * vanished yields null. Each drawing first compares the world's marker list with a copy taken at
 * the last collection, and collects and measures again if they differ. Clicks are mapped to rows
 * by the same row height that the drawing uses.
 */
#include "labellist_stats.h"

#include "../boden/grund.h"
#include "../dings/label.h"
#include "../kolevent.h"
#include "../kolgraph16.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/cbuffer.h"
#include "components/button.h"

namespace {

// The position arrow's width; the text starts after it.
constexpr int arrow_width = 14;

// One buffer serves all rows, so a pointer from row_text() is good only until the next call.
cbuffer_t& row_buffer()
{
	static cbuffer_t buf;
	return buf;
}

label_t* label_at(karte_t const* welt, koord k)
{
	grund_t const* const gr = welt->lookup_kartenboden(k);
	return gr ? gr->find<label_t>() : nullptr;
}

void draw_arrow(int x, int y, bool pressed)
{
	uint16 const img = button_t::get_skin_image(pressed ? 11 : 10);
	if (img == 0xFFFF) {
		display_text_in_bevel_box(x, y + 5, 10, 0, pressed ? 230 : 232, 240, ">", true);
		return;
	}
	display_color_img(img, x, y, 0, false, true);
}

} // namespace


labellist_stats_t::labellist_stats_t(karte_t* const w, labellist::sort_mode_t const s, bool const reverse, bool const f) :
	welt(w), line_selected(-1), known_label_count(0), sortby(s), sortreverse(reverse), filter(f)
{
	collect_labels(s, reverse, f);
	recalc_size();
}


int labellist_stats_t::row_height()
{
	return font_line_height + 1;
}


void labellist_stats_t::collect_labels(labellist::sort_mode_t const s, bool const reverse, bool const f)
{
	sortby = s;
	sortreverse = reverse;
	filter = f;
	labels.clear();
	slist_tpl<koord> const& list = welt->get_label_list();
	known_label_count = list.get_count();
	seen_markers.clear();
	// The copy holds the world's whole list in its own order, with the markers that the filter
	// leaves out. Comparing with the filtered rows could not reveal a change among those.
	seen_markers.resize(known_label_count);
	for (koord const& k : list) {
		seen_markers.append(k);
	}
	labels.resize(known_label_count);
	compare_labels const order(sortby, sortreverse, filter, welt);
	for (koord const& k : list) {
		grund_t const* const gr = welt->lookup_kartenboden(k);
		label_t const* const label = gr ? gr->find<label_t>() : nullptr;
		// A marker whose ground has no text gets no row.
		if (!label || !gr->get_text()) {
			continue;
		}
		if (filter && label->get_besitzer() != welt->get_active_player()) {
			continue;
		}
		// Each insertion keeps the rows sorted, so no sorting pass follows.
		labels.insert_ordered(k, order);
	}
}


char const* labellist_stats_t::row_text(koord const k) const
{
	cbuffer_t& buf = row_buffer();
	buf.clear();
	// The text follows the coordinates directly; if the marker is gone, the coordinates stand
	// alone.
	buf.printf(" (%d,%d)", k.x, k.y);
	if (label_t const* const label = label_at(welt, k)) {
		grund_t const* const gr = welt->lookup(label->get_pos());
		if (char const* const text = gr ? gr->get_text() : nullptr) {
			buf.append(text);
		}
	}
	return buf.get_str();
}


void labellist_stats_t::recalc_size()
{
	int widest = 0;
	for (koord const& k : labels) {
		int const w = proportional_string_len_width(row_text(k), (size_t)-1);
		widest = w > widest ? w : widest;
	}
	// The arrow's column is added because the texts start to the right of it.
	set_groesse(koord(width_within_16_bits(widest + arrow_width), rows_height(labels.get_count(), row_height())));
}


bool labellist_stats_t::infowin_event(event_t const* const ev)
{
	sint32 const row = ev->press_y / row_height();
	// Cleared at every event and set again below only while a button is down on the arrow, so the
	// arrow does not stay pressed after the release.
	line_selected = -1;
	// The negative case needs its own test: division rounds towards zero, so a press at -5 would
	// give row 0.
	if (ev->press_y < 0 || row >= (sint32)labels.get_count() || labels[(uint32)row] == koord::invalid) {
		return false;
	}
	koord const k = labels[(uint32)row];
	bool const on_arrow = ev->press_x >= 1 && ev->press_x <= arrow_width;
	if (ev->buttons != 0 && on_arrow) {
		line_selected = row;
	}
	// Acts on the release but at the place of the press. The left button on the arrow moves the
	// map there, and on the text it opens the marker's window; the right button moves the map from
	// anywhere in the row.
	if (ev->event_class == EVC_RELEASE && ev->event_code == MOUSE_LEFT) {
		if (on_arrow) {
			welt->set_world_position(k, 0, 0);
		}
		else if (label_t* const label = label_at(welt, k)) {
			label->zeige_info();
		}
	}
	else if (ev->event_class == EVC_RELEASE && ev->event_code == MOUSE_RIGHT) {
		welt->set_world_position(k, 0, 0);
	}
	return false;
}


bool labellist_stats_t::markers_unchanged() const
{
	// One marker removed and another placed between two drawings (while the
	// window was rolled up, say) leave the count as it was.
	slist_tpl<koord> const& list = welt->get_label_list();
	// The cheap test comes first; only equal counts need the comparison position by position.
	if (list.get_count() != known_label_count) {
		return false;
	}
	uint32 i = 0;
	for (koord const& k : list) {
		if (i >= seen_markers.get_count() || seen_markers[i] != k) {
			return false;
		}
		i++;
	}
	return true;
}


void labellist_stats_t::zeichnen(koord const offset)
{
	if (!markers_unchanged()) {
		collect_labels(sortby, sortreverse, filter);
		recalc_size();
	}
	koord const origin = offset + pos;
	int const h = row_height();
	clip_dimension const clip = display_get_clip_wh();
	// Starts from the present width, so drawing can only widen the list. It gets narrower in
	// recalc_size().
	int w = groesse.x - arrow_width;
	for (uint32 i = 0; i < labels.get_count(); i++) {
		int const y = origin.y + (int)i * h;
		// Skips rows outside the clipping area. With h = 14 and clip.y = 100, a row at 87 is left
		// out and one at 88 is drawn.
		if (y >= clip.yy || y < clip.y - h + 2) {
			continue;
		}
		koord const k = labels[i];
		draw_arrow(origin.x + 2, y, (sint32)i == line_selected);
		label_t const* const label = label_at(welt, k);
		spieler_t const* const owner = label ? label->get_besitzer() : nullptr;
		// A marker without an owner, or one no longer found, gets a fixed colour.
		uint8 const colour = owner ? owner->get_player_color1() : 215;
		int const drawn = display_text_proportional_len_clip(origin.x + arrow_width, y, row_text(k), DT_CLIP | DT_DIRTY, colour, -1);
		w = drawn > w ? drawn : w;
	}
	koord const size(width_within_16_bits(w + arrow_width > groesse.x ? w + arrow_width : groesse.x),
	                 rows_height(labels.get_count(), h));
	// Sets the size only when it differs, so an unchanged list causes no resizing at each redraw.
	if (size != groesse) {
		set_groesse(size);
	}
}
