#ifndef PLAYER_AI_GOODS_H
#define PLAYER_AI_GOODS_H

#include "ai.h"

class fabrik_t;
class vehikel_besch_t;
class ware_besch_t;
class weg_besch_t;

/**
 * The freight computer player: completes the supply chains of consumer
 * factories with train or truck connections and retires convoys that make
 * no money. It plans one state per step.
 */
class ai_goods_t : public ai_t
{
public:
	// A connection given up: supplier, consumer, goods.
	struct fabconnection_t
	{
		fabrik_t const* fab1;
		fabrik_t const* fab2;
		ware_besch_t const* ware;
		fabconnection_t(fabrik_t const* fab1, fabrik_t const* fab2, ware_besch_t const* ware) :
			fab1(fab1), fab2(fab2), ware(ware)
		{
		}
		bool operator==(fabconnection_t const& o) const { return fab1 == o.fab1 && fab2 == o.fab2 && ware == o.ware; }
	};

	enum zustand {
		NR_PICK_ROOT = 0, NR_FIND_LINK = 1, NR_PLAN_LINK = 2, NR_BUILD_RAIL = 3, NR_BUILD_ROAD = 4,
		NR_BUILD_SHIP = 5, NR_UNDO_LINK = 6, NR_RAIL_OPENED = 7, NR_ROAD_OPENED = 8, NR_RESERVED = 9,
		NR_CHECK_CONVOYS = 10
	};

	ai_goods_t(karte_t* welt, uint8 nr);
	~ai_goods_t() override;

	void set_active(bool on) override;
	uint8 get_ai_id() const override { return 2; }
	void neues_jahr() override;
	void rdwr(loadsave_t* file) override;
	void rotate90(sint16 y_size) override;
	void notify_factory(notification_factory_t flag, fabrik_t const* fab) override;
	// Air transport stays off whatever is asked.
	void set_air_transport(bool) override {}

	zustand get_state() const { return state; }
	fabrik_t const* get_root() const { return root; }
	fabrik_t const* get_start() const { return start; }
	fabrik_t const* get_ziel() const { return ziel; }
	ware_besch_t const* get_freight() const { return freight; }
	vehikel_besch_t const* get_rail_engine() const { return rail_engine; }
	sint32 get_next_work_step() const { return next_work_step; }
	koord get_platz1() const { return platz1; }
	koord get_size1() const { return size1; }
	koord get_platz2() const { return platz2; }
	koord get_size2() const { return size2; }
	koord get_harbour_pos() const { return harbour_pos; }
	slist_tpl<fabconnection_t*> const& get_forbidden_connections() const { return forbidden_connections; }

	// Gives the connection up for good (until a new year forgets it).
	void forbid_connection(fabrik_t const* fab1, fabrik_t const* fab2, ware_besch_t const* ware);
	bool is_forbidden(fabrik_t const* fab1, fabrik_t const* fab2, ware_besch_t const* ware) const;

	// Links missing in the supply tree below fab; -1 when some input of it
	// (or below it) cannot be supplied at all.
	sint32 count_missing_links(fabrik_t const* fab) const;
	// A link to build below fab: sets start, ziel and freight.
	bool find_missing_link(fabrik_t* fab);
	// A consumer with missing links as root, the fewer the likelier; root
	// stays none when there is none.
	void pick_root();

protected:
	zustand state = NR_PICK_ROOT;
	fabrik_t* root = nullptr;
	fabrik_t* start = nullptr;
	fabrik_t* ziel = nullptr;
	ware_besch_t const* freight = nullptr;
	vehikel_besch_t const* rail_vehicle = nullptr;
	vehikel_besch_t const* rail_engine = nullptr;
	vehikel_besch_t const* road_vehicle = nullptr;
	vehikel_besch_t const* ship_vehicle = nullptr;
	weg_besch_t const* rail_weg = nullptr;
	weg_besch_t const* road_weg = nullptr;
	sint32 count_rail = 0;
	sint32 count_road = 0;
	sint32 reserved_value = 0;  // kept in the savegame only
	sint32 next_work_step;
	koord platz1 = koord(0, 0);
	koord size1 = koord(0, 0);
	koord platz2 = koord(0, 0);
	koord size2 = koord(0, 0);
	koord harbour_pos = koord(0, 0);
	slist_tpl<fabconnection_t*> forbidden_connections;

private:
	void clear_forbidden(uint32 count);
	fabrik_t* rdwr_fab(loadsave_t* file, fabrik_t* fab) const;
};

#endif
