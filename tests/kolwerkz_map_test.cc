// The tools that act on what lies on a square: removal in its order of
// precedence, labels, and forests.
#include <gtest/gtest.h>

#include "utils/memory_rw.h"

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "demoset/loaded_set.h"
#include "bauer/tunnelbauer.h"
#include "boden/brueckenboden.h"
#include "boden/grund.h"
#include "boden/tunnelboden.h"
#include "dings/tunnel.h"
#include "boden/wege/weg.h"
#include "dings/baum.h"
#include "dings/gebaeude.h"
#include "dings/label.h"
#include "dings/senke.h"
#include "dings/pumpe.h"
#include "kolfab.h"
#include "dataobj/umgebung.h"
#include "gui/gui_frame.h"
#include "gui/kolwin.h"
#include "kolgraph16.h"
#include "kolwerkz.h"
#include "map_test_objects.h"
#include "preview_tool.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "tiny_world.h"
#include "factory_world_fixture.h"
#include "dings/field.h"
#include "kolcity.h"
#include "strassendepot.h"
#include "bauer/brueckenbauer.h"
#include "dings/pillar.h"
#include "dings/tile_objects_fixture.h"

namespace {

std::string const demo_folder = KOL_TEST_DATA_DIR "/pak.demo/";

sint64 construction(spieler_t const* sp) { return sp->get_finance_history_month(0, spieler_t::COST_CONSTRUCTION); }

label_t* put_label(tiny_world_t& w, sint16 x, sint16 y, spieler_t* owner)
{
	grund_t* const gr = w.ground(x, y);
	label_t* const label = new label_t(w.get(), gr->get_pos(), owner, "");
	gr->obj_add(label);
	return label;
}

} // namespace


// One thing per click: a removable label before the road under it, another
// player's label refused when alone and passed over when not, an empty
// ground refused silently; removing the last thing from a ground above the
// surface takes that ground away.
TEST(remover, removes_one_thing_per_click_in_order)
{
	tiny_world_t w;
	spieler_t* const anna = w.player(0);
	spieler_t* const bert = w.player(2);
	wkz_remover_t remover;
	w.lay_road({ koord(2, 2), koord(3, 2) });
	put_label(w, 2, 2, anna);
	EXPECT_EQ(remover.work(w.get(), anna, koord3d(2, 2, 0)), nullptr);
	EXPECT_EQ(w.ground(2, 2)->find<label_t>(), nullptr);
	EXPECT_NE(w.ground(2, 2)->get_weg(road_wt), nullptr);
	EXPECT_EQ(remover.work(w.get(), anna, koord3d(2, 2, 0)), nullptr);
	EXPECT_EQ(w.ground(2, 2)->get_weg(road_wt), nullptr);
	EXPECT_STREQ(remover.work(w.get(), anna, koord3d(2, 2, 0)), "");

	put_label(w, 5, 5, anna);
	char const* const refusal = remover.work(w.get(), bert, koord3d(5, 5, 0));
	ASSERT_NE(refusal, nullptr);
	EXPECT_STRNE(refusal, "");
	EXPECT_NE(w.ground(5, 5)->find<label_t>(), nullptr);
	w.lay_road({ koord(5, 5), koord(5, 6) });
	EXPECT_EQ(remover.work(w.get(), bert, koord3d(5, 5, 0)), nullptr);
	EXPECT_NE(w.ground(5, 5)->find<label_t>(), nullptr) << "the label stays";
	EXPECT_EQ(w.ground(5, 5)->get_weg(road_wt), nullptr);

	// Nothing at that height: a silent refusal.
	EXPECT_STREQ(remover.work(w.get(), anna, koord3d(4, 4, 3)), "");
}



