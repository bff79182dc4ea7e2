#include "square_finisher.h"

#include "../dataobj/loadsave.h"
#include "../kolplan.h"
#include "../kolworld.h"
#include "grund.h"
#include "wege/weg.h"

square_finisher_t::square_finisher_t(karte_t* welt_, loadsave_t* file_, bool on_, sint16 snowline_, uint8 season_) :
	welt(welt_),
	file(file_),
	on(on_),
	width(welt_->get_size().x),
	height(welt_->get_size().y),
	snowline(snowline_),
	season(season_)
{
	uint32 const squares = (uint32)width * (uint32)height;
	if (!on || squares == 0) {
		on = false;
		return;
	}
	file->set_wait_work(&square_finisher_t::work, this);
}


square_finisher_t::~square_finisher_t()
{
	squares_read();
}


void square_finisher_t::squares_read()
{
	if (on) {
		file->set_wait_work(nullptr, nullptr);
	}
}


planquadrat_t* square_finisher_t::square(uint32 index) const
{
	return welt->access(0, 0) + index;
}


bool square_finisher_t::work(void* finisher)
{
	return static_cast<square_finisher_t*>(finisher)->finish_row();
}


bool square_finisher_t::finish_row()
{
	// A row's water reads the row below it, read whole by then.
	if (taken_rows + 1 >= read_rows) {
		return false;
	}
	if (taken_rows == 0) {
		uint32 const squares = (uint32)width * (uint32)height;
		state.resize(squares);
		state.store_at(squares - 1, waiting);  // every slot before it waiting too
	}
	// The world keeps the snow line and season of the file's start until
	// the file is read; the early squares take the ones it will have then.
	sint16 const snowline_now = welt->snowline;
	uint8 const season_now = welt->season;
	welt->snowline = snowline;
	welt->season = season;
	uint32 const first = (uint32)taken_rows * (uint32)width;
	planquadrat_t* const row = square(first);
	for (sint16 x = 0; x < width; x++) {
		take(first + (uint32)x, row + x);
	}
	welt->snowline = snowline_now;
	welt->season = season_now;
	taken_rows++;
	return taken_rows + 1 < read_rows;
}


bool square_finisher_t::has_water_way(uint32 index) const
{
	planquadrat_t const* const pl = square(index);
	for (uint32 i = 0; i < pl->get_boden_count(); i++) {
		grund_t const* const g = pl->get_boden_bei(i);
		if (g->hat_wege() && g->hat_weg(water_wt)) {
			return true;
		}
	}
	return false;
}


bool square_finisher_t::may_finish_early(uint32 index, planquadrat_t const* pl) const
{
	grund_t const* const gr = pl->get_kartenboden();
	if (pl->get_boden_count() != 1 || !gr || gr->hat_wege()) {
		return false;
	}
	if (gr->get_typ() == grund_t::boden) {
		return true;
	}
	if (gr->get_typ() != grund_t::wasser) {
		return false;
	}
	// Water that its image would move to the water level waits: something
	// read later may ask for its height. Water east or south of a water way
	// waits for the way's image.
	uint32 const x = index % (uint32)width;
	return gr->get_hoehe() == welt->get_grundwasser() && gr->get_grund_hang() == 0 && !(x > 0 && has_water_way(index - 1)) &&
	       !(index >= (uint32)width && has_water_way(index - (uint32)width));
}


void square_finisher_t::take(uint32 index, planquadrat_t* pl)
{
	grund_t* const gr = pl->get_kartenboden();
	if (may_finish_early(index, pl) && gr->finish_early_after_loading()) {
		state[index] = finished_early;
		early_count++;
		pl->mark_if_plain(welt->get_plain_marks());
		return;
	}
	looks.append(look_of(gr));
}


square_finisher_t::look_t square_finisher_t::look_of(grund_t const* gr)
{
	if (!gr) {
		return {};
	}
	uint8 const flags = (uint8)((gr->get_flag(grund_t::draw_as_ding) ? 1 : 0) | (gr->get_flag(grund_t::has_way1) ? 2 : 0) |
	                            (gr->get_flag(grund_t::has_way2) ? 4 : 0));
	return { gr, flags, gr->get_back_bild_code(), gr->obj_count(), gr->get_hoehe(), gr->get_grund_hang() };
}


