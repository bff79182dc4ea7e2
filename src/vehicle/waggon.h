#ifndef VEHICLE_WAGGON_H
#define VEHICLE_WAGGON_H

#include "kolvehikel.h"

class roadsign_t;
class signal_t;

/**
 * A rail vehicle: trains and trams on track, and through the small kinds
 * monorail, maglev and narrow gauge. The front vehicle reserves the tiles it
 * enters, the last one frees the tiles it leaves and turns a passed signal
 * back to red.
 *
 * Ahead of the train the track is held block by block: a block ends at the
 * next signal (or the route's end), and the front vehicle reserves the next
 * block when it comes within three tiles of where the current one ends. The
 * kind of the signal there decides how much must be free: the next block
 * (plain), the next two blocks (pre-signal), the way out of the station the
 * route ends in (long block), or any free platform of the target stop
 * (choose signal).
 */
class waggon_t : public vehikel_t
{
public:
	static constexpr typ type_code = waggon;

	waggon_t(koord3d pos, vehikel_besch_t const* besch, spieler_t* owner, convoi_t* cnv);
	// Reads the record; a missing type gets a fitting replacement of way type wt.
	waggon_t(karte_t* welt, loadsave_t* file, bool is_first, bool is_last, waytype_t wt = track_wt);
	~waggon_t() override;

	typ get_typ() const override { return waggon; }
	waytype_t get_waytype() const override { return track_wt; }

	grund_t* betrete_feld() override;
	void verlasse_feld() override;
	bool ist_befahrbar(grund_t const* gr) const override;
	schedule_t* create_schedule() override;
	int get_kosten(grund_t const* gr, sint32 max_speed, koord from) const override;
	bool ist_ziel(grund_t const* gr, grund_t const* prev) const override;

	// May the front vehicle enter pos_next now; on false restart_speed is 0
	// (stop) or stays -1 (wait and ask again in the convoy's slow step).
	bool ist_weg_frei(int& restart_speed, bool second_check) override;
	// Gives up the track held ahead first, then searches from start.
	bool calc_route(koord3d start, koord3d ziel, sint32 max_speed, route_t* route) override;
	bool probe_route(koord3d start, koord3d ziel, sint32 max_speed, route_t* route) override;
	// The front vehicle gives up what its old convoy held ahead, or rebuilds
	// the block ahead for a convoy whose reservation is not yet known.
	void set_convoi(convoi_t* c) override;

	// Walks route from start_index, reserving (or releasing) the way of this
	// vehicle's type for its convoy. count is the number of signals that may
	// be passed: 0 ends the walk at the next signal's tile; above 1 the walk
	// handles at most 128 tiles. Reserving succeeds only when every tile
	// could be held (otherwise what it took is given back); signals passed
	// within a walk of count > 0 turn green. Releasing turns the signals red,
	// frees the crossings, and ends at the first tile after released ones
	// that the convoy does not hold (never when forced); it answers false.
	// next_signal_index and next_crossing_index get the route indices of the
	// last signal and the first crossing met, 65530 for none.
	bool reserve_block(route_t const* route, uint16 start_index, uint16& next_signal_index,
	                   uint16& next_crossing_index, int count, bool reserve, bool force_unreserve) const;

	// The signal at route index next_block, by its kind.
	bool is_weg_frei_signal(uint16 next_block, int& restart_speed);
	bool is_weg_frei_pre_signal(signal_t* sig, uint16 next_block, int& restart_speed);
	bool is_weg_frei_longblock_signal(signal_t* sig, uint16 next_block, int& restart_speed);
	bool is_weg_frei_choose_signal(signal_t* sig, uint16 start_block, int& restart_speed);

private:
	// reserve_block over the convoy's route, reserving or releasing.
	bool reserve(uint16 start, int count, uint16& signal_index, uint16& crossing_index);
	void release(uint16 start, int count, bool forced = false);
	// Releases what the train holds from its last vehicle's route index on.
	void release_from_last(int count, bool forced);
	// The signal count of a release of the whole train: a walk of at most
	// 128 tiles after a choose signal, else one to the route's end.
	int release_count() const;
	// For a convoy whose reservation is not known yet (new or loaded): the
	// next stop index, and the block ahead when it is on its way.
	void rebuild_reservation(convoi_t* c, bool just_loaded);
	// A loaded train that had chosen its platform: the stop it chose.
	void restore_chosen_stop(route_t const* route);
	// A long-block signal before a route ending without a further signal:
	// the following legs of the schedule must be free up to their first signal.
	bool probe_following_legs(signal_t* sig, uint16 next_block, int& restart_speed);
	// Whether the convoy could reserve a leg from index 1 up to its first
	// signal (signal_index, 65530 for none), without holding or freeing any
	// track: a leg may run over squares the train holds itself.
	bool leg_is_free(route_t const* leg, uint16& signal_index) const;
	// The signal turns red and the train stops: false.
	static bool stop_here(signal_t* sig, int& restart_speed);
	// The signal turns green and the next check point is the nearer of the
	// block's signal and crossing: true.
	bool clear(signal_t* sig, uint16 signal_index, uint16 crossing_index);
	// The check point after a walk through signals (at most 128 tiles) that
	// met the signal at signal_index: where its tiles end when it met none
	// before the route's end.
	uint16 check_point_after_long_walk(uint16 signal_index) const;
	// Registers the vehicle again on a crossing it stands on.
	void keep_own_crossing();
	// The convoy's slowest top speed in km/h.
	sint32 min_top_speed_kmh() const;

	// The sign of the vehicle's way type on gr when its way has one.
	roadsign_t const* find_own_sign(grund_t const* gr) const;
};

#endif
