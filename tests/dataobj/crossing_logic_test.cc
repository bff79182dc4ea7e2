// Level crossings on the map: a road across three parallel tracks shares
// one logic; cars and trains ask, enter and leave; the bell rings through
// the sound layer; removing the middle track splits the row; the ground
// with its crossing survives every stream mode.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "../boden/way_world_fixture.h"
#include "besch/kreuzung_besch.h"
#include "besch/sound_besch.h"
#include "dataobj/umgebung.h"
#include "dings/crossing.h"
#include "dings/zeiger.h"
#include "kolplan.h"
#include "platform/headless_media.h"
#include "platform/kolaudio.h"
#include "platform/kolsys.h"
#include "utils/cbuffer.h"

namespace {

char const* const current = "0.112.4";

// A vehicle of any way type; a pedestrian by its type code.
class crossing_vehicle_t : public vehikel_basis_t
{
public:
	crossing_vehicle_t(karte_t* welt, waytype_t wt_, typ code_ = automobil) : vehikel_basis_t(welt), wt(wt_), code(code_)
	{
		set_flag(off_map);
	}
	typ get_typ() const override { return code; }
	waytype_t get_waytype() const override { return wt; }
	void calc_bild() override {}
	bool hop_check() override { return false; }
	grund_t* hop() override { return nullptr; }

private:
	waytype_t wt;
	typ code;
};

// Three tracks running east-west at y = 2, 3 and 4, crossed by a road at x = 3.
void lay_row(way_world_t& w)
{
	for (sint16 y = 2; y <= 4; y++) {
		for (sint16 x = 2; x <= 4; x++) {
			w.build(x, y, w.rail, ribi_t::east | ribi_t::west);
		}
	}
	for (sint16 y = 1; y <= 5; y++) {
		EXPECT_EQ(w.build(3, y, w.road, ribi_t::north | ribi_t::south, w.player()), 0);
	}
}

crossing_t* crossing_at(way_world_t& w, sint16 x, sint16 y)
{
	return w.ground(x, y)->find<crossing_t>();
}

// The headless sound layer with one sample loaded, as system sound 3.
struct bell_t
{
	headless_media_t* media = nullptr;
	std::string path;

	bell_t()
	{
		dr_select_backend(dr_backend_kind::headless);
		dr_media_reset();
		media = dr_headless_media();
		umgebung_t::sound_off = false;
		umgebung_t::sound_volume = 127;
		path = std::string(testing::TempDir()) + "kol_bell_" + std::to_string(getpid()) + ".wav";
		FILE* const f = fopen(path.c_str(), "wb");
		fputs("RIFF", f);
		fclose(f);
		testing::internal::CaptureStdout();
		dr_sound_init();
		sound_besch_t::compatible_sounds[3] = (sint16)dr_sound_load(path.c_str());
		testing::internal::GetCapturedStdout();
	}
	~bell_t()
	{
		sound_besch_t::compatible_sounds[3] = -1;
		dr_media_reset();
		remove(path.c_str());
	}
};

} // namespace

