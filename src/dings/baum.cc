/*
 * Keeps the registry of tree kinds and runs a tree's life from planting through ageing to saving
 * and loading. Kinds enter through register_besch(); alles_geladen() then builds the sorted list,
 * the climate lists and the image table, which trees index by number, so it has to run again after
 * a registration. Loading has two routes, a direct read from the stream's buffer and the checked
 * rdwr(), and both must agree on the record layout. An unknown kind gets the number of the null
 * entry at the list's end, for which get_besch() gives null.
 */
#include "baum.h"

#include <cmath>
#include <cstring>

#include "../besch/baum_besch.h"
#include "../besch/groundobj_besch.h"
#include "../besch/reader/obj_reader.h"
#include "../boden/grund.h"
#include "../dataobj/block_pool.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../dataobj/xml_tag.h"
#include "../koltools.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/cbuffer.h"
#include "../utils/log.h"
#include "groundobj.h"

stringhashtable_tpl<baum_besch_t const*> baum_t::besch_names;
// Sorted by name, with a null entry at the end once alles_geladen() has run; kind numbers are
// indexes into it.
vector_tpl<baum_besch_t const*> baum_t::baum_typen;
baum_t::recent_name_t baum_t::recent_names[recent_count] = {
	{ "", recent_unused, 0, 0, 0 }, { "", recent_unused, 0, 0, 0 }, { "", recent_unused, 0, 0, 0 }, { "", recent_unused, 0, 0, 0 }
};
uint8 baum_t::recent_next = 0;
// Holds indexes into baum_typen, so these lists have to be rebuilt or cleared together with it.
weighted_vector_tpl<uint32> baum_t::baum_typen_per_klima[climate_count];
uint16 baum_t::baum_id_to_image[max_kinds][seasons][age_steps];
uint16 baum_t::outline_colour = 0;

namespace {

bool by_name(baum_besch_t const* a, baum_besch_t const* b)
{
	return strcmp(a->get_name(), b->get_name()) < 0;
}

// The image season of a world season for a kind with n seasons of images.
int image_season(int n, int season)
{
	if (n <= 1) {
		return 0;
	}
	// Two or three images cover only snow and no snow, so image 1 stands for snow and image 0 for
	// the rest.
	if (n <= 3) {
		return season == 4 ? 1 : 0;
	}
	if (n == 4) {
		// Four images leave none for snow, which borrows image 2.
		return season == 4 ? 2 : season;
	}
	return season;
}

uint8 ground_slope(karte_t const* welt, koord3d pos)
{
	grund_t const* const gr = welt->lookup(pos);
	// A position without ground counts as flat.
	return gr ? (uint8)gr->get_grund_hang() : 0;
}

// Whether a tree may join a ground whose first object is d.
bool tree_may_join(ding_t const* d)
{
	switch ((int)d->get_typ()) {
		case ding_t::baum:
		case ding_t::zeiger:
		case 3:
		case ding_t::leitung:
		case ding_t::label:
		case ding_t::aircraft:
			return true;
		case ding_t::groundobj: {
			groundobj_t const* const obj = static_cast<groundobj_t const*>(d);
			return obj->get_besch() && obj->get_besch()->can_built_trees_here();
		}
		default:
			return false;
	}
}

// Names are a few bytes long: a loop beats a library call here.
bool same_bytes(char const* a, char const* b, size_t length)
{
	for (size_t i = 0; i < length; i++) {
		if (a[i] != b[i]) {
			return false;
		}
	}
	return true;
}

bool first_object_allows_trees(grund_t const* gr)
{
	// Only the first shared object decides; an empty ground accepts trees.
	ding_t const* const first = gr->first_shared_obj();
	return !first || tree_may_join(first);
}

} // namespace

void* baum_t::operator new(size_t size)
{
	return block_pool_t::map_objects().take_node(size);
}


void baum_t::operator delete(void* p, size_t size)
{
	block_pool_t::map_objects().give_back_node(size, p);
}


