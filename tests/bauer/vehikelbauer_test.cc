// The vehicle builder: its lists by way type, their order, and the two
// searches that choose a vehicle by score.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "../besch/pak_descriptor_fixture.h"
#include "../besch/pak_test_support.h"
#include "bauer/vehikelbauer.h"
#include "bauer/warenbauer.h"
#include "dataobj/loadsave.h"
#include "besch/vehikel_besch.h"
#include "koltools.h"
#include "pakwriter/pak_goods.h"
#include "pakwriter/pak_vehicles.h"
#include "boden/grund.h"
#include "player/spieler.h"
#include "vehicle/kolvehikel.h"
#include "../tiny_world.h"

namespace {

pak_vehicle_t engine(uint32 power, uint16 speed, uint8 engine_type = vehikel_besch_t::diesel)
{
	pak_vehicle_t v;
	v.leistung = power;
	v.geschw = speed;
	v.engine_type = engine_type;
	return v;
}

pak_vehicle_t wagon(char const* freight, uint16 capacity)
{
	pak_vehicle_t v;
	v.freight = freight;
	v.zuladung = capacity;
	return v;
}

std::vector<std::string> names(waytype_t wt)
{
	std::vector<std::string> out;
	for (vehikel_besch_t const* const besch : vehikelbauer_t::get_vehicle_list(wt)) {
		out.push_back(besch->get_name());
	}
	return out;
}

// A road fleet of engines and wagons whose order each sort key decides once.
struct fleet_fixture_t : descriptor_fixture_t
{
	fleet_fixture_t()
	{
		pak_vehicle_t late = engine(500, 100);
		late.intro_date = 50;
		pak_vehicle_t pushed = engine(0, 100);
		load({ good_node("Coal", { .catg = 1 }), good_node("Iron", { .catg = 2 }),
		       vehicle_node("Iron", wagon("Iron", 10)), vehicle_node("Mail", wagon("Post", 5)),
		       vehicle_node("CoalB", wagon("Coal", 20)), vehicle_node("CoalS", wagon("Coal", 10)),
		       vehicle_node("Bus", wagon("Passagiere", 30)), vehicle_node("Twin2", engine(500, 100)),
		       vehicle_node("DieselLate", late), vehicle_node("Diesel", engine(500, 100)),
		       vehicle_node("Twin1", engine(500, 100)), vehicle_node("Weak", engine(100, 100)),
		       vehicle_node("Slow", engine(500, 80)), vehicle_node("Pushed", pushed),
		       vehicle_node("Steam", engine(400, 100, vehikel_besch_t::steam)),
		       vehicle_node("Electric", engine(1000, 100, vehikel_besch_t::electric)) });
		EXPECT_TRUE(finish());
	}
};

} // namespace

TEST(vehikelbauer, lists_are_sorted_by_their_keys)
{
	fleet_fixture_t f;
	std::vector<std::string> const expected = { "Steam", "Pushed", "Slow", "Weak", "Diesel", "Twin1", "Twin2",
		                                        "DieselLate", "Electric", "Bus", "Mail", "CoalS", "CoalB", "Iron" };
	EXPECT_EQ(names(road_wt), expected);
	EXPECT_TRUE(f.log.contains("vehikelbauer_t::sort_lists():\tcalled"));
}

TEST(vehikelbauer, lists_by_way_type_and_overlay)
{
	descriptor_fixture_t f;
	pak_vehicle_t plane = engine(100, 500);
	plane.wt = air_wt;
	pak_vehicle_t tram = engine(100, 50);
	tram.wt = tram_wt;
	f.load({ vehicle_node("Plane", plane), vehicle_node("Tram", tram), vehicle_node("Car", engine(10, 50)) });
	f.load({ vehicle_node("Car", engine(20, 60)) }, "addon.pak");
	EXPECT_TRUE(f.log.contains("Object Car was overlaid by addon!"));
	EXPECT_EQ(vehikelbauer_t::get_info("Car")->get_geschw(), 60);
	EXPECT_EQ(names(road_wt), std::vector<std::string>{ "Car" });
	EXPECT_EQ(names(air_wt), std::vector<std::string>{ "Plane" });
	EXPECT_EQ(&vehikelbauer_t::get_vehicle_list(air_wt), &vehikelbauer_t::get_vehicle_list((waytype_t)100));
	EXPECT_EQ(&vehikelbauer_t::get_vehicle_list(air_wt), &vehikelbauer_t::get_vehicle_list(ignore_wt));
	EXPECT_EQ(names(tram_wt), std::vector<std::string>{ "Tram" });
	EXPECT_EQ(vehikelbauer_t::get_info("Bicycle"), nullptr);
	// The replaced one is freed with the overlay: the sanitizer build finds
	// it when it is not.
}

