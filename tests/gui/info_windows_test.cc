// The information windows of map objects, signs, grounds and markers, and
// the marker list: layout, refreshing, opening and closing with their
// objects, and the commands they send.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "besch/roadsign_besch.h"
#include "boden/boden.h"
#include "boden/grund.h"
#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "dings/baum.h"
#include "dings/label.h"
#include "dings/roadsign.h"
#include "besch/reader/obj_reader.h"
#include "gui/ding_infowin.h"
#include "gui/fabrik_info.h"
#include "gui/halt_info.h"
#include "gui/line_management_gui.h"
#include "gui/map_frame.h"
#include "gui/stadt_info.h"
#include "gui/grund_info.h"
#include "gui/kolwin.h"
#include "gui/label_info.h"
#include "gui/labellist_frame.h"
#include "gui/privatesign_info.h"
#include "gui/trafficlight_info.h"
#include "kolevent.h"
#include "kolcity.h"
#include "kolconvoi.h"
#include "kolfab.h"
#include "kolhalt.h"
#include "kolline.h"
#include "kolmenu.h"
#include "kolgraph16_images.h"
#include "kolgraph16_text.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "player/ai.h"
#include "player/spieler.h"
#include "utils/cbuffer.h"
#include "../demoset/loaded_set.h"
#include "../dings/dings_fixture.h"
#include "../player/ai_world_fixture.h"
#include "../tiny_world.h"
#include "vehicle/kolvehikel.h"
#include "../goods_fixture.h"
#include "gui_test_kit.h"

