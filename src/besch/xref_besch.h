#ifndef BESCH_XREF_BESCH_H
#define BESCH_XREF_BESCH_H

#include "obj_besch.h"

/**
 * An XREF node: stands for the descriptor of another node, found by type and
 * name once all pak files are read. The name follows the record.
 */
class xref_besch_t : public obj_besch_t
{
public:
	static constexpr obj_type node_type = obj_xref;

	xref_besch_t() : type(0), fatal(false) {}

	uint32 get_type() const { return type; }   // node type of the referenced descriptor
	bool is_fatal() const { return fatal; }    // the reference must resolve
	char const* get_name() const { return reinterpret_cast<char const*>(this + 1); }

private:
	friend class xref_reader_t;

	uint32 type;
	uint32 fatal;  // a 32-bit truth value, as the record has always held it
};

#endif
