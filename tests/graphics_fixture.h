#ifndef TESTS_GRAPHICS_FIXTURE_H
#define TESTS_GRAPHICS_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "besch/pic_header.h"
#include "kolgraph16.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"

// A pixel of a test picture that is not drawn.
constexpr uint16 CLEAR = 0xFFFF;

// A picture in the image reader's form, built from rows of pixel words.
class test_image_t
{
public:
	test_image_t(std::vector<std::vector<uint16>> const& rows, sint16 x = 0, sint16 y = 0, bool zoomable = true)
	{
		std::vector<uint16> runs;
		sint16 w = 0;
		for (auto const& row : rows) {
			w = std::max<sint16>(w, (sint16)row.size());
			encode_row(row, runs);
		}
		make(runs, x, y, w, (sint16)rows.size(), zoomable);
	}

	// Raw run data, for damaged pictures.
	static test_image_t from_runs(std::vector<uint16> const& runs, sint16 w, sint16 h)
	{
		test_image_t t;
		t.make(runs, 0, 0, w, h, true);
		return t;
	}

	pic_header_t* pic() { return reinterpret_cast<pic_header_t*>(bytes.data()); }
	image_id reg()
	{
		register_image(pic());
		return pic()->bild_nr;
	}

	static void encode_row(std::vector<uint16> const& row, std::vector<uint16>& out)
	{
		size_t x = 0;
		bool first = true;
		while (x < row.size() || first) {
			uint16 skip = 0;
			while (x < row.size() && row[x] == CLEAR) {
				skip++;
				x++;
			}
			uint16 n = 0;
			while (x + n < row.size() && row[x + n] != CLEAR) {
				n++;
			}
			if (first || n > 0) {
				out.push_back(skip);
				out.push_back(n);
				out.insert(out.end(), row.begin() + (long)x, row.begin() + (long)(x + n));
			}
			x += n;
			first = false;
		}
		out.push_back(0);
	}

private:
	test_image_t() = default;

	void make(std::vector<uint16> const& runs, sint16 x, sint16 y, sint16 w, sint16 h, bool zoomable)
	{
		bytes.assign(sizeof(pic_header_t) + runs.size() * 2, 0);
		pic_header_t* p = pic();
		p->len = (uint32)runs.size();
		p->x = x;
		p->y = y;
		p->w = w;
		p->h = h;
		p->bild_nr = 0xFFFF;
		p->zoomable = zoomable ? 1 : 0;
		if (!runs.empty()) {
			memcpy(p->data(), runs.data(), runs.size() * 2);
		}
	}

	std::vector<uint8> bytes;  // operator new aligns it for the header
};

// The renderer opened on the headless back end at a small size.
class graphics_test : public testing::Test
{
protected:
	static constexpr int W = 64;
	static constexpr int H = 48;

	void SetUp() override
	{
		dr_select_backend(dr_backend_kind::headless);
		ASSERT_TRUE(dr_init(true, true));
		kolgraph_init(W, H, false);
		ASSERT_EQ(display_get_width(), W);
		set_zoom_factor(ZOOM_NEUTRAL);
		display_set_base_raster_width(64);
		clear_clip_lines();
		clear(0);
	}

	void TearDown() override
	{
		display_set_base_raster_width(16);
		set_zoom_factor(ZOOM_NEUTRAL);
		kolgraph_close();
	}

	headless_backend_t& backend() { return *dr_headless(); }
	uint16 pixel(int x, int y) { return backend().get_pixels()[y * backend().get_width() + x]; }
	void set_pixel(int x, int y, uint16 p) { const_cast<uint16*>(backend().get_pixels())[y * backend().get_width() + x] = p; }
	void clear(uint16 p)
	{
		uint16* px = const_cast<uint16*>(backend().get_pixels());
		std::fill(px, px + backend().get_width() * backend().get_height(), p);
	}

	// The w x h pixels at (x, y), row by row.
	std::vector<uint16> area(int x, int y, int w, int h)
	{
		std::vector<uint16> out;
		for (int j = 0; j < h; j++) {
			for (int i = 0; i < w; i++) {
				out.push_back(pixel(x + i, y + j));
			}
		}
		return out;
	}

	// The screen pixel of a 15-bit colour by day in 5-6-5.
	static uint16 screen(uint16 c555)
	{
		uint16 const r = (c555 >> 10) & 31, g = (c555 >> 5) & 31, b = c555 & 31;
		return (uint16)((r << 11) | (((g * 8) >> 2) << 5) | b);
	}
};

#endif
