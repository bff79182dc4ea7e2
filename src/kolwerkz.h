#ifndef KOLWERKZ_H
#define KOLWERKZ_H

#include "kolmenu.h"
#include "kolmenu_two_click.h"
#include "dataobj/koord3d_vector.h"
#include "halthandle_t.h"

class gui_frame_t;
class grund_t;
class haus_besch_t;
class schedule_t;
class weg_t;
class karte_t;

// The concrete tools. Those whose work needs subsystems that are not built
// yet keep the base's answers until they join: they take their id, icon,
// pointer and parameter from the tables and the menu configuration.

// ---- general tools ----

// The query tool, the one a palette falls back to: opens the information
// windows of what lies at the position.
class wkz_abfrage_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 0;
	wkz_abfrage_t() : werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool is_init_network_save() const override { return true; }
	bool is_work_network_save() const override { return true; }
	char const* work(karte_t* welt, spieler_t* sp, koord3d pos) override;
};

// Removes one thing per click, in a fixed order of precedence.
class wkz_remover_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 1;
	wkz_remover_t() : werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool is_init_network_save() const override { return true; }
	char const* work(karte_t* welt, spieler_t* sp, koord3d pos) override;

private:
	// True when something was removed; msg the reason of a refusal.
	static bool remove_one(spieler_t* sp, karte_t* welt, koord3d pos, char const*& msg);
};

// Raising and lowering act on grid points; a left-button drag brings every
// point under the pointer to the height of the drag's first point.
class wkz_raise_lower_base_t : public werkzeug_t
{
public:
	explicit wkz_raise_lower_base_t(uint16 index) : werkzeug_t(index | GENERAL_TOOL) { cursor_yoff = 0; }
	uint16 get_icon(spieler_t const*) const override;
	bool init(karte_t*, spieler_t*) override { is_dragging = false; return true; }
	bool exit(karte_t*, spieler_t*) override { is_dragging = false; return true; }
	bool is_init_network_save() const override { return true; }
	// The click that ends a drag changes nothing and stays in this copy.
	bool is_work_network_save() const override { return is_dragging; }
	bool is_grid_tool() const override { return true; }
	char const* move(karte_t* welt, spieler_t* sp, uint16 buttons, koord3d pos) override;

	// The grid point's present height, one up for raising, one down for lowering.
	virtual sint16 get_drag_height(karte_t* welt, koord k) = 0;

	bool get_is_dragging() const { return is_dragging; }

protected:
	// Raises or lowers k until it reaches target; n adds the world's counts.
	static bool drag_to_height(karte_t* welt, koord k, sint16 target, int& n);
	// "Out of funds" unless the player may pay.
	static char const* check_funds(karte_t* welt, spieler_t* sp);
	// The grid height at k of the surface ground it belongs to.
	static sint16 grid_height(karte_t* welt, koord k);
	char const* raise_or_lower(karte_t* welt, spieler_t* sp, koord3d pos, bool raise);
	char const* check_pos(karte_t* welt, koord3d pos, sint16 margin);

	bool is_dragging = false;
	sint16 drag_height = 0;
};

class wkz_raise_t : public wkz_raise_lower_base_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 2;
	wkz_raise_t() : wkz_raise_lower_base_t(2) {}
	char const* get_tooltip(spieler_t const*) const override;
	char const* validate_pos(karte_t* welt, spieler_t* sp, koord3d pos) override;
	char const* work(karte_t* welt, spieler_t* sp, koord3d pos) override;
	sint16 get_drag_height(karte_t* welt, koord k) override { return (sint16)(grid_height(welt, k) + 1); }
};

class wkz_lower_t : public wkz_raise_lower_base_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 3;
	wkz_lower_t() : wkz_raise_lower_base_t(3) {}
	char const* get_tooltip(spieler_t const*) const override;
	char const* validate_pos(karte_t* welt, spieler_t* sp, koord3d pos) override;
	char const* work(karte_t* welt, spieler_t* sp, koord3d pos) override;
	sint16 get_drag_height(karte_t* welt, koord k) override { return (sint16)(grid_height(welt, k) - 1); }
};

// Gives one ground a slope (the parameter's code) or lifts or lowers it.
class wkz_setslope_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 4;
	// Codes beyond the slopes: one level up, one level down, the natural slope.
	enum { SLOPE_UP = 16, SLOPE_DOWN = 17, SLOPE_RESTORE = 18 };
	wkz_setslope_t() : werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool is_init_network_save() const override { return true; }
	char const* validate_pos(karte_t* welt, spieler_t* sp, koord3d pos) override;
	char const* work(karte_t* welt, spieler_t* sp, koord3d pos) override;

	// Every rule of what may be reshaped; null on success.
	static char const* set_slope(karte_t* welt, spieler_t* sp, koord3d pos, int code);
	// The set-slope tools' position check.
	static char const* check_slope_pos(karte_t* welt, koord3d pos);
};

class wkz_restoreslope_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 5;
	wkz_restoreslope_t() : werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool is_init_network_save() const override { return true; }
	char const* validate_pos(karte_t* welt, spieler_t*, koord3d pos) override { return wkz_setslope_t::check_slope_pos(welt, pos); }
	char const* work(karte_t* welt, spieler_t* sp, koord3d pos) override;
};

// Puts the player's label on a square and opens its window for naming.
class wkz_marker_t : public kartenboden_werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 6;
	wkz_marker_t() : kartenboden_werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool is_init_network_save() const override { return true; }
	char const* work(karte_t* welt, spieler_t* sp, koord3d pos) override;
};

// Shows the block reservations while selected; a click on a reserved rail
// way releases every reservation of the convoy that holds it.
class wkz_clear_reservation_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 7;
	wkz_clear_reservation_t() : werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool is_init_network_save() const override { return true; }
	bool init(karte_t* welt, spieler_t*) override;
	bool exit(karte_t* welt, spieler_t*) override;
	char const* work(karte_t* welt, spieler_t* sp, koord3d pos) override;
};

// Links a factory to the power network: a feed at a power plant, else a
// consumer, on bare flat land beside it or in a power tunnel under it.
class wkz_transformer_t : public kartenboden_werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 8;
	wkz_transformer_t() : kartenboden_werkzeug_t(tool_id) {}
	uint16 get_icon(spieler_t const*) const override;
	char const* get_tooltip(spieler_t const*) const override;
	bool is_init_network_save() const override { return true; }
	bool init(karte_t* welt, spieler_t*) override;
	char const* validate_pos(karte_t* welt, spieler_t* sp, koord3d pos) override;
	char const* work(karte_t* welt, spieler_t* sp, koord3d pos) override;
	waytype_t get_waytype() const override { return powerline_wt; }

	// Whether the active player has a transformer tool selected.
	static bool is_selected_by_active_player(karte_t const* welt);
};

// Plants one tree on the surface of a square, and keeps planting while
// dragged. Parameter: none for a random tree, else "%i%i,%s" with the
// climate flag (0: tested), the age flag (1: random) and the tree's name.
class wkz_plant_tree_t : public kartenboden_werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 11;
	wkz_plant_tree_t() : kartenboden_werkzeug_t(tool_id) {}
	uint16 get_icon(spieler_t const*) const override;
	char const* get_tooltip(spieler_t const*) const override;
	bool init(karte_t*, spieler_t*) override;
	bool is_init_network_save() const override { return true; }
	char const* move(karte_t* welt, spieler_t* sp, uint16 buttons, koord3d pos) override;
	char const* work(karte_t* welt, spieler_t* sp, koord3d pos) override;
};

