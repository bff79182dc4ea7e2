#ifndef PAKWRITER_PAK_NODE_H
#define PAKWRITER_PAK_NODE_H

#include <cstddef>
#include <string>
#include <vector>

#include "besch/obj_node_info.h"
#include "koltypes.h"

/**
 * One node of a pak file being built: its type, its data bytes and its
 * children. The appending calls return the node, so a test writes
 *     pak_node_t(obj_good).version(1).u16(100).add(text_node("Foo"))
 * Fields are appended little-endian, as every reader decodes them.
 */
class pak_node_t
{
public:
	explicit pak_node_t(uint32 type) : type(type) {}
	explicit pak_node_t(char const* letters);  // "ROOT", "IMG": up to four letters, zero-padded

	uint32 type;
	std::vector<uint8> data;
	std::vector<pak_node_t> children;
	bool large_size = false;  // write the 0xFFFF escape even for a small size (not in version 1001)

	pak_node_t& u8(uint8 v);
	pak_node_t& u16(uint16 v);
	pak_node_t& u32(uint32 v);
	pak_node_t& s8(sint8 v) { return u8((uint8)v); }
	pak_node_t& s16(sint16 v) { return u16((uint16)v); }
	pak_node_t& s32(sint32 v) { return u32((uint32)v); }
	pak_node_t& version(uint16 v) { return u16((uint16)(0x8000 | v)); }  // the versioned-layout word
	pak_node_t& bytes(void const* src, size_t n);
	pak_node_t& zeros(size_t n);
	pak_node_t& text(char const* s);  // the characters and a zero byte

	pak_node_t& add(pak_node_t child);
	pak_node_t& add_all(std::vector<pak_node_t> more);
};

// A TEXT node holding the text and its zero byte.
pak_node_t text_node(char const* text);

// An XREF node to the descriptor of the given type and name.
pak_node_t xref_node(uint32 type, char const* name, bool fatal);

// A node of a named descriptor: the data, then children 0 and 1 as the TEXT
// nodes of name and copyright (an empty text when copyright is null).
pak_node_t named_node(uint32 type, char const* name, char const* copyright = nullptr);

// A ROOT node over the given descriptors.
pak_node_t root_node(std::vector<pak_node_t> children = {});

#endif
