#include "wayobj.h"

#include "../besch/besch_registry.h"
#include "../besch/way_obj_besch.h"
#include "../kolwerkz.h"

namespace {

stringhashtable_tpl<way_obj_besch_t const*>& wayobj_table()
{
	static stringhashtable_tpl<way_obj_besch_t const*> table;
	return table;
}

} // namespace

bool wayobj_t::register_besch(way_obj_besch_t const* besch)
{
	if (default_wire && !strcmp(default_wire->get_name(), besch->get_name())) {
		default_wire = nullptr;  // freed below; alles_geladen chooses again
	}
	drop_overlaid_besch(wayobj_table(), besch, "wayobj_t::register_besch()");
	give_builder<wkz_wayobj_t>(besch, true);
	wayobj_table().put(besch->get_name(), besch);
	program_log->message("wayobj_t::register_besch()", "%s", besch->get_name());
	return true;
}

bool wayobj_t::alles_geladen()
{
	if (wayobj_table().empty()) {
		program_log->warning("wayobj_t::alles_geladen()", "No obj found - may crash when loading catenary.");
	}
	default_wire = nullptr;
	for (auto const& entry : wayobj_table()) {
		way_obj_besch_t const* const besch = entry.value;
		if (besch->get_own_wtyp() == overheadlines_wt && besch->get_wtyp() == track_wt &&
		    (!default_wire || default_wire->get_topspeed() < besch->get_topspeed())) {
			default_wire = besch;
		}
	}
	return true;
}

way_obj_besch_t const* wayobj_t::find_besch(char const* name)
{
	return wayobj_table().get(name);
}

way_obj_besch_t const* wayobj_t::wayobj_search(waytype_t wtyp, waytype_t own, uint16 year_month)
{
	return first_available_besch(wayobj_table(), year_month, [=](way_obj_besch_t const* besch) {
		return besch->get_wtyp() == wtyp && besch->get_own_wtyp() == own;
	});
}

void wayobj_t::clear_besch()
{
	default_wire = nullptr;
	free_all_besch(wayobj_table());
}