baum_t::baum_t(karte_t* welt, koord3d pos, baum_besch_t const* besch) :
	ding_t(welt, pos), birth_month((uint16)welt->get_current_month()), type_id(0), season(0), z_off(0)
{
	pool_node = true;
	// The kind has to be set before init_place(), because the place inside the square depends on
	// it.
	set_besch(besch);
	init_place();
}


baum_t::baum_t(karte_t* welt, koord3d pos) :
	ding_t(welt, pos), birth_month(0), type_id(0), season(0), z_off(0)
{
	pool_node = true;
	birth_month = (uint16)(welt->get_current_month() - (sint32)random_number(703));
	weighted_vector_tpl<uint32> const& list = baum_typen_per_klima[welt->get_climate(pos.z) & 7];
	// A climate without kinds leaves the tree with the number of the null entry, so get_besch()
	// gives null.
	type_id = list.get_count() ? (uint8)pick_any_weighted(list) : (uint8)get_anzahl_besch();
	init_place();
}


baum_t::baum_t(karte_t* welt, koord3d pos, uint8 type, sint32 age, uint8 slope) :
	ding_t(welt, pos), birth_month((uint16)(welt->get_current_month() - age)), type_id(type), season(0), z_off(0)
{
	pool_node = true;
	// The slope comes from the caller here instead of from ground_slope().
	place_in_tile(slope, place_free, place_free);
	calc_bild();
}


baum_t::baum_t(karte_t* welt, loadsave_t* file) :
	ding_t(welt), birth_month((uint16)welt->get_current_month()), type_id(0), season(0), z_off(0)
{
	pool_node = true;
	rdwr(file);
}


void baum_t::init_place()
{
	place_in_tile(ground_slope(welt, get_pos()), place_free, place_free);
	calc_bild();
}


void baum_t::set_besch(baum_besch_t const* besch)
{
	type_id = kind_number(besch);
}


uint8 baum_t::kind_number(baum_besch_t const* besch)
{
	// The null entry at the end is not searched. With three kinds the list has four entries, and a
	// null or unlisted kind yields 3, the index of that entry.
	for (uint32 i = 0; i < get_anzahl_besch(); i++) {
		if (baum_typen[i] == besch) {
			return (uint8)i;
		}
	}
	return (uint8)get_anzahl_besch();
}


uint32 baum_t::get_age() const
{
	// The mask undoes the wrap of the 16-bit month: born in 65530 and seen in month 4, the
	// difference is -65526 and the age 10.
	return (uint32)(welt->get_current_month() - birth_month) & 0xFFFFu;
}


// Picks px and py on a 32 x 32 grid, interpolates the ground's height there and stores both as
// screen offsets. Kind, age and birth month feed the choice, so they have to be set before the
// call.
void baum_t::place_in_tile(uint8 slope, sint8 x, sint8 y)
{
	koord3d const pos = get_pos();
	// Any value that differs between trees and stays fixed serves; this one
	// is the same in every copy of a game, unlike a memory address.
	grund_t const* const gr = welt->lookup(pos);
	// The count of objects on the ground rises as trees are added, so trees planted together on
	// one square still get different values.
	uint16 const own = (uint16)(pos.x * 0x9E37 + pos.y * 0x7F4B + birth_month * 31 + (gr ? gr->get_shared_top() * 0x3D : 0));
	uint16 const h = (uint16)(pos.x + pos.y + pos.z + slope + own);
	sint32 const px = x == place_free ? (sint32)((type_id + h) % 32) : x;
	sint32 py = y == place_free ? (sint32)((get_age() + h) % 32) : y;
	py ^= px & 1;
	sint32 const s = slope;
	// The four low bits of slope raise one corner each, weighted by nearness; the weights add up
	// to 1024. With slope 4, px and py 16 and a tile height of 16, m is 16 * 16 * 16 = 4096 and z
	// is 4.
	sint32 const m = (((s >> 2) & 1) * px * py + (s >> 3) * px * (32 - py) + (s & 1) * (32 - px) * (32 - py)
	                  + ((s >> 1) & 1) * (32 - px) * py) * umgebung_t::tile_height;
	sint32 z = m / 1024;
	// With all four corners raised z would equal the tile height, so it is held one below; the
	// unsigned compare catches negative values as well.
	if ((uint32)z >= (uint32)umgebung_t::tile_height) {
		z = umgebung_t::tile_height - 1;
	}
	z_off = (uint8)(z & 15);
	set_xoff((sint8)(px + py - 32));
	// Halving py - px gives 0 for both 1 and -1, so places (5,4) and (4,5) share their offsets.
	// This bit tells them apart.
	x_past_y = px - py == 1;
	set_yoff((sint8)((py - px) / 2 - z_off));
}