// The later steps of a removal: a stop tile goes with its building for its
// owner; a depot and a building refuse another company; a field goes while
// the factory keeps its least number of fields; a town hall takes its
// city with it, and refuses when no city can go.
TEST(remover, stops_depots_fields_buildings_and_town_halls)
{
	factory_world_t w;
	tiny_world_t& tw = *w.world;
	spieler_t* const anna = tw.player(0);
	spieler_t* const bert = tw.player(2);
	char const* const not_owner = "Der Besitzer erlaubt das Entfernen nicht";
	wkz_remover_t remover;

	// A stop of anna's: bert's click passes the stop step and is refused by
	// its building; anna's takes tile and building, leaving the road.
	halthandle_t const stop = w.truck_stop(koord(20, 4));
	ASSERT_TRUE(stop.is_bound());
	koord3d const stop_at = tw.ground(20, 4)->get_pos();
	EXPECT_STREQ(remover.work(w.welt(), bert, stop_at), not_owner);
	EXPECT_TRUE(tw.ground(20, 4)->get_halt().is_bound());
	EXPECT_EQ(remover.work(w.welt(), anna, stop_at), nullptr);
	EXPECT_FALSE(tw.ground(20, 4)->get_halt().is_bound());
	EXPECT_EQ(tw.ground(20, 4)->find<gebaeude_t>(), nullptr);
	EXPECT_NE(tw.ground(20, 4)->get_weg(road_wt), nullptr);

	// A depot on a road: refused for bert, removed for anna before the road.
	tw.lay_road({ koord(22, 4), koord(23, 4) });
	grund_t* const depot_ground = tw.ground(22, 4);
	depot_ground->obj_add(new strassendepot_t(w.welt(), depot_ground->get_pos(), anna, nullptr));
	char const* const depot_refusal = remover.work(w.welt(), bert, depot_ground->get_pos());
	ASSERT_NE(depot_refusal, nullptr);
	EXPECT_STRNE(depot_refusal, "");
	EXPECT_NE(tw.ground(22, 4)->get_depot(), nullptr);
	EXPECT_EQ(remover.work(w.welt(), anna, depot_ground->get_pos()), nullptr);
	EXPECT_EQ(tw.ground(22, 4)->get_depot(), nullptr);
	EXPECT_NE(tw.ground(22, 4)->get_weg(road_wt), nullptr);

	// Fields: removable down to the farm's least number (2), each square
	// plain ground again.
	fabrik_t* const farm = w.place("Farm", koord(4, 4), 100);
	while (farm->get_field_count() < 3) {
		ASSERT_TRUE(farm->add_random_field(10000));
	}
	while (farm->get_field_count() > 2) {
		koord const k = farm->get_fields().back().location;
		uint32 const before = farm->get_field_count();
		EXPECT_EQ(remover.work(w.welt(), bert, tw.ground(k.x, k.y)->get_pos()), nullptr);
		EXPECT_EQ(tw.ground(k.x, k.y)->get_typ(), grund_t::boden);
		EXPECT_EQ(tw.ground(k.x, k.y)->find<field_t>(), nullptr);
		EXPECT_EQ(farm->get_field_count(), before - 1);
	}
	// A stop tile on the farm's own square is not the stop step's: the
	// click reaches the farm's building, which is the public player's.
	koord const farm_square = farm->get_pos().get_2d();
	grund_t* const farm_ground = tw.ground(farm_square.x, farm_square.y);
	halthandle_t const farm_stop = haltestelle_t::create_halt(w.welt(), farm_square, anna);
	ASSERT_TRUE(farm_stop->add_grund(farm_ground));
	EXPECT_STREQ(remover.work(w.welt(), anna, farm_ground->get_pos()), not_owner);
	EXPECT_TRUE(farm_ground->get_halt().is_bound());
	EXPECT_EQ(fabrik_t::get_fab(w.welt(), farm_square), farm);

	koord const last = farm->get_fields().back().location;
	EXPECT_STREQ(remover.work(w.welt(), anna, tw.ground(last.x, last.y)->get_pos()), "Not enough fields would remain.");
	EXPECT_NE(tw.ground(last.x, last.y)->find<field_t>(), nullptr);

	// A house of anna's.
	haus_besch_t const* const house = hausbauer_t::pick_residential(0, 0, 8);
	ASSERT_NE(house, nullptr);
	grund_t* const house_ground = tw.ground(20, 10);
	house_ground->obj_add(new gebaeude_t(w.welt(), house_ground->get_pos(), anna, house->get_tile(0)));
	EXPECT_STREQ(remover.work(w.welt(), bert, house_ground->get_pos()), not_owner);
	EXPECT_NE(tw.ground(20, 10)->find<gebaeude_t>(), nullptr);
	// In a rotation the world cannot be saved in, a building that cannot
	// be turned stays; one that can goes.
	haus_besch_t const* stiff = nullptr;
	for (haus_besch_t::gtyp_t const t : { haus_besch_t::wohnung, haus_besch_t::gewerbe, haus_besch_t::industrie }) {
		for (haus_besch_t const* const b : *hausbauer_t::get_city_buildings(t)) {
			stiff = stiff ? stiff : b->can_rotate() ? nullptr : b;
		}
	}
	for (haus_besch_t const* const b : hausbauer_t::get_station_list()) {
		stiff = stiff ? stiff : b->can_rotate() ? nullptr : b;
	}
	for (auto const& entry : fabrikbauer_t::get_fabesch()) {
		haus_besch_t const* const b = entry.value->get_haus();
		stiff = stiff ? stiff : b->can_rotate() ? nullptr : b;
	}
	ASSERT_NE(stiff, nullptr) << "the demo data has a building that cannot be turned";
	ASSERT_TRUE(house->can_rotate());
	w.welt()->set_nosave();
	grund_t* const stiff_ground = tw.ground(20, 12);
	stiff_ground->obj_add(new gebaeude_t(w.welt(), stiff_ground->get_pos(), anna, stiff->get_tile(0)));
	EXPECT_STREQ(remover.work(w.welt(), anna, stiff_ground->get_pos()), "Not possible in this rotation!");
	EXPECT_NE(tw.ground(20, 12)->find<gebaeude_t>(), nullptr);
	EXPECT_EQ(remover.work(w.welt(), anna, house_ground->get_pos()), nullptr);
	EXPECT_EQ(tw.ground(20, 10)->find<gebaeude_t>(), nullptr);

	// A town hall with no city to remove is refused with the square's text;
	// with a city the nearest city goes.
	vector_tpl<haus_besch_t const*> const* const halls = hausbauer_t::get_special_list(haus_besch_t::rathaus);
	ASSERT_TRUE(halls && !halls->empty());
	grund_t* const hall_ground = tw.ground(26, 16);
	hall_ground->obj_add(new gebaeude_t(w.welt(), hall_ground->get_pos(), nullptr, (*halls)[0]->get_tile(0)));
	ASSERT_TRUE(hall_ground->find<gebaeude_t>()->ist_rathaus());
	EXPECT_STREQ(remover.work(w.welt(), anna, hall_ground->get_pos()), "Das Feld gehoert\neinem anderen Spieler\n");
	EXPECT_NE(tw.ground(26, 16)->find<gebaeude_t>(), nullptr);
	w.welt()->insert_city(new stadt_t(tw.player(1), koord(28, 20), 0));
	ASSERT_EQ(w.welt()->get_staedte().get_count(), 1u);
	EXPECT_EQ(remover.work(w.welt(), anna, hall_ground->get_pos()), nullptr);
	EXPECT_TRUE(w.welt()->get_staedte().empty());
}

