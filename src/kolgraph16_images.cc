/*
 * Keeps the table of registered images and derives from their base run data the copies that
 * drawing uses. register_image checks the data and flags the image; at first use rezoom_img may
 * build scaled pixel words in zoom_data, and recode_img or recode_color_img turn words into screen
 * pixels. A change of zoom or colours just sets flags across the table, so the work falls on
 * images that are drawn. A due rezoom has to come before recoding, since it frees the old copies
 * and sets the size and length recoding relies on.
 */
#include "kolgraph16_images.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "besch/pic_header.h"
#include "kolgraph16_colours.h"
#include "kolmem.h"
#include "utils/kolassert.h"
#include "utils/log.h"

imd* images = nullptr;
image_id anz_images = 0;
image_id alloc_images = 0;

sint16 base_tile_raster_width = 16;
sint16 tile_raster_width = 16;
sint16 current_tile_width = 16;

// Index 0 is the largest scale and index 3 is 1:1, so zooming up means a smaller index. At index 5
// a base width of 64 gives 64 * 5 / 8 = 40.
int const zoom_num[ZOOM_LEVELS] = { 2, 3, 4, 1, 3, 5, 1, 3, 1, 1 };
int const zoom_den[ZOOM_LEVELS] = { 1, 2, 3, 1, 4, 8, 2, 8, 4, 8 };

namespace {

int zoom_factor = ZOOM_NEUTRAL;

constexpr uint16 TRANSPARENT_WORD = 0x73FE;  // a transparent pixel in the rescaler's arrays
constexpr uint16 LAST_SPECIAL_WORD = LIGHT_COLOUR_WORD + LIGHT_COLOURS - 1;

// One unpacked pixel of the rescaler: kind 1 special, 0 colour, 255 transparent.
struct cell_t
{
	uint8 kind, b, g, r;
	bool transparent() const { return kind == 255; }
};

// Work buffers of the rescaler, kept between calls and only ever enlarged.
template<class T>
struct work_buffer_t
{
	T* data = nullptr;
	size_t size = 0;

	T* reserve(size_t n)
	{
		if (n > size) {
			// Growing may move the block, so a pointer from an earlier reserve of the same buffer
			// must not be used after a larger request.
			data = (T*)xmalloc_resize(data, n * sizeof(T));
			size = n;
		}
		return data;
	}
};

work_buffer_t<cell_t> grid_buffer;
work_buffer_t<uint16> pixel_buffer;
work_buffer_t<uint16> run_buffer;

/**
 * Checks that h rows of run data fit into len words, with only the allowed
 * special words. Gives the widest row and whether player colours occur.
 */
bool check_run_data(uint16 const* sp, uint32 len, int rows, int& widest, bool& player_colours)
{
	uint32 pos = 0;
	widest = 0;
	player_colours = false;
	for (int row = 0; row < rows; row++) {
		int width = 0;
		while (true) {
			// A segment needs a skip and a count. pos stays within len throughout, so a truncated
			// row ends in false and not in a read past the data.
			if (pos + 2 > len) {
				return false;
			}
			width += sp[pos++];
			uint32 const n = sp[pos++];
			if ((uint64)pos + n + 1 > len) {  // the pixels and the word after them
				return false;
			}
			for (uint32 i = 0; i < n; i++) {
				uint16 const p = sp[pos + i];
				if (p & 0x8000) {
					// Special words end at 0x801E, the last index of a colour map with 0x8000 + 31
					// entries; a larger word would read past the map when recoded.
					if (p > LAST_SPECIAL_WORD) {
						return false;
					}
					player_colours |= p < LIGHT_COLOUR_WORD;
				}
			}
			pos += n;
			width += (int)n;
			if (width > 0x7FFF) {  // wider than a record's width can say: clipping would fail
				return false;
			}
			if (sp[pos] == 0) {
				pos++;
				break;
			}
		}
		widest = std::max(widest, width);
	}
	return true;
}

// Words of h rows of (checked) run data.
uint32 run_length(uint16 const* sp, int rows)
{
	uint16 const* const start = sp;
	for (int row = 0; row < rows; row++) {
		sp++;  // the first skip
		while (true) {
			sp += *sp + 1;        // count and pixels
			if (*sp++ == 0) {     // the end of the row, or the next skip
				break;
			}
		}
	}
	return (uint32)(sp - start);
}

// Copies h rows, translating every pixel word through the map.
void recode_rows(uint16 const* src, uint16* dst, int rows, uint16 const* map)
{
	// Skips and counts pass unchanged, so the copy takes exactly as many words as the source rows.
	for (int row = 0; row < rows; row++) {
		*dst++ = *src++;  // the first skip
		while (true) {
			uint16 n = *dst++ = *src++;
			while (n--) {
				*dst++ = map[*src++];
			}
			if ((*dst++ = *src++) == 0) {  // the end of the row, or the next skip
				break;
			}
		}
	}
}

inline cell_t unpack(uint16 p)
{
	// A special word keeps its low bits in the channel fields, so compress_pixel can restore it:
	// 0x8012 becomes kind 1 with b = 18 and returns as 0x8012.
	return cell_t{ (uint8)(p & 0x8000 ? 1 : 0), (uint8)(p & 31), (uint8)((p >> 5) & 31), (uint8)((p >> 10) & 31) };
}

inline uint16 compress_pixel(cell_t c)
{
	return (uint16)((c.kind == 1 ? 0x8000 : 0) | c.b | (c.g << 5) | (c.r << 10));
}

inline uint16 compress_pixel_transparent(cell_t c)
{
	return c.transparent() ? TRANSPARENT_WORD : compress_pixel(c);
}

// Averages the opaque cells; the first special cell met wins outright.
struct averager_t
{
	int r = 0, g = 0, b = 0, count = 0;
	bool special = false;
	uint16 special_word = 0;

