#ifndef GUI_GRUND_INFO_H
#define GUI_GRUND_INFO_H

#include "components/gui_fixedwidth_textarea.h"
#include "components/location_view.h"
#include "gui_frame.h"

class cbuffer_t;
class grund_t;

/**
 * The window of one ground: a view of its place in the top right corner
 * and the ground's information text beside and below it. Title, owner and
 * text are read anew every frame; the height follows the text. All ground
 * windows share one text buffer, each filling it right before it draws.
 */
class grund_info_t : public gui_frame_t
{
public:
	explicit grund_info_t(grund_t const* gr);

	koord3d get_weltpos(bool) override;
	bool is_weltpos() override;
	void zeichnen(koord pos, koord size) override;
	void map_rotate90(sint16 y_size) override { view.map_rotate90(y_size); }

	location_view_t const& get_view() const { return view; }

private:
	void refresh();
	sint16 wanted_height() const;

	static cbuffer_t& shared_buffer();

	grund_t const* gr;
	location_view_t view;
	gui_fixedwidth_textarea_t textarea;
};

#endif
