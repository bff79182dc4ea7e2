/*
 * Draws three amounts in one line, each followed by its symbol. The values are only stored by
 * set_capacities; zeichnen formats them one after another in a single buffer and passes the x
 * position from one amount to the next.
 */
#include "depot_convoi_capacity.h"

#include "../besch/skin_besch.h"
#include "../besch/skinverwaltung.h"
#include "../dataobj/translator.h"
#include "../kolgraph16.h"
#include "../kolgraph16_draw.h"
#include "../kolgraph16_prims.h"
#include "../kolgraph16_text.h"
#include "../utils/cbuffer.h"

void depot_convoi_capacity_t::set_capacities(uint32 const passengers, uint32 const mail, uint32 const goods)
{
	total_pax = passengers;
	total_mail = mail;
	total_goods = goods;
}


namespace {

// A number, then the symbol of its kind; the x where the next one starts.
int draw_amount(int x, int y, char const* text, skin_besch_t const* symbol)
{
	x += display_text_proportional_len_clip(x, y, text, DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP, 240, -1);
	display_color_img(skin_besch_t::bild_nr_of(symbol, 0), x, y, 0, false, true);
	// The symbol gets a fixed 16 units: a text 30 wide drawn at 100 puts its symbol at 130 and the
	// next amount at 146.
	return x + 16;
}

} // namespace


void depot_convoi_capacity_t::zeichnen(koord const off)
{
	koord const p = off + get_pos();
	cbuffer_t buf;
	buf.printf("%s %d", translator::translate("Capacity:"), (int)total_pax);
	int x = draw_amount(p.x, p.y, buf, skinverwaltung_t::symbol_passagiere);
	// The buffer has to be emptied first, or the mail figure would follow the passenger text.
	buf.clear();
	buf.printf("%d", (int)total_mail);
	x = draw_amount(x, p.y, buf, skinverwaltung_t::symbol_post);
	buf.clear();
	buf.printf("%d", (int)total_goods);
	draw_amount(x, p.y, buf, skinverwaltung_t::symbol_waren);
	gui_container_t::zeichnen(off);
}
