/*
 * Measures the cost of convoys by running the same fleet in two ways: through convoi_t::sync_step
 * and through the vehicles' own drive_distance. Each benchmark builds a fleet_t, whose vehicles
 * stand on one flat map that bench_world creates at first use and both share. The convoys are put
 * straight into the DRIVING state, with no schedule set here.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "boden/boden.h"
#include "boden/grund.h"
#include "kolconvoi.h"
#include "kolworld.h"
#include "platform/kolsys.h"
#include "vehicle/vehikel_basis.h"

// One frame of 2,000 driving convoys of one vehicle each, against the bare
// movement of the same vehicles: what the convoy adds per frame.
namespace {

constexpr int convoy_count = 2000;
constexpr sint16 side = 64;

// Drives east along its row and starts again at the western edge.
class loop_vehicle_t : public vehikel_basis_t
{
public:
	loop_vehicle_t(karte_t* welt, koord3d pos) : vehikel_basis_t(welt, pos)
	{
		fahrtrichtung = ribi_t::east;
		pos_next = pos + koord(1, 0);
	}
	typ get_typ() const override { return automobil; }
	waytype_t get_waytype() const override { return road_wt; }
	void calc_bild() override {}
	bool hop_check() override { return true; }
	grund_t* hop() override
	{
		set_pos(pos_next);
		// With side 64, a vehicle at x = 62 gets 63 next, while one at 63 goes back to x = 0 of
		// its row.
		pos_next = get_pos().x + 1 < side ? get_pos() + koord(1, 0) : koord3d(0, get_pos().y, 0);
		return nullptr;
	}
};

karte_t* bench_world()
{
	// Built once and never deleted, so the map outlives every fleet.
	static karte_t* const welt = [] {
		dr_select_backend(dr_backend_kind::headless);
		settings_t s;
		s.set_groesse(side, side);
		karte_t* const w = new karte_t(s);
		w->init_felder();
		for (sint16 y = 0; y < side; y++) {
			for (sint16 x = 0; x < side; x++) {
				w->access(x, y)->kartenboden_setzen(new boden_t(w, koord3d(x, y, 0), 0));
			}
		}
		return w;
	}();
	return welt;
}

struct fleet_t
{
	// Owns the vehicles; the convoys are only given plain pointers to them.
	std::vector<std::unique_ptr<loop_vehicle_t>> cars;
	std::vector<std::unique_ptr<convoi_t>> convoys;

	fleet_t()
	{
		karte_t* const welt = bench_world();
		convoihandle_t::init(convoy_count + 2);
		for (int i = 0; i < convoy_count; i++) {
			// Fills the map row by row: car 1999 starts at x = 15, y = 31.
			cars.emplace_back(new loop_vehicle_t(welt, koord3d(i % side, (i / side) % side, 0)));
			convoi_t* const cnv = new convoi_t("bench");
			cnv->add_vehikel(cars.back().get());
			cnv->set_speed_limit(convoi_t::kmh_to_speed(100));
			cnv->set_drive_sums(500 * 64, 40000, 40000 * 8);
			cnv->set_state(convoi_t::DRIVING);
			convoys.emplace_back(cnv);
		}
	}
	~fleet_t()
	{
		// Each convoy gives up its vehicle before it is destroyed, since cars still owns it. The
		// handle table is reset last, when no convoy is left.
		for (auto& c : convoys) {
			c->remove_vehikel_at(0);
		}
		convoys.clear();
		convoihandle_t::init(0);
	}
};

void BM_convoi_sync_step_2000(benchmark::State& state)
{
	fleet_t fleet;
	for (auto _ : state) {
		for (auto& c : fleet.convoys) {
			c->sync_step(20);
		}
	}
	state.SetItemsProcessed(state.iterations() * convoy_count);
	state.SetLabel("items = convoys");
}
BENCHMARK(BM_convoi_sync_step_2000);

// The baseline: the same vehicles moved the same distance directly.
void BM_vehicle_drive_distance_2000(benchmark::State& state)
{
	fleet_t fleet;
	// Speed times the 20 passed to sync_step above; change the limit, the step and this line
	// together, or the two results no longer compare.
	uint32 const distance = (uint32)convoi_t::kmh_to_speed(100) * 20;
	for (auto _ : state) {
		for (auto& v : fleet.cars) {
			benchmark::DoNotOptimize(v->drive_distance(distance));
		}
	}
	state.SetItemsProcessed(state.iterations() * convoy_count);
	state.SetLabel("items = vehicles");
}
BENCHMARK(BM_vehicle_drive_distance_2000);

}  // namespace
