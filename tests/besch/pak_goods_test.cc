// Goods: the node versions, and the registry's order, numbers, categories,
// colours, lookups and its refusals.
#include <gtest/gtest.h>

#include <string>

#include "bauer/warenbauer.h"
#include "besch/pakset_info.h"
#include "besch/ware_besch.h"
#include "kolware.h"
#include "pak_registry_support.h"
#include "pak_test_support.h"
#include "pakwriter/pak_goods.h"

namespace {

// Goods nodes are loaded into the registry on top of a base set, and the tests check how they are
// decoded, looked up and priced. Loading alone makes a good available by name; its position and
// category index are checked only after laden_abschliessen has completed the set. The registry is
// shared by the whole program, so each test sets up its own scope. Passengers, mail and "None"
// take the first three places, and a test's own goods start at index 3.
struct goods_fixture_t
{
	// Comes first because members are built in order and destroyed in reverse: the readers have to
	// be there before the base set is loaded and until it is gone.
	reader_scope_t scope;
	base_set_scope_t base;  // brings the three special goods
	// Built after the base set, so messages from loading that are not captured.
	log_capture_t log;

	void load(std::vector<pak_node_t> goods)
	{
		// A failed ASSERT returns only from this helper. The test that called it goes on and may
		// then fail again at its own checks.
		ASSERT_TRUE(read_tree(root_node(std::move(goods)), "goods.pak"));
	}
};

} // namespace

TEST(pak_goods, every_version_is_decoded)
{
	struct case_t
	{
		uint16 version;
		pak_good_t written;
		uint16 value, speed_bonus, weight;
		uint8 catg, color;
	};
	// The same fields are written in the last three rows, and each version keeps more of them.
	// Weight 50 is lost in version 1, which gives 100, and is kept from version 2 on; colour 0x20
	// arrives only in version 3, while the older ones give 255.
	case_t const cases[] = {
		{ 0, { .value = 1234, .catg = 3 }, 1234, 0, 100, 3, 255 },
		{ 1, { .value = 7, .catg = 2, .speed_bonus = 9, .weight_per_unit = 50, .color = 0x20 }, 7, 9, 100, 2, 255 },
		{ 2, { .value = 7, .catg = 2, .speed_bonus = 9, .weight_per_unit = 50, .color = 0x20 }, 7, 9, 50, 2, 255 },
		{ 3, { .value = 7, .catg = 2, .speed_bonus = 9, .weight_per_unit = 50, .color = 0x20 }, 7, 9, 50, 2, 0x20 },
	};
	goods_fixture_t f;
	std::vector<pak_node_t> nodes;
	for (case_t const& c : cases) {
		nodes.push_back(good_node(("V" + std::to_string(c.version)).c_str(), c.written, c.version));
	}
	// An unknown version is read as the old layout: the whole word is the value.
	nodes.push_back(good_node_raw("Odd", 0x8007, 0x0105));
	f.load(std::move(nodes));
	for (case_t const& c : cases) {
		SCOPED_TRACE(c.version);
		ware_besch_t const* const good = warenbauer_t::get_info_by_name(("V" + std::to_string(c.version)).c_str());
		ASSERT_NE(good, nullptr);
		EXPECT_EQ(good->get_value(), c.value);
		EXPECT_EQ(good->get_preis(), c.value);  // the registry sets the price
		EXPECT_EQ(good->get_catg(), c.catg);
		EXPECT_EQ(good->get_speed_bonus(), c.speed_bonus);
		EXPECT_EQ(good->get_weight_per_unit(), c.weight);
		EXPECT_EQ(good->get_color(), c.color);
	}
	ware_besch_t const* const odd = warenbauer_t::get_info_by_name("Odd");
	EXPECT_EQ(odd->get_value(), 0x8007);
	EXPECT_EQ(odd->get_catg(), 5);  // the low byte
	// 0x8007 is 32775 in decimal, and the second word 0x0105 gives category 5 because its high
	// byte is dropped.
	EXPECT_TRUE(f.log.contains("version=0 value=32775 catg=5 bonus=0"));
	EXPECT_TRUE(f.log.contains("loaded good 'V3'"));
	EXPECT_NE(pakset_info_t::get_info().get("V3"), nullptr);
	EXPECT_STREQ(warenbauer_t::get_info_by_name("Passagiere")->get_mass(), "Passagiere");
}

