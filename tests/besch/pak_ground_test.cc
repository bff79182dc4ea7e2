// Ground textures: the slots and their checks, the computed ground pictures
// of a world and the choice of a ground's picture.
#include <gtest/gtest.h>

#include "besch/grund_besch.h"
#include "besch/reader/image_reader.h"
#include "boden/wasser.h"
#include "dataobj/umgebung.h"
#include "kolgraph16.h"
#include "kolgraph16_images.h"
#include "kolgraph16_prims.h"
#include "kolgraph16_text.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"
#include "kolworld.h"
#include "pak_test_support.h"
#include "pakwriter/pak_base_set.h"
#include "pakwriter/pak_pictures.h"

namespace {

// The base set of a tile width and a world whose textures are computed.
struct ground_fixture_t
{
	explicit ground_fixture_t(int tile_width = 16) : base(tile_width), width(tile_width) {}

	reader_scope_t scope;
	log_capture_t log;
	base_set_scope_t base;
	int const width;
	uint8 climates[grund_besch_t::heights] = {};

	// Computes the textures for a world of these borders, water level and
	// winter snowline; the world stays for get_ground_tile.
	void calculate(std::vector<sint16> const& borders, sint16 water = 0, sint16 winter_snowline = 10)
	{
		settings_t settings;
		for (int c = 0; c < 8; c++) {
			settings.get_climate_borders()[c] = borders[c];
		}
		settings.set_grundwasser(water);
		settings.set_winter_snowline(winter_snowline);
		welt.reset(new karte_t(settings));
		grund_besch_t::calc_water_level(welt.get(), climates);
	}

	uint16 offset() const { return grund_besch_t::get_image_offset(); }

	std::unique_ptr<karte_t> welt;
};

// Pixel (column, row) of a registered picture, from its run data; -1 when clear.
int pixel_of(uint16 image, int column, int row)
{
	uint16 const* p = images[image].base_data;
	for (int r = 0; r < row; r++) {
		p++;
		while (true) {
			p += *p + 1;
			if (*p++ == 0) {
				break;
			}
		}
	}
	int x = 0;
	while (true) {
		x += *p++;
		int const n = *p++;
		if (column < x) {
			return -1;
		}
		if (column < x + n) {
			return p[column - x];
		}
		p += n;
		x += n;
		if (*p++ == 0) {
			return -1;
		}
	}
}

uint16 lighten(uint32 light, uint16 colour)
{
	auto channel = [&](int shift) {
		int const v = (int)((light >> shift) & 31) * ((colour >> shift) & 31) >> 4;
		return v < 31 ? v : 31;
	};
	return (uint16)(channel(10) << 10 | channel(5) << 5 | channel(0));
}

std::vector<sint16> const borders_n4 = { 0, 1, 0, 0, 6, 8, 10, 12 };  // bands desert .. arctic
std::vector<sint16> const borders_n3 = { 0, 0, 0, 0, 4, 8, 10, 12 };  // temperate, tundra, rocky, arctic

} // namespace

TEST(pak_ground, climates_and_bands_of_the_border_example)
{
	ground_fixture_t f;
	f.calculate(borders_n4);
	uint8 const expected[14] = { 0, 1, 4, 4, 4, 4, 4, 5, 5, 6, 6, 7, 7, 7 };
	for (int h = 0; h < 14; h++) {
		EXPECT_EQ(f.climates[h], expected[h]) << h;
	}
	EXPECT_EQ(f.climates[31], 7);
	EXPECT_EQ(grund_besch_t::get_stage_count(), 4);
	EXPECT_EQ(anz_images - f.offset(), 29 + 43 * 4 + 15);
	EXPECT_TRUE(f.log.contains("height 2: list 4 vs. 1"));
	EXPECT_TRUE(f.log.contains("climate in height 7: tundra (order no 2)"));
	// Band 4 is the snow band.
	EXPECT_EQ(grund_besch_t::get_ground_tile(0, 20), f.offset() + 29 + 43 * 4);
}

