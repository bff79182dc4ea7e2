#ifndef PAKWRITER_PAK_WRITER_H
#define PAKWRITER_PAK_WRITER_H

#include <string>
#include <vector>

#include "koltypes.h"
#include "pak_node.h"

/**
 * Writes a node tree as a pak file: the text header, the byte 0x1A, the file
 * version and the nodes in pre-order. Any version can be written, also ones
 * the reader refuses; version 1001 files have no large-size escape.
 */
class pak_writer_t
{
public:
	uint32 file_version = 1003;
	std::string header = "Kolvarion object data\n";  // free text before the 0x1A

	// The file's bytes. A tree that the version cannot express (a node of
	// more than 65535 bytes in version 1001, more than 65535 children) gives
	// an empty result.
	std::vector<uint8> to_bytes(pak_node_t const& root) const;

	// Writes the file; false when the tree cannot be expressed or writing fails.
	bool write(std::string const& path, pak_node_t const& root) const;

	// Writes bytes as they are (a damaged file, for instance).
	static bool write_bytes(std::string const& path, std::vector<uint8> const& bytes);

private:
	bool append_node(std::vector<uint8>& out, pak_node_t const& node) const;
};

#endif
