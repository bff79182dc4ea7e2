#ifndef GUI_DING_INFOWIN_H
#define GUI_DING_INFOWIN_H

#include "../utils/cbuffer.h"
#include "components/ding_view.h"
#include "components/gui_fixedwidth_textarea.h"
#include "gui_frame.h"

class ding_t;

/**
 * The information window of one map object: a view of the object in the
 * top right corner and the object's own information text flowing beside
 * and below it. The text is rebuilt every frame, so the window follows
 * every change of the object; its height follows the text, its width stays.
 * It never changes the object. The sign windows build on it.
 */
class ding_infowin_t : public gui_frame_t
{
public:
	explicit ding_infowin_t(ding_t const* ding);

	koord3d get_weltpos(bool) override;
	bool is_weltpos() override;
	void zeichnen(koord pos, koord size) override;

	// The text shown; by default the object's own.
	virtual void info(cbuffer_t& buf) const;

	ding_t const* get_ding() const { return view.get_ding(); }

	// The size of the view for the loaded tile raster: at least 64 x 56.
	static koord view_size();

protected:
	// The window height the text asks for.
	sint16 wanted_height() const;

private:
	void refresh_text();

	ding_view_t view;
	cbuffer_t buf;
	gui_fixedwidth_textarea_t textarea;
};

#endif
