#include "grund_besch.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "../boden/wasser.h"
#include "../dataobj/umgebung.h"
#include "../kolgraph16_images.h"
#include "../kolworld.h"
#include "../tpl/vector_tpl.h"
#include "../utils/kolassert.h"
#include "../utils/log.h"
#include "reader/obj_reader.h"
#include "spezial_obj_tpl.h"

grund_besch_t const* grund_besch_t::boden_texture = nullptr;
grund_besch_t const* grund_besch_t::light_map = nullptr;
grund_besch_t const* grund_besch_t::transition_water_texture = nullptr;
grund_besch_t const* grund_besch_t::transition_slope_texture = nullptr;
grund_besch_t const* grund_besch_t::fundament = nullptr;
grund_besch_t const* grund_besch_t::slopes = nullptr;
grund_besch_t const* grund_besch_t::fences = nullptr;
grund_besch_t const* grund_besch_t::marker = nullptr;
grund_besch_t const* grund_besch_t::borders = nullptr;
grund_besch_t const* grund_besch_t::sea = nullptr;
grund_besch_t const* grund_besch_t::ausserhalb = nullptr;

uint16 grund_besch_t::image_offset = IMG_LEER;
uint8 grund_besch_t::stage_count = 0;
uint8 grund_besch_t::stage_of_height[grund_besch_t::heights];
karte_t const* grund_besch_t::welt = nullptr;

namespace {

typedef grund_besch_t G;

// In the order of the completion check.
spezial_obj_tpl<grund_besch_t> const grounds[] = {
	{ &G::boden_texture, "ClimateTexture" },
	{ &G::light_map, "LightTexture" },
	{ &G::transition_water_texture, "ShoreTrans" },
	{ &G::transition_slope_texture, "SlopeTrans" },
	{ &G::fundament, "Basement" },
	{ &G::slopes, "Slopes" },
	{ &G::fences, "Fence" },
	{ &G::marker, "Marker" },
	{ &G::borders, "Borders" },
	{ &G::sea, "Water" },
	{ &G::ausserhalb, "Outside" },
	{ nullptr, nullptr }
};

char const* const climate_names[G::climate_count] = {
	"Water", "desert", "tropic", "mediterran", "temperate", "tundra", "rocky", "arctic"
};

constexpr int slope_count = 15;  // slope codes 0 to 14
constexpr int mask_count = 4;    // transition masks per set

// The pictures of the last calculation, in the order made.
vector_tpl<bild_besch_t*> ground_bild_list;

// The climate bands the pictures were made for, upward from height 1 and
// ending in the snow band; no bands while there are no pictures, or once a
// texture changed. The same bands from the same textures make the same
// pictures, so a world of them (every load of a game) keeps them.
uint8 made_for_band[grund_besch_t::heights + 1];
int made_for_bands = 0;

// The transition mask list and its turn for slopes 1 to 14 (index s - 1).
uint8 const mask_list[slope_count - 1] = { 2, 2, 0, 2, 3, 0, 1, 2, 0, 3, 1, 0, 1, 1 };
uint16 const mask_angle[slope_count - 1] = { 180, 270, 180, 0, 90, 270, 270, 90, 90, 0, 180, 0, 90, 0 };

inline int red(uint16 p) { return (p >> 10) & 31; }
inline int green(uint16 p) { return (p >> 5) & 31; }
inline int blue(uint16 p) { return p & 31; }
inline uint16 pixel(int r, int g, int b) { return (uint16)(r << 10 | g << 5 | b); }

// Each channel of the light (16 = unchanged) times the colour.
inline uint16 lighten(uint16 light, uint16 colour)
{
	return pixel(std::min(31, (red(light) * red(colour)) >> 4), std::min(31, (green(light) * green(colour)) >> 4),
	             std::min(31, (blue(light) * blue(colour)) >> 4));
}

// Division by a sum of three mask channels (1 to 93) as a multiplication:
// exact for every weighted channel sum up to 3 * 31 * 31.
constexpr int max_weight_sum = 3 * 31;
constexpr int max_weighted = 3 * 31 * 31;
constexpr int reciprocal_shift = 20;

struct reciprocals_t
{
	uint32 of[max_weight_sum + 1];

