#include "movingobj.h"

#include "../besch/groundobj_besch.h"
#include "../dings/groundobj_registry.h"
#include "../utils/log.h"

stringhashtable_tpl<groundobj_besch_t*> movingobj_t::besch_names;
vector_tpl<groundobj_besch_t*> movingobj_t::movingobj_typen;

bool movingobj_t::register_besch(groundobj_besch_t* besch)
{
	if (besch_names.remove(besch->get_name())) {
		program_log->warning("movingobj_t::register_besch()", "Object %s was overlaid by addon!", besch->get_name());
	}
	besch_names.put(besch->get_name(), besch);
	return true;
}

bool movingobj_t::alles_geladen()
{
	if (!groundobj_registry_t::list_by_name(besch_names, movingobj_typen)) {
		program_log->message("movingobj_t", "No movingobj found - feature disabled");
	}
	return true;
}

groundobj_besch_t const* movingobj_t::random_for_climate(uint8 climate)
{
	return groundobj_registry_t::pick_by_weight(movingobj_typen, [climate](groundobj_besch_t const* besch) {
		return besch->is_allowed_climate(climate);
	});
}

void movingobj_t::clear()
{
	besch_names.clear();
	movingobj_typen.clear();
}
