#ifndef TESTS_TOOL_WORLD_FIXTURE_H
#define TESTS_TOOL_WORLD_FIXTURE_H

#include <string>
#include <vector>

#include "bauer/wegbauer_fixture.h"
#include "besch/roadsign_besch.h"
#include "dings/dings_fixture.h"
#include "dings/roadsign.h"
#include "dings/wayobj.h"
#include "kolwerkz.h"

// The pictures of a way object: front and back by direction, by slope and
// by curve, and a cursor with an icon.
inline std::vector<pak_node_t> wire_images()
{
	return { marked_list_node(16, 300), marked_list_node(16, 301), marked_list_node(4, 302), marked_list_node(4, 303),
	         marked_list_node(4, 304),  marked_list_node(4, 305),  tool_cursor_node("wire cursor", true) };
}

inline pak_wayobj_t wire_of(uint32 speed, uint32 price)
{
	pak_wayobj_t o;
	o.topspeed = speed;
	o.price = price;
	return o;
}

/**
 * The way builder's world with what the building tools need besides: an
 * elevated road "Flyover", a road "Retired" out of service since 1901, a
 * road tunnel "Bore" of price 100, a road bridge "Short" of three squares at
 * most, overhead wires "Catenary" (100 km/h,
 * price 50) and "FastWire" (200 km/h), a railway signal "Semaphore", a
 * one-way road sign "OneWay" and a traffic light "Light".
 */
struct tool_world_t : wegbauer_world_t
{
	// more: further descriptors of a test; a height of 0 makes the map square.
	explicit tool_world_t(sint16 size = 16, std::vector<pak_node_t> const& more = {}, sint16 height = 0) :
		wegbauer_world_t(size, with(nodes(), more), height)
	{
		wkz_wegebau_t::forget_remembered_ways();
		wkz_wayobj_t::remembered_wayobj = nullptr;
	}
	~tool_world_t()
	{
		wkz_wegebau_t::forget_remembered_ways();
		wkz_wayobj_t::remembered_wayobj = nullptr;
	}

	static std::vector<pak_node_t> nodes()
	{
		pak_way_t flyover = way_of(road_wt, 90, 0, 150);
		flyover.styp = 1;
		pak_way_t retired = way_of(road_wt, 200);
		retired.retire = 1901 * 12;
		return { way_node("Flyover", flyover, way_images(110)),
		         way_node("Retired", retired, way_images(120)),
		         test_tunnel_node("Bore", road_wt, 100, 2),
		         test_bridge_node("Short", road_wt, 100, 5, 3),
		         wayobj_node("Catenary", wire_of(100, 50), wire_images()),
		         wayobj_node("FastWire", wire_of(200, 80), wire_images()),
		         sign_node("Semaphore", roadsign_besch_t::SIGN_SIGNAL, track_wt, 8),
		         sign_node("OneWay", roadsign_besch_t::ONE_WAY, road_wt, 4),
		         sign_node("Light", 0, road_wt, 8) };
	}

	static std::vector<pak_node_t> with(std::vector<pak_node_t> nodes, std::vector<pak_node_t> const& more)
	{
		nodes.insert(nodes.end(), more.begin(), more.end());
		return nodes;
	}

	// A way of the descriptor along a row from x0 to x1, joined end to end.
	void row(weg_besch_t const* besch, sint16 x0, sint16 x1, sint16 y, spieler_t* sp = nullptr)
	{
		for (sint16 x = x0; x <= x1; x++) {
			ribi_t::ribi r = ribi_t::none;
			r |= x > x0 ? ribi_t::west : ribi_t::none;
			r |= x < x1 ? ribi_t::east : ribi_t::none;
			build(x, y, besch, r, sp ? sp : player());
		}
	}

	// The same along a column.
	void column(weg_besch_t const* besch, sint16 x, sint16 y0, sint16 y1, spieler_t* sp = nullptr)
	{
		for (sint16 y = y0; y <= y1; y++) {
			ribi_t::ribi r = ribi_t::none;
			r |= y > y0 ? ribi_t::north : ribi_t::none;
			r |= y < y1 ? ribi_t::south : ribi_t::none;
			if (weg_t* const w = ground(x, y)->get_weg(besch->get_wtyp())) {
				w->ribi_add(r);
			}
			else {
				build(x, y, besch, r, sp ? sp : player());
			}
		}
	}
};

// A valley two levels deep from x = 5 to 8 across the map, with a road of
// player 0 ending at x = 4 from the west and one leaving x = 9 eastwards.
struct valley_t : tool_world_t
{
	valley_t()
	{
		lower(6, 0, 7, 15);
		lower(6, 0, 7, 15);
		for (sint16 y : { 5, 9 }) {
			build(3, y, road, ribi_t::east, player());
			build(4, y, road, ribi_t::west, player());
			build(9, y, road, ribi_t::east, player());
			build(10, y, road, ribi_t::west, player());
		}
	}
};

// Runs a tool for a player as the local player would: selected, then
// clicked and dragged, with ctrl when asked.
struct tool_runner_t
{
	werkzeug_t& tool;
	karte_t* welt;
	spieler_t* sp;

	tool_runner_t(werkzeug_t& tool, karte_t* welt, spieler_t* sp, bool ctrl = false) : tool(tool), welt(welt), sp(sp)
	{
		tool.flags = (uint8)(werkzeug_t::WFL_LOCAL | (ctrl ? werkzeug_t::WFL_CTRL : 0));
	}
	bool select() const { return tool.init(welt, sp); }
	char const* click(koord3d pos) const { return tool.work(welt, sp, pos); }
	void drag_to(koord3d pos) const { tool.move(welt, sp, 1, pos); }
	void set_ctrl(bool on) const
	{
		tool.flags = (uint8)(on ? tool.flags | werkzeug_t::WFL_CTRL : tool.flags & ~werkzeug_t::WFL_CTRL);
	}
};

// The estimate text that a preview shows for a sum passed to the tooltip.
inline std::string estimate_text(sint64 price)
{
	return tooltip_with_price("Building costs estimates", price);
}

#endif