TEST(crossing_logic, a_road_across_three_tracks_is_one_row)
{
	bell_t bell;
	ASSERT_GE(sound_besch_t::compatible_sounds[3], 0);
	pak_crossing_t gate;
	gate.sound = 3;
	way_world_t w({}, gate);
	// The bell rings at the first crossing of the row; without a display only
	// a cursor on that square hears it.
	zeiger_t cursor(w.world.get(), koord3d(3, 2, 0), nullptr);
	cursor.set_flag(ding_t::off_map);
	w->set_zeiger(&cursor);
	lay_row(w);

	crossing_t* const middle = crossing_at(w, 3, 3);
	ASSERT_NE(middle, nullptr);
	for (sint16 y = 2; y <= 4; y++) {
		ASSERT_NE(crossing_at(w, 3, y), nullptr) << y;
		EXPECT_EQ(crossing_at(w, 3, y)->get_logic(), middle->get_logic()) << y;
		EXPECT_EQ(crossing_at(w, 3, y)->get_dir(), 0);  // the track runs east-west
		EXPECT_EQ(w.ground(3, y)->get_weg_nr(0)->get_waytype(), road_wt);
		// The road at place 0 gets its owner only after the crossing is made.
		EXPECT_EQ(crossing_at(w, 3, y)->get_player_nr(), ding_t::PLAYER_UNOWNED);
		EXPECT_EQ(w.ground(3, y)->get_weg(road_wt)->get_player_nr(), 0);
	}
	crossing_logic_t* const logic = middle->get_logic();
	EXPECT_EQ(logic->get_member_count(), 3);
	EXPECT_EQ(logic->get_state(), crossing_logic_t::crossing_open);
	// The crossing lowers both ways to its speeds.
	EXPECT_EQ(w.ground(3, 3)->get_weg(road_wt)->get_max_speed(), 50);
	EXPECT_EQ(w.ground(3, 3)->get_weg(track_wt)->get_max_speed(), 100);
	EXPECT_TRUE(w.ground(3, 3)->get_weg(track_wt)->is_crossing());

	crossing_vehicle_t car(w.world.get(), road_wt), car2(w.world.get(), road_wt), train(w.world.get(), track_wt);
	crossing_vehicle_t walker(w.world.get(), road_wt, ding_t::fussgaenger);
	ASSERT_TRUE(middle->request_crossing(&car));
	middle->add_to_crossing(&car);
	middle->add_to_crossing(&walker);  // never counted
	EXPECT_EQ(logic->get_vehicles_on_way(1), 1);

	uint32 const rung = bell.media->get_samples_played();
	EXPECT_FALSE(crossing_at(w, 3, 2)->request_crossing(&train));
	EXPECT_EQ(logic->get_state(), crossing_logic_t::crossing_request_closing);
	EXPECT_STREQ(crossing_logic_t::get_state_text(logic->get_state()), "request closing");
	EXPECT_FALSE(middle->request_crossing(&car2));  // no further car
	EXPECT_TRUE(middle->request_crossing(&car));    // the one on it may go on
	crossing_at(w, 3, 2)->calc_bild();
	EXPECT_EQ(crossing_at(w, 3, 2)->get_bild(), w.ground(3, 2)->find<crossing_t>()->get_besch()->get_bild(0, true, 0)->get_nummer());

	middle->release_crossing(&car);
	EXPECT_EQ(logic->get_state(), crossing_logic_t::crossing_closed);
	EXPECT_STREQ(crossing_logic_t::get_state_text(logic->get_state()), "closed");
	EXPECT_EQ(bell.media->get_samples_played(), rung + 1);
	EXPECT_EQ(bell.media->get_last_sample(), sound_besch_t::compatible_sounds[3]);
	EXPECT_EQ(middle->get_bild(), middle->get_besch()->get_bild(0, false, 0)->get_nummer());  // barriers down

	EXPECT_TRUE(crossing_at(w, 3, 2)->request_crossing(&train));
	EXPECT_EQ(bell.media->get_samples_played(), rung + 2);
	crossing_at(w, 3, 2)->add_to_crossing(&train);
	EXPECT_EQ(bell.media->get_samples_played(), rung + 3);  // entering rings again
	EXPECT_FALSE(middle->request_crossing(&car2));
	crossing_at(w, 3, 2)->release_crossing(&train);
	EXPECT_EQ(logic->get_state(), crossing_logic_t::crossing_open);

	cbuffer_t buf;
	middle->add_to_crossing(&car);
	logic->info(buf);
	EXPECT_STREQ(buf.get_str(), "\nway1 reserved by1\nway2 reserved by0cars.\nstateopen\n");
	middle->release_crossing(&car);
	w->set_zeiger(nullptr);
}

