// Building tiles: the construction site, the animation, the replacement of
// unknown buildings, rotation, binding, and the record.
#include <gtest/gtest.h>

#include "besch/haus_besch.h"
#include "dings/gebaeude.h"
#include "besch/skin_besch.h"
#include "besch/skinverwaltung.h"
#include "dataobj/umgebung.h"
#include "kolfab.h"
#include "player/spieler.h"
#include "dings_fixture.h"

namespace {

// Makes small building descriptors, loads them as one set and places single tiles of them on a 6
// by 6 world. Each test starts from a fresh house_world_t, whose build() puts a tile of a named
// building on a square. Time has two independent sources: set_ticks() moves the world's clock,
// which measures construction sites, while the number passed to sync_step() drives animation.
// Records are either sent through a round trip or written field by field, so that older layouts
// can be read as well. The image test also changes global settings and skins, which it has to put
// back.
pak_node_t building(char const* name, uint8 gtyp, uint32 utyp, uint16 level, std::vector<pak_node_t> tiles,
                    uint32 flags = 0, uint16 anim = 300, sint16 x = 1, sint16 y = 1, uint8 layouts = 1)
{
	pak_building_t b;
	b.gtyp = gtyp;
	b.utyp = utyp;
	b.level = level;
	b.flags = flags;
	b.anim = anim;
	b.x = x;
	b.y = y;
	b.layouts = layouts;
	b.climates = 0x00FE;
	b.retire = 0xFFFF;
	return building_node(b, name, std::move(tiles));
}

struct house_world_t
{
	// The set is declared before the world and is therefore destroyed after it: buildings on the
	// map hold pointers to tiles that the set's descriptors own.
	building_set_t set;
	tiny_world_t world{ 6, 6 };

	house_world_t()
	{
		// The arguments after each name are gtyp, utyp, level, tiles, flags, anim, x, y and
		// layouts. The tile list must cover x times y times layouts: 2 * 2 * 4 = 16 for "Square",
		// 2 * 1 * 8 = 16 for "Row", 2 for "Long".
		EXPECT_TRUE(set.read({ building("Hut", 0, 0, 2, simple_tiles(1)),
		                       building("Pitless", 0, 0, 1, simple_tiles(1), haus_besch_t::FLAG_KEINE_GRUBE),
		                       building("Mill", 3, 6, 1, { animated_tile(0, 2) }, haus_besch_t::FLAG_KEINE_GRUBE),
		                       building("Frantic", 3, 6, 1, { animated_tile(0, 3) }, haus_besch_t::FLAG_KEINE_GRUBE, 0),
		                       building("Shop", 1, 0, 5, simple_tiles(1)), building("Works", 2, 0, 5, simple_tiles(1)),
		                       building("Long", 3, 6, 1, simple_tiles(2), 0, 300, 2, 1),
		                       building("Sight", 3, 2, 4, simple_tiles(1)),
		                       building("Square", 3, 6, 1, simple_tiles(16), 0, 300, 2, 2, 4),
		                       building("Row", 3, 6, 1, simple_tiles(16), 0, 300, 2, 1, 8) }));
		EXPECT_TRUE(hausbauer_t::alles_geladen());
		hausbauer_t::neue_karte();
		for (int h = 0; h < 32; h++) {
			world->get_climate_table()[h] = 4;  // temperate everywhere
		}
	}

	// The building gets no owner, so no player carries its maintenance. The default square is
	// (1,1); a test with several buildings passes other coordinates to keep them apart. A test
	// that wants the building gone early deletes the returned pointer itself.
	gebaeude_t* build(char const* name, sint16 x = 1, sint16 y = 1, int tile = 0)
	{
		grund_t* const gr = world.ground(x, y);
		gebaeude_t* const g = new gebaeude_t(world.get(), gr->get_pos(), nullptr, set.get(name)->get_tile(tile));
		gr->obj_add(g);
		return g;
	}
};

} // namespace

