#ifndef GUI_COMPONENTS_GUI_IMAGE_LIST_H
#define GUI_COMPONENTS_GUI_IMAGE_LIST_H

#include "../../tpl/vector_tpl.h"
#include "gui_komponente.h"

/**
 * Images in a grid of equal cells, each with an optional count and two
 * optional colour bars; a click on an image reports its index. The window
 * owns the vector and its records and keeps them alive.
 */
class gui_image_list_t : public gui_action_creator_t, public gui_komponente_t
{
public:
	struct image_data_t
	{
		char const* name;  // the window's key, not drawn
		uint16 image;      // 0xFFFF: none
		sint16 count;      // > 0 drawn; < 0 leaves the cell empty
		uint8 lcolor;      // 255: no bar
		uint8 rcolor;
	};

	explicit gui_image_list_t(vector_tpl<image_data_t*>* images) : gui_komponente_t(false), images(images) {}

	void set_grid(koord g) { grid = g; }
	void set_placement(koord p) { placement = p; }
	void set_player_nr(sint8 nr) { player_nr = nr; }
	void set_row_major(bool r) { row_major = r; }

	// Keeps the width; the height fits every entry.
	void recalc_size();

	// The entry under (x, y), where offset + pos is the component's corner;
	// -1 for the border, an empty cell or an entry without an image.
	int image_index_at(koord offset, int x, int y) const;

	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord offset) override;

private:
	void draw_entry(image_data_t const& e, int cx, int cy, bool hovered) const;

	vector_tpl<image_data_t*>* images;
	koord grid{ 16, 16 };
	koord placement{ 16, 16 };
	bool row_major = true;
	sint8 player_nr = 0;
};

#endif
