#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kolconvoi.h"
#include "kolworld.h"
#include "besch/vehikel_besch.h"
#include "dataobj/loadsave.h"
#include "player/spieler.h"
#include "utils/cbuffer.h"
#include "vehicle/convoy_vehicle_fixture.h"
#include "vehicle/kolvehikel.h"

namespace {

std::string count_of(std::string const& text, std::string const& part, int* n)
{
	*n = 0;
	for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) {
		(*n)++;
	}
	return text;
}

}  // namespace


// The convoy world with "Old", a track engine retired long ago, and "Built",
// one still built.
struct text_world_t : convoy_vehicle_world_t
{
	static std::vector<pak_node_t> extra()
	{
		pak_vehicle_t old;
		old.wt = track_wt;
		old.leistung = 100;
		old.intro_date = 1;
		old.retire_date = 2;
		pak_vehicle_t built = old;
		built.retire_date = 0xFFFF;
		return { vehicle_node("Old", old), vehicle_node("Built", built) };
	}
	text_world_t() : convoy_vehicle_world_t(16, extra()) {}
};

TEST(convoi_commands, the_command_string_carries_the_id_and_a_text_only_when_given)
{
	convoy_vehicle_world_t w;
	convoi_t cnv("c");
	std::string const id = std::to_string(cnv.self.get_id());
	cbuffer_t buf;
	cnv.format_command(buf, 'x', nullptr);
	EXPECT_EQ(std::string(buf.get_str()), "x," + id);
	cnv.format_command(buf, 'x', "");
	EXPECT_EQ(std::string(buf.get_str()), "x," + id);
	cnv.format_command(buf, 'g', "0|2|1,2,0,0,0|");
	EXPECT_EQ(std::string(buf.get_str()), "g," + id + ",0|2|1,2,0,0,0|");
}


TEST(convoi_commands, the_state_colour_shows_depot_trouble_loss_running_and_idle)
{
	text_world_t w;
	struct row
	{
		convoi_t::states state;
		sint64 profit_last, operation_last, profit_now;
		bool obsolete;
		uint8 colour;
	} const rows[] = {
		{ convoi_t::INITIAL, -500, -100, 0, false, 215 },
		{ convoi_t::WAITING_FOR_CLEARANCE_ONE_MONTH, -500, 0, 0, false, 155 },
		{ convoi_t::CAN_START_ONE_MONTH, 0, 0, 0, false, 155 },
		{ convoi_t::NO_ROUTE, 0, 0, 0, false, 155 },
		{ convoi_t::DRIVING, -101, -101, 100, false, 131 },  // a loss over both months
		{ convoi_t::DRIVING, -100, -100, 100, false, 240 },
		{ convoi_t::DRIVING, 0, -100, 100, true, 147 },
		{ convoi_t::LOADING, 0, 0, 0, false, 171 },          // no running costs for two months
		// Profits at the ends of 64 bits: their sum stops there, it does not wrap.
		{ convoi_t::DRIVING, INT64_MAX, -100, INT64_MAX, false, 240 },
		{ convoi_t::DRIVING, INT64_MIN, -100, -100, false, 131 },
	};
	for (row const& r : rows) {
		SCOPED_TRACE(testing::Message() << "state " << (int)r.state << " colour " << (int)r.colour);
		convoi_t* const cnv = new convoi_t(w.player());
		w.world->get_settings().set_use_timeline(r.obsolete);  // the types of the fixture have no retirement
		w.vehicle(r.obsolete ? "Old" : "Loco", *cnv, koord(2, 2));
		cnv->book(r.profit_last, convoi_t::CONVOI_PROFIT);
		cnv->book(r.operation_last, convoi_t::CONVOI_OPERATIONS);
		cnv->set_state(convoi_t::DRIVING);
		cnv->new_month();  // the booked month becomes last month
		cnv->book(r.profit_now, convoi_t::CONVOI_PROFIT);
		cnv->set_state(r.state);
		EXPECT_EQ(cnv->has_obsolete_vehicles(), r.obsolete);
		EXPECT_EQ(cnv->get_state_color(), r.colour);
		cnv->set_state(convoi_t::DRIVING);  // on the map, so that it leaves its square
		cnv->destroy();
	}
}


