#include "nwc_join.h"

int nwc_join_t::pending_join_client = -1;