namespace {

// An object whose information text the test writes.
struct text_ding_t : test_ding_t
{
	text_ding_t(karte_t* welt, koord3d pos) : test_ding_t(welt, ding_t::zeiger, pos) {}
	// The text is read afresh on each call, so a test changes what the object says by assigning to
	// the field, without touching the window.
	void info(cbuffer_t& buf) const override { buf.append(text.c_str()); }
	std::string text;
};

// Joins n lines with n - 1 breaks and leaves none at the end: lines(3) gives "line\nline\nline",
// lines(0) an empty string. A trailing break could count as one more line and upset the height
// checks.
std::string lines(int n)
{
	std::string s;
	for (int i = 0; i < n; i++) {
		s += i ? "\nline" : "line";
	}
	return s;
}

// The tile raster of the loaded object data, for one test.
struct raster_scope_t
{
	// The old width is saved by the initialiser before the body overwrites it. The destructor puts
	// it back even when a failed ASSERT leaves the test early, so later tests see the usual
	// raster.
	explicit raster_scope_t(sint16 r) : saved(base_tile_raster_width) { base_tile_raster_width = r; }
	~raster_scope_t() { base_tile_raster_width = saved; }
	sint16 const saved;
};

// Sets a variable for the length of a scope and restores it at the end, on an early return too. It
// keeps a reference, so the variable must outlive the scope object; scopes nested over the same
// variable unwind in the right order.
template<class T> struct flag_scope_t
{
	flag_scope_t(T& flag, T value) : flag(flag), saved(flag) { flag = value; }
	~flag_scope_t() { flag = saved; }
	T& flag;
	T const saved;
};

event_t wheel(uint32 code)
{
	event_t ev(EVC_PRESS);
	ev.event_code = code;
	return ev;
}

// Press and release positions are set alike, so the event reads as a click that began and ended on
// the same spot. The coordinates are those of the element that is handed the event.
event_t release_at(int x, int y, uint32 button = MOUSE_LEFT)
{
	event_t ev(EVC_RELEASE);
	ev.event_code = button;
	ev.pos_x = ev.press_x = x;
	ev.pos_y = ev.press_y = y;
	return ev;
}

// The texts drawn inside a window's rectangle.
std::string texts_inside(gui_recorder_t const& rec, gui_frame_t* frame)
{
	// Only the starting point of a drawn text is tested, against a half-open rectangle on the
	// screen. Nothing records which window drew it, so windows that overlap would claim each
	// other's texts. The bar after each text lets a search for "abc|" find the end of a whole text
	// and not just a prefix.
	koord const p = win_pos_of(frame), s = frame->get_fenstergroesse();
	std::string out;
	for (auto const& c : rec.named("display_text_proportional_len_clip")) {
		if (c.args[0] >= p.x && c.args[0] < p.x + s.x && c.args[1] >= p.y && c.args[1] < p.y + s.y) {
			out += c.text + "|";
		}
	}
	return out;
}

using object_info_window = gui_world_test_t;

TEST_F(object_info_window, the_view_and_the_window_follow_the_tile_raster)
{
	// The view is as wide as the raster and seven eighths as high: 96 gives 96 by 84, 128 gives
	// 128 by 112. It does not shrink below 64 by 56, which is why raster 32 expects the same as
	// 64.
	struct case_t { sint16 raster; koord view; } const cases[] = {
		{ 32, koord(64, 56) }, { 64, koord(64, 56) }, { 96, koord(96, 84) }, { 128, koord(128, 112) },
	};
	for (auto const& c : cases) {
		raster_scope_t raster(c.raster);
		// Both live on the stack, the object first, so the window is destroyed before the object
		// it shows. The window is built but not opened, which is enough for its size.
		text_ding_t d(world->get(), koord3d(2, 2, 0));
		ding_infowin_t w(&d);
		koord const size = w.get_fenstergroesse();
		EXPECT_EQ(ding_infowin_t::view_size(), c.view) << c.raster;
		// With no text the view alone sets the height: a view of 64 by 56 gives a window of 254 by
		// 92.
		EXPECT_EQ(size, koord((sint16)(c.view.x + 190), (sint16)(c.view.y + 36))) << c.raster;  // no text
		EXPECT_EQ(w.get_weltpos(false), koord3d(2, 2, 0));
	}
}

TEST_F(object_info_window, the_height_follows_the_text_within_a_frame_and_the_width_stays)
{
	text_ding_t* const d = new text_ding_t(world->get(), koord3d(3, 3, 0));
	world->ground(3, 3)->obj_add(d);
	d->text = lines(20);
	d->zeige_info();
	auto* const w = dynamic_cast<ding_infowin_t*>(win_find_magic(win_magic_of(d)));
	ASSERT_NE(w, nullptr);
	sint16 const width = w->get_fenstergroesse().x;
	// Twenty lines are taller than the view, so here the text decides the height. With the empty
	// text below, the view takes over again as the lower bound.
	EXPECT_EQ(w->get_fenstergroesse().y, 20 * font_line_height + 36);

	d->text = "";
	// The window takes up the new text while it is drawn; until then its size is still that of the
	// old one.
	redraw();
	EXPECT_EQ(w->get_fenstergroesse(), koord(width, (sint16)(ding_infowin_t::view_size().y + 36)));
	d->text = lines(30);
	redraw();
	EXPECT_EQ(w->get_fenstergroesse(), koord(width, (sint16)(30 * font_line_height + 36)));

	// A second request raises the open window; removing the object closes it.
	d->zeige_info();
	EXPECT_EQ(win_count(), 1u);
	delete d;
	EXPECT_EQ(win_count(), 0u);
}

// The trees of a map torn down whole are never visited one by one; their
// windows close all the same, before the trees go.
TEST_F(object_info_window, tree_windows_close_when_the_whole_map_goes)
{
	flag_scope_t<bool> info(umgebung_t::tree_info, true);
	grund_t* const lone = world->ground(2, 2);
	grund_t* const wood = world->ground(3, 3);
	// One tree stands alone and two share a square. The windows opened below belong to the lone
	// tree and to the second one of the pair, so both a first and a later object of a square are
	// covered.
	baum_t* const trees[] = { new baum_t(world->get(), lone->get_pos(), 0, 10, 0), new baum_t(world->get(), wood->get_pos(), 0, 10, 0),
	                          new baum_t(world->get(), wood->get_pos(), 0, 20, 0) };
	ASSERT_TRUE(lone->obj_add(trees[0]));
	ASSERT_TRUE(wood->obj_add(trees[1]));
	ASSERT_TRUE(wood->obj_add(trees[2]));
	trees[0]->zeige_info();
	trees[2]->zeige_info();
	// Grounds holding nothing else go unvisited too: their windows close all the same.
	flag_scope_t<bool> ground_info(umgebung_t::ground_info, true);
	world->ground(4, 4)->zeige_info();
	wood->zeige_info();
	// Two tree windows and two ground windows, one of these on the wood, whose square therefore
	// has a tree window and a ground window at once.
	ASSERT_EQ(win_count(), 4u);
	(*world)->destroy_map();
	EXPECT_EQ(win_count(), 0u);
}

// The gadget needs an exact match: the right square and no fine offset. A shift by a single step
// in the first offset already releases it, as does looking at another square.
TEST_F(object_info_window, the_go_to_gadget_is_pressed_while_the_view_shows_the_object)
{
	text_ding_t d(world->get(), koord3d(4, 5, 0));
	ding_infowin_t w(&d);
	karte_t* const welt = world->get();
	welt->set_world_position(welt->calc_world_position(d.get_pos()), 0, 0);
	EXPECT_TRUE(w.is_weltpos());
	welt->set_world_position(welt->calc_world_position(d.get_pos()), 1, 0);
	EXPECT_FALSE(w.is_weltpos());
	welt->set_world_position(welt->calc_world_position(koord3d(1, 1, 0)), 0, 0);
	EXPECT_FALSE(w.is_weltpos());
}

// ---- grounds ----

using ground_info_window = gui_world_test_t;

TEST_F(ground_info_window, a_query_opens_it_for_ways_or_when_ground_windows_are_asked_for)
{
	world->lay_road({ koord(2, 2), koord(2, 3) });
	// The road square opens its window even with ground windows switched off, the bare square just
	// when they are switched on. The whole table runs with single windows off and on, since that
	// setting must make no difference where there is one window to show.
	struct case_t { bool ground_info; koord at; bool opens; } const cases[] = {
		{ false, koord(5, 5), false }, { false, koord(2, 2), true }, { true, koord(5, 5), true },
	};
	wkz_abfrage_t query;
	for (bool single : { false, true }) {
		flag_scope_t<bool> one(umgebung_t::only_single_info, single);
		for (auto const& c : cases) {
			flag_scope_t<bool> asked(umgebung_t::ground_info, c.ground_info);
			grund_t* const gr = world->ground(c.at.x, c.at.y);
			query.work(world->get(), world->player(0), gr->get_pos());
			EXPECT_EQ(win_find_magic(win_magic_of(gr)) != nullptr, c.opens) << c.at.x << "," << c.at.y << " " << single;
			query.work(world->get(), world->player(0), gr->get_pos());
			EXPECT_EQ(win_count(), c.opens ? 1u : 0u);  // raised, not opened again
			// Each case counts windows from zero, so what the last one opened has to go first.
			win_close_all(true);
		}
	}

	// The ground's end closes its window.
	flag_scope_t<bool> asked(umgebung_t::ground_info, true);
	// This ground is never placed on the map, so the test owns it and deletes it itself. That
	// deletion alone has to close the window.
	grund_t* const loose = new boden_t(world->get(), koord3d(6, 6, 0), 0);
	loose->zeige_info();
	EXPECT_EQ(win_count(), 1u);
	delete loose;
	EXPECT_EQ(win_count(), 0u);
}

TEST_F(ground_info_window, two_windows_keep_their_own_texts_and_follow_a_new_way)
{
	flag_scope_t<bool> asked(umgebung_t::ground_info, true);
	world->lay_road({ koord(1, 1), koord(1, 2) });
	grund_t* const with_road = world->ground(1, 1);
	grund_t* const plain = world->ground(6, 6);
	with_road->zeige_info();
	plain->zeige_info();
	gui_frame_t* const a = win_find_magic(win_magic_of(with_road));
	gui_frame_t* const b = win_find_magic(win_magic_of(plain));
	ASSERT_TRUE(a && b);
	// The windows are moved apart because texts_inside sorts texts by their place on the screen;
	// if they overlapped, the road's name could be counted for the plain ground.
	win_move_to(a, 0, 40);
	win_move_to(b, 300, 40);
	sint16 const plain_height = b->get_fenstergroesse().y;
	EXPECT_GT(a->get_fenstergroesse().y, 0);

	cbuffer_t road_text, plain_text;
	with_road->info(road_text);
	plain->info(plain_text);
	// The first line of the information text, up to the break, serves as the mark of a road. The
	// check after it makes sure a bare ground starts differently; otherwise finding or missing the
	// mark would prove nothing.
	std::string const road_first(road_text.get_str(), strcspn(road_text.get_str(), "\n"));
	ASSERT_NE(road_first, std::string(plain_text.get_str(), strcspn(plain_text.get_str(), "\n")));
	{
		// The recorder is created just before the drawing and ends with the block, so its log
		// holds this one frame.
		gui_recorder_t rec;
		redraw();
		EXPECT_NE(texts_inside(rec, a).find(road_first + "|"), std::string::npos) << texts_inside(rec, a);
		EXPECT_EQ(texts_inside(rec, b).find(road_first + "|"), std::string::npos) << texts_inside(rec, b);
	}

	// A road built on the shown ground: text and height on the next frame.
	world->lay_road({ koord(6, 6), koord(6, 7) });
	redraw();
	redraw();
	EXPECT_GT(b->get_fenstergroesse().y, plain_height);
	EXPECT_STREQ(b->get_name(), translator::translate(plain->get_name()));
	gui_recorder_t rec;
	redraw();
	EXPECT_NE(texts_inside(rec, b).find(road_first + "|"), std::string::npos) << texts_inside(rec, b);

	// A turned map keeps each view on its ground.
	world->get()->rotate90();
	auto const* const ga = dynamic_cast<grund_info_t*>(a);
	ASSERT_NE(ga, nullptr);
	// Compared with the ground's present position, not with the old numbers: on this map of 8 by 8
	// the turn takes (1,1) to (6,1). The const_cast is needed because get_view() returns a const
	// view whose get_location() is not a const method.
	EXPECT_EQ(const_cast<location_view_t&>(ga->get_view()).get_location(), with_road->get_pos());
	EXPECT_EQ(a->get_weltpos(false), with_road->get_pos());
}

// A stop's square: the stop's window first, and with single windows only that.
class ground_and_stop_windows : public gui_test_t
{
protected:
	// The goods are set up before the world that uses them, and the windows are tied to the world
	// once it exists. TearDown goes the other way.
	void SetUp() override
	{
		gui_test_t::SetUp();
		goods = std::make_unique<goods_fixture_t>(0, 3);
		world = std::make_unique<tiny_world_t>(8, 8);
		world->add_players();
		win_attach_world(world->get());
		create_tool_tables();
	}
	void TearDown() override
	{
		// Windows go while the world they show is still there, and the world goes before the
		// goods. The two pointers are reset by hand because members would otherwise be destroyed
		// only after gui_test_t::TearDown has run.
		reset_gui_state();
		free_tool_tables();
		world.reset();
		goods.reset();
		gui_test_t::TearDown();
	}

