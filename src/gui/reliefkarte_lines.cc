// The schedule and line overlay of the minimap: segments collected from the
// schedules, spread side by side where schedules share a square, and drawn.
#include <cmath>
#include <cstdlib>

#include "reliefkarte.h"

#include "../dataobj/schedule.h"
#include "../kolconvoi.h"
#include "../kolevent.h"
#include "../kolgraph16_prims.h"
#include "../kolhalt.h"
#include "../kolline.h"
#include "../kollinemgmt.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../tpl/array2d_tpl.h"

reliefkarte_t::line_segment_t::line_segment_t(koord a, uint8 a_offset, koord b, uint8 b_offset,
                                              schedule_t* const schedule_, spieler_t* const player_,
                                              uint8 const colour, bool const diagonal) :
	schedule(schedule_), player(player_), waytype(schedule_ ? schedule_->get_waytype() : invalid_wt),
	colour_index(colour), start_diagonal(diagonal)
{
	// Both directions of a route get the same start, the end with the smaller x and then the
	// smaller y: (7,2) to (3,5) is stored as (3,5) to (7,2). The offsets belong to the ends and
	// have to move with them.
	if (b.x < a.x || (b.x == a.x && b.y < a.y)) {
		std::swap(a, b);
		std::swap(a_offset, b_offset);
	}
	start = a;
	end = b;
	start_offset = a_offset;
	end_offset = b_offset;
}


bool reliefkarte_t::line_segment_t::operator==(line_segment_t const& other) const
{
	// Colour, offsets and bend do not count, so segments of different schedules are equal if these
	// serve the same halts for the same player. Comparing the pointers first also settles two null
	// schedules.
	if (start != other.start || end != other.end || player != other.player) {
		return false;
	}
	if (schedule == other.schedule) {
		return true;
	}
	return schedule && other.schedule && schedule->serves_same_halts(welt, other.schedule, player);
}


// Shows the route of one convoy, waypoints included; an unbound handle leaves the lists empty. The
// counter stays one behind, so that the lines are rebuilt once no convoy is selected.
void reliefkarte_t::set_convoi(convoihandle_t const cnv)
{
	selected_convoy = cnv;
	segments.clear();
	stops_shown.clear();
	line_colour_counter = 0;
	add_convoy_segments(cnv, true);
	if (welt) {
		segments_counter = (uint8)(welt->get_schedule_counter() - 1);
	}
}


void reliefkarte_t::collect_again_after_rotation()
{
	// The squares of the table and of a selected route are those before the
	// turn; the full rebuild follows the schedule counter by itself.
	waypoint_schedules.clear();
	// The table has to be cleared before this call, which enters the turned squares without
	// clearing it.
	if (selected_convoy.is_bound()) {
		set_convoi(selected_convoy);
	}
}


void reliefkarte_t::drop_segments_of(spieler_t const* const sp)
{
	// Runs backwards, so that removing an entry does not move one still to be checked.
	for (uint32 i = segments.get_count(); i-- > 0;) {
		if (segments[i].player == sp) {
			segments.remove_at(i);
		}
	}
	if (welt) {
		segments_counter = (uint8)(welt->get_schedule_counter() - 1);
	}
}


uint32 reliefkarte_t::schedules_at(koord const pos)
{
	if (!welt) {
		return 0;
	}
	// The key must match the one in add_convoy_segments(): on a map 100 wide, (5,2) is 205.
	slist_tpl<schedule_t*> const* const list = waypoint_schedules.access(pos.x + pos.y * welt->get_size().x);
	return list ? list->get_count() : 0;
}


