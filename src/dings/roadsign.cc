#include "roadsign.h"

#include "../besch/besch_registry.h"
#include "../besch/roadsign_besch.h"
#include "../kolwerkz.h"

namespace {

stringhashtable_tpl<roadsign_besch_t const*>& sign_table()
{
	static stringhashtable_tpl<roadsign_besch_t const*> table;
	return table;
}

} // namespace

bool roadsign_t::register_besch(roadsign_besch_t const* besch)
{
	if (standard_signal && !strcmp(standard_signal->get_name(), besch->get_name())) {
		standard_signal = nullptr;  // freed below
	}
	drop_overlaid_besch(sign_table(), besch, "roadsign_t::register_besch()");
	give_builder<wkz_roadsign_t>(besch, true);
	sign_table().put(besch->get_name(), besch);
	if (besch->get_wtyp() == track_wt && besch->get_flags() == roadsign_besch_t::SIGN_SIGNAL) {
		standard_signal = besch;
	}
	return true;
}

bool roadsign_t::alles_geladen()
{
	if (sign_table().empty()) {
		program_log->message("roadsign_t", "No signs found - feature disabled");
	}
	return true;
}

roadsign_besch_t const* roadsign_t::find_besch(char const* name)
{
	return sign_table().get(name);
}

roadsign_besch_t const* roadsign_t::roadsign_search(uint8 flags, waytype_t wtyp, uint16 year_month)
{
	return first_available_besch(sign_table(), year_month, [=](roadsign_besch_t const* besch) {
		return besch->get_flags() == flags && besch->get_wtyp() == wtyp;
	});
}

void roadsign_t::clear_besch()
{
	standard_signal = nullptr;
	free_all_besch(sign_table());
}
