/*
 * Measures and draws the blocks of a convoy's vehicles with one and the same code. layout() walks
 * the vehicles, passing each block the height reached so far and a common width that a block may
 * widen, and then stores the resulting size. zeichnen() and recalc_size() differ only in the draw
 * flag, so a line added to a block has to advance the height in both modes. The income figures
 * rest on speed_base(), which is worked out once per layout for the whole convoy.
 */
#include "gui_vehicleinfo.h"

#include <algorithm>
#include <cstdio>

#include "../besch/vehikel_besch.h"
#include "../besch/ware_besch.h"
#include "../dataobj/settings.h"
#include "../dataobj/translator.h"
#include "../kolconvoi.h"
#include "../kolgraph16_draw.h"
#include "../kolgraph16_images.h"
#include "../kolgraph16_text.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/cbuffer.h"
#include "../utils/kolstring.h"
#include "../utils/month_count.h"
#include "../vehicle/kolvehikel.h"

namespace {

// The freight lines of the block being drawn; reused for every vehicle.
cbuffer_t& freight_buffer()
{
	static cbuffer_t buf;
	return buf;
}

// Returns the text's width in both modes, so callers can place what follows without asking which
// one is running.
int draw_text(int x, int y, char const* text, uint8 colour, bool draw)
{
	if (!draw) {
		return proportional_string_len_width(text, (size_t)-1);
	}
	return display_text_proportional_len_clip(x, y, text, DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP, colour, -1);
}

int count_newlines(char const* text)
{
	int n = 0;
	for (char const* p = text; *p; p++) {
		n += *p == '\n';
	}
	return n;
}

// The widest line of a text split at newlines.
int widest_line(char const* text)
{
	int widest = 0;
	char const* start = text;
	for (char const* p = text;; p++) {
		// The terminating zero closes a line as a newline does, so a last line without a newline
		// is measured too.
		if (*p == '\n' || *p == 0) {
			widest = std::max(widest, proportional_string_len_width(start, (size_t)(p - start)));
			if (*p == 0) {
				break;
			}
			start = p + 1;
		}
	}
	return widest;
}

} // namespace


sint64 gui_vehicleinfo_t::speed_base(convoihandle_t const cnv)
{
	vehikel_t const* const front = cnv.is_bound() ? cnv->front() : nullptr;
	karte_t const* const welt = cnv.is_bound() ? cnv->get_welt() : nullptr;
	if (front == nullptr || welt == nullptr) {
		return 0;
	}
	waytype_t const wt = front->get_besch()->get_waytype();
	sint32 const average = welt->get_average_speed(wt);
	if (average <= 0) {
		return 0;  // a way type nobody has driven yet pays no bonus
	}
	// Aircraft are rated by their lowest top speed, scaled to km/h here: 1000 gives 80511 >> 10 =
	// 78. The other way types use the convoy's own bonus speed.
	sint64 const kmh = wt == air_wt ? (cnv->get_min_top_speed() * 80 + 511) >> 10 : cnv->get_bonus_speed_kmh();
	// 120 km/h against an average of 80 gives 50; 60 km/h gives -25.
	return kmh * 100 / average - 100;
}


sint64 gui_vehicleinfo_t::max_income(vehikel_t const* const v, sint64 const base, sint32 const bonus_basefactor)
{
	ware_besch_t const* const goods = v->get_fracht_typ();
	sint64 const price = goods ? goods->get_preis() : 0;
	sint64 const low = price * bonus_basefactor;
	sint64 const high = price * ((goods ? goods->get_speed_bonus() : 0) * base + 1000);
	// The basic factor is a floor under the speed bonus. With price 300, bonus 10, base 50 and
	// factor 125, low is 37500 and high is 300 * 1500 = 450000, so high counts; at base -100 high
	// falls to 0 and low counts.
	sint64 const rate = std::max(low, high);
	// The product is formed in 64 bits before the division, which keeps the fraction until the
	// end. A capacity of 20 at rate 450000 gives 3000, and a running cost of 200 leaves 2800.
	// Without a goods type the price is 0 and just the negative running cost remains.
	return (sint64)v->get_fracht_max() * rate / 3000 - v->get_betriebskosten();
}


void gui_vehicleinfo_t::zeichnen(koord const offset)
{
	layout(offset, true);
}


void gui_vehicleinfo_t::recalc_size()
{
	layout(koord(0, 0), false);
}