void reliefkarte_t::add_convoy_segments(convoihandle_t const cnv, bool const with_waypoints)
{
	if (!cnv.is_bound() || !welt || !cnv->get_schedule()) {
		return;
	}
	schedule_t* const s = cnv->get_schedule();
	spieler_t* const owner = cnv->get_besitzer();
	// Walks the colours in steps of 8: after 200, 208 is too large and becomes 208 % 8 + 1 = 1,
	// then 9, 17 and so on. After 206, the remainder of 214 gives 7, which goes back to 0.
	line_colour_counter = (uint8)(line_colour_counter + 8);
	if (line_colour_counter > 207) {
		line_colour_counter = (uint8)(line_colour_counter % 8 + 1);
		if (line_colour_counter == 7) {
			line_colour_counter = 0;
		}
	}
	bool const not_air = s->get_waytype() != air_wt;
	sint32 const width = welt->get_size().x;
	uint32 count = 0;
	bool diagonal = false;
	koord first, last;
	uint8 first_offset = 0, last_offset = 0;
	for (uint8 i = 0; i < s->get_count(); i++) {
		koord3d const entry = (*s)[i].pos;
		halthandle_t const h = haltestelle_t::lookup_halt_at(welt, entry, owner);
		koord p;
		if (h.is_bound()) {
			stops_shown.append_unique(h);
			p = h->get_first_tile_pos();
		}
		else if (with_waypoints) {
			p = entry.get_2d();
		}
		else {
			// last is kept, so the next segment joins the stops on either side of the waypoint
			// directly.
			continue;
		}
		count++;
		sint32 const key = p.x + p.y * width;
		slist_tpl<schedule_t*>* list = waypoint_schedules.access(key);
		if (!list) {
			waypoint_schedules.put(key);
			list = waypoint_schedules.access(key);
		}
		uint8 offset = 0;
		if (not_air) {
			// A schedule already entered here keeps its slot; a new one gets the next free slot, 2
			// where two others are entered. Air schedules stay at 0 and are not entered.
			sint32 const index = list->index_of(s);
			offset = (uint8)(index >= 0 ? index : (sint32)list->get_count());
		}
		if (count == 1) {
			first = last = p;
			first_offset = last_offset = offset;
			continue;
		}
		// Successive oblique segments alternate between bending early and bending late; one along
		// an axis has no bend and resets the alternation.
		diagonal = !diagonal;
		if ((p.x - last.x) * (p.y - last.y) == 0) {
			diagonal = false;
		}
		line_segment_t const seg(p, offset, last, last_offset, s, owner, line_colour_counter, diagonal);
		if (!segments.insert_unique_ordered(seg, LineSegmentOrdering()) && not_air) {
			list->append_unique(s);
			// The first stop was passed before there was a segment, so its entry is made together
			// with the second one's.
			if (count == 2) {
				slist_tpl<schedule_t*>* const first_list = waypoint_schedules.access(first.x + first.y * width);
				if (first_list) {
					first_list->append_unique(s);
				}
			}
		}
		last = p;
		last_offset = offset;
	}
	// Closes the round trip. With two stops the way back would be the same segment again.
	if (count > 2) {
		diagonal = !diagonal;
		line_segment_t const seg(first, first_offset, last, last_offset, s, owner, line_colour_counter, diagonal);
		segments.insert_unique_ordered(seg, LineSegmentOrdering());
	}
}


namespace {

convoi_t::states const hidden_states[] = { convoi_t::INITIAL, convoi_t::SELF_DESTRUCT, convoi_t::ENTERING_DEPOT };

bool is_shown_state(convoi_t const& cnv)
{
	for (convoi_t::states const st : hidden_states) {
		if (cnv.get_state() == st) {
			return false;
		}
	}
	return true;
}

// Whether goods categories pass the filter of the line mode bits.
bool passes_goods_filter(minivec_tpl<uint8> const& catg, uint32 mode)
{
	if (mode & reliefkarte_t::MODE_PASSENGERS) {
		return catg.is_contained(0);
	}
	if (mode & reliefkarte_t::MODE_MAIL) {
		return catg.is_contained(1);
	}
	if (mode & reliefkarte_t::MODE_FREIGHT) {
		for (uint8 i = 0; i < catg.get_count(); i++) {
			if (catg[i] > 2) {
				return true;
			}
		}
		return false;
	}
	return true;
}

} // namespace


