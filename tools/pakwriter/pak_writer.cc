/*
 * Serialises a node tree depth first and writes the bytes to disk. to_bytes lays down the header,
 * the 0x1A and the version, then append_node recurses through the tree; write passes the result to
 * write_bytes.
 */
#include "pak_writer.h"

#include <cstdio>

namespace {

void append_u16(std::vector<uint8>& out, uint32 v)
{
	out.push_back((uint8)v);
	out.push_back((uint8)(v >> 8));
}

void append_u32(std::vector<uint8>& out, uint32 v)
{
	append_u16(out, v & 0xFFFF);
	append_u16(out, v >> 16);
}

} // namespace

// On false, out may already hold part of the tree; to_bytes then drops it all.
bool pak_writer_t::append_node(std::vector<uint8>& out, pak_node_t const& node) const
{
	size_t const size = node.data.size();
	if (node.children.size() > 0xFFFF || size > 0xFFFFFFFFu) {
		return false;
	}
	append_u32(out, node.type);
	append_u16(out, (uint32)node.children.size());
	// Version 1001 stores every size in 16 bits and ignores large_size.
	if (file_version == 1001) {
		if (size > 0xFFFF) {
			return false;
		}
		append_u16(out, (uint32)size);
	}
	else if (size >= 0xFFFF || node.large_size) {
		// 0xFFFF itself must be escaped, or it would announce a large size.
		append_u16(out, 0xFFFF);
		append_u32(out, (uint32)size);
	}
	else {
		append_u16(out, (uint32)size);
	}
	out.insert(out.end(), node.data.begin(), node.data.end());
	for (pak_node_t const& child : node.children) {
		if (!append_node(out, child)) {
			return false;
		}
	}
	return true;
}

std::vector<uint8> pak_writer_t::to_bytes(pak_node_t const& root) const
{
	std::vector<uint8> out(header.begin(), header.end());
	out.push_back(0x1A);
	append_u32(out, file_version);
	if (!append_node(out, root)) {
		return {};
	}
	return out;
}

bool pak_writer_t::write(std::string const& path, pak_node_t const& root) const
{
	std::vector<uint8> const bytes = to_bytes(root);
	// An empty vector can only mean failure, as a successful result holds at least the 0x1A byte.
	return !bytes.empty() && write_bytes(path, bytes);
}

bool pak_writer_t::write_bytes(std::string const& path, std::vector<uint8> const& bytes)
{
	FILE* const f = fopen(path.c_str(), "wb");
	if (!f) {
		return false;
	}
	bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
	// fclose comes first in the expression so that it runs even after a short write; it also
	// reports errors from flushing buffered data.
	ok = fclose(f) == 0 && ok;
	return ok;
}