TEST(vehikelbauer, best_match_prefers_score_and_never_electric)
{
	fleet_fixture_t f;
	// The strongest engine is electric and is passed over; the first of equal scores wins.
	vehikel_besch_t const* const e = vehikelbauer_t::get_best_matching(road_wt, 0, 0, true, 100, nullptr, false, nullptr, false);
	ASSERT_NE(e, nullptr);
	EXPECT_STREQ(e->get_name(), "Diesel");
	EXPECT_TRUE(f.log.contains("Found engine Diesel"));
	EXPECT_FALSE(f.log.contains("Found engine Twin1"));
	EXPECT_FALSE(f.log.contains("Found engine Electric"));

	// For coal the bigger wagon of equal cost and speed wins over the first.
	vehikel_besch_t const* const w = vehikelbauer_t::get_best_matching(
		road_wt, 0, 0, false, 100, warenbauer_t::get_info_by_name("Coal"), false, nullptr, true);
	ASSERT_NE(w, nullptr);
	EXPECT_STREQ(w->get_name(), "CoalB");
	EXPECT_TRUE(f.log.contains("Found car CoalS"));

	// Nothing on water.
	EXPECT_EQ(vehikelbauer_t::get_best_matching(water_wt, 0, 0, true, 100, nullptr, false, nullptr, false), nullptr);
	EXPECT_TRUE(f.log.contains("could not find a suitable vehicle! (speed 100, weight 0)"));
}

TEST(vehikelbauer, best_match_keeps_to_the_timeline)
{
	descriptor_fixture_t f;
	pak_vehicle_t future = engine(900, 100);
	future.intro_date = 500;
	future.retire_date = 900;
	pak_vehicle_t old = engine(800, 100);
	old.intro_date = 10;
	old.retire_date = 200;
	pak_vehicle_t plain = engine(100, 100);
	plain.retire_date = 0xFFFF;
	f.load({ vehicle_node("Future", future), vehicle_node("Old", old), vehicle_node("Plain", plain) });
	ASSERT_TRUE(f.finish());
	auto best = [](uint16 month, bool not_obsolete) {
		vehikel_besch_t const* const b =
			vehikelbauer_t::get_best_matching(road_wt, month, 0, true, 100, nullptr, not_obsolete, nullptr, false);
		return std::string(b ? b->get_name() : "none");
	};
	EXPECT_EQ(best(0, true), "Future");    // no timeline: everything is available
	EXPECT_EQ(best(300, false), "Old");    // future ones are never chosen
	EXPECT_EQ(best(300, true), "Plain");   // retired ones only when allowed
}

TEST(vehikelbauer, search_for_computer_players)
{
	fleet_fixture_t f;
	set_random_seed(17, 0xFFFFFFFF);
	log_capture_t quiet;
	EXPECT_EQ(vehikelbauer_t::vehikel_search(road_wt, 0, 0, 100, nullptr, true, false), nullptr);
	EXPECT_EQ(quiet.text().find("could not find"), std::string::npos);

	vehikel_besch_t const* const with = vehikelbauer_t::vehikel_search(road_wt, 0, 100, 100, nullptr, true, false);
	vehikel_besch_t const* const without = vehikelbauer_t::vehikel_search(road_wt, 0, 100, 100, nullptr, false, false);
	ASSERT_TRUE(with && without);
	EXPECT_STREQ(with->get_name(), "Electric");
	EXPECT_NE(without->get_engine_type(), vehikel_besch_t::electric);

	vehikel_besch_t const* const coal =
		vehikelbauer_t::vehikel_search(road_wt, 0, 0, 100, warenbauer_t::get_info_by_name("Coal"), false, false);
	ASSERT_NE(coal, nullptr);
	EXPECT_EQ(coal->get_ware(), warenbauer_t::get_info_by_name("Coal"));
}

TEST(vehikelbauer, extreme_values_score_without_overflow)
{
	descriptor_fixture_t f;
	// Its speed squared and its power per running cost each leave 32 bits.
	pak_vehicle_t fast = engine(21474836, 65535);
	fast.betriebskosten = 0;
	pak_vehicle_t plain = engine(500, 100);
	f.load({ vehicle_node("Plain", plain), vehicle_node("Fast", fast) });
	ASSERT_TRUE(f.finish());
	vehikel_besch_t const* const best =
		vehikelbauer_t::get_best_matching(road_wt, 0, 0, true, 100, nullptr, false, nullptr, false);
	ASSERT_NE(best, nullptr);
	EXPECT_STREQ(best->get_name(), "Fast");
	set_random_seed(17, 0xFFFFFFFF);
	vehikel_besch_t const* const found = vehikelbauer_t::vehikel_search(road_wt, 0, 100, 100, nullptr, false, false);
	ASSERT_NE(found, nullptr);
	EXPECT_STREQ(found->get_name(), "Fast");
}