	constexpr reciprocals_t() : of()
	{
		for (int d = 1; d <= max_weight_sum; d++) {
			of[d] = (uint32)(((1u << reciprocal_shift) + d - 1) / d);
		}
	}

	constexpr int divide(int n, int d) const { return (int)(((uint32)n * of[d]) >> reciprocal_shift); }

	// The multiplier is at least 2^shift / d, so a multiple of d always
	// reaches its quotient; the worst case is just below each multiple.
	constexpr bool exact() const
	{
		for (int d = 1; d <= max_weight_sum; d++) {
			for (int k = 1; (k - 1) * d <= max_weighted; k++) {
				if (divide(k * d - 1, d) != k - 1 || divide(k * d, d) != k) {
					return false;
				}
			}
		}
		return true;
	}
};

constexpr reciprocals_t reciprocals;
static_assert(reciprocals.exact(), "the weighted mix divides exactly");

// Three colours weighted by the channels of a mask pixel.
inline uint16 mix(uint16 mask, uint16 c1, uint16 c2, uint16 c3)
{
	int const wa = red(mask), wb = green(mask), wc = blue(mask);
	int const sum = wa + wb + wc;
	if (mask == 0 || sum == 0) {
		return 0;
	}
	return pixel(reciprocals.divide(wa * red(c1) + wb * red(c2) + wc * red(c3), sum),
	             reciprocals.divide(wa * green(c1) + wb * green(c2) + wc * green(c3), sum),
	             reciprocals.divide(wa * blue(c1) + wb * blue(c2) + wc * blue(c3), sum));
}

/**
 * A picture unpacked into a plain array of its box, transparent pixels 0,
 * so that sampling at any row and column is one bounds check.
 */
class pixel_grid_t
{
public:
	explicit pixel_grid_t(bild_besch_t const* bild)
	{
		if (!bild) {
			return;
		}
		pic_header_t const* const pic = bild->get_pic();
		w = std::max<int>(pic->w, 0);
		h = std::max<int>(pic->h, 0);
		y_off = pic->y;
		px = new uint16[(size_t)w * (size_t)h]();
		uint16 const* p = pic->data();
		uint16 const* const end = p + pic->len;
		for (int r = 0; r < h && p < end; r++) {
			int x = 0;
			while (p + 2 <= end) {
				x += *p++;
				int const n = *p++;
				for (int i = 0; i < n && p < end; i++, p++) {
					if (x + i < w) {
						px[(size_t)r * (size_t)w + (size_t)(x + i)] = *p;
					}
				}
				x += n;
				if (p >= end) {
					break;
				}
				if (*p == 0) {  // else it is the next clear run
					p++;
					break;
				}
			}
		}
	}
	~pixel_grid_t() { delete[] px; }

	pixel_grid_t(pixel_grid_t const&) = delete;
	pixel_grid_t& operator=(pixel_grid_t const&) = delete;

