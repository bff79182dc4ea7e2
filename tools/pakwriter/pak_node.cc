/*
 * Grows a node tree in memory. Each appending call puts bytes at the end of data or a child at the
 * end of children and returns the same node, so the order of calls fixes the order of fields and
 * children. The free functions compose these calls into the common nodes.
 */
#include "pak_node.h"

#include <cstring>

pak_node_t::pak_node_t(char const* letters) : type(0)
{
	// The first letter takes the lowest byte: "IMG" gives 0x00474D49, which reads I, M, G, 0 when
	// stored little-endian.
	for (int i = 0; i < 4 && letters[i]; i++) {
		type |= (uint32)(uint8)letters[i] << (8 * i);
	}
}

pak_node_t& pak_node_t::u8(uint8 v)
{
	data.push_back(v);
	return *this;
}

pak_node_t& pak_node_t::u16(uint16 v)
{
	data.push_back((uint8)v);
	data.push_back((uint8)(v >> 8));
	return *this;
}

pak_node_t& pak_node_t::u32(uint32 v)
{
	for (int i = 0; i < 4; i++) {
		data.push_back((uint8)(v >> (8 * i)));
	}
	return *this;
}

pak_node_t& pak_node_t::bytes(void const* src, size_t n)
{
	uint8 const* const b = static_cast<uint8 const*>(src);
	data.insert(data.end(), b, b + n);
	return *this;
}

pak_node_t& pak_node_t::zeros(size_t n)
{
	data.insert(data.end(), n, 0);
	return *this;
}

pak_node_t& pak_node_t::text(char const* s)
{
	return bytes(s, strlen(s) + 1);
}

pak_node_t& pak_node_t::add(pak_node_t child)
{
	children.push_back(std::move(child));
	return *this;
}

pak_node_t& pak_node_t::add_all(std::vector<pak_node_t> more)
{
	for (pak_node_t& child : more) {
		children.push_back(std::move(child));
	}
	return *this;
}

pak_node_t text_node(char const* text)
{
	return pak_node_t(obj_text).text(text);
}

pak_node_t xref_node(uint32 type, char const* name, bool fatal)
{
	return pak_node_t(obj_xref).u32(type).u8(fatal ? 1 : 0).text(name);
}

pak_node_t named_node(uint32 type, char const* name, char const* copyright)
{
	// Fills only the children; callers append data afterwards, since the two are kept apart.
	pak_node_t node(type);
	node.add(text_node(name));
	node.add(text_node(copyright ? copyright : ""));
	return node;
}

pak_node_t root_node(std::vector<pak_node_t> children)
{
	pak_node_t root(obj_root);
	root.add_all(std::move(children));
	return root;
}
