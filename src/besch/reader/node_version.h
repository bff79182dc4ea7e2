#ifndef BESCH_READER_NODE_VERSION_H
#define BESCH_READER_NODE_VERSION_H

#include "../../utils/log.h"
#include "pak_cursor.h"

// The version of a descriptor node's first word: its low 15 bits when bit 15
// marks the versioned layout, else 0 (the oldest layout).
inline uint16 node_version(uint16 first_word)
{
	return first_word & 0x8000 ? (uint16)(first_word & 0x7FFF) : 0;
}

// The version of a node's data, read from a copy of its cursor; 0 for data
// shorter than a word.
inline uint16 peek_node_version(pak_cursor_t data)
{
	return data.get_left() >= 2 ? node_version(decode_uint16(data)) : 0;
}

// The texts with which check_node refuses a node by its version's layout.
struct node_refusal_t
{
	char const* who;            // tag of the log line
	char const* version_error;  // logged with the version when it has no layout
	char const* unknown;        // the refusal then
	char const* too_short;      // the refusal of data shorter than its layout
};

// Refuses a node whose version has no layout (needed is 0) or whose data of
// size bytes is shorter than it; null when the node may be read.
inline char const* refuse_by_layout(uint32 size, uint16 version, uint32 needed, node_refusal_t const& texts)
{
	if (needed == 0) {
		program_log->error(texts.who, texts.version_error, version);
		return texts.unknown;
	}
	return size < needed ? texts.too_short : nullptr;
}

#endif
