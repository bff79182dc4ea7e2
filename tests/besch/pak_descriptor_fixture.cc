#include "pak_descriptor_fixture.h"

#include <gtest/gtest.h>

#include "pakwriter/pak_pictures.h"

void descriptor_fixture_t::load(std::vector<pak_node_t> nodes, char const* name)
{
	ASSERT_TRUE(read_tree(root_node(std::move(nodes)), name));
}

pak_node_t tagged_picture(int tag)
{
	pak_picture_t picture(3, 2, pak_rgb(tag & 31, (tag >> 5) & 31, 7));
	picture.at(0, 0) = pak_rgb(1, 2, 3);
	return image_node(picture);
}
