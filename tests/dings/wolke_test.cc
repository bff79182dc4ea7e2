// Smoke clouds: their life, rise, images and the old records they come from.
#include <gtest/gtest.h>

#include <memory>

#include "../besch/pak_building_fixture.h"
#include "../tiny_world.h"
#include "besch/reader/obj_reader.h"
#include "besch/skin_besch.h"
#include "boden/grund.h"
#include "dings/async_wolke.h"
#include "dings/raucher.h"
#include "dings/wolke.h"
#include "dings_fixture.h"
#include "kolfab.h"
#include "pakwriter/pak_buildings.h"
#include "pakwriter/pak_factories.h"
#include "pakwriter/pak_pictures.h"

namespace {

struct cloud_world_t
{
	way_data_t data;
	tiny_world_t world{ 3, 3 };

	cloud_world_t()
	{
		std::vector<pak_node_t> images;
		for (int i = 0; i < 5; i++) {
			images.push_back(image_node(pak_picture_t(2, 2, pak_rgb(9, 9, i))));
		}
		EXPECT_TRUE(data.read({ skin_node(obj_smoke, "Smoke", std::move(images)) }));
	}

	wolke_t* puff(sint8 yoff = 0)
	{
		grund_t* const gr = world.ground(1, 1);
		wolke_t* const w = new wolke_t(world.get(), gr->get_pos(), 3, yoff, wolke_t::get_smoke_skins()[0]);
		gr->obj_add(w);
		world->add_sync_cloud(w);
		return w;
	}
};

} // namespace

// A cloud born at the top of the offsets it can hold stays there: it never
// turns up below its square.
TEST(wolke, rises_and_ends_in_its_25th_step)
{
	struct case_t { sint8 yoff; sint8 base; } const cases[] = { { 4, -4 }, { -115, -123 }, { -125, -128 } };
	for (case_t const& c : cases) {
		cloud_world_t w;
		wolke_t* const cloud = w.puff(c.yoff);
		EXPECT_EQ(cloud->get_base_yoff(), c.base);
		EXPECT_EQ(cloud->get_xoff(), 3);
		int steps = 0;
		bool alive = true;
		while (alive && steps < 100) {
			alive = cloud->sync_step(100);
			steps++;
			if (alive) {
				int const risen = c.base - ((cloud->get_age_ms() * 16) >> 12);
				EXPECT_EQ(cloud->get_yoff(), risen < -128 ? -128 : risen) << (int)c.yoff;
				EXPECT_GE(cloud->get_yoff(), c.base - 9);  // never more than 9 pixels up
			}
		}
		EXPECT_EQ(steps, 25);
		EXPECT_EQ(cloud->get_age_ms(), wolke_t::life_ms);
		// The world deletes a finished cloud after taking it off its list.
		w.world->remove_sync_cloud(cloud);
		delete cloud;
		EXPECT_EQ(w.world.ground(1, 1)->get_top(), 0);
	}
}

TEST(wolke, last_moment_and_images_over_its_life)
{
	cloud_world_t w;
	wolke_t* const cloud = w.puff();
	skin_besch_t const* const skin = wolke_t::get_smoke_skins()[0];
	struct { long step; bool alive; int image; } const steps[] = {
		{ 0, true, 0 }, { 499, true, 0 }, { 1, true, 1 }, { 1500, true, 4 }, { 498, true, 4 }, { 1, false, 4 },
	};
	for (auto const& s : steps) {
		EXPECT_EQ(cloud->sync_step(s.step), s.alive) << cloud->get_age_ms();
		EXPECT_EQ(cloud->get_bild(), skin->get_bild_nr(s.image)) << cloud->get_age_ms();
	}
	w.world->remove_sync_cloud(cloud);
	delete cloud;

	// Removed with its ground before running out, it leaves the list itself.
	wolke_t* const early = w.puff(-125);
	EXPECT_EQ(early->get_base_yoff(), -128);  // clamped
	delete early;
	EXPECT_FALSE(w.data.log.contains("wolke not in bthe correct sync list"));
	EXPECT_FALSE(w.world->remove_sync_cloud(early));

	// Rotation keeps the rise.
	wolke_t* const turned = w.puff();
	turned->sync_step(1024);
	turned->rotate90();
	EXPECT_EQ(turned->get_yoff(), -8 - 4);
	delete turned;

	// A removal clears its ground, marking each object off the map: the
	// cloud leaves the list as well, so no step meets it deleted.
	w.puff();
	uint32 const listed = w.world->get_sync_cloud_count();
	w.world.ground(1, 1)->obj_loesche_alle(nullptr);
	EXPECT_EQ(w.world->get_sync_cloud_count(), listed - 1);
	EXPECT_FALSE(w.data.log.contains("wolke not in bthe correct sync list"));
}

