#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "besch/pic_header.h"
#include "kolgraph16.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"

// The renderer's hot loops on the headless back end at 1024 x 768, as the
// program's own timing runs measure them.
namespace {

constexpr int SCREEN_W = 1024;
constexpr int SCREEN_H = 768;
constexpr int TILE = 64;

void open_screen()
{
	static bool open = false;
	if (!open) {
		dr_select_backend(dr_backend_kind::headless);
		dr_init(true, true);
		kolgraph_init(SCREEN_W, SCREEN_H, false);
		open = true;
	}
}

// A 64 x 64 picture in run data: a ground-tile diamond with transparent
// corners, or a full square; player colours sprinkled in on request.
std::vector<uint8> make_picture(bool diamond, bool player_colours)
{
	std::vector<uint16> runs;
	for (int y = 0; y < TILE; y++) {
		int const half = diamond ? (y < TILE / 2 ? y + 1 : TILE - y) : TILE / 2;
		int const skip = TILE / 2 - half;
		runs.push_back((uint16)skip);
		runs.push_back((uint16)(2 * half));
		for (int x = 0; x < 2 * half; x++) {
			uint16 p = (uint16)((x * 31 / TILE) | ((y * 31 / TILE) << 5) | (12 << 10));
			if (player_colours && (x + y) % 4 == 0) {
				p = (uint16)(0x8000 + (x + y) % 16);
			}
			runs.push_back(p);
		}
		runs.push_back(0);
	}
	std::vector<uint8> bytes(sizeof(pic_header_t) + runs.size() * 2);
	pic_header_t* const pic = reinterpret_cast<pic_header_t*>(bytes.data());
	pic->len = (uint32)runs.size();
	pic->x = pic->y = 0;
	pic->w = pic->h = TILE;
	pic->bild_nr = 0xFFFF;
	pic->zoomable = 1;
	memcpy(pic->data(), runs.data(), runs.size() * 2);
	return bytes;
}

image_id register_picture(std::vector<uint8>& bytes)
{
	pic_header_t* const pic = reinterpret_cast<pic_header_t*>(bytes.data());
	register_image(pic);
	return pic->bild_nr;
}

// Loop 1 of the drawing profile: one picture at a fixed place.
void BM_display_img_64(benchmark::State& state)
{
	open_screen();
	static std::vector<uint8> bytes = make_picture(true, false);
	static image_id const n = register_picture(bytes);
	for (auto _ : state) {
		display_img(n, 50, 50, false, true);
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_display_img_64);

// Loop 2: recoloured for player (pass mod 15): one player's copy is cached,
// the others are translated on the fly.
void BM_display_color_img_recolour(benchmark::State& state)
{
	open_screen();
	static std::vector<uint8> bytes = make_picture(true, true);
	static image_id const n = register_picture(bytes);
	int pass = 0;
	for (auto _ : state) {
		display_color_img(n, 120, 100, pass++ % 15, false, true);
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_display_color_img_recolour);

// One player throughout: 3 from its cached copy, 5 translated every time
// (the copy holds player 3).
void BM_display_color_img_64(benchmark::State& state)
{
	open_screen();
	static std::vector<uint8> bytes = make_picture(true, true);
	static image_id const n = register_picture(bytes);
	int const player = (int)state.range(0);
	display_color_img(n, 0, 0, 3, true, false);
	for (auto _ : state) {
		display_color_img(n, 120, 100, player, true, true);
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_display_color_img_64)->Arg(3)->Arg(5);

// Loop 4: a flush of an unchanged screen.
void BM_flush_clean(benchmark::State& state)
{
	open_screen();
	for (auto _ : state) {
		dr_prepare_flush();
		dr_flush();
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_flush_clean);

// Loop 6: a 300 x 50 box, not marked.
void BM_fillbox_300x50(benchmark::State& state)
{
	open_screen();
	for (auto _ : state) {
		display_fillbox_wh(100, 120, 300, 50, 0, false);
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_fillbox_300x50);

void BM_fill_and_flush_full_screen(benchmark::State& state)
{
	open_screen();
	uint8 colour = 0;
	for (auto _ : state) {
		display_fillbox_wh(0, 0, SCREEN_W, SCREEN_H, colour++, true);
		dr_flush();
	}
	state.SetBytesProcessed(state.iterations() * SCREEN_W * SCREEN_H * 2);
}
BENCHMARK(BM_fill_and_flush_full_screen);

// The whole screen covered by 192 square pictures, against a plain memcpy
// of the same bytes.
void BM_full_screen_redraw(benchmark::State& state)
{
	open_screen();
	static std::vector<uint8> bytes = make_picture(false, false);
	static image_id const n = register_picture(bytes);
	for (auto _ : state) {
		for (int y = 0; y < SCREEN_H; y += TILE) {
			for (int x = 0; x < SCREEN_W; x += TILE) {
				display_img(n, x, y, false, true);
			}
		}
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(state.iterations() * SCREEN_W * SCREEN_H * 2);
}
BENCHMARK(BM_full_screen_redraw);

void BM_full_screen_memcpy(benchmark::State& state)
{
	std::vector<uint16> src(SCREEN_W * SCREEN_H, 0x1234), dst(SCREEN_W * SCREEN_H);
	for (auto _ : state) {
		memcpy(dst.data(), src.data(), dst.size() * 2);
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(state.iterations() * SCREEN_W * SCREEN_H * 2);
}
BENCHMARK(BM_full_screen_memcpy);

void BM_blend_50_full_screen(benchmark::State& state)
{
	open_screen();
	for (auto _ : state) {
		display_blend_wh(0, 0, SCREEN_W, SCREEN_H, 215, 50);
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(state.iterations() * SCREEN_W * SCREEN_H * 2);
}
BENCHMARK(BM_blend_50_full_screen);

} // namespace