TEST(gebaeude, construction_site_ends_after_5000_ms)
{
	house_world_t w;
	w.world->set_ticks(1000);
	gebaeude_t* const hut = w.build("Hut");
	EXPECT_TRUE(hut->is_construction_shown());
	EXPECT_TRUE(hut->is_in_sync_list());
	w.world->set_ticks(6000);  // exactly 5000 ms later: still building
	EXPECT_TRUE(hut->sync_step(100));
	EXPECT_TRUE(hut->is_construction_shown());
	w.world->set_ticks(6001);
	// 6001 - 1000 = 5001 ms is the first value past the limit. The 100 passed here plays no part
	// in that. The step still returns true although the building leaves the sync list during it; a
	// false return would ask for the object's deletion.
	EXPECT_TRUE(hut->sync_step(100));
	EXPECT_FALSE(hut->is_construction_shown());
	EXPECT_FALSE(hut->is_in_sync_list());  // one phase: nothing left to animate

	gebaeude_t* const pitless = w.build("Pitless", 2, 2);
	EXPECT_FALSE(pitless->is_construction_shown());
	EXPECT_FALSE(pitless->is_in_sync_list());

	// Map creation ages new buildings.
	w.world->set_ticks(1);
	gebaeude_t* const early = w.build("Hut", 3, 3);
	// The clock stands at 1, so taking 10000 off the start would wrap around in 32 unsigned bits
	// and put it far in the future. The start stops at 0 instead, and at tick 5001 the site is
	// over as usual.
	early->add_age(10000);
	EXPECT_EQ(early->get_construction_start(), 0u);
	w.world->set_ticks(5001);
	early->sync_step(100);
	EXPECT_FALSE(early->is_construction_shown());
}

// The world's clock starts again below one month before it would overflow;
// a site begun just before keeps the rest of its 5000 ms.
TEST(gebaeude, the_construction_site_survives_the_restart_of_the_clock)
{
	house_world_t w;
	karte_t* const welt = w.world.get();
	welt->set_ticks_per_world_month_shift(24);  // the longest month: the clock runs out soonest
	uint32 const month = welt->get_ticks_per_world_month();
	// Walks month by month until one more month would wrap the 32-bit sum, that is, until the sum
	// is no longer greater than the next month's start. With months of 2^24 ms the whole clock
	// holds 256 of them, so the loop stays short.
	while ((uint32)(welt->get_next_month_ticks() + month) > welt->get_next_month_ticks()) {
		welt->set_ticks(welt->get_next_month_ticks() + 1);
		welt->step();
	}
	uint32 const boundary = welt->get_next_month_ticks();
	// The site begins 1000 ms before the boundary and the clock is then put 1 ms past it, so 1001
	// ms have gone by when step() restarts the clock. The stored start has to move with the clock
	// for this age to survive.
	welt->set_ticks(boundary - 1000);
	gebaeude_t* const hut = w.build("Hut");
	welt->set_ticks(boundary + 1);
	welt->step();
	uint32 const restarted = welt->get_zeit_ms();
	ASSERT_LT(restarted, month);
	// With a delta of 0 only set_ticks() decides how old the site is.
	welt->sync_step(0, true, false);
	EXPECT_TRUE(hut->is_construction_shown()) << "1001 ms after the start";
	// 1001 ms before the restart and 3999 after it make 5000, which still counts as building; one
	// more makes 5001 and ends the site.
	welt->set_ticks(restarted + 3999);
	welt->sync_step(0, true, false);
	EXPECT_TRUE(hut->is_construction_shown()) << "exactly 5000 ms after the start";
	welt->set_ticks(restarted + 4000);
	welt->sync_step(0, true, false);
	EXPECT_FALSE(hut->is_construction_shown());
}

TEST(gebaeude, animation_carries_the_rest_over)
{
	house_world_t w;
	gebaeude_t* const mill = w.build("Mill");
	ASSERT_TRUE(mill->is_in_sync_list());
	// The start phase is random, so every later expectation is relative to it, modulo the number
	// of phases.
	uint8 const start = mill->get_anim_phase();  // a local random start
	ASSERT_LT(start, 2);
	for (int i = 1; i <= 3; i++) {
		// Three steps add up to 300, which equals the animation time; the phase moves only once
		// the sum is greater.
		mill->sync_step(100);
		EXPECT_EQ(mill->get_anim_phase(), start) << i;
	}
	mill->sync_step(100);  // 400 > 300
	EXPECT_EQ(mill->get_anim_phase(), (start + 1) % 2);
	EXPECT_EQ(mill->get_anim_elapsed(), 100);
	// The 100 ms carried over and these 250 make 350: one phase on, with 350 - 300 = 50 left.
	mill->sync_step(250);
	EXPECT_EQ(mill->get_anim_phase(), start);  // wrapped after the last phase
	EXPECT_EQ(mill->get_anim_elapsed(), 50);
	EXPECT_EQ(mill->get_after_bild(), mill->get_tile()->get_vordergrund(start, 0));

	// An animation time of 0 moves the phase on every step.
	gebaeude_t* const frantic = w.build("Frantic", 2, 2);
	uint8 const first = frantic->get_anim_phase();
	// With no animation time, subtracting it could never use up the 16 ms. One step therefore
	// moves one phase, and the elapsed time ends at 0 rather than piling up.
	frantic->sync_step(16);
	EXPECT_EQ(frantic->get_anim_phase(), (first + 1) % 3);
	EXPECT_EQ(frantic->get_anim_elapsed(), 0);
}