TEST(pak_goods, too_short_a_node_refuses_its_file)
{
	goods_fixture_t f;
	pak_node_t cut = named_node(obj_good, "Cut");
	// After the version come only three bytes, the 16-bit value and one more, which ends the node
	// before the remaining fields.
	cut.version(3).u16(1).u8(1);
	EXPECT_FALSE(read_tree(root_node({ cut })));
	EXPECT_TRUE(f.log.contains("GOOD-node is too short for a good"));
	EXPECT_EQ(warenbauer_t::get_info_by_name("Cut"), nullptr);
}

TEST(pak_goods, registry_orders_numbers_and_groups_the_goods)
{
	goods_fixture_t f;
	// Given out of alphabetical order on purpose of the check below, which expects Coal, Iron, Oil
	// behind the three special goods.
	f.load({ good_node("Oil", { .value = 3, .catg = 1 }), good_node("Coal", { .value = 5, .catg = 1 }),
	         good_node("Iron", { .value = 8, .catg = 2, .color = 77 }) });
	ASSERT_TRUE(obj_reader_t::laden_abschliessen());

	char const* const order[] = { "Passagiere", "Post", "None", "Coal", "Iron", "Oil" };
	uint8 const catg_index[] = { 0, 1, 2, 3, 4, 3 };
	ASSERT_EQ(warenbauer_t::get_waren_anzahl(), 6);
	for (uint16 i = 0; i < 6; i++) {
		ware_besch_t const* const good = warenbauer_t::get_info(i);
		EXPECT_STREQ(good->get_name(), order[i]);
		EXPECT_EQ(good->get_index(), i);
		EXPECT_EQ(good->get_catg_index(), catg_index[i]) << order[i];
		// "None" at index 2 is a real good in the list, but its entry in this table is null. The
		// entry behind the last good is null too.
		EXPECT_EQ(ware_t::descriptor_by_index[i], i == 2 ? nullptr : good);
	}
	EXPECT_EQ(ware_t::descriptor_by_index[6], nullptr);
	// This is a count, one more than the highest index 4: three special goods with an index each,
	// one shared by Coal and Oil, and one for Iron.
	EXPECT_EQ(warenbauer_t::get_max_catg_index(), 5);
	EXPECT_TRUE(f.log.contains("total goods 6, different kind of categories 5"));

	// Coal and Oil are both of category 1; the lookup gives the one that comes first in the sorted
	// list.
	EXPECT_STREQ(warenbauer_t::get_info_by_catg(1)->get_name(), "Coal");
	EXPECT_STREQ(warenbauer_t::get_info_by_catg_index(4)->get_name(), "Iron");
	EXPECT_STREQ(warenbauer_t::get_info_by_catg_index(7)->get_name(), "None");
	// Has to stand before the lookup of category 9, which logs this very message. An unknown
	// category index falls back to "None" silently, an unknown category to passengers with a log
	// entry.
	EXPECT_FALSE(f.log.contains("No info for good catg"));
	EXPECT_EQ(warenbauer_t::get_info_by_catg(0), warenbauer_t::passenger_goods);
	EXPECT_EQ(warenbauer_t::get_info_by_catg(9), warenbauer_t::passenger_goods);
	EXPECT_TRUE(f.log.contains("No info for good catg 9 available, set to passengers"));

	ware_besch_t const* const coal = warenbauer_t::get_info(3);
	EXPECT_TRUE(coal->is_interchangeable(warenbauer_t::get_info(5)));   // same category
	// The comparison cannot rest on the category number alone, since passengers and mail share 0
	// but have different category indexes.
	EXPECT_FALSE(warenbauer_t::get_info(0)->is_interchangeable(warenbauer_t::get_info(1)));  // both of category 0
	EXPECT_STREQ(coal->get_catg_name(), "CATEGORY_01");
	EXPECT_STREQ(warenbauer_t::get_info(0)->get_catg_name(), "special freight");

	// Colours: passengers and mail fixed, the rest from the position, a given one kept.
	uint8 const colours[] = { 212, 171, 20, 28, 77, 44 };
	// The colours taken from the position fit 4 + 8 * index: 20 at 2, 28 at 3 and 44 at 5. Index 4
	// would give 36, but Iron brings its own 77.
	for (uint16 i = 0; i < 6; i++) {
		EXPECT_EQ(warenbauer_t::get_info(i)->get_color(), colours[i]) << i;
	}

	warenbauer_t::set_price_factor(500);
	// The factor counts in thousandths and the result is rounded down: 3 * 500 / 1000 gives 1, and
	// Coal's 5 gives 2.
	EXPECT_EQ(warenbauer_t::get_info_by_name("Oil")->get_preis(), 1);
	EXPECT_EQ(coal->get_preis(), 2);
	warenbauer_t::set_price_factor(1000);
	// Back at 5, so the price is worked out from the good's value each time and not from the
	// previous price.
	EXPECT_EQ(coal->get_preis(), 5);
}

