#ifndef VEHICLE_MOVINGOBJ_H
#define VEHICLE_MOVINGOBJ_H

#include "../koltypes.h"
#include "../sync_steppable.h"
#include "../tpl/stringhashtable_tpl.h"
#include "../tpl/vector_tpl.h"
#include "vehikel_basis.h"

class groundobj_besch_t;

/**
 * A ground object that wanders over the land by itself (animals and the
 * like): it keeps its heading for a random number of tiles, then turns to
 * a random neighbour that its kind may enter, and turns back when there is
 * none. Its kind is an index into the registry's list in name order.
 */
class movingobj_t : public vehikel_basis_t, public sync_steppable
{
public:
	static constexpr typ type_code = movingobj;

	movingobj_t(karte_t* welt, koord3d pos, groundobj_besch_t const* besch);  // joins the synchronous list
	movingobj_t(karte_t* welt, loadsave_t* file);  // joins the synchronous list when it has a kind
	~movingobj_t() override;                       // leaves the synchronous list

	static void* operator new(size_t size);
	static void operator delete(void* p, size_t size);

	// Null when the registry had no kind (a loaded object is then left out).
	groundobj_besch_t const* get_besch() const
	{
		return descriptor_index < movingobj_typen.get_count() ? movingobj_typen[descriptor_index] : nullptr;
	}

	void entferne(spieler_t* sp) override;  // the removal price, and off the synchronous list
	char const* get_name() const override { return "Movingobj"; }
	typ get_typ() const override { return movingobj; }
	waytype_t get_waytype() const override;
	bool check_season(long month) override;
	void rdwr(loadsave_t* file) override;
	void info(cbuffer_t& buf) const override;
	void zeige_info() override;  // only with the tree_info setting
	void calc_bild() override;
	bool hop_check() override;   // chooses the square after the next; always true
	grund_t* hop() override;
	bool sync_step(long delta_t) override;  // always true
	void rotate90() override;  // the square after the next turns with the map
	bool ist_befahrbar(grund_t const* gr) const;  // may this kind walk there
	bool ist_weg_frei() const { return true; }

	sint16 get_tiles_until_turn() const { return tiles_until_turn; }
	koord get_pos_after_next() const { return pos_after_next; }

	// Keeps a kind of speed above 0 by name; a later one of the name replaces it. Always true.
	static bool register_besch(groundobj_besch_t* besch);

	// Builds the list in name order and the indices. Always true.
	static bool alles_geladen();

	// A kind allowed in the climate, drawn by weight; null when none fits.
	static groundobj_besch_t const* random_for_climate(uint8 climate);

	static vector_tpl<groundobj_besch_t*> const& get_all_besch() { return movingobj_typen; }

	// Forgets every kind (nothing is freed), for a new object-data set or a test.
	static void clear();

private:
	uint8 season_image() const;  // which of the kind's season images shows now

	static stringhashtable_tpl<groundobj_besch_t*> besch_names;
	static vector_tpl<groundobj_besch_t*> movingobj_typen;

	uint32 pending_distance;  // 1/4096 steps not yet walked
	sint16 tiles_until_turn;  // tiles still kept on this heading
	uint8 descriptor_index;   // into movingobj_typen
	koord pos_after_next;     // the square after pos_next
};

#endif