// Plants a forest over the rectangle of two clicks.
class wkz_forest_t : public two_click_werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 30;
	wkz_forest_t() : two_click_werkzeug_t(tool_id) {}
	uint16 get_icon(spieler_t const*) const override;
	char const* get_tooltip(spieler_t const*) const override;
	bool init(karte_t* welt, spieler_t* sp) override;
	bool is_init_network_save() const override { return true; }

	// The forest's centre and size for a rectangle from start to end.
	static void get_area(koord3d const& start, koord3d const& end, koord& centre, koord& size);

protected:
	void mark_tiles(karte_t* welt, spieler_t* sp, koord3d const& start, koord3d const& end) override;
	char const* perform_work(karte_t* welt, spieler_t* sp, koord3d const& start, koord3d const& end) override;
	uint8 classify_pos(karte_t*, spieler_t*, koord3d const&, char const*&, koord3d const&) override { return RATE_PAIR; }
};

// The tooltips of tools, written into one shared buffer that holds until the
// next: the translated name, the price (a cost, so negative) and the monthly
// maintenance scaled to the world's month.
extern char tool_text_buffer[1024];
char const* tooltip_with_price(char const* name, sint64 price);
char const* tooltip_with_price_maintenance(karte_t* welt, char const* name, sint64 price, sint64 maintenance);
// The same with a stop's capacity (level x 32) and the goods classes of
// enables (1 passengers, 2 mail, 4 freight).
char const* tooltip_with_price_maintenance_capacity(karte_t* welt, char const* name, sint64 price, sint64 maintenance,
                                                    uint32 level, uint8 enables);

// The way type of what gr carries: its first way, else its power line;
// invalid for neither.
waytype_t carried_waytype(grund_t const* gr);
// The way type of a bridge or tunnel piece on gr. One whose type the object
// data lacks (a game of another set) is taken for what its ground carries.
template <class piece_t> waytype_t piece_waytype(grund_t const* gr, piece_t const* piece)
{
	return piece->get_besch() ? piece->get_besch()->get_waytype() : carried_waytype(gr);
}

// The ground at pos on which the player may act on a way of wt (a power
// line for 128, a tram track for 7); null for none.
grund_t* lookup_way_ground(spieler_t* sp, karte_t* welt, koord3d pos, waytype_t wt);

// Whether the player may build a descriptor introduced at intro and retired
// at retire (year * 12 + month) now: always without the timeline, and for
// the public player or no player; else only between the two dates. A peer's
// command may name any descriptor of the set, so the tools ask this where
// they build.
bool timeline_allows(karte_t const* welt, spieler_t const* sp, uint16 intro, uint16 retire);
template<class B> bool timeline_allows(karte_t const* welt, spieler_t const* sp, B const* besch)
{
	return timeline_allows(welt, sp, besch->get_intro_year_month(), besch->get_retire_year_month());
}

// The stop a new stop part of b x h squares from pos joins: the square's own
// (the player's or public), else the player's stop along the way there, else
// on the ring around the footprint; unbound for none.
halthandle_t find_nearby_halt(spieler_t* sp, karte_t* welt, koord3d pos, sint16 b, sint16 h);

class wegbauer_t;
class weg_besch_t;
class bruecke_besch_t;
class tunnel_besch_t;
class way_obj_besch_t;
class roadsign_besch_t;
class route_t;
class fahrer_t;

// A driver for the route searches of the way tools: an electron along power
// lines for 128, else a vehicle of the way type that never enters the map.
// In a scripted scenario it leaves out the squares where the tool may not
// work. The caller deletes it; null for a number that is no way type.
fahrer_t* make_tool_driver(karte_t* welt, spieler_t* sp, koord3d start, waytype_t wt, uint16 tool_id);
// The positions of a found route, for their directions.
koord3d_vector_t route_positions(route_t const& route);

// Builds a way of one descriptor along the route searched between two
// clicks; the parameter is a way name or a way type number.
class wkz_wegebau_t : public two_click_werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 14;
	explicit wkz_wegebau_t(uint16 id = tool_id) : two_click_werkzeug_t(id) {}
	uint16 get_icon(spieler_t const*) const override;
	char const* get_default_param(spieler_t const* sp = nullptr) const override;
	bool is_selected(karte_t const* welt) const override;
	bool is_init_network_save() const override { return true; }
	char const* get_tooltip(spieler_t const*) const override;
	bool init(karte_t* welt, spieler_t* sp) override;
	waytype_t get_waytype() const override;
	bool remove_preview_necessary() const override;

	// The descriptor built at a month; remember: the way type keeps it as
	// the default of numbered way tools.
	virtual weg_besch_t const* get_besch(uint16 year_month, bool remember) const;

	// Per way type (modulo 64; tram ways under 7) the way last chosen locally.
	static weg_besch_t const* remembered_ways[64];
	// When descriptors are replaced or freed.
	static void forget_remembered_ways();

protected:
	void mark_tiles(karte_t* welt, spieler_t* sp, koord3d const& start, koord3d const& end) override;
	char const* perform_work(karte_t* welt, spieler_t* sp, koord3d const& start, koord3d const& end) override;
	uint8 classify_pos(karte_t* welt, spieler_t* sp, koord3d const& pos, char const*& error,
	                   koord3d const& start) override;
	// Plans the route between the clicks with a fresh builder.
	void calc_route(wegbauer_t& bauer, koord3d const& start, koord3d const& end);
	bool is_elevated() const;

	weg_besch_t const* besch = nullptr;
};

// The builder of city roads: the world's city road, with sidewalks.
class wkz_build_cityroad : public wkz_wegebau_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 36;
	wkz_build_cityroad() : wkz_wegebau_t(tool_id) {}
	uint16 get_icon(spieler_t const*) const override { return icon; }
	bool is_selected(karte_t const* welt) const override { return werkzeug_t::is_selected(welt); }
	waytype_t get_waytype() const override { return road_wt; }
	weg_besch_t const* get_besch(uint16 year_month, bool remember) const override;

protected:
	char const* perform_work(karte_t* welt, spieler_t* sp, koord3d const& start, koord3d const& end) override;
};

// A bridge of one descriptor: at once from a way's end, or between two clicks.
class wkz_brueckenbau_t : public two_click_werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 15;
	wkz_brueckenbau_t() : two_click_werkzeug_t(tool_id) {}
	uint16 get_icon(spieler_t const*) const override;
	void rdwr_custom_data(uint8 player_nr, memory_rw_t* packet) override;
	bool is_init_network_save() const override { return true; }
	char const* get_tooltip(spieler_t const*) const override;
	waytype_t get_waytype() const override;
	bool remove_preview_necessary() const override { return !is_awaiting_start(); }
	uint8 get_allowed_dirs() const { return allowed_dirs; }

protected:
	void mark_tiles(karte_t* welt, spieler_t* sp, koord3d const& start, koord3d const& end) override;
	char const* perform_work(karte_t* welt, spieler_t* sp, koord3d const& start, koord3d const& end) override;
	uint8 classify_pos(karte_t* welt, spieler_t* sp, koord3d const& pos, char const*& error,
	                   koord3d const& start) override;

