#ifndef GUI_RELIEFKARTE_H
#define GUI_RELIEFKARTE_H

#include "../boden/wege/waytype.h"
#include "../convoihandle_t.h"
#include "../dataobj/koord.h"
#include "../halthandle_t.h"
#include "../koltypes.h"
#include "../tpl/inthashtable_tpl.h"
#include "../tpl/slist_tpl.h"
#include "../tpl/vector_tpl.h"
#include "components/gui_komponente.h"

template<class T> class array2d_tpl;
class fabrik_t;
class grund_t;
class karte_t;
class loadsave_t;
class schedule_t;
class spieler_t;
class stadt_t;

/**
 * The minimap: the whole world as one palette byte per map square, in a
 * display mode, straight or turned by 45 degrees, at a zoom. One instance
 * serves the program; the world reports changed squares to it. Only the
 * visible part of the picture is kept.
 */
class reliefkarte_t : public gui_komponente_t
{
public:
	enum : uint32 {
		MODE_TOWNS = 0x1,
		MODE_PASSENGERS = 0x2,
		MODE_MAIL = 0x4,
		MODE_FREIGHT = 0x8,
		MODE_STATUS = 0x10,
		MODE_SERVICE = 0x20,
		MODE_TRAFFIC = 0x40,
		MODE_ORIGIN = 0x80,
		MODE_TRANSFERS = 0x100,
		MODE_WAITING = 0x200,
		MODE_TRACKS = 0x400,
		MODE_SPEEDLIMIT = 0x800,
		MODE_POWERLINES = 0x1000,
		MODE_TOURISTS = 0x2000,
		MODE_FACTORIES = 0x4000,
		MODE_DEPOTS = 0x8000,
		MODE_FOREST = 0x10000,
		MODE_CITY_LIMIT = 0x20000,
		MODE_PAX_DEST = 0x40000,
		MODE_OWNERSHIP = 0x80000,
		MODE_LINES = 0x100000,
		MODE_BUILDINGS = 0x200000,
		MODE_QUEUEING = 0x400000,

		MODE_OVERLAY_MASK = 0x0056E3B1,
		MODE_SQUARE_MASK = ~0x0056E3B1u,
		MODE_STOP_MASK = 0x4003B0,
		MODE_LINE_FILTER_MASK = 0x10000E,
	};

	// One straight or bent piece of a schedule between two of its points.
	struct line_segment_t
	{
		koord start, end;  // start is the smaller by x, then by y
		schedule_t* schedule = nullptr;
		spieler_t* player = nullptr;
		waytype_t waytype = invalid_wt;
		uint8 colour_index = 0;
		uint8 start_offset = 0;
		uint8 end_offset = 0;
		bool start_diagonal = false;

		line_segment_t() {}
		line_segment_t(koord a, uint8 a_offset, koord b, uint8 b_offset, schedule_t* schedule, spieler_t* player,
		               uint8 colour, bool diagonal);
		// Same ends and owner, and the schedules serve the same stops.
		bool operator==(line_segment_t const& other) const;
	};

	struct LineSegmentOrdering
	{
		bool operator()(line_segment_t const& a, line_segment_t const& b) const
		{
			return a.start.x < b.start.x || (a.start.x == b.start.x && a.end.x < b.end.x);
		}
	};

	reliefkarte_t();
	~reliefkarte_t() override;
	reliefkarte_t(reliefkarte_t const&) = delete;
	reliefkarte_t& operator=(reliefkarte_t const&) = delete;

	// The one minimap, made on first use.
	static reliefkarte_t* get_karte();
	// The minimap when one was made, else null: the world reports to it only then.
	static reliefkarte_t* get_karte_if_made() { return instance; }

	// What the world reports: a changed square, a changed map, and a world
	// that goes. They cost nothing while the minimap is not shown.
	static void square_changed(koord pos)
	{
		if (instance && visible) {
			instance->calc_square_colour(pos);
		}
	}
	static void map_changed()
	{
		if (instance && visible) {
			instance->recalc_relief();
		}
	}
	static void world_gone(karte_t const* w)
	{
		if (instance && welt == w) {
			instance->set_welt(nullptr);
		}
	}
	// The map has turned: what was collected by square is collected again.
	static void map_rotated()
	{
		if (instance) {
			instance->collect_again_after_rotation();
		}
	}
	// A company that goes takes its lines along: the segments keep its
	// pointer, and the 8-bit schedule counter may have come round meanwhile.
	static void player_gone(spieler_t const* sp)
	{
		if (instance && sp) {
			instance->drop_segments_of(sp);
		}
	}
	// A convoy that goes is no longer selected: its id may come back with
	// another convoy.
	static void convoy_gone(convoihandle_t cnv)
	{
		if (instance && cnv.is_bound() && instance->selected_convoy == cnv) {
			instance->set_convoi(convoihandle_t());
		}
	}

	static uint32 get_mode() { return mode; }
	static karte_t* get_welt() { return welt; }
	static bool is_visible() { return visible; }
	static void set_visible(bool v) { visible = v; }

