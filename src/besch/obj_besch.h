#ifndef BESCH_OBJ_BESCH_H
#define BESCH_OBJ_BESCH_H

#include <cstddef>

#include "../koltypes.h"
#include "obj_node_info.h"

class obj_reader_t;

/**
 * Base of every descriptor: the in-memory form of one pak node. The child
 * array holds one entry per child node in file order; a record may carry
 * variable-length data in the same block behind its last field.
 *
 * The record knows its node type and child count, so get_child answers null
 * instead of reading past the array or handing out a child of another kind:
 * a damaged or hostile file can leave any node anywhere.
 */
class obj_besch_t
{
public:
	obj_besch_t() : children(nullptr), child_count(0), type_code(0) {}

	static void* operator new(size_t size);                 // the record alone
	static void* operator new(size_t size, size_t extra);   // record plus extra bytes behind it
	static void operator delete(void* block);
	static void operator delete(void* block, size_t extra);  // pairs with the placement form

	// Child i as a T; null when i is past the child count, the entry is
	// empty, or T names a node type that the child does not have.
	template<class T> T const* get_child(uint32 i) const
	{
		if (i >= child_count) {
			return nullptr;
		}
		obj_besch_t const* const child = children[i];
		if constexpr (requires { T::node_type; }) {
			if (!child || child->type_code != T::node_type) {
				return nullptr;
			}
		}
		return static_cast<T const*>(child);
	}

	uint16 get_child_count() const { return child_count; }
	uint32 get_node_type() const { return type_code; }  // the code of the node it was read from

private:
	friend class obj_reader_t;

	obj_besch_t** children;  // child_count entries, filled while the subtree is read
	uint16 child_count;
	uint32 type_code;        // the node's obj_type
};

#endif