void gui_vehicleinfo_t::layout(koord const offset, bool const draw)
{
	int const x0 = pos.x + offset.x;
	int const y0 = pos.y + offset.y;
	// This start value lies below the present width, so the panel grows for a wide freight text
	// but does not shrink. At pos.x 0 and width 300 it is 249; a freight text 320 wide in a column
	// starting at 60 raises it to 380.
	int width = groesse.x - pos.x - 51;
	int height = 0;
	if (cnv.is_bound()) {
		sint64 const base = speed_base(cnv);
		spieler_t const* const owner = cnv->get_besitzer();
		karte_t const* const welt = owner ? owner->get_welt() : cnv->get_welt();
		sint32 const factor = welt ? welt->get_settings().get_bonus_basefactor() : 0;
		for (uint32 i = 0; i < cnv->get_vehikel_anzahl(); i++) {
			height += draw_vehicle(cnv->get_vehikel((uint16)i), x0, y0 + height, width, base, factor, draw);
		}
	}
	// Every block is whole lines high; past 16 bits of pixels the rows end at
	// their last whole line instead of wrapping round to a negative height.
	int const lh = font_line_height;
	sint16 const shown = lh > 0 ? rows_height((uint32)(height / lh), lh) : (sint16)0;
	koord const size((sint16)std::max<int>(pos.x + width, groesse.x), shown);
	// An unchanged size is not set again, as this runs with every drawing.
	if (size != groesse) {
		set_groesse(size);
	}
}


int gui_vehicleinfo_t::draw_vehicle(vehikel_t const* const v, int const x0, int const y, int& width, sint64 const base,
                                    sint32 const factor, bool const draw) const
{
	int const lh = font_line_height;
	vehikel_besch_t const* const besch = v->get_besch();
	cbuffer_t& freight = freight_buffer();
	// The buffer is shared by all blocks and still holds the previous vehicle's freight.
	freight.clear();

	image_id const img = v->get_basis_bild();
	int ix = 0, iy = 0, iw = 0, ih = 0;
	display_get_base_image_offset(img, ix, iy, iw, ih);
	if (draw) {
		spieler_t const* const owner = cnv->get_besitzer();
		display_base_img(img, x0 + 11 - ix, y + 2 - iy, owner ? owner->get_player_nr() : 0, false, true);
	}
	// The text column starts at 51 or further right for wide pictures: one 64 wide puts it at 79.
	int const c = std::max(40, iw + 4) + 11;
	int const x = x0 + c;
	// extra is the height used so far in this block; each finished text line adds one line height.
	int extra = 0;
	char text[256];
	char money[64];

	draw_text(x, y + extra, translator::translate(besch->get_name()), 240, draw);
	extra += lh;

	sint32 const month = v->get_insta_zeit();
	snprintf(text, sizeof(text), "%s %s %i", translator::translate("Manufactured:"),
	         translator::get_month_name((uint16)month_of_month_count(month)), (int)year_of_month_count(month));
	draw_text(x, y + extra, text, 240, draw);
	extra += lh;

	money_to_string(money, v->calc_restwert() / 100.0, true);
	snprintf(text, sizeof(text), "%s %s", translator::translate("Restwert:"), money);
	draw_text(x, y + extra, text, 240, draw);
	extra += lh;

	// Vehicles without power skip this line, so blocks differ in height. The gear is stored in
	// 64ths: 80 is shown as 1.25.
	if (besch->get_leistung() != 0) {
		snprintf(text, sizeof(text), "%s %i kW, %s %.2f", translator::translate("Power:"), (int)besch->get_leistung(),
		         translator::translate("Gear:"), besch->get_gear() / 64.0);
		draw_text(x, y + extra, text, 240, draw);
		extra += lh;
	}

	snprintf(text, sizeof(text), "%s %i", translator::translate("Friction:"), (int)v->get_frictionfactor());
	draw_text(x, y + extra, text, 240, draw);
	extra += lh;

	int const label = draw_text(x, y + extra, translator::translate("Max income:"), 240, draw) + 5;
	if (v->get_fracht_max() != 0) {
		sint64 const income = max_income(v, base, factor);
		money_to_string(money, income / 100.0, true);
		draw_text(x + label, y + extra, money, income > 0 ? 240 : 131, draw);
		extra += lh;

		ware_besch_t const* const goods = v->get_fracht_typ();
		// Goods with category 0 appear under their own name, the others under that of their
		// category.
		char const* const kind = goods ? (goods->get_catg() != 0 ? goods->get_catg_name() : goods->get_name()) : "";
		freight.printf("%u/%u%s %s\n", (unsigned)v->get_fracht_menge(), (unsigned)v->get_fracht_max(),
		               translator::translate(v->get_freight_unit()), translator::translate(kind));
		v->get_freight_info(freight);
		int const widest = draw ? display_multiline_text(x, y + extra, freight.get_str(), 240)
		                        : widest_line(freight.get_str());
		width = std::max(width, c + widest);
		extra += lh * count_newlines(freight.get_str());
	}
	else {
		sint32 const cost = v->get_betriebskosten();
		// Without capacity there is no income to show, so the running cost stands here as a
		// negative amount: 250 becomes -2.50.
		money_to_string(money, cost / -100.0, true);
		draw_text(x + label, y + extra, money, cost > 0 ? 131 : 240, draw);
		extra += lh;
	}
	// The additional line separates the blocks: five lines of text make a block six lines high.
	return std::max(lh + extra, 5 * lh);
}
