#include "fussgaenger.h"

#include <cstring>

#include "../besch/fussgaenger_besch.h"
#include "../tpl/vector_tpl.h"
#include "../utils/log.h"

stringhashtable_tpl<fussgaenger_besch_t const*> fussgaenger_t::table;
weighted_vector_tpl<fussgaenger_besch_t const*> fussgaenger_t::liste;

bool fussgaenger_t::register_besch(fussgaenger_besch_t const* besch)
{
	if (table.remove(besch->get_name())) {
		program_log->warning("fussgaenger_besch_t::register_besch()", "Object %s was overlaid by addon!", besch->get_name());
	}
	table.put(besch->get_name(), besch);
	return true;
}

bool fussgaenger_t::alles_geladen()
{
	liste.clear();
	liste.resize(table.get_count());
	if (table.empty()) {
		program_log->message("fussgaenger_t", "No pedestrians found - feature disabled");
		return true;
	}
	vector_tpl<fussgaenger_besch_t const*> by_name(table.get_count());
	for (auto const& entry : table) {
		by_name.insert_ordered(entry.value, [](fussgaenger_besch_t const* a, fussgaenger_besch_t const* b) {
			return strcmp(a->get_name(), b->get_name()) < 0;
		});
	}
	for (fussgaenger_besch_t const* const besch : by_name) {
		liste.append(besch, besch->get_gewichtung());
	}
	return true;
}

void fussgaenger_t::clear()
{
	table.clear();
	liste.clear();
}
