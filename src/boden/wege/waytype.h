#ifndef BODEN_WEGE_WAYTYPE_H
#define BODEN_WEGE_WAYTYPE_H

#include "../../koltypes.h"

// The kinds of way. Descriptors store them in one byte; -1 is no way type.
enum waytype_t : sint16 {
	invalid_wt       = -1,
	ignore_wt        = 0,
	road_wt          = 1,
	track_wt         = 2,
	water_wt         = 3,
	overheadlines_wt = 4,   // the own kind of an overhead line
	monorail_wt      = 5,
	maglev_wt        = 6,
	tram_wt          = 7,   // stored as a track of system type 7
	narrowgauge_wt   = 8,
	air_wt           = 16,
	powerline_wt     = 128,
};

// The way a structure or object of a way type runs on: a tram's is a track.
inline waytype_t as_track_way(waytype_t wt) { return wt == tram_wt ? track_wt : wt; }

#endif