TEST(pak_ground, a_border_above_the_arctic_one_counts_as_zero)
{
	ground_fixture_t f;
	f.calculate({ 0, 0, 0, 0, 6, 20, 0, 12 });
	EXPECT_EQ(f.climates[0], 0);
	EXPECT_EQ(f.climates[6], 4);
	EXPECT_EQ(f.climates[7], 7);  // no tundra up to 20
}

TEST(pak_ground, three_bands_make_173_consecutive_images_again_and_again)
{
	ground_fixture_t f;
	uint16 const first = anz_images;
	f.calculate(borders_n3);
	EXPECT_EQ(grund_besch_t::get_stage_count(), 3);
	EXPECT_EQ(f.offset(), first);
	EXPECT_EQ(anz_images, first + 173);
	EXPECT_TRUE(f.log.contains("image_offset=" + std::to_string(first)));
	EXPECT_TRUE(f.log.contains("Last image nr " + std::to_string(first + 172)));
	// A new calculation replaces the pictures of the last one.
	f.calculate(borders_n4);
	EXPECT_EQ(f.offset(), first);
	EXPECT_EQ(anz_images, first + 216);
}

TEST(pak_ground, the_same_bands_keep_their_pictures_unless_a_picture_came_after_them)
{
	ground_fixture_t f;
	std::string const kept = "pictures kept for the same climate bands";
	auto const times_kept = [&] {
		std::string const text = f.log.text();
		int n = 0;
		for (size_t at = text.find(kept); at != std::string::npos; at = text.find(kept, at + 1)) {
			n++;
		}
		return n;
	};
	uint16 const first = anz_images;
	f.calculate(borders_n3);
	EXPECT_EQ(times_kept(), 0);
	// Another water level and snowline give the same bands, as every game
	// loaded in a set does.
	f.calculate(borders_n3, 2, 12);
	EXPECT_EQ(times_kept(), 1);
	EXPECT_EQ(f.offset(), first);
	EXPECT_EQ(anz_images, first + 173);
	EXPECT_EQ(grund_besch_t::get_stage_count(), 3);
	EXPECT_EQ(grund_besch_t::get_ground_tile(0, 3), f.offset() + 29);

	// Making them again frees every picture after them: one registered
	// later is freed as it always was.
	bild_besch_t* const later = grund_besch_t::light_map->get_bild_ptr(0, 0)->make_rotated_copy(0);
	later->register_image();
	EXPECT_EQ(anz_images, first + 174);
	f.calculate(borders_n3);
	EXPECT_EQ(times_kept(), 1);
	EXPECT_EQ(f.offset(), first);
	EXPECT_EQ(anz_images, first + 173);
	delete later;
}

TEST(pak_ground, picture_of_a_ground_by_slope_and_height)
{
	ground_fixture_t f;
	f.calculate(borders_n3, 0, 10);  // snowline 10
	uint16 const o = f.offset();
	uint16 const b = o + 29;
	struct row_t
	{
		sint8 slope;
		sint16 height;
		uint16 image;
	};
	row_t const rows[] = {
		{ 0, 0, grund_besch_t::sea->get_bild(0, 0) },  // flat at the water level: water
		{ 3, 0, (uint16)(o + 3) },                      // sloped there: shore
		{ 0, -1, grund_besch_t::sea->get_bild(1, 0) },
		{ 0, -9, grund_besch_t::sea->get_bild(1, 0) },  // the deepest list
		{ 0, 2, b },                                    // band 0, flat
		{ 1, 3, (uint16)(b + 1) },                      // band 0, next height band 0
		{ 1, 4, (uint16)(b + 1 + 14) },                 // height 5 is the next band
		{ 2, 6, (uint16)(b + 43 + 2) },                 // band 1
		{ 3, 9, (uint16)(b + 86 + 28 + 3) },            // one below the snowline
		{ 0, 9, (uint16)(b + 86) },                     // flat: no transition
		{ 3, 10, (uint16)(b + 129 + 3) },               // at the snowline: the snow band
		{ 3, 40, (uint16)(b + 129 + 3) },
		{ 15, 2, 0xFFFF },                              // no such slope
	};
	for (row_t const& r : rows) {
		EXPECT_EQ(grund_besch_t::get_ground_tile(r.slope, r.height), r.image) << (int)r.slope << " " << r.height;
	}
	// A shore one below the snowline turns to snow.
	f.calculate(borders_n3, 0, 1);
	EXPECT_EQ(grund_besch_t::get_ground_tile(3, 0), f.offset() + 3 + 14);
}

