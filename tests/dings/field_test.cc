// A factory's fields: the minimum its factory keeps and the images of the year.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../besch/pak_building_fixture.h"
#include "../tiny_world.h"
#include "besch/fabrik_besch.h"
#include "besch/field_group_besch.h"
#include "besch/skin_besch.h"
#include "besch/reader/obj_reader.h"
#include "bauer/fabrikbauer.h"
#include "boden/grund.h"
#include "dings/field.h"
#include "kolfab.h"
#include "player/spieler.h"
#include "pakwriter/pak_buildings.h"
#include "pakwriter/pak_factories.h"
#include "pakwriter/pak_pictures.h"

namespace {

// A farm whose fields (class Wheat, four pictures and snow, production 50)
// must number at least two.
struct field_world_t
{
	building_set_t set;
	std::unique_ptr<tiny_world_t> world;
	fabrik_besch_t const* farm_besch = nullptr;
	field_class_besch_t const* wheat = nullptr;

	explicit field_world_t(sint16 starting_year = tiny_world_t::make_settings(8, 8).get_starting_year())
	{
		pak_building_t b;
		b.gtyp = 3;
		b.utyp = 4;
		std::vector<pak_node_t> pictures;
		// Pictures 0 to 3 serve the quarters of the year and picture 4 the snow. Each has its own
		// colour value, so they are distinct.
		for (int i = 0; i < 5; i++) {
			pictures.push_back(image_node(pak_picture_t(2, 2, pak_rgb((uint8)(10 * i), 1, 1))));
		}
		pak_node_t const group = field_group_node(3, 10, 12, 2, 2, { field_class_node("Wheat", 1, 50, 200, 600) });
		// The field class and its skin share the name Wheat. All nodes are read first, then the
		// references between them are resolved, and only after that is the factory fetched.
		EXPECT_TRUE(set.read({ test_good_node("Grain"), skin_node(obj_field, "Wheat", pictures),
		                       factory_node(pak_factory_t(), building_node(b, "Farm", simple_tiles(1)), nullptr, {},
		                                    { product_node("Grain", 10, 256) }, &group) }));
		EXPECT_TRUE(obj_reader_t::resolve_xrefs());
		EXPECT_TRUE(fabrikbauer_t::alles_geladen());
		farm_besch = set.factory("Farm");
		wheat = farm_besch->get_field_group()->get_field_class(0);
		settings_t settings = tiny_world_t::make_settings(8, 8);
		settings.set_starting_year(starting_year);
		world = std::make_unique<tiny_world_t>(settings);
	}
	// The world goes before the set, whose descriptors its objects may still use.
	~field_world_t() { world.reset(); }

	// A field planted by the factory at its square nearest to (3, 3).
	field_t* plant(fabrik_t& fab)
	{
		EXPECT_TRUE(fab.add_random_field(10000));
		// A newly planted field stands last in the factory's list; its square then leads to the
		// object on the map.
		koord const k = fab.get_fields().back().location;
		return world->ground(k.x, k.y)->find<field_t>();
	}
};

} // namespace

TEST(field, a_factory_keeps_its_minimum_of_fields)
{
	field_world_t t;
	fabrik_t fab(t.world->get(), koord3d(3, 3, 0), nullptr, t.farm_besch, 0);
	field_t* const a = t.plant(fab);
	field_t* const b = t.plant(fab);
	// With exactly two fields, the minimum, removal is refused by a message. A third field makes
	// the answer null, which means allowed.
	EXPECT_STREQ(a->ist_entfernbar(nullptr), "Not enough fields would remain.");
	field_t* const c = t.plant(fab);
	// Three fields of 50 each; deleting one brings it down to 100.
	EXPECT_EQ(fab.get_base_production(), 150);
	EXPECT_EQ(b->ist_entfernbar(nullptr), nullptr);
	// Copied before the delete, since the field cannot be asked for its position afterwards.
	koord const b_square = b->get_pos().get_2d();
	delete b;
	EXPECT_EQ(fab.get_field_count(), 2u) << "the field leaves its factory's list";
	EXPECT_EQ(fab.get_base_production(), 100);
	EXPECT_EQ(t.world->get()->lookup_kartenboden(b_square)->get_top(), 0) << "and its ground";
	EXPECT_STREQ(c->ist_entfernbar(nullptr), "Not enough fields would remain.");
	// The minimum only shapes the answer of ist_entfernbar(); deleting directly is not held back
	// by it. The fields go while their factory still exists, because deleting one changes its
	// list.
	delete a;
	delete c;
}