void baum_t::recalc_offset()
{
	sint8 const a = (sint8)(get_xoff() + 32);
	sint8 const b = (sint8)(2 * (get_yoff() + z_off));
	place_in_tile(ground_slope(welt, get_pos()), (sint8)((a - b) / 2), (sint8)((a + b) / 2));
}


// Turns place (x,y) into (32 - y, x). Place (5,8) has x offset -19 and t 1; the turn gives -3 and
// -9, the offsets of place (24,5), before z_off is taken away.
void baum_t::rotate90()
{
	// Both old values are read first, since each new offset is derived from the other old one.
	sint8 const t = (sint8)(get_yoff() + z_off);
	sint8 const old_x = get_xoff();
	ding_t::rotate90();
	set_xoff((sint8)-place_difference(old_x, t));
	set_yoff((sint8)(old_x / 2 - z_off));
	// The place a quarter round: its y less its x is the old x offset.
	x_past_y = old_x == -1;
}


sint32 baum_t::place_difference(sint8 const xoff, sint8 const t) const
{
	// The sum and the difference of two integers are both even or both odd, so an even x offset
	// means that halving lost nothing.
	if ((xoff & 1) == 0) {
		return 2 * t;
	}
	// An odd x offset means the halved y offset lost a half pixel, of the
	// sign of t; without it four turns of the map would move the tree.
	if (t == 0) {
		// The sign was lost as well, so x_past_y has to supply it.
		return x_past_y ? -1 : 1;
	}
	return 2 * t + (t > 0 ? 1 : -1);
}


sint8 baum_t::own_height() const
{
	return get_pos().z;
}


// Stores the season that get_bild() uses later, so a change of season or snow line shows only
// after another call.
void baum_t::calc_bild()
{
	season = welt->get_season() & 3;
	sint16 const z = own_height();
	if (z >= welt->get_snowline()) {
		season = 4;
	}
	else if (z + 1 >= welt->get_snowline() && season == 0) {
		// One level below the snow line season 0 gives way to a neighbouring season. With the line
		// at 5, a tree at height 5 gets snow, and one at height 4 gets 1 or 3 depending on the
		// last month.
		season = welt->get_last_month() > 5 ? 1 : 3;
	}
}


uint8 baum_t::age_step() const
{
	static uint8 const steps[12] = { 0, 1, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4 };
	// One table entry spans 64 months: age 200 gives entry 3 and step 3, age 640 entry 10 and step
	// 4. The cap keeps trees of 704 months and more on the last entry.
	uint32 const a = get_age() / 64;
	return steps[a < 11 ? a : 11];
}


uint16 baum_t::get_bild() const
{
	if (umgebung_t::hide_trees) {
		// Without transparency a hidden tree shrinks to the image of step 0. get_outline_bild()
		// ignores the switches and keeps the grown image.
		return umgebung_t::hide_transparent ? IMG_NONE : get_image(type_id, season, 0);
	}
	return get_image(type_id, season, age_step());
}


uint16 baum_t::get_outline_bild() const
{
	return get_image(type_id, season, age_step());
}


void baum_t::recalc_outline_color()
{
	// The colour is cached for all trees, so this has to run again after either hiding switch
	// changes.
	outline_colour = (umgebung_t::hide_trees && umgebung_t::hide_transparent) ? 0x28F0 : 0;
}