TEST(crossing_logic, removing_the_middle_track_splits_the_row)
{
	way_world_t w;
	lay_row(w);
	crossing_vehicle_t train(w.world.get(), track_wt);
	// A train standing on the last crossing: its part of the row stays closed.
	w.ground(3, 4)->obj_add(&train);
	train.clear_flag(ding_t::off_map);
	train.set_flag(ding_t::moving);

	sint32 const price = w.ground(3, 3)->weg_entfernen(track_wt, true);
	EXPECT_EQ(price, (sint32)w.rail->get_preis());
	EXPECT_EQ(crossing_at(w, 3, 3), nullptr);
	EXPECT_FALSE(w.ground(3, 3)->has_two_ways());
	EXPECT_EQ(w.ground(3, 3)->get_weg(road_wt)->get_max_speed(), 120);  // no crossing limits it any more
	EXPECT_FALSE(w.ground(3, 3)->get_weg(road_wt)->is_crossing());
	// The neighbours no longer lead to the removed track.
	EXPECT_EQ(w.ground(2, 3)->get_weg(track_wt)->get_ribi_unmasked(), ribi_t::west);
	EXPECT_EQ(w.ground(4, 3)->get_weg(track_wt)->get_ribi_unmasked(), ribi_t::east);

	crossing_logic_t* const north = crossing_at(w, 3, 2)->get_logic();
	crossing_logic_t* const south = crossing_at(w, 3, 4)->get_logic();
	ASSERT_TRUE(north && south);
	EXPECT_NE(north, south);
	EXPECT_EQ(north->get_member_count(), 1);
	EXPECT_EQ(south->get_member_count(), 1);
	EXPECT_EQ(north->get_state(), crossing_logic_t::crossing_open);
	EXPECT_EQ(south->get_state(), crossing_logic_t::crossing_closed);  // recalculated from the train on it
	w.ground(3, 4)->obj_remove(&train);
	train.set_flag(ding_t::off_map);

	// Building the track again joins the three into one logic.
	w.build(3, 3, w.rail, ribi_t::east | ribi_t::west);
	EXPECT_EQ(crossing_at(w, 3, 2)->get_logic(), crossing_at(w, 3, 4)->get_logic());
	EXPECT_EQ(crossing_at(w, 3, 3)->get_logic()->get_member_count(), 3);
}

// A road across more tracks, and a jam of more cars, than a small list
// holds: building the last track or a car more ended the program.
TEST(crossing_logic, a_road_across_three_hundred_tracks_is_one_row)
{
	sint16 const tracks = 300;
	way_world_t w({}, pak_crossing_t{}, tracks + 4);
	for (sint16 y = 2; y < 2 + tracks; y++) {
		for (sint16 x = 2; x <= 4; x++) {
			w.build(x, y, w.rail, ribi_t::east | ribi_t::west);
		}
	}
	for (sint16 y = 1; y <= 2 + tracks; y++) {
		ASSERT_EQ(w.build(3, y, w.road, ribi_t::north | ribi_t::south, w.player()), 0) << y;
	}
	crossing_logic_t* const logic = crossing_at(w, 3, 2)->get_logic();
	ASSERT_NE(logic, nullptr);
	EXPECT_EQ(logic->get_member_count(), (uint32)tracks);
	EXPECT_EQ(crossing_at(w, 3, 1 + tracks)->get_logic(), logic);

	std::vector<std::unique_ptr<crossing_vehicle_t>> cars;
	for (int i = 0; i < 2 * tracks; i++) {
		cars.push_back(std::make_unique<crossing_vehicle_t>(w.world.get(), road_wt));
		crossing_at(w, 3, 2 + i / 2)->add_to_crossing(cars.back().get());
	}
	EXPECT_EQ(logic->get_vehicles_on_way(1), (uint32)(2 * tracks));
	crossing_vehicle_t train(w.world.get(), track_wt);
	EXPECT_FALSE(crossing_at(w, 3, 200)->request_crossing(&train));
	for (auto& car : cars) {
		EXPECT_EQ(logic->get_state(), crossing_logic_t::crossing_request_closing);
		crossing_at(w, 3, 2)->release_crossing(car.get());
	}
	EXPECT_EQ(logic->get_state(), crossing_logic_t::crossing_closed);

	// Taking a track out of the middle splits the row where it was.
	w.ground(3, 100)->weg_entfernen(track_wt, true);
	EXPECT_EQ(crossing_at(w, 3, 2)->get_logic()->get_member_count(), 98u);
	EXPECT_EQ(crossing_at(w, 3, 101)->get_logic()->get_member_count(), (uint32)(tracks - 99));
}