	uint16 at(int row, int column) const
	{
		return row >= 0 && row < h && column >= 0 && column < w ? px[(size_t)row * (size_t)w + (size_t)column] : 0;
	}
	int get_w() const { return w; }
	int get_y_off() const { return y_off; }

private:
	int w = 0, h = 0, y_off = 0;
	uint16* px = nullptr;
};

// Calls f(column, image row, pixel) for every opaque pixel and stores its
// result; the words walked must be exactly the picture's data.
template<class F> void recolour(bild_besch_t* bild, F f)
{
	pic_header_t* const pic = bild->get_pic();
	uint16* p = pic->data();
	for (int r = 0; r < pic->h; r++) {
		int const y = r + pic->y;
		int x = 0;
		while (true) {
			x += *p++;
			int const n = *p++;
			for (int i = 0; i < n; i++, p++) {
				*p = f(x + i, y, *p);
			}
			x += n;
			if (*p == 0) {  // else it is the next clear run
				p++;
				break;
			}
		}
	}
	kol_assert((uint32)(p - pic->data()) == pic->len);
}

bild_besch_t* lit_texture(bild_besch_t const* light, pixel_grid_t const& texture)
{
	bild_besch_t* const bild = light->make_rotated_copy(0);  // an unturned, unregistered copy
	int const dy = -texture.get_y_off();
	recolour(bild, [&](int x, int y, uint16 l) { return lighten(l, texture.at(y + dy, x)); });
	return bild;
}

// What a column of a transition needs, the same for every row.
struct column_t
{
	int ridge;       // the row of the ridge between the back and the front half
	int xs;          // the distance from the nearer side corner
	int back_edge;   // the outline of the back half
	int front_edge;  // the outline of the front half
};

bild_besch_t* transition(bild_besch_t const* light, int s, pixel_grid_t const& mask, pixel_grid_t const& k1,
                         pixel_grid_t const& k2, pixel_grid_t const& k3)
{
	bild_besch_t* const bild = light->make_rotated_copy(0);  // an unturned, unregistered copy
	int const w = k1.get_w();
	int const half = w / 2;  // at least 1: tile widths below 2 are refused
	int const m = mask.get_w();
	int const height = (umgebung_t::tile_height * w) >> 6;
	int const yL = 3 * w / 4 - (s & 1) * height;
	int const yB = w - ((s >> 1) & 1) * height;
	int const yR = 3 * w / 4 - ((s >> 2) & 1) * height;
	int const yT = w / 2 - (s >> 3) * height;
	int const yM = (yB + yT) / 2;

	// Per column of the light picture, and the mask's row or column of
	// every tile column: divisions once per picture, not per pixel.
	int const columns = std::max<int>(light->get_pic()->w, 0);
	column_t* const column = new column_t[(size_t)columns + 1];
	for (int x = 0; x < columns; x++) {
		column_t& c = column[x];
		c.ridge = x < half ? yL + (yM - yL) * x / half : yM + (yR - yM) * (x - half) / half;
		c.xs = x < half ? x : w - x;
		c.back_edge = x <= half ? yL + (yT - yL) * c.xs / half : yT + (yR - yT) * (half - c.xs) / half;
		c.front_edge = x <= half ? yL + (yB - yL) * c.xs / half : yB + (yR - yB) * (half - c.xs) / half;
	}
	int* const to_mask = new int[(size_t)w];
	for (int i = 0; i < w; i++) {
		to_mask[i] = i * m / w;
	}
	int const dy1 = k1.get_y_off(), dy2 = k2.get_y_off(), dy3 = k3.get_y_off();

	recolour(bild, [&](int x, int y, uint16 l) {
		column_t const& c = column[x];
		int const r = c.ridge;
		int d = 0;
		if (y < r) {
			int const e = c.back_edge;
			d = e < y ? (y - r) * c.xs / (r - e) : -c.xs;
		}
		else if (y > r) {
			int const e = c.front_edge;
			d = y < e ? (y - r) * c.xs / (e - r) : c.xs;
		}
		int const u = std::clamp(x - d, 0, w - 1);
		int const v = std::clamp(x + d, 0, w - 1);
		uint16 const a = mask.at(to_mask[v], to_mask[u]);
		uint16 const mixed = mix(a, k1.at(y - dy1, x), k2.at(y - dy2, x), k3.at(y - dy3, x));
		return lighten(l, mixed);
	});
	delete[] column;
	delete[] to_mask;
	return bild;
}

void add_image(bild_besch_t* bild)
{
	bild->register_image();
	ground_bild_list.append(bild);
}

bool refuse(char const* name, char const* why)
{
	program_log->error("grund_besch_t::register_besch()", "refusing the ground texture \"%s\": %s", name, why);
	return false;
}

// Whether the texture can be computed from; an error names it when not.
bool check_texture(grund_besch_t const* besch)
{
	char const* const name = besch->get_name();
	if (strcmp(name, "Outside") == 0) {
		bild_besch_t const* const bild = besch->get_bild_ptr(0, 0);
		if (!bild || bild->get_pic()->w < 2) {
			return refuse(name, "its picture (0, 0) is missing or narrower than 2 pixels, the smallest tile width");
		}
	}
	else if (strcmp(name, "ClimateTexture") == 0) {
		bild_besch_t const* const first = besch->get_bild_ptr(0, 0);
		for (int c = 0; c < G::climate_count; c++) {
			bild_besch_t const* const bild = besch->get_bild_ptr(c, 0);
			if (!bild || bild->get_pic()->w < 2 || bild->get_pic()->w != first->get_pic()->w) {
				return refuse(name, "a climate texture is missing, narrower than 2 pixels or not as wide as the first");
			}
			// A texture is opaque all over and is unpacked whole: its box can
			// hold no more pixels than its data has words.
			pic_header_t const* const pic = bild->get_pic();
			if ((uint64)pic->w * (uint64)pic->h > pic->len) {
				return refuse(name, "a climate texture is not opaque all over");
			}
		}
	}
	else if (strcmp(name, "LightTexture") == 0) {
		for (int s = 0; s < slope_count; s++) {
			if (besch->get_bild(s, 0) == IMG_LEER) {
				return refuse(name, "the light picture of a slope is missing or damaged");
			}
		}
	}
	else if (strcmp(name, "ShoreTrans") == 0 || strcmp(name, "SlopeTrans") == 0) {
		for (int n = 0; n < mask_count; n++) {
			bild_besch_t const* const bild = besch->get_bild_ptr(n, 0);
			if (!bild || !bild->is_opaque_square()) {
				return refuse(name, "a mask is missing or no opaque square at offset 0");
			}
		}
	}
	return true;
}

void count_water_stages(grund_besch_t const* besch)
{
	uint16 stages = 0;
	while (stages < 0xFFFF && besch->get_bild(0, stages) != IMG_LEER) {
		program_log->message("water", "bild(0,%i)=%u", stages, besch->get_bild(0, stages));
		stages++;
	}
	wasser_t::stage_count = stages;
	// Without a second picture there is nothing to animate, and no stage
	// count to take a modulo by.
	if (stages <= 1) {
		umgebung_t::water_animation_ms = 0;
	}
	bildliste2d_besch_t const* const lists = besch->get_child<bildliste2d_besch_t>(2);
	int const deepest = (lists ? lists->get_anzahl() : 0) - 2;
	wasser_t::max_depth_row = (uint16)std::max(deepest, 0);
}

// The climate of each height: the one whose border is the lowest at or
// above it, the lower climate on equal borders, arctic above all.
void climates_by_height(sint16 const* settings_borders, uint8* climate_of_height)
{
	sint16 border[G::climate_count];
	memcpy(border, settings_borders, sizeof(border));
	for (int c = 0; c < G::climate_count - 1; c++) {
		if (border[c] > border[G::climate_count - 1]) {
			border[c] = 0;
		}
	}
	for (int h = 0; h < G::heights; h++) {
		int best = G::climate_count - 1;
		int best_border = 0x7FFFFFFF;
		for (int c = 0; c < G::climate_count; c++) {
			if (border[c] >= h && border[c] < best_border) {
				best = c;
				best_border = border[c];
			}
		}
		climate_of_height[h] = (uint8)best;
	}
}

} // namespace

