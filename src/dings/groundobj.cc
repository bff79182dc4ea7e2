#include "groundobj.h"

#include "../besch/groundobj_besch.h"
#include "../koltools.h"
#include "../utils/kolassert.h"
#include "../utils/log.h"
#include "groundobj_registry.h"

stringhashtable_tpl<groundobj_besch_t*> groundobj_t::besch_names;
vector_tpl<groundobj_besch_t*> groundobj_t::groundobj_typen;

bool groundobj_t::register_besch(groundobj_besch_t* besch)
{
	kol_assert(besch->get_speed() == 0);
	if (besch_names.remove(besch->get_name())) {
		program_log->warning("groundobj_t::register_besch()", "Object %s was overlaid by addon!", besch->get_name());
	}
	besch_names.put(besch->get_name(), besch);
	return true;
}

bool groundobj_t::alles_geladen()
{
	if (!groundobj_registry_t::list_by_name(besch_names, groundobj_typen)) {
		program_log->message("groundobj_t", "No groundobj found - feature disabled");
	}
	return true;
}

groundobj_besch_t const* groundobj_t::random_groundobj_for_climate(uint8 climate, uint8 slope)
{
	return groundobj_registry_t::pick_by_weight(groundobj_typen, [climate, slope](groundobj_besch_t const* besch) {
		return besch->is_allowed_climate(climate) && (slope == 0 || besch->get_phases() == 16);
	});
}

void groundobj_t::clear()
{
	besch_names.clear();
	groundobj_typen.clear();
}
