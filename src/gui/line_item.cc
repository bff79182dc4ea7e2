/*
 * Reads the name and colour from the line at each call and keeps no copy, so an entry whose handle
 * is no longer bound gives an empty text and the placeholder colour and counts as invalid.
 */
#include "line_item.h"

#include <cstring>

#include "../kolline.h"
#include "../kolmenu.h"
#include "../kolwerkz.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/cbuffer.h"
#include "../utils/kolassert.h"

namespace {

constexpr uint8 unused_colour = 155;

} // namespace

line_scrollitem_t::line_scrollitem_t(linehandle_t const line) : scrollitem_t(unused_colour), line(line) {}


uint8 line_scrollitem_t::get_color()
{
	return line.is_bound() ? line->get_state_color() : unused_colour;
}


void line_scrollitem_t::set_color(uint8)
{
	kol_assert(false && "a line entry shows the line's colour");
}


char const* line_scrollitem_t::get_text() const
{
	return line.is_bound() ? line->get_name() : "";
}


bool line_scrollitem_t::is_valid()
{
	return line.is_bound();
}


void line_scrollitem_t::set_text(char const* const text)
{
	if (!line.is_bound() || !text || !*text || strcmp(text, line->get_name()) == 0) {
		return;
	}
	spieler_t* const owner = line->get_besitzer();
	if (!owner || !owner->get_welt()) {
		return;
	}
	// The tool's parameter is "l", the line's id, a comma and the new name: id 7 and "Coast" give
	// "l7,Coast". Nothing is renamed here directly.
	cbuffer_t param;
	param.printf("l%u,%s", (unsigned)line.get_id(), text);
	run_tool_once(owner->get_welt(), wkz_rename_t::tool_id, param, owner);
}
