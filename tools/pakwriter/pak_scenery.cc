#include "pak_scenery.h"

#include "pak_pictures.h"

namespace {

pak_node_t picture_lists(std::vector<std::vector<pak_node_t>> const& lists)
{
	if (lists.empty()) {
		return xref_node(obj_imagelist2d, "", false);  // a null child
	}
	std::vector<pak_node_t> nodes;
	for (std::vector<pak_node_t> const& list : lists) {
		nodes.push_back(imagelist_node(list));
	}
	return imagelist2d_node(nodes);
}

} // namespace

pak_node_t tree_node(char const* name, uint16 version, uint16 climates, uint8 weight, uint8 seasons,
                     std::vector<std::vector<pak_node_t>> lists)
{
	pak_node_t node = named_node(obj_tree, name);
	node.version(version);
	// Any version other than 1 and 2 gets the version word alone.
	if (version == 2) {
		node.u16(climates).u8(weight).u8(seasons);
	}
	else if (version == 1) {
		node.u8(9).u8(weight);
	}
	node.add(picture_lists(lists));
	return node;
}

pak_node_t groundobj_node(char const* name, pak_groundobj_t const& obj, uint16 version)
{
	pak_node_t node = named_node(obj_groundobj, name);
	node.version(version).u16(obj.climates).u16(obj.weight).u8(obj.seasons).u8(obj.trees_on_top).u16(obj.speed);
	node.u16(obj.waytype).u32(obj.preis);
	node.add(picture_lists(obj.phases));
	return node;
}