TEST(pak_goods, a_large_price_factor_gives_the_highest_price_a_good_holds)
{
	goods_fixture_t f;
	f.load({ good_node("Gold", { .value = 40000, .catg = 1 }) });
	ASSERT_TRUE(obj_reader_t::laden_abschliessen());
	ware_besch_t const* const gold = warenbauer_t::get_info_by_name("Gold");
	// The largest beginner factor the settings take.
	warenbauer_t::set_price_factor(25000);
	// 40000 * 25000 / 1000 is 1000000, far above what 16 bits hold, so the price stops at 65535
	// instead of wrapping round.
	EXPECT_EQ(gold->get_preis(), 65535);
	warenbauer_t::set_price_factor(1000);
	EXPECT_EQ(gold->get_preis(), 40000);
}

TEST(pak_goods, a_later_good_of_a_name_replaces_the_earlier)
{
	goods_fixture_t f;
	f.load({ good_node("Coal", { .value = 5, .catg = 1 }) });
	f.load({ good_node("Coal", { .value = 6, .catg = 1 }), good_node("Passagiere", { .value = 11 }) });
	EXPECT_TRUE(f.log.contains("Object Coal was overlaid by addon!"));
	EXPECT_TRUE(f.log.contains("Notice: obj Passagiere already defined"));
	EXPECT_TRUE(f.log.contains("Object Passagiere was overlaid by addon!"));
	ASSERT_TRUE(obj_reader_t::laden_abschliessen());
	EXPECT_EQ(warenbauer_t::get_waren_anzahl(), 4);  // one Coal in the list
	EXPECT_EQ(warenbauer_t::get_info(3)->get_value(), 6);
	EXPECT_EQ(warenbauer_t::get_info(0)->get_value(), 11);
	// The replacement also takes over the fixed first place of the passengers.
	EXPECT_EQ(warenbauer_t::get_info(0)->get_index(), 0);
	// The replaced ones were freed as the set was completed (the sanitizer build checks).
}

TEST(pak_goods, completion_refuses_missing_special_goods)
{
	reader_scope_t scope;
	log_capture_t log;
	// Set up without the fixture, whose base set would bring the special goods. Of the three only
	// "Post" is given.
	ASSERT_TRUE(read_tree(root_node({ good_node("Post"), good_node("Coal", { .catg = 1 }) })));
	EXPECT_FALSE(warenbauer_t::alles_geladen());
	EXPECT_TRUE(log.contains("ware_besch_t-object Passagiere not found."));
	EXPECT_TRUE(log.contains("ware_besch_t-object None not found."));
	EXPECT_FALSE(log.contains("object Post not found"));
	forget_registered_descriptors();
}

TEST(pak_goods, at_most_254_goods)
{
	// With the three special goods this makes 254, which is accepted, and 255, which is refused.
	for (int const extra : { 251, 252 }) {
		SCOPED_TRACE(extra);
		// Built anew in each pass, so the goods of the first do not count in the second.
		goods_fixture_t f;
		std::vector<pak_node_t> nodes;
		for (int i = 0; i < extra; i++) {
			// The names must all differ, because a repeated one would replace the earlier good and
			// lower the count.
			nodes.push_back(good_node(("Good" + std::to_string(1000 + i)).c_str(), { .value = 1, .catg = 1 }));
		}
		f.load(std::move(nodes));
		bool const complete = warenbauer_t::alles_geladen();
		EXPECT_EQ(complete, extra == 251);
		EXPECT_EQ(f.log.contains("Too many different goods 254>255"), extra == 252);
	}
}
