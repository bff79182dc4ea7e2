#include "skin_reader.h"

#include "../../dings/wolke.h"
#include "../../utils/log.h"
#include "../skin_besch.h"

void skin_reader_t::register_obj(obj_besch_t*& slot)
{
	skin_besch_t const* const besch = static_cast<skin_besch_t const*>(slot);
	if (get_skintype() == skinverwaltung_t::nothing) {
		// Factories and vehicles refer to field and smoke skins by name.
		add_xref_target(get_type(), besch->get_name(), slot);
		if (get_type() == obj_smoke) {
			wolke_t::register_besch(besch);
		}
		else {
			free_unless_referenced(slot);
		}
		return;
	}
	vector_tpl<skin_besch_t const*> named;
	skinverwaltung_t::collect_named(besch->get_name(), named);
	skinverwaltung_t::register_besch(get_skintype(), besch);
	for (skin_besch_t const* const old : named) {
		if (old != besch && !skinverwaltung_t::is_kept(old)) {
			delete_unkept_tree(const_cast<skin_besch_t*>(old));
		}
	}
	if (!skinverwaltung_t::is_kept(besch)) {
		delete_unkept_tree(slot);
	}
	// A kept skin belongs to its role from now on, not to its parent, so
	// that it can be freed without leaving a parent pointing to it.
	slot = nullptr;
}

bool skin_reader_t::successfully_loaded() const
{
	program_log->message("skin_reader_t::successfully_loaded()", "%s", "");
	return skinverwaltung_t::alles_geladen(get_skintype());
}