bild_besch_t const* grund_besch_t::get_bild_ptr(int list, int image) const
{
	bildliste2d_besch_t const* const lists = get_child<bildliste2d_besch_t>(2);
	if (!lists || list < 0 || image < 0 || list > 0xFFFF || image > 0xFFFF) {
		return nullptr;
	}
	return lists->get_bild((uint16)list, (uint16)image);
}

uint16 grund_besch_t::get_bild(int list, int image) const
{
	bild_besch_t const* const bild = get_bild_ptr(list, image);
	return bild ? bild->get_nummer() : IMG_LEER;
}

char const* grund_besch_t::get_climate_name(int climate)
{
	return climate >= 0 && climate < climate_count ? climate_names[climate] : nullptr;
}

bool grund_besch_t::register_besch(grund_besch_t const* besch)
{
	char const* const name = besch->get_name();
	spezial_obj_tpl<grund_besch_t> const* slot = grounds;
	while (slot->name && strcmp(slot->name, name) != 0) {
		slot++;
	}
	if (!slot->name || !check_texture(besch)) {
		return false;
	}
	if (strcmp(name, "Outside") == 0) {
		sint16 const width = besch->get_bild_ptr(0, 0)->get_pic()->w;
		program_log->message("grund_besch_t::register_besch()", "setting raster width to %i", width);
		display_set_base_raster_width(width);
	}
	else if (strcmp(name, "Water") == 0) {
		count_water_stages(besch);
	}
	grund_besch_t const* const old = *slot->besch;
	::register_besch(grounds, besch);
	made_for_bands = 0;
	if (old && old != besch) {
		obj_reader_t::delete_unkept_tree(const_cast<grund_besch_t*>(old));
	}
	return true;
}

