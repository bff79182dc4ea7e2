#ifndef DINGS_BAUM_H
#define DINGS_BAUM_H

#include "../dataobj/block_pool.h"
#include "../dataobj/koord.h"
#include "../koldings.h"
#include "../koltypes.h"
#include "../tpl/stringhashtable_tpl.h"
#include "../tpl/vector_tpl.h"
#include "../tpl/weighted_vector_tpl.h"

class baum_besch_t;

/**
 * A tree on a land ground: a kind (an index into the list of all kinds), a
 * birth month, a place inside its square and the season of its images. It
 * grows through five age steps, sows once in its life and dies of age.
 * The class also keeps the registry of kinds and the planting routines.
 */
class baum_t final : public ding_t
{
public:
	static constexpr int max_kinds = 255;
	static constexpr int climate_count = 8;
	static constexpr int seasons = 5;    // four seasons and snow
	static constexpr int age_steps = 5;
	static constexpr sint8 place_free = -128;  // an offset still to be chosen
	static constexpr uint32 max_age = 704;     // months; a tree dies at its first check from then

	baum_t(karte_t* welt, koord3d pos, baum_besch_t const* besch);  // born now
	baum_t(karte_t* welt, koord3d pos);                             // random kind of the climate, random age
	baum_t(karte_t* welt, koord3d pos, uint8 type, sint32 age, uint8 slope);  // the compact form of land grounds
	baum_t(karte_t* welt, loadsave_t* file);

	// A tree of the object list being read at pos, its whole record (from
	// 101000 on, base record included) taken straight from the read buffer;
	// null, and nothing read, when it does not lie there whole.
	static baum_t* take_from_buffer(karte_t* welt, loadsave_t* file, koord3d const& pos);
	// The bytes of such a record (base record included) at record when it
	// lies whole in the readable bytes there and its name fits; else 0.
	static uint32 record_length(uint8 const* record, uint32 readable, bool has_height);
	// The tree of a record whose length record_length() has given.
	static baum_t* from_record(karte_t* welt, koord3d const& pos, uint8 const* record, uint32 readable, bool has_height);

	static void* operator new(size_t size);
	static void operator delete(void* p, size_t size);
	void entferne(spieler_t* sp) override;
	char const* get_name() const override { return "Baum"; }
	typ get_typ() const override { return baum; }
	bool check_season(long month) override;
	void rotate90() override;
	uint16 get_bild() const override;
	uint16 get_outline_colour() const override { return outline_colour; }
	uint16 get_outline_bild() const override;
	void rdwr(loadsave_t* file) override;
	void laden_abschliessen() override;
	void info(cbuffer_t& buf) const override;
	void zeige_info() override;
	void calc_bild() override;
	// After a load: the finishing and the image in one visit.
	void finish_after_loading()
	{
		baum_t::laden_abschliessen();
		baum_t::calc_bild();
	}

	// Null for a kind the list does not hold, also before any kind was listed.
	baum_besch_t const* get_besch() const { return type_id < baum_typen.get_count() ? baum_typen[type_id] : nullptr; }
	void set_besch(baum_besch_t const* besch);
	uint8 get_besch_id() const { return type_id; }
	uint32 get_age() const;     // months, modulo 65536
	uint8 get_season() const { return season; }
	uint8 get_z_off() const { return z_off; }
	// Of two trees whose offsets agree, which stands at the place that goes
	// first: the offsets show the place and its mirror image beside the
	// diagonal, or places of other heights, alike.
	bool place_before(baum_t const& other) const
	{
		if (z_off != other.z_off) {
			return z_off < other.z_off;
		}
		return x_past_y < other.x_past_y;
	}

	// Chooses the place inside the square for slope; place_free lets a
	// coordinate be chosen. The height follows the slope at that place.
	void place_in_tile(uint8 slope, sint8 x, sint8 y);
	void recalc_offset();       // same place, height for the ground's present slope

	// ---- the registry of kinds ----
	// Keeps a kind by name; a later one of the name replaces it. Always true.
	static bool register_besch(baum_besch_t const* besch);

	// Builds the list, the climate lists and the image table. Always true.
	static bool alles_geladen();

	// The kind of a name; null when unknown or no kind is listed.
	static baum_besch_t const* find_tree(char const* name);

	// A kind allowed in the climate, drawn by weight from the synchronised
	// generator; null when the climate has none.
	static baum_besch_t const* random_tree_for_climate(uint8 climate);