private:
	uint8 allowed_dirs = 15;  // where the bridge may leave the start
	uint8 rate_start(karte_t* welt, spieler_t* sp, grund_t const* gr);
};

// A tunnel of one descriptor: at once into a hillside, or along a straight
// line from a tunnel square.
class wkz_tunnelbau_t : public two_click_werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 16;
	wkz_tunnelbau_t() : two_click_werkzeug_t(tool_id) {}
	bool is_init_network_save() const override { return true; }
	char const* get_tooltip(spieler_t const*) const override;
	char const* validate_pos(karte_t* welt, spieler_t* sp, koord3d pos) override;
	waytype_t get_waytype() const override;
	bool remove_preview_necessary() const override { return !is_awaiting_start(); }

protected:
	void mark_tiles(karte_t* welt, spieler_t* sp, koord3d const& start, koord3d const& end) override;
	char const* perform_work(karte_t* welt, spieler_t* sp, koord3d const& start, koord3d const& end) override;
	uint8 classify_pos(karte_t* welt, spieler_t* sp, koord3d const& pos, char const*& error,
	                   koord3d const& start) override;

private:
	void calc_route(wegbauer_t& bauer, koord3d const& start, koord3d const& end) const;
};

// Builds or removes way objects (overhead wires) along the way between two clicks.
class wkz_wayobj_t : public two_click_werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 18;
	// build false: the remover of overhead wires.
	explicit wkz_wayobj_t(uint16 id = tool_id, bool build = true) : two_click_werkzeug_t(id), build(build) {}
	bool is_build() const { return build; }
	bool is_init_network_save() const override { return true; }
	char const* get_tooltip(spieler_t const*) const override;
	waytype_t get_waytype() const override;
	bool is_selected(karte_t const* welt) const override;
	bool init(karte_t* welt, spieler_t* sp) override;
	// With a player: the name of the wire chosen at init, for the command.
	char const* get_default_param(spieler_t const* sp = nullptr) const override;

	// The parameter's descriptor, else the last chosen, else the first wire for tracks.
	way_obj_besch_t const* get_besch(karte_t const* welt) const;
	static way_obj_besch_t const* remembered_wayobj;

protected:
	void mark_tiles(karte_t* welt, spieler_t* sp, koord3d const& start, koord3d const& end) override;
	char const* perform_work(karte_t* welt, spieler_t* sp, koord3d const& start, koord3d const& end) override;
	uint8 classify_pos(karte_t* welt, spieler_t* sp, koord3d const& pos, char const*& error,
	                   koord3d const& start) override;

private:
	bool calc_route(karte_t* welt, route_t& route, spieler_t* sp, koord3d const& start, koord3d const& end) const;
	bool build;
	way_obj_besch_t const* besch = nullptr;
	waytype_t wt = invalid_wt;
};

// Builds stops: a stop tile on a way, an extension building beside a stop
// or a dock on a coast slope. Parameter: the building's name, optionally a
// comma and a layout number (none: the layout is chosen here).
class wkz_station_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 19;
	wkz_station_t() : werkzeug_t(tool_id) {}
	uint16 get_icon(spieler_t const*) const override;
	bool is_init_network_save() const override { return true; }
	char const* get_tooltip(spieler_t const*) const override;
	bool init(karte_t* welt, spieler_t* sp) override;
	char const* validate_pos(karte_t* welt, spieler_t* sp, koord3d pos) override;
	char const* work(karte_t* welt, spieler_t* sp, koord3d pos) override;
	// A drag builds on every square it crosses.
	char const* move(karte_t* welt, spieler_t* sp, uint16 buttons, koord3d pos) override;
	waytype_t get_waytype() const override;

	// The parameter's building; layout -1 when none (or no sound one) is given.
	haus_besch_t const* get_besch_and_layout(sint8& layout) const;
	// The layout part of a parameter: -1 for none, for anything but digits
	// and for numbers that wrap below -1 in eight bits.
	static sint8 parse_layout(char const* text);

private:
	char const* wkz_halt_aux(karte_t* welt, spieler_t* sp, koord3d pos, haus_besch_t const* besch, waytype_t wt,
	                         sint64 price, char const* type_word);
	char const* wkz_station_building_aux(karte_t* welt, spieler_t* sp, bool public_stop, koord3d pos,
	                                     haus_besch_t const* besch, sint8 layout);
	char const* wkz_dockbau(karte_t* welt, spieler_t* sp, koord3d pos, haus_besch_t const* besch);
};

// Places, turns and reverses signs and signals; with ctrl along a way at a
// spacing kept per player.
class wkz_roadsign_t : public two_click_werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 20;
	wkz_roadsign_t() : two_click_werkzeug_t(tool_id) {}
	char const* get_default_param(spieler_t const* sp = nullptr) const override;
	bool is_init_network_save() const override { return true; }
	void draw_icon_overlay(karte_t* welt, koord pos) const override;
	char const* get_tooltip(spieler_t const*) const override;
	bool init(karte_t* welt, spieler_t* sp) override;
	bool exit(karte_t* welt, spieler_t* sp) override;
	waytype_t get_waytype() const override;

	struct signal_info
	{
		uint8 spacing = 2;
		bool remove_intermediate = true;
		bool replace_other = true;
	};
	void set_signal_options(spieler_t const* sp, uint8 spacing, bool remove, bool replace);
	signal_info get_signal_options(spieler_t const* sp) const;
	vector_tpl<uint8> const& get_directions() const { return directions; }

protected:
	void mark_tiles(karte_t* welt, spieler_t* sp, koord3d const& start, koord3d const& end) override;
	char const* perform_work(karte_t* welt, spieler_t* sp, koord3d const& start, koord3d const& end) override;
	uint8 classify_pos(karte_t* welt, spieler_t* sp, koord3d const& pos, char const*& error,
	                   koord3d const& start) override;

private:
	// The sign descriptor the parameter names; none for an unknown name.
	roadsign_besch_t const* named_besch() const;
	void read_default_param(spieler_t const* sp);
	// Whether the way at pos, one the player may build on, has the shape the sign needs.
	bool way_takes_sign(karte_t* welt, spieler_t* sp, koord3d pos) const;
	char const* check_sign_pos(karte_t* welt, spieler_t* sp, koord3d pos);
	char const* place_sign(karte_t* welt, spieler_t* sp, grund_t* gr);
	bool calc_route(karte_t* welt, route_t& route, spieler_t* sp, koord3d const& start, koord3d const& end) const;
	// The way a sign of this tool stands on at gr (the track for tram signs).
	weg_t* sign_way(grund_t const* gr) const;

	roadsign_besch_t const* besch = nullptr;
	signal_info info[16];
	vector_tpl<uint8> directions;
	static char param_buffer[300];
};

// Builds the depot of its parameter at the end of a way of the depot's way
// type, facing the way (or on open water for ships).
class wkz_depot_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 21;
	wkz_depot_t() : werkzeug_t(tool_id) {}
	uint16 get_icon(spieler_t const* sp) const override;
	bool is_init_network_save() const override { return true; }
	char const* get_tooltip(spieler_t const*) const override;
	bool init(karte_t* welt, spieler_t* sp) override;
	char const* work(karte_t* welt, spieler_t* sp, koord3d pos) override;
	waytype_t get_waytype() const override;