bool baum_t::check_season(long month)
{
	sint32 age = (sint32)(month - birth_month);
	// The birth month is kept modulo 65536, so a tree born before the wrap would otherwise seem to
	// have a negative age.
	while (age < 0) {
		age += 65536;
	}
	// The window is four months wide, so a tree checked at least every four months cannot step
	// over it.
	if (age >= 512 && age <= 515) {
		uint8 const n = (uint8)(random_number(welt->get_settings().get_max_no_of_trees_on_square()) + 1);
		uint8 sown = 0, failed = 0;
		// Failures are counted too, which ends the loop after at most 2n - 1 tries even when no
		// square nearby takes a tree.
		while (sown < n && failed < n) {
			// The two draws are separate statements because C++ does not fix the order in which
			// arguments are evaluated, and the draws have to come in the same order in every copy
			// of a game.
			sint16 const dx = (sint16)((sint32)random_number(5) - 2);
			sint16 const dy = (sint16)((sint32)random_number(5) - 2);
			koord const at = get_pos().get_2d() + koord(dx, dy);
			if (plant_tree(welt, at, get_besch(), true, false)) {
				sown++;
			}
			else {
				failed++;
			}
		}
		// Moves the tree out of the sowing window: age 512 becomes 516, so it does not sow again
		// at a later check.
		birth_month = (uint16)(birth_month - 4);
	}
	if (age < (sint32)max_age) {
		calc_bild();
		return true;
	}
	// The tree does not delete itself; returning false reports its death to the caller.
	mark_image_dirty(get_bild(), 0);
	return false;
}


void baum_t::entferne(spieler_t* sp)
{
	spieler_t::book_unless_public(sp, welt->get_settings().cost_remove_tree, get_pos().get_2d(), spieler_t::COST_CONSTRUCTION);
	if (!welt->is_tearing_down()) {
		mark_image_dirty(get_bild(), 0);
	}
}


// Handles the base record first, then age, name and, from 111001 on, the height. take_record(),
// record_length() and from_record() decode the same layout by hand, so a change to it has to be
// made there too.
void baum_t::rdwr(loadsave_t* file)
{
	xml_tag_t tag(file, "baum_t");
	ding_t::rdwr(file);
	if (file->is_loading() && take_record(file)) {
		return;
	}

	// The stream keeps the age shifted left by 18 bits: 100 months are written as 26214400 and
	// shifted back on loading.
	sint32 age = (sint32)(get_age() << 18);
	file->rdwr_i32(age);

	char name[name_size];
	name[0] = 0;
	if (file->is_saving()) {
		baum_besch_t const* const besch = get_besch();
		snprintf(name, sizeof(name), "%s", besch ? besch->get_name() : "");
	}
	size_t const name_length = file->rdwr_str(name, sizeof(name));

	if (file->get_version() >= 111001) {
		uint8 z = z_off;
		file->rdwr_i8(z);
		z_off = z & 15;
		if (file->is_loading()) {
			bound_loaded_offsets();
		}
	}
	else if (file->is_loading()) {
		// Older records carry no height, so the offset is marked as open and laden_abschliessen()
		// chooses a new place.
		set_xoff(place_free);
	}

	if (file->is_loading()) {
		birth_month = (uint16)(welt->get_current_month() - (age >> 18));
		type_id = kind_of_name(name, name_length);
	}
}


bool baum_t::take_record(loadsave_t* file)
{
	// 134 bytes hold the longest record accepted here: 4 for the age, 2 for the length, 127 for
	// the name and 1 for the height. Until skip() nothing is consumed, so after a false rdwr() can
	// read the same bytes.
	uint8 const* const b = file->peek(4 + 2 + name_size);
	if (!b) {
		return false;
	}
	uint32 const length = ((uint32)b[4] << 8) | b[5];
	if (length >= name_size) {
		return false;  // refused the checked way
	}
	bool const has_height = file->get_version() >= 111001;
	decode_record(b, length, has_height);
	type_id = kind_of_name(reinterpret_cast<char const*>(b + 6), length);
	file->skip(6 + length + (has_height ? 1 : 0));
	return true;
}


