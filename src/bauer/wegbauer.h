#ifndef BAUER_WEGBAUER_H
#define BAUER_WEGBAUER_H

#include "../boden/wege/waytype.h"
#include "../dataobj/koord3d.h"
#include "../dataobj/koord3d_vector.h"
#include "../dataobj/ribi.h"
#include "../koltypes.h"
#include "../tpl/vector_tpl.h"

class bruecke_besch_t;
class grund_t;
class karte_t;
class werkzeug_waehler_t;
class spieler_t;
class tunnel_besch_t;
class weg_besch_t;
class weg_t;

/**
 * The way builder. As a class it keeps the registry of way descriptors; as
 * an object it is one construction job: a player (or none) tells it what to
 * build, it searches a route between positions, estimates the cost and
 * builds along the route, with bridges, tunnels, reshaped slopes, rivers,
 * power lines and underground routes. Descriptors are not owned.
 */
class wegbauer_t
{
public:
	// What is built: a kind in the low eight bits, flags above.
	typedef uint32 build_type_t;
	enum : uint32 {
		road = 1,
		track = 2,
		water = 3,
		monorail_track = 5,
		maglev_track = 6,
		tram_track = 7,
		narrowgauge_track = 8,
		air = 16,
		river = 127,
		powerline = 128,
		kind_mask = 0xFF,
		ai_flag = 0x100,           // off other ways of the kind and stops; keeps city roads
		elevated_flag = 0x200,     // one level above the ground
		terraform_flag = 0x400,    // slopes may be reshaped
		underground_flag = 0x800   // in a tunnel; needs a tunnel descriptor
	};

	// Flags of a candidate step and of a search node.
	enum : uint8 { go_straight = 1, terraformed = 2, no_bridge_from_here = 4 };

	// One candidate step of the route search.
	struct next_gr_t
	{
		next_gr_t() {}  // fields unset
		next_gr_t(grund_t* g, sint32 c, uint8 f) : gr(g), cost(c), flags(f) {}
		grund_t* gr;
		sint32 cost;
		uint8 flags;
	};

	wegbauer_t(karte_t* welt, spieler_t* sp);  // sp may be none

	// What to build; fatal for an underground route without a tunnel. A
	// builder for no player uses neither bridges nor tunnels.
	void route_fuer(build_type_t build_type, weg_besch_t const* besch, tunnel_besch_t const* tunnel_besch = nullptr,
	                bruecke_besch_t const* bruecke_besch = nullptr);

	// Options read by the cost estimate and the building only. The first two
	// exclude each other.
	void set_keep_existing_ways(bool on);
	void set_keep_existing_faster_ways(bool on);
	void set_keep_city_roads(bool on) { keep_city_roads = on; }
	void set_build_sidewalk(bool on) { build_sidewalk = on; }
	void set_maximum(uint32 m) { maximum = m; }  // search cost limit and longest route built

	build_type_t get_build_type() const { return build_type; }
	spieler_t* get_spieler() const { return sp; }
	bool get_keep_existing_ways() const { return keep_existing_ways; }
	bool get_keep_existing_faster_ways() const { return keep_existing_faster_ways; }
	bool get_keep_city_roads() const { return keep_city_roads; }
	bool get_build_sidewalk() const { return build_sidewalk; }
	uint32 get_maximum() const { return maximum; }
	weg_besch_t const* get_besch() const { return besch; }
	bruecke_besch_t const* get_bruecke_besch() const { return bruecke_besch; }
	tunnel_besch_t const* get_tunnel_besch() const { return tunnel_besch; }

	// The route of the last search; usable when it holds more than one position.
	koord3d_vector_t const& get_route() const { return route; }
	uint32 get_count() const { return route.get_count(); }
	vector_tpl<uint32> const& get_terraform_index() const { return terraform_index; }
	// The nodes that the last route search took, both directions together.
	uint32 get_search_steps() const { return search_steps; }

	// ---- route searches (wegbauer_route.cc) ----
	// Searches both ways and keeps the cheaper route (the reverse one on a
	// tie); runways go straight, rivers downhill from the higher end.
	void calc_route(koord3d start, koord3d ziel);
	void calc_route(vector_tpl<koord3d> const& start, vector_tpl<koord3d> const& ziel);
	// The direct walk from start to end, else from end to start.
	void calc_straight_route(koord3d start, koord3d ziel);

	// ---- the step test (wegbauer_step.cc) ----
	// Whether the way may go from one ground onto its neighbour (or start on
	// it when both are the same), and at what cost.
	bool is_allowed_step(grund_t const* from, grund_t const* to, sint32* kosten);
	// a may act on what b owns: a none, a is b, or either the public player.
	static bool check_owner(spieler_t const* a, spieler_t const* b);
	// Neither ground's way slope runs across the step.
	static bool check_slope(grund_t const* from, grund_t const* to);