TEST(marker_tool, labels_go_where_the_player_may_build)
{
	tiny_world_t w;
	spieler_t* const anna = w.player(0);
	spieler_t* const pub = w.player(1);
	wkz_marker_t marker;
	sint64 const before = construction(anna);
	EXPECT_STREQ(marker.work(w.get(), anna, koord3d(3, 3, 0)), "") << "no success sound even on success";
	ASSERT_NE(w.ground(3, 3)->find<label_t>(), nullptr);
	EXPECT_EQ(construction(anna), before + w->get_settings().cost_buy_land);
	char const* const taken = "Das Feld gehoert\neinem anderen Spieler\n";
	EXPECT_STREQ(marker.work(w.get(), anna, koord3d(3, 3, 0)), taken) << "the square has a text";
	EXPECT_STREQ(marker.work(w.get(), anna, koord3d(30, 3, 0)), taken);
	// On a road of another company only the public player may.
	w.lay_road({ koord(5, 5), koord(5, 6) });
	w.ground(5, 5)->get_weg(road_wt)->set_besitzer(w.player(2));
	EXPECT_STREQ(marker.work(w.get(), anna, koord3d(5, 5, 0)), taken);
	EXPECT_STREQ(marker.work(w.get(), pub, koord3d(5, 5, 0)), "");
	EXPECT_NE(w.ground(5, 5)->find<label_t>(), nullptr);
}