TEST(pak_ground, exact_pixels_of_lit_textures)
{
	ground_fixture_t f(64);
	f.calculate(borders_n3);
	int const w = f.width;
	struct row_t
	{
		uint16 image;
		int slope, climate, column, row;
	};
	row_t const rows[] = {
		{ f.offset(), 0, 0, w / 2, 3 * w / 4 },
		{ (uint16)(f.offset() + 29 + 43 * 3 + 5), 5, 7, 20, 50 },  // the snow band, slope 5
		{ (uint16)(f.offset() + 29 + 43 + 2), 2, 5, 33, 40 },      // band 1 (tundra), slope 2
	};
	for (row_t const& r : rows) {
		uint32 const light = base_light_pixel(r.slope, w, r.column, r.row);
		ASSERT_NE(light, pak_clear);
		EXPECT_EQ(pixel_of(r.image, r.column, r.row), lighten(light, base_texture_pixel(r.climate, r.column, r.row)))
			<< r.image;
	}
	EXPECT_EQ(pixel_of(f.offset(), 0, 0), -1);  // the light picture's shape is kept
}

TEST(pak_ground, water_animation_and_depths)
{
	reader_scope_t scope;
	base_set_scope_t base;
	EXPECT_EQ(wasser_t::stage_count, base_water_stages);
	EXPECT_EQ(wasser_t::max_depth_row, base_water_depths - 2);
	umgebung_t::water_animation_ms = 250;

	pak_picture_t const wave(16, 16, pak_rgb(1, 2, 30));
	struct row_t
	{
		std::vector<std::vector<pak_node_t>> lists;
		uint16 stages, deepest;
		uint32 animation_ms;
	};
	row_t const rows[] = {
		{ { { image_node(wave) } }, 1, 0, 0 },    // one picture: no animation
		{ { {}, { image_node(wave) } }, 0, 0, 0 },  // none at all: no animation either
		{ { { image_node(wave), image_node(wave, 1) }, {}, {}, {} }, 2, 2, 250 },
	};
	for (row_t const& r : rows) {
		umgebung_t::water_animation_ms = 250;
		ASSERT_TRUE(read_tree(root_node({ ground_node("Water", r.lists) })));
		EXPECT_EQ(wasser_t::stage_count, r.stages);
		EXPECT_EQ(wasser_t::max_depth_row, r.deepest);
		EXPECT_EQ(umgebung_t::water_animation_ms, r.animation_ms);
	}
}