TEST(crossing_logic, a_crossing_ground_survives_every_stream_mode)
{
	for (auto const& mc : loadsave_test::all_modes) {
		way_world_t w;
		w.build(1, 1, w.rail, ribi_t::east | ribi_t::west);
		w.build(1, 1, w.road, ribi_t::north | ribi_t::south, w.player());
		std::string const first = loadsave_test::temp_path(std::string(mc.name) + "_1");
		std::string const second = loadsave_test::temp_path(std::string(mc.name) + "_2");
		write_stream(first, mc.mode, current, [&](loadsave_t* f) { w->access(1, 1)->rdwr(w.world.get(), f, koord(1, 1)); });
		planquadrat_t* const q = fresh_square(w.world.get(), 5, 5);
		read_stream(first, [&](loadsave_t* f) {
			q->rdwr(w.world.get(), f, koord(5, 5));
			EXPECT_FALSE(f->is_error()) << mc.name;
		});
		grund_t* const gr = q->get_kartenboden();
		ASSERT_NE(gr, nullptr);
		// What the world does after loading every square.
		for (uint8 i = 0; i < gr->get_top(); i++) {
			gr->obj_bei(i)->laden_abschliessen();
		}
		// The record's way ids came in the order 1, 2, then the end mark -1.
		ASSERT_TRUE(gr->has_two_ways()) << mc.name;
		EXPECT_EQ(gr->get_weg_nr(0)->get_waytype(), road_wt);
		EXPECT_EQ(gr->get_weg_nr(1)->get_waytype(), track_wt);
		EXPECT_EQ(gr->get_weg_nr(0)->get_besch(), w.road);
		EXPECT_EQ(gr->get_weg_nr(1)->get_besch(), w.rail);
		int crossings = 0;
		for (uint8 i = 0; i < gr->get_top(); i++) {
			crossings += gr->obj_bei(i)->get_typ() == ding_t::crossing;
		}
		EXPECT_EQ(crossings, 1) << mc.name;
		crossing_t* const cr = gr->find<crossing_t>();
		ASSERT_NE(cr, nullptr);
		EXPECT_NE(cr->get_logic(), nullptr);
		EXPECT_STREQ(cr->get_besch()->get_name(), "Gate");
		write_stream(second, mc.mode, current, [&](loadsave_t* f) { q->rdwr(w.world.get(), f, koord(5, 5)); });
		EXPECT_EQ(loadsave_test::decompressed(first, mc.mode), loadsave_test::decompressed(second, mc.mode)) << mc.name;
	}
}

TEST(crossing_logic, loading_a_crossing_nothing_defines_is_refused)
{
	std::string const ground = loadsave_test::temp_path("ground");
	std::string const old = loadsave_test::temp_path("old");
	{
		way_world_t w;
		w.build(1, 1, w.rail, ribi_t::east | ribi_t::west);
		w.build(1, 1, w.road, ribi_t::north | ribi_t::south);
		write_stream(ground, loadsave_t::binary, current, [&](loadsave_t* f) { w->access(1, 1)->rdwr(w.world.get(), f, koord(1, 1)); });
		// A crossing of the oldest form.
		write_stream(old, loadsave_t::binary, "0.99.15", [&](loadsave_t* f) { crossing_at(w, 1, 1)->rdwr(f); });
	}
	// The same ways, but no crossing descriptor.
	way_data_t data;
	ASSERT_TRUE(data.read({ way_node("Asphalt", way_of(road_wt, 120), way_images(20)),
	                        way_node("Rail", way_of(track_wt, 160), way_images(30)) }));
	tiny_world_t world(3, 3);
	planquadrat_t* const q = fresh_square(world.get(), 2, 2);
	read_stream(ground, [&](loadsave_t* f) {
		q->rdwr(world.get(), f, koord(2, 2));
		EXPECT_TRUE(f->is_error());
		EXPECT_NE(std::string(f->get_error_text()).find("requested for waytypes 1 and 2 but nothing defined!"), std::string::npos);
	});
	read_stream(old, [&](loadsave_t* f) {
		crossing_t cr(world.get(), f, koord3d(0, 0, 0));
		cr.set_flag(ding_t::off_map);
		EXPECT_TRUE(f->is_error());
		EXPECT_NE(std::string(f->get_error_text()).find("I should be never force to load old style crossings!"), std::string::npos);
	});
}

