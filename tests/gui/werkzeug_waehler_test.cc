#include <gtest/gtest.h>

#include <vector>

#include "../graphics_fixture.h"
#include "gui/werkzeug_waehler.h"
#include "kolgraph16_images.h"
#include "kolmenu.h"
#include "kolwerkz.h"

namespace {

class palette_icons : public graphics_test
{
};

// The box around the pixels of one colour, as width and height.
std::pair<int, int> extent_of(std::vector<uint16> const& pixels, int w, uint16 colour)
{
	int x0 = w, y0 = 1 << 20, x1 = -1, y1 = -1;
	for (size_t i = 0; i < pixels.size(); i++) {
		if (pixels[i] == colour) {
			int const x = (int)(i % (size_t)w), y = (int)(i / (size_t)w);
			x0 = std::min(x0, x);
			x1 = std::max(x1, x);
			y0 = std::min(y0, y);
			y1 = std::max(y1, y);
		}
	}
	return x1 < 0 ? std::make_pair(0, 0) : std::make_pair(x1 - x0 + 1, y1 - y0 + 1);
}

} // namespace


TEST_F(palette_icons, icons_keep_their_size_at_every_zoom)
{
	// A 16 x 16 icon, zoomable as every icon of the object data is.
	std::vector<std::vector<uint16>> rows(16, std::vector<uint16>(16, 0x7C00));
	test_image_t icon(rows);
	image_id const n = icon.reg();
	wkz_dummy_t tool;
	tool.set_icon(n);
	werkzeug_waehler_t palette(nullptr, "", "", 1, koord(16, 16), true);
	palette.add_tool(&tool);
	uint16 const red = screen(0x7C00);
	for (int const zoom : { 0, ZOOM_NEUTRAL, 9 }) {
		SCOPED_TRACE(zoom);
		set_zoom_factor(zoom);
		clear(0);
		palette.zeichnen(koord(0, 0), palette.get_fenstergroesse());
		std::pair<int, int> const size = extent_of(area(0, 0, W, H), W, red);
		EXPECT_EQ(size.first, 16);
		EXPECT_EQ(size.second, 16);
	}
	set_zoom_factor(ZOOM_NEUTRAL);
}