TEST(pak_ground, damaged_textures_are_refused_by_name)
{
	reader_scope_t scope;
	base_set_scope_t base;
	log_capture_t log;
	grund_besch_t const* const outside = grund_besch_t::ausserhalb;
	pak_picture_t const narrow(1, 1, pak_rgb(3, 3, 3));
	pak_picture_t const wide(5, 4, pak_rgb(3, 3, 3));
	// A texture is unpacked whole: one of few words must not stand for a
	// huge box of transparent pixels.
	pak_picture_t hollow(16, 4000);
	hollow.at(3, 0) = pak_rgb(3, 3, 3);
	std::vector<std::vector<pak_node_t>> hollow_climates;
	for (int c = 0; c < 8; c++) {
		hollow_climates.push_back({ image_node(hollow) });
	}
	struct row_t
	{
		char const* name;
		std::vector<std::vector<pak_node_t>> lists;
	};
	row_t const rows[] = {
		{ "Outside", { { image_node(narrow) } } },
		{ "Outside", { {} } },
		{ "ClimateTexture", { { image_node(wide) } } },                      // seven textures missing
		{ "ClimateTexture", hollow_climates },
		{ "ShoreTrans", { { image_node(wide) }, { image_node(wide) }, { image_node(wide) }, { image_node(wide) } } },
		{ "LightTexture", { { image_node(wide) } } },
	};
	for (row_t const& r : rows) {
		log_capture_t row_log;  // its own, so a name that comes twice is checked twice
		ASSERT_TRUE(read_tree(root_node({ ground_node(r.name, r.lists) })));
		EXPECT_TRUE(row_log.contains(std::string("refusing the ground texture \"") + r.name + "\"")) << r.name;
	}
	EXPECT_EQ(grund_besch_t::ausserhalb, outside);
	EXPECT_EQ(base_tile_raster_width, 16);
	// A name of no slot is dropped.
	ASSERT_TRUE(read_tree(root_node({ ground_node("Meadow", { { image_node(wide) } }) })));
	EXPECT_TRUE(grund_besch_t::alles_geladen());
}

TEST(pak_ground, outside_sets_the_tile_width_each_time)
{
	reader_scope_t scope;
	base_set_scope_t base;
	log_capture_t log;
	EXPECT_EQ(base_tile_raster_width, 16);
	pak_picture_t const tile(32, 32, pak_rgb(3, 3, 3));
	ASSERT_TRUE(read_tree(root_node({ ground_node("Outside", { { image_node(tile) } }) })));
	EXPECT_EQ(base_tile_raster_width, 32);
	EXPECT_TRUE(log.contains("setting raster width to 32"));
	EXPECT_TRUE(log.contains("Notice: obj Outside already defined"));
	// The climate textures are 16 wide: the set does not fit together.
	EXPECT_FALSE(grund_besch_t::alles_geladen());
	EXPECT_TRUE(log.contains("the climate textures are 16 pixels wide, the tile width of \"Outside\" is 32"));
}

TEST(pak_ground, climate_names)
{
	EXPECT_STREQ(grund_besch_t::get_climate_name(0), "Water");
	EXPECT_STREQ(grund_besch_t::get_climate_name(3), "mediterran");
	EXPECT_STREQ(grund_besch_t::get_climate_name(7), "arctic");
	EXPECT_EQ(grund_besch_t::get_climate_name(8), nullptr);
}

// A missing texture, also "Outside" whose width the check compares, refuses
// the object data with the texture named instead of ending the program.
TEST(pak_ground, a_missing_texture_refuses_the_object_data)
{
	for (int const missing : { 9 /* "Water" */, 10 /* "Outside" */ }) {
		reader_scope_t scope;
		log_capture_t log;
		std::vector<pak_node_t> nodes = base_ground_nodes(16);
		nodes.erase(nodes.begin() + missing);
		ASSERT_TRUE(read_tree(root_node(nodes)));
		EXPECT_FALSE(grund_besch_t::alles_geladen()) << missing;
		EXPECT_TRUE(log.contains("13grund_besch_t-object ")) << log.text();
		EXPECT_TRUE(log.contains(" not found.\n*** PLEASE INSTALL PROPER BASE FILE AND CHECK PATH")) << log.text();
		grund_besch_t::clear_slots();
	}
}