// The shared lists are emptied first, since add_convoy_segments() only adds to them. Lines are
// collected before the convoys without a line, and slots and colours are handed out in that order.
void reliefkarte_t::rebuild_lines()
{
	segments_counter = welt->get_schedule_counter();
	segments.clear();
	stops_shown.clear();
	waypoint_schedules.clear();
	line_colour_counter = 0;
	for (uint8 nr = 0; nr < karte_t::MAX_PLAYER_COUNT; nr++) {
		spieler_t* const sp = welt->get_spieler(nr);
		if (!sp || sp->get_line_management().get_line_count() == 0) {
			continue;
		}
		vector_tpl<linehandle_t> lines;
		sp->get_line_management().fill_line_list(0, lines);
		for (linehandle_t const& line : lines) {
			if (!line.is_bound() || !passes_goods_filter(line->get_goods_catg_index(), mode)) {
				continue;
			}
			// One convoy stands for the whole line: the first one in a shown state.
			for (uint32 i = 0; i < line->count_convoys(); i++) {
				convoihandle_t const cnv = line->get_convoy(i);
				if (cnv.is_bound() && is_shown_state(*cnv)) {
					add_convoy_segments(cnv, false);
					break;
				}
			}
		}
	}
	for (convoihandle_t const& cnv : welt->convoys()) {
		if (cnv.is_bound() && !cnv->get_line().is_bound() && is_shown_state(*cnv) &&
		    passes_goods_filter(cnv->get_goods_catg_index(), mode)) {
			add_convoy_segments(cnv, false);
		}
	}
}


void reliefkarte_t::dim_map(koord const offset) const
{
	if (!isometric) {
		display_blend_wh(view_offset.x + offset.x, view_offset.y + offset.y, (int)bitmap->get_width(),
		                 (int)bitmap->get_height(), 215, 75);
		return;
	}
	koord const size = welt->get_size();
	koord k0(0, 0), k1(size.x, 0), k2 = size, k3(0, size.y);
	karte_to_screen(k0);
	karte_to_screen(k1);
	karte_to_screen(k2);
	karte_to_screen(k3);
	// n rows from the top corner and n from the bottom corner form widening triangles. The rows
	// between them have a constant width of 4 * n + 4 and shift by 2 pixels per row; if k2.y is 2
	// * n, there are none.
	int const n = k3.y < k1.y ? k3.y : k1.y;
	for (int i = 0; i < n; i++) {
		display_blend_wh(offset.x + k0.x - 2 * i, offset.y + i, 4 * i + 4, 1, 215, 75);
		display_blend_wh(offset.x + k2.x - 2 * i, offset.y + k2.y - i - 1, 4 * i + 4, 1, 215, 75);
	}
	for (int j = n; j < k2.y - n; j++) {
		int const y = k0.x < k2.x ? offset.y + j : offset.y + k2.y - j - 1;
		display_blend_wh(offset.x + 2 * (j - n), y, 4 * n + 4, 1, 215, 75);
	}
}


void reliefkarte_t::draw_lines(koord const offset)
{
	dim_map(offset);
	uint8 spread = 1;
	koord ls(0, 0), le(0, 0);
	koord a, b;
	bool diagonal = false;
	bool const own_colours = get_last_control_shift() == 2 || selected_convoy.is_bound();
	for (line_segment_t const& seg : segments) {
		uint8 colour = seg.colour_index;
		if (own_colours && seg.player) {
			colour = (uint8)(seg.player->get_player_color1() + 1);
			if (!previous_colour_set) {
				previous_segment_colour = seg.colour_index;
				previous_colour_set = true;
			}
			// Lines of one colour cannot be told apart side by side, so the offsets drop to 0 for
			// the remainder of the pass.
			if (colour == previous_segment_colour) {
				spread = 0;
			}
			previous_segment_colour = colour;
		}
		// Segments between the same ends that follow one another reuse the positions and the first
		// one's bend, so that they run parallel.
		if (seg.start != ls || seg.end != le) {
			ls = seg.start;
			le = seg.end;
			a = screen_pos(ls, offset);
			b = screen_pos(le, offset);
			diagonal = seg.start_diagonal;
		}
		draw_segment(seg.waytype, a, (uint8)(seg.start_offset * spread), b, (uint8)(seg.end_offset * spread), diagonal,
		             colour);
	}
}


