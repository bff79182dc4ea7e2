// Factory descriptors and their records: versions, the probability
// conversion, old field groups, and the factory registry.
#include <gtest/gtest.h>

#include "besch/pakset_info.h"
#include "besch/reader/factory_reader.h"
#include "pak_building_fixture.h"
#include "pakwriter/pak_buildings.h"
#include "pakwriter/pak_factories.h"
#include "pakwriter/pak_pictures.h"

namespace {

pak_node_t factory_building(char const* name, sint16 x = 1, sint16 y = 1)
{
	pak_building_t b;
	b.gtyp = 3;
	b.utyp = 4;
	b.x = x;
	b.y = y;
	return building_node(b, name, simple_tiles((uint32)x * (uint32)y));
}

pak_node_t field_skin(char const* name)
{
	return skin_node(obj_field, name, { image_node(pak_picture_t(2, 2, pak_rgb(1, 20, 1))) });
}

} // namespace

TEST(pak_factory, probability_conversion)
{
	struct row_t
	{
		uint16 stored, chance;
	};
	row_t const rows[] = { { 0, 0 }, { 1, 253 }, { 10, 2260 }, { 100, 9237 }, { 1000, 10000 }, { 9999, 10000 },
	                       { 10000, 10000 }, { 65535, 10000 } };
	for (row_t const& r : rows) {
		EXPECT_EQ(convert_factory_probability(r.stored), r.chance) << r.stored;
	}
}

TEST(pak_factory, versions_and_old_production)
{
	struct row_t
	{
		uint16 version;
		uint16 pax_level, expand_probability, electric_boost, pax_demand, produktivitaet;
	};
	// Version 0 stores production per tile: 5 on a 2 x 3 building is 30.
	row_t const rows[] = {
		{ 0, 12, 0, 256, 65535, 30 },
		{ 1, 7, 0, 256, 65535, 5 },
		{ 2, 7, 0, 256, 65535, 5 },
		{ 3, 7, 2260, 300, 40, 5 },
	};
	for (row_t const& r : rows) {
		building_set_t set;
		pak_factory_t f;
		f.version = r.version;
		f.produktivitaet = 5;
		f.pax_level = 7;
		f.expand_probability = 10;
		f.electric_boost = 300;
		f.pax_demand = 40;
		ASSERT_TRUE(set.read({ test_good_node("Coal"),
		                       factory_node(f, factory_building("Mine", 2, 3), nullptr, {}, { product_node("Coal", 50, 256) }) }));
		fabrik_besch_t const* const besch = set.factory("Mine");
		ASSERT_TRUE(besch) << r.version;
		EXPECT_EQ(besch->get_pax_level(), r.pax_level) << r.version;
		EXPECT_EQ(besch->get_expand_probability(), r.expand_probability) << r.version;
		EXPECT_EQ(besch->get_electric_boost(), r.electric_boost) << r.version;
		EXPECT_EQ(besch->get_pax_demand(), r.pax_demand) << r.version;
		EXPECT_EQ(besch->get_produktivitaet(), r.produktivitaet) << r.version;
		EXPECT_EQ(set.log.contains("Correction for old factory: Increase poduction from 5 by 6"), r.version == 0);
		EXPECT_TRUE(besch->is_producer_only());
		EXPECT_FALSE(besch->is_consumer_only());
		EXPECT_FALSE(besch->get_rauch());
		EXPECT_FALSE(besch->get_field_group());
	}
}

TEST(pak_factory, electricity_producers_by_name)
{
	struct row_t
	{
		char const* name;
		bool producer;
	};
	row_t const rows[] = { { "Power Plant", false }, { "Coal Power Plant", true }, { "Kohlekraftwerk", true },
	                       { "kraftwerk", false }, { "Power Plants", false } };
	for (row_t const& r : rows) {
		building_set_t set;
		ASSERT_TRUE(set.read({ test_good_node("Coal"), factory_node(pak_factory_t(), factory_building(r.name), nullptr,
		                                                            { supplier_node("Coal", 100, 1, 256) }, {}) }));
		ASSERT_TRUE(set.factory(r.name)) << r.name;
		EXPECT_EQ(set.factory(r.name)->is_electricity_producer(), r.producer) << r.name;
	}
}