	// False once the result is decided.
	bool add(cell_t c)
	{
		if (c.transparent()) {
			return true;
		}
		// A special word is an index into player shades or lights, not a colour, so it cannot be
		// averaged with others.
		if (c.kind == 1) {
			special = true;
			special_word = compress_pixel(c);
			return false;
		}
		r += c.r;
		g += c.g;
		b += c.b;
		count++;
		return true;
	}

	uint16 result() const
	{
		if (special) {
			return special_word;
		}
		if (count == 0) {
			return TRANSPARENT_WORD;
		}
		// The channels are divided separately and rounded down: blue values 31 and 10 give 20.
		return (uint16)(b / count + (g / count) * 32 + (r / count) * 1024);
	}
};

uint16 zoomin_pixel(cell_t self, cell_t h, cell_t v, cell_t d)
{
	// self is the cell the target pixel lies in; h, v and d are its neighbours to the side, above
	// or below, and across the corner. An opaque corner with three transparent neighbours is cut
	// off, and a transparent one with three opaque neighbours is filled, which smooths slanted
	// edges.
	if (!self.transparent()) {
		if (h.transparent() && v.transparent() && d.transparent()) {
			return TRANSPARENT_WORD;
		}
		return compress_pixel(self);
	}
	if (h.transparent() || v.transparent() || d.transparent()) {
		return TRANSPARENT_WORD;
	}
	averager_t avg;
	avg.add(h) && avg.add(v) && avg.add(d);
	return avg.result();
}

// Doubles a grid of w0 x h0 cells into target (2 w0 x 2 h0), keeping edges.
void double_grid(cell_t const* grid, int w0, int h0, uint16* target)
{
	int const tw = 2 * w0;
	int const th = 2 * h0;
	auto src = [=](int x, int y) { return grid[y * w0 + x]; };
	auto at = [=](int x, int y) -> uint16& { return target[y * tw + x]; };
	// Index -1 arises for the pixel left of the very first one and counts as transparent.
	auto transparent_at = [=](int index) { return index < 0 || target[index] == TRANSPARENT_WORD; };

	// The outer border has no four cells around it and takes its cell unchanged. The loop below
	// fills the rest, one 2 x 2 block at each point where four cells meet.
	for (int x = 0; x < w0; x++) {
		at(2 * x, 0) = at(2 * x + 1, 0) = compress_pixel_transparent(src(x, 0));
		at(2 * x, th - 1) = at(2 * x + 1, th - 1) = compress_pixel_transparent(src(x, h0 - 1));
	}
	for (int y = 0; y + 1 < h0; y++) {
		int const a = 2 * y + 1, b = 2 * y + 2;
		at(0, a) = compress_pixel_transparent(src(0, y));
		at(0, b) = compress_pixel_transparent(src(0, y + 1));
		at(tw - 1, a) = compress_pixel_transparent(src(w0 - 1, y));
		at(tw - 1, b) = compress_pixel_transparent(src(w0 - 1, y + 1));
		for (int x = 0; x + 1 < w0; x++) {
			// Each pixel of the block belongs to a different cell, and the arguments are mirrored
			// so that each call gets its own cell first.
			cell_t const p = src(x, y), q = src(x + 1, y), r = src(x, y + 1), s = src(x + 1, y + 1);
			at(2 * x + 1, a) = zoomin_pixel(p, q, r, s);
			at(2 * x + 2, a) = zoomin_pixel(q, p, s, r);
			at(2 * x + 1, b) = zoomin_pixel(r, s, p, q);
			at(2 * x + 2, b) = zoomin_pixel(s, r, q, p);
			// A lone pixel would vanish: keep it where nothing else is drawn.
			if (at(2 * x + 1, a) == TRANSPARENT_WORD && !p.transparent()
			    && at(2 * x, a) == TRANSPARENT_WORD && at(2 * x, 2 * y) == TRANSPARENT_WORD
			    && transparent_at(2 * y * tw + 2 * x - 1)) {
				// The test reads target pixels set earlier, to the left and in the row above, so
				// the loops must run row by row and from left to right.
				at(2 * x + 1, a) = compress_pixel(p);
			}
		}
	}
}

// Compresses w x h pixel words into run data; gives the words written.
uint32 compress_rows(uint16 const* pixels, int w, int h, uint16* out)
{
	uint16* dst = out;
	for (int row = 0; row < h; row++) {
		uint16 const* p = pixels + (size_t)row * w;
		int x = 0;
		bool first = true;
		while (x < w) {
			int skip = 0;
			while (x < w && p[x] == TRANSPARENT_WORD) {
				skip++;
				x++;
			}
			int n = 0;
			while (x + n < w && p[x + n] != TRANSPARENT_WORD) {
				n++;
			}
			// A gap at the end of a row is dropped, but a wholly transparent row still gets its
			// skip and a count of 0. With T for transparent, T T A B T T becomes 2, 2, A, B, 0. A
			// skip after the first is at least 1, as the run before it stopped at a transparent
			// pixel, so 0 can mark the end.
			if (first || n > 0) {
				*dst++ = (uint16)skip;
				*dst++ = (uint16)n;
				memcpy(dst, p + x, (size_t)n * sizeof(uint16));
				dst += n;
			}
			x += n;
			first = false;
		}
		if (first) {  // a row of width 0
			*dst++ = 0;
			*dst++ = 0;
		}
		*dst++ = 0;
	}
	return (uint32)(dst - out);
}

void free_copies(imd& im)
{
	// base_data is left out: it points into the pic_header_t given to register_image, which must
	// outlive the entry.
	xmalloc_free(im.zoom_data);
	xmalloc_free(im.data);
	xmalloc_free(im.player_data);
	im.zoom_data = im.data = im.player_data = nullptr;
}

void use_base_size(imd& im)
{
	im.x = im.base_x;
	im.y = im.base_y;
	im.w = im.base_w;
	im.h = im.base_h;
	// im.len may still hold the length of a scaled copy, so it is counted anew.
	im.len = run_length(im.base_data, im.base_h);
}

} // namespace