TEST(gebaeude, unknown_names_find_replacements)
{
	house_world_t w;
	// A leading number gives the level plus one: 123 becomes 122. "WOHN" must be the whole rest of
	// the name to mean a residence, while "FAB" needs only to begin it; any other ending here
	// counts as commercial. In the R00_5 form the number after the underscore is used, so 5 gives
	// level 4, and 0 leaves no level to look for.
	struct case_t { char const* name; char const* expected; char const* log; } const cases[] = {
		{ "123WOHN", "Hut", "replace unknown building 123WOHN with residence level 122 by Hut" },
		{ "123FABxy", "Works", "replace unknown building 123FABxy with industrie level 122 by Works" },
		{ "123abc", "Shop", "replace unknown building 123abc with commercial level 122 by Shop" },
		{ "12WOHNxy", "Shop", "replace unknown building 12WOHNxy with commercial level 11 by Shop" },
		{ "R00_5", "Hut", "replace unknown building R00_5 with residence level 4 by Hut" },
		{ "X00_5", nullptr, "description X00_5 for building at 4,5 not found (will be removed)!" },
		{ "R00_0", nullptr, "description R00_0 for building at 4,5 not found (will be removed)!" },
		{ "Gone", nullptr, "description Gone for building at 4,5 not found (will be removed)!" },
	};
	for (auto const& c : cases) {
		// The wanted level is no strict condition: both residences lie below 122, and Hut with
		// level 2 is taken rather than Pitless with level 1. The position serves the log text for
		// names that find nothing.
		haus_tile_besch_t const* const t = gebaeude_t::find_replacement(w.world.get(), c.name, 0, koord3d(4, 5, 0));
		EXPECT_EQ(t, c.expected ? w.set.get(c.expected)->get_tile(0) : nullptr) << c.name;
		EXPECT_TRUE(w.set.log.contains(c.log)) << c.name;
	}
}

TEST(gebaeude, record_round_trip_in_every_mode)
{
	house_world_t w;
	w.world->set_ticks(777);
	gebaeude_t* const mill = w.build("Mill", 1, 1);
	gebaeude_t* const hut = w.build("Hut", 2, 1);
	(void)hut;
	gebaeude_t* const half = w.build("Long", 3, 1, 1);
	(void)half;
	// 350 ms move the mill one phase on and leave 50 ms over. Neither survives the record: a
	// loaded building starts again at phase 0.
	mill->sync_step(350);
	for (sint16 x : { 1, 2, 3 }) {
		expect_objlist_round_trip(w.world, w.world.ground(x, 1), w.world.ground(x, 4), [&](grund_t* gr, char const* mode) {
			gebaeude_t* const g = gr->find<gebaeude_t>();
			ASSERT_NE(g, nullptr) << mode;
			gebaeude_t const* const original = w.world.ground(x, 1)->find<gebaeude_t>();
			EXPECT_EQ(g->get_tile(), original->get_tile()) << mode;
			EXPECT_EQ(g->get_construction_start(), 777u) << mode;
			// Hut does show its site when it is written, as it was begun at the current tick 777.
			// A loaded building keeps that start but shows no site, so only one with several
			// phases has a reason to be in the sync list.
			EXPECT_FALSE(g->is_construction_shown()) << mode;
			EXPECT_EQ(g->get_anim_phase(), 0) << mode;
			EXPECT_EQ(g->is_in_sync_list(), g->get_tile()->get_phasen() > 1) << mode;
		});
	}
}