TEST(wolke, old_records_are_read_and_dropped)
{
	cloud_world_t w;
	std::string const path = loadsave_test::temp_path("old");
	grund_t* const gr = w.world.ground(2, 2);
	write_stream(path, loadsave_t::binary, "0.110.1", [&](loadsave_t* f) {
		uint8 count = 3;
		f->rdwr_i8(count);
		sint8 zero = 0, owner = 15;
		auto base = [&] {
			f->rdwr_i8(zero);
			f->rdwr_i8(zero);
			f->rdwr_i8(owner);
		};
		uint32 v32 = 7;
		uint16 v16 = 7;
		f->wr_obj_id(ding_t::wolke);
		base();
		f->rdwr_i32(v32);
		f->rdwr_i16(v16);
		f->rdwr_i16(v16);
		f->wr_obj_id(ding_t::async_wolke);
		base();
		f->rdwr_i32(v32);
		f->wr_obj_id(ding_t::raucher);
		base();
		char name[8] = "Rauch";
		f->rdwr_str(name, sizeof(name));
		sint32 sentinel = 0x5A5A;
		f->rdwr_i32(sentinel);
	});
	read_stream(path, [&](loadsave_t* f) {
		const_cast<dingliste_t&>(gr->get_objlist()).rdwr(w.world.get(), f, gr->get_pos());
		sint32 sentinel = 0;
		f->rdwr_i32(sentinel);
		EXPECT_EQ(sentinel, 0x5A5A);
	});
	EXPECT_EQ(gr->get_top(), 0);
}


// A chimney higher than a cloud's offsets reach puffs at the top of them,
// not wrapped round to below the factory.
TEST(wolke, a_high_chimney_puffs_at_the_top_offset)
{
	struct case_t { sint16 chimney; sint8 lowest; sint8 highest; } const cases[] = {
		{ -40, -40 - 3 - 8, -40 + 3 - 8 },
		{ -200, -128, -128 },
	};
	for (case_t const& c : cases) {
		building_set_t set;
		pak_building_t b;
		b.gtyp = 3;
		b.utyp = 4;
		pak_node_t const smoke = factory_smoke_node("Smoke", 0, 0, 0, c.chimney, 1);
		ASSERT_TRUE(set.read({ test_good_node("Power"), skin_node(obj_smoke, "Smoke", { image_node(pak_picture_t(2, 2, pak_rgb(9, 9, 9))) }),
		                       factory_node(pak_factory_t(), building_node(b, "Plant", simple_tiles(1)), &smoke, {},
		                                    { product_node("Power", 10, 256) }) }));
		ASSERT_TRUE(obj_reader_t::resolve_xrefs());
		tiny_world_t world(8, 8);
		fabrik_t fab(world.get(), koord3d(3, 3, 0), nullptr, set.factory("Plant"), 0);
		for (int puff = 0; puff < 20; puff++) {
			fab.make_smoke();
		}
		grund_t* const gr = world.ground(3, 3);
		ASSERT_GT(gr->get_top(), 0) << c.chimney;
		while (wolke_t* const cloud = static_cast<wolke_t*>(gr->suche_obj(ding_t::wolke))) {
			EXPECT_GE(cloud->get_base_yoff(), c.lowest) << c.chimney;
			EXPECT_LE(cloud->get_base_yoff(), c.highest) << c.chimney;
			delete cloud;
		}
	}
}
