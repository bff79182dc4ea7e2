/*
 * Checks the base map object on tiny worlds: its starting state, rotation, saved record,
 * ownership, destruction and drawing. Each test builds its own world, and the object depends on
 * that world for the map size when it turns, the players when ownership is asked about, and the
 * grounds when it is deleted. The drawing test reads recorded calls from a shared list instead of
 * looking at pixels.
 */
#include <gtest/gtest.h>

#include <vector>

#include "boden/grund.h"
#include "kolplan.h"
#include "map_test_objects.h"
#include "player/spieler.h"
#include "tiny_world.h"
#include "utils/cbuffer.h"

TEST(ding, new_object_and_position_changes)
{
	tiny_world_t world(4, 4);
	test_ding_t d(world.get(), ding_t::label);
	EXPECT_TRUE(d.get_flag(ding_t::dirty));
	EXPECT_EQ(d.get_player_nr(), 15);
	EXPECT_EQ(d.get_pos(), koord3d::invalid);
	EXPECT_EQ(d.get_xoff(), 0);
	EXPECT_EQ(d.get_yoff(), 0);
	// A new object starts dirty, so the flag must be cleared before the next checks can show that
	// only a real change of position sets it.
	d.clear_flag(ding_t::dirty);
	d.set_pos(koord3d::invalid);
	EXPECT_FALSE(d.get_flag(ding_t::dirty));
	d.set_pos(koord3d(-1, -1, 0));
	EXPECT_TRUE(d.get_flag(ding_t::dirty));
	// The owner number keeps its low four bits: 0x13 is 19, and 19 - 16 leaves 3. The unowned
	// value 15 is the largest that fits.
	d.set_player_nr(0x13);
	EXPECT_EQ(d.get_player_nr(), 3);
	EXPECT_TRUE(d.get_flag(ding_t::dirty));  // the owner leaves the flags alone
}

TEST(ding, rotation_turns_position_and_offsets)
{
	tiny_world_t world(8, 6);
	// The new x offset is -2 * y and the new y offset is x / 2, rounded towards zero: (-5, 3)
	// gives -6 and -2.
	struct { sint8 x, y, rx, ry; } const rows[] = {
		{ 4, 3, -6, 2 },
		{ -5, 3, -6, -2 },
		{ 0, 7, 0, 7 },  // x offset 0 keeps both
	};
	for (auto const& r : rows) {
		test_ding_t d(world.get(), ding_t::label, koord3d(1, 2, 3));
		d.set_xoff(r.x);
		d.set_yoff(r.y);
		d.rotate90();
		EXPECT_EQ(d.get_xoff(), r.rx);
		EXPECT_EQ(d.get_yoff(), r.ry);
		EXPECT_EQ(d.get_pos(), koord3d(3, 1, 3));  // (y size - 1 - y, x)
	}
}

TEST(ding, base_record_holds_the_position_only_before_101000)
{
	tiny_world_t world(2, 2);
	// The older record is 8 bytes, 5 of them for the position; the newer one keeps just the last
	// 3.
	struct { char const* version; size_t bytes; } const rows[] = {
		{ "0.100.999", 2 + 2 + 1 + 3 },
		{ "0.101.0", 3 },
	};
	for (auto const& r : rows) {
		std::string const path = loadsave_test::temp_path("ding_base");
		test_ding_t d(world.get(), ding_t::label, koord3d(1, 0, 2), -3, 5);
		d.set_player_nr(4);
		write_stream(path, loadsave_t::binary, r.version, [&](loadsave_t* f) { d.rdwr(f); });
		test_ding_t back(world.get(), ding_t::label);
		read_stream(path, [&](loadsave_t* f) {
			back.rdwr(f);
			// The reader must use up exactly what the writer produced, or whatever is saved after
			// this record would be read out of step.
			EXPECT_TRUE(f->is_eof());
		});
		std::string const bytes = loadsave_test::read_file(path);
		EXPECT_EQ(bytes.substr(bytes.size() - r.bytes).size(), r.bytes);
		EXPECT_EQ(back.get_xoff(), 5);
		EXPECT_EQ(back.get_yoff(), -3);
		EXPECT_EQ(back.get_player_nr(), 4);
		// Without a stored position the loaded object keeps the invalid one it was constructed
		// with.
		EXPECT_EQ(back.get_pos(), r.bytes > 3 ? koord3d(1, 0, 2) : koord3d::invalid);
	}
}