	// The relief colour of a height against the water level.
	static uint8 height_colour(sint16 height, sint16 groundwater);
	// The plain map colour of a ground: stops, factories, ways, power
	// lines, else its height.
	static uint8 calc_ground_colour(grund_t const* gr);
	// Ten steps from low to high, linear and by halvings.
	static uint8 severity_colour(sint32 amount, sint32 maximum);
	static uint8 severity_colour_log(sint32 amount, sint32 maximum);

	void set_welt(karte_t* w);
	void set_mode(uint32 new_mode);
	void invalidate() { needs_recalc = true; }
	void calc_square_colour(koord pos);
	void recalc_relief();
	void update_groesse();
	bool change_zoom(bool zoom_in);
	void get_zoom_factors(sint16& divisor, sint16& factor) const
	{
		divisor = zoom_divisor;
		factor = zoom_factor;
	}
	void set_xy_offset_size(koord offset, koord size)
	{
		requested_offset = offset;
		requested_size = size;
	}
	void karte_to_screen(koord& k) const;
	void screen_to_karte(koord& k) const;
	void set_city(stadt_t const* c);
	stadt_t const* get_city() const { return city; }
	void set_convoi(convoihandle_t cnv);
	// Reads or writes the two zoom values; values read are brought into range.
	void rdwr_zoom(loadsave_t* file);

	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord offset) override;

	void plot_square(koord pos, uint8 colour);
	void plot_square_block(koord pos, int size, uint8 colour);
	void plot_pixel(sint16 x, sint16 y, uint8 colour);

	// The largest zoom factor the world allows (every pixel within 16 bits).
	sint16 get_zoom_limit() const;
	// The smallest zoom divisor the view allows: 2 for a turned map whose
	// sides together pass 16 bits, else 1.
	sint16 get_min_divisor() const;

	// For the window and tests.
	array2d_tpl<uint8> const* get_bitmap() const { return bitmap; }
	koord get_view_offset() const { return view_offset; }
	koord get_view_size() const { return view_size; }
	koord get_pointer_square() const { return pointer_square; }
	bool get_needs_recalc() const { return needs_recalc; }
	vector_tpl<line_segment_t> const& get_segments() const { return segments; }
	vector_tpl<halthandle_t> const& get_stops_shown() const { return stops_shown; }
	convoihandle_t get_selected_convoy() const { return selected_convoy; }
	void add_convoy_segments(convoihandle_t cnv, bool with_waypoints);
	static uint8 get_line_colour_counter() { return line_colour_counter; }
	// Schedules drawn through the square.
	static uint32 schedules_at(koord pos);
	// The factory at the square or one of its neighbours (twice as far when enlarged).
	fabrik_t* factory_near(koord square, bool enlarge) const;

	static void draw_segment(waytype_t wt, koord a, uint8 oa, koord b, uint8 ob, bool diagonal, uint8 colour);
	static void draw_thick_line(sint16 x1, sint16 y1, sint16 x2, sint16 y2, uint8 colour, bool dashed, sint16 drawn,
	                            sint16 skipped, sint16 thickness);
	static int amount_radius(sint64 amount);

	bool isometric = false;

	// Peaks of the statistics shown: the top of each colour scale.
	static sint32 peak_cargo, peak_traffic, peak_building_level;
	static sint32 peak_attraction_level, peak_transfers, peak_origin, peak_waiting, peak_service;
	static sint32 peak_waiting_change;

private:
	void collect_again_after_rotation();
	void drop_segments_of(spieler_t const* sp);
	void rebuild_lines();
	void draw_lines(koord offset);
	void draw_stops(koord offset);
	void fill_stops_shown();
	void draw_pax_destinations();
	void draw_towns(koord offset, bool lines_shown) const;
	void draw_city_limits(koord offset) const;
	void draw_attractions(koord offset) const;
	void draw_factories(koord offset) const;
	void draw_depots(koord offset) const;
	void draw_view_frame(koord offset) const;
	void draw_factory_label(koord offset) const;
	fabrik_t* draw_factory_connections(uint8 colour, koord offset) const;
	void dim_map(koord offset) const;
	koord screen_pos(koord square, koord offset) const
	{
		karte_to_screen(square);
		return square + offset;
	}

	array2d_tpl<uint8>* bitmap = nullptr;
	vector_tpl<line_segment_t> segments;
	convoihandle_t selected_convoy;
	uint8 segments_counter = 0;
	vector_tpl<halthandle_t> stops_shown;
	stadt_t const* city = nullptr;
	sint32 destinations_change_seen = 0;
	koord pointer_square{ 0, 0 };
	koord view_offset{ 0, 0 }, view_size{ 0, 0 };
	koord requested_offset{ 0, 0 }, requested_size{ 0, 0 };
	bool needs_recalc = true;
	sint16 zoom_divisor = 1;
	sint16 zoom_factor = 1;

	static karte_t* welt;
	static reliefkarte_t* instance;
	static uint32 mode;
	static uint32 drawn_mode;
	static bool visible;
	static uint8 line_colour_counter;
	static uint8 previous_segment_colour;
	static bool previous_colour_set;
	static inthashtable_tpl<sint32, slist_tpl<schedule_t*>> waypoint_schedules;
};

#endif
