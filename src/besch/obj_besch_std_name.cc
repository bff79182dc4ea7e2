#include "obj_besch_std_name.h"

#include "text_besch.h"

char const* obj_besch_std_name_t::get_name() const
{
	text_besch_t const* const name = get_child<text_besch_t>(0);
	return name ? name->get_text() : "";
}

char const* obj_besch_std_name_t::get_copyright() const
{
	text_besch_t const* const copyright = get_child<text_besch_t>(1);
	if (!copyright || copyright->get_text()[0] == 0) {
		return nullptr;
	}
	return copyright->get_text();
}
