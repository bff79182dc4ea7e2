#ifndef TESTS_MAP_TEST_OBJECTS_H
#define TESTS_MAP_TEST_OBJECTS_H

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "boden/wege/weg.h"
#include "dataobj/loadsave.h"
#include "kolgraph16_draw.h"
#include "kolgraph16_images.h"
#include "koldings.h"
#include "loadsave_test_util.h"
#include "vehicle/vehikel_basis.h"

// Map objects of any type code, for the rules that look only at the code,
// the offsets and the owner.
class test_ding_t : public ding_t
{
public:
	test_ding_t(karte_t* welt, typ t, koord3d pos = koord3d::invalid, sint8 yoff = 0, sint8 xoff = 0) :
		ding_t(welt, pos), code(t)
	{
		set_yoff(yoff);
		set_xoff(xoff);
	}

	typ get_typ() const override { return code; }
	uint16 get_bild() const override { return bild; }
	uint16 get_bild(int n) const override { return n < extra_images ? (uint16)(bild + n) : IMG_NONE; }
	uint16 get_after_bild() const override { return after; }
	void entferne(spieler_t*) override { removed++; }
	bool check_season(long) override { return survives; }

	typ code;
	uint16 bild = IMG_NONE;
	uint16 after = IMG_NONE;
	int extra_images = 0;
	int removed = 0;
	bool survives = true;
	inline static int destroyed = 0;
	~test_ding_t() override { destroyed++; }
};

class test_way_t : public weg_t
{
public:
	test_way_t(karte_t* welt, waytype_t wt, koord3d pos = koord3d::invalid) : weg_t(welt), wt(wt) { set_pos(pos); }
	waytype_t get_waytype() const override { return wt; }
	uint16 get_bild() const override { return IMG_NONE; }
	waytype_t wt;
};

class test_vehicle_t : public vehikel_basis_t
{
public:
	test_vehicle_t(karte_t* welt, typ t, ribi_t::ribi dir, koord3d pos = koord3d::invalid) :
		vehikel_basis_t(welt, pos), code(t)
	{
		fahrtrichtung = dir;
	}
	void set_image(uint16 b) { bild = b; }
	typ get_typ() const override { return code; }
	waytype_t get_waytype() const override { return road_wt; }
	void calc_bild() override {}
	// Hops straight on along its heading, while allowed.
	bool hop_check() override { return hops_allowed != 0; }
	grund_t* hop() override
	{
		if (hops_allowed > 0) {
			hops_allowed--;
		}
		hops++;
		set_pos(pos_next);
		pos_next = pos_next + koord(fahrtrichtung);
		return nullptr;
	}
	void head(ribi_t::ribi dir) { fahrtrichtung = dir; }
	void place(koord3d pos, koord3d next, uint8 at_step)
	{
		set_pos(pos);
		pos_next = next;
		steps = at_step;
	}
	typ code;
	int hops_allowed = -1;  // -1: always
	int hops = 0;
};

// Records the calls of the three image routines while it lives, with the
// tile width 64.
struct draw_call_t {
	char kind;  // 'n' plain, 'c' player colours, 'b' blended
	image_id n;
	int x, y, player;
	uint16 blend;
};

inline std::vector<draw_call_t> draw_calls;

struct draw_recorder_t
{
	display_image_proc const n = display_normal, c = display_color;
	display_blend_proc const b = display_blend;
	sint16 const width = current_tile_width;
	draw_recorder_t()
	{
		display_normal = [](image_id i, int x, int y, int p, bool, bool) { draw_calls.push_back({ 'n', i, x, y, p, 0 }); };
		display_color = [](image_id i, int x, int y, int p, bool, bool) { draw_calls.push_back({ 'c', i, x, y, p, 0 }); };
		display_blend = [](image_id i, int x, int y, int p, uint16 bl, bool, bool) {
			draw_calls.push_back({ 'b', i, x, y, p, bl });
		};
		current_tile_width = 64;
		draw_calls.clear();
	}
	~draw_recorder_t()
	{
		display_normal = n;
		display_color = c;
		display_blend = b;
		current_tile_width = width;
	}
};

// Writes a stream at a savegame version with one call and reads it back
// with another; the file is the running test's own.
inline void write_stream(std::string const& path, loadsave_t::mode_t mode, char const* version,
                         std::function<void(loadsave_t*)> const& write)
{
	loadsave_t file;
	ASSERT_TRUE(file.wr_open(path.c_str(), mode, "pak/", version));
	write(&file);
	ASSERT_EQ(file.close(), nullptr);
}

inline void read_stream(std::string const& path, std::function<void(loadsave_t*)> const& read)
{
	loadsave_t file;
	ASSERT_TRUE(file.rd_open(path.c_str()));
	read(&file);
	file.close();
}

#endif