void register_image(pic_header_t* pic)
{
	if (pic->len == 0 || pic->h <= 0) {
		fprintf(stderr, "Warning: ignoring image %d because of missing data\n", anz_images);
		pic->bild_nr = IMG_LEER;
		return;
	}
	int widest;
	bool player_colours;
	if (!check_run_data(pic->data(), pic->len, pic->h, widest, player_colours)) {
		fprintf(stderr, "Warning: ignoring image %d because of damaged data\n", anz_images);
		pic->bild_nr = IMG_LEER;
		return;
	}
	if (anz_images == alloc_images) {
		image_id const capacity = (image_id)(alloc_images == 0 ? 510 : alloc_images + 512);
		// The capacities run 510, 1022, 1534 and so on. The cast to image_id can wrap the sum, and
		// a capacity below the count reveals it.
		if (capacity < anz_images) {
			program_log->fatal("register_image", "*** Out of images (more than 65534!) ***");
		}
		// The table may move here, so references to entries do not survive a registration.
		images = (imd*)xmalloc_resize(images, (size_t)capacity * sizeof(imd));
		alloc_images = capacity;
	}
	image_id const n = anz_images++;
	pic->bild_nr = n;

	imd& im = images[n];
	im.base_x = im.x = pic->x;
	im.base_y = im.y = pic->y;
	// Runs reaching past the box would escape the clipping: the box holds them all.
	im.base_w = im.w = (sint16)std::max((int)pic->w, widest);
	im.base_h = im.h = pic->h;
	im.len = pic->len;
	// With both FLAG_REZOOM and FLAG_RECODE set, the copies are built when the image is first
	// drawn, not here.
	im.recode_flags = (uint8)((pic->zoomable & 1) | FLAG_REZOOM | FLAG_RECODE | (player_colours ? FLAG_HAS_PLAYER_COLOUR : 0));
	im.player_flags = NEED_PLAYER_RECODE;
	// Entries start as raw memory, and rezoom_img frees these pointers before it sets them.
	im.data = im.zoom_data = im.player_data = nullptr;
	im.base_data = pic->data();
}

