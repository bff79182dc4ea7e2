#include "kolmenu.h"

#include "besch/skin_besch.h"

vector_tpl<werkzeug_t*> werkzeug_t::general_tool(38);

werkzeug_t* werkzeug_t::append_builder(werkzeug_t* const tool, skin_besch_t const* const cursor, char const* const param)
{
	tool->set_icon(skin_besch_t::bild_nr_of(cursor, 1));
	tool->cursor_image = skin_besch_t::bild_nr_of(cursor, 0);
	tool->set_default_param(param);
	general_tool.append(tool);
	return tool;
}

void werkzeug_t::remove_builder(werkzeug_t* const tool)
{
	if (!tool) {
		return;
	}
	general_tool.remove(tool);
	delete tool;
}
