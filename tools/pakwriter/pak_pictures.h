#ifndef PAKWRITER_PAK_PICTURES_H
#define PAKWRITER_PAK_PICTURES_H

#include <vector>

#include "koltypes.h"
#include "pak_node.h"

// A pixel of a pak_picture_t that is not drawn.
static constexpr uint32 pak_clear = 0x10000;

/**
 * A picture as a grid of pixel words (5-5-5 colours, or special words from
 * 0x8000), pak_clear where it is transparent, with its offsets.
 */
struct pak_picture_t
{
	pak_picture_t(int w, int h, uint32 fill = pak_clear) : w(w), h(h), px((size_t)w * (size_t)h, fill) {}

	uint32& at(int column, int row) { return px[(size_t)row * (size_t)w + (size_t)column]; }
	uint32 at(int column, int row) const { return px[(size_t)row * (size_t)w + (size_t)column]; }

	int w, h;
	sint16 x = 0, y = 0;  // offset of the box from the drawing position
	uint8 zoomable = 1;
	std::vector<uint32> px;
};

// A 5-5-5 colour word from channels 0 to 31.
constexpr uint16 pak_rgb(int r, int g, int b) { return (uint16)((r & 31) << 10 | (g & 31) << 5 | (b & 31)); }

// The run data of the picture: per row a clear run, a coloured run with its
// pixels, further pairs, and a 0; an empty row is 0, 0, 0.
std::vector<uint16> encode_runs(pak_picture_t const& picture);

// An IMG node of the picture in version 0 to 3 (0 to 2 hold sizes up to 255).
pak_node_t image_node(pak_picture_t const& picture, uint8 version = 3);

// An IMG node with any header and words, for damaged pictures: len is the
// stored length in versions 0 to 2 (-1: the number of words).
pak_node_t image_node_words(uint8 version, sint16 x, sint16 y, uint16 w, uint16 h, std::vector<uint16> const& words,
                            int len = -1, uint8 zoomable = 1);

// IMG1 over pictures and IMG2 over lists; count -1 is the number of children.
pak_node_t imagelist_node(std::vector<pak_node_t> images, int count = -1);
pak_node_t imagelist2d_node(std::vector<pak_node_t> lists, int count = -1);

// A skin (MENU, CURS, SYMB, MISC, FIEL or SMOK): name, copyright, pictures.
pak_node_t skin_node(uint32 type, char const* name, std::vector<pak_node_t> images, char const* copyright = nullptr);

// A SOUN node: name, copyright, the number it provides, in version 2 also
// the file name it loads at once (null: none).
pak_node_t sound_node(uint16 version, char const* name, sint16 nr, char const* file = nullptr);

// A GRND node: name, copyright and its lists of pictures.
pak_node_t ground_node(char const* name, std::vector<std::vector<pak_node_t>> lists);

#endif