	static vector_tpl<baum_besch_t const*> const& get_all_besch() { return baum_typen; }
	static stringhashtable_tpl<baum_besch_t const*> const& get_registry() { return besch_names; }  // also kinds past the limit
	static uint32 get_anzahl_besch() { return baum_typen.get_count() ? baum_typen.get_count() - 1 : 0; }
	static weighted_vector_tpl<uint32> const& get_climate_list(uint8 climate) { return baum_typen_per_klima[climate & 7]; }

	// The image of a kind (list number) in a season (4: snow) at an age step.
	static uint16 get_image(uint32 kind, int season, int age_step)
	{
		return baum_id_to_image[kind % max_kinds][season % seasons][age_step % age_steps];
	}

	// Forgets every kind (nothing is freed), for a new object-data set or a test.
	static void clear();

	static void recalc_outline_color();  // from the hiding switches

	// ---- planting ----
	// One tree of the kind on the surface ground at pos; false when it does not fit.
	static bool plant_tree(karte_t* welt, koord pos, baum_besch_t const* besch, bool check_climate, bool random_age);
	// Up to count trees of random kinds, the square holding at most maximum
	// objects afterwards; the number planted.
	static uint32 plant_trees_on_square(karte_t* welt, koord pos, uint8 maximum, uint8 count);
	// An elliptic forest of size around centre, densest in the middle; trees planted.
	static uint32 create_forest(karte_t* welt, koord centre, koord size);
	static void fill_trees(karte_t* welt, int density);  // single trees over the whole map

private:
	baum_t(karte_t* welt, koord3d pos, uint8 const* base_record);  // offsets and owner from those three bytes

	void init_place();  // place and images of a new tree
	uint8 age_step() const;
	sint8 own_height() const;  // the height the snow line is compared with
	// The place's y less its x (on the 32 x 32 grid of the square), from
	// the x offset and the y offset without the height.
	sint32 place_difference(sint8 xoff, sint8 t) const;

	uint16 birth_month;  // world month count at birth, modulo 65536
	uint8 type_id;       // index in the list of all kinds
	uint8 season : 3;    // 0..3 the world's seasons, 4 snow
	uint8 z_off : 4;     // pixels of the foot above the square's base
	// The place's x is its y plus one: the offsets show it as the place
	// with x and y swapped, but a turn of the map takes the two apart.
	uint8 x_past_y : 1 = 0;

	static constexpr uint32 name_size = 128;  // of a kind's name in a record, with its end

	// The record read straight from the stream's buffer; false when it does
	// not lie there whole (nothing is read then).
	bool take_record(loadsave_t* file);
	// The record's fields but the kind from b, where the name's length has been checked.
	void decode_record(uint8 const* b, uint32 length, bool has_height);
	// Brings read offsets that no place in the square gives back near it.
	void bound_loaded_offsets();

	// The kind number that length bytes of a savegame's name stand for (the list's end for none).
	static uint8 kind_of_name(char const* name, size_t length);
	// The same for a name of up to eight bytes of which eight can be read
	// (its end and whatever follows): compared with every recent name
	// without a branch per name, since a forest's kinds follow each other in
	// no order that a compare stopping at the first match could foresee.
	static uint8 kind_of_short_name(uint8 const* name, size_t length);
	static uint8 kind_number(baum_besch_t const* besch);
	static void forget_recent_names();

	// Names met last in a load, with their kind numbers: a forest's trees
	// share a few kinds, so most records need no registry look-up.
	struct recent_name_t {
		char name[24];
		uint8 length;  // recent_unused: an empty slot
		uint8 kind;
		uint64 head;       // the name's first eight bytes, zero past its end
		uint64 head_mask;  // ones over the bytes of head that belong to the name
	};
	static constexpr int recent_count = 4;
	static constexpr uint8 recent_unused = 0xFF;

	static stringhashtable_tpl<baum_besch_t const*> besch_names;
	static vector_tpl<baum_besch_t const*> baum_typen;
	static recent_name_t recent_names[recent_count];
	static uint8 recent_next;  // the slot a new name takes
	static weighted_vector_tpl<uint32> baum_typen_per_klima[climate_count];
	static uint16 baum_id_to_image[max_kinds][seasons][age_steps];
	static uint16 outline_colour;
};

// Forests and single trees of a new world.
void verteile_baeume(karte_t* welt, int density);

#endif