private:
	haus_besch_t const* get_besch() const;
	char const* wkz_depot_build(karte_t* welt, spieler_t* sp, koord3d pos, haus_besch_t const* besch, waytype_t wt,
	                            sint64 price);
};

// Builds the player's next headquarters stage, in place or at the click.
class wkz_headquarter_t : public kartenboden_werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 27;
	wkz_headquarter_t() : kartenboden_werkzeug_t(tool_id) {}
	// The next stage available now; null after the last or before its time.
	static haus_besch_t const* next_stage(karte_t const* welt, spieler_t const* sp);
	bool init(karte_t* welt, spieler_t* sp) override;
	char const* get_tooltip(spieler_t const* sp) const override;
	char const* work(karte_t* welt, spieler_t* sp, koord3d pos) override;
	bool is_init_network_save() const override { return true; }
};

class wkz_wayobj_remover_t : public wkz_wayobj_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 33;
	wkz_wayobj_remover_t() : wkz_wayobj_t(tool_id, false) {}
	bool is_selected(karte_t const* welt) const override { return werkzeug_t::is_selected(welt); }
};

// Clicking the map only shows the parameter as a message.
class wkz_error_message_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 37;
	wkz_error_message_t() : werkzeug_t(tool_id) {}
	bool is_init_network_save() const override { return true; }
	char const* work(karte_t*, spieler_t*, koord3d) override { return default_param ? default_param : ""; }
};

// The placeholder and separator of toolbars: never selected.
class wkz_dummy_t : public werkzeug_t
{
public:
	wkz_dummy_t() : werkzeug_t(0xFFFF) {}
	bool init(karte_t*, spieler_t*) override { return false; }
	bool is_init_network_save() const override { return true; }
	bool is_work_network_save() const override { return true; }
	bool is_move_network_save(spieler_t*) const override { return true; }
};

// ---- simple tools ----

// Switching pause and fast forward; neither in network games.
class wkz_pause_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 0;
	wkz_pause_t() : werkzeug_t(tool_id) {}
	uint16 get_icon(spieler_t const*) const override;
	char const* get_tooltip(spieler_t const*) const override;
	bool is_selected(karte_t const* welt) const override;
	bool init(karte_t* welt, spieler_t*) override;
	bool exit(karte_t* welt, spieler_t* sp) override { return init(welt, sp); }
	bool is_init_network_save() const override;
	bool is_work_network_save() const override { return is_init_network_save(); }
};

class wkz_fastforward_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 1;
	wkz_fastforward_t() : werkzeug_t(tool_id) {}
	uint16 get_icon(spieler_t const*) const override;
	char const* get_tooltip(spieler_t const*) const override;
	bool is_selected(karte_t const* welt) const override;
	bool init(karte_t* welt, spieler_t*) override;
	bool exit(karte_t* welt, spieler_t* sp) override { return init(welt, sp); }
	bool is_init_network_save() const override;
	bool is_work_network_save() const override { return is_init_network_save(); }
};

class wkz_screenshot_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 2;
	wkz_screenshot_t() : werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool init(karte_t*, spieler_t*) override;
	bool is_init_network_save() const override { return true; }
	bool is_work_network_save() const override { return true; }
};

class wkz_switch_player_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 5;
	wkz_switch_player_t() : werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool init(karte_t* welt, spieler_t*) override;
	bool is_init_network_save() const override { return true; }
	bool is_work_network_save() const override { return true; }
};

class wkz_step_year_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 6;
	wkz_step_year_t() : werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool init(karte_t* welt, spieler_t*) override;
};

class wkz_zoom_in_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 8;
	wkz_zoom_in_t() : werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool init(karte_t* welt, spieler_t*) override;
	bool is_init_network_save() const override { return true; }
	bool is_work_network_save() const override { return true; }
};

class wkz_zoom_out_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 9;
	wkz_zoom_out_t() : werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool init(karte_t* welt, spieler_t*) override;
	bool is_init_network_save() const override { return true; }
	bool is_work_network_save() const override { return true; }
};

// The view switches of this copy: each init flips or steps one value.
class wkz_show_coverage_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 10;
	wkz_show_coverage_t() : werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool is_selected(karte_t const*) const override;
	bool init(karte_t* welt, spieler_t*) override;
	bool exit(karte_t* welt, spieler_t* sp) override { return init(welt, sp); }
	bool is_init_network_save() const override { return true; }
	bool is_work_network_save() const override { return true; }
};

class wkz_show_name_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 11;
	wkz_show_name_t() : werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool init(karte_t* welt, spieler_t*) override;
	bool is_init_network_save() const override { return true; }
	bool is_work_network_save() const override { return true; }
	// The next value of the station names display.
	static sint32 next_show_names(sint32 v);
};

class wkz_show_grid_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 12;
	wkz_show_grid_t() : werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool is_selected(karte_t const*) const override;
	bool init(karte_t* welt, spieler_t*) override;
	bool exit(karte_t* welt, spieler_t* sp) override { return init(welt, sp); }
	bool is_init_network_save() const override { return true; }
	bool is_work_network_save() const override { return true; }
};

class wkz_show_trees_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 13;
	wkz_show_trees_t() : werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool is_selected(karte_t const*) const override;
	bool init(karte_t* welt, spieler_t*) override;
	bool exit(karte_t* welt, spieler_t* sp) override { return init(welt, sp); }
	bool is_init_network_save() const override { return true; }
	bool is_work_network_save() const override { return true; }
};

class wkz_show_houses_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 14;
	wkz_show_houses_t() : werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool init(karte_t* welt, spieler_t*) override;
	bool is_init_network_save() const override { return true; }
	bool is_work_network_save() const override { return true; }
};

// The underground and sliced views; also general tool 34 under this id.
class wkz_show_underground_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 15;
	wkz_show_underground_t() : werkzeug_t(tool_id) {}
	// The parameter's letter: C choose a slice by clicking, K slice at the
	// cursor, D and I lower and raise the slice, U underground view on or off.
	bool init(karte_t* welt, spieler_t* sp) override;
	bool exit(karte_t*, spieler_t*) override { return false; }
	char const* work(karte_t* welt, spieler_t* sp, koord3d pos) override;
	bool is_selected(karte_t const* welt) const override;
	char const* get_tooltip(spieler_t const*) const override;
	// Selected in the sliced view, the slice's height over the icon.
	void draw_icon_overlay(karte_t* welt, koord pos) const override;
	// The slice the view goes back to when the underground view ends.
	static sint8 save_underground_level;
	bool is_init_network_save() const override { return true; }
	bool is_work_network_save() const override { return true; }
};

class wkz_rotate90_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 16;
	wkz_rotate90_t() : werkzeug_t(tool_id) {}
	uint16 get_icon(spieler_t const*) const override;
	char const* get_tooltip(spieler_t const*) const override;
	bool init(karte_t* welt, spieler_t*) override;
	bool is_init_network_save() const override;
	bool is_work_network_save() const override { return is_init_network_save(); }
};

// Closes every window and ends the main loop with the program.
class wkz_quit_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 17;
	wkz_quit_t() : werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool init(karte_t* welt, spieler_t*) override;
	bool is_init_network_save() const override { return true; }
	bool is_work_network_save() const override { return true; }
};

