// The two-click protocol: which click does the job, what a second click
// carries through the network, and that previews leave nothing behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "boden/grund.h"
#include "boden/tunnelboden.h"
#include "dataobj/loadsave.h"
#include "dings/zeiger.h"
#include "kolmenu_two_click.h"
#include "kolworld.h"
#include "loadsave_test_util.h"
#include "tiny_world.h"
#include "utils/memory_rw.h"

namespace {

// A two-click tool that rates every position alike and records its jobs;
// its preview digs a temporary ground one level under each end.
class rated_tool_t : public two_click_werkzeug_t
{
public:
	explicit rated_tool_t(uint8 rating) : two_click_werkzeug_t(GENERAL_TOOL | 30), rating(rating) {}

	struct job_t { koord3d start, end; };
	std::vector<job_t> jobs;
	uint8 rating;
	bool dig = false;
	spieler_t* owner = nullptr;  // of the preview marker, as some tools give it

	bool is_init_network_save() const override { return true; }

protected:
	uint8 classify_pos(karte_t*, spieler_t*, koord3d const&, char const*& error, koord3d const&) override
	{
		if (rating == 0) {
			error = "refused";
		}
		return rating;
	}
	char const* perform_work(karte_t*, spieler_t*, koord3d const& s, koord3d const& e) override
	{
		jobs.push_back({ s, e });
		return nullptr;
	}
	void mark_tiles(karte_t* welt, spieler_t*, koord3d const&, koord3d const& end) override
	{
		grund_t* gr = welt->lookup_kartenboden(end.get_2d());
		if (dig) {
			gr = new tunnelboden_t(welt, gr->get_pos() - koord3d(0, 0, 1), 0);
			welt->access(end.get_2d())->boden_hinzufuegen(gr);
		}
		if (!owner) {
			add_preview_marker(welt, gr, 0xFFFF, 0xFFFF);
			return;
		}
		zeiger_t* const marker = new zeiger_t(welt, gr->get_pos(), owner);
		gr->obj_add(marker);
		preview_markers.append(marker);
	}
};

koord3d const here(2, 2, 0), there(5, 3, 0);

} // namespace