// Another player's preview (drawn in that player's colour, as signs and
// bridges show theirs) stands in the previewing copy of a network game
// alone: a removal or a label on its squares comes out as in every copy.
TEST(preview, a_preview_changes_no_work_of_another_player_on_its_squares)
{
	struct row_t
	{
		char const* what;
		bool tree;   // a tree on the square first
		bool label;  // the marker tool, else the remover
	};
	row_t const rows[] = {
		{ "remover on a bare square", false, false },
		{ "remover on a tree", true, false },
		{ "label on a bare square", false, true },
		{ "label beside a tree", true, true },
	};
	for (row_t const& r : rows) {
		SCOPED_TRACE(r.what);
		auto const run = [&r](bool preview) {
			tiny_world_t w;
			spieler_t* const anna = w.player(0);
			spieler_t* const bert = w.player(2);
			grund_t* const gr = w.ground(3, 3);
			if (r.tree) {
				gr->obj_add(new test_ding_t(w.get(), ding_t::baum, gr->get_pos()));
			}
			preview_tool_t tool;
			tool.owner = anna;
			if (preview) {
				tool.show(w.get(), koord(3, 3), koord(3, 4));
				EXPECT_GT(gr->get_top(), gr->get_shared_top());
			}
			char const* result = nullptr;
			if (r.label) {
				wkz_marker_t marker;
				result = marker.work(w.get(), bert, gr->get_pos());
			}
			else {
				wkz_remover_t remover;
				result = remover.work(w.get(), bert, gr->get_pos());
			}
			return std::make_tuple(std::string(result ? result : "(none)"), (int)gr->get_shared_top(),
			                       bert->get_konto());
		};
		EXPECT_EQ(run(true), run(false));
	}
}


// A square whose object list is full takes no label: the tool refuses
// before anything is booked, listed or written on the ground.
TEST(marker_tool, a_full_square_takes_no_label)
{
	tiny_world_t w;
	spieler_t* const anna = w.player(0);
	grund_t* const gr = w.ground(3, 3);
	while (gr->get_top() < dingliste_t::max_capacity) {
		ASSERT_TRUE(gr->obj_add(new test_ding_t(w.get(), ding_t::baum, gr->get_pos())));
	}
	ASSERT_EQ(gr->get_top(), dingliste_t::max_capacity);
	sint64 const before = construction(anna);
	wkz_marker_t marker;
	EXPECT_STREQ(marker.work(w.get(), anna, gr->get_pos()), "Das Feld gehoert\neinem anderen Spieler\n");
	EXPECT_EQ(gr->find<label_t>(), nullptr);
	EXPECT_EQ(gr->get_text(), nullptr);
	EXPECT_TRUE(w->get_label_list().empty());
	EXPECT_EQ(construction(anna), before);
}


// Tooltips and icons asked after the last world went (a palette drawn
// between two games) read no world: prices of nothing, no power lines.
TEST(marker_tool, tooltips_after_the_world_went)
{
	std::make_unique<tiny_world_t>().reset();
	std::string const free_marker = tooltip_with_price("Marker", 0);
	std::string const free_city = tooltip_with_price("Found new city", 0);
	EXPECT_EQ(wkz_marker_t().get_tooltip(nullptr), free_marker);
	EXPECT_EQ(wkz_add_city_t().get_tooltip(nullptr), free_city);
	EXPECT_EQ(wkz_transformer_t().get_tooltip(nullptr), nullptr);
	EXPECT_EQ(wkz_transformer_t().get_icon(nullptr), 0xFFFF);
}


