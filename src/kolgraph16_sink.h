#ifndef KOLGRAPH16_SINK_H
#define KOLGRAPH16_SINK_H

#include <initializer_list>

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
	// Every primitive the windows draw with, by its own name and arguments
	// in the order of its parameters (flags and bools as numbers); depth is
	// 0 for a call from outside the renderer and more for the primitives a
	// primitive itself uses.
	virtual void primitive(char const* /*name*/, int const* /*args*/, int /*count*/, char const* /*text*/, int /*depth*/) {}
};

// The observer, or null.
extern display_sink_t* display_sink;

// How many reported primitives are running.
extern int display_sink_depth;

// Reports a primitive to the observer and counts it as running while it lives.
class display_sink_scope_t
{
public:
	display_sink_scope_t(char const* name, std::initializer_list<int> args, char const* text = nullptr)
	{
		if (display_sink) {
			display_sink->primitive(name, args.begin(), (int)args.size(), text, display_sink_depth);
		}
		display_sink_depth++;
	}
	~display_sink_scope_t() { display_sink_depth--; }
	display_sink_scope_t(display_sink_scope_t const&) = delete;
	display_sink_scope_t& operator=(display_sink_scope_t const&) = delete;
};

#endif