	std::unique_ptr<goods_fixture_t> goods;
	std::unique_ptr<tiny_world_t> world;
};

TEST_F(ground_and_stop_windows, a_stop_square_opens_the_ground_window_only_without_single_windows)
{
	// The road matters: a square with a way opens its ground window without ground_info being set,
	// so the single-window setting alone decides the outcome here.
	world->lay_road({ koord(2, 2), koord(2, 3) });
	halthandle_t const stop = goods_stop(*world, koord(2, 2), world->player(0));
	grund_t* const gr = world->ground(2, 2);
	wkz_abfrage_t query;
	for (bool single : { false, true }) {
		flag_scope_t<bool> one(umgebung_t::only_single_info, single);
		query.work(world->get(), world->player(0), gr->get_pos());
		EXPECT_NE(win_find_magic(haltestelle_t::magic_halt_info + stop.get_id()), nullptr) << single;
		EXPECT_EQ(win_find_magic(win_magic_of(gr)) != nullptr, !single) << single;
		win_close_all(true);
	}
}

// ---- markers ----

class marker_window : public gui_world_test_t
{
protected:
	// Creates a marker and puts it on its square. The returned pointer is for tests that open,
	// remove or delete the marker; several tests ignore it and leave the marker to the world.
	label_t* place(sint16 x, sint16 y, uint8 owner, char const* text)
	{
		grund_t* const gr = world->ground(x, y);
		label_t* const l = new label_t(world->get(), gr->get_pos(), world->player(owner), text);
		gr->obj_add(l);
		return l;
	}

	// After the end of the text, which opens selected.
	void type(char const* text)
	{
		// Without this key the typed characters would replace the selected text, and "X" would
		// yield "X" instead of "StationX".
		key(279);
		for (char const* p = text; *p; p++) {
			// Going through unsigned char keeps bytes above 127 positive; a signed char would turn
			// into a huge key code.
			key((uint32)(unsigned char)*p);
		}
	}
};

TEST_F(marker_window, only_the_owner_renames_a_marker)
{
	// A command carries the letter m, the position x,y,z and the new text, so the marker at
	// (2,3,0) gives "m2,3,0,StationX". The third and fourth rows differ in one point: an edit that
	// ends at the old text sends nothing but still closes the window, while Enter without any edit
	// leaves it open.
	struct case_t { uint8 active; char const* typed; std::vector<std::string> sent; bool closes; } const cases[] = {
		{ 0, "X\r", { "m2,3,0,StationX" }, true },
		{ 1, "X\r", {}, false },       // another player types but changes nothing
		{ 0, "X\b\r", {}, true },      // edited back to the old text
		{ 0, "\r", {}, false },        // nothing edited: nothing reported
	};
	for (auto const& c : cases) {
		label_t* const l = place(2, 3, 0, "Station");
		world->get()->change_active_player(c.active, true);
		l->zeige_info();
		l->zeige_info();
		ASSERT_EQ(win_count(), 1u);
		// Made without an argument, the recorder notes the commands and does not carry them out,
		// so the marker keeps its text. With true, as further down, they run as well.
		tool_recorder_t tools;
		type(c.typed);
		std::vector<std::string> sent;
		for (auto const& cmd : tools.commands) {
			EXPECT_EQ(cmd.id, wkz_rename_t::tool_id);
			EXPECT_EQ(cmd.player, 0);  // for the owner
			sent.push_back(cmd.param);
		}
		EXPECT_EQ(sent, c.sent) << c.typed;
		EXPECT_EQ(win_find_magic(win_magic_of(l)) == nullptr, c.closes) << c.typed;
		// In the cases that leave the window open, the marker's end has to close it. It also
		// clears the square for the next case.
		delete l;
		EXPECT_EQ(win_count(), 0u);
	}

	// Run for real, the owner's edit reaches the marker's ground.
	world->get()->change_active_player(0, true);
	label_t* const l = place(2, 3, 0, "Station");
	l->zeige_info();
	{
		tool_recorder_t tools(true);
		type(" North\r");
	}
	EXPECT_STREQ(world->ground(2, 3)->get_text(), "Station North");
	delete l;
}

TEST_F(marker_window, a_long_owner_name_widens_it_and_a_long_text_is_cut)
{
	std::string const long_text(300, 'x');
	label_t* const l = place(4, 4, 0, long_text.c_str());
	label_info_t short_name(world->get(), l);
	// 290 is the least width, used while the owner's name is short. The height is that of the view
	// plus 47, and the long marker text has no influence on either.
	EXPECT_EQ(short_name.get_fenstergroesse(),
	          koord(290, (sint16)(ding_infowin_t::view_size().y + 47)));
	EXPECT_EQ(strlen(short_name.get_input().get_text()), 255u);
	{
		// In UTF-8 the cut falls before a character that would not fit whole.
		display_set_unicode(1);
		// 254 letters and a character of two bytes make 256 bytes, one more than the 255 the input
		// holds. Cutting at 255 would leave half a character, so the text must end at 254.
		std::string const accented = std::string(254, 'x') + "\xC3\xA9";
		label_t* const u = place(5, 4, 0, accented.c_str());
		label_info_t cut(world->get(), u);
		EXPECT_EQ(std::string(cut.get_input().get_text()), std::string(254, 'x'));
		display_set_unicode(0);
		delete u;
	}

	std::string const name(60, 'W');
	world->player(0)->set_name(name.c_str());
	// A second window is built for the long name, since the width is worked out at construction;
	// short_name keeps its size.
	label_info_t long_name(world->get(), l);
	int const n = proportional_string_len_width(world->player(0)->get_name(), (size_t)-1);
	// Makes sure the name really goes past the least width, or the next check would not test the
	// widening. With a view 64 wide, the name has to be wider than 290 - 64 - 30 = 196 pixels.
	ASSERT_GT(n + ding_infowin_t::view_size().x + 30, 290);
	EXPECT_EQ(long_name.get_fenstergroesse().x, n + ding_infowin_t::view_size().x + 30);

	world->get()->rotate90();
	EXPECT_EQ(const_cast<location_view_t&>(short_name.get_view()).get_location(), koord3d(4, 4, 0));  // not opened: not turned
	// The window is not open, so the test passes on the turn by hand. The argument is the map's
	// last index, 7 for 8 squares, and (4,4) becomes (3,4).
	long_name.map_rotate90(7);
	koord3d turned(4, 4, 0);
	turned.rotate90(7);
	EXPECT_EQ(const_cast<location_view_t&>(long_name.get_view()).get_location(), turned);
	delete l;
}

class marker_list : public marker_window
{
protected:
	void SetUp() override
	{
		marker_window::SetUp();
		// Sorting and filter are static and outlive a frame, and the tests below change them. Each
		// test therefore starts from the same three settings.
		labellist_frame_t::set_sortierung(labellist::by_name);
		labellist_frame_t::set_reverse(false);
		labellist_frame_t::set_active_player_only(true);
	}