TEST(forest, rectangle_gives_centre_size_and_cost)
{
	koord centre, size;
	wkz_forest_t::get_area(koord3d(10, 20, 0), koord3d(13, 22, 0), centre, size);
	EXPECT_EQ(size, koord(4, 3));
	EXPECT_EQ(centre, koord(12, 21));
	wkz_forest_t::get_area(koord3d(13, 22, 0), koord3d(10, 20, 0), centre, size);
	EXPECT_EQ(centre, koord(12, 21)) << "either corner first";
	wkz_forest_t::get_area(koord3d(7, 7, 0), koord3d(7, 7, 0), centre, size);
	EXPECT_EQ(size, koord(1, 1));
	EXPECT_EQ(centre, koord(7, 7));

	loaded_set_t set;
	ASSERT_TRUE(obj_reader_t::load(demo_folder.c_str(), "Loading paks ..."));
	ASSERT_TRUE(obj_reader_t::laden_abschliessen());
	tiny_world_t w(32, 32, 0);
	spieler_t* const anna = w.player(0);
	wkz_forest_t forest;
	forest.flags = werkzeug_t::WFL_LOCAL;
	ASSERT_TRUE(forest.init(w.get(), anna));
	EXPECT_STREQ(forest.work(w.get(), anna, koord3d(10, 20, 0)), "");
	// The preview marks every square of the rectangle while the pointer moves.
	forest.move(w.get(), anna, 1, koord3d(13, 22, 0));
	EXPECT_EQ(forest.get_preview_markers().get_count(), 12u);
	sint64 const before = construction(anna);
	EXPECT_EQ(forest.work(w.get(), anna, koord3d(13, 22, 0)), nullptr);
	EXPECT_TRUE(forest.get_preview_markers().empty());
	uint32 trees = 0;
	for (sint16 y = 0; y < 32; y++) {
		for (sint16 x = 0; x < 32; x++) {
			grund_t const* const gr = w.ground(x, y);
			for (uint8 i = 0; i < gr->get_top(); i++) {
				if (gr->obj_bei(i)->get_typ() == ding_t::baum) {
					trees++;
					EXPECT_LE(abs(x - 12), 2) << x << "," << y;
					EXPECT_LE(abs(y - 21), 2) << x << "," << y;
				}
			}
		}
	}
	EXPECT_GT(trees, 0u);
	EXPECT_EQ(construction(anna) - before, trees * w->get_settings().cost_remove_tree);
}


// The start of a forest arrives with the command: one off the map (which
// no click gives) would make the rectangle as large as the coordinates
// allow and keep every copy planting for minutes. It plants nothing.
TEST(forest, a_corner_off_the_map_plants_nothing)
{
	loaded_set_t set;
	ASSERT_TRUE(obj_reader_t::load(demo_folder.c_str(), "Loading paks ..."));
	ASSERT_TRUE(obj_reader_t::laden_abschliessen());
	tiny_world_t w(32, 32, 0);
	spieler_t* const anna = w.player(0);
	wkz_forest_t forest;
	forest.flags = 0;
	ASSERT_TRUE(forest.init(w.get(), anna));
	sint64 const before = construction(anna);
	for (koord3d const& start : { koord3d(-20, -20, 0), koord3d(-32000, -32000, 0) }) {
		uint8 buffer[6] = { 0 };
		memory_rw_t out(buffer, sizeof(buffer), true);
		uint8 waiting = 0;
		sint16 x = start.x, y = start.y;
		sint8 z = start.z;
		out.rdwr_byte(waiting);
		out.rdwr_short(x);
		out.rdwr_short(y);
		out.rdwr_byte(z);
		memory_rw_t in(buffer, sizeof(buffer), false);
		forest.rdwr_custom_data(0, &in);
		forest.work(w.get(), anna, koord3d(10, 10, 0));
	}
	for (sint16 y = 0; y < 32; y++) {
		for (sint16 x = 0; x < 32; x++) {
			EXPECT_EQ(w.ground(x, y)->suche_obj(ding_t::baum), nullptr) << x << "," << y;
		}
	}
	EXPECT_EQ(construction(anna), before);
}


