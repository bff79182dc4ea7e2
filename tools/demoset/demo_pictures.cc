/*
 * Takes picture nodes apart again and finds them in a tree of descriptors. The walk goes down from
 * a root, hands on the nearest name above, and calls back for each image. Decoding is separate:
 * the header gives box and size, then runs of clear and drawn pixels fill the rows.
 */
#include "demo_pictures.h"

#include "pakwriter/pak_pictures.h"

namespace {

uint16 word_at(std::vector<uint8> const& data, size_t i)
{
	// Low byte first; the caller makes sure that i + 1 is inside the data.
	return (uint16)(data[i] | data[i + 1] << 8);
}

// A named node's child 0 is the TEXT of its name.
std::string name_of(pak_node_t const& node)
{
	if (node.type == obj_image || node.type == obj_imagelist || node.type == obj_imagelist2d || node.type == obj_tile ||
	    node.children.empty() || node.children[0].type != obj_text || node.children[0].data.empty()) {
		return "";
	}
	return std::string(reinterpret_cast<char const*>(node.children[0].data.data()));
}

void walk(pak_node_t const& node, std::string const& owner,
          std::function<void(std::string const&, pak_node_t const&)> const& f)
{
	if (node.type == obj_image) {
		f(owner, node);
		return;
	}
	std::string const own = name_of(node);
	for (pak_node_t const& child : node.children) {
		// A node without a name passes its owner's on.
		walk(child, own.empty() ? owner : own, f);
	}
}

} // namespace

bool decode_picture(pak_node_t const& image, demo_decoded_t& out)
{
	std::vector<uint8> const& d = image.data;
	// Ten header bytes, then whole 16-bit words.
	if (image.type != obj_image || d.size() < 10 || d[6] != 3 || (d.size() - 10) % 2) {
		return false;
	}
	out.x = (sint16)word_at(d, 0);
	out.y = (sint16)word_at(d, 2);
	out.w = word_at(d, 4);
	out.h = word_at(d, 7);
	out.px.assign((size_t)out.w * (size_t)out.h, pak_clear);
	size_t const len = (d.size() - 10) / 2;
	size_t pos = 0;
	auto next = [&](uint16& v) {
		if (pos >= len) {
			return false;
		}
		v = word_at(d, 10 + 2 * pos++);
		return true;
	};
	for (int row = 0; row < out.h; row++) {
		int x = 0;
		while (true) {
			uint16 clear, count;
			if (!next(clear) || !next(count)) {
				return false;
			}
			x += clear;
			for (uint16 i = 0; i < count; i++) {
				uint16 pixel;
				if (!next(pixel) || x >= out.w) {
					return false;
				}
				out.px[(size_t)row * (size_t)out.w + (size_t)x++] = pixel;
			}
			if (pos >= len) {
				return false;
			}
			// A zero ends the row; any other word is the clear count of the next run and stays
			// unread. The words 2, 1, p, 0 put p at x = 2.
			if (word_at(d, 10 + 2 * pos) == 0) {
				pos++;
				break;
			}
		}
	}
	// Words left over after the last row are an error too.
	return pos == len;
}

void for_each_picture(pak_node_t const& root, std::function<void(std::string const&, pak_node_t const&)> const& f)
{
	walk(root, "", f);
}