bool grund_besch_t::alles_geladen()
{
	program_log->message("grund_besch_t::alles_geladen()", "boden");
	if (!::alles_geladen(grounds)) {
		return false;
	}
	sint16 const tile = ausserhalb->get_bild_ptr(0, 0)->get_pic()->w;
	sint16 const texture = boden_texture->get_bild_ptr(0, 0)->get_pic()->w;
	if (tile != texture) {
		program_log->error("grund_besch_t::alles_geladen()",
		                   "the climate textures are %d pixels wide, the tile width of \"Outside\" is %d", texture, tile);
		return false;
	}
	return true;
}

void grund_besch_t::free_ground_images()
{
	if (image_offset != IMG_LEER) {
		display_free_all_images_above(image_offset);
	}
	for (uint32 i = 0; i < ground_bild_list.get_count(); i++) {
		delete ground_bild_list[i];
	}
	ground_bild_list.clear();
	image_offset = IMG_LEER;
	welt = nullptr;
	made_for_bands = 0;
}

void grund_besch_t::clear_slots()
{
	for (spezial_obj_tpl<grund_besch_t> const* slot = grounds; slot->name; slot++) {
		obj_reader_t::delete_unkept_tree(const_cast<grund_besch_t*>(*slot->besch));
		*slot->besch = nullptr;
	}
	made_for_bands = 0;
}

