// Object data read twice: every registry keeps the later descriptor of a
// name and frees the one it replaces. The sanitizer build finds a replaced
// descriptor that stays allocated, or a name table still keyed by its text.
#include <gtest/gtest.h>

#include <vector>

#include "bauer/warenbauer.h"
#include "besch/baum_besch.h"
#include "besch/fussgaenger_besch.h"
#include "besch/groundobj_besch.h"
#include "besch/pakset_info.h"
#include "besch/stadtauto_besch.h"
#include "besch/ware_besch.h"
#include "dings/baum.h"
#include "dings/groundobj.h"
#include "pak_descriptor_fixture.h"
#include "pakwriter/pak_goods.h"
#include "pakwriter/pak_scenery.h"
#include "pakwriter/pak_vehicles.h"
#include "vehicle/fussgaenger.h"
#include "vehicle/movingobj.h"
#include "vehicle/stadtauto.h"

namespace {

// The weight marks the pass a descriptor came from: it is stored as distribution weight, traffic
// weight or goods value, whichever the type has. It must fit into 8 bits for the tree.
std::vector<pak_node_t> scenery_and_traffic(uint16 weight)
{
	pak_groundobj_t rock;
	rock.weight = weight;
	pak_groundobj_t deer;
	deer.weight = weight;
	// A speed above 0 sends the deer to the registry of moving objects, while the rock goes to the
	// standing ones.
	deer.speed = 40;
	deer.waytype = 0;
	return { tree_node("Oak", 2, 1, (uint8)weight, 1),
	         groundobj_node("Rock", rock),
	         groundobj_node("Deer", deer),
	         citycar_node("Car", { .gewichtung = weight }),
	         pedestrian_node("Walker", weight),
	         good_node("Coal", { .value = weight, .catg = 1 }),
	         good_node("Passagiere", { .value = weight }) };
}

} // namespace

TEST(pak_overlay, a_set_read_twice_keeps_the_later_descriptors_and_frees_the_earlier)
{
	for (bool const completed : { true, false }) {
		SCOPED_TRACE(completed ? "the set completed" : "forgotten before it is completed");
		// The fixture lives inside the loop, so the second round also tests its cleanup when
		// descriptors were replaced but finish was never called.
		descriptor_fixture_t f;
		f.load(scenery_and_traffic(3), "first.pak");
		f.load(scenery_and_traffic(5), "again.pak");
		for (char const* name : { "Oak", "Rock", "Deer", "Car", "Walker", "Coal", "Passagiere" }) {
			EXPECT_TRUE(f.log.contains((std::string("Object ") + name + " was overlaid by addon!").c_str())) << name;
			EXPECT_TRUE(pakset_info_t::get_info().get(name)) << name;
		}
		if (!completed) {
			// The lookups below need completed registries; find_tree, for one, finds nothing
			// before that.
			continue;
		}
		ASSERT_TRUE(f.finish());
		EXPECT_EQ(baum_t::find_tree("Oak")->get_distribution_weight(), 5);
		// A count of 1 shows that the later rock took the place of the earlier one and was not
		// added beside it.
		ASSERT_EQ(groundobj_t::get_all_besch().get_count(), 1u);
		EXPECT_EQ(groundobj_t::get_all_besch()[0]->get_distribution_weight(), 5);
		ASSERT_EQ(movingobj_t::get_all_besch().get_count(), 1u);
		EXPECT_EQ(movingobj_t::get_all_besch()[0]->get_distribution_weight(), 5);
		EXPECT_EQ(stadtauto_t::get_besch("Car")->get_gewichtung(), 5);
		EXPECT_EQ(fussgaenger_t::get_besch("Walker")->get_gewichtung(), 5);
		EXPECT_EQ(warenbauer_t::get_info_by_name("Coal")->get_value(), 5);
		// Passengers are also held through a pointer of their own, which must follow the
		// replacement and not keep the freed descriptor.
		EXPECT_EQ(warenbauer_t::passenger_goods->get_value(), 5);
	}
}