// Ratings 1, 2 and 3, each clicked with and without ctrl: whether the first
// click does the job at once or sets a start, and what the second does.
TEST(two_click_tool, rating_matrix_of_first_and_second_clicks)
{
	tiny_world_t w;
	struct row_t { uint8 rating; bool ctrl; bool at_once; bool local_first; size_t jobs_after_second; };
	row_t const rows[] = {
		{ 1, false, true, false, 2 },   // acts on each click alone
		{ 1, true, true, false, 2 },    // ctrl changes nothing without bit 2
		{ 2, false, false, true, 1 },   // start, then the pair
		{ 2, true, false, true, 1 },
		{ 3, false, true, false, 2 },   // at once without ctrl ...
		{ 3, true, false, true, 1 },    // ... a start with it
	};
	for (row_t const& r : rows) {
		SCOPED_TRACE(testing::Message() << "rating " << (int)r.rating << (r.ctrl ? " with ctrl" : ""));
		rated_tool_t tool(r.rating);
		tool.flags = werkzeug_t::WFL_LOCAL;
		ASSERT_TRUE(tool.init(w.get(), nullptr));
		tool.flags = (uint8)(werkzeug_t::WFL_LOCAL | (r.ctrl ? werkzeug_t::WFL_CTRL : 0));
		EXPECT_EQ(tool.is_work_here_network_save(w.get(), nullptr, here), r.local_first);
		char const* const first = tool.work(w.get(), nullptr, here);
		if (r.at_once) {
			EXPECT_EQ(first, nullptr);
			ASSERT_EQ(tool.jobs.size(), 1u);
			EXPECT_EQ(tool.jobs[0].start, here);
			EXPECT_EQ(tool.jobs[0].end, koord3d::invalid);
			EXPECT_TRUE(tool.is_awaiting_start());
		}
		else {
			EXPECT_STREQ(first, "");
			EXPECT_TRUE(tool.jobs.empty());
			EXPECT_FALSE(tool.is_awaiting_start());
			EXPECT_EQ(w->get_two_click_start(), here);
			ASSERT_NE(tool.get_start_marker(), nullptr);
			EXPECT_EQ(tool.get_start_marker()->get_pos(), here);
			EXPECT_FALSE(tool.is_work_here_network_save(w.get(), nullptr, there));
		}
		tool.flags = (uint8)(werkzeug_t::WFL_LOCAL | (r.ctrl ? werkzeug_t::WFL_CTRL : 0));
		tool.work(w.get(), nullptr, there);
		ASSERT_EQ(tool.jobs.size(), r.jobs_after_second);
		if (!r.at_once) {
			EXPECT_EQ(tool.jobs.back().start, here);
			EXPECT_EQ(tool.jobs.back().end, there);
		}
		// Every second click starts over.
		EXPECT_TRUE(tool.is_awaiting_start());
		EXPECT_EQ(tool.get_start_marker(), nullptr);
		EXPECT_EQ(w->get_two_click_start(), koord3d::invalid);
		EXPECT_EQ(w.ground(2, 2)->suche_obj(ding_t::zeiger), nullptr);
	}

	// A refused position resets and reports the rating's text; a second
	// click rated 1 only does nothing.
	rated_tool_t tool(2);
	tool.flags = werkzeug_t::WFL_LOCAL;
	tool.init(w.get(), nullptr);
	tool.work(w.get(), nullptr, here);
	tool.rating = 0;
	EXPECT_STREQ(tool.work(w.get(), nullptr, there), "refused");
	EXPECT_TRUE(tool.is_awaiting_start());
	tool.rating = 2;
	tool.work(w.get(), nullptr, here);
	tool.rating = 1;
	EXPECT_STREQ(tool.work(w.get(), nullptr, there), "");
	EXPECT_TRUE(tool.jobs.empty());
	EXPECT_TRUE(tool.is_awaiting_start());
}


// A second click travels with 6 bytes: the waiting flag 0 and the start;
// the copy that reads them does the pair's job from that start.
TEST(two_click_tool, second_click_carries_six_bytes_of_start)
{
	tiny_world_t w;
	rated_tool_t sender(2);
	sender.flags = werkzeug_t::WFL_LOCAL;
	sender.init(w.get(), nullptr);
	sender.work(w.get(), nullptr, koord3d(-3, 300, -2));
	uint8 buffer[16] = {};
	memory_rw_t out(buffer, sizeof(buffer), true);
	sender.rdwr_custom_data(0, &out);
	ASSERT_EQ(out.get_current_index(), 6u);
	EXPECT_EQ(buffer[0], 0);
	// In the packets' byte order, as every field of a command.
	sint16 const x = (sint16)(buffer[1] << 8 | buffer[2]);
	sint16 const y = (sint16)(buffer[3] << 8 | buffer[4]);
	EXPECT_EQ(x, -3);
	EXPECT_EQ(y, 300);
	EXPECT_EQ((sint8)buffer[5], -2);

	rated_tool_t receiver(2);
	receiver.init(w.get(), nullptr);
	memory_rw_t in(buffer, 6, false);
	receiver.rdwr_custom_data(0, &in);
	EXPECT_FALSE(receiver.is_awaiting_start());
	EXPECT_EQ(receiver.get_start(), koord3d(-3, 300, -2));
	// Not the local copy: no marker, and the job runs from the sent start.
	receiver.work(w.get(), nullptr, there);
	ASSERT_EQ(receiver.jobs.size(), 1u);
	EXPECT_EQ(receiver.jobs[0].start, koord3d(-3, 300, -2));
	EXPECT_EQ(receiver.jobs[0].end, there);
	sender.init(w.get(), nullptr);
}