	static std::vector<koord> rows(labellist_stats_t const& s)
	{
		std::vector<koord> out;
		for (koord const& k : s.get_labels()) {
			out.push_back(k);
		}
		return out;
	}
};

TEST_F(marker_list, sorted_by_position_and_again_after_a_rotation)
{
	place(5, 1, 0, "b");
	place(1, 6, 0, "a");
	place(1, 2, 0, "c");
	labellist_stats_t stats(world->get(), labellist::by_koord, false, true);
	// Ordered by x first and then by y, whatever the order of placing: (1,6) comes before (5,1).
	EXPECT_EQ(rows(stats), (std::vector<koord>{ koord(1, 2), koord(1, 6), koord(5, 1) }));

	// A new marker is listed at the next drawing.
	place(3, 3, 0, "d");
	stats.zeichnen(koord(0, 0));
	EXPECT_EQ(rows(stats), (std::vector<koord>{ koord(1, 2), koord(1, 6), koord(3, 3), koord(5, 1) }));

	// One marker removed and another placed between two drawings (the window
	// rolled up meanwhile) leave the count as it was: the list follows all the same.
	label_t* const gone = place(6, 6, 0, "e");
	// This drawing makes the list take in the fifth marker. After the exchange there are five
	// again, so a list that compared nothing but the count would still show (6,6) and miss (2,5).
	stats.zeichnen(koord(0, 0));
	world->ground(6, 6)->obj_remove(gone);
	delete gone;
	label_t* const placed = place(2, 5, 0, "f");
	stats.zeichnen(koord(0, 0));
	EXPECT_EQ(rows(stats), (std::vector<koord>{ koord(1, 2), koord(1, 6), koord(2, 5), koord(3, 3), koord(5, 1) }));
	world->ground(2, 5)->obj_remove(placed);
	delete placed;

	// The list window sorts again when the map turns: (x,y) becomes (7-y,x).
	labellist_frame_t::set_sortierung(labellist::by_koord);
	wkz_list_label_t tool;
	tool.init(world->get(), world->player(0));
	auto* const frame = dynamic_cast<labellist_frame_t*>(win_find_magic(169));
	ASSERT_NE(frame, nullptr);
	EXPECT_TRUE(tool.is_selected(world->get()));
	world->get()->rotate90();
	// The four markers move as (1,2) to (5,1), (1,6) to (1,1), (3,3) to (4,3) and (5,1) to (6,5).
	// Turned without sorting again, the list would start with (5,1).
	EXPECT_EQ(rows(frame->get_stats()), (std::vector<koord>{ koord(1, 1), koord(4, 3), koord(5, 1), koord(6, 5) }));
	tool.exit(world->get(), world->player(0));
	EXPECT_EQ(win_count(), 0u);
}

TEST_F(marker_list, filter_owner_order_and_ties)
{
	// Asking for a player that does not exist yet creates it, so there is a second owner for the
	// markers below.
	world->player(2);
	place(1, 1, 2, "m");
	place(2, 2, 0, "z");
	place(3, 3, 0, "a");
	place(4, 4, 2, "a");
	place(5, 5, 0, "a");
	// Reversing turns the comparison round, not the finished list: by name the reversed order is
	// (2,2), (3,3), (5,5), whereas a list read backwards would have (5,5) before (3,3). By player
	// the owner counts first and the text second, and both are turned round together.
	struct case_t { labellist::sort_mode_t mode; bool reverse, filter; std::vector<koord> want; } const cases[] = {
		// Equal texts keep the world's order both ways.
		{ labellist::by_name, false, true, { koord(3, 3), koord(5, 5), koord(2, 2) } },
		{ labellist::by_name, true, true, { koord(2, 2), koord(3, 3), koord(5, 5) } },
		{ labellist::by_name, false, false, { koord(3, 3), koord(4, 4), koord(5, 5), koord(1, 1), koord(2, 2) } },
		// With the filter all markers are one owner's: by text alone.
		{ labellist::by_player, false, true, { koord(3, 3), koord(5, 5), koord(2, 2) } },
		{ labellist::by_player, false, false, { koord(3, 3), koord(5, 5), koord(2, 2), koord(4, 4), koord(1, 1) } },
		{ labellist::by_player, true, false, { koord(1, 1), koord(4, 4), koord(2, 2), koord(3, 3), koord(5, 5) } },
	};
	for (auto const& c : cases) {
		labellist_stats_t stats(world->get(), c.mode, c.reverse, c.filter);
		EXPECT_EQ(rows(stats), c.want) << c.mode << " " << c.reverse << " " << c.filter;
	}

	// The buttons cycle the mode, flip the direction and the filter.
	labellist_frame_t frame(world->get());
	EXPECT_TRUE(frame.get_owner_filter_button().pressed);
	EXPECT_STREQ(frame.get_sort_button().get_text(), "hl_btn_sort_name");
	// The test calls the handler with the address of the button, which is how the frame tells its
	// buttons apart; no mouse event is involved.
	frame.action_triggered(&frame.get_owner_filter_button(), value_t());
	EXPECT_FALSE(frame.get_owner_filter_button().pressed);
	EXPECT_EQ(frame.get_stats().get_labels().get_count(), 5u);
	frame.action_triggered(&frame.get_sort_button(), value_t());
	EXPECT_STREQ(frame.get_sort_button().get_text(), "koord");
	frame.action_triggered(&frame.get_order_button(), value_t());
	EXPECT_STREQ(frame.get_order_button().get_text(), "hl_btn_sort_desc");
	// By position and descending, the marker with the greatest x leads.
	EXPECT_EQ(rows(frame.get_stats()).front(), koord(5, 5));
	frame.action_triggered(&frame.get_sort_button(), value_t());
	frame.action_triggered(&frame.get_sort_button(), value_t());
	// Three presses in all, from name to position to player and back to name: the cycle has three
	// modes.
	EXPECT_EQ(labellist_frame_t::get_sortierung(), labellist::by_name);
	int const h = font_line_height;
	EXPECT_EQ(frame.get_fenstergroesse(), koord(400, (sint16)(18 * h + 65)));
	// The list gets the height that is left once 47 pixels are taken off the window's.
	EXPECT_EQ(frame.get_scroll_pane().get_groesse(), koord(400, (sint16)(18 * h + 65 - 47)));
}

TEST_F(marker_list, the_arrow_moves_the_view_and_the_text_opens_the_marker)
{
	place(1, 1, 0, "a");
	label_t* const second = place(6, 2, 0, "b");
	labellist_stats_t stats(world->get(), labellist::by_name, false, true);
	// A row is one pixel higher than the font. So y = row + 2 lies in the second row, index 1, and
	// y = 2 in the first; x = 5 hits the arrow and x = 40 the text.
	int const row = font_line_height + 1;

	event_t held(EVC_DRAG);
	held.buttons = MOUSE_LEFT;
	held.pos_x = held.press_x = 5;
	held.pos_y = held.press_y = row + 2;
	stats.infowin_event(&held);
	// While the button is held the row counts as selected, and the release below sets this back to
	// -1.
	EXPECT_EQ(stats.get_line_selected(), 1);

	koord const before = world->get()->get_world_position();
	event_t up = release_at(5, row + 2);
	stats.infowin_event(&up);
	EXPECT_EQ(world->get()->get_world_position(), koord(6, 2));
	EXPECT_EQ(stats.get_line_selected(), -1);
	EXPECT_EQ(win_count(), 0u);
	// Makes sure the view was elsewhere before the click, as otherwise the click would have proved
	// nothing.
	EXPECT_NE(before, koord(6, 2));

	event_t right = release_at(40, 2, MOUSE_RIGHT);
	stats.infowin_event(&right);
	// The right button moves the view even over the text, where the left one opens the marker's
	// window.
	EXPECT_EQ(world->get()->get_world_position(), koord(1, 1));

	event_t text = release_at(40, row + 2);
	stats.infowin_event(&text);
	EXPECT_NE(dynamic_cast<label_info_t*>(win_find_magic(win_magic_of(second))), nullptr);

	// Below the last row nothing happens.
	event_t below = release_at(40, 5 * row);
	// With two markers, five row heights down is past the end. The event is reported as not
	// handled, and the count stays at the window opened before.
	EXPECT_FALSE(stats.infowin_event(&below));
	EXPECT_EQ(win_count(), 1u);
}

// A text that a command or a savegame made wider than 16 bits of pixels
// keeps the rows at the widest size instead of wrapping round to a
// negative one that nothing scrolls to.
TEST_F(marker_list, a_text_past_16_bits_of_pixels_keeps_the_widest_rows)
{
	std::string const huge(8000, 'W');
	// A condition of the test: the font must draw 8000 letters wider than 32767 pixels, which
	// takes a little over 4 pixels a letter.
	ASSERT_GT(proportional_string_len_width(huge.c_str(), (size_t)-1), 32767);
	place(2, 2, 0, huge.c_str());
	labellist_frame_t frame(world->get());
	EXPECT_EQ(frame.get_stats().get_groesse().x, 32767);
	// The frame is a local variable, so it is opened with WIN_KEEP_FRAME and closed by hand before
	// its scope ends.
	ASSERT_GE(win_open_at(0, 0, &frame, WIN_PLAIN | WIN_KEEP_FRAME, 169), 0);
	redraw();
	EXPECT_EQ(frame.get_stats().get_groesse().x, 32767);
	gui_scrollpane_t& pane = frame.get_scroll_pane();
	pane.set_scroll_offsets(20000, 0);
	// An offset far to the right is kept unchanged, which needs a positive content width well
	// above it.
	EXPECT_EQ(pane.get_scroll_offset_x(), 20000);
	win_close(&frame);
}

TEST_F(marker_list, a_long_text_widens_the_rows_and_a_vanished_marker_keeps_its_row_in_grey)
{
	std::string const long_text(120, 'W');
	place(2, 2, 0, long_text.c_str());
	label_t* const gone = place(3, 3, 0, "short");
	labellist_frame_t frame(world->get());
	ASSERT_GE(win_open_at(0, 0, &frame, WIN_PLAIN | WIN_KEEP_FRAME, 169), 0);
	redraw();
	labellist_stats_t const& stats = frame.get_stats();
	EXPECT_GT(stats.get_groesse().x, frame.get_fenstergroesse().x);
	gui_scrollpane_t& pane = frame.get_scroll_pane();
	pane.set_scroll_offsets(stats.get_groesse().x, 0);
	// The offset asked for is the full width of the rows, more than can be scrolled with a visible
	// pane, so the test asks only that some scrolling took place.
	EXPECT_GT(pane.get_scroll_offset_x(), 0);

	// The row stays until the world's count changes; drawn without its text.
	grund_t* const gr = world->ground(3, 3);
	// Takes the marker off its square without deleting it. The list still has the position but
	// finds no marker there.
	gr->obj_remove(gone);
	{
		gui_recorder_t rec;
		pane.set_scroll_offsets(0, 0);
		redraw();
		bool grey = false;
		for (auto const& c : rec.named("display_text_proportional_len_clip")) {
			// What is left of the row is the position alone, with nothing before the blank, and
			// the fourth recorded argument must be the grey 215.
			grey = grey || (c.text == " (3,3)" && c.args[3] == 215);
		}
		EXPECT_TRUE(grey) << rec.log();
	}
	gr->obj_add(gone);
	win_close(&frame);
	delete gone;
}

// ---- signs ----

class sign_windows : public gui_world_test_t
{
protected:
	void SetUp() override
	{
		gui_world_test_t::SetUp();
		// Three kinds, one for each window tested. The light's node has no flag; besides the name,
		// its last number, 16 against 4, sets it apart. A failure here is fatal in SetUp, so gtest
		// does not run the test's body.
		ASSERT_TRUE(data.read({ sign_node("light", 0, road_wt, 16), sign_node("private", roadsign_besch_t::PRIVATE_ROAD, road_wt, 4),
		                        sign_node("oneway", roadsign_besch_t::ONE_WAY, road_wt, 4) }));
	}

