/*
 * Allocates descriptors as single blocks, so one delete frees the record together with any extra
 * bytes behind it.
 */
#include "obj_besch.h"

#include <new>

void* obj_besch_t::operator new(size_t size)
{
	return ::operator new(size);
}

void* obj_besch_t::operator new(size_t size, size_t extra)
{
	return ::operator new(size + extra);
}

void obj_besch_t::operator delete(void* block)
{
	::operator delete(block);
}

void obj_besch_t::operator delete(void* block, size_t)
{
	::operator delete(block);
}