// A portal that carries no way comes down as the tunnel of its own
// descriptor's way type; a bridge end that lost its bridge becomes plain
// ground again and the click goes on to its way.
TEST(remover, a_wayless_portal_and_a_bridgeless_end_come_down)
{
	loaded_set_t set;
	ASSERT_TRUE(obj_reader_t::load(demo_folder.c_str(), "Loading paks ..."));
	ASSERT_TRUE(obj_reader_t::laden_abschliessen());
	tiny_world_t w;
	spieler_t* const anna = w.player(0);
	wkz_remover_t remover;

	koord3d const at = w.ground(3, 3)->get_pos();
	grund_t* const portal = new tunnelboden_t(w.get(), at, 3);
	w->access(3, 3)->kartenboden_setzen(portal);
	portal->obj_add(new tunnel_t(w.get(), at, anna, tunnelbauer_t::get_besch("RoadTunnel")));
	EXPECT_EQ(remover.work(w.get(), anna, at), nullptr);
	EXPECT_EQ(w.ground(3, 3)->get_typ(), grund_t::boden);
	EXPECT_EQ(w.ground(3, 3)->suche_obj(ding_t::tunnel), nullptr);
	EXPECT_EQ(w.ground(3, 3)->get_grund_hang(), 3);

	koord3d const end = w.ground(5, 5)->get_pos();
	w->access(5, 5)->kartenboden_setzen(new brueckenboden_t(w.get(), end, 0, 0));
	w.lay_road({ koord(5, 5), koord(5, 6) });
	EXPECT_EQ(remover.work(w.get(), anna, end), nullptr);
	EXPECT_EQ(w.ground(5, 5)->get_typ(), grund_t::boden);
	EXPECT_EQ(w.ground(5, 5)->get_weg(road_wt), nullptr);
}


// Inside a tunnel that anybody may take down, a way stays its owner's: the
// remover asks it as it asks a way anywhere else.
TEST(remover, a_way_in_a_public_tunnel_stays_its_owners)
{
	loaded_set_t set;
	ASSERT_TRUE(obj_reader_t::load(demo_folder.c_str(), "Loading paks ..."));
	ASSERT_TRUE(obj_reader_t::laden_abschliessen());
	tiny_world_t w;
	spieler_t* const anna = w.player(0);
	spieler_t* const bert = w.player(2);
	koord3d const at = w.ground(3, 3)->get_pos() - koord3d(0, 0, 1);
	grund_t* const tunnel = new tunnelboden_t(w.get(), at, 0);
	w->access(3, 3)->boden_hinzufuegen(tunnel);
	tunnel->obj_add(new tunnel_t(w.get(), at, w.player(1), tunnelbauer_t::get_besch("RoadTunnel")));
	test_way_t* const road = new test_way_t(w.get(), road_wt, at);
	road->set_besitzer(anna);
	tunnel->neuen_weg_bauen(road, ribi_t::north | ribi_t::south, anna);
	ASSERT_EQ(tunnel->get_weg(road_wt), road);
	wkz_remover_t remover;
	EXPECT_STREQ(remover.work(w.get(), bert, at), "Der Besitzer erlaubt das Entfernen nicht");
	ASSERT_EQ(w->lookup(at), tunnel);
	EXPECT_EQ(tunnel->get_weg(road_wt), road);
	EXPECT_EQ(remover.work(w.get(), anna, at), nullptr);
	EXPECT_EQ(w->lookup(at), nullptr) << "the way and the tunnel square went";
}