TEST(gebaeude, old_records_and_missing_descriptors)
{
	// The rows straddle the changes in the layout: 0.99.5 has a flag byte and 0.99.6 has none,
	// 0.99.13 lacks the city index and 0.99.14 has it.
	struct case_t { char const* version; char const* name; bool flag_byte, city_index, kept; } const cases[] = {
		{ "0.99.5", "Hut", true, false, true },
		{ "0.99.6", "Hut", false, false, true },
		{ "0.99.13", "Hut", false, false, true },
		{ "0.99.14", "Hut", false, true, true },
		{ "0.112.4", "Nothing", false, true, false },  // dropped, never drawn through a missing tile
	};
	for (auto const& c : cases) {
		house_world_t w;
		std::string const path = loadsave_test::temp_path("old");
		write_stream(path, loadsave_t::binary, c.version, [&](loadsave_t* f) {
			// Up to version 110000 the object count takes 32 bits and a stored 0 stands for one
			// object; later it takes 8 bits and 1 means one.
			if (f->get_version() <= 110000) {
				sint32 count = 0;  // one object
				f->rdwr_i32(count);
			}
			else {
				uint8 count = 1;
				f->rdwr_i8(count);
			}
			f->wr_obj_id(ding_t::gebaeude);
			if (f->get_version() < 101000) {
				koord3d pos(2, 2, 0);
				pos.rdwr(f);
			}
			sint8 zero = 0, owner = 15;
			f->rdwr_i8(zero);
			f->rdwr_i8(zero);
			f->rdwr_i8(owner);
			char name[16];
			snprintf(name, sizeof(name), "%s", c.name);
			f->rdwr_str(name, sizeof(name));
			sint16 index = 0;
			f->rdwr_i16(index);
			uint32 start = 42;
			f->rdwr_i32(start);
			if (c.flag_byte) {
				uint8 flag = 1;
				f->rdwr_i8(flag);
			}
			if (c.city_index) {
				sint32 city = -1;
				f->rdwr_i32(city);
			}
			// A marker right behind the record. If the reader took a byte too many or too few, for
			// instance by expecting the flag byte in the wrong version, the marker would come back
			// changed. It must also match for the dropped building, whose record has to be read to
			// its end.
			sint32 sentinel = 0x5A5A;
			f->rdwr_i32(sentinel);
		});
		grund_t* const gr = w.world.ground(2, 2);
		read_stream(path, [&](loadsave_t* f) {
			const_cast<dingliste_t&>(gr->get_objlist()).rdwr(w.world.get(), f, gr->get_pos());
			sint32 sentinel = 0;
			f->rdwr_i32(sentinel);
			EXPECT_EQ(sentinel, 0x5A5A) << c.version;
		});
		gebaeude_t* const g = gr->find<gebaeude_t>();
		ASSERT_EQ(g != nullptr, c.kept) << c.version;
		if (g) {
			EXPECT_EQ(g->get_construction_start(), 42u);
			EXPECT_FALSE(g->is_in_sync_list());
		}
		else {
			EXPECT_TRUE(w.set.log.contains("building without description at 2,2,0 dropped"));
		}
	}
}

TEST(gebaeude, rotation_of_a_building_that_cannot_turn)
{
	house_world_t w;
	gebaeude_t* const west = w.build("Long", 1, 1, 0);
	gebaeude_t* const east = w.build("Long", 2, 1, 1);
	haus_besch_t const* const besch = w.set.get("Long");
	ASSERT_FALSE(besch->can_rotate());
	// Odd rotation counts keep each tile's offset, even ones mirror it.
	w.world->get_settings().rotate90();
	west->rotate90();
	EXPECT_EQ(west->get_tile(), besch->get_tile(0));
	w.world->get_settings().rotate90();
	east->rotate90();
	EXPECT_EQ(east->get_tile(), besch->get_tile(0));
	EXPECT_FALSE(w.world->cannot_save());

	// Four layouts turn back by one; eight take the table (layout 0 becomes 1).
	struct { char const* name; int layout; koord offset; int new_layout; koord new_offset; } const turns[] = {
		{ "Square", 0, koord(1, 0), 3, koord(1, 1) },
		{ "Square", 2, koord(0, 1), 1, koord(0, 0) },
		{ "Row", 0, koord(1, 0), 1, koord(0, 1) },
	};
	for (auto const& t : turns) {
		haus_besch_t const* const b = w.set.get(t.name);
		gebaeude_t* const g = w.build(t.name, 4, 4);
		g->set_tile(b->get_tile(t.layout, t.offset.x, t.offset.y), false);
		// The offset turns as (x, y) to (height - 1 - y, x). For "Square", (1,0) becomes (2 - 1 -
		// 0, 1) = (1,1) and layout 0 becomes 3. For "Row", one tile high, (1,0) becomes (0,1).
		g->rotate90();
		EXPECT_EQ(g->get_tile(), b->get_tile(t.new_layout, t.new_offset.x, t.new_offset.y)) << t.name << " " << t.layout;
		delete g;
	}
}