// Expects b at the age and the offsets already set, since bound_loaded_offsets() works on them.
// The multi-byte values are stored with the highest byte first.
void baum_t::decode_record(uint8 const* b, uint32 length, bool has_height)
{
	sint32 const age = (sint32)(((uint32)b[0] << 24) | ((uint32)b[1] << 16) | ((uint32)b[2] << 8) | b[3]);
	if (has_height) {
		z_off = b[6 + length] & 15;
		bound_loaded_offsets();
	}
	else {
		set_xoff(place_free);
	}
	birth_month = (uint16)(welt->get_current_month() - (age >> 18));
}


void baum_t::bound_loaded_offsets()
{
	// A place in the square gives offsets of at most 32 pixels either way.
	// Offsets of a damaged game far beyond would wrap the tree order's 8-bit
	// differences, so that the trees of a square came back in another order
	// at every load (and a sort by that order had none to keep).
	constexpr sint8 lowest = -64;
	constexpr sint8 highest = 63;
	sint8 const x = get_xoff();
	sint8 const y = get_yoff();
	// An offset of -128 in a record with height ends up as -64, so it is not taken for place_free
	// later.
	if (x >= lowest && x <= highest && y >= lowest && y <= highest) {
		return;
	}
	program_log->warning("baum_t::rdwr()", "tree at %s with offsets %i,%i outside its square moved into it",
	                     get_pos().get_str(), (int)x, (int)y);
	set_xoff(x < lowest ? lowest : x > highest ? highest : x);
	set_yoff(y < lowest ? lowest : y > highest ? highest : y);
}


baum_t* baum_t::take_from_buffer(karte_t* welt, loadsave_t* file, koord3d const& pos)
{
	uint32 const version = file->get_version();
	uint32 readable = 0;
	uint8 const* const record = version >= 101000 ? file->peek_rest(readable) : nullptr;
	bool const has_height = version >= 111001;
	uint32 const bytes = record ? record_length(record, readable, has_height) : 0;
	if (bytes == 0) {
		return nullptr;  // read the checked way
	}
	// The tree is decoded while the record still lies at the read position; only then does the
	// stream move on.
	baum_t* const tree = from_record(welt, pos, record, readable, has_height);
	file->skip(bytes);
	return tree;
}


uint32 baum_t::record_length(uint8 const* record, uint32 readable, bool has_height)
{
	constexpr uint32 head = 3 + 4 + 2;  // offsets and owner, age, the name's length
	if (readable < head) {
		return 0;
	}
	uint32 const length = ((uint32)record[head - 2] << 8) | record[head - 1];
	// A five-letter name with height takes 9 + 5 + 1 = 15 bytes. The length has 16 bits, so the
	// sum cannot overflow.
	uint32 const bytes = head + length + (has_height ? 1 : 0);
	return length < name_size && bytes <= readable ? bytes : 0;
}


baum_t* baum_t::from_record(karte_t* welt, koord3d const& pos, uint8 const* record, uint32 readable, bool has_height)
{
	constexpr uint32 base = 3;  // offsets and owner
	uint32 const length = ((uint32)record[base + 4] << 8) | record[base + 5];
	baum_t* const tree = new baum_t(welt, pos, record);
	// The constructor has already set the offsets, which decode_record() may need to bound.
	tree->decode_record(record + base, length, has_height);
	uint8 const* const name = record + base + 4 + 2;
	// The short compare loads eight bytes whatever the length, so 17 bytes from the record's start
	// have to be readable.
	tree->type_id = length <= 8 && readable >= base + 4 + 2 + 8 ? kind_of_short_name(name, length)
	                                                            : kind_of_name(reinterpret_cast<char const*>(name), length);
	return tree;
}


baum_t::baum_t(karte_t* welt, koord3d pos, uint8 const* base_record) :
	ding_t(welt, pos), birth_month(0), type_id(0), season(0), z_off(0)
{
	// Birth month and kind are placeholders until from_record() fills them in, and the season
	// waits for calc_bild().
	pool_node = true;
	set_xoff((sint8)base_record[0]);
	set_yoff((sint8)base_record[1]);
	set_player_nr(base_record[2]);
}


