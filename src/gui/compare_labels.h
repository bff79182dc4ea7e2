#ifndef GUI_COMPARE_LABELS_H
#define GUI_COMPARE_LABELS_H

#include "../dataobj/koord.h"

class karte_t;

namespace labellist {
enum sort_mode_t { by_name = 0, by_koord = 1, by_player = 2, SORT_MODES = 3 };
}

/**
 * The order of the marker list on squares: by position (x, then y), or by
 * the owner's number, then by the squares' texts; descending when reverse.
 * With the owner filter every marker is the active player's, so the owner
 * is left out.
 */
struct compare_labels
{
	compare_labels(labellist::sort_mode_t sortby, bool reverse, bool filter, karte_t* welt) :
		sortby(sortby), reverse(reverse), filter(filter), welt(welt)
	{
	}

	// True when a goes before b.
	bool operator()(koord a, koord b) const;

	labellist::sort_mode_t sortby;
	bool reverse;
	bool filter;
	karte_t* welt;
};

#endif