TEST(gebaeude, binding_levels_and_names)
{
	house_world_t w;
	gebaeude_t* const hut = w.build("Hut");
	hut->set_fab(nullptr);  // not bound to a factory: nothing changes
	EXPECT_EQ(hut->get_fabrik(), nullptr);
	EXPECT_FALSE(hut->is_bound_to_factory());

	// A factory's building is left out of its ground's record; once the
	// factory let go, the tile may join a city.
	fabrik_t mill(w.world.get(), koord3d(2, 1, 0), nullptr, nullptr, 0);
	gebaeude_t* const part = w.build("Pitless", 2, 1);
	part->set_fab(&mill);
	EXPECT_EQ(part->get_fabrik(), &mill);
	EXPECT_EQ(part->get_stadt(), nullptr);
	EXPECT_STREQ(part->get_name(), mill.get_name());
	EXPECT_FALSE(dingliste_t::is_written(part, nullptr));
	EXPECT_TRUE(dingliste_t::is_written(hut, nullptr));
	part->set_fab(nullptr);
	EXPECT_TRUE(part->is_bound_to_factory());  // the flag stays until a city takes it
	// Even a null city takes the tile over: the call itself clears the factory flag.
	part->set_stadt(nullptr);
	EXPECT_FALSE(part->is_bound_to_factory());
	EXPECT_EQ(hut->get_passagier_level(), 2);
	EXPECT_EQ(hut->get_post_level(), 2);
	EXPECT_STREQ(hut->get_name(), "Gebaeude");
	EXPECT_EQ(w.build("Shop", 2, 2)->get_post_level(), 10);
	EXPECT_EQ(hut->get_waytype(), invalid_wt);

	// The info text of an ownerless house shows its value.
	w.world->get_settings().cost_multiply_remove_haus = -1000 * 100;
	w.world->set_ticks(100000);
	hut->sync_step(10);
	cbuffer_t buf;
	hut->info(buf);
	EXPECT_NE(std::string(buf.get_str()).find("Wert: 3000$"), std::string::npos) << buf.get_str();
}

TEST(gebaeude, maintenance_removal_cost_and_attractions)
{
	house_world_t w;
	ASSERT_EQ(w.world->create_player(0, 1), nullptr);
	spieler_t* const sp = w.world->get_spieler(0);
	w.world->get_settings().maintenance_building = 50;
	w.world->get_settings().cost_multiply_remove_haus = -1000;
	grund_t* const gr = w.world.ground(1, 1);
	gebaeude_t* const hut = new gebaeude_t(w.world.get(), gr->get_pos(), sp, w.set.get("Hut")->get_tile(0));
	gr->obj_add(hut);
	EXPECT_EQ(sp->get_maintenance(), 100);  // level 2
	hut->entferne(sp);
	EXPECT_EQ(sp->get_construction_total(), -3000);  // level + 1 times the cost
	delete hut;
	EXPECT_EQ(sp->get_maintenance(), 0);

	// A loaded attraction joins the world's list and leaves it with its tile.
	gebaeude_t* const sight = w.build("Sight", 2, 2);
	std::string const path = loadsave_test::temp_path("sight");
	write_stream(path, loadsave_t::binary, "0.112.4", [&](loadsave_t* f) { sight->rdwr(f); });
	gebaeude_t* loaded = nullptr;
	read_stream(path, [&](loadsave_t* f) { loaded = new gebaeude_t(w.world.get(), f); });
	// The copy was made straight from the record and never added to a square, so it is marked as
	// off the map before it is deleted.
	loaded->set_flag(ding_t::off_map);
	EXPECT_TRUE(w.world->get_ausflugsziele().is_contained(loaded));
	delete loaded;
	EXPECT_FALSE(w.world->get_ausflugsziele().is_contained(loaded));
}

// The maintenance per level comes from the settings, which a configuration
// or a damaged game may set near the 32-bit limit: a building's share stops
// at what one change of the sum can carry, and its removal takes back
// exactly what it added.
TEST(gebaeude, maintenance_stops_at_the_32_bit_limit)
{
	house_world_t w;
	ASSERT_EQ(w.world->create_player(0, 1), nullptr);
	spieler_t* const sp = w.world->get_spieler(0);
	for (sint32 const per_level : { INT32_MAX, INT32_MIN }) {
		w.world->get_settings().maintenance_building = per_level;
		grund_t* const gr = w.world.ground(1, 1);
		gebaeude_t* const hut = new gebaeude_t(w.world.get(), gr->get_pos(), sp, w.set.get("Hut")->get_tile(0));  // level 2
		gr->obj_add(hut);
		// Level 2 doubles the setting, to about 4.29 thousand million either way. The lower stop
		// is -INT32_MAX and not INT32_MIN, because INT32_MIN has no positive counterpart in 32
		// bits and the removal has to book the exact opposite.
		EXPECT_EQ(sp->get_maintenance(), per_level > 0 ? INT32_MAX : -INT32_MAX) << per_level;
		delete hut;
		EXPECT_EQ(sp->get_maintenance(), 0) << per_level;
	}
}