TEST(pak_ground, a_folder_reads_its_outside_ground_first)
{
	reader_scope_t scope;
	temp_folder_t dir;
	sint16 const saved_width = base_tile_raster_width;
	{
		log_capture_t log;
		write_pak(dir.file("a.pak"), root_node());
		EXPECT_TRUE(obj_reader_t::load(dir.get().c_str(), "Loading paks ..."));
		EXPECT_TRUE(log.contains("ground.Outside.pak not found, cannot guess tile size! (driving on left will not work!)"));
	}
	log_capture_t log;
	pak_picture_t const tile(32, 32, pak_rgb(3, 3, 3));
	write_pak(dir.file("ground.Outside.pak"), root_node({ ground_node("Outside", { { image_node(tile) } }) }));
	uint16 const first = anz_images;
	EXPECT_TRUE(obj_reader_t::load(dir.get().c_str(), "Loading paks ..."));
	std::string const text = log.text();
	size_t const width = text.find("setting raster width to 32");
	ASSERT_NE(width, std::string::npos);
	EXPECT_LT(width, text.find("a.pak"));
	EXPECT_TRUE(log.contains("Notice: obj Outside already defined"));  // read again in its turn
	EXPECT_FALSE(log.contains("cannot guess tile size"));
	grund_besch_t::clear_slots();
	display_free_all_images_above(first);
	image_reader_t::drop_pictures_from(first);
	display_set_base_raster_width(saved_width);
}

TEST(pak_ground, a_folder_shows_the_outside_copyright_while_it_loads)
{
	reader_scope_t scope;
	temp_folder_t dir;
	sint16 const saved_width = base_tile_raster_width;
	dr_select_backend(dr_backend_kind::headless);
	dr_init(true, true);
	kolgraph_init(704, 560, false);
	display_load_font(KOL_SHIPPED_FONT);
	uint16 const first = anz_images;
	{
		log_capture_t log;
		pak_picture_t const tile(32, 32, pak_rgb(3, 3, 3));
		write_pak(dir.file("ground.Outside.pak"),
		          root_node({ named_node(obj_ground, "Outside", "Ground of our own").add(imagelist2d_node({ imagelist_node({ image_node(tile) }) })) }));
		write_pak(dir.file("a.pak"), root_node());
		EXPECT_TRUE(obj_reader_t::load(dir.get().c_str(), "Loading paks ..."));
	}
	uint16 const* const px = dr_headless()->get_pixels();
	int const w = dr_headless()->get_width();
	auto const at = [&](int x, int y) { return px[y * w + x]; };
	// The copyright above the bar, in colour 215; the file is read again in
	// its turn, which replaces the descriptor the text came from.
	display_fillbox_wh(0, 0, 1, 1, 215, true);
	uint16 const text = at(0, 0);
	int text_pixels = 0;
	for (int y = 280 - font_line_height - 12; y < 280 - 12; y++) {
		for (int x = 250; x < 454; x++) {
			text_pixels += at(x, y) == text;
		}
	}
	EXPECT_GT(text_pixels, 20);

	grund_besch_t::clear_slots();
	kolgraph_close();
	display_free_font();
	display_free_all_images_above(first);
	image_reader_t::drop_pictures_from(first);
	display_set_base_raster_width(saved_width);
}


TEST(pak_ground, a_texture_inside_another_of_its_name_is_replaced_safely)
{
	reader_scope_t scope;
	base_set_scope_t base;
	log_capture_t log;
	pak_picture_t const wave(16, 16, pak_rgb(1, 2, 30));
	pak_node_t outer = ground_node("Water", { { image_node(wave) } });
	outer.add(ground_node("Water", { { image_node(wave, 1) } }));  // registered first, then replaced
	ASSERT_TRUE(read_tree(root_node({ outer })));
	ASSERT_NE(grund_besch_t::sea, nullptr);
	EXPECT_EQ(grund_besch_t::sea->get_child_count(), 4);
	EXPECT_EQ(grund_besch_t::sea->get_child<grund_besch_t>(3), nullptr);  // the slot holds it, not the parent
	EXPECT_TRUE(grund_besch_t::alles_geladen());
}


// The pictures belong to the world they were made for: once it is gone a
// ground asks for its picture in vain until a world makes them again.
TEST(pak_ground, no_picture_after_the_world_went)
{
	ground_fixture_t f;
	f.calculate(borders_n3);
	f.welt.reset();
	EXPECT_EQ(grund_besch_t::get_ground_tile(0, 3), IMG_LEER);
	f.calculate(borders_n3);
	EXPECT_EQ(grund_besch_t::get_ground_tile(0, 3), f.offset() + 29);
}
