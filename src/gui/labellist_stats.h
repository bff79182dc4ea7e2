#ifndef GUI_LABELLIST_STATS_H
#define GUI_LABELLIST_STATS_H

#include "../dataobj/koord.h"
#include "../tpl/vector_tpl.h"
#include "compare_labels.h"
#include "components/gui_komponente.h"

class karte_t;

/**
 * The rows of the marker list: a position arrow, the square and the
 * marker's text in the owner's colour. The rows are collected again when
 * the world's markers are no longer those seen; texts and colours are read at
 * every drawing. The arrow moves the main view to the marker, the text
 * opens the marker's window.
 */
class labellist_stats_t : public gui_komponente_t
{
public:
	labellist_stats_t(karte_t* welt, labellist::sort_mode_t sortby, bool reverse, bool filter);

	void collect_labels(labellist::sort_mode_t sortby, bool reverse, bool filter);
	void recalc_size();

	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord offset) override;

	vector_tpl<koord> const& get_labels() const { return labels; }
	sint32 get_line_selected() const { return line_selected; }

private:
	// " (x,y)" and the marker's text.
	char const* row_text(koord k) const;
	static int row_height();
	// Whether the world's markers are still those seen at the last collection.
	bool markers_unchanged() const;

	karte_t* welt;
	vector_tpl<koord> labels;
	sint32 line_selected;
	uint32 known_label_count;
	vector_tpl<koord> seen_markers;  // the world's marker list at the last collection, in its order
	labellist::sort_mode_t sortby;
	bool sortreverse;
	bool filter;
};

#endif