TEST(gebaeude, images_under_the_hiding_modes)
{
	house_world_t w;
	std::vector<pak_node_t> pictures;
	for (int i = 0; i < 2; i++) {
		pictures.push_back(image_node(pak_picture_t(2, 2, pak_rgb(1, 2, i))));
	}
	// The copy has to be made here, since the first skin moves the pictures away below.
	std::vector<pak_node_t> more = pictures;
	// Two skins that stand in for "Construction" and "Sidewalk" here; the set frees them.
	ASSERT_TRUE(w.set.read({ skin_node(obj_field, "C", std::move(pictures)), skin_node(obj_field, "S", std::move(more)) }));
	skin_besch_t const* const construction = static_cast<skin_besch_t const*>(w.set.field_skins.registered.at(0));
	skin_besch_t const* const sidewalk = static_cast<skin_besch_t const*>(w.set.field_skins.registered.at(1));
	skinverwaltung_t::misc_construction = construction;
	skinverwaltung_t::misc_sidewalk = sidewalk;

	// With transparency on, a hiding mode gives the outline image even to buildings that stay
	// visible, such as Sight in mode 1; their colour is then 0. Without transparency a hidden
	// building has no outline image but still reports its colour.
	struct case_t { char const* name; uint8 hide; bool transparent; char main; bool outline; uint16 colour; bool after; } const cases[] = {
		// main: 'b' background, 'c' construction 0, 'l' the construction skin's last image, 's' sidewalk 0
		{ "Hut", 0, true, 'b', false, 0, false },
		{ "Hut", 1, true, 's', true, 0x48F0, false },
		{ "Hut", 1, false, 'c', false, 0x48F0, false },
		{ "Sight", 1, true, 'b', true, 0, false },      // special buildings hide only in mode 2
		{ "Sight", 2, false, 'l', false, 0x48AB, false }, // utyp 2 beyond the skin's two images
		{ "Sight", 2, true, 's', true, 0x48AB, false },
		{ "Mill", 2, true, 'b', true, 0, true },         // utyp 6 keeps its front
	};
	int n = 0;
	for (auto const& c : cases) {
		umgebung_t::hide_buildings = c.hide;
		umgebung_t::hide_transparent = c.transparent;
		// Spreads the seven cases over squares of their own: (0,3) to (4,3), then (0,4) and (1,4).
		gebaeude_t* const g = w.build(c.name, (sint16)(n % 5), (sint16)(3 + n / 5));
		n++;
		g->set_tile(g->get_tile(), false);  // no construction site
		uint16 const background = g->get_tile()->get_hintergrund(g->get_anim_phase(), 0, 0);
		uint16 const main = c.main == 'b' ? background : c.main == 'c' ? construction->get_bild_nr(0)
		                  : c.main == 'l' ? construction->get_bild_nr(1) : sidewalk->get_bild_nr(0);
		std::string const what = std::string(c.name) + " " + std::to_string(c.hide) + (c.transparent ? " transparent" : "");
		EXPECT_EQ(g->get_bild(), main) << what;
		EXPECT_EQ(g->get_outline_bild(), c.outline ? background : 0xFFFF) << what;
		EXPECT_EQ(g->get_outline_colour(), c.colour) << what;
		EXPECT_EQ(g->get_after_bild() != 0xFFFF, c.after) << what;
		// Any hiding mode drops the image above the first, even for a building that is itself
		// still drawn.
		if (c.hide != 0) {
			EXPECT_EQ(g->get_bild(1), 0xFFFF) << what;
		}
	}
	// These are globals shared with other tests, and the set frees both skins when w goes, so the
	// pointers must not outlast this test.
	umgebung_t::hide_buildings = 0;
	umgebung_t::hide_transparent = true;
	skinverwaltung_t::misc_construction = nullptr;
	skinverwaltung_t::misc_sidewalk = nullptr;
}