TEST(pak_factory, records_below_a_factory)
{
	building_set_t set;
	pak_factory_t f;
	pak_node_t const smoke = factory_smoke_node("Smoke", 1, 0, -4, 8, 3);
	pak_node_t const fields = field_group_node(3, 10, 12, 2, 6,
	                                           { field_class_node("Wheat", 1, 50, 200, 600), field_class_node("Corn", 0, 20, 100, 400) });
	ASSERT_TRUE(set.read({ test_good_node("Grain"), test_good_node("Flour"), field_skin("Wheat"), field_skin("Corn"),
	                       skin_node(obj_smoke, "Smoke", { image_node(pak_picture_t(2, 2, pak_rgb(9, 9, 9))) }),
	                       factory_node(f, factory_building("Mill"), &smoke, { supplier_node("Grain", 300, 2, 128) },
	                                    { product_node("Flour", 80, 512), product_node("Grain", 10, 100, 0) }, &fields) }));
	ASSERT_TRUE(obj_reader_t::resolve_xrefs());
	ASSERT_TRUE(fabrikbauer_t::alles_geladen());
	fabrik_besch_t const* const mill = set.factory("Mill");
	ASSERT_TRUE(mill);
	fabrik_lieferant_besch_t const* const supplier = mill->get_lieferant(0);
	ASSERT_TRUE(supplier && supplier->get_ware());
	EXPECT_STREQ(supplier->get_ware()->get_name(), "Grain");
	EXPECT_EQ(supplier->get_kapazitaet(), 300);
	EXPECT_EQ(supplier->get_anzahl(), 2);
	EXPECT_EQ(supplier->get_verbrauch(), 128);
	EXPECT_FALSE(mill->get_lieferant(1));
	EXPECT_FALSE(mill->get_lieferant(-1));
	EXPECT_STREQ(mill->get_produkt(0)->get_ware()->get_name(), "Flour");
	EXPECT_EQ(mill->get_produkt(0)->get_faktor(), 512);
	EXPECT_EQ(mill->get_produkt(1)->get_kapazitaet(), 10);
	EXPECT_EQ(mill->get_produkt(1)->get_faktor(), 256);  // version 0 has no factor
	ASSERT_TRUE(mill->get_rauch());
	EXPECT_EQ(mill->get_rauch()->get_xy_off(), koord(-4, 8));
	EXPECT_EQ(mill->get_rauch()->get_zeitmaske(), 3);
	EXPECT_TRUE(mill->get_rauch()->get_bilder());

	field_group_besch_t const* const group = mill->get_field_group();
	ASSERT_TRUE(group);
	EXPECT_EQ(group->get_probability(), 2260);
	EXPECT_EQ(group->get_start_fields(), 6);
	ASSERT_EQ(group->get_field_class_indices().get_count(), 2u);
	EXPECT_EQ(group->get_field_class_indices().get_sum_weight(), 1000u);
	EXPECT_EQ(group->get_field_class(1)->get_field_production(), 20);
	EXPECT_TRUE(group->get_field_class(0)->get_bilder());
	EXPECT_TRUE(pakset_info_t::get_info().get("Mill"));
}