TEST(crossing_logic, barriers_show_the_state_the_season_and_the_turn)
{
	way_world_t w;
	w.build(1, 1, w.rail, ribi_t::north | ribi_t::south);
	w.build(1, 1, w.road, ribi_t::east | ribi_t::west);
	crossing_t* const cr = crossing_at(w, 1, 1);
	ASSERT_NE(cr, nullptr);
	EXPECT_EQ(cr->get_dir(), 1);  // the track runs north-south
	kreuzung_besch_t const* const b = cr->get_besch();
	w->set_snowline(0);  // exactly the crossing's height
	cr->check_season(0);
	EXPECT_EQ(cr->get_bild(), b->get_bild(1, true, 1)->get_nummer());
	EXPECT_EQ(cr->get_after_bild(), b->get_bild_after(1, true, 1)->get_nummer());
	w->set_snowline(5);
	cr->check_season(0);
	EXPECT_EQ(cr->get_bild(), b->get_bild(1, true, 0)->get_nummer());
	cr->rotate90();
	EXPECT_EQ(cr->get_dir(), 0);
	cr->rotate90();
	EXPECT_EQ(cr->get_dir(), 1);
}

TEST(crossing_logic, a_damaged_direction_is_read_as_one_of_the_two)
{
	// Only the two turns have pictures; the way check after loading, which
	// sets the turn again, is skipped when a way is missing.
	way_world_t w;
	w.build(1, 1, w.rail, ribi_t::east | ribi_t::west);
	w.build(1, 1, w.road, ribi_t::north | ribi_t::south);
	std::string const path = loadsave_test::temp_path("dir");
	write_stream(path, loadsave_t::binary, current, [&](loadsave_t* f) {
		sint8 zero = 0, owner = 1;
		f->rdwr_i8(zero);
		f->rdwr_i8(zero);
		f->rdwr_i8(owner);
		uint8 state = crossing_logic_t::crossing_open, dir = 2, w1 = road_wt, w2 = track_wt;
		f->rdwr_i8(state);
		f->rdwr_i8(dir);
		f->rdwr_i8(w1);
		f->rdwr_i8(w2);
		sint32 speed = 999;
		f->rdwr_i32(speed);
		f->rdwr_i32(speed);
	});
	read_stream(path, [&](loadsave_t* f) {
		crossing_t cr(w.world.get(), f, koord3d::invalid);
		cr.set_flag(ding_t::off_map);
		ASSERT_FALSE(f->is_error());
		EXPECT_LE(cr.get_dir(), 1);
	});
}