class wkz_daynight_level_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 19;
	wkz_daynight_level_t() : werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool init(karte_t* welt, spieler_t*) override;
	bool is_init_network_save() const override { return true; }
	bool is_work_network_save() const override { return true; }
};

class wkz_vehicle_tooltips_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 20;
	wkz_vehicle_tooltips_t() : werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool init(karte_t* welt, spieler_t*) override;
	bool is_init_network_save() const override { return true; }
	bool is_work_network_save() const override { return true; }
};

class wkz_traffic_level_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 23;
	wkz_traffic_level_t() : werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool is_selected(karte_t const*) const override { return false; }
	bool init(karte_t* welt, spieler_t*) override;
};

class wkz_toggle_reservation_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 33;
	wkz_toggle_reservation_t() : werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool is_selected(karte_t const*) const override;
	bool init(karte_t* welt, spieler_t*) override;
	bool is_init_network_save() const override { return true; }
	bool is_work_network_save() const override { return true; }
	static bool show_reservations;
};

class wkz_view_owner_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 34;
	wkz_view_owner_t() : werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool is_selected(karte_t const*) const override;
	bool init(karte_t* welt, spieler_t*) override;
	bool is_init_network_save() const override { return true; }
	bool is_work_network_save() const override { return true; }
};

class wkz_hide_under_cursor_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 35;
	wkz_hide_under_cursor_t() : werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool is_selected(karte_t const*) const override;
	bool init(karte_t* welt, spieler_t*) override;
	bool exit(karte_t* welt, spieler_t* sp) override { return init(welt, sp); }
	bool is_init_network_save() const override { return true; }
	bool is_work_network_save() const override { return true; }
};

// ---- dialog tools ----

// A dialog tool opens its window and is never selected: selected while its
// window is open, its exit closes the window. A tool whose window is not
// built yet opens nothing.
class wkz_dialog_t : public werkzeug_t
{
public:
	wkz_dialog_t(uint16 index, char const* tooltip, sint32 magic, bool per_player);

	// The tool of dialog table index; index below the table's count.
	static werkzeug_t* create(uint16 index);

	char const* get_tooltip(spieler_t const*) const override;
	bool is_selected(karte_t const* welt) const override;
	bool init(karte_t* welt, spieler_t* sp) override;
	bool exit(karte_t* welt, spieler_t* sp) override;
	bool is_init_network_save() const override { return true; }
	bool is_work_network_save() const override { return true; }

	sint32 get_window_id(spieler_t const* sp) const;

protected:
	// The new window, or null while that window is not built.
	virtual gui_frame_t* make_window(karte_t*, spieler_t*) { return nullptr; }

private:
	char const* tooltip;
	sint32 magic;
	bool per_player;
};

// ---- general tools whose work on the map is still the base's ----

// Founds a city of the public player on flat natural land; the founder pays.
class wkz_add_city_t : public kartenboden_werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 9;
	wkz_add_city_t() : kartenboden_werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	char const* work(karte_t* welt, spieler_t* sp, koord3d pos) override;
	bool is_init_network_save() const override { return true; }
};

// Grows (parameter above 0) or shrinks the nearest city by the parameter's citizens.
class wkz_change_city_size_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 10;
	wkz_change_city_size_t() : werkzeug_t(tool_id) {}
	bool init(karte_t* welt, spieler_t* sp) override;
	char const* get_tooltip(spieler_t const*) const override;
	char const* work(karte_t* welt, spieler_t* sp, koord3d pos) override;
	bool is_init_network_save() const override { return true; }
};

// The schedule editor's stop pickers: a click adds the stop to the editor's
// working copy of a schedule. They act on this copy only and never travel
// over the network; the schedule is held here, typed, never in the text.
class wkz_fahrplan_tool_t : public werkzeug_t
{
public:
	explicit wkz_fahrplan_tool_t(uint16 id) : werkzeug_t(id) {}
	// The editor's schedule, which must outlive the selection; null: none.
	void set_schedule(schedule_t* fpl) { schedule = fpl; }
	schedule_t* get_schedule() const { return schedule; }
	bool is_init_network_save() const override { return true; }
	bool is_work_network_save() const override { return true; }

private:
	schedule_t* schedule = nullptr;
};

// Whether a scripted scenario lets the player give the schedule; a refusal
// with a text is shown when the tool runs in this copy.
bool scenario_check_schedule(karte_t* welt, spieler_t* sp, schedule_t* fpl, bool local);

// Null, or a refusal: the schedule kind's own text or another's property.
// A full schedule tells the player itself and gives null.
char const* wkz_fahrplan_insert_aux(karte_t* welt, spieler_t* sp, koord3d pos, schedule_t* fpl, bool append);

// Null when a schedule of the player may call at the ground with ways of
// wt: its own or a public stop, a way and a depot it may use; else the
// refusal "Das Feld gehoert\neinem anderen Spieler\n".
char const* check_schedule_ground(grund_t const* gr, spieler_t const* sp, waytype_t wt);
// Whether every entry of fpl that before lacks (before may be null) names a
// ground the owner may call at: a schedule sent as text keeps what it had.
bool schedule_calls_where_allowed(karte_t const* welt, spieler_t const* owner, schedule_t const* fpl,
                                  schedule_t const* before);
// Fills a new line's empty schedule from a text when it parses, calls only
// where the owner may and a scripted scenario lets sp give it (a refusal
// shown where local); else the schedule stays empty.
void fill_new_schedule(karte_t* welt, spieler_t* sp, spieler_t const* owner, schedule_t* fpl, char const* text,
                       bool local);

class wkz_fahrplan_add_t : public wkz_fahrplan_tool_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 12;
	wkz_fahrplan_add_t() : wkz_fahrplan_tool_t(tool_id) {}
	char const* work(karte_t* welt, spieler_t* sp, koord3d pos) override
	{
		return wkz_fahrplan_insert_aux(welt, sp, pos, get_schedule(), true);
	}
};

class wkz_fahrplan_ins_t : public wkz_fahrplan_tool_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 13;
	wkz_fahrplan_ins_t() : wkz_fahrplan_tool_t(tool_id) {}
	char const* work(karte_t* welt, spieler_t* sp, koord3d pos) override
	{
		return wkz_fahrplan_insert_aux(welt, sp, pos, get_schedule(), false);
	}
};

// Removes the ways of one way type along the connected way between two clicks.
class wkz_wayremover_t : public two_click_werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 17;
	wkz_wayremover_t() : two_click_werkzeug_t(tool_id) {}
	uint16 get_icon(spieler_t const*) const override;
	char const* get_tooltip(spieler_t const*) const override;
	waytype_t get_waytype() const override;
	bool is_init_network_save() const override { return true; }

protected:
	void mark_tiles(karte_t* welt, spieler_t* sp, koord3d const& start, koord3d const& end) override;
	char const* perform_work(karte_t* welt, spieler_t* sp, koord3d const& start, koord3d const& end) override;
	uint8 classify_pos(karte_t* welt, spieler_t* sp, koord3d const& pos, char const*& error,
	                   koord3d const& start) override;

private:
	bool calc_route(karte_t* welt, route_t& route, spieler_t* sp, koord3d const& start, koord3d const& end);
	char const* last_error = nullptr;
};