// The parameter "%i%i,%s" chooses the tree: its first digit 0 keeps to the
// climate, its second 1 gives a random age; an unknown name or a full
// square plants nothing.
TEST(plant_tree, parameter_forms_and_full_squares)
{
	loaded_set_t set;
	ASSERT_TRUE(obj_reader_t::load(demo_folder.c_str(), "Loading paks ..."));
	ASSERT_TRUE(obj_reader_t::laden_abschliessen());
	tiny_world_t w(16, 16, 0);
	spieler_t* const anna = w.player(0);
	wkz_plant_tree_t tool;
	auto const trees_on = [&](sint16 x, sint16 y) {
		grund_t const* const gr = w.ground(x, y);
		int n = 0;
		for (uint8 i = 0; i < gr->get_top(); i++) {
			n += gr->obj_bei(i)->get_typ() == ding_t::baum ? 1 : 0;
		}
		return n;
	};
	struct case_t { char const* param; koord at; bool planted; };
	case_t const cases[] = {
		{ "00,Oak", koord(2, 2), true },       // the climate allows oaks
		{ "00,Palm", koord(3, 2), false },     // but no palms
		{ "10,Palm", koord(4, 2), true },      // unless the climate is not asked
		{ "01,Oak", koord(5, 2), true },       // any age
		{ "00,Baobab", koord(6, 2), false },   // no such tree
		{ "", koord(7, 2), true },             // a tree of the climate
	};
	for (case_t const& c : cases) {
		tool.set_default_param(c.param);
		char const* const result = tool.work(w.get(), anna, w.ground(c.at.x, c.at.y)->get_pos());
		EXPECT_EQ(result == nullptr, c.planted) << c.param;
		EXPECT_EQ(trees_on(c.at.x, c.at.y), c.planted ? 1 : 0) << c.param;
	}
	tool.set_default_param("00,Oak");
	uint8 const room = w->get_settings().get_max_no_of_trees_on_square();
	for (uint8 i = 0; i < room + 2; i++) {
		tool.work(w.get(), anna, w.ground(9, 9)->get_pos());
	}
	EXPECT_EQ(trees_on(9, 9), (int)room);
	EXPECT_STREQ(tool.work(w.get(), anna, w.ground(9, 9)->get_pos()), "");
}


// A transformer goes on bare flat land beside a factory, once per factory.
TEST(transformer, a_drain_beside_a_factory_only_once)
{
	tiny_world_t w;
	spieler_t* const anna = w.player(0);
	grund_t* const site = w.ground(3, 3);
	auto factory = std::make_unique<fabrik_t>(w.get(), site->get_pos(), nullptr, nullptr, 0);
	gebaeude_t* const building = new gebaeude_t(w.get(), site->get_pos(), nullptr, nullptr);
	building->set_fab(factory.get());
	site->obj_add(building);
	w.lay_road({ koord(4, 3), koord(5, 3) });

	wkz_transformer_t tool;
	EXPECT_STREQ(tool.work(w.get(), anna, w.ground(6, 6)->get_pos()), "Transformer only next to factory!");
	EXPECT_STREQ(tool.work(w.get(), anna, w.ground(4, 3)->get_pos()), "Transformer only on flat bare land!");
	EXPECT_EQ(tool.work(w.get(), anna, w.ground(3, 4)->get_pos()), nullptr);
	senke_t const* const drain = w.ground(3, 4)->find<senke_t>();
	ASSERT_NE(drain, nullptr);
	EXPECT_EQ(drain->get_factory(), factory.get());
	EXPECT_TRUE(factory->is_transformer_connected());
	EXPECT_STREQ(tool.work(w.get(), anna, w.ground(2, 3)->get_pos()), "Only one transformer per factory!");
	// The drain refers to the factory: it goes with the map first.
	w->destroy_map();
}



// A transformer goes under a bridge as a building does: the pillars of the
// bridge above stay standing on its square.
TEST(transformer, the_pillars_of_a_bridge_above_stay)
{
	tile_objects_world_t t(8);
	tiny_world_t& w = t.world;
	spieler_t* const anna = w.player(0);
	grund_t* const site = w.ground(3, 3);
	auto factory = std::make_unique<fabrik_t>(w.get(), site->get_pos(), nullptr, nullptr, 0);
	gebaeude_t* const building = new gebaeude_t(w.get(), site->get_pos(), nullptr, nullptr);
	building->set_fab(factory.get());
	site->obj_add(building);
	grund_t* const under = w.ground(3, 4);
	bruecke_besch_t const* const besch = brueckenbauer_t::get_besch("ClassicRail");
	ASSERT_TRUE(besch);
	ASSERT_TRUE(under->obj_add(new pillar_t(w.get(), under->get_pos(), anna, besch, bruecke_besch_t::NS_Pillar, 0)));
	wkz_transformer_t tool;
	EXPECT_EQ(tool.work(w.get(), anna, under->get_pos()), nullptr);
	EXPECT_NE(under->find<senke_t>(), nullptr);
	EXPECT_NE(under->find<pillar_t>(), nullptr);
	w->destroy_map();
}


