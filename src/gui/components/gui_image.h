#ifndef GUI_COMPONENTS_GUI_IMAGE_H
#define GUI_COMPONENTS_GUI_IMAGE_H

#include "gui_komponente.h"

// One image of the image table at base zoom, in a player's colours.
class gui_image_t : public gui_komponente_t
{
public:
	explicit gui_image_t(uint16 image = 0xFFFF, uint8 player_nr = 0);

	// Sized to the image (its offset included); 0xFFFF: no image, size 0.
	void set_image(uint16 image);
	uint16 get_image() const { return image; }
	void set_player_nr(uint8 nr) { player_nr = nr; }

	void zeichnen(koord offset) override;

private:
	uint16 image = 0xFFFF;
	uint8 player_nr;
};

#endif