// Looks through the recent names, then asks the registry and remembers the answer, also for
// unknown names. The length has to be below name_size, or the copy would overrun text.
uint8 baum_t::kind_of_name(char const* name, size_t length)
{
	for (recent_name_t const& r : recent_names) {
		if (r.length == length && same_bytes(r.name, name, length)) {
			return r.kind;
		}
	}
	char text[name_size];
	memcpy(text, name, length);
	text[length] = 0;
	uint8 const kind = kind_number(besch_names.get(text));
	// Names of 24 bytes or more do not fit a slot and are looked up in the registry each time.
	if (length < sizeof(recent_names[0].name)) {
		recent_name_t& slot = recent_names[recent_next];
		memcpy(slot.name, name, length);
		slot.length = (uint8)length;
		slot.kind = kind;
		uint8 head[8] = {};
		uint8 mask[8] = {};
		size_t const in_head = length < 8 ? length : 8;
		memcpy(head, name, in_head);
		memset(mask, 0xFF, in_head);
		// Name and mask are copied bytewise in the same way, so the masked compare works with
		// either byte order.
		memcpy(&slot.head, head, 8);
		memcpy(&slot.head_mask, mask, 8);
		recent_next = (uint8)((recent_next + 1) % recent_count);
	}
	return kind;
}


uint8 baum_t::kind_of_short_name(uint8 const* name, size_t length)
{
	uint64 head;
	memcpy(&head, name, 8);
	bool found = false;
	uint8 kind = 0;
	for (recent_name_t const& r : recent_names) {
		// The length has to agree as well: the mask of a slot for "ab" would cut "abc" down to a
		// match.
		bool const same = r.length == length && (head & r.head_mask) == r.head;
		found |= same;
		kind = same ? r.kind : kind;
	}
	return found ? kind : kind_of_name(reinterpret_cast<char const*>(name), length);
}


void baum_t::forget_recent_names()
{
	// Slots hold kind numbers, which go stale when the registry or the list changes; the methods
	// that change these call this first.
	for (recent_name_t& r : recent_names) {
		r.length = recent_unused;
	}
	recent_next = 0;
}


void baum_t::laden_abschliessen()
{
	// Choosing a place needs the slope of the ground, so it waits until loading is being finished.
	if (get_xoff() == place_free) {
		place_in_tile(ground_slope(welt, get_pos()), place_free, place_free);
	}
}


void baum_t::info(cbuffer_t& buf) const
{
	ding_t::info(buf);
	baum_besch_t const* const besch = get_besch();
	buf.append(translator::translate(besch ? besch->get_name() : ""));
	buf.append("\n");
	uint32 const age = get_age();
	// An age of 30 months reads as 2 years 6 months.
	buf.printf(translator::translate("%i years %i months old."), (int)(age / 12), (int)(age % 12));
}


void baum_t::zeige_info()
{
	if (umgebung_t::tree_info) {
		ding_t::zeige_info();
	}
}


bool baum_t::register_besch(baum_besch_t const* besch)
{
	forget_recent_names();
	// The old kind leaves the table before it is deleted. The list may still point to it until
	// alles_geladen() rebuilds it.
	if (baum_besch_t const* const old = besch_names.remove(besch->get_name())) {
		program_log->warning("baum_t::register_besch()", "Object %s was overlaid by addon!", besch->get_name());
		obj_reader_t::delete_replaced(const_cast<baum_besch_t*>(old));
	}
	besch_names.put(besch->get_name(), besch);
	return true;
}

