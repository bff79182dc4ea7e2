/*
 * Orders two attractions by passenger level or by translated name, so the name order depends on
 * the language.
 */
#include "compare_curiosities.h"

#include <strings.h>

#include "../besch/haus_besch.h"
#include "../dataobj/translator.h"
#include "../dings/gebaeude.h"
#include "../koltypes.h"

namespace {

char const* translated_name(gebaeude_t const* gb)
{
	return translator::translate(gb->get_tile()->get_besch()->get_name());
}

} // namespace


bool compare_curiosities::operator()(gebaeude_t const* a, gebaeude_t const* b) const
{
	// The name is the default for other modes. Equal levels have no second criterion and compare
	// as equivalent.
	sint64 const c = mode == curiositylist::by_paxlevel ? (sint64)a->get_passagier_level() - b->get_passagier_level()
	                                                    : (sint64)strcasecmp(translated_name(a), translated_name(b));
	return reverse ? c > 0 : c < 0;
}
