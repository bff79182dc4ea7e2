// Windows and buttons drawn with the window skin of the object data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "besch/skin_besch.h"
#include "besch/skinverwaltung.h"
#include "gui/components/button.h"
#include "gui/gui_frame.h"
#include "gui/kolwin.h"
#include "kolgraph16.h"
#include "pakwriter/pak_pictures.h"
#include "../besch/pak_picture_fixture.h"
#include "gui_test_kit.h"

namespace {

// A window with a rounded button and a ticked check box.
struct skinned_frame_t : gui_frame_t
{
	skinned_frame_t() : gui_frame_t("skinned")
	{
		round.init(button_t::BT_ROUNDBOX, "ok", koord(10, 10), koord(100, GUI_BUTTON_HEIGHT));
		check.init(button_t::BT_CHECKBOX, nullptr, koord(10, 30));
		check.pressed = true;
		add_komponente(&round);
		add_komponente(&check);
		set_resizemode(RESIZE_BOTH);
	}
	button_t round, check;
};

} // namespace


class window_skin : public gui_test_t
{
protected:
	void TearDown() override
	{
		skinverwaltung_t::clear_roles();
		gui_test_t::TearDown();
	}

	// Where the recorder saw skin image i drawn.
	std::vector<std::pair<int, int>> drawn(gui_recorder_t const& rec, int i) const
	{
		std::vector<std::pair<int, int>> at;
		for (auto const& c : rec.named("display_color_img")) {
			if (c.args[0] == first + i) {
				at.emplace_back(c.args[1], c.args[2]);
			}
		}
		return at;
	}

	picture_reading_t pictures;
	int first = 0;
};

TEST_F(window_skin, windows_and_buttons_draw_the_skin_images)
{
	std::vector<pak_node_t> images;
	for (int i = 0; i < 37; i++) {
		images.push_back(image_node(pak_picture_t(4, 4, pak_rgb(i % 32, i / 32, 9))));  // unlike pictures: no shared numbers
	}
	ASSERT_TRUE(read_tree(root_node({ skin_node(obj_menu, "WindowSkin", images) })));
	ASSERT_NE(skinverwaltung_t::menu_window_skin, nullptr);
	first = skinverwaltung_t::menu_window_skin->get_bild_nr(0);
	button_t::load_skin_images();

	skinned_frame_t* const frame = new skinned_frame_t();
	ASSERT_GE(win_open_at(100, 40, frame, WIN_PLAIN, -1), 0);
	gui_recorder_t rec;
	win_draw_all();
	// The body in 64-pixel tiles from the client area's corner: 200 x 100 takes 4 x 2.
	std::vector<std::pair<int, int>> const tiles = { { 101, 56 }, { 165, 56 }, { 229, 56 }, { 293, 56 },
	                                                 { 101, 120 }, { 165, 120 }, { 229, 120 }, { 293, 120 } };
	EXPECT_EQ(drawn(rec, 0), tiles) << rec.log();
	EXPECT_TRUE(rec.named("display_fillbox_wh_clip").size() < 10u);  // no drawn fallbacks
	// Gadgets by their code + 1: close at the left edge, pin next to it; the resize corner.
	EXPECT_EQ(drawn(rec, 1), (std::vector<std::pair<int, int>>{ { 100, 40 } }));
	EXPECT_EQ(drawn(rec, 22), (std::vector<std::pair<int, int>>{ { 116, 40 } }));
	EXPECT_EQ(drawn(rec, 36), (std::vector<std::pair<int, int>>{ { 300, 140 } })) << rec.log();
	// The rounded button: caps at both ends, the middle cut where the right cap begins.
	int const bx = 100 + 10, by = 40 + GUI_TITLEBAR_HEIGHT + 10;
	EXPECT_EQ(drawn(rec, 12), (std::vector<std::pair<int, int>>{ { bx, by } }));
	EXPECT_EQ(drawn(rec, 13), (std::vector<std::pair<int, int>>{ { bx + 100 - 4, by } }));
	// The gap of 92 pixels: middles at 4 and flush before the right cap.
	EXPECT_EQ(drawn(rec, 14), (std::vector<std::pair<int, int>>{ { bx + 4, by }, { bx + 100 - 4 - 64, by } }));
	// The ticked check box.
	EXPECT_EQ(drawn(rec, 7), (std::vector<std::pair<int, int>>{ { bx, by + 20 } }));
	EXPECT_TRUE(drawn(rec, 6).empty());
	win_close(frame);
}
