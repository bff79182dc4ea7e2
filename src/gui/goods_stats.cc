/*
 * Draws one row per listed good and computes the rate shown in it. The indices come from outside
 * through update_goodslist, while rate is also used for sorting, so order and display agree when
 * both use the same speed. rate reads the static world, which a constructor must have set before.
 */
#include "goods_stats.h"

#include "../bauer/warenbauer.h"
#include "../besch/ware_besch.h"
#include "../dataobj/translator.h"
#include "../kolgraph16_prims.h"
#include "../kolgraph16_text.h"
#include "../kolworld.h"
#include "../utils/kolstring.h"

karte_t* goods_stats_t::welt = nullptr;


goods_stats_t::goods_stats_t(karte_t* const w)
{
	welt = w;
	set_groesse(koord(392, (sint16)(warenbauer_t::get_waren_anzahl() * (font_line_height + 1))));
}


void goods_stats_t::update_goodslist(uint16 const* const order, int const speed, int const n)
{
	// Just the pointer is kept: the caller's array must stay alive and hold at least n valid goods
	// indices while the rows are drawn.
	goods_order = order;
	relative_speed = speed;
	count = n;
	set_groesse(koord(392, (sint16)(count * (font_line_height + 1))));
}


sint64 goods_stats_t::rate(ware_besch_t const* const besch, int const speed)
{
	sint64 const price = besch->get_preis();
	sint64 const base = price * welt->get_settings().get_bonus_basefactor();
	sint64 const fast = price * ((sint64)(speed - 100) * besch->get_speed_bonus() + 1000);
	// The base factor is a floor for slow transport. With price 10 and bonus 20, speed 150 gives
	// 10 * (50 * 20 + 1000) = 20000. At speed 40 the formula gives -2000, so a base factor of 125
	// wins with 1250.
	return base > fast ? base : fast;
}


void goods_stats_t::zeichnen(koord offset)
{
	int const x = offset.x + pos.x;
	int y = offset.y + pos.y;
	int const flags = DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP;
	for (int i = 0; i < count; i++, y += font_line_height + 1) {
		ware_besch_t const* const besch = warenbauer_t::get_info(goods_order[i]);
		display_bevel_box_clip(x + 2, y, 8, 8, 229, 233);
		display_fillbox_wh_clip(x + 3, y + 1, 6, 6, besch->get_color(), true);
		display_text_proportional_len_clip(x + 14, y, translator::translate(besch->get_name()), flags, 240, -1);

		char text[64];
		money_to_string(text, (double)rate(besch, relative_speed) / 300000.0, true);
		display_text_proportional_len_clip(x + 130, y, text, DT_ALIGN_RIGHT | DT_DIRTY | DT_CLIP, 240, -1);
		snprintf(text, sizeof(text), "%d%%", (int)besch->get_speed_bonus());
		display_text_proportional_len_clip(x + 155, y, text, DT_ALIGN_RIGHT | DT_DIRTY | DT_CLIP, 240, -1);
		display_text_proportional_len_clip(x + 165, y, translator::translate(besch->get_catg_name()), flags, 240, -1);
		snprintf(text, sizeof(text), "%dKg", (int)besch->get_weight_per_unit());
		display_text_proportional_len_clip(x + 310, y, text, DT_ALIGN_RIGHT | DT_DIRTY | DT_CLIP, 240, -1);
	}
}
