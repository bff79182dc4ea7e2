/*
 * Reads references and leaves them to be resolved later. check_node demands the fixed bytes, no
 * children and a closed name; register_obj then queues the reference with the address of its slot,
 * or drops it.
 */
#include "xref_reader.h"

#include "../xref_besch.h"

char const* xref_reader_t::check_node(pak_cursor_t data, obj_node_header_t const& node) const
{
	if (node.size < fixed_size) {
		return "is shorter than 5 bytes";
	}
	// A reference is replaced or freed whole; slots queued in its own child
	// array would be left pointing into freed memory.
	if (node.children) {
		return "has children";
	}
	uint8 const* const bytes = data.peek(node.size);
	// Even an empty name needs its zero byte, so 6 bytes is the least.
	if (node.size == fixed_size || !bytes || bytes[node.size - 1] != 0) {
		return "holds a name without its closing zero byte";
	}
	return nullptr;
}

obj_besch_t* xref_reader_t::read_node(pak_cursor_t& data, obj_node_header_t const& node)
{
	xref_besch_t* const besch = new(node.size - fixed_size) xref_besch_t();
	besch->type = decode_uint32(data);
	besch->fatal = decode_uint8(data) != 0;
	data.read(besch + 1, node.size - fixed_size);
	return besch;
}

void xref_reader_t::register_obj(obj_besch_t*& slot)
{
	xref_besch_t const* const xref = static_cast<xref_besch_t const*>(slot);
	// A nameless reference that is not fatal is dropped and leaves a null slot.
	if (xref->get_name()[0] || xref->is_fatal()) {
		queue_xref(xref->get_type(), xref->get_name(), &slot, xref->is_fatal());
		return;
	}
	delete_node(slot);
	slot = nullptr;
}