// Dragging shows a preview; when the drag is given up (another tool chosen,
// the pointer back on the start) the markers and the grounds the preview
// dug for itself go, and a ground that got a way meanwhile stays.
TEST(two_click_tool, cancelled_drag_removes_preview_grounds)
{
	tiny_world_t w;
	rated_tool_t tool(2);
	tool.dig = true;
	tool.flags = werkzeug_t::WFL_LOCAL;
	tool.init(w.get(), nullptr);
	EXPECT_STREQ(tool.move(w.get(), nullptr, 1, here), "");
	EXPECT_EQ(tool.get_start(), here);
	tool.move(w.get(), nullptr, 1, there);
	koord3d const dug = there - koord3d(0, 0, 1);
	ASSERT_NE(w->lookup(dug), nullptr);
	EXPECT_EQ(tool.get_preview_markers().get_count(), 1u);
	tool.move(w.get(), nullptr, 1, koord3d(6, 3, 0));
	EXPECT_EQ(w->lookup(dug), nullptr) << "the preview of the last position went with the next";
	EXPECT_NE(w->lookup(koord3d(6, 3, -1)), nullptr);
	// No button: nothing happens at all.
	EXPECT_STREQ(tool.move(w.get(), nullptr, 0, koord3d(7, 3, 0)), "");
	EXPECT_NE(w->lookup(koord3d(6, 3, -1)), nullptr);

	EXPECT_TRUE(tool.exit(w.get(), nullptr));
	EXPECT_EQ(w->lookup(koord3d(6, 3, -1)), nullptr);
	EXPECT_TRUE(tool.get_preview_markers().empty());
	EXPECT_EQ(tool.get_start_marker(), nullptr);
	EXPECT_EQ(w.ground(2, 2)->suche_obj(ding_t::zeiger), nullptr);

	// Back onto the start: reset, and the same move sets the start again.
	tool.move(w.get(), nullptr, 1, here);
	tool.move(w.get(), nullptr, 1, there);
	tool.move(w.get(), nullptr, 1, here);
	EXPECT_EQ(w->lookup(dug), nullptr);
	EXPECT_EQ(tool.get_start(), here);
	EXPECT_FALSE(tool.is_awaiting_start());

	// The world going clears what is still shown.
	tool.move(w.get(), nullptr, 1, there);
	ASSERT_NE(w->lookup(dug), nullptr);
}


