#ifndef BODEN_SQUARE_FINISHER_H
#define BODEN_SQUARE_FINISHER_H

#include "../dataobj/koord.h"
#include "../koltypes.h"
#include "../tpl/vector_tpl.h"

class grund_t;
class karte_t;
class loadsave_t;
class planquadrat_t;

/**
 * The finishing of a loaded world's squares, partly done in the waits of
 * the reading. While the squares are read, the reader hands its waits for
 * the inflating to this finisher, which takes the rows read so far one by
 * one: a square of one plain land or water ground holding nothing, placed
 * trees or ground objects finishes there, every other square waits for the
 * walk after the file. That walk gives the result of a single walk in row order:
 * - an early square reads only its own ground, the kinds and water ways of
 *   its four neighbours (all read by then) and the back-wall state of its
 *   west, north and north-west neighbours; where a waiting square looks
 *   different after its turn than when it was read, the early squares after
 *   it take their images again, and so on along the chain;
 * - water east or south of a water way waits, since the way's image reads
 *   the directions of that water as the walk leaves them before its turn;
 * - squares that later reads change (factories, fields, vehicles) finish
 *   again in their turn, as do the early squares after them.
 * Nothing done early draws random numbers or adds to a list.
 */
class square_finisher_t
{
public:
	// on: squares may finish early (the file holds placed trees and needs
	// no sorting); snowline and season: the values the world will have when
	// the file is read, which the early finishing uses.
	square_finisher_t(karte_t* welt, loadsave_t* file, bool on, sint16 snowline, uint8 season);
	~square_finisher_t();  // leaves the reader without work
	square_finisher_t(square_finisher_t const&) = delete;
	square_finisher_t& operator=(square_finisher_t const&) = delete;

	// Row y has been read, and every row before it.
	void row_read(sint16 y) { read_rows = (sint16)(y + 1); }
	// The squares are read: nothing more finishes in the reader's waits.
	void squares_read();
	// Something read after the squares changed the square at k or what
	// stands on it: it finishes again in the walk. Off the map, nothing.
	void reopen(koord k);
	void reopen_area(koord nw, koord se);  // both corners included
	// The world's snow line or season came out other than given: every
	// square finishes in the walk.
	void forget_early();

	// The walk after the file: what waits finishes in row order.
	void finish_rest(bool sort_old_trees);

	uint32 get_early_count() const { return early_count; }

private:
	static bool work(void* finisher);  // the reader's hook
	bool finish_row();
	void take(uint32 index, planquadrat_t* pl);
	bool may_finish_early(uint32 index, planquadrat_t const* pl) const;
	bool has_water_way(uint32 index) const;

	enum state_t : uint8 {
		waiting = 0,         // for the walk; its look when taken is kept
		finished_early = 1,
		reopened = 2,        // waiting, then changed
		reopened_early = 3,  // finished early, then changed
	};

	// What the back walls of the grounds east, south and south-east of a
	// square read of its surface ground.
	struct look_t
	{
		grund_t const* ground;
		uint8 flags;  // drawn with the objects, ways
		sint8 back_bild;
		uint8 objects;
		sint8 height;
		sint8 slope;
		bool operator==(look_t const&) const = default;
	};
	static look_t look_of(grund_t const* gr);
	// A square whose grounds may mark the ground in front of them as drawn
	// with the objects (bridges' and tunnels' ends).
	static bool marks_front(planquadrat_t const* pl);

	planquadrat_t* square(uint32 index) const;
	// The early squares east, south and south-east of index, and the ones
	// after those whose back walls change, take their images again.
	void retake_after(uint32 index);
	void push_followers(uint32 index);

	karte_t* const welt;
	loadsave_t* const file;
	bool on;
	sint16 const width;
	sint16 const height;
	sint16 const snowline;
	uint8 const season;
	sint16 read_rows = 0;
	sint16 taken_rows = 0;  // rows decided in the waits
	uint32 early_count = 0;
	vector_tpl<uint8> state;       // per square of the rows taken, in row order
	vector_tpl<look_t> looks;      // of the waiting squares when taken, in row order
	vector_tpl<uint32> to_retake;  // work list of retake_after
};

#endif