// A type retires while its convoys run: the month that follows marks them,
// and a convoy of types still built stays unmarked.
TEST(convoi_commands, a_month_marks_convoys_whose_types_retired_meanwhile)
{
	text_world_t w;
	w.world->get_settings().set_use_timeline(0);  // bought while nothing is obsolete
	convoi_t* const old = new convoi_t(w.player());
	w.vehicle("Old", *old, koord(2, 2));
	convoi_t* const built = new convoi_t(w.player());
	w.vehicle("Built", *built, koord(2, 2));
	ASSERT_FALSE(old->has_obsolete_vehicles());
	w.world->get_settings().set_use_timeline(1);
	old->new_month();
	built->new_month();
	EXPECT_TRUE(old->has_obsolete_vehicles());
	EXPECT_FALSE(built->has_obsolete_vehicles());
	for (convoi_t* const cnv : { old, built }) {
		cnv->set_state(convoi_t::DRIVING);  // on the map, so that it leaves its square
		cnv->destroy();
	}
}


// A convoy of a retired type is obsolete again when its game is loaded,
// within the month as after it: the mark is no part of the record.
TEST(convoi_commands, a_loaded_convoy_of_a_retired_type_is_obsolete)
{
	text_world_t w;
	karte_t* const welt = w.world.get();
	welt->get_settings().set_use_timeline(1);
	convoi_t* const old = new convoi_t(w.player());
	w.vehicle("Old", *old, koord(2, 2));
	convoi_t* const built = new convoi_t(w.player());
	w.vehicle("Built", *built, koord(3, 2));
	for (convoi_t* const cnv : { old, built }) {
		cnv->set_state(convoi_t::DRIVING);
		cnv->get_or_create_schedule();
		welt->register_convoi(cnv->self);
	}
	ASSERT_EQ(welt->convoys().get_count(), 2u);
	ASSERT_TRUE(old->has_obsolete_vehicles());
	std::string const path = std::string(testing::TempDir()) + "obsolete.sve";
	ASSERT_TRUE(welt->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	ASSERT_TRUE(welt->laden(path.c_str()));
	std::remove(path.c_str());
	std::vector<convoihandle_t> const loaded(welt->convoys().begin(), welt->convoys().end());
	ASSERT_EQ(loaded.size(), 2u);
	for (convoihandle_t const c : loaded) {
		std::string const type = c->front()->get_besch()->get_name();
		EXPECT_EQ(c->has_obsolete_vehicles(), type == "Old") << type;
		c->destroy();
	}
}


TEST(convoi_commands, freight_list_information_lines_and_dump)
{
	convoy_vehicle_world_t w;
	convoi_t* const cnv = new convoi_t(w.player());
	for (char const* k : { "Loco", "Wagon", "Wagon" }) {
		w.vehicle(k, *cnv, koord(2, 2));
	}
	cbuffer_t buf;
	cnv->write_freight_info(buf);
	int lines = 0;
	count_of(buf.get_str(), "/60", &lines);
	EXPECT_EQ(lines, 1) << buf.get_str();  // both wagons on one capacity line
	EXPECT_EQ(std::string(buf.get_str()).find("/30"), std::string::npos);
	// Unchanged, the list is not built again; a new order rebuilds it.
	buf.clear();
	cnv->write_freight_info(buf);
	EXPECT_STREQ(buf.get_str(), "");
	cnv->set_sortby(3);
	EXPECT_EQ(cnv->get_sortby(), 3);
	cnv->write_freight_info(buf);
	EXPECT_NE(std::string(buf.get_str()).find("/60"), std::string::npos);

	buf.clear();
	cnv->info(buf);
	std::string const info = buf.get_str();
	EXPECT_EQ(info.rfind("\n 100/120km/h (", 0), 0u) << info;
	EXPECT_NE(info.find(" Leistung: 2000kW\n"), std::string::npos) << info;
	EXPECT_NE(info.find(" Gewicht: 120 (0) t\n"), std::string::npos) << info;
	EXPECT_NE(info.find(" Gewinn: "), std::string::npos) << info;

	buf.clear();
	cnv->dump_text(buf);
	std::string const dump = buf.get_str();
	EXPECT_EQ(dump.rfind("\nanz_vehikel = 3\nwait_lock = ", 0), 0u) << dump;
	EXPECT_NE(dump.find("\nstate = 0\nstatename = INITIAL\n"), std::string::npos) << dump;
	EXPECT_NE(dump.find("\nline_id = '0'\nfpl = '"), std::string::npos) << dump;
	cnv->set_state(convoi_t::DRIVING);
	cnv->destroy();
}