// A save in the middle of a drag: the preview and the ground it dug are
// this copy's display, not the game, and the start marker is only this
// copy's too. The file holds neither, but the player keeps seeing them: the
// file is the one of the same world without the drag, and the drag goes on.
TEST(two_click_tool, a_save_mid_drag_holds_neither_preview_nor_markers)
{
	tiny_world_t w;
	rated_tool_t tool(2);
	tool.dig = true;
	w->local_set_werkzeug(&tool, w->get_spieler(0));
	ASSERT_EQ(w->get_werkzeug(0), &tool);
	tool.flags = werkzeug_t::WFL_LOCAL;
	tool.move(w.get(), nullptr, 1, here);
	tool.move(w.get(), nullptr, 1, there);
	tool.flags = 0;
	koord3d const dug = there - koord3d(0, 0, 1);
	ASSERT_NE(w->lookup(dug), nullptr);
	ASSERT_NE(tool.get_start_marker(), nullptr);

	std::string const path = loadsave_test::temp_path("drag.sve");
	ASSERT_TRUE(w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	EXPECT_NE(w->lookup(dug), nullptr) << "the save took the preview from the player";
	EXPECT_EQ(tool.get_preview_markers().get_count(), 1u);
	EXPECT_NE(tool.get_start_marker(), nullptr);
	std::string const first = loadsave_test::read_file(path);
	EXPECT_TRUE(tool.exit(w.get(), nullptr));
	ASSERT_TRUE(w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	EXPECT_TRUE(first == loadsave_test::read_file(path)) << "the drag's preview is in the file";

	ASSERT_TRUE(w->laden(path.c_str()));
	EXPECT_EQ(w->lookup(dug), nullptr);
	EXPECT_EQ(w.ground(2, 2)->suche_obj(ding_t::zeiger), nullptr);
	ASSERT_TRUE(w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	EXPECT_TRUE(first == loadsave_test::read_file(path)) << "the reloaded world differs";

	// A computer player's marks are written; a tool's marker is not, even
	// in the hands of one playing a computer player's company.
	ASSERT_EQ(w->create_player(3, 3), nullptr);
	tool.dig = false;
	tool.owner = w->get_spieler(3);
	ASSERT_TRUE(w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	std::string const plain = loadsave_test::read_file(path);
	tool.flags = werkzeug_t::WFL_LOCAL;
	tool.move(w.get(), nullptr, 1, here);
	tool.move(w.get(), nullptr, 1, there);
	tool.flags = 0;
	ASSERT_NE(w.ground(there.x, there.y)->suche_obj(ding_t::zeiger), nullptr);
	ASSERT_TRUE(w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	EXPECT_TRUE(plain == loadsave_test::read_file(path)) << "the marker is in the file";
	EXPECT_TRUE(tool.exit(w.get(), nullptr));
	std::remove(path.c_str());
}


// A turn of the map in the middle of a drag: the start, the marker on it,
// the preview and the ground it dug turn with the map. Going back onto the
// start starts again there, the status bar measures from it, and the second
// click does the job from there; four turns give back the world's save.
TEST(two_click_tool, a_drag_goes_on_across_a_turn_of_the_map)
{
	tiny_world_t w(12, 8);
	rated_tool_t tool(2);
	tool.dig = true;
	tool.flags = werkzeug_t::WFL_LOCAL;
	std::string const path = loadsave_test::temp_path("drag_turn.sve");
	ASSERT_TRUE(w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	std::string const first = loadsave_test::read_file(path);
	tool.init(w.get(), nullptr);
	tool.move(w.get(), nullptr, 1, here);
	tool.move(w.get(), nullptr, 1, there);
	ASSERT_EQ(tool.get_preview_markers().get_count(), 1u);

	w->rotate90();
	koord3d turned_here = here, turned_there = there;
	turned_here.rotate90(7);
	turned_there.rotate90(7);
	ASSERT_NE(tool.get_start_marker(), nullptr);
	EXPECT_EQ(tool.get_start_marker()->get_pos(), turned_here);
	EXPECT_EQ(tool.get_start(), turned_here);
	EXPECT_EQ(w->get_two_click_start(), turned_here) << "the status bar measures from the old square";
	EXPECT_NE(w->lookup(turned_there - koord3d(0, 0, 1)), nullptr);
	EXPECT_EQ(tool.get_preview_markers().front()->get_pos(), turned_there - koord3d(0, 0, 1));

	// Back onto the start: the drag starts there again.
	tool.move(w.get(), nullptr, 1, turned_here);
	EXPECT_EQ(w->lookup(turned_there - koord3d(0, 0, 1)), nullptr);
	EXPECT_EQ(tool.get_start(), turned_here);
	EXPECT_EQ(w->get_two_click_start(), turned_here);
	tool.move(w.get(), nullptr, 1, turned_there);

	for (int i = 0; i < 3; i++) {
		w->rotate90();
	}
	EXPECT_EQ(tool.get_start(), here);
	EXPECT_EQ(w->get_two_click_start(), here);
	ASSERT_TRUE(w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	EXPECT_TRUE(first == loadsave_test::read_file(path)) << "four turns mid-drag changed the save";
	std::remove(path.c_str());

	tool.work(w.get(), nullptr, there);
	ASSERT_EQ(tool.jobs.size(), 1u);
	EXPECT_EQ(tool.jobs[0].start, here);
	EXPECT_EQ(tool.jobs[0].end, there);
	EXPECT_EQ(w->lookup(there - koord3d(0, 0, 1)), nullptr);
}
