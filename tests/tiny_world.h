#ifndef TESTS_TINY_WORLD_H
#define TESTS_TINY_WORLD_H

#include <vector>

#include "dataobj/koord.h"
#include "dataobj/settings.h"
#include "kolworld.h"

class grund_t;
class spieler_t;

/**
 * The one builder of worlds for tests: a flat map of plain land of the
 * given size at the given height, always the same map number and seed,
 * the headless back end with its clock set by hand (time moves only when a
 * test moves it), and the interrupt check bound to the world, which starts
 * paused as every world does. Every height from the water level up is
 * temperate. It picks the city road from the ways known at its making, as a
 * new game does (a test that adds ways later picks again). Map objects and grounds share one world pointer,
 * so one tiny world exists at a time. Extend it as the world grows; never grow a
 * second one.
 */
class tiny_world_t
{
public:
	static constexpr sint32 map_number = 33;
	static constexpr uint32 seed = 42;
	static constexpr uint32 start_time = 1000;  // the platform clock at construction

	explicit tiny_world_t(sint16 width = 8, sint16 height = 8, sint8 ground_height = 0);
	// The same flat world from settings of the test's own (make_settings
	// gives a start), for one that starts in another year or month.
	explicit tiny_world_t(settings_t const& settings, sint8 ground_height = 0);

	// A world made as a player makes one (karte_t::init: noise heights, or
	// the height map when given, then trees and decoration) from settings,
	// which make_settings gives a start for.
	struct generated_t {};
	tiny_world_t(generated_t, settings_t settings, sint8 const* heights = nullptr);
	~tiny_world_t();

	tiny_world_t(tiny_world_t const&) = delete;
	tiny_world_t& operator=(tiny_world_t const&) = delete;

	karte_t* operator->() const { return welt; }
	karte_t* get() const { return welt; }

	// The settings a tiny world is made with; tests may change them first.
	static settings_t make_settings(sint16 width, sint16 height);

	grund_t* ground(sint16 x, sint16 y) const;  // the surface ground

	// The human player of a slot, created on first use (slot 1 is the public player).
	spieler_t* player(uint8 nr) const;

	// The platform clock, in milliseconds.
	static void set_time(uint32 ms);
	static void advance_time(uint32 ms);

	// Every height above the water level gets this climate (0, water, at first).
	void set_climate(uint8 climate) const;

	// A road over the surface grounds of path, each square next to the one
	// before, with the directions that join them added to what is there.
	void lay_road(std::vector<koord> const& path) const;

	// Every square from lo to hi inclusive lowered to the water level by the
	// world's terraforming: water there, coast slopes at the water level around.
	void flood(koord lo, koord hi) const;

	// Fills the object list of gr up to its last place with plain objects
	// (type code ding, which no code looks for), as many as it still takes,
	// less leave places; the ground deletes them as its own.
	void fill(grund_t* gr, uint8 leave = 0) const;

	// Human players in slots 0 and 1 (the public player), as a new game has.
	void add_players() const;

private:
	karte_t* welt;
};

#endif
