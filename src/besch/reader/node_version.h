#ifndef BESCH_READER_NODE_VERSION_H
#define BESCH_READER_NODE_VERSION_H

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

#endif
