/*
 * Lays out one picture group and one button for each layout, up to four, and turns a click into a
 * tool choice. The constructor works out one cell size from layout 0 and uses it for the pictures
 * first and the buttons later, so both loops must pick cells the same way. A click writes the
 * building's name and the layout number to a static text, hands it to the shared tool and makes
 * that the active player's tool.
 */
#include "station_building_select.h"

#include <algorithm>
#include <cstdio>

#include "../besch/haus_besch.h"
#include "../dataobj/translator.h"
#include "../kolgraph16_images.h"
#include "../kolwerkz.h"
#include "../kolworld.h"
#include "kolwin.h"

karte_t* station_building_select_t::welt = nullptr;
char station_building_select_t::tool_param[256];

namespace {

char const* const direction_names[4] = { "sued", "ost", "nord", "west" };

// A layout may have no tile at a place; 0xFFFF then stands in for the picture number, so the null
// tile is not followed.
uint16 background_of(haus_besch_t const* besch, int layout, int x, int y)
{
	haus_tile_besch_t const* const tile = besch->get_tile(layout, x, y);
	return tile ? tile->get_hintergrund(0, 0, 0) : (uint16)0xFFFF;
}

}  // namespace


wkz_station_t& station_building_select_t::get_station_tool()
{
	static wkz_station_t tool;
	return tool;
}


station_building_select_t::station_building_select_t(karte_t* const world, haus_besch_t const* const b) :
	gui_frame_t(translator::translate("Choose direction")), besch(b)
{
	welt = world;
	// Sizes count in quarters of a tile's width. At a raster of 64, q is 16: a 2 by 2 building
	// takes 128 by 96 pixels, a single tile 64 by 64.
	sint16 const q = (sint16)(tile_raster_width / 4);
	int const layouts = std::min<int>(besch->get_all_layouts(), 4);
	sint16 const b0 = besch->get_b(0);
	sint16 const h0 = besch->get_h(0);
	bool const two_rows = layouts > 2;
	int const ones = (b0 == 1) + (h0 == 1);
	sint16 const iw = (sint16)(ones == 2 ? 4 * q : ones == 1 ? 6 * q : 8 * q);
	sint16 const ih = (sint16)(ones == 2 ? 4 * q : ones == 1 ? 5 * q : 6 * q);
	sint16 const shift = iw == 8 * q ? 0 : iw < GUI_BUTTON_WIDTH ? std::min<sint16>((sint16)((GUI_BUTTON_WIDTH - iw) / 2), (sint16)(2 * q))
	                                                            : (sint16)(2 * q);
	sint16 const cw = std::max<sint16>(GUI_BUTTON_WIDTH, iw);
	koord const tile_offsets[4] = { koord((sint16)(2 * q - shift), 0), koord((sint16)-shift, q), koord((sint16)(4 * q - shift), q),
	                                koord((sint16)(2 * q - shift), (sint16)(2 * q)) };
	sint16 const row = (sint16)(ih + 14 + 10);
	// With one row, layouts 0 and 1 use cells 0 and 1. With two rows the index starts at 2:
	// layouts 0 and 1 go below, 2 to the upper right and 3 to the upper left.
	koord const cells[6] = { koord(0, 0), koord((sint16)(cw + 10), 0), koord(0, row), koord((sint16)(cw + 10), row),
	                         koord((sint16)(cw + 10), 0), koord(0, 0) };

	for (int l = 0; l < layouts; l++) {
		koord const cell = cells[two_rows ? l + 2 : l];
		for (int t = 0; t < 4; t++) {
			koord pos = cell + tile_offsets[t];
			if (ih == 5 * q && (((l & 1) && h0 == 1) || (l == 0 && b0 == 1))) {
				pos.x = (sint16)(pos.x + shift);
			}
			tile_images[4 * l + t].set_pos(pos);
			add_komponente(&tile_images[4 * l + t]);
		}
		// Each layout owns four pictures in a row: 0 is tile (0,0), 1 is (0,1), 2 is (1,0) and 3
		// is (1,1). Width and height are asked for each layout, as turning a building can swap
		// them.
		tile_images[4 * l].set_image(background_of(besch, l, 0, 0));
		if (besch->get_h(l) > 1) {
			tile_images[4 * l + 1].set_image(background_of(besch, l, 0, 1));
		}
		if (besch->get_b(l) != 1) {
			tile_images[4 * l + 2].set_image(background_of(besch, l, 1, 0));
			if (besch->get_h(l) != 1) {
				tile_images[4 * l + 3].set_image(background_of(besch, l, 1, 1));
			}
		}
	}

	snprintf(size_text, sizeof(size_text), "X=%i,Y=%i", (int)b0, (int)h0);
	size_label.init(nullptr, koord(10, 0), 240, ALIGN_LEFT);
	size_label.set_text_pointer(size_text);
	add_komponente(&size_label);

	for (int l = 0; l < layouts; l++) {
		koord const cell = cells[two_rows ? l + 2 : l];
		layout_buttons[l].init(button_t::BT_ROUNDBOX, direction_names[l], cell + koord((sint16)((cw - GUI_BUTTON_WIDTH) / 2), ih),
		                       koord(GUI_BUTTON_WIDTH, 14));
		layout_buttons[l].add_listener(this);
		add_komponente(&layout_buttons[l]);
	}
	set_fenstergroesse(koord((sint16)(2 * cw + 10), (sint16)(row * (two_rows ? 2 : 1) + 10)));
}


bool station_building_select_t::action_triggered(gui_action_creator_t* const sender, value_t)
{
	for (int l = 0; l < 4; l++) {
		if (sender != &layout_buttons[l]) {
			continue;
		}
		// The parameter is the name, a comma and the layout, such as "name,2". The buffer is
		// static, so the text outlives this window.
		snprintf(tool_param, sizeof(tool_param), "%s,%i", besch->get_name(), l);
		wkz_station_t& tool = get_station_tool();
		tool.set_default_param(tool_param);
		if (welt) {
			welt->set_werkzeug(&tool, welt->get_active_player());
		}
		// Closing comes last, and the break leaves the loop without using a member again.
		win_close(this);
		break;
	}
	return true;
}