TEST(pak_factory, old_field_groups)
{
	building_set_t set;
	pak_factory_t f;
	f.version = 2;
	pak_node_t const v1 = old_field_group_node(1, 100, 50, 9, 3, { image_node(pak_picture_t(2, 2, pak_rgb(3, 3, 3))) });
	pak_node_t const v2 = field_group_node(2, 1, 8, 4, 99, { field_class_node("Wheat", 0, 5, 5, 5) });
	ASSERT_TRUE(set.read({ test_good_node("Grain"), field_skin("Wheat"),
	                       factory_node(f, factory_building("Farm"), nullptr, {}, { product_node("Grain", 1, 256) }, &v1),
	                       factory_node(f, factory_building("Ranch"), nullptr, {}, { product_node("Grain", 1, 256) }, &v2) }));
	ASSERT_TRUE(obj_reader_t::resolve_xrefs());
	ASSERT_TRUE(fabrikbauer_t::alles_geladen());

	field_group_besch_t const* const farm = set.factory("Farm")->get_field_group();
	ASSERT_TRUE(farm);
	EXPECT_EQ(farm->get_probability(), 9237);
	EXPECT_EQ(farm->get_max_fields(), 9);
	EXPECT_EQ(farm->get_start_fields(), 3);  // not stored: the minimum
	ASSERT_EQ(farm->get_field_class_count(), 1);
	field_class_besch_t const* const fc = farm->get_field_class(0);
	ASSERT_TRUE(fc);
	EXPECT_EQ(fc->get_field_production(), 50);
	EXPECT_EQ(fc->get_storage_capacity(), 0);
	EXPECT_EQ(fc->get_spawn_weight(), 1000);
	EXPECT_EQ(fc->has_snow_image(), 1);
	// The group's former child, its picture, is the class's now.
	ASSERT_EQ(fc->get_child_count(), 1);
	EXPECT_EQ(fc->get_child<obj_besch_t>(0)->get_node_type(), (uint32)obj_image);

	field_group_besch_t const* const ranch = set.factory("Ranch")->get_field_group();
	ASSERT_TRUE(ranch);
	EXPECT_EQ(ranch->get_probability(), 253);
	EXPECT_EQ(ranch->get_start_fields(), 4);
}

TEST(pak_factory, damaged_factories)
{
	building_set_t set;
	// A field class of an unknown version refuses the whole file.
	pak_node_t bad_class = field_class_node("Wheat", 0, 1, 1, 1);
	bad_class.data[0] = 2;
	pak_node_t const group = field_group_node(3, 1, 1, 1, 1, { bad_class });
	EXPECT_FALSE(set.read({ factory_node(pak_factory_t(), factory_building("Farm"), nullptr, {}, {}, &group) }));
	EXPECT_TRUE(set.log.contains("unknown version 2"));
	EXPECT_FALSE(set.factory("Farm"));

	// A factory without building is left out at once; one whose good is
	// missing when everything is loaded, at the end.
	pak_building_t empty;
	empty.x = 0;
	pak_node_t fsup_v1 = pak_node_t(obj_fsupplier).version(1).add(xref_node(obj_good, "Coal", false));
	ASSERT_TRUE(set.read({ test_good_node("Coal"),
	                       factory_node(pak_factory_t(), building_node(empty, "Void", {}), nullptr, {}, {}),
	                       factory_node(pak_factory_t(), factory_building("Plant"), nullptr, { std::move(fsup_v1) }, {}),
	                       factory_node(pak_factory_t(), factory_building("Orphan"), nullptr,
	                                    { supplier_node("Nothing", 1, 1, 1) }, {}) }));
	EXPECT_TRUE(set.log.contains("a factory without its building is left out"));
	EXPECT_FALSE(obj_reader_t::resolve_xrefs());  // "Nothing" is a fatal reference
	EXPECT_TRUE(fabrikbauer_t::alles_geladen());
	EXPECT_FALSE(set.factory("Orphan"));
	fabrik_besch_t const* const plant = set.factory("Plant");
	ASSERT_TRUE(plant);
	EXPECT_EQ(plant->get_lieferant(0)->get_kapazitaet(), 0);  // version 1 holds nothing
	EXPECT_TRUE(set.log.contains("factory Orphan lacks a building, good or field group; it is left out"));
}