	roadsign_t* place(char const* name, uint8 owner, sint16 x = 1, sint16 y = 1)
	{
		// The way comes first, running north to south, as the sign is put on its square and faces
		// north along it.
		lay_way(*world, x, y, road_wt, ribi_t::north | ribi_t::south);
		grund_t* const gr = world->ground(x, y);
		roadsign_t* const s = new roadsign_t(world->get(), world->player(owner), gr->get_pos(), ribi_t::north,
		                                     roadsign_t::find_besch(name));
		gr->obj_add(s);
		s->set_dir(ribi_t::north);
		return s;
	}

	// As a member of the fixture it is destroyed after TearDown has finished, later than the signs
	// made from what it read.
	way_data_t data;
};

TEST_F(sign_windows, each_sign_opens_its_kind_of_window)
{
	roadsign_t* const light = place("light", 0, 1, 1);
	roadsign_t* const priv = place("private", 0, 3, 3);
	roadsign_t* const oneway = place("oneway", 0, 5, 5);
	light->zeige_info();
	priv->zeige_info();
	oneway->zeige_info();
	EXPECT_NE(dynamic_cast<trafficlight_info_t*>(win_find_magic(win_magic_of(light))), nullptr);
	EXPECT_NE(dynamic_cast<privatesign_info_t*>(win_find_magic(win_magic_of(priv))), nullptr);
	gui_frame_t* const plain = win_find_magic(win_magic_of(oneway));
	ASSERT_NE(plain, nullptr);
	// The one-way sign gets a window as well, but neither of the two special kinds.
	EXPECT_EQ(dynamic_cast<trafficlight_info_t*>(plain), nullptr);
	EXPECT_EQ(dynamic_cast<privatesign_info_t*>(plain), nullptr);
	EXPECT_STREQ(win_find_magic(win_magic_of(light))->get_hilfe_datei(), "trafficlight_info.txt");
	EXPECT_STREQ(win_find_magic(win_magic_of(priv))->get_hilfe_datei(), "privatesign_info.txt");
}

TEST_F(sign_windows, the_traffic_light_inputs_send_their_settings_within_their_ranges)
{
	roadsign_t* const light = place("light", 0, 4, 2);
	// Two of the values start at the end of their range, 1 at the bottom and 255 at the top, so a
	// single wheel step shows whether the input stops there.
	light->set_ticks_ns(20);
	light->set_ticks_ow(1);
	light->set_ticks_offset(255);
	trafficlight_info_t w(light);
	sint16 const y = (sint16)(w.get_fenstergroesse().y - 40);
	// A command is x,y,z, the number of the setting and the value: 1 stands for the first input, 0
	// for the second and 2 for the offset. The rows build on each other, because each input keeps
	// its own value between them: the second goes from 1 to 2, back to 1 and then refuses to go
	// lower.
	struct case_t { gui_numberinput_t* input; sint16 x; uint32 code; char const* sent; } const cases[] = {
		{ &w.get_ns(), 10, MOUSE_WHEEL_UP, "4,2,0,1,21" },
		{ &w.get_ns(), 10, MOUSE_WHEEL_DOWN, "4,2,0,1,20" },
		{ &w.get_ow(), 66, MOUSE_WHEEL_UP, "4,2,0,0,2" },
		{ &w.get_ow(), 66, MOUSE_WHEEL_DOWN, "4,2,0,0,1" },
		{ &w.get_ow(), 66, MOUSE_WHEEL_DOWN, nullptr },       // not below 1, no wrapping
		{ &w.get_offset(), 122, MOUSE_WHEEL_UP, nullptr },    // not above 255
		{ &w.get_offset(), 122, MOUSE_WHEEL_DOWN, "4,2,0,2,254" },
	};
	for (auto const& c : cases) {
		EXPECT_EQ(c.input->get_pos(), koord(c.x, y));
		EXPECT_EQ(c.input->get_groesse(), koord(52, 12));
		tool_recorder_t tools;
		event_t ev = wheel(c.code);
		c.input->infowin_event(&ev);
		if (!c.sent) {
			EXPECT_TRUE(tools.commands.empty()) << c.x;
			continue;
		}
		ASSERT_EQ(tools.commands.size(), 1u) << c.sent;
		EXPECT_EQ(tools.commands[0].id, wkz_change_traffic_light_t::tool_id);
		EXPECT_EQ(tools.commands[0].param, c.sent);
		EXPECT_EQ(tools.commands[0].player, 0);
	}
	EXPECT_EQ(light->get_ticks_ns(), 20);  // the window changes nothing itself

	// The tool sets the light for the owner and refreshes the inputs.
	werkzeug_t* const tool = create_tool(wkz_change_traffic_light_t::tool_id);
	light->zeige_info();
	auto* const open = dynamic_cast<trafficlight_info_t*>(win_find_magic(win_magic_of(light)));
	ASSERT_NE(open, nullptr);
	tool->set_default_param("4,2,0,1,30");
	// Choosing the tool is enough to carry out its parameter; no click on the map follows.
	world->get()->set_werkzeug(tool, world->player(0));
	EXPECT_EQ(light->get_ticks_ns(), 30);
	// The open window is brought up to date by the tool, without a redraw in between.
	EXPECT_EQ(open->get_ns().get_number(), 30);
	tool->set_default_param("4,2,0,2,7");
	world->get()->set_werkzeug(tool, world->player(2));  // not the owner's ally
	EXPECT_EQ(light->get_ticks_offset(), 255);
	tool->set_default_param(nullptr);
	delete tool;
}

TEST_F(sign_windows, only_the_owner_toggles_a_private_sign_and_every_slot_shows_its_bit)
{
	// Bit i of the mask stands for player i, and a command sends only the byte that holds the
	// changed bit. Clearing bit 3 of 0x0009 leaves 0x0001, sent as setting 1 with value 1; setting
	// bit 10 on 0x0001 gives 0x0401, sent as setting 0 with value 4.
	struct case_t { uint8 active; uint16 mask; int button; char const* sent; bool pressed_after; } const cases[] = {
		{ 0, 0x0009, 3, "1,1,0,1,1", false },
		{ 0, 0x0001, 10, "1,1,0,0,4", true },
		{ 0, 0x0000, 1, "1,1,0,1,2", true },
		{ 2, 0x0009, 3, nullptr, true },  // not the owner: nothing sent, nothing changes
	};
	// These players must exist for their slots to be enabled, and player 2 also acts as the
	// stranger in the last case.
	for (uint8 nr : { 2, 3, 10 }) {
		world->player(nr);
	}
	for (auto const& c : cases) {
		roadsign_t* const sign = place("private", 0);
		// The low byte of the mask is kept in the ns ticks and the high byte in the ow ticks, so
		// bits 8 to 15 belong to the second value.
		sign->set_ticks_ns((uint8)(c.mask & 255));
		sign->set_ticks_ow((uint8)(c.mask >> 8));
		world->get()->change_active_player(c.active, true);
		privatesign_info_t w(sign);
		koord const size = w.get_fenstergroesse();
		for (int i = 0; i < privatesign_info_t::button_count; i++) {
			button_t& b = w.get_button(i);
			bool const exists = world->get()->get_spieler((uint8)i) != nullptr;
			// The slots are counted up from the bottom edge: slot 15 lies 25 pixels above it and
			// slot 0 another 15 lines higher.
			EXPECT_EQ(b.get_pos(), koord(4, (sint16)(size.y + (i - 15) * font_line_height - 25))) << i;
			EXPECT_EQ(b.get_groesse(), koord((sint16)(size.x - 18), 14));
			EXPECT_EQ(b.is_enabled(), exists) << i;
			EXPECT_EQ(b.pressed, ((c.mask >> i) & 1) != 0) << i;
			if (!exists) {
				EXPECT_STREQ(b.get_text(), "");
			}
		}
		tool_recorder_t tools;
		event_t up = release_at(2, 2);
		w.get_button(c.button).infowin_event(&up);
		if (c.sent) {
			ASSERT_EQ(tools.commands.size(), 1u) << c.button;
			EXPECT_EQ(tools.commands[0].param, c.sent);
			EXPECT_EQ(tools.commands[0].id, wkz_change_traffic_light_t::tool_id);
		}
		else {
			EXPECT_TRUE(tools.commands.empty());
		}
		// The button changes at once, while the sign's mask stays as it was because the recorder
		// holds the command back.
		EXPECT_EQ(w.get_button(c.button).pressed, c.pressed_after);
		EXPECT_EQ(sign->get_player_mask(), c.mask);
		delete sign;
	}

	// Run for real: the sign takes the new mask and its window shows it.
	world->get()->change_active_player(0, true);
	roadsign_t* const sign = place("private", 0);
	sign->set_ticks_ns(0);
	sign->set_ticks_ow(0);
	sign->zeige_info();
	auto* const open = dynamic_cast<privatesign_info_t*>(win_find_magic(win_magic_of(sign)));
	ASSERT_NE(open, nullptr);
	{
		tool_recorder_t tools(true);
		event_t up = release_at(2, 2);
		open->get_button(0).infowin_event(&up);
	}
	EXPECT_EQ(sign->get_player_mask(), 0x0001);
	// Changed behind the window's back: it is update_data() that brings the buttons in line. 0x04
	// is bit 2, so button 2 is pressed and button 0 released.
	sign->set_ticks_ns(0x04);
	open->update_data();
	EXPECT_FALSE(open->get_button(0).pressed);
	EXPECT_TRUE(open->get_button(2).pressed);
}

TEST_F(sign_windows, a_private_sign_follows_the_players_that_come_and_go)
{
	world->player(3);
	roadsign_t* const sign = place("private", 0);
	sign->zeige_info();
	auto* const open = dynamic_cast<privatesign_info_t*>(win_find_magic(win_magic_of(sign)));
	ASSERT_NE(open, nullptr);
	// A copy of the name, as the player it belongs to is dissolved below.
	std::string const name = world->player(3)->get_name();
	EXPECT_STREQ(open->get_button(3).get_text(), name.c_str());

	// A company that goes takes its name with it; a new one brings its own.
	world->get()->dissolve_player(3);
	// The names are refreshed on drawing, so the change shows from the next frame on.
	redraw();
	EXPECT_STREQ(open->get_button(3).get_text(), "");
	EXPECT_FALSE(open->get_button(3).is_enabled());
	{
		tool_recorder_t tools;
		event_t up = release_at(2, 2);
		open->get_button(3).infowin_event(&up);
		EXPECT_TRUE(tools.commands.empty());
	}
	world->player(4);
	redraw();
	EXPECT_STREQ(open->get_button(4).get_text(), world->player(4)->get_name());
	EXPECT_TRUE(open->get_button(4).is_enabled());
}

} // namespace