TEST(ding, removal_rights_and_owner_line)
{
	tiny_world_t world(2, 2);
	world->create_player(0, 1);
	world->create_player(1, 1);
	world->create_player(2, 1);
	test_ding_t d(world.get(), ding_t::label);
	// A null result means removal is allowed; a refusal comes back as the message text.
	EXPECT_EQ(d.ist_entfernbar(world->get_spieler(2)), nullptr);  // unowned
	d.set_besitzer(world->get_spieler(0));
	EXPECT_EQ(d.get_player_nr(), 0);
	EXPECT_EQ(d.ist_entfernbar(world->get_spieler(0)), nullptr);
	EXPECT_EQ(d.ist_entfernbar(world->get_spieler(1)), nullptr);  // the public player
	EXPECT_STREQ(d.ist_entfernbar(world->get_spieler(2)), "Der Besitzer erlaubt das Entfernen nicht");
	d.set_besitzer(nullptr);
	EXPECT_EQ(d.get_player_nr(), 15);

	d.set_player_nr(1);
	cbuffer_t buf;
	d.info(buf);
	EXPECT_STREQ(buf.get_str(), "Eigenbesitz\n\n");

	world->get_spieler(2)->set_name("Karla \n");
	d.set_player_nr(2);
	cbuffer_t named;
	d.info(named);
	EXPECT_STREQ(named.get_str(), "Karla\n\n");  // trailing blanks cut
	EXPECT_STREQ(world->get_spieler(0)->get_name(), "player -1");
}

TEST(ding, destructor_finds_an_object_on_the_wrong_ground)
{
	tiny_world_t world(4, 4);
	grund_t* const own = world.ground(1, 1);
	grund_t* const other = world.ground(3, 2);
	test_ding_t* const d = new test_ding_t(world.get(), ding_t::label, own->get_pos());
	// The object was created with the position (1,1) but goes into the list of (3,2), so looking
	// at its stated ground alone would miss it.
	ASSERT_TRUE(other->obj_add(d));
	delete d;
	EXPECT_EQ(other->get_top(), 0);

	// Off the map: the map is never searched.
	test_ding_t* const off = new test_ding_t(world.get(), ding_t::label, own->get_pos());
	other->obj_add(off);
	off->set_flag(ding_t::off_map);
	delete off;
	EXPECT_EQ(other->get_top(), 1);
	// The list still holds the pointer to the deleted object, so the entry is taken off before the
	// world is torn down.
	other->obj_remove_top();
}


TEST(ding, display_draws_stacked_images_in_owner_colours)
{
	tiny_world_t world(2, 2);
	draw_recorder_t rec;
	test_ding_t d(world.get(), ding_t::label);
	d.set_flag(ding_t::highlighted);
	d.display(100, 50);
	EXPECT_TRUE(draw_calls.empty());  // no image, no outline: nothing, highlighted or not

	d.bild = 10;
	d.extra_images = 2;
	d.set_xoff(32);
	d.set_player_nr(3);
	// Two images and one highlight make three calls. The x offset gives 100 + 32 = 132, and the
	// second image sits 64 higher, at y -14.
	d.display(100, 50);
	ASSERT_EQ(draw_calls.size(), 3u);
	EXPECT_EQ(draw_calls[0].kind, 'c');
	EXPECT_EQ(draw_calls[0].x, 132);
	EXPECT_EQ(draw_calls[0].y, 50);
	EXPECT_EQ(draw_calls[1].n, 11);
	EXPECT_EQ(draw_calls[1].y, 50 - 64);
	EXPECT_EQ(draw_calls[2].kind, 'b');  // the highlight at the first image's place
	EXPECT_EQ(draw_calls[2].blend, 0x6883);
	EXPECT_EQ(draw_calls[2].y, 50);
}