// One building named in the parameter, or a random attraction.
class wkz_build_haus_t : public kartenboden_werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 22;
	wkz_build_haus_t() : kartenboden_werkzeug_t(tool_id) {}
	bool init(karte_t* welt, spieler_t* sp) override;
	char const* get_tooltip(spieler_t const*) const override;
	char const* work(karte_t* welt, spieler_t* sp, koord3d pos) override;
	bool is_init_network_save() const override { return true; }
};

// A factory with its whole chain of suppliers at the click.
class wkz_build_industries_land_t : public kartenboden_werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 23;
	wkz_build_industries_land_t() : kartenboden_werkzeug_t(tool_id) {}
	bool init(karte_t* welt, spieler_t* sp) override;
	char const* get_tooltip(spieler_t const*) const override;
	char const* work(karte_t* welt, spieler_t* sp, koord3d pos) override;
	bool is_init_network_save() const override { return true; }
};

// A factory with its chain; a city factory finds its site near the city.
class wkz_build_industries_city_t : public kartenboden_werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 24;
	wkz_build_industries_city_t() : kartenboden_werkzeug_t(tool_id) {}
	bool init(karte_t* welt, spieler_t* sp) override;
	char const* get_tooltip(spieler_t const*) const override;
	char const* work(karte_t* welt, spieler_t* sp, koord3d pos) override;
	bool is_init_network_save() const override { return true; }
};

// One factory without suppliers.
class wkz_build_factory_t : public kartenboden_werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 25;
	wkz_build_factory_t() : kartenboden_werkzeug_t(tool_id) {}
	bool init(karte_t* welt, spieler_t* sp) override;
	char const* get_tooltip(spieler_t const*) const override;
	char const* work(karte_t* welt, spieler_t* sp, koord3d pos) override;
	bool is_init_network_save() const override { return true; }
};

// Two factories clicked in turn: the one that makes what the other
// consumes supplies it; with ctrl they are unlinked both ways.
class wkz_link_factory_t : public two_click_werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 26;
	wkz_link_factory_t() : two_click_werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool is_init_network_save() const override { return true; }

protected:
	void mark_tiles(karte_t*, spieler_t*, koord3d const&, koord3d const&) override {}
	char const* perform_work(karte_t* welt, spieler_t* sp, koord3d const& start, koord3d const& end) override;
	uint8 classify_pos(karte_t* welt, spieler_t* sp, koord3d const& pos, char const*& error,
	                   koord3d const& start) override;
	uint16 get_start_marker_image() const override { return cursor_image; }
};

// Forbids changing the player for the rest of the game: only outside
// network games, and only with a public player protected by a password.
class wkz_lock_game_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 28;
	wkz_lock_game_t() : werkzeug_t(tool_id) {}
	bool init(karte_t* welt, spieler_t* sp) override;
	uint16 get_icon(spieler_t const*) const override;
	char const* get_tooltip(spieler_t const*) const override;
	char const* work(karte_t* welt, spieler_t* sp, koord3d pos) override;
	bool is_init_network_save() const override { return true; }
};

// Puts a private car on a two-way road the player may remove.
class wkz_add_citycar_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 29;
	wkz_add_citycar_t() : werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool is_init_network_save() const override { return true; }
	char const* work(karte_t* welt, spieler_t* sp, koord3d pos) override;
};

// Points the schedule entries of one stop (on rail-like ways of its whole
// platform) at another: the first click names the old stop, the second the new.
class wkz_stop_moving_t : public two_click_werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 31;
	wkz_stop_moving_t() : two_click_werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool is_init_network_save() const override { return true; }

protected:
	void mark_tiles(karte_t*, spieler_t*, koord3d const&, koord3d const&) override {}
	char const* perform_work(karte_t* welt, spieler_t* sp, koord3d const& start, koord3d const& end) override;
	uint8 classify_pos(karte_t* welt, spieler_t* sp, koord3d const& pos, char const*& error,
	                   koord3d const& start) override;
	uint16 get_start_marker_image() const override { return cursor_image; }

private:
	// The start's way types and the stop there that sp may use.
	void read_start(karte_t const* welt, spieler_t const* sp, koord3d const& start);
	// Points the schedule's entries of the old stop or positions at end.
	bool replace_entries(karte_t const* welt, schedule_t* fpl, spieler_t const* owner, bool by_stop,
	                     vector_tpl<koord3d> const& old_positions, koord3d end) const;
	void move_convoy_entries(karte_t* welt, spieler_t* sp, grund_t const* bd, bool by_stop,
	                         vector_tpl<koord3d> const& old_positions, halthandle_t new_halt, koord3d end) const;
	void move_line_entries(karte_t* welt, spieler_t* sp, grund_t const* bd, bool by_stop,
	                       vector_tpl<koord3d> const& old_positions, koord3d end) const;

	waytype_t first_wt = invalid_wt;
	waytype_t second_wt = invalid_wt;
	halthandle_t last_halt;
};

// Hands a stop, or a way with its wires, to the public player; the giver
// pays sixty months of maintenance. Pointing shows the estimate.
class wkz_make_stop_public_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 32;
	wkz_make_stop_public_t() : werkzeug_t(tool_id) {}
	bool init(karte_t* welt, spieler_t* sp) override;
	bool exit(karte_t* welt, spieler_t* sp) override { return init(welt, sp); }
	char const* get_tooltip(spieler_t const*) const override;
	char const* move(karte_t* welt, spieler_t* sp, uint16 buttons, koord3d pos) override;
	char const* work(karte_t* welt, spieler_t* sp, koord3d pos) override;
	bool is_init_network_save() const override { return true; }
};

// Buys a city building: its tiles from the clicked square on become the
// player's, who pays and maintains them.
class wkz_buy_house_t : public kartenboden_werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 35;
	wkz_buy_house_t() : kartenboden_werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	char const* work(karte_t* welt, spieler_t* sp, koord3d pos) override;
	bool is_init_network_save() const override { return true; }
};

// ---- simple tools of world actions ----

class wkz_increase_industry_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 3;
	wkz_increase_industry_t() : werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool init(karte_t* welt, spieler_t* sp) override;
};

class wkz_undo_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 4;
	wkz_undo_t() : werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool init(karte_t* welt, spieler_t* sp) override;
};

class wkz_change_game_speed_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 7;
	wkz_change_game_speed_t() : werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool init(karte_t* welt, spieler_t* sp) override;
};

class wkz_fill_trees_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 18;
	wkz_fill_trees_t() : werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	uint16 get_icon(spieler_t const*) const override;
	bool init(karte_t* welt, spieler_t* sp) override;
};

class wkz_toggle_pax_station_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 21;
	wkz_toggle_pax_station_t() : werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool is_selected(karte_t const* welt) const override;
	bool exit(karte_t* welt, spieler_t* sp) override { return init(welt, sp); }
	bool init(karte_t* welt, spieler_t* sp) override;
};

class wkz_toggle_pedestrians_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 22;
	wkz_toggle_pedestrians_t() : werkzeug_t(tool_id) {}
	char const* get_tooltip(spieler_t const*) const override;
	bool is_selected(karte_t const* welt) const override;
	bool exit(karte_t* welt, spieler_t* sp) override { return init(welt, sp); }
	bool init(karte_t* welt, spieler_t* sp) override;
};