void grund_besch_t::calc_water_level(karte_t* world, uint8* climate_of_height)
{
	char const* const who = "grund_besch_t::calc_water_level()";
	program_log->message(who, "grundwasser %i", world->get_grundwasser());
	printf("Calculating textures ...");
	fflush(stdout);

	climates_by_height(world->get_settings().get_climate_borders(), climate_of_height);

	// The bands of climates upward from height 1, ending in the snow band.
	uint8 band[heights + 1];
	int bands = 0;
	band[bands++] = climate_of_height[1];
	stage_of_height[0] = stage_of_height[1] = 0;
	for (int h = 2; h < heights; h++) {
		if (climate_of_height[h] != band[bands - 1]) {
			program_log->message(who, "height %i: list %i vs. %i", h, climate_of_height[h], band[bands - 1]);
			band[bands++] = climate_of_height[h];
		}
		stage_of_height[h] = (uint8)(bands - 1);
	}
	if (band[bands - 1] != climate_count - 1) {
		band[bands++] = climate_count - 1;
	}
	stage_count = (uint8)(bands - 1);
	for (int h = 0; h < heights; h++) {
		char const* const name = get_climate_name(climate_of_height[h]);
		program_log->message(who, "climate in height %i: %s (order no %i)", h, name ? name : "?", stage_of_height[h]);
	}

	// The completion check refused sets whose textures do not fit the tile.
	kol_assert(boden_texture->get_bild_ptr(0, 0)->get_pic()->w == ausserhalb->get_bild_ptr(0, 0)->get_pic()->w);

	// Kept only while they are the last pictures registered: making them
	// again would free every picture after them.
	bool const kept = made_for_bands == bands && memcmp(made_for_band, band, (size_t)bands) == 0 &&
	                  !ground_bild_list.empty() && ground_bild_list.back()->get_nummer() + 1 == anz_images;
	if (kept) {
		welt = world;
		program_log->message(who, "pictures kept for the same climate bands");
		program_log->message(who, "image_offset=%d", image_offset);
		program_log->message(who, "Last image nr %u", ground_bild_list.back()->get_nummer());
		printf("done\n");
		return;
	}
	free_ground_images();
	welt = world;

	pixel_grid_t const* texture[climate_count];
	for (int c = 0; c < climate_count; c++) {
		texture[c] = new pixel_grid_t(boden_texture->get_bild_ptr(c, 0));
	}
	bild_besch_t const* light[slope_count];
	for (int s = 0; s < slope_count; s++) {
		light[s] = light_map->get_bild_ptr(s, 0);
	}
	pixel_grid_t const* shore[slope_count] = {};
	pixel_grid_t const* slope_mask[slope_count] = {};
	for (int s = 1; s < slope_count; s++) {
		bild_besch_t* const rotated_shore =
			transition_water_texture->get_bild_ptr(mask_list[s - 1], 0)->make_rotated_copy(mask_angle[s - 1]);
		bild_besch_t* const rotated_slope =
			transition_slope_texture->get_bild_ptr(mask_list[s - 1], 0)->make_rotated_copy(mask_angle[s - 1]);
		shore[s] = new pixel_grid_t(rotated_shore);
		slope_mask[s] = new pixel_grid_t(rotated_slope);
		delete rotated_shore;
		delete rotated_slope;
	}

	int const n = stage_count;
	int const snow = climate_count - 1;
	pixel_grid_t const& k0 = *texture[0];
	add_image(lit_texture(light[0], k0));
	image_offset = ground_bild_list[0]->get_nummer();
	program_log->message(who, "image_offset=%d", image_offset);
	for (int s = 1; s < slope_count; s++) {
		add_image(transition(light[s], s, *shore[s], k0, *texture[1], *texture[band[0]]));
	}
	for (int s = 1; s < slope_count; s++) {
		add_image(transition(light[s], s, *shore[s], k0, *texture[1], *texture[snow]));
	}
	for (int k = 0; k < n; k++) {
		pixel_grid_t const& kb = *texture[band[k]];
		add_image(lit_texture(light[0], kb));
		for (int s = 1; s < slope_count; s++) {
			add_image(lit_texture(light[s], kb));
		}
		for (int s = 1; s < slope_count; s++) {
			add_image(transition(light[s], s, *slope_mask[s], kb, kb, *texture[band[k + 1]]));
		}
		for (int s = 1; s < slope_count; s++) {
			add_image(transition(light[s], s, *slope_mask[s], kb, kb, *texture[snow]));
		}
	}
	for (int s = 0; s < slope_count; s++) {
		add_image(lit_texture(light[s], *texture[snow]));
	}

	for (int c = 0; c < climate_count; c++) {
		delete texture[c];
	}
	for (int s = 1; s < slope_count; s++) {
		delete shore[s];
		delete slope_mask[s];
	}
	program_log->message(who, "Last image nr %u", ground_bild_list.back()->get_nummer());
	printf("done\n");
	memcpy(made_for_band, band, (size_t)bands);
	made_for_bands = bands;
}

uint16 grund_besch_t::get_ground_tile(sint8 slope, sint16 height)
{
	if (image_offset == IMG_LEER || !welt || slope < 0 || slope >= slope_count) {
		return IMG_LEER;
	}
	sint16 const d = (sint16)(height - welt->get_grundwasser());
	sint16 const snowline = welt->get_snowline();
	bool const near_snow = height + 1 == snowline;
	bool const snowy = height >= snowline;
	int const n = stage_count;
	if (d < 0 || (d == 0 && slope == 0)) {
		// Fewer than two lists: every depth shows list 0.
		int const depth = std::max(0, std::min(-d, (int)wasser_t::max_depth_row));
		return sea ? sea->get_bild(depth, 0) : IMG_LEER;
	}
	if (d == 0) {
		return (uint16)(image_offset + slope + (near_snow || snowy ? 14 : 0));
	}
	// Above the table every height counts as the last band below the snow.
	int const last = std::max(n - 1, 0);
	int const k = d < heights ? stage_of_height[d] : last;
	int const base = image_offset + 29 + 43 * k;
	if (k == n || snowy) {
		return (uint16)(image_offset + 29 + 43 * n + slope);
	}
	if (slope == 0) {
		return (uint16)base;
	}
	if (near_snow) {
		return (uint16)(base + 28 + slope);
	}
	int const above = d + 1 < heights ? stage_of_height[d + 1] : last;
	return (uint16)(base + slope + (above != k ? 14 : 0));
}

void grund_besch_t::fill_climate_table(sint16 const* borders, uint8* climate_of_height)
{
	climates_by_height(borders, climate_of_height);
}
