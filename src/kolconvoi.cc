#include "kolconvoi.h"

convoi_t::convoi_t(char const* n) : self(this), name(n) {}


convoi_t::~convoi_t()
{
	self.detach();
}
