#include "wegbauer.h"

#include "../besch/weg_besch.h"
#include "../tpl/stringhashtable_tpl.h"
#include "../utils/log.h"

namespace {

stringhashtable_tpl<weg_besch_t const*>& alle_wegtypen()
{
	static stringhashtable_tpl<weg_besch_t const*> table;
	return table;
}

} // namespace

bool wegbauer_t::register_besch(weg_besch_t const* besch)
{
	program_log->message("wegbauer_t::register_besch()", "%s", besch->get_name());
	if (alle_wegtypen().remove(besch->get_name())) {
		program_log->warning("wegbauer_t::register_besch()", "Object %s was overlaid by addon!", besch->get_name());
	}
	alle_wegtypen().put(besch->get_name(), besch);
	return true;
}


weg_besch_t const* wegbauer_t::get_besch(char const* name, uint16 const time)
{
	weg_besch_t const* const besch = alle_wegtypen().get(name);
	if (!besch || time == 0) {
		return besch;
	}
	bool const introduced = besch->get_intro_year_month() <= time;
	bool const retired = besch->get_retire_year_month() != 0 && besch->get_retire_year_month() <= time;
	return introduced && !retired ? besch : nullptr;
}


void wegbauer_t::clear_besch()
{
	alle_wegtypen().clear();
}