bool baum_t::alles_geladen()
{
	forget_recent_names();
	baum_typen.clear();
	if (besch_names.empty()) {
		program_log->message("baum_t", "No trees found - feature disabled");
	}
	for (auto const& entry : besch_names) {
		if (baum_typen.get_count() == max_kinds) {
			program_log->error("baum_t::alles_geladen()", "Maximum tree count exceeded! (max %i instead of %i)", max_kinds,
			                   (int)besch_names.get_count());
			break;
		}
		// Sorting by name makes the kind numbers independent of the order in which the table
		// yields its entries.
		baum_typen.insert_ordered(entry.value, by_name);
	}
	uint32 const kinds = baum_typen.get_count();
	// The null entry is what unknown kinds point to; get_anzahl_besch() leaves it out of its
	// count.
	baum_typen.append(nullptr);

	for (weighted_vector_tpl<uint32>& list : baum_typen_per_klima) {
		list.clear();
	}
	// Runs after the sorting is complete, because the climate lists and the image table store
	// positions in the sorted list.
	for (uint32 i = 0; i < kinds; i++) {
		baum_besch_t const* const besch = baum_typen[i];
		for (int climate = 0; climate < climate_count; climate++) {
			if (besch->is_allowed_climate(climate)) {
				baum_typen_per_klima[climate].append(i, besch->get_distribution_weight());
			}
		}
		int const n = besch->get_seasons();
		for (int season = 0; season < seasons; season++) {
			for (int age = 0; age < age_steps; age++) {
				baum_id_to_image[i][season][age] = besch->get_bild_nr(image_season(n, season), age);
			}
		}
	}
	return true;
}

baum_besch_t const* baum_t::find_tree(char const* name)
{
	// A kind past the limit is found here too, but kind_number() has no number of its own for it.
	return baum_typen.get_count() ? besch_names.get(name) : nullptr;
}

baum_besch_t const* baum_t::random_tree_for_climate(uint8 climate)
{
	weighted_vector_tpl<uint32> const& list = baum_typen_per_klima[climate & 7];
	if (list.get_count() == 0) {
		return nullptr;
	}
	return baum_typen[pick_any_weighted(list)];
}

void baum_t::clear()
{
	forget_recent_names();
	besch_names.clear();
	// With the list empty, get_besch() gives null for any tree that still exists.
	baum_typen.clear();
	for (weighted_vector_tpl<uint32>& list : baum_typen_per_klima) {
		list.clear();
	}
}


bool baum_t::plant_tree(karte_t* welt, koord pos, baum_besch_t const* besch, bool check_climate, bool random_age)
{
	if (besch_names.empty() || !besch) {
		return false;
	}
	grund_t* const gr = welt->lookup_kartenboden(pos);
	if (!gr || !gr->ist_natur() || gr->get_shared_top() >= welt->get_settings().get_max_no_of_trees_on_square()) {
		return false;
	}
	if (check_climate && !besch->is_allowed_climate(welt->get_climate(gr->get_hoehe()))) {
		return false;
	}
	if (!first_object_allows_trees(gr)) {
		return false;
	}
	baum_t* const tree = new baum_t(welt, gr->get_pos(), besch);
	if (random_age) {
		tree->birth_month = (uint16)(welt->get_current_month() - (sint32)random_number(703));
		// The age takes part in choosing the place, so the place is chosen again for the new birth
		// month.
		tree->init_place();
	}
	if (!gr->obj_add(tree)) {
		// The ground did not take the tree, so it is flagged as off the map before it is deleted.
		tree->set_flag(off_map);
		delete tree;
		return false;
	}
	return true;
}


uint32 baum_t::plant_trees_on_square(karte_t* welt, koord pos, uint8 maximum, uint8 count)
{
	grund_t* const gr = welt->lookup_kartenboden(pos);
	if (!gr || baum_typen_per_klima[welt->get_climate(gr->get_hoehe()) & 7].get_count() == 0 || !gr->ist_natur()
	    || gr->get_shared_top() >= maximum || !first_object_allows_trees(gr)) {
		return 0;
	}
	// Cannot wrap, since a full square has returned above. With a maximum of 3, two objects
	// present and a count of 5, one tree is planted.
	uint32 room = (uint32)(maximum - gr->get_shared_top());
	uint32 const k = room < count ? room : count;
	uint32 planted = 0;
	for (uint32 i = 0; i < k; i++) {
		baum_t* const tree = new baum_t(welt, gr->get_pos());
		if (!gr->obj_add(tree)) {
			tree->set_flag(off_map);
			delete tree;
			break;
		}
		planted++;
	}
	return planted;
}