// The speed bonus of a config/speedbonus.tab of the given content; no
// vehicles, so a class without records has its default.
TEST(vehikelbauer, speedbonus_tables_from_the_file)
{
	temp_folder_t folder;
	auto read = [&](std::string const& track) {
		mkdir(folder.file("config").c_str(), 0700);
		std::ofstream(folder.file("config/speedbonus.tab")) << "road=1900,50\ntrack=" << track << "\n";
		return vehikelbauer_t::speedbonus_init(folder.get().c_str());
	};
	struct { char const* track; sint32 month; sint32 speed; bool warns; } const rows[] = {
		{ "1900,80,1950,160", 1925 * 12, 120, false },
		{ "1900,80,1950,160", 1800 * 12, 80, false },
		{ "1900,80,1950,160", 1960 * 12, 160, false },
		{ "1900,80,1950", 1960 * 12, 80, true },                   // the odd value is dropped
		{ "178956971,100", 1960 * 12, 80, true },                  // year x 12 beyond 32 bits: refused
		{ "-178956971,100,1900,90", 1960 * 12, 90, true },
		// Far-apart records of far-apart speeds: halfway lies near 0.
		{ "-178956970,-2000000000,178956970,2000000000", 0 + 1, 0, false },
	};
	for (auto const& r : rows) {
		log_capture_t log;
		ASSERT_TRUE(read(r.track)) << r.track;
		EXPECT_NEAR(vehikelbauer_t::get_speedbonus(r.month, track_wt), r.speed, 1) << r.track;
		EXPECT_EQ(log.contains("Ill formed line in speedbonus.tab"), r.warns) << r.track;
	}
	EXPECT_EQ(vehikelbauer_t::get_speedbonus(0, track_wt), 80) << "no timeline: the default";
	EXPECT_EQ(vehikelbauer_t::get_speedbonus(1960 * 12, road_wt), 50);
	vehikelbauer_t::clear_speedbonus();
}


// Without records the bonus is the mean speed of the powered vehicles of the
// time; the records go with the world's savegame.
TEST(vehikelbauer, speedbonus_from_the_vehicles_and_through_a_savegame)
{
	descriptor_fixture_t f;
	pak_vehicle_t slow = engine(500, 50);
	slow.intro_date = 1930 * 12;
	slow.retire_date = 2999 * 12;
	pak_vehicle_t fast = slow;
	fast.geschw = 71;
	fast.intro_date = 1940 * 12;
	f.load({ vehicle_node("Slow", slow), vehicle_node("Fast", fast), vehicle_node("Trailer", wagon("Passagiere", 20)) });
	ASSERT_TRUE(f.finish());
	vehikelbauer_t::clear_speedbonus();
	EXPECT_EQ(vehikelbauer_t::get_speedbonus(1950 * 12, road_wt), 60) << "(50 + 71) / 2";
	EXPECT_EQ(vehikelbauer_t::get_speedbonus(1935 * 12, road_wt), 50) << "the fast one comes later";
	EXPECT_EQ(vehikelbauer_t::get_speedbonus(1920 * 12, road_wt), 60) << "none yet: the default";

	temp_folder_t folder;
	mkdir(folder.file("config").c_str(), 0700);
	std::ofstream(folder.file("config/speedbonus.tab")) << "track=1900,80,1950,160\n";
	ASSERT_TRUE(vehikelbauer_t::speedbonus_init(folder.get().c_str()));
	std::string const path = folder.file("bonus.sve");
	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.112.4"));
		vehikelbauer_t::rdwr_speedbonus(&file);
		ASSERT_EQ(file.close(), nullptr);
	}
	std::ofstream(folder.file("config/speedbonus.tab")) << "track=1900,200\n";  // another object-data set
	ASSERT_TRUE(vehikelbauer_t::speedbonus_init(folder.get().c_str()));
	{
		loadsave_t file;
		ASSERT_TRUE(file.rd_open(path.c_str()));
		vehikelbauer_t::rdwr_speedbonus(&file);
		EXPECT_FALSE(file.is_error());
		file.close();
	}
	EXPECT_EQ(vehikelbauer_t::get_speedbonus(1925 * 12, track_wt), 120) << "the saved table";
	EXPECT_EQ(vehikelbauer_t::get_speedbonus(1899 * 12 + 11, track_wt), 80);
	vehikelbauer_t::clear_speedbonus();
}

// Buying a vehicle turns cash into assets: the price leaves the account as
// a new vehicle and floats over the square as what it cost; the assets
// grow by it without a text of their own.
TEST(vehikelbauer, buying_turns_cash_into_assets_and_shows_the_price)
{
	tiny_world_t world(8, 8);
	descriptor_fixture_t data;
	pak_vehicle_t dear = wagon("Passagiere", 30);
	dear.preis = 250000;
	data.load({ vehicle_node("Dear", dear) });
	ASSERT_TRUE(data.finish());
	spieler_t* const sp = world.player(0);
	sint64 const before = sp->get_konto();
	vehikel_t* const v = vehikelbauer_t::baue(world.ground(1, 1)->get_pos(), sp, nullptr, vehikelbauer_t::get_info("Dear"));
	ASSERT_NE(v, nullptr);
	EXPECT_EQ(before - sp->get_konto(), 250000);
	EXPECT_EQ(sp->get_finance_history_month(0, spieler_t::COST_NEW_VEHICLE), -250000);
	EXPECT_EQ(sp->get_finance_history_month(0, spieler_t::COST_ASSETS), 250000);
	ASSERT_EQ(sp->get_messages().get_count(), 1u);
	EXPECT_EQ(sp->get_messages().back()->amount, -250000);
	v->set_flag(ding_t::off_map);
	delete v;
}