TEST(field, images_through_the_year_and_snow)
{
	// Before year 0 too, where the count of months is negative.
	for (sint16 const year : { 1930, -5 }) {
		field_world_t t(year);
		fabrik_t fab(t.world->get(), koord3d(3, 3, 0), nullptr, t.farm_besch, 0);
		field_t* const f = t.plant(fab);
		skin_besch_t const* const skin = t.wheat->get_bilder();
		karte_t* const welt = t.world->get();
		// v = 8 x month + 1 at the start of each month: images 0 to 3 by quarters.
		struct { sint32 month; int image; } const rows[] = { { 0, 0 }, { 2, 0 }, { 3, 1 }, { 6, 2 }, { 9, 3 }, { 11, 3 } };
		// The months must rise from row to row. A smaller one would make the loop run on into the
		// next year, and the year check after it would fail.
		for (auto const& r : rows) {
			while (welt->get_last_month() != r.month) {
				welt->advance_months(1);
			}
			// The image changes every 24 steps of v: month 2 gives 17 and image 0, month 3 gives
			// 25 and image 1, month 11 gives 89 and image 3.
			EXPECT_EQ(f->get_bild(), skin->get_bild_nr(r.image)) << year << " " << r.month;
		}
		EXPECT_EQ(welt->get_last_year(), year);
		delete f;
	}
	field_world_t t;
	fabrik_t fab(t.world->get(), koord3d(3, 3, 0), nullptr, t.farm_besch, 0);
	field_t* const f = t.plant(fab);
	skin_besch_t const* const skin = t.wheat->get_bilder();
	karte_t* const welt = t.world->get();
	settings_t& s = welt->get_settings();
	// Both snow limits are put below the field's ground at height 0, so it lies in snow whatever
	// the season.
	s.get_climate_borders()[7] = -3;
	s.set_winter_snowline(-2);
	// The changed settings take effect on the snowline through this call; no month has to pass
	// before the image is read.
	welt->recalc_snowline();
	EXPECT_EQ(f->get_bild(), skin->get_bild_nr(4)) << "the snow image";
	delete f;
}

// Taking a field away costs the remover the setting's price, at the field;
// the public player and no player pay nothing.
TEST(field, removing_a_field_costs_the_remover)
{
	field_world_t t;
	karte_t* const welt = t.world->get();
	// The setting holds the price as a negative amount, while paid in the table is positive.
	welt->get_settings().cost_multiply_remove_field = -123400;
	spieler_t* const anna = t.world->player(0);
	spieler_t* const publik = t.world->player(1);
	fabrik_t fab(welt, koord3d(3, 3, 0), nullptr, t.farm_besch, 0);
	struct
	{
		spieler_t* remover;
		sint64 paid;
	} const cases[] = { { anna, 123400 }, { publik, 0 }, { nullptr, 0 } };
	for (auto const& c : cases) {
		field_t* const f = t.plant(fab);
		// Taken after planting, so that only the removal can move the balances.
		sint64 const anna_before = anna->get_konto();
		sint64 const public_before = publik->get_konto();
		f->entferne(c.remover);
		EXPECT_EQ(anna_before - anna->get_konto(), c.remover == anna ? c.paid : 0);
		EXPECT_EQ(public_before, publik->get_konto());
		if (c.remover == anna) {
			// Anna's case comes first, so the month's construction entry holds this single
			// removal.
			EXPECT_EQ(anna->get_finance_history_month(0, spieler_t::COST_CONSTRUCTION), -c.paid);
		}
		// entferne() books the price but leaves the object alive, so it is deleted here and the
		// next case starts without fields.
		delete f;
	}
}