void reliefkarte_t::draw_segment(waytype_t const wt, koord a, uint8 oa, koord b, uint8 ob, bool diagonal,
                                 uint8 const colour)
{
	if (wt == air_wt) {
		display_bezier(a.x, a.y, b.x, b.y, 50, 50, 50, 50, colour, 5, 5);
		display_bezier(a.x + 1, a.y + 1, b.x + 1, b.y + 1, 50, 50, 50, 50, colour, 5, 5);
		return;
	}
	// 3 pixels per slot along the diagonal, the same step by which draw_stops() stretches its
	// circles.
	a += koord((sint16)(3 * oa), (sint16)(3 * oa));
	b += koord((sint16)(3 * ob), (sint16)(3 * ob));
	// The bend below is worked out from left to right. Seen from the other end, bending early
	// becomes bending late, so the flag is flipped.
	if (a.x > b.x) {
		std::swap(a, b);
		std::swap(oa, ob);
		diagonal = !diagonal;
	}
	sint16 thickness = 3;
	bool dashed = false;
	switch (wt) {
		case road_wt: thickness = 2; break;
		case track_wt: thickness = 4; break;
		case monorail_wt:
		case maglev_wt: thickness = 5; break;
		case tram_wt:
		case narrowgauge_wt: thickness = 3; break;
		default: dashed = true; break;
	}
	if ((a.x - b.x) * (b.y - a.y) == 0) {
		draw_thick_line(a.x, a.y, b.x, b.y, colour, dashed, 5, 3, thickness);
		return;
	}
	sint32 const dx = b.x - a.x;
	sint32 const dy = b.y - a.y;
	sint32 const sg = dy > 0 ? 1 : -1;
	sint32 const ady = dy < 0 ? -dy : dy;
	if (dy > 0) {
		if (ob != 0) {
			diagonal = true;
		}
		if (oa != 0) {
			diagonal = false;
		}
	}
	koord m;
	// Either the sloping part or the straight part comes first: from (0,0) to (10,4), the bend is
	// at (4,4) or at (6,0).
	if (diagonal) {
		m = ady > dx ? koord(b.x, (sint16)(a.y + dx * sg)) : koord((sint16)(a.x + ady), b.y);
	}
	else {
		m = dx < ady ? koord(a.x, (sint16)(b.y - dx * sg)) : koord((sint16)(b.x - ady), a.y);
	}
	draw_thick_line(a.x, a.y, m.x, m.y, colour, dashed, 5, 3, thickness);
	draw_thick_line(m.x, m.y, b.x, b.y, colour, dashed, 5, 3, thickness);
}


void reliefkarte_t::draw_thick_line(sint16 x1, sint16 y1, sint16 x2, sint16 y2, uint8 const colour, bool const dashed,
                                    sint16 const drawn, sint16 const skipped, sint16 const t)
{
	double const dx = std::abs(x1 - x2);
	double const dy = std::abs(y1 - y2);
	auto line = [&](int ax, int ay, int bx, int by) {
		if (dashed) {
			display_dashed_line(ax, ay, bx, by, drawn, skipped, colour);
		}
		else {
			display_line(ax, ay, bx, by, colour);
		}
	};
	// The copies are placed across the line's main direction, side by side for steep lines and one
	// above the other for flat ones. With t = 4, a vertical line at x = 10 covers 8 to 11.
	if (dx == 0 || dy / dx > 2) {
		x1 = (sint16)(x1 - t / 2);
		x2 = (sint16)(x2 - t / 2);
		for (int i = 0; i < t; i++) {
			line(x1 + i, y1, x2 + i, y2);
		}
		return;
	}
	if (dy == 0 || dx / dy > 2) {
		y1 = (sint16)(y1 - t / 2);
		y2 = (sint16)(y2 - t / 2);
		for (int i = 0; i < t; i++) {
			line(x1, y1 + i, x2, y2 + i);
		}
		return;
	}
	// y1 and y2 differ here, as the flat case has returned. The sloping parts from draw_segment()
	// run at 45 degrees, so the quotient is 1 or -1, and s moves the copies at right angles to the
	// line.
	int const s = (x1 - x2) / (y1 - y2) < 0 ? 1 : -1;
	// Copies shifted diagonally lie more than one pixel apart, so fewer are drawn: 3 for a
	// thickness of 4.
	int const n = t * 7 / 8;
	x1 = (sint16)(x1 - n / 2);
	x2 = (sint16)(x2 - n / 2);
	y1 = (sint16)(y1 - (n * s) / 2);
	y2 = (sint16)(y2 - (n * s) / 2);
	for (int i = 0; i < n; i++) {
		line(x1 + i, y1 + i * s, x2 + i, y2 + i * s);
		// Shifted by one pixel, this line fills the holes between the diagonal copies.
		line(x1 + i + 1, y1 + i * s, x2 + i + 1, y2 + i * s);
	}
}