// A list longer than 16 bits of pixels still scrolls: its height stops at
// the last whole row that fits instead of wrapping round to a negative one.
class long_marker_list : public gui_test_t
{
};

TEST_F(long_marker_list, keeps_a_height_that_scrolls)
{
	tiny_world_t big(64, 64);
	int const row = font_line_height + 1;
	// Forty more rows than fit into 32767 pixels. With rows of 12 pixels that is 2730 + 40 = 2770
	// markers, one to a square. The map has 4096 squares, which is enough as long as a row is at
	// least 9 pixels high.
	uint32 const n = 32767 / (uint32)row + 40;
	for (uint32 i = 0; i < n; i++) {
		grund_t* const gr = big.ground((sint16)(i % 64), (sint16)(i / 64));
		// These markers have no owner, so the list is made with the owner filter off.
		gr->obj_add(new label_t(big.get(), gr->get_pos(), nullptr, "m"));
	}
	labellist_stats_t stats(big.get(), labellist::by_koord, false, false);
	ASSERT_EQ(stats.get_labels().get_count(), n);
	// Dividing and multiplying in whole numbers rounds down to full rows: with rows of 12 pixels
	// the height is 2730 * 12 = 32760.
	EXPECT_EQ(stats.get_groesse().y, 32767 / row * row);
	stats.zeichnen(koord(0, 0));
	EXPECT_EQ(stats.get_groesse().y, 32767 / row * row);
}