// A crossing beside a row that runs the other way (a track ending on a road
// there) belongs to its own row: joining and removing the row leave it be.
TEST(crossing_logic, a_crossing_turned_the_other_way_beside_a_row_is_not_part_of_it)
{
	way_world_t w;
	// A road north-south at x = 3 over two track stubs ending there from the west.
	for (sint16 y : { 4, 5 }) {
		w.build(2, y, w.rail, ribi_t::east);
		w.build(3, y, w.rail, ribi_t::west);
	}
	for (sint16 y = 3; y <= 6; y++) {
		w.build(3, y, w.road, ribi_t::north | ribi_t::south);
	}
	crossing_t* const b = crossing_at(w, 3, 4);
	crossing_t* const c = crossing_at(w, 3, 5);
	ASSERT_TRUE(b && c);
	ASSERT_EQ(b->get_logic(), c->get_logic());
	// East of it a road ending at x = 4 over a track north-south, a second one at x = 5.
	for (sint16 x : { 4, 5 }) {
		for (sint16 y = 3; y <= 5; y++) {
			w.build(x, y, w.rail, ribi_t::north | ribi_t::south);
		}
	}
	w.build(5, 4, w.road, ribi_t::west | ribi_t::east);
	w.build(4, 4, w.road, ribi_t::east);
	crossing_t* const a = crossing_at(w, 4, 4);
	crossing_t* const e = crossing_at(w, 5, 4);
	ASSERT_TRUE(a && e);
	ASSERT_NE(a->get_dir(), b->get_dir());
	EXPECT_EQ(a->get_logic(), e->get_logic());
	EXPECT_EQ(b->get_logic(), c->get_logic());
	EXPECT_EQ(c->get_logic()->get_member_count(), 2);
	EXPECT_EQ(c->get_logic()->get_state(), crossing_logic_t::crossing_open);

	// Taking the track at x = 4 away splits nothing off the other row.
	w.ground(4, 4)->weg_entfernen(track_wt, true);
	EXPECT_EQ(crossing_at(w, 4, 4), nullptr);
	EXPECT_EQ(e->get_logic()->get_member_count(), 1);
	EXPECT_EQ(b->get_logic(), c->get_logic());
	EXPECT_EQ(b->get_logic()->get_member_count(), 2);
}

// A damaged game holds two crossings side by side turned the wrong way:
// loaded, they join each other across the rows; set right once every
// square is there, each leaves that row before it joins its own.
TEST(crossing_logic, crossings_loaded_turned_the_wrong_way_leave_that_row_first)
{
	way_world_t w;
	// Two roads north-south at x = 3 and 4 over tracks east-west at y = 2 to 4.
	for (sint16 y = 2; y <= 4; y++) {
		for (sint16 x = 2; x <= 5; x++) {
			w.build(x, y, w.rail, ribi_t::east | ribi_t::west);
		}
	}
	for (sint16 x : { 3, 4 }) {
		for (sint16 y = 1; y <= 5; y++) {
			w.build(x, y, w.road, ribi_t::north | ribi_t::south);
		}
	}
	ASSERT_EQ(crossing_at(w, 3, 2)->get_dir(), 0);
	// The two in the middle as a load brings them: turned, joined as read.
	for (sint16 x : { 3, 4 }) {
		grund_t* const gr = w.ground(x, 3);
		crossing_t* const old = gr->find<crossing_t>();
		old->entferne(nullptr);
		gr->obj_remove(old);
		old->set_flag(ding_t::off_map);
		kreuzung_besch_t const* const besch = old->get_besch();
		delete old;
		crossing_t* const cr = new crossing_t(w.world.get(), nullptr, gr->get_pos(), besch, 1);
		gr->obj_add(cr);
		crossing_logic_t::join_crossings(w.world.get(), cr, crossing_logic_t::crossing_open);
	}
	ASSERT_EQ(crossing_at(w, 3, 3)->get_logic(), crossing_at(w, 4, 3)->get_logic());
	// What the world does once every square is loaded.
	for (sint16 y = 2; y <= 4; y++) {
		for (sint16 x : { 3, 4 }) {
			crossing_at(w, x, y)->laden_abschliessen();
		}
	}
	for (sint16 x : { 3, 4 }) {
		crossing_logic_t* const logic = crossing_at(w, x, 2)->get_logic();
		for (sint16 y = 2; y <= 4; y++) {
			EXPECT_EQ(crossing_at(w, x, y)->get_dir(), 0);
			EXPECT_EQ(crossing_at(w, x, y)->get_logic(), logic) << x << "," << y;
		}
		EXPECT_EQ(logic->get_member_count(), 3);
	}
}
