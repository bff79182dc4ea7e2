#include "kolconvoi.h"

#include "utils/kolassert.h"

convoi_t::convoi_t(char const* n) : self(this), name(n) {}


convoi_t::~convoi_t()
{
	self.detach();
}


void convoi_t::set_state(uint16 const new_state)
{
	kol_assert(new_state<MAX_STATES);
	state = (states)new_state;
}
