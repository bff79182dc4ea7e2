#ifndef GUI_NEWS_IMG_H
#define GUI_NEWS_IMG_H

#include "components/gui_image.h"
#include "news_window.h"

// A news window with an image in its top right corner: the message symbol
// for a warning given as a text only; the text alone without an image.
class news_img : public news_window
{
public:
	explicit news_img(char const* text);
	news_img(char const* text, uint16 image, uint16 colour);

	void show_image(uint16 image);

private:
	gui_image_t image;
};

#endif
