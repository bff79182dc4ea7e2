// The roads that join the cities of new land to each other and to the old ones.
#include "kolworld.h"

#include "kolcity.h"
#include "utils/log.h"

void karte_t::build_intercity_roads(uint32 const first_new)
{
	// The planned roads join here with the way builder's route search.
	(void)first_new;
}
