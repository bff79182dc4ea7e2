#ifndef BESCH_TEXT_BESCH_H
#define BESCH_TEXT_BESCH_H

#include "obj_besch.h"

/**
 * A TEXT node: the characters follow the record in the same block. The
 * reader accepts only data that ends in a zero byte, so the text always ends.
 */
class text_besch_t : public obj_besch_t
{
public:
	static constexpr obj_type node_type = obj_text;

	char const* get_text() const { return reinterpret_cast<char const*>(this + 1); }
};

#endif