// The windows of a generated world that runs with both kinds of computer
// player, open while the map turns: a convoy's and its schedule, a stop's,
// a factory's, a city's, a line's and the minimap. Each turn they are drawn
// on the turned world and keep to their objects; four turns give back
// where each one looks.
class turning_windows : public gui_test_t, public ai_tool_tables_t, public ai_world_steps_t<turning_windows>
{
protected:
	void SetUp() override
	{
		gui_test_t::SetUp();
		std::string const demo = KOL_TEST_DATA_DIR "/pak.demo/";
		// The order counts: the object data is read and completed before the city rules and the
		// world, which is generated from them.
		ASSERT_TRUE(obj_reader_t::load(demo.c_str(), "Loading paks ..."));
		ASSERT_TRUE(obj_reader_t::laden_abschliessen());
		ASSERT_TRUE(stadt_t::cityrules_init(demo.c_str()));
		settings_t s = tiny_world_t::make_settings(80, 56);
		s.set_karte_nummer(7);
		s.set_anzahl_staedte(3);
		s.set_mittlere_einwohnerzahl(500);
		s.set_factory_count(6);
		world = std::make_unique<tiny_world_t>(tiny_world_t::generated_t{}, s);
		win_attach_world(welt());
		welt()->set_paused(false);
		for (uint8 const kind : { 2, 3 }) {
			uint8 const nr = (uint8)(kind + 1);
			// create_player returns null on success and an error otherwise. The kinds 2 and 3 go
			// into slots 3 and 4, and both are computer players, which the cast to ai_t below
			// relies on.
			ASSERT_EQ(welt()->create_player(nr, kind), nullptr);
			ai_t* const ai = static_cast<ai_t*>(welt()->get_spieler(nr));
			ai->set_active(true);
			ai->set_construction_speed(200);
		}
	}
	void TearDown() override
	{
		// Windows go first, then convoys and stops, while the world they belong to still exists;
		// destroy_all is even handed the world. The city rules are static and must be emptied for
		// later tests.
		reset_gui_state();
		destroy_convoys();
		haltestelle_t::destroy_all(welt());
		world.reset();
		stadt_t::rules().clear();
		gui_test_t::TearDown();
	}

public:
	// Public, unlike the members below, since the base ai_world_steps_t, a template over this
	// class, could not call a protected method of it.
	karte_t* welt() const { return world->get(); }

protected:
	// Declared before the world and therefore destroyed after it.
	loaded_set_t set;
	std::unique_ptr<tiny_world_t> world;
};

