#include "wolke.h"

#include <cstring>

#include "../besch/skin_besch.h"

vector_tpl<skin_besch_t const*> wolke_t::all_clouds;

bool wolke_t::register_besch(skin_besch_t const* besch)
{
	for (skin_besch_t const*& listed : all_clouds) {
		if (strcmp(listed->get_name(), besch->get_name()) == 0) {
			listed = besch;
			return true;
		}
	}
	all_clouds.append_unique(besch);
	return true;
}