void display_free_all_images_above(image_id count)
{
	while (anz_images > count) {
		free_copies(images[--anz_images]);
	}
}

void display_free_image_table()
{
	display_free_all_images_above(0);
	xmalloc_free(images);
	images = nullptr;
	alloc_images = 0;
}

void display_get_base_image_offset(image_id n, int& x, int& y, int& w, int& h)
{
	// For an unknown number the outputs keep the caller's values.
	if (n < anz_images) {
		x = images[n].base_x;
		y = images[n].base_y;
		w = images[n].base_w;
		h = images[n].base_h;
	}
}

void display_get_image_offset(image_id n, int& x, int& y, int& w, int& h)
{
	if (n < anz_images) {
		x = images[n].x;
		y = images[n].y;
		w = images[n].w;
		h = images[n].h;
	}
}

void display_set_base_image_offset(image_id n, int dx, int dy)
{
	if (n >= anz_images) {
		fprintf(stderr, "Warning: display_set_base_image_offset(): illegal image=%d\n", n);
		return;
	}
	imd& im = images[n];
	// An image moves once, so a repeated call cannot add the offset twice. im.x and im.y follow
	// when rezoom_img next derives them from the base.
	if (im.recode_flags & FLAG_POSITION_CHANGED) {
		fprintf(stderr, "Warning: display_set_base_image_offset(): image=%d was already moved!\n", n);
		return;
	}
	kol_assert(images[n].base_h > 0);
	kol_assert(images[n].base_w > 0);
	im.recode_flags |= FLAG_POSITION_CHANGED;
	im.base_x = (sint16)(im.base_x + dx);
	im.base_y = (sint16)(im.base_y + dy);
}

sint16 display_set_base_raster_width(sint16 width)
{
	sint16 const old = base_tile_raster_width;
	base_tile_raster_width = width;
	tile_raster_width = (sint16)(width * zoom_num[zoom_factor] / zoom_den[zoom_factor]);
	current_tile_width = tile_raster_width;
	return old;
}

void set_zoom_factor(int index)
{
	index = std::max(0, std::min(ZOOM_LEVELS - 1, index));
	zoom_factor = index;
	tile_raster_width = (sint16)(base_tile_raster_width * zoom_num[index] / zoom_den[index]);
	current_tile_width = tile_raster_width;
	fprintf(stderr, "set_zoom_factor() : set %d (%i/%i)\n", index, zoom_num[index], zoom_den[index]);
	// Sizes and copies belong to the former scale until rezoom_img has run on the image.
	mark_images_for_rezoom();
}