uint32 baum_t::create_forest(karte_t* welt, koord centre, koord size)
{
	if (besch_names.empty()) {
		return 0;
	}
	uint8 const max_trees = welt->get_settings().get_max_no_of_trees_on_square();
	uint64 const sx = (uint64)size.x, sy = (uint64)size.y;
	uint32 planted = 0;
	for (sint32 x = 0; x < size.x; x++) {
		for (sint32 y = 0; y < size.y; y++) {
			sint64 const dx = x - (size.x >> 1);
			sint64 const dy = y - (size.y >> 1);
			uint64 const d = (uint64)sqrt((double)(dx * dx) * (double)(sy * sy) + (double)(dy * dy) * (double)(sx * sx));
			// Falls with the distance from the centre; adding 1 avoids a division by zero there.
			// For a 10 x 10 forest v is 1600 in the middle, 39 four squares out along an axis and
			// 31 at five, where nothing grows.
			uint64 const v = (8 * (sx * sx + sy * sy)) / (d + 1);
			if (v <= 37) {
				continue;
			}
			uint64 const wanted = (v - 37) / 2;
			uint64 const m = wanted < max_trees ? wanted : max_trees;
			uint8 n = 0;
			for (uint64 k = 0; k < m; k++) {
				// Each further tree needs v to be 2 higher. With v at 39 one tree is tried, and it
				// comes only if the draw is 0.
				if (random_number(10) + 2 * k + 38 < v) {
					n++;
				}
			}
			planted += plant_trees_on_square(welt, centre + koord((sint16)dx, (sint16)dy), max_trees, n);
		}
	}
	return planted;
}


void baum_t::fill_trees(karte_t* welt, int density)
{
	if (besch_names.empty()) {
		return;
	}
	program_log->message("verteile_baeume()", "distributing single trees");
	settings_t const& s = welt->get_settings();
	koord const size = welt->get_size();
	for (sint16 y = 0; y < size.y; y++) {
		for (sint16 x = 0; x < size.x; x++) {
			grund_t const* const gr = welt->lookup_kartenboden(koord(x, y));
			if (!gr || gr->get_shared_top() != 0 || gr->get_typ() != grund_t::boden) {
				continue;
			}
			uint32 const bit = 1u << welt->get_climate(gr->get_hoehe());
			if (s.get_no_tree_climates() & bit) {
				continue;
			}
			// Climates set to have trees get one on every free square. Elsewhere the chance
			// shrinks as the product grows: at 400 it is about one in four.
			if (!(s.get_tree_climates() & bit)
			    && random_number((uint32)density * s.get_forest_inverse_spare_tree_density()) >= 100) {
				continue;
			}
			plant_trees_on_square(welt, koord(x, y), 1, 1);
		}
	}
}


void verteile_baeume(karte_t* welt, int density)
{
	settings_t const& s = welt->get_settings();
	uint32 const w = (uint32)welt->get_size().x, h = (uint32)welt->get_size().y;
	// Divisors of 0 in a configuration count as 1 rather than dividing by zero.
	uint32 const size_divisor = s.get_forest_map_size_divisor() ? s.get_forest_map_size_divisor() : 1;
	uint32 const count_divisor = s.get_forest_count_divisor() ? s.get_forest_count_divisor() : 1;
	uint32 const t = (uint32)pow((double)w * (double)h, 0.25);
	// On a 256 x 256 map t is 16; a base size of 22 and a divisor of 32 give 32 + 8 = 40.
	uint32 const forest_size = (t * s.get_forest_base_size()) / 11 + (w + h) / (2 * size_divisor);
	uint8 const forests = (uint8)((uint32)sqrt((double)w * (double)h) / count_divisor);
	program_log->message("verteile_baeume()", "creating %i forest", forests);
	for (uint8 i = 0; i < forests; i++) {
		sint16 const cx = (sint16)random_number(w);
		sint16 const cy = (sint16)random_number(h);
		sint16 const fx = (sint16)(forest_size + random_number(forest_size));
		sint16 const fy = (sint16)(forest_size + random_number(forest_size));
		baum_t::create_forest(welt, koord(cx, cy), koord(fx, fy));
	}
	// Comes after the forests because it skips squares that already hold an object.
	baum_t::fill_trees(welt, density);
}