class wkz_change_convoi_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 24;
	wkz_change_convoi_t() : werkzeug_t(tool_id) {}
	// Carries out the command of the parameter for the player; never stays selected.
	bool init(karte_t* welt, spieler_t* sp) override;
};

class wkz_change_line_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 25;
	wkz_change_line_t() : werkzeug_t(tool_id) {}
	// Carries out the line command of the parameter for the player; never stays selected.
	bool init(karte_t* welt, spieler_t* sp) override;
};

class wkz_change_depot_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 26;
	wkz_change_depot_t() : werkzeug_t(tool_id) {}
	// Carries out the command of the parameter for the player; never stays selected.
	bool init(karte_t* welt, spieler_t* sp) override;
};

class wkz_change_player_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 28;
	wkz_change_player_t() : werkzeug_t(tool_id) {}
	// "a,n,v" switches computer player n on (v not 0) or off; "c,n,c1,c2"
	// gives the sender, player n, the colours c1 and c2; "s,n,speed" sets
	// computer player n's construction speed, "t,n,kind,v" switches its
	// transport kind (0 road, 1 rail, 2 water, 3 air) on or off.
	bool init(karte_t* welt, spieler_t* sp) override;
};

class wkz_change_traffic_light_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 29;
	wkz_change_traffic_light_t() : werkzeug_t(tool_id) {}
	// Sets a phase, the offset or permission bits of the sign at the
	// parameter's position; never stays selected.
	bool init(karte_t* welt, spieler_t* sp) override;
};

class wkz_change_city_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 30;
	wkz_change_city_t() : werkzeug_t(tool_id) {}
	// "g<x>,<y>,<0|1>" for the public player: the growth switch of the city
	// whose building stands at x, y.
	bool init(karte_t* welt, spieler_t* sp) override;
};

class wkz_rename_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 31;
	wkz_rename_t() : werkzeug_t(tool_id) {}
	// The first letter names the kind: "h<stop id>,<name>", "f<x,y,z>,<name>"
	// (factory), "m<x,y,z>,<text>" (marker), "t<city index>,<name>",
	// "p<player>,<name>". Never stays selected.
	bool init(karte_t* welt, spieler_t* sp) override;
};

class wkz_add_message_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = SIMPLE_TOOL | 32;
	wkz_add_message_t() : werkzeug_t(tool_id) {}
	// The parameter as a news message of this copy; never stays selected.
	bool init(karte_t* welt, spieler_t* sp) override;
	// A scenario's message, at a place or without one (koord::invalid),
	// shown in each copy as its active player's scenario message.
	void set_scenario_message(koord pos);
	// The scenario's mark and place travel in the custom data, which a peer
	// that does not read them skips: it shows the text as a plain message.
	void rdwr_custom_data(uint8 player_nr, memory_rw_t* packet) override;

private:
	bool scenario_message = false;
	koord message_pos = koord::invalid;
};

// The dialog tools by table index.
class wkz_help_t : public wkz_dialog_t
{
public:
	static constexpr uint16 tool_id = DIALOGE_TOOL | 0;
	wkz_help_t() : wkz_dialog_t(0, "Help", 27, false) {}
	// The help window on "general.txt", or raised with it.
	bool init(karte_t* welt, spieler_t* sp) override;
};

class wkz_optionen_t : public wkz_dialog_t
{
public:
	static constexpr uint16 tool_id = DIALOGE_TOOL | 1;
	wkz_optionen_t() : wkz_dialog_t(1, "Einstellungen aendern", 9, false) {}
	// Opens at its own place.
	bool init(karte_t* welt, spieler_t* sp) override;
};

class wkz_minimap_t : public wkz_dialog_t
{
public:
	static constexpr uint16 tool_id = DIALOGE_TOOL | 2;
	wkz_minimap_t() : wkz_dialog_t(2, "Reliefkarte", 5, false) {}

protected:
	gui_frame_t* make_window(karte_t* welt, spieler_t*) override;
};

class wkz_lines_t : public wkz_dialog_t
{
public:
	static constexpr uint16 tool_id = DIALOGE_TOOL | 3;
	wkz_lines_t() : wkz_dialog_t(3, "Line Management", 108, true) {}
	// The public player runs no lines.
	uint16 get_icon(spieler_t const* sp) const override;
	bool init(karte_t* welt, spieler_t* sp) override;

protected:
	gui_frame_t* make_window(karte_t*, spieler_t* sp) override;
};

class wkz_messages_t : public wkz_dialog_t
{
public:
	static constexpr uint16 tool_id = DIALOGE_TOOL | 4;
	wkz_messages_t() : wkz_dialog_t(4, "Mailbox", 160, false) {}

protected:
	gui_frame_t* make_window(karte_t* welt, spieler_t*) override;
};

class wkz_finances_t : public wkz_dialog_t
{
public:
	static constexpr uint16 tool_id = DIALOGE_TOOL | 5;
	wkz_finances_t() : wkz_dialog_t(5, "Finanzen", 28, true) {}

protected:
	gui_frame_t* make_window(karte_t* welt, spieler_t* sp) override;
};

class wkz_players_t : public wkz_dialog_t
{
public:
	static constexpr uint16 tool_id = DIALOGE_TOOL | 6;
	wkz_players_t() : wkz_dialog_t(6, "Spielerliste", 8, false) {}
	// Opens at its own place.
	bool init(karte_t* welt, spieler_t* sp) override;
};

class wkz_displayoptions_t : public wkz_dialog_t
{
public:
	static constexpr uint16 tool_id = DIALOGE_TOOL | 7;
	wkz_displayoptions_t() : wkz_dialog_t(7, "Helligk.", 7, false) {}

protected:
	gui_frame_t* make_window(karte_t* welt, spieler_t*) override;
};

class wkz_sound_t : public wkz_dialog_t
{
public:
	static constexpr uint16 tool_id = DIALOGE_TOOL | 8;
	wkz_sound_t() : wkz_dialog_t(8, "Sound", 10, false) {}

protected:
	gui_frame_t* make_window(karte_t*, spieler_t*) override;
};

class wkz_language_t : public wkz_dialog_t
{
public:
	static constexpr uint16 tool_id = DIALOGE_TOOL | 9;
	wkz_language_t() : wkz_dialog_t(9, "Sprache", 2, false) {}

protected:
	gui_frame_t* make_window(karte_t*, spieler_t*) override;
};

class wkz_playercolor_t : public wkz_dialog_t
{
public:
	static constexpr uint16 tool_id = DIALOGE_TOOL | 10;
	wkz_playercolor_t() : wkz_dialog_t(10, "Farbe", 6, false) {}

protected:
	gui_frame_t* make_window(karte_t* welt, spieler_t* sp) override;
};

class wkz_jump_t : public wkz_dialog_t
{
public:
	static constexpr uint16 tool_id = DIALOGE_TOOL | 11;
	wkz_jump_t() : wkz_dialog_t(11, "Jump to", 156, false) {}

protected:
	gui_frame_t* make_window(karte_t* welt, spieler_t*) override;
};