int get_zoom_factor()
{
	return zoom_factor;
}

bool zoom_factor_up()
{
	if (zoom_factor == 0) {
		return false;
	}
	set_zoom_factor(zoom_factor - 1);
	return true;
}

bool zoom_factor_down()
{
	if (zoom_factor == ZOOM_LEVELS - 1) {
		return false;
	}
	// Narrow tiles of an object-data set keep the smallest tile width, 2: the
	// view divides by the width and steps its columns by half of it.
	int const next = zoom_factor + 1;
	// A base width of 16 may go down to 1/8, which gives 2; a width of 8 stops at 1/4.
	if (base_tile_raster_width * zoom_num[next] / zoom_den[next] < 2) {
		return false;
	}
	set_zoom_factor(zoom_factor + 1);
	return true;
}

void mark_images_for_rezoom()
{
	for (image_id n = 0; n < anz_images; n++) {
		imd& im = images[n];
		if ((im.recode_flags & FLAG_ZOOMABLE) && im.base_h > 0) {
			im.recode_flags |= FLAG_REZOOM;
		}
		im.recode_flags |= FLAG_RECODE;
		im.player_flags = NEED_PLAYER_RECODE;
	}
}

void mark_images_for_recode()
{
	// Sizes and zoom_data do not depend on the colours, so they are kept and the recode functions
	// refill the existing buffers.
	for (image_id n = 0; n < anz_images; n++) {
		images[n].recode_flags |= FLAG_RECODE;
		images[n].player_flags = NEED_PLAYER_RECODE;
	}
}