// The tool looks for the factory in the world it works on, also in one
// where no map object has been made yet.
TEST(transformer, on_a_world_without_map_objects)
{
	tiny_world_t w(8, 8);
	spieler_t* const anna = w.player(0);
	wkz_transformer_t tool;
	EXPECT_STREQ(tool.work(w.get(), anna, w.ground(3, 3)->get_pos()), "Transformer only next to factory!");
}


// Beside a power plant the transformer is a feed, not a drain.
TEST(transformer, a_feed_beside_a_power_plant)
{
	factory_world_t w;
	spieler_t* const anna = w.world->player(0);
	fabrik_t* const plant = w.place("Coal Power Plant", koord(4, 4), 40);
	ASSERT_TRUE(plant->get_besch()->is_electricity_producer());
	wkz_transformer_t tool;
	koord3d const at = w.world->ground(3, 4)->get_pos();
	ASSERT_EQ(fabrik_t::get_fab(w.welt(), koord(3, 4)), nullptr) << "beside the plant, not on it";
	EXPECT_EQ(tool.work(w.welt(), anna, at), nullptr);
	pumpe_t const* const feed = w.world->ground(3, 4)->find<pumpe_t>();
	ASSERT_NE(feed, nullptr);
	EXPECT_EQ(w.world->ground(3, 4)->find<senke_t>(), nullptr);
	EXPECT_EQ(feed->get_factory(), plant);
	EXPECT_TRUE(plant->is_transformer_connected());
	EXPECT_STREQ(tool.work(w.welt(), anna, w.world->ground(4, 3)->get_pos()), "Only one transformer per factory!");
}

namespace {

// An object that notes when it is asked for its window, and opens one when told to.
struct asked_ding_t : test_ding_t
{
	asked_ding_t(karte_t* welt, typ t, koord3d pos, std::vector<int>& asked, int name) :
		test_ding_t(welt, t, pos), asked(asked), name(name)
	{
	}
	void zeige_info() override
	{
		asked.push_back(name);
		if (opens) {
			win_open_new(new gui_frame_t("info"), WIN_PLAIN, 700 + name);
		}
	}
	std::vector<int>& asked;
	int name;
	bool opens = false;
};

} // namespace


// With one window per query, the objects are asked from the top of the
// square down (with ctrl from the bottom up) until one opens a window;
// otherwise every object is asked, bottom first.
TEST(query, single_info_asks_until_a_window_opens)
{
	dr_select_backend(dr_backend_kind::headless);
	ASSERT_TRUE(dr_init(true, true));
	kolgraph_init(640, 480, false);
	bool const saved = umgebung_t::only_single_info;
	{
		tiny_world_t w;
		spieler_t* const anna = w.player(0);
		grund_t* const gr = w.ground(3, 3);
		std::vector<int> asked;
		for (ding_t::typ const t : { ding_t::baum, ding_t::groundobj, ding_t::raucher }) {
			gr->obj_add(new asked_ding_t(w.get(), t, gr->get_pos(), asked, (int)t));
		}
		ASSERT_EQ(gr->get_top(), 3);
		auto const at = [&](uint8 i) { return static_cast<asked_ding_t*>(gr->obj_bei(i)); };
		at(1)->opens = true;
		struct case_t { bool single, ctrl; std::vector<int> expected; };
		case_t const cases[] = {
			{ false, false, { at(0)->name, at(1)->name, at(2)->name } },
			{ true, false, { at(2)->name, at(1)->name } },
			{ true, true, { at(0)->name, at(1)->name } },
		};
		wkz_abfrage_t query;
		for (case_t const& c : cases) {
			umgebung_t::only_single_info = c.single;
			query.flags = c.ctrl ? werkzeug_t::WFL_CTRL : 0;
			asked.clear();
			EXPECT_EQ(query.work(w.get(), anna, gr->get_pos()), nullptr);
			EXPECT_EQ(asked, c.expected) << c.single << c.ctrl;
			win_close_all(true);
		}
	}
	umgebung_t::only_single_info = saved;
	kolgraph_close();
}