class wkz_load_t : public wkz_dialog_t
{
public:
	static constexpr uint16 tool_id = DIALOGE_TOOL | 12;
	wkz_load_t() : wkz_dialog_t(12, "Laden", 11, false) {}
	// Only the choice of a file is this copy's; loading is every copy's.
	bool is_work_network_save() const override { return false; }
	// Every window closes first, the pinned ones too.
	bool init(karte_t* welt, spieler_t* sp) override;
	gui_frame_t* make_window(karte_t* welt, spieler_t*) override;
};

class wkz_save_t : public wkz_dialog_t
{
public:
	static constexpr uint16 tool_id = DIALOGE_TOOL | 13;
	wkz_save_t() : wkz_dialog_t(13, "Speichern", 12, false) {}
	bool is_work_network_save() const override { return false; }
	gui_frame_t* make_window(karte_t* welt, spieler_t*) override;
};

class wkz_list_halt_t : public wkz_dialog_t
{
public:
	static constexpr uint16 tool_id = DIALOGE_TOOL | 14;
	wkz_list_halt_t() : wkz_dialog_t(14, "hl_title", 23, false) {}
	gui_frame_t* make_window(karte_t*, spieler_t* sp) override;
};

class wkz_list_convoi_t : public wkz_dialog_t
{
public:
	static constexpr uint16 tool_id = DIALOGE_TOOL | 15;
	wkz_list_convoi_t() : wkz_dialog_t(15, "cl_title", 44, true) {}
	gui_frame_t* make_window(karte_t*, spieler_t* sp) override;
};

class wkz_list_town_t : public wkz_dialog_t
{
public:
	static constexpr uint16 tool_id = DIALOGE_TOOL | 16;
	wkz_list_town_t() : wkz_dialog_t(16, "tl_title", 26, false) {}
	gui_frame_t* make_window(karte_t* welt, spieler_t*) override;
};

class wkz_list_goods_t : public wkz_dialog_t
{
public:
	static constexpr uint16 tool_id = DIALOGE_TOOL | 17;
	wkz_list_goods_t() : wkz_dialog_t(17, "gl_title", 159, false) {}
	gui_frame_t* make_window(karte_t* welt, spieler_t*) override;
};

class wkz_list_factory_t : public wkz_dialog_t
{
public:
	static constexpr uint16 tool_id = DIALOGE_TOOL | 18;
	wkz_list_factory_t() : wkz_dialog_t(18, "fl_title", 158, false) {}
	gui_frame_t* make_window(karte_t* welt, spieler_t*) override;
};

class wkz_list_curiosity_t : public wkz_dialog_t
{
public:
	static constexpr uint16 tool_id = DIALOGE_TOOL | 19;
	wkz_list_curiosity_t() : wkz_dialog_t(19, "curlist_title", 157, false) {}
	gui_frame_t* make_window(karte_t* welt, spieler_t*) override;
};

class wkz_factorybuilder_t : public wkz_dialog_t
{
public:
	static constexpr uint16 tool_id = DIALOGE_TOOL | 20;
	wkz_factorybuilder_t() : wkz_dialog_t(20, "factorybuilder", 164, false) {}
	// An open editor stays as it is.
	bool init(karte_t* welt, spieler_t* sp) override { return is_selected(welt) ? false : wkz_dialog_t::init(welt, sp); }

protected:
	gui_frame_t* make_window(karte_t* welt, spieler_t* sp) override;
};

class wkz_attractionbuilder_t : public wkz_dialog_t
{
public:
	static constexpr uint16 tool_id = DIALOGE_TOOL | 21;
	wkz_attractionbuilder_t() : wkz_dialog_t(21, "curiosity builder", 165, false) {}
	// An open editor stays as it is.
	bool init(karte_t* welt, spieler_t* sp) override { return is_selected(welt) ? false : wkz_dialog_t::init(welt, sp); }

protected:
	gui_frame_t* make_window(karte_t* welt, spieler_t* sp) override;
};

class wkz_housebuilder_t : public wkz_dialog_t
{
public:
	static constexpr uint16 tool_id = DIALOGE_TOOL | 22;
	wkz_housebuilder_t() : wkz_dialog_t(22, "citybuilding builder", 166, false) {}
	// An open editor stays as it is.
	bool init(karte_t* welt, spieler_t* sp) override { return is_selected(welt) ? false : wkz_dialog_t::init(welt, sp); }

protected:
	gui_frame_t* make_window(karte_t* welt, spieler_t* sp) override;
};

class wkz_treebuilder_t : public wkz_dialog_t
{
public:
	static constexpr uint16 tool_id = DIALOGE_TOOL | 23;
	wkz_treebuilder_t() : wkz_dialog_t(23, "baum builder", 167, false) {}
	// Nothing to plant without tree descriptors.
	uint16 get_icon(spieler_t const*) const override;
	bool init(karte_t* welt, spieler_t* sp) override;

protected:
	gui_frame_t* make_window(karte_t* welt, spieler_t* sp) override;
};

class wkz_enlarge_map_t : public wkz_dialog_t
{
public:
	static constexpr uint16 tool_id = DIALOGE_TOOL | 24;
	wkz_enlarge_map_t() : wkz_dialog_t(24, "enlarge map", 168, false) {}
	// Not in network games; there its choice travels and does nothing.
	uint16 get_icon(spieler_t const*) const override;
	char const* get_tooltip(spieler_t const*) const override;
	bool init(karte_t* welt, spieler_t* sp) override;
	bool is_init_network_save() const override { return false; }
	bool is_work_network_save() const override { return false; }

protected:
	gui_frame_t* make_window(karte_t* welt, spieler_t* sp) override;
};

class wkz_list_label_t : public wkz_dialog_t
{
public:
	static constexpr uint16 tool_id = DIALOGE_TOOL | 25;
	wkz_list_label_t() : wkz_dialog_t(25, "labellist_title", 169, false) {}
	gui_frame_t* make_window(karte_t* welt, spieler_t*) override;
};

class wkz_climates_t : public wkz_dialog_t
{
public:
	static constexpr uint16 tool_id = DIALOGE_TOOL | 26;
	wkz_climates_t() : wkz_dialog_t(26, "Climate Control", 4, false) {}
	// In a network game only the server's copy opens it.
	uint16 get_icon(spieler_t const*) const override;
	char const* get_tooltip(spieler_t const*) const override;
	bool init(karte_t* welt, spieler_t* sp) override;
	bool is_init_network_save() const override { return false; }
	bool is_work_network_save() const override { return false; }

protected:
	gui_frame_t* make_window(karte_t* welt, spieler_t* sp) override;
};

class wkz_settings_t : public wkz_dialog_t
{
public:
	static constexpr uint16 tool_id = DIALOGE_TOOL | 27;
	wkz_settings_t() : wkz_dialog_t(27, "Setting", 1, false) {}
	// In a network game only the server's copy opens it.
	uint16 get_icon(spieler_t const*) const override;
	char const* get_tooltip(spieler_t const*) const override;
	bool init(karte_t* welt, spieler_t* sp) override;
	bool is_init_network_save() const override { return false; }
	bool is_work_network_save() const override { return false; }

protected:
	gui_frame_t* make_window(karte_t* welt, spieler_t* sp) override;
};

class wkz_server_t : public wkz_dialog_t
{
public:
	static constexpr uint16 tool_id = DIALOGE_TOOL | 28;
	wkz_server_t() : wkz_dialog_t(28, "Game info", 171, false) {}

protected:
	gui_frame_t* make_window(karte_t* welt, spieler_t* sp) override;
};

#endif