void rezoom_img(image_id n)
{
	if (n >= anz_images || images[n].base_h <= 0) {
		return;
	}
	imd& im = images[n];
	// The freed copies must be rebuilt, hence FLAG_RECODE. Freeing them matters because the recode
	// functions allocate only when the pointer is null and would otherwise write rows of a new
	// length into a buffer of the old one.
	im.recode_flags = (uint8)((im.recode_flags & ~FLAG_REZOOM) | FLAG_RECODE);
	im.player_flags = NEED_PLAYER_RECODE;
	free_copies(im);

	if (tile_raster_width == base_tile_raster_width || !(im.recode_flags & FLAG_ZOOMABLE)) {
		use_base_size(im);
		return;
	}
	int const num = zoom_num[zoom_factor];
	int const den = zoom_den[zoom_factor];
	im.x = (sint16)(im.base_x * num / den);
	im.y = (sint16)(im.base_y * num / den);
	im.w = (sint16)(im.base_w * num / den);
	im.h = (sint16)(im.base_h * num / den);
	if (im.h <= 0 || im.w <= 0) {
		if (im.w < 1) {
			printf("WARNING: image%d w=0!\n", n);
		}
		// Height 0 makes trim_rows reject the image, so nothing is drawn at this scale.
		im.h = 0;
		return;
	}

	// The divisions above lose a fraction of a target pixel; rx and ry carry it into the sampling,
	// so that the picture keeps its place on the scaled grid. For base_x = 5 at 3/4, im.x = 15 / 4
	// = 3 and rx = 3.
	int const rx = (im.base_x * num) % den;
	int const ry = (im.base_y * num) % den;
	int const left = std::max(rx, 0), right = std::max(-rx, 0);
	int const top = std::max(ry, 0), bottom = std::max(-ry, 0);
	// Rounding up to a multiple of den makes the target size exact: width 10 at 3/4 becomes 12 and
	// gives tw = 9, which later replaces the 7 stored in im.w.
	int const w0 = (im.base_w + den - 1) / den * den;
	int const h0 = (im.base_h + den - 1) / den * den;
	int const tw = num * w0 / den;
	int const th = num * h0 / den;
	if (tw > 0x7FFF || th > 0x7FFF) {
		use_base_size(im);  // too large for the record's sizes: shown unscaled
		return;
	}

	// Unpack into a transparent grid with the margins around the picture.
	int const gw = left + w0 + right;
	int const gh = top + h0 + bottom;
	cell_t* const grid = grid_buffer.reserve((size_t)gw * gh);
	// Bytes of 255 set kind to 255, so cells that no run covers stay transparent.
	memset(grid, 255, (size_t)gw * gh * sizeof(cell_t));
	uint16 const* sp = im.base_data;
	for (int row = 0; row < im.base_h; row++) {
		cell_t* const line = grid + (size_t)(top + row) * gw + left;
		int col = *sp++;
		while (true) {
			uint16 count = *sp++;
			while (count--) {
				// register_image widened the box to hold the longest row, so col stays below
				// base_w here.
				line[col++] = unpack(*sp++);
			}
			uint16 const next = *sp++;
			if (next == 0) {
				break;
			}
			col += next;
		}
	}

	uint16* const target = pixel_buffer.reserve((size_t)tw * th);
	if (den == 1) {
		// Scale 1:1 has returned above, so den = 1 means 2:1. The remainders are 0 then, there are
		// no margins, and the grid is the w0 x h0 that double_grid expects.
		kol_assert(zoom_num[zoom_factor] == 2);
		double_grid(grid, w0, h0, target);
	}
	else {
		kol_assert(den == 2 || den == 3 || den == 4 || den == 8);
		// A source pixel spans num steps and a target pixel den steps, so source pixels count in
		// proportion to their overlap. At 3/4 with rx = 0, column l = 1 covers steps 4 to 7 and
		// reads source columns 1, 1, 2, 2.
		for (int k = 0; k < th; k++) {
			for (int l = 0; l < tw; l++) {
				averager_t avg;
				bool open = true;
				for (int j = 0; j < den && open; j++) {
					int const gy = top + (k * den - ry + j) / num;
					if (gy < 0 || gy >= gh) {
						continue;
					}
					for (int i = 0; i < den && open; i++) {
						int const gx = left + (l * den - rx + i) / num;
						if (gx >= 0 && gx < gw) {
							open = avg.add(grid[(size_t)gy * gw + gx]);
						}
					}
				}
				target[(size_t)k * tw + l] = avg.result();
			}
		}
	}

	// The bound covers the worst case, pixels and gaps in turn: a row of 5 with pixels at 0, 2 and
	// 4 takes 3 * 3 + 1 = 10 words of the 13 reserved.
	uint16* const runs = run_buffer.reserve((size_t)th * (2 * tw + 3));
	im.len = compress_rows(target, tw, th, runs);
	im.w = (sint16)tw;
	im.h = (sint16)th;
	im.zoom_data = (uint16*)xmalloc(im.len * sizeof(uint16));
	memcpy(im.zoom_data, runs, im.len * sizeof(uint16));
	kol_assert(images[n].zoom_data);
}

void recode_img(image_id n)
{
	if (n >= anz_images) {
		return;
	}
	imd& im = images[n];
	uint16 const* const src = im.zoom_data ? im.zoom_data : im.base_data;
	if (!im.data) {
		im.data = (uint16*)xmalloc(std::max<uint32>(im.len, 1) * sizeof(uint16));
	}
	// Player 0's shades are loaded anew each time, because recode_color_img or a drawing on the
	// fly may have left another player's in the shared map.
	activate_player_color(0, true);
	recode_rows(src, im.data, im.h, colour_map_day_night);
	im.recode_flags &= (uint8)~FLAG_RECODE;
}

void recode_color_img(image_id n, int player)
{
	if (n >= anz_images) {
		return;
	}
	imd& im = images[n];
	// Records whose colours player_data holds; display_color_img compares this before using the
	// copy.
	im.player_flags = (uint8)player;
	uint16 const* const src = im.zoom_data ? im.zoom_data : im.base_data;
	if (!im.player_data) {
		im.player_data = (uint16*)xmalloc(std::max<uint32>(im.len, 1) * sizeof(uint16));
	}
	activate_player_color(player, true);
	recode_rows(src, im.player_data, im.h, colour_map_day_night);
}
