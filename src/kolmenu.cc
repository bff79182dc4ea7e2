#include "kolmenu.h"

#include "besch/skin_besch.h"
#include "kolwerkz.h"
#include "kolworld.h"

vector_tpl<werkzeug_t*> werkzeug_t::general_tool(38);

werkzeug_t* werkzeug_t::append_builder(werkzeug_t* const tool, skin_besch_t const* const cursor, char const* const param)
{
	return append_builder(tool, skin_besch_t::bild_nr_of(cursor, 1), skin_besch_t::bild_nr_of(cursor, 0), param);
}

werkzeug_t* werkzeug_t::append_builder(werkzeug_t* const tool, uint16 const icon, uint16 const cursor_image,
                                       char const* const param)
{
	tool->set_icon(icon);
	tool->cursor_image = cursor_image;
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

bool wkz_transformer_t::is_selected(karte_t const* welt)
{
	werkzeug_t const* const tool = welt ? welt->get_werkzeug(welt->get_active_player_nr()) : nullptr;
	return tool && tool->get_id() == tool_id;
}
