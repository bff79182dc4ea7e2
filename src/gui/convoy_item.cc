/*
 * Shows a convoy as a list entry whose text and colour are read from the convoy at each call, so
 * no copy can go stale. An edit goes the other way: it becomes a rename tool call, and the entry
 * shows the new name once the convoy itself has it.
 */
#include "convoy_item.h"

#include <cstring>

#include "../kolconvoi.h"
#include "../kolmenu.h"
#include "../kolwerkz.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/cbuffer.h"
#include "../utils/kolassert.h"

namespace {

constexpr uint8 unused_colour = 155;

} // namespace

convoy_scrollitem_t::convoy_scrollitem_t(convoihandle_t const cnv) : scrollitem_t(unused_colour), cnv(cnv) {}


uint8 convoy_scrollitem_t::get_color()
{
	return cnv.is_bound() ? cnv->get_state_color() : unused_colour;
}


void convoy_scrollitem_t::set_color(uint8)
{
	kol_assert(false && "a convoy entry shows the convoy's colour");
}


char const* convoy_scrollitem_t::get_text() const
{
	return cnv.is_bound() ? cnv->get_name() : "";
}


bool convoy_scrollitem_t::is_valid()
{
	return cnv.is_bound();
}


void convoy_scrollitem_t::set_text(char const* const text)
{
	if (!cnv.is_bound() || !text || !*text || strcmp(text, cnv->get_name()) == 0) {
		return;
	}
	spieler_t* const owner = cnv->get_besitzer();
	if (!owner || !owner->get_welt()) {
		return;
	}
	cbuffer_t param;
	// With convoy id 12 and the text Express the parameter reads "c12,Express".
	param.printf("c%u,%s", (unsigned)cnv.get_id(), text);
	run_tool_once(owner->get_welt(), wkz_rename_t::tool_id, param, owner);
}
