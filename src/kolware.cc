#include "kolware.h"

ware_besch_t const* ware_t::descriptor_by_index[256] = {};
