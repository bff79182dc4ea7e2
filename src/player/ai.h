#ifndef PLAYER_AI_H
#define PLAYER_AI_H

#include "spieler.h"

#include "../convoihandle_t.h"
#include "../halthandle_t.h"
#include "../linehandle_t.h"

class haus_besch_t;
class vehikel_besch_t;
class ware_besch_t;
class wegbauer_t;
class zeiger_t;
class weg_besch_t;

/**
 * What both computer players share: the transport kinds they may build and
 * their construction speed. They act on the world only as a player would.
 */
class ai_t : public spieler_t
{
public:
	ai_t(karte_t* welt, uint8 nr);
	~ai_t() override;  // deletes the markers still standing

	// After the player's record: the speed and the transport kinds.
	void rdwr(loadsave_t* file) override;
	void tell_tool_result(werkzeug_t* tool, koord3d pos, char const* result, bool local) override;

	virtual void set_road_transport(bool yesno) { road_transport = yesno; }
	virtual void set_rail_transport(bool yesno) { rail_transport = yesno; }
	virtual void set_ship_transport(bool yesno) { ship_transport = yesno; }
	virtual void set_air_transport(bool yesno) { air_transport = yesno; }
	virtual void set_construction_speed(int speed) { construction_speed = speed; }

	bool has_road_transport() const { return road_transport; }
	bool has_rail_transport() const { return rail_transport; }
	bool has_ship_transport() const { return ship_transport; }
	bool has_air_transport() const { return air_transport; }
	sint32 get_construction_speed() const { return construction_speed; }

	// ---- acting as a player would ----
	// Runs the general tool at the surface of k (the invalid position off
	// the map) with param as its parameter for the call; failures are logged.
	bool call_general_tool(int tool, koord k, char const* param);
	bool call_general_tool_init(int tool, char const* param);
	// The stop at k this player may use, unbound for none.
	halthandle_t halt_at(koord k) const;
	// Whether goods can already travel from the stops covering start to target.
	bool has_goods_connection(koord start, koord target, ware_besch_t const* ware) const;
	// Whether a straight station from pos along dir fits; then extent
	// becomes dir times its length. The second direction is not tried.
	bool test_station_site(koord pos, koord& extent, koord dir, koord other_dir) const;
	// The station site near the object at start of the size that lies
	// nearest the target: start and extent become it.
	bool suche_platz(koord& start, koord& extent, koord target, koord size) const;
	// A harbour site on the coast between the object at start and the
	// target: start and extent become it.
	bool suche_hafenplatz(koord& start, koord& extent, koord target) const;
	// The last land square met on the straight line from from to to.
	koord last_land_on_line(koord from, koord to) const;
	// The coast slope square of a dock, where its building stands: ships
	// sail from the water below it. The first tile of a stop without one.
	static koord dock_square(halthandle_t dock);
	// Markers on the surface of every square from corner to corner + extent inclusive.
	void place_markers(koord corner, koord extent);
	// A marker of this player read with the map: shown and kept like those it placed.
	void adopt_marker(zeiger_t* z);
	void remove_markers(koord corner, koord extent);
	// A road between the two station sites unless one short enough exists;
	// the reshaping route only when clearly shorter and affordable.
	bool create_simple_road_transport(koord p1, koord e1, koord p2, koord e2, weg_besch_t const* road);
	// Builds or upgrades the headquarters when the money allows it.
	bool built_update_headquarter();
	// The vehicle builder's search for this month, obsolete ones only where allowed.
	vehikel_besch_t const* search_vehicle(waytype_t wt, uint32 weight, sint32 speed, ware_besch_t const* ware,
	                                      bool electric) const;

protected:
	// A new convoy of first (and second behind it) at pos, named after it,
	// started on the line; none (an unbound handle) where pos holds as many
	// objects as a vehicle still enters, since a vehicle must stand in its
	// square's list.
	convoihandle_t start_line_convoy(linehandle_t line, koord3d pos, vehikel_besch_t const* first,
	                                 vehikel_besch_t const* second = nullptr);

	bool road_transport = false;
	bool rail_transport = false;
	bool ship_transport = false;
	bool air_transport = false;
	sint32 construction_speed = 8000;

private:
	// The markers this player placed: grounds never delete markers, so
	// the player does, also those that a build or the map's end took off.
	slist_tpl<zeiger_t*> markers;
	void forget_lost_markers();

	werkzeug_t* general_tool_at(int tool) const;
	bool already_connected_by_road(koord3d from, koord3d to, koord p1, koord p2);
	void setup_road_builder(wegbauer_t& bauer, weg_besch_t const* road, uint32 flags) const;
	koord headquarter_site(haus_besch_t const* besch) const;
};

#endif
