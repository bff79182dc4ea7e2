#include "tunnelbauer.h"

#include "../besch/besch_registry.h"
#include "../besch/tunnel_besch.h"
#include "../kolwerkz.h"

namespace {

stringhashtable_tpl<tunnel_besch_t const*>& tunnel_table()
{
	static stringhashtable_tpl<tunnel_besch_t const*> table;
	return table;
}

} // namespace

void tunnelbauer_t::register_besch(tunnel_besch_t const* besch)
{
	drop_overlaid_besch(tunnel_table(), besch, "tunnelbauer_t::register_besch()");
	give_builder<wkz_tunnelbau_t>(besch, false);
	tunnel_table().put(besch->get_name(), besch);
}

tunnel_besch_t const* tunnelbauer_t::get_besch(char const* name)
{
	return tunnel_table().get(name);
}

tunnel_besch_t const* tunnelbauer_t::find_tunnel(waytype_t wtyp, sint32 speed, uint16 time)
{
	return find_fitting_besch(tunnel_table(), wtyp, speed, time);
}

void tunnelbauer_t::clear_besch()
{
	free_all_besch(tunnel_table());
}