bool square_finisher_t::marks_front(planquadrat_t const* pl)
{
	for (uint32 i = 0; i < pl->get_boden_count(); i++) {
		grund_t::typ const t = pl->get_boden_bei(i)->get_typ();
		if (t == grund_t::brueckenboden || t == grund_t::tunnelboden) {
			return true;
		}
	}
	return false;
}


void square_finisher_t::reopen(koord k)
{
	if (!on || !welt->is_within_limits(k) || k.y >= taken_rows) {
		return;
	}
	uint8& s = state[(uint32)k.x + (uint32)k.y * (uint32)width];
	if (s == waiting) {
		s = reopened;
	}
	else if (s == finished_early) {
		s = reopened_early;
	}
}


void square_finisher_t::reopen_area(koord nw, koord se)
{
	// Only the rows taken can be reopened; clamped, the loops also stay
	// clear of a coordinate's end.
	int const x_end = se.x < width ? se.x : width - 1;
	int const y_end = se.y < taken_rows ? se.y : taken_rows - 1;
	for (int y = nw.y > 0 ? nw.y : 0; y <= y_end; y++) {
		for (int x = nw.x > 0 ? nw.x : 0; x <= x_end; x++) {
			reopen(koord((sint16)x, (sint16)y));
		}
	}
}


void square_finisher_t::forget_early()
{
	// Finishing a square again gives what finishing it once does.
	taken_rows = 0;
}


void square_finisher_t::finish_rest(bool sort_old_trees)
{
	squares_read();
	if (taken_rows == 0) {
		welt->finish_squares_after_loading(0, width, 0, height);
		return;
	}
	weg_t::begin_load_walk(0, width, height);
	uint32 next_look = 0;
	uint32 const look_ahead = 12;
	for (sint16 y = 0; y < taken_rows; y++) {
		weg_t::load_walk_reaches_row(y);
		uint32 const first = (uint32)y * (uint32)width;
		for (sint16 x = 0; x < width; x++) {
			uint32 const i = first + (uint32)x;
			uint8 const s = state[i];
			if (s == finished_early) {
				continue;
			}
			bool const kept_look = s == waiting || s == reopened;
			// The squares left for the walk lie apart, out of any stream the
			// caches could follow: their grounds are asked for ahead.
			if (next_look + look_ahead < looks.get_count()) {
				__builtin_prefetch(looks[next_look + look_ahead].ground);
			}
			look_t const before = kept_look ? looks[next_look++] : look_t{};
			planquadrat_t* const pl = square(i);
			weg_t::load_walk_reaches(x);
			for (uint32 b = 0; b < pl->get_boden_count(); b++) {
				pl->get_boden_bei(b)->finish_after_loading(sort_old_trees);
			}
			pl->mark_if_plain(welt->get_plain_marks());
			// The early grounds after it read the look it had when taken:
			// where that stayed, so did theirs.
			if (s != waiting || !(look_of(pl->get_kartenboden()) == before) || marks_front(pl)) {
				retake_after(i);
			}
		}
	}
	weg_t::end_load_walk();
	welt->finish_squares_after_loading(0, width, taken_rows, height);
}


void square_finisher_t::push_followers(uint32 index)
{
	uint32 const x = index % (uint32)width;
	uint32 const y = index / (uint32)width;
	bool const east = x + 1 < (uint32)width;
	bool const south = y + 1 < (uint32)taken_rows;
	// Pushed south-east first: the east one is taken first, as the walk would.
	if (east && south) {
		to_retake.append(index + (uint32)width + 1);
	}
	if (south) {
		to_retake.append(index + (uint32)width);
	}
	if (east) {
		to_retake.append(index + 1);
	}
}


void square_finisher_t::retake_after(uint32 index)
{
	push_followers(index);
	while (!to_retake.empty()) {
		uint32 const i = to_retake.pop_back();
		if (state[i] != finished_early) {
			continue;  // it finishes in its own turn
		}
		grund_t* const gr = square(i)->get_kartenboden();
		bool const was_drawn_with_objects = gr->get_flag(grund_t::draw_as_ding);
		sint8 const was_back = gr->get_back_bild_code();
		gr->calc_bild_internal();
		if (gr->get_flag(grund_t::draw_as_ding) != was_drawn_with_objects || gr->get_back_bild_code() != was_back) {
			push_followers(i);
		}
	}
}
