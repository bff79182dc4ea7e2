#include "kolhalt.h"

// ---- services calling here ----

void haltestelle_t::add_line(linehandle_t const line)
{
	serving_lines.append_unique(line);
}


void haltestelle_t::remove_line(linehandle_t const line)
{
	serving_lines.remove(line);
}


void haltestelle_t::add_convoy(convoihandle_t const cnv)
{
	serving_convoys.append_unique(cnv);
}


void haltestelle_t::remove_convoy(convoihandle_t const cnv)
{
	serving_convoys.remove(cnv);
}
