#include "pak_pictures.h"

#include <cstring>

// Each row is coded on its own. A row of width 5 holding clear, A, A, clear, B gives 1, 2, A, A,
// 1, 1, B, 0.
std::vector<uint16> encode_runs(pak_picture_t const& picture)
{
	std::vector<uint16> words;
	for (int row = 0; row < picture.h; row++) {
		int x = 0;
		bool first = true;
		while (true) {
			int const start = x;
			while (x < picture.w && picture.at(x, row) == pak_clear) {
				x++;
			}
			if (x == picture.w) {
				if (first) {
					words.push_back(0);  // an empty row: 0, 0, 0
					words.push_back(0);
				}
				break;  // trailing clear pixels need no run
			}
			words.push_back((uint16)(x - start));
			// The run's length is known only after its pixels, so a 0 holds the place. An index is
			// kept because push_back may move the vector's storage.
			size_t const count_at = words.size();
			words.push_back(0);
			while (x < picture.w && picture.at(x, row) != pak_clear) {
				words.push_back((uint16)picture.at(x, row));
				x++;
			}
			words[count_at] = (uint16)(words.size() - count_at - 1);
			first = false;
			if (x == picture.w) {
				break;
			}
		}
		words.push_back(0);
	}
	return words;
}

pak_node_t image_node_words(uint8 version, sint16 x, sint16 y, uint16 w, uint16 h, std::vector<uint16> const& words,
                            int len, uint8 zoomable)
{
	pak_node_t node(obj_image);
	// A negative len means the real word count. Only versions 0 to 2 store it; the layout from
	// version 3 on has no length field.
	uint32 const stored = len < 0 ? (uint32)words.size() : (uint32)len;
	if (version == 0) {
		node.u8((uint8)x).u8((uint8)w).u8((uint8)y).u8((uint8)h).u32(stored & 0xFFFF).zeros(2).u8(zoomable).zeros(1);
	}
	else if (version < 3) {
		node.s16(x).s16(y).u8((uint8)w).u8((uint8)h).u8(version).u16((uint16)stored).u8(zoomable);
	}
	else {
		node.s16(x).s16(y).u16(w).u8(version).u16(h).u8(zoomable);
	}
	for (uint16 const word : words) {
		node.u16(word);
	}
	return node;
}

pak_node_t image_node(pak_picture_t const& picture, uint8 version)
{
	return image_node_words(version, picture.x, picture.y, (uint16)picture.w, (uint16)picture.h, encode_runs(picture), -1,
	                        picture.zoomable);
}

pak_node_t imagelist_node(std::vector<pak_node_t> images, int count)
{
	pak_node_t node(obj_imagelist);
	// The size must be read before the move below empties the vector. A given count is stored as
	// it is, whatever the number of children.
	node.u16((uint16)(count < 0 ? images.size() : (size_t)count));
	return node.add_all(std::move(images));
}

pak_node_t imagelist2d_node(std::vector<pak_node_t> lists, int count)
{
	pak_node_t node(obj_imagelist2d);
	node.u16((uint16)(count < 0 ? lists.size() : (size_t)count));
	return node.add_all(std::move(lists));
}

pak_node_t skin_node(uint32 type, char const* name, std::vector<pak_node_t> images, char const* copyright)
{
	pak_node_t node = named_node(type, name, copyright);
	return node.add(imagelist_node(std::move(images)));
}

pak_node_t sound_node(uint16 version, char const* name, sint16 nr, char const* file)
{
	pak_node_t node = named_node(obj_sound, name);
	node.version(version).s16(nr);
	if (version == 2) {
		// The stored length leaves out the zero byte that text() adds: "a.wav" is 5, followed by 6
		// bytes.
		size_t const length = file ? strlen(file) : 0;
		node.u16((uint16)length);
		if (length) {
			node.text(file);
		}
	}
	return node;
}

pak_node_t ground_node(char const* name, std::vector<std::vector<pak_node_t>> lists)
{
	std::vector<pak_node_t> list_nodes;
	for (std::vector<pak_node_t>& images : lists) {
		list_nodes.push_back(imagelist_node(std::move(images)));
	}
	return named_node(obj_ground, name).add(imagelist2d_node(std::move(list_nodes)));
}