TEST(pak_factory, a_field_class_left_out_is_never_planted)
{
	building_set_t set;
	// The group promises two classes, the file holds one of weight 0: a
	// draw from weights that are all zero lands on the last index listed.
	pak_node_t fields = field_group_node(3, 10, 12, 2, 6, { field_class_node("Wheat", 0, 50, 200, 0) });
	fields.data[10] = 2;  // the class count
	ASSERT_TRUE(set.read({ field_skin("Wheat"),
	                       factory_node(pak_factory_t(), factory_building("Farm"), nullptr, {}, {}, &fields) }));
	ASSERT_TRUE(obj_reader_t::resolve_xrefs());
	ASSERT_TRUE(fabrikbauer_t::alles_geladen());
	fabrik_besch_t const* const farm = set.factory("Farm");
	ASSERT_TRUE(farm && farm->get_field_group());
	field_group_besch_t const* const group = farm->get_field_group();
	ASSERT_EQ(group->get_field_class_count(), 2);
	ASSERT_FALSE(group->get_field_class(1));
	weighted_vector_tpl<uint16> const& indices = group->get_field_class_indices();
	ASSERT_EQ(indices.get_count(), 1u);
	EXPECT_TRUE(group->get_field_class(indices.at_weight(0)));
}

TEST(pak_factory, a_factory_needs_a_factory_building)
{
	building_set_t set;
	// A house inside a factory, then replaced by a later house of its name:
	// the factory must not keep the house that the replacement frees.
	pak_building_t house;
	pak_node_t const inner = building_node(house, "Mill", simple_tiles(1));
	ASSERT_TRUE(set.read({ factory_node(pak_factory_t(), inner, nullptr, {}, {}),
	                       building_node(house, "Mill", simple_tiles(1)) }));
	EXPECT_TRUE(set.log.contains("a factory without its building is left out"));
	obj_reader_t::resolve_xrefs();
	EXPECT_TRUE(fabrikbauer_t::alles_geladen());
	EXPECT_FALSE(set.factory("Mill"));
}

TEST(pak_factory, a_factory_left_out_leaves_no_parent_pointing_to_it)
{
	building_set_t set;
	// A factory inside a good, incomplete once everything is loaded.
	pak_node_t good = test_good_node("Coal");
	good.add(factory_node(pak_factory_t(), factory_building("Orphan"), nullptr, { supplier_node("Nothing", 1, 1, 1) }, {}));
	ASSERT_TRUE(set.read({ std::move(good) }));
	EXPECT_FALSE(obj_reader_t::resolve_xrefs());
	EXPECT_TRUE(fabrikbauer_t::alles_geladen());
	EXPECT_FALSE(set.factory("Orphan"));
	ASSERT_EQ(set.goods.registered.size(), 1u);
	EXPECT_FALSE(set.goods.registered[0]->get_child<fabrik_besch_t>(3));
}

TEST(pak_factory, a_factory_read_again_frees_the_one_it_replaces)
{
	for (bool const completed : { true, false }) {
		SCOPED_TRACE(completed ? "the set completed" : "forgotten before it is completed");
		building_set_t set;
		auto mill = [](uint16 productivity) {
			pak_factory_t f;
			f.produktivitaet = productivity;
			pak_node_t const fields = field_group_node(3, 10, 12, 2, 6, { field_class_node("Wheat", 1, 50, 200, 600) });
			return factory_node(f, factory_building("Mill"), nullptr, { supplier_node("Grain", 300, 2, 128) },
			                    { product_node("Flour", 80, 512) }, &fields);
		};
		ASSERT_TRUE(set.read({ test_good_node("Grain"), test_good_node("Flour"), field_skin("Wheat"), mill(7) }));
		ASSERT_TRUE(set.read({ mill(9) }));
		EXPECT_TRUE(set.log.contains("Object Mill was overlaid by addon!"));
		if (!completed) {
			continue;
		}
		ASSERT_TRUE(obj_reader_t::resolve_xrefs());
		ASSERT_TRUE(fabrikbauer_t::alles_geladen());
		ASSERT_TRUE(set.factory("Mill"));
		EXPECT_EQ(set.factory("Mill")->get_produktivitaet(), 9);
		EXPECT_EQ(set.factory("Mill")->get_haus(), set.get("Mill"));
		EXPECT_STREQ(set.factory("Mill")->get_lieferant(0)->get_ware()->get_name(), "Grain");
		EXPECT_TRUE(pakset_info_t::get_info().get("Mill"));
	}
}
