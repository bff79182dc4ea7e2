#ifndef KOLGRAPH16_SINK_H
#define KOLGRAPH16_SINK_H

#include "koltypes.h"

/**
 * An observer of the drawing calls the renderer is given. While one is set,
 * the image, clip-line, box, dirty-marking and text operations tell it their
 * arguments before they draw (also when no screen is open), so tests can
 * check what a piece of the map asked to draw. Nothing is set in the game.
 */
class display_sink_t
{
public:
	enum image_kind_t { plain, player_colour, blended };

	virtual ~display_sink_t() {}

	// player is -1 for the plain routine; blend is 0 unless blended.
	virtual void image(image_kind_t, uint16 /*n*/, int /*x*/, int /*y*/, int /*player*/, uint16 /*blend*/, bool /*dirty*/) {}
	virtual void add_clip_line(int /*x0*/, int /*y0*/, int /*x1*/, int /*y1*/, int /*mask*/) {}
	virtual void clear_clip_lines() {}
	virtual void activate_clip_lines(int /*mask*/) {}
	virtual void fillbox(int /*x*/, int /*y*/, int /*w*/, int /*h*/, uint8 /*colour*/, bool /*dirty*/) {}
	virtual void mark_dirty(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/) {}
	virtual void mark_img_dirty(uint16 /*n*/, int /*x*/, int /*y*/) {}
	virtual void text(int /*x*/, int /*y*/, uint8 /*colour*/, char const* /*text*/) {}
};

// The observer, or null.
extern display_sink_t* display_sink;

#endif