	// ---- slopes (wegbauer_terraform.cc) ----
	// Whether two neighbouring grounds can be reshaped to carry the way;
	// with the out parameters their new slopes.
	bool terraform_slopes(grund_t const* from, grund_t const* to, sint8* new_from = nullptr, sint8* new_to = nullptr) const;

	// ---- cost and building (wegbauer_bau.cc) ----
	sint64 calc_costs();  // what building the route would take; positive
	void baue();          // builds along the route

	// ---- the registry of way descriptors (wegbauer.cc) ----
	// Keeps the descriptor under its name, freeing an earlier one of that
	// name and its tool; creates a way tool when the cursor has an icon.
	// Always true.
	static bool register_besch(weg_besch_t const* besch);

	// Chooses the default descriptor of every way kind. Always true.
	static bool alles_geladen();
	// The news of the ways that the timeline brings or retires this month.
	static void neuer_monat(karte_t* welt);
	// The builders of the ways of wt and styp available now, in way order
	// (way type 2 with system type 7: the tram ways).
	static void fill_menu(werkzeug_waehler_t* palette, waytype_t wt, uint8 styp, karte_t* welt);

	// The descriptor of that name; with a month other than 0 only when it is
	// available then.
	static weg_besch_t const* get_besch(char const* name, uint16 time = 0);

	// The best buildable descriptor of a way type and system type (255: any)
	// for a speed: the fastest not above it, else the slowest; with a month
	// other than 0 those available then come first. Way type 7 finds tram
	// tracks. Null when there is none.
	static weg_besch_t const* weg_search(waytype_t wtyp, sint32 speed_limit, uint16 time, uint8 styp);

	// Whether any descriptor of the way type is available in the month; always
	// with month 0.
	static bool waytype_available(waytype_t wtyp, uint16 time);

	// The descriptor of the way type retired last, and the one introduced
	// first (the first met among equals); null for none.
	static weg_besch_t const* get_latest_way(waytype_t wtyp);
	static weg_besch_t const* get_earliest_way(waytype_t wtyp);

	// The order of way tools in a menu: slower first, then earlier, then by name.
	static bool compare_ways(weg_besch_t const* a, weg_besch_t const* b);

	// Frees every descriptor and tool and clears the defaults (a new object
	// data set, or a test).
	static void clear_besch();

private:
	// The ground at a position that every copy of the game holds: none for a
	// ground a tool's preview made on this copy alone.
	grund_t const* lookup_shared(koord3d pos) const;

	// ---- the step test's parts ----
	bool can_cross_way(ribi_t::ribi r, grund_t const* gr, waytype_t wtyp) const;
	static bool can_pass_powerline(ribi_t::ribi r, grund_t const* gr);
	bool can_enter_building(grund_t const* gr, ribi_t::ribi r) const;
	// The kind's own test and cost; to_becomes_flat from a reshaped step.
	bool kind_allows(grund_t const* from, grund_t const* to, ribi_t::ribi r, bool to_becomes_flat, sint32* kosten) const;
	// Steps onto the level above for elevated ways; false when refused.
	bool lift_for_elevated(grund_t const*& from, grund_t const*& to, ribi_t::ribi r) const;

	// ---- the searches' parts ----
	sint32 intern_calc_route(vector_tpl<koord3d> const& start, vector_tpl<koord3d> const& ziel);
	// Candidate bridges and tunnels from gr onwards, reached from prev.
	void check_for_bridge(grund_t const* prev, grund_t const* gr, vector_tpl<koord3d> const& ziel);
	void intern_calc_straight_route(koord3d start, koord3d ziel);
	bool intern_calc_runway_route(koord3d start, koord3d ziel);

	// ---- building's parts ----
	void apply_terraforming();
	void build_elevated_grounds();
	void build_road();
	void build_track();
	void build_power_line();
	void build_river();
	bool build_tunnel_grounds();
	void baue_tunnel_und_bruecken();
	// An existing way gets the builder's descriptor and owner; the tile's cost.
	sint64 replace_way(grund_t* gr, weg_t* weg);
	// Images and minimap colour of a built tile, and its booking.
	void finish_tile(grund_t* gr, sint64 cost);

	vector_tpl<next_gr_t> next_gr;   // scratch: the expanded node's candidates
	spieler_t* sp;                   // the builder; may be none
	build_type_t build_type;
	weg_besch_t const* besch;
	bruecke_besch_t const* bruecke_besch;
	tunnel_besch_t const* tunnel_besch;
	bool keep_existing_ways;
	bool keep_existing_faster_ways;
	bool keep_city_roads;
	bool build_sidewalk;
	karte_t* welt;
	uint32 maximum;                  // search cost limit; longest route built
	koord3d_vector_t route;          // from the reached end back to the start, or start to end
	vector_tpl<uint32> terraform_index;  // i: the step from route[i] to route[i + 1] is reshaped
	uint32 search_steps = 0;
};

#endif