TEST_F(turning_windows, follow_their_objects_through_four_turns)
{
	// Gives the computer players time to build, so that there are lines, stops and driving convoys
	// to open windows for.
	step_months(3);
	convoihandle_t driving;
	for (convoihandle_t const cnv : welt()->convoys()) {
		// Keeps the first match: once a convoy is bound, the rest of the loop changes nothing.
		if (!driving.is_bound() && cnv->get_state() == convoi_t::DRIVING && cnv->get_line().is_bound()) {
			driving = cnv;
		}
	}
	ASSERT_TRUE(driving.is_bound()) << "no convoy drives a line";
	ASSERT_FALSE(welt()->get_fab_list().empty());
	ASSERT_FALSE(haltestelle_t::get_alle_haltestellen().empty());
	halthandle_t const stop = haltestelle_t::get_alle_haltestellen().front();

	std::vector<gui_frame_t*> windows;
	// Notes the window just opened and checks that it is a new one on top. A failed ASSERT in here
	// leaves only the lambda, which is why HasFatalFailure() is asked after the last window.
	auto opened = [&windows] {
		ASSERT_NE(win_top_frame(), nullptr);
		ASSERT_TRUE(windows.empty() || windows.back() != win_top_frame());
		windows.push_back(win_top_frame());
	};
	driving->get_vehikel(0)->zeige_info();
	opened();
	driving->open_schedule_window(true);
	opened();
	welt()->get_fab_list().front()->zeige_info();
	opened();
	welt()->get_staedte()[0]->zeige_info();
	opened();
	halt_info_t* const stop_window = new halt_info_t(welt(), stop);
	ASSERT_GE(win_open(stop_window, WIN_PLAIN, haltestelle_t::magic_halt_info + stop.get_id()), 0);
	opened();
	line_management_gui_t* const line_window = new line_management_gui_t(driving->get_line(), driving->get_besitzer());
	ASSERT_GE(win_open(line_window, WIN_PLAIN, line_management_gui_t::magic_of(driving->get_line())), 0);
	opened();
	ASSERT_GE(win_open_at(10, 10, new map_frame_t(welt()), WIN_PLAIN, 5), 0);
	opened();
	if (HasFatalFailure()) {
		return;
	}
	uint32 const open = win_count();

	// Checks that each window is still shown and returns the places they look at, in the order of
	// opening, so that two calls can be compared directly.
	auto looks = [&windows] {
		std::vector<koord3d> at;
		for (gui_frame_t* const w : windows) {
			EXPECT_TRUE(win_is_shown(w));
			at.push_back(w->get_weltpos(false));
		}
		return at;
	};
	redraw();
	std::vector<koord3d> const first = looks();
	koord3d const stop_at = stop->get_first_tile_pos3d();
	for (int turn = 1; turn <= 4; turn++) {
		SCOPED_TRACE("turn " + std::to_string(turn));
		welt()->rotate90();
		welt()->update_map();
		redraw();
		EXPECT_EQ(win_count(), open);
		EXPECT_EQ(stop_window->get_weltpos(false), stop->get_first_tile_pos3d());
		// Checked on the first turn only, as stop_at holds the position before any turn. The size
		// is read after the turn, when the map of 80 by 56 has become 56 wide: the argument is 55,
		// and (10,20) would become (35,10).
		if (turn == 1) {
			koord3d turned = stop_at;
			turned.rotate90((sint16)(welt()->get_size().x - 1));
			EXPECT_EQ(stop->get_first_tile_pos3d(), turned);
		}
	}
	// Four quarter turns bring each coordinate back to its start, so any window that lost its
	// object or turned once too often shows up here.
	EXPECT_EQ(looks(), first);
	// Runs on with them open.
	run_until([] { return false; }, 200);
	redraw();
	EXPECT_EQ(win_count(), open);
}
